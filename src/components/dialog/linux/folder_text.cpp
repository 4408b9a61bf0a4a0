/*
 * Turns a NUL-terminated file name into a std::string of valid UTF-8 through GLib.
 */
#include "components/dialog/linux/folder_text.hpp"

#include <glib.h>

namespace ostrel::components::dialog {

std::string folder_text(const char* filename) {
  gchar* valid = g_utf8_make_valid(filename, -1);
  std::string text(valid);
  g_free(valid);
  return text;
}

}  // namespace ostrel::components::dialog
