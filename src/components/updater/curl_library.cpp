/*
 * Loads libcurl at run time with dlopen, resolves every function the updater calls into a
 * CurlLibrary table, and initialises the library. curl_library caches that outcome, success or
 * error, for the rest of the process.
 */
#include "components/updater/curl_library.hpp"

#include <dlfcn.h>
#include <fmt/format.h>

namespace ostrel::components::updater {
namespace {

constexpr std::string_view NOT_LOADED = "libcurl could not be loaded: {}";
constexpr std::string_view CALL_MISSING = "libcurl {} has no {}";
constexpr std::string_view NOT_INITIALISED = "libcurl could not be initialised";

template <typename Fn>
bool find(void* library, const char* symbol, Fn& call) {
  call = reinterpret_cast<Fn>(dlsym(library, symbol));
  return call != nullptr;
}

}  // namespace

tl::expected<CurlLibrary, std::string> load_curl_library(const char* name) {
  // RTLD_NOW binds all of libcurl's symbols now, so a broken dependency fails here rather than at
  // a later call. RTLD_LOCAL keeps those symbols out of the global scope.
  void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    return tl::unexpected(fmt::format(NOT_LOADED, reason != nullptr ? reason : name));
  }
  CurlLibrary curl;
  const char* missing = nullptr;
  // Records only the first missing symbol. Once one is missing, later names are not looked up, and
  // the error names that first one.
  const auto need = [&](const char* symbol, auto& call) {
    if (missing == nullptr && !find(library, symbol, call)) missing = symbol;
  };
  need("curl_global_init", curl.global_init);
  need("curl_easy_init", curl.easy_init);
  need("curl_easy_setopt", curl.easy_setopt);
  need("curl_easy_perform", curl.easy_perform);
  need("curl_easy_getinfo", curl.easy_getinfo);
  need("curl_easy_cleanup", curl.easy_cleanup);
  need("curl_easy_strerror", curl.easy_strerror);
  need("curl_slist_append", curl.slist_append);
  need("curl_slist_free_all", curl.slist_free_all);
  if (missing != nullptr) {
    dlclose(library);
    return tl::unexpected(fmt::format(CALL_MISSING, name, missing));
  }
  if (curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    return tl::unexpected(std::string(NOT_INITIALISED));
  }
  return curl;
}

const tl::expected<CurlLibrary, std::string>& curl_library() {
  // A function-local static is initialised once, even when several threads call first at the same
  // time. A failed load is cached too and is never retried.
  static const tl::expected<CurlLibrary, std::string> loaded = load_curl_library(CURL_LIBRARY_NAME);
  return loaded;
}

}  // namespace ostrel::components::updater
