/*
 * Drives the minisign command-line tool for tests. The constructor generates a key pair into the
 * folder. `sign` writes a `.minisig` file beside the signed file and returns its text, and the
 * Base64 variants wrap these texts with a local encoder.
 */
#include "support/minisign_tool.hpp"

#include <stdexcept>

#include "support/run_tool.hpp"
#include "support/scratch_folder.hpp"

namespace ostrel::testing {

MinisignKeys::MinisignKeys(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::filesystem::create_directories(folder_);
  // -W makes a key pair without a password, so no prompt can stall the run, since run_tool feeds
  // standard input from /dev/null. -f replaces existing key files in the folder.
  if (run_tool({"minisign", "-G", "-f", "-W", "-p", (folder_ / "key.pub").string(), "-s",
                (folder_ / "key.sec").string()}) != 0) {
    throw std::runtime_error("minisign -G failed");
  }
}

std::string MinisignKeys::public_key_file() const { return read_file(folder_ / "key.pub"); }

std::string MinisignKeys::public_key_base64() const { return encode_base64(public_key_file()); }

std::string MinisignKeys::sign(const std::filesystem::path& file,
                               const std::string& trusted_comment, MinisignFormat format) const {
  // The signature goes beside the input, e.g. "app.tar.gz" gives "app.tar.gz.minisig".
  const std::filesystem::path signature = file.string() + ".minisig";
  std::vector<std::string> command = {"minisign",
                                      "-S",
                                      "-W",
                                      "-s",
                                      (folder_ / "key.sec").string(),
                                      "-m",
                                      file.string(),
                                      "-x",
                                      signature.string(),
                                      "-t",
                                      trusted_comment};
  if (format == MinisignFormat::Legacy) command.push_back("-l");
  // Any nonzero exit, or -1 for a tool that could not start, becomes an exception, so a returned
  // text always comes from a successful run.
  if (run_tool(command) != 0) throw std::runtime_error("minisign -S failed");
  return read_file(signature);
}

std::string MinisignKeys::sign_base64(const std::filesystem::path& file,
                                      const std::string& trusted_comment,
                                      MinisignFormat format) const {
  return encode_base64(sign(file, trusted_comment, format));
}

std::string encode_base64(const std::string& bytes) {
  static constexpr char ALPHABET[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  std::size_t i = 0;
  // Every three whole bytes become four characters, taking six bits at a time from the 24-bit
  // group; e.g. "Man" gives "TWFu".
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    text += {ALPHABET[(n >> 18) & 63], ALPHABET[(n >> 12) & 63], ALPHABET[(n >> 6) & 63],
             ALPHABET[n & 63]};
  }
  // One leftover byte gives two characters and "==", e.g. "M" gives "TQ==". Two leftover bytes
  // give three characters and "=".
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    text += {ALPHABET[(n >> 18) & 63], ALPHABET[(n >> 12) & 63],
             rest == 2 ? ALPHABET[(n >> 6) & 63] : '=', '='};
  }
  return text;
}

}  // namespace ostrel::testing
