/* The baseline of the start-up benchmark: the least a WebKitGTK program does to show a page
 * over HTTPS from a host with a self-signed certificate.
 * Usage: bare-webview <url> <trusted-cert.pem> <host> */
#include "bare_context.h"

int main(int argc, char** argv) {
  WebKitWebContext* context = bare_trusted_context(&argc, &argv);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
