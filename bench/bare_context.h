/* What both bare WebKitGTK baselines do first: read "<url> <trusted-cert.pem> <host>", start
 * GTK, and make a web context that trusts the test host's self-signed certificate. */
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <stdlib.h>

/* Exits with 2 on a wrong argument count and with 1 when the certificate cannot be read. */
static WebKitWebContext* bare_trusted_context(int* argc, char*** argv) {
  if (*argc != 4) {
    g_printerr("usage: %s <url> <trusted-cert.pem> <host>\n", (*argv)[0]);
    exit(2);
  }
  gtk_init(argc, argv);
  WebKitWebContext* context = webkit_web_context_new();
  GError* error = NULL;
  GTlsCertificate* certificate = g_tls_certificate_new_from_file((*argv)[2], &error);
  if (certificate == NULL) {
    g_printerr("%s\n", error->message);
    exit(1);
  }
  webkit_web_context_allow_tls_certificate_for_host(context, certificate, (*argv)[3]);
  g_object_unref(certificate);
  return context;
}
