/*
 * Turns an endpoint template into a concrete update URL. It substitutes the running version,
 * target, architecture and installer kind into the serialized text, then parses that text again.
 */
#include "components/updater/endpoint_template.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "components/updater/platform.hpp"

namespace ostrel::components::updater {
namespace {

constexpr std::string_view BAD_FILLED_ENDPOINT = "the update endpoint {} is not a valid URL: {}";

// The search resumes after the inserted value, so a value that itself contains the placeholder is
// not replaced again and the loop ends.
void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

}  // namespace

std::string percent_encode_version(const std::string& version) {
  std::string encoded;
  for (const char c : version) {
    const auto byte = static_cast<unsigned char>(c);
    // A build suffix keeps its sign, since a bare '+' in a query can be read as a space:
    // "1.2.3+b7" becomes "1.2.3%2Bb7". A newline byte 0x0A becomes "%0A".
    if (byte < 0x20 || byte == 0x7F || c == '+') {
      encoded += fmt::format("%{:02X}", byte);
    } else {
      encoded += c;
    }
  }
  return encoded;
}

tl::expected<base::Url, std::string> fill_endpoint(const base::Url& endpoint,
                                                   const std::string& running_version,
                                                   const Platform& platform) {
  const std::string version = percent_encode_version(running_version);
  const std::string_view kind = installer_kind_name(platform.installer_kind);
  // The serialized text can hold the braces either percent-encoded or literal, so each placeholder
  // is searched for in both spellings. Only the version is encoded; the other values go in as they
  // are.
  const std::array<std::pair<std::string_view, std::string_view>, 8> replacements = {{
      {"%7B%7Bcurrent_version%7D%7D", version},
      {"%7B%7Btarget%7D%7D", platform.target},
      {"%7B%7Barch%7D%7D", platform.arch},
      {"%7B%7Bbundle_type%7D%7D", kind},
      {"{{current_version}}", version},
      {"{{target}}", platform.target},
      {"{{arch}}", platform.arch},
      {"{{bundle_type}}", kind},
  }};
  std::string text = endpoint.href();
  for (const auto& [placeholder, value] : replacements) replace_all(text, placeholder, value);
  // Because the filled text is parsed anew, a value that breaks the URL syntax surfaces here as an
  // error that quotes the whole filled text.
  auto url = base::Url::parse(text);
  if (!url) {
    return tl::unexpected(fmt::format(BAD_FILLED_ENDPOINT, text, url.error()));
  }
  return url;
}

}  // namespace ostrel::components::updater
