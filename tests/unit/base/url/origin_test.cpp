/*
 * Tests Origin values built from parsed URLs and directly through `Origin::tuple`. Tuple origins
 * compare and serialize by scheme, host and effective port. Opaque origins serialize as "null" and
 * equal only themselves or their copies.
 */
#include <gtest/gtest.h>

#include "base/url/url.hpp"

namespace ostrel::base {
namespace {

// On a parse failure the failure is recorded and an opaque origin is returned, which equals
// nothing else.
Origin origin_of(std::string_view input) {
  const auto url = Url::parse(input);
  EXPECT_TRUE(url.has_value()) << input;
  return url ? url->origin() : Origin::opaque();
}

TEST(UrlOrigin, SameSchemeHostAndEffectivePortAreEqual) {
  const Origin origin = origin_of("https://h");
  // Port 443 is the https default, so it equals no port. Path, query, fragment, user info and host
  // case play no part.
  EXPECT_EQ(origin, origin_of("https://h:443/x?y#z"));
  EXPECT_EQ(origin, origin_of("https://user:pw@H/other"));
  EXPECT_NE(origin, origin_of("http://h"));
  EXPECT_NE(origin, origin_of("https://h:8443"));
  EXPECT_NE(origin, origin_of("https://h.example"));
  EXPECT_NE(origin_of("ws://h"), origin_of("http://h"));
}

TEST(UrlOrigin, TupleOriginsSerializeWithoutTheDefaultPort) {
  const struct {
    std::string_view input;
    std::string_view serialized;
  } cases[] = {
      {"https://h:443/x", "https://h"},        {"http://h:8080/x", "http://h:8080"},
      {"http://[::1]:81/", "http://[::1]:81"}, {"ftp://h/", "ftp://h"},
      {"wss://h:444", "wss://h:444"},          {"blob:https://h:8443/uuid", "https://h:8443"},
  };
  for (const auto& c : cases) {
    const Origin origin = origin_of(c.input);
    EXPECT_FALSE(origin.is_opaque()) << c.input;
    EXPECT_EQ(origin.serialize(), c.serialized) << c.input;
  }
  const Origin origin = origin_of("http://h:8080/x");
  // `as_tuple` gives a pointer into the origin, or null when the origin is opaque.
  const Origin::Tuple* tuple = origin.as_tuple();
  ASSERT_NE(tuple, nullptr);
  EXPECT_EQ(*tuple, (Origin::Tuple{"http", "h", 8080}));
}

TEST(UrlOrigin, OtherSchemesHaveOpaqueOriginsThatEqualNoTupleOrigin) {
  const Origin tuple = origin_of("https://h");
  for (const std::string_view input :
       {"about:blank", "data:,x", "file:///etc/hosts", "ostrel://open/x", "blob:ftp://h/x",
        "blob:blob:https://h/x", "blob:not-a-url", "javascript:alert(1)"}) {
    const Origin origin = origin_of(input);
    EXPECT_TRUE(origin.is_opaque()) << input;
    EXPECT_EQ(origin.as_tuple(), nullptr) << input;
    EXPECT_EQ(origin.serialize(), "null") << input;
    EXPECT_NE(origin, tuple) << input;
    EXPECT_NE(tuple, origin) << input;
  }
}

TEST(UrlOrigin, OpaqueOriginsEqualOnlyThemselves) {
  const Origin blank = origin_of("about:blank");
  // A copy is equal to its source, but every separate parse or construction makes a new opaque
  // origin that equals no other.
  const Origin copy = blank;
  EXPECT_EQ(blank, blank);
  EXPECT_EQ(copy, blank);
  EXPECT_NE(blank, origin_of("about:blank"));
  EXPECT_NE(blank, origin_of("data:,x"));
  EXPECT_NE(origin_of("data:,x"), origin_of("data:,x"));
  EXPECT_NE(Origin(), Origin());
  EXPECT_NE(Origin::opaque(), Origin::opaque());
}

TEST(Origin, TupleDropsTheSchemeDefaultPort) {
  EXPECT_EQ(Origin::tuple("https", "h", 443), Origin::tuple("https", "h", std::nullopt));
  EXPECT_EQ(Origin::tuple("https", "h", 443), origin_of("https://h/"));
  // A port is dropped only when it is the default of that scheme. 443 is kept for http and for the
  // unknown scheme foo.
  EXPECT_EQ(Origin::tuple("http", "h", 443).serialize(), "http://h:443");
  EXPECT_EQ(Origin::tuple("foo", "h", 443).serialize(), "foo://h:443");
}

}  // namespace
}  // namespace ostrel::base
