/*
 * Keeps a weak reference to the instance alongside the handler id, so disconnect only touches an
 * instance that still exists; once disconnected, or after a move, the connection is empty and
 * later calls do nothing.
 */
#include "shell/gtk/signal.hpp"

#include <utility>

namespace ostrel::shell::gtk {

SignalConnection::SignalConnection(gpointer instance, gulong id)
    : instance_(std::make_unique<WeakRef>(instance)), id_(id) {}

SignalConnection& SignalConnection::operator=(SignalConnection&& other) noexcept {
  if (this != &other) {
    disconnect();
    instance_ = std::move(other.instance_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void SignalConnection::disconnect() {
  if (!instance_) return;
  if (gpointer instance = g_weak_ref_get(&instance_->ref)) {
    g_signal_handler_disconnect(instance, id_);
    g_object_unref(instance);
  }
  instance_.reset();
  id_ = 0;
}

}  // namespace ostrel::shell::gtk
