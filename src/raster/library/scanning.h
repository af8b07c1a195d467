// Words and numbers from the text files and tags of raster headers, read as a formatted scan
// reads them: each conversion skips white space first, and a number ends where its digits end.
//
//   TextScanner in("NROWS 200");
//   const auto keyword = in.word();
//   const auto rows = in.number<std::int32_t>();
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>

namespace zor::raster {

[[nodiscard]] constexpr bool is_scan_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

class TextScanner {
 public:
  explicit TextScanner(std::string_view text) : text_(text) {}

  /// The next run of characters that are not white space.
  [[nodiscard]] std::optional<std::string_view> word() {
    skip_blanks();
    const std::size_t start = at_;
    while (at_ < text_.size() && !is_scan_blank(text_[at_]))
      ++at_;
    if (at_ == start) return std::nullopt;
    return text_.substr(start, at_ - start);
  }

  /// The number that begins the rest of the text, after white space and an optional "+".
  /// Nothing when there is none or it does not fit `Number`.
  template <class Number>
  [[nodiscard]] std::optional<Number> number() {
    skip_blanks();
    if (at_ < text_.size() && text_[at_] == '+') ++at_;
    Number value{};
    const auto [end, error] =
        std::from_chars(text_.data() + at_, text_.data() + text_.size(), value);
    if (error != std::errc{}) return std::nullopt;
    at_ = static_cast<std::size_t>(end - text_.data());
    return value;
  }

 private:
  void skip_blanks() {
    while (at_ < text_.size() && is_scan_blank(text_[at_]))
      ++at_;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

/// The first `count` reals of `text`, or nothing when it holds fewer.
template <std::size_t count>
[[nodiscard]] std::optional<std::array<double, count>> scan_reals(std::string_view text) {
  TextScanner in(text);
  std::array<double, count> values{};
  for (auto& value : values) {
    const auto scanned = in.number<double>();
    if (!scanned) return std::nullopt;
    value = *scanned;
  }
  return values;
}

}  // namespace zor::raster
