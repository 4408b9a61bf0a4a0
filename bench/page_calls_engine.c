/* The baselines of the page-call benchmark, in a bare WebKitGTK window: the engine's own
 * script-message handler with a reply, and the bare scheme "bench-bare". A message
 * {"events": n} makes the handler run "__tick(i)" in the page n times, all at once, before it
 * replies; any other message is echoed back.
 * Usage: page-calls-engine <url> <trusted-cert.pem> <host> */
#include "bare_context.h"
#include "bare_scheme.h"

static gboolean on_message(WebKitUserContentManager* manager, JSCValue* value,
                           WebKitScriptMessageReply* reply, gpointer view) {
  (void)manager;
  if (jsc_value_is_object(value) && jsc_value_object_has_property(value, "events")) {
    JSCValue* count = jsc_value_object_get_property(value, "events");
    const gint32 events = jsc_value_to_int32(count);
    g_object_unref(count);
    for (gint32 i = 0; i < events; ++i) {
      gchar* script = g_strdup_printf("__tick(%d)", i);
      webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script, -1, NULL, NULL, NULL,
                                          NULL, NULL);
      g_free(script);
    }
  }
  webkit_script_message_reply_return_value(reply, value);
  return TRUE;
}

int main(int argc, char** argv) {
  WebKitWebContext* context = bare_trusted_context(&argc, &argv);
  register_bare_scheme(context, "bench-bare");

  WebKitUserContentManager* scripts = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(scripts, "echo", NULL);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", scripts, NULL));
  g_signal_connect(scripts, "script-message-with-reply-received::echo", G_CALLBACK(on_message),
                   view);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
