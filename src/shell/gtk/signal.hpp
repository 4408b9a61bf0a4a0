#pragma once

#include <glib-object.h>

#include <memory>

namespace ostrel::shell::gtk {

// One signal handler; disconnected when the connection goes away, unless the instance went
// first.
class SignalConnection {
 public:
  SignalConnection() = default;
  SignalConnection(gpointer instance, gulong id);
  SignalConnection(SignalConnection&&) noexcept = default;
  SignalConnection& operator=(SignalConnection&& other) noexcept;
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;
  ~SignalConnection() { disconnect(); }

  void disconnect();

 private:
  struct WeakRef {
    GWeakRef ref;
    explicit WeakRef(gpointer instance) { g_weak_ref_init(&ref, instance); }
    ~WeakRef() { g_weak_ref_clear(&ref); }
  };
  std::unique_ptr<WeakRef> instance_;
  gulong id_ = 0;
};

// Connects a capture-less callback whose last parameter is the context; the context must
// outlive the returned connection.
template <typename Return, typename... Args>
SignalConnection connect_signal(gpointer instance, const char* signal, Return (*callback)(Args...),
                                void* context) {
  const gulong id = g_signal_connect_data(instance, signal, reinterpret_cast<GCallback>(callback),
                                          context, nullptr, static_cast<GConnectFlags>(0));
  return SignalConnection(instance, id);
}

}  // namespace ostrel::shell::gtk
