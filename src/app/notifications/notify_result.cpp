#include "app/notifications/notify_result.hpp"

#include <string_view>

namespace ostrel::app {
namespace {

constexpr std::string_view SHOWN_KEY = "shown";
constexpr std::string_view SOUND_KEY = "sound";

}  // namespace

base::Json notify_result_json(const NotifyResult& result) {
  // The object type keeps its keys sorted, so "shown" is written before "sound".
  return base::Json{{SHOWN_KEY, result.shown}, {SOUND_KEY, result.sound}};
}

std::string write_notify_result(const NotifyResult& result) {
  return base::write_json(notify_result_json(result));
}

}  // namespace ostrel::app
