/* A custom scheme that answers every request at once with JSON null and lets the caller's
 * origin read it: the least a page call over a custom scheme can cost, and the floor both
 * sides of the page-call benchmark measure themselves against. */
#pragma once

#include <webkit2/webkit2.h>

static void bare_scheme_answer(WebKitURISchemeRequest* request, gpointer unused) {
  (void)unused;
  SoupMessageHeaders* asked = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = soup_message_headers_get_one(asked, "Origin");
  GInputStream* body = g_memory_input_stream_new_from_data("null", 4, NULL);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(body, 4);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", "application/json");
  if (origin != NULL) soup_message_headers_replace(headers, "Access-Control-Allow-Origin", origin);
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(body);
}

/* Registered on the context as secure and CORS-enabled, as the program's own scheme is. */
static void register_bare_scheme(WebKitWebContext* context, const char* scheme) {
  webkit_web_context_register_uri_scheme(context, scheme, bare_scheme_answer, NULL, NULL);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
}
