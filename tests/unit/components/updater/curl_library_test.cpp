/*
 * Tests loading libcurl at run time: curl_library loads the system library once and hands back the
 * same result on every call, while load_curl_library turns a missing library, or one lacking
 * curl_global_init, into error text.
 */
#include "components/updater/curl_library.hpp"

#include <gtest/gtest.h>

namespace ostrel::components::updater {
namespace {

TEST(CurlLibrary, TheSystemLibraryLoadsWithEveryCall) {
  const auto& library = curl_library();
  ASSERT_TRUE(library.has_value()) << library.error();
  // Equal addresses show the result is kept rather than loaded again.
  EXPECT_EQ(&curl_library(), &library);
  CURL* handle = library->easy_init();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(library->easy_setopt(handle, CURLOPT_URL, "https://example.test/"), CURLE_OK);
  library->easy_cleanup(handle);
  EXPECT_STREQ(library->easy_strerror(CURLE_OK), "No error");
}

TEST(CurlLibrary, AMissingLibraryIsAnErrorNamingIt) {
  const auto library = load_curl_library("libostrel-no-such-curl.so.4");
  ASSERT_FALSE(library.has_value());
  EXPECT_TRUE(library.error().starts_with("libcurl could not be loaded: ")) << library.error();
  EXPECT_NE(library.error().find("libostrel-no-such-curl.so.4"), std::string::npos)
      << library.error();
}

TEST(CurlLibrary, ALibraryWithoutTheCallsIsAnError) {
  // Relies on libz.so.1 being present, so the failure comes from the missing symbol and not a
  // missing file.
  const auto library = load_curl_library("libz.so.1");
  ASSERT_FALSE(library.has_value());
  EXPECT_EQ(library.error(), "libcurl libz.so.1 has no curl_global_init");
}

}  // namespace
}  // namespace ostrel::components::updater
