/*
 * Tests parsing of minisign public keys and signatures and verification of a file against them.
 * The fixture makes a key pair in a scratch folder and signs a fixed byte string with the external
 * tool in prehashed or legacy form. Each test then parses the tool's output and checks either a
 * successful verify or the exact error text. The MinisignFiles tests build malformed key and
 * signature texts by hand from one valid line.
 */
#include "base/minisign/minisign.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "support/minisign_tool.hpp"
#include "support/scratch_folder.hpp"

namespace ostrel::base::minisign {
namespace {

using testing::MinisignFormat;
using testing::MinisignKeys;
using testing::ScratchFolder;

// Turns the text into the byte vector that `verify` takes, keeping any NUL bytes.
std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

class Minisign : public ::testing::Test {
 protected:
  ScratchFolder folder;
  MinisignKeys keys{folder / "keys"};
  // The explicit length keeps the bytes after the embedded NUL, where a plain char* constructor
  // would stop. Verification is therefore checked on binary content.
  const std::string content = std::string("the installer\n\0with a NUL byte", 29);

  // Writes `content` to installer.bin and returns the signature text the tool made for it with the
  // given trusted comment.
  std::string signed_file(const std::string& comment, MinisignFormat format) {
    const auto file = folder / "installer.bin";
    testing::write_file(file, content);
    return keys.sign(file, comment, format);
  }

