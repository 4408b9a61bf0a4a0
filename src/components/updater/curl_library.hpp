#pragma once

#include <curl/curl.h>

#include <string>
#include <tl/expected.hpp>

namespace ostrel::components::updater {

// libcurl's shared object; its name has not changed since 2006.
inline constexpr const char* CURL_LIBRARY_NAME = "libcurl.so.4";

// The libcurl calls the update component makes. The library is opened on the first request
// rather than linked: linked, it and the libraries it pulls in (two TLS stacks, LDAP, SSH, ...)
// are loaded and bound at every start of the program, before the window, for a check that runs
// minutes later.
struct CurlLibrary {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// Opens the named library, finds every call and initialises it; why not, as an error. The
// library stays loaded.
tl::expected<CurlLibrary, std::string> load_curl_library(const char* name);

// The system's libcurl, loaded once for the whole process; safe from any thread.
const tl::expected<CurlLibrary, std::string>& curl_library();

}  // namespace ostrel::components::updater
