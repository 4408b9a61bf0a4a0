#pragma once

#include <filesystem>
#include <string>

namespace ostrel::testing {

enum class MinisignFormat { Prehashed, Legacy };

// A key pair made by the real minisign tool in a folder, and signatures made with it.
class MinisignKeys {
 public:
  explicit MinisignKeys(std::filesystem::path folder);

  // The public-key file's text, and its Base64 form as the updater configuration holds it.
  std::string public_key_file() const;
  std::string public_key_base64() const;

  // The text of the signature file minisign writes for `file`.
  std::string sign(const std::filesystem::path& file, const std::string& trusted_comment,
                   MinisignFormat format = MinisignFormat::Prehashed) const;
  // The same, Base64-encoded as a release feed carries it.
  std::string sign_base64(const std::filesystem::path& file, const std::string& trusted_comment,
                          MinisignFormat format = MinisignFormat::Prehashed) const;

 private:
  std::filesystem::path folder_;
};

std::string encode_base64(const std::string& bytes);

}  // namespace ostrel::testing
