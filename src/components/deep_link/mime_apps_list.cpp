/*
 * Edits the text of a mimeapps.list line by line to set one default application. The text is split
 * on newlines and the first [Default Applications] header is found. That group's lines are copied
 * into a new list with the key's first line replaced and any later lines for the key dropped.
 * Every line outside the group passes through unchanged, and the result is rejoined with a newline
 * after each line.
 */
#include "components/deep_link/mime_apps_list.hpp"

#include <optional>
#include <vector>

namespace ostrel::components::deep_link {
namespace {

constexpr std::string_view DEFAULT_GROUP = "[Default Applications]";
constexpr std::string_view WHITESPACE = " \t\r";

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(WHITESPACE);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(WHITESPACE);
  return text.substr(first, last - first + 1);
}

bool is_group_header(std::string_view line) { return trimmed(line).starts_with('['); }

// The key of a "key=value" line; absent for comments, blank lines and headers.
std::optional<std::string_view> key_of(std::string_view line) {
  const std::string_view text = trimmed(line);
  // A line with no '=' has no key and is kept as it stands.
  if (text.empty() || text.starts_with('#') || text.starts_with('[')) return std::nullopt;
  const auto equals = text.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return trimmed(text.substr(0, equals));
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    // A last line without a newline is still kept; a trailing newline yields no extra empty line,
    // and the join adds it back.
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::string with_default_application(std::string_view list, std::string_view mime_type,
                                     std::string_view desktop_id) {
  const std::string entry = std::string(mime_type) + "=" + std::string(desktop_id);
  std::vector<std::string> lines = lines_of(list);

  std::optional<std::size_t> group;
  for (std::size_t index = 0; index < lines.size() && !group; ++index) {
    if (trimmed(lines[index]) == DEFAULT_GROUP) group = index;
  }
  if (!group) {
    // A blank line separates the new group from non-blank text before it; an empty list gets just
    // the header and the entry.
    if (!lines.empty() && !trimmed(lines.back()).empty()) lines.emplace_back();
    lines.emplace_back(DEFAULT_GROUP);
    lines.push_back(entry);
  } else {
    bool replaced = false;
    std::size_t last_in_group = *group;
    std::vector<std::string> kept(lines.begin(), lines.begin() + static_cast<long>(*group) + 1);
    std::size_t index = *group + 1;
    for (; index < lines.size() && !is_group_header(lines[index]); ++index) {
      if (key_of(lines[index]) == mime_type) {
        if (replaced) continue;
        kept.push_back(entry);
        replaced = true;
      } else {
        kept.push_back(lines[index]);
      }
      // Records the last non-blank kept line, so a new entry goes after the group's content but
      // before the blank lines that set it apart from the next group.
      if (!trimmed(kept.back()).empty()) last_in_group = kept.size() - 1;
    }
    if (!replaced) kept.insert(kept.begin() + static_cast<long>(last_in_group) + 1, entry);
    kept.insert(kept.end(), lines.begin() + static_cast<long>(index), lines.end());
    lines = std::move(kept);
  }

  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

}  // namespace ostrel::components::deep_link
