// SLF files spelt out column by column, without any help from the converter.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace zor::test::slf {

inline constexpr std::size_t block = 1980;

using Pairs = std::vector<std::pair<int, int>>;
using References = std::vector<std::pair<int, char>>;  ///< An id with its side or direction.

/// `text` with `part` at `column`, counted from 1.
inline std::string with(std::string text, std::size_t column, std::string_view part) {
  return text.replace(column - 1, part.size(), part);
}

struct Counts {
  int points = 0;
  int lines = 0;
  int areas = 0;
  int segments = 0;
};

/// Product DITDT, data set ABC 12, resolution 0.01, origin 35 N 77 W. `flags` begin in column 29.
inline std::string header(Counts counts, std::string_view flags = "    T",
                          std::string_view corners = "35000000N077000000W36000000N076000000W") {
  const auto [points, lines, areas, segments] = counts;
  const std::pair<std::size_t, std::string> parts[] = {
      {1, fmt::format("DSI    1DSIGDITDTABC  12    {}", flags)},
      {89, "DSSG"},
      {163, "DSPGGEOSEC0.010WGEWGE    .   MSL     35000000N077000000W"},
      {249, fmt::format("{}{:6}{:6}{:6}{:6}{:6}", corners, points + lines + areas, points, lines,
                        areas, segments)},
      {357, "DSMP"},
      {452, "DSHG"},
      {531, std::string(21, '0')}};
  std::string record = std::string(591, ' ') + std::string(block - 591, '\x7f');
  for (const auto& [column, part] : parts)
    record = with(record, column, part);
  return record;
}

inline std::string segment(int id, const References& features, const Pairs& pairs) {
  std::string record = fmt::format("{:6}{:2}", id, features.size());
  for (const auto& [feature, side] : features)
    record += fmt::format("{:6}{}", feature, side);
  record += fmt::format("{:5}", pairs.size());
  for (const auto& [x, y] : pairs)
    record += fmt::format("{:6}{:6}", x, y);
  return record;
}

/// `attributes` begin with the feature code, in column 41.
inline std::string feature(int id, char kind, std::string_view attributes, const References& uses) {
  std::string record =
      fmt::format("{:6}{} 7{:40}{:240}{:3}", id, kind, "", attributes, uses.size());
  for (const auto& [segment, direction] : uses)
    record += fmt::format("{}{:6}", direction, segment);
  return record;
}

/// `data` cut into numbered blocks.
inline std::string blocks(std::string_view tag, std::string_view data, char fill = '\x7f',
                          int first_number = 1) {
  const std::size_t frame = tag == "TXT" ? 13 : 8;
  std::string text;
  for (int number = first_number; !data.empty(); ++number) {
    const std::string_view part = data.substr(0, block - frame);
    text += fmt::format("{}{:5}", tag, number);
    if (tag == "TXT") text += fmt::format("{:5}", frame + part.size());
    text.append(part).append(block - frame - part.size(), fill);
    data.remove_prefix(part.size());
  }
  return text;
}

/// Counter-clockwise from the lower left corner.
inline Pairs box(int left, int bottom, int right, int top) {
  return {{left, bottom}, {right, bottom}, {right, top}, {left, top}, {left, bottom}};
}

}  // namespace zor::test::slf
