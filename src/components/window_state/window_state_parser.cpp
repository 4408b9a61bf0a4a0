/*
 * Parses the window-state file through nlohmann's SAX interface into a table of records keyed by
 * window label. The reader keeps the nesting depth, the record member the current value belongs
 * to, and the members already seen in this record. Any callback that returns false stops the
 * parse, and parse_window_state then gives an empty table.
 */
#include <array>
#include <bitset>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "components/window_state/window_state_file.hpp"

namespace ostrel::components::window_state {
namespace {

enum class Member : std::size_t {
  WIDTH,
  HEIGHT,
  X,
  Y,
  PREV_X,
  PREV_Y,
  MAXIMIZED,
  VISIBLE,
  DECORATED,
  FULLSCREEN,
  COUNT,
};

// The names are listed in the order of Member, so a name's index is its enumerator.
constexpr std::array<std::string_view, static_cast<std::size_t>(Member::COUNT)> MEMBER_NAMES = {
    "width",  "height",    "x",       "y",         "prev_x",
    "prev_y", "maximized", "visible", "decorated", "fullscreen"};

std::optional<Member> member_named(std::string_view name) {
  for (std::size_t i = 0; i < MEMBER_NAMES.size(); ++i) {
    if (MEMBER_NAMES[i] == name) return static_cast<Member>(i);
  }
  return std::nullopt;
}

template <typename Target, typename Source>
bool fits(Source value) {
  // std::in_range compares by value across signedness, so -1 does not fit uint32 and 3000000000
  // does not fit int32.
  return std::in_range<Target>(value);
}

// Reads the table straight from the parser's events, so that a member given twice is seen
// (a document tree keeps only the last of duplicate keys).
class TableReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  WindowStateTable take_table() { return std::move(table_); }

  bool null() override { return scalar_unknown_only(); }
  bool boolean(bool value) override {
    if (!in_record_member()) return scalar_unknown_only();
    switch (*member_) {
      case Member::MAXIMIZED:
        record_.maximized = value;
        return true;
      case Member::VISIBLE:
        record_.visible = value;
        return true;
      case Member::DECORATED:
        record_.decorated = value;
        return true;
      case Member::FULLSCREEN:
        record_.fullscreen = value;
        return true;
      default:
        // A boolean given for a number member is a type error and stops the parse.
        return false;
    }
  }
  bool number_integer(number_integer_t value) override { return integer(value); }
  bool number_unsigned(number_unsigned_t value) override { return integer(value); }
  // Floats and text are never valid for any of the ten members, so they pass only where
  // scalar_unknown_only allows them.
  bool number_float(number_float_t /*value*/, const string_t& /*text*/) override {
    return scalar_unknown_only();
  }
  bool string(string_t& /*value*/) override { return scalar_unknown_only(); }
  bool binary(binary_t& /*value*/) override { return false; }

  bool start_object(std::size_t /*size*/) override {
    // An object as a known member's value is a type error. Otherwise depth 1 is the document,
    // depth 2 a record, and deeper levels lie inside unknown members, whose shape is not checked.
    if (in_record_member()) return false;
    ++depth_;
    // Each record starts with cleared fields, seen set and member, so nothing carries over from
    // the record before.
    if (depth_ == 2) {
      record_ = {};
      seen_.reset();
      member_.reset();
    }
    return true;
  }
  bool key(string_t& name) override {
    if (depth_ == 1) {
      label_ = name;
    } else if (depth_ == 2) {
      // An unknown key clears member_, so its value is skipped; a known key given twice in one
      // record stops the parse.
      member_ = member_named(name);
      if (member_) {
        const auto index = static_cast<std::size_t>(*member_);
        if (seen_.test(index)) return false;
        seen_.set(index);
      }
    }
    return true;
  }
  bool end_object() override {
    if (depth_ == 2) {
      if (!seen_.all()) return false;
      // When a label is given twice, its later record is the one kept.
      table_.insert_or_assign(label_, record_);
    }
    --depth_;
    return true;
  }
  bool start_array(std::size_t /*size*/) override {
    // Arrays are allowed only inside unknown members; an array as the document, as a record or as
    // a known member's value stops the parse.
    if (depth_ < 2 || in_record_member()) return false;
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::detail::exception& /*error*/) override {
    return false;
  }

 private:
  // True for the value of one of the ten members, directly inside a record.
  bool in_record_member() const { return depth_ == 2 && member_.has_value(); }

  // A value that is neither the document nor a record nor a known member: allowed only inside
  // a member this reader does not know.
  bool scalar_unknown_only() const { return depth_ >= 2 && !in_record_member(); }

  template <typename Number>
  bool integer(Number value) {
    // For example, "x": -5 stores -5, while "width": -5, or a number given for "maximized", stops
    // the parse.
    if (!in_record_member()) return scalar_unknown_only();
    switch (*member_) {
      case Member::WIDTH:
        return store<std::uint32_t>(value, record_.width);
      case Member::HEIGHT:
        return store<std::uint32_t>(value, record_.height);
      case Member::X:
        return store<std::int32_t>(value, record_.x);
      case Member::Y:
        return store<std::int32_t>(value, record_.y);
      case Member::PREV_X:
        return store<std::int32_t>(value, record_.prev_x);
      case Member::PREV_Y:
        return store<std::int32_t>(value, record_.prev_y);
      default:
        return false;
    }
  }

  template <typename Target, typename Number>
  static bool store(Number value, Target& field) {
    if (!fits<Target>(value)) return false;
    field = static_cast<Target>(value);
    return true;
  }

  WindowStateTable table_;
  std::string label_;
  WindowStateRecord record_;
  std::bitset<static_cast<std::size_t>(Member::COUNT)> seen_;
  std::optional<Member> member_;
  int depth_ = 0;
};

}  // namespace

WindowStateTable parse_window_state(std::string_view text) {
  TableReader reader;
  try {
    // sax_parse reports failure when a callback returns false, and exceptions are caught too, so
    // any fault gives an empty table rather than the records read so far.
    if (!nlohmann::json::sax_parse(text, &reader)) return {};
  } catch (const nlohmann::json::exception&) {
    return {};
  }
  return reader.take_table();
}

}  // namespace ostrel::components::window_state
