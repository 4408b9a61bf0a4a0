#include <gtest/gtest.h>

#include <string>

#include "base/url/url.hpp"

namespace ostrel::base {
namespace {

TEST(DomainToAscii, MapsAndEncodesUnicodeLabels) {
  const struct {
    std::string_view domain;
    std::string_view ascii;
  } cases[] = {
      {"Example.COM", "example.com"},
      {"fa\xC3\x9F.de", "xn--fa-hia.de"},          // ß is kept, not mapped to ss
      {"\xCF\x82.gr", "xn--3xa.gr"},               // final sigma is kept
      {"\xEF\xBC\xA7\xEF\xBD\x8F.com", "go.com"},  // fullwidth letters
      {"www.foo\xE3\x80\x82"
       "bar.com",
       "www.foo.bar.com"},  // ideographic full stop
      {"a\xC2\xAD"
       "b.com",
       "ab.com"},                           // soft hyphen is ignored
      {"\xE2\x98\x83.net", "xn--n3h.net"},  // symbols are valid
      {"i\xE2\x9D\xA4.ws", "xn--i-7iq.ws"},
      {"\xF0\x9F\x92\xA9", "xn--ls8h"},
      {"\xD7\x90\xD7\x91.il", "xn--4dbc.il"},  // a right-to-left label
      {"a\xCC\x88.de", "xn--4ca.de"},          // normalized to NFC
      {"XN--LS8H.com", "xn--ls8h.com"},
      {"ab--c.-x-", "ab--c.-x-"},  // hyphens are not checked
      {"a..b.", "a..b."},
  };
  for (const auto& c : cases) {
    const auto ascii = domain_to_ascii(c.domain);
    ASSERT_TRUE(ascii.has_value()) << c.domain << ": " << ascii.error();
    EXPECT_EQ(*ascii, c.ascii) << c.domain;
  }
}

TEST(DomainToAscii, RefusesInvalidDomainsWithAReason) {
  const std::string_view domains[] = {
      "",
      "\xC2\xAD",  // nothing left after mapping
      "a b",
      "a%62",
      "a<b",
      "a\x7F",
      std::string_view("a\0b", 3),  // would cut libidn2's input short
      "a\xFF",                      // not UTF-8
      "\xEF\xB7\x90.com",           // U+FDD0 is not a character
      "\xEF\xBC\x9C.com",           // fullwidth '<' maps to a forbidden code point
      "a\xD7\x90",                  // bidi rule: left-to-right label with a Hebrew letter
      "a\xE2\x80\x8D"
      "b",  // joiner rule: ZWJ without a virama before it
      "\xCC\x88"
      "a",  // starts with a combining mark
  };
  for (const std::string_view domain : domains) {
    const auto ascii = domain_to_ascii(domain);
    ASSERT_FALSE(ascii.has_value()) << domain << " gave " << *ascii;
    EXPECT_FALSE(ascii.error().empty());
  }
}

TEST(DomainToAscii, HasNoLengthLimits) {
  const std::string long_label(200, 'A');
  EXPECT_EQ(domain_to_ascii(long_label + ".com"), std::string(200, 'a') + ".com");

  std::string many_unicode_labels;
  std::string expected;
  for (int i = 0; i < 100; ++i) {
    many_unicode_labels += "\xC3\xB1.";
    expected += "xn--ida.";
  }
  EXPECT_EQ(domain_to_ascii(many_unicode_labels + "com"), expected + "com");
}

}  // namespace
}  // namespace ostrel::base