  // Parses the public key again on every call. `.value()` throws if parsing fails, so a bad key
  // fails the test at once.
  PublicKey key() { return parse_public_key(keys.public_key_file()).value(); }
};

TEST_F(Minisign, KeyIdIsShownAsMinisignShowsIt) {
  const std::string file = keys.public_key_file();
  // The first line of a public key file is its untrusted comment, which carries the key id.
  const std::string comment = file.substr(0, file.find('\n'));
  EXPECT_EQ(comment, "untrusted comment: minisign public key " + format_key_id(key().key_id));
}

TEST_F(Minisign, AcceptsPrehashedAndLegacySignaturesMadeByMinisign) {
  for (const auto format : {MinisignFormat::Prehashed, MinisignFormat::Legacy}) {
    // The tab in the trusted comment checks that it is read back whole, not split.
    const auto signature = parse_signature(signed_file("timestamp:1\tfile:installer.bin", format));
    ASSERT_TRUE(signature.has_value()) << signature.error();
    EXPECT_EQ(signature->algorithm,
              format == MinisignFormat::Prehashed ? Algorithm::Prehashed : Algorithm::Legacy);
    EXPECT_EQ(signature->trusted_comment, "timestamp:1\tfile:installer.bin");
    const auto verified = verify(key(), *signature, bytes_of(content));
    EXPECT_TRUE(verified.has_value()) << verified.error();
  }
}

TEST_F(Minisign, RefusesAChangedFile) {
  for (const auto format : {MinisignFormat::Prehashed, MinisignFormat::Legacy}) {
    const auto signature = parse_signature(signed_file("comment", format)).value();
    // One appended byte changes the signed data, so both formats must report a mismatch.
    const auto verified = verify(key(), signature, bytes_of(content + "!"));
    ASSERT_FALSE(verified.has_value());
    EXPECT_EQ(verified.error(), "the signature does not match the file");
  }
}

TEST_F(Minisign, RefusesAChangedTrustedComment) {
  auto signature = parse_signature(signed_file("version:0.1.2", MinisignFormat::Prehashed)).value();
  // The trusted comment is changed after parsing, so only the global signature, which covers it,
  // can catch the change.
  signature.trusted_comment = "version:0.1.3";
  const auto verified = verify(key(), signature, bytes_of(content));
  ASSERT_FALSE(verified.has_value());
  EXPECT_EQ(verified.error(), "the signature of the trusted comment is not valid");
}

TEST_F(Minisign, RefusesASignatureOfAnotherKeyByItsKeyId) {
  const MinisignKeys other(folder / "other");
  const auto other_key = parse_public_key(other.public_key_file()).value();
  const auto signature = parse_signature(signed_file("comment", MinisignFormat::Prehashed)).value();
  const auto verified = verify(other_key, signature, bytes_of(content));
  ASSERT_FALSE(verified.has_value());
  // The key ids differ, so verification is refused by comparing ids with no signature check. The
  // error names both ids.
  EXPECT_EQ(verified.error(), "the signature was made with key id " + format_key_id(key().key_id) +
                                  " but the public key has key id " +
                                  format_key_id(other_key.key_id));
}

TEST_F(Minisign, ReadsFilesWithWindowsLineBreaks) {
  std::string file = keys.public_key_file();
  // Puts a "\r" before the first "\n", turning the comment line's break into CRLF.
  file.insert(file.find('\n'), "\r");
  EXPECT_EQ(parse_public_key(file).value().key_id, key().key_id);
}

TEST(MinisignFiles, RefusesMalformedPublicKeys) {
  const std::string comment = "untrusted comment: minisign public key 12F4631ADFC98187\n";
  const std::string line = "RWSHgcnfGmP0EkNxfj0+cebz9+NRG1Pi5OmM1NPhIsmShGExcbIahwVS";
  // Each case pairs a key text with the exact error expected. The cases are, in order: a lone key
  // line, a first line without the comment prefix, an extra third line, a truncated key line, a
  // non-base64 key line, and first two characters that name another algorithm.
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {line + "\n",
       "the public key is not a minisign public key: expected a comment line and "
       "a key line"},
      {"comment\n" + line + "\n",
       "the public key is not a minisign public key: expected a comment line and a key line"},
      {comment + line + "\nextra\n",
       "the public key is not a minisign public key: expected a comment line and a key line"},
      {comment + line.substr(0, 52) + "\n", "the key line of the public key is not valid"},
      {comment + "not base64!\n", "the key line of the public key is not valid"},
      {comment + "RU" + line.substr(2) + "\n", "the public key uses an unsupported algorithm"},
  };
  for (const auto& c : cases) {
    const auto key = parse_public_key(c.text);
    ASSERT_FALSE(key.has_value()) << c.text;
    EXPECT_EQ(key.error(), c.error) << c.text;
  }
  // The same two lines without a final newline are accepted.
  EXPECT_TRUE(parse_public_key(comment + line).has_value());
}

TEST(MinisignFiles, RefusesMalformedSignatures) {
  const std::string untrusted = "untrusted comment: signature from minisign secret key\n";
  const std::string line =
      "RUSHgcnfGmP0Ev6SIxh1k8p4BpXed8NMfZ5bBZRefmYL4WhpYoeiABkT8o4owQnUuHERFFWLNKKTBkTaPPzvIFjf6d"
      "pdvoIa4gs=\n";
  const std::string trusted = "trusted comment: timestamp:1\n";
  const std::string global =
      "tExvaLo8ilhuSokRtDGy/9Fv+msvZZU9WH13QqsrI2+22Z2+mg+CF6twLHsN0rpm5vtjtshEqbRLL4Ty+8qUCg==\n";
  const std::string not_a_signature =
      "the signature is not a minisign signature: expected an untrusted comment, a signature, a "
      "trusted comment and a global signature line";
  // Cases, in order: no global signature line, a third line without the "trusted comment: "
  // prefix, no untrusted comment line, a signature line too short, a global signature line too
  // short, and an unknown algorithm prefix.
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {untrusted + line + trusted, not_a_signature},
      {untrusted + line + "comment: x\n" + global, not_a_signature},
      {line + line + trusted + global, not_a_signature},
      {untrusted + "RUSH\n" + trusted + global, "the signature line of the signature is not valid"},
      {untrusted + line + trusted + "AAAA\n",
       "the global signature line of the signature is not valid"},
      {untrusted + "RX" + line.substr(2) + trusted + global,
       "the signature uses an unsupported algorithm"},
  };
  for (const auto& c : cases) {
    const auto signature = parse_signature(c.text);
    ASSERT_FALSE(signature.has_value()) << c.text;
    EXPECT_EQ(signature.error(), c.error) << c.text;
  }
  EXPECT_TRUE(parse_signature(untrusted + line + trusted + global).has_value());
}

}  // namespace
}  // namespace ostrel::base::minisign
