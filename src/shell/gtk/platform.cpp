/*
 * Implements the GTK backend's Platform. start initialises GTK, resolves the app's data and cache
 * folders, builds the shared web context and hands it to the optional page transport.
 * create_window builds windows on that context with the default icon. run keeps exit and
 * display-loss handlers installed while gtk_main runs, and post queues tasks onto the main loop.
 * Windows rely on the web_context_ and icon_ that start fills, so start must succeed first.
 */
#include "shell/gtk/platform.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <utility>

#include "base/paths/paths.hpp"
#include "shell/gtk/display_loss.hpp"
#include "shell/gtk/environment.hpp"
#include "shell/gtk/exit_signals.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/web_context.hpp"
#include "shell/gtk/window.hpp"
#include "shell/main_thread.hpp"
#include "shell/worker_pool.hpp"

namespace ostrel::shell::gtk {
namespace {

constexpr std::string_view NO_DISPLAY = "cannot open the display (is DISPLAY set?)";

GObjectPtr<GdkPixbuf> make_pixbuf(const Icon& icon) {
  // The pixel data must hold exactly width * height * 4 bytes: a 16x16 icon needs 1024. Anything
  // else gives an empty pointer and no default icon.
  if (icon.width == 0 || icon.height == 0 ||
      icon.rgba.size() != std::size_t(icon.width) * icon.height * 4) {
    return {};
  }
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  // Non-premultiplied RGBA with an alpha channel, 8 bits per sample, and rows packed at width * 4
  // bytes. The pixbuf keeps its own reference to the bytes.
  auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_bytes(
      bytes, GDK_COLORSPACE_RGB, TRUE, 8, int(icon.width), int(icon.height), int(icon.width) * 4));
  g_bytes_unref(bytes);
  return pixbuf;
}

class GtkPlatform final : public Platform {
 public:
  explicit GtkPlatform(std::unique_ptr<PageTransport> transport)
      : transport_(std::move(transport)) {}

  Result<void> start(const ShellContext& context, AppHandle app) override {
    prepare_environment();
    // Fails when GTK cannot open a display, before any folder or context is made.
    if (!gtk_init_check(nullptr, nullptr)) return tl::unexpected(std::string(NO_DISPLAY));
    auto data = base::app_folder(base::UserFolder::Data, context.identifier);
    auto cache = base::app_folder(base::UserFolder::Cache, context.identifier);
    // Both folders are resolved before either is checked, so the data folder's error is reported
    // when both fail.
    if (!data) return tl::unexpected(data.error());
    if (!cache) return tl::unexpected(cache.error());
    auto web_context = create_web_context(context, *data, *cache);
    if (!web_context) return tl::unexpected(web_context.error());
    web_context_ = std::move(*web_context);
    if (context.default_window_icon) icon_ = make_pixbuf(*context.default_window_icon);
    // The transport is attached once, here, before any web view can exist on the context.
    if (transport_) transport_->attach(web_context_.get(), std::move(app));
    return {};
  }

  Result<std::shared_ptr<Window>> create_window(WindowSpec spec) override {
    OSTREL_ASSERT_MAIN_THREAD();
    return GtkShellWindow::create(std::move(spec), web_context_.get(), icon_.get())
        .map([](auto window) { return std::shared_ptr<Window>(std::move(window)); });
  }

  void run(std::function<void()> on_ready, std::function<void()> on_exit_request,
           std::function<void(std::string_view display)> on_display_lost) override {
    // Both handlers live on this frame, so they are removed as soon as gtk_main returns.
    const ExitSignals exit_signals(std::move(on_exit_request));
    const DisplayLoss display_loss(std::move(on_display_lost));
    // Ahead of anything already posted, and of a signal that came in the meantime.
    g_idle_add_full(G_PRIORITY_HIGH, &run_task, new Task(std::move(on_ready)),
                    [](gpointer data) { delete static_cast<Task*>(data); });
    // Blocks until quit calls gtk_main_quit.
    gtk_main();
  }

  void quit() override { gtk_main_quit(); }

  // The Task lives on the heap until its source is removed, and the destroy notify then deletes
  // it.
  void post(Task task) override {
    g_idle_add_full(G_PRIORITY_DEFAULT, &run_task, new Task(std::move(task)),
                    [](gpointer data) { delete static_cast<Task*>(data); });
  }

  Runtime& runtime() override { return pool_; }

  std::string page_script() const override {
    return transport_ ? transport_->page_script() : std::string();
  }

  void deliver_event(std::string_view event, const std::string& payload) override {
    if (transport_) transport_->deliver_event(event, payload);
  }

 private:
  // Returning G_SOURCE_REMOVE makes each task run once; GLib then calls the destroy notify that
  // frees it.
  static gboolean run_task(gpointer data) {
    (*static_cast<Task*>(data))();
    return G_SOURCE_REMOVE;
  }

  std::unique_ptr<PageTransport> transport_;
  WorkerPool pool_;
  GObjectPtr<WebKitWebContext> web_context_;
  GObjectPtr<GdkPixbuf> icon_;
};

}  // namespace

std::unique_ptr<Platform> make_platform(std::unique_ptr<PageTransport> transport) {
  return std::make_unique<GtkPlatform>(std::move(transport));
}

}  // namespace ostrel::shell::gtk
