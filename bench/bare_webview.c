/* The baseline of the start-up benchmark: the least a WebKitGTK program does to show a page
 * over HTTPS from a host with a self-signed certificate.
 * Usage: bare-webview <url> <trusted-cert.pem> <host> */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    g_printerr("usage: %s <url> <trusted-cert.pem> <host>\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);

  WebKitWebContext* context = webkit_web_context_new();
  GError* error = NULL;
  GTlsCertificate* certificate = g_tls_certificate_new_from_file(argv[2], &error);
  if (certificate == NULL) {
    g_printerr("%s\n", error->message);
    return 1;
  }
  webkit_web_context_allow_tls_certificate_for_host(context, certificate, argv[3]);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  g_object_unref(certificate);
  return 0;
}
