// The format controls of an ISO 8211 field description, such as "(A(4),I(6),2B(32))".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zor::iso8211 {

/// Ends a subfield that has neither a width nor a delimiter of its own.
inline constexpr char unit_terminator = '\x1f';
/// Ends a directory and every field.
inline constexpr char field_terminator = '\x1e';

/// How one subfield is stored.
struct Format {
  char type = '\0';       ///< A, I, R, S, C or B, in upper case; NUL when the DDR gives no format
  char delimiter = '\0';  ///< NUL when the format names none
  int width = 0;          ///< characters, or bits for B; 0 when the subfield is delimited

  /// The bytes that a value takes; 0 when it is delimited.
  [[nodiscard]] constexpr std::size_t size() const {
    const auto count = static_cast<std::size_t>(width);
    return type == 'B' ? (count + 7) / 8 : count;
  }

  /// "A", "A(4)" or "A(,)"; empty when there is no format.
  [[nodiscard]] std::string text() const;

  friend bool operator==(const Format&, const Format&) = default;
};

/// The formats of one field, with repeat counts and groups written out.
class FormatControls {
 public:
  /// Nothing when `text` is malformed or expands beyond reason. An empty text gives no formats.
  [[nodiscard]] static std::optional<FormatControls> parse(std::string_view text);

  [[nodiscard]] bool empty() const { return formats_.empty(); }
  [[nodiscard]] std::size_t size() const { return formats_.size(); }
  /// Where the formats start again once they are used up.
  [[nodiscard]] std::size_t repeat_from() const { return repeat_from_; }

  /// The format of the field's subfield number `index` (from 0). Once the controls are used up, the
  /// group that ends them repeats, or all of them when they do not end in a group.
  [[nodiscard]] Format at(std::size_t index) const {
    return empty() ? Format{} : formats_[wrapped(index)];
  }

  /// The format at `position`, which starts at 0 and is moved on to the following one.
  [[nodiscard]] Format next123fmt(std::size_t& position) const {
    if (empty()) return {};
    const Format format = formats_[position];
    if (++position == formats_.size()) position = repeat_from_;
    return format;
  }

 private:
  [[nodiscard]] std::size_t wrapped(std::size_t index) const {
    if (index < formats_.size()) return index;
    return repeat_from_ + (index - repeat_from_) % (formats_.size() - repeat_from_);
  }

  std::vector<Format> formats_;
  std::size_t repeat_from_ = 0;
};

}  // namespace zor::iso8211
