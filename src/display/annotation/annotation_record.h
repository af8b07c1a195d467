// The annotation record as the plotters take it: 136 words and four for each point, words
// numbered from 1. Word 3 spacing (a single real), 4 symbol, 5 points P, 6 text lines, 7
// characters, 8 leader points (negative: without arrowhead), 9-18 each text line's first point
// and 19-28 its placement code (twenty 16-bit values, text line 1 in the low half of word 9),
// 29-34 height, across and along offsets (doubles, low word first), 35-114 the text four
// characters to a word (first in the low byte), 115-134 five leader points, 135 alignment, then
// the points. Counts that the record cannot hold make it unreadable, and so do a height, an
// offset or a point that is not finite or lies beyond the range of a single real.
//
//   const auto words = annotation_words(note);            // as a feature file gives it
//   if (const auto record = read_annotation_record(words)) ...
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/features/records.h"

namespace zor::drawing::annotation {

inline constexpr std::size_t fixed_words = 136;
inline constexpr std::size_t most_text_lines = 20;
inline constexpr std::size_t most_characters = 320;
inline constexpr std::size_t most_leader_points = 5;

struct AnnotationRecord {
  std::int32_t level = 0;
  float spacing = 0;
  std::int32_t symbol = 0;
  std::int32_t text_lines = 0;    ///< 0: one text line from point 1.
  std::int32_t leader_count = 0;  ///< Signed as stored.
  std::array<std::int16_t, most_text_lines> first_points{};
  std::array<std::int16_t, most_text_lines> codes{};
  double height = 0;
  double across = 0;
  double along = 0;
  std::string text;  ///< Its stored characters.
  std::array<Point, most_leader_points> leader{};
  std::int32_t alignment = 0;
  std::vector<Point> points;
};

/// The record of `words`; none when it is shorter than its fixed words, its points do not fit
/// it, or it counts more text lines, characters or leader points than it holds, or a text
/// line's first point lies outside 1 .. P, or a number of its height, offsets, leader or points
/// does not fit what it is drawn in (`annotation_number_fits`).
[[nodiscard]] std::optional<AnnotationRecord> read_annotation_record(
    std::span<const std::int32_t> words);

/// The words of an annotation of a feature file. A text beyond 320 characters is counted whole
/// and kept to 320, which makes the record unreadable to the plotters.
[[nodiscard]] std::vector<std::int32_t> annotation_words(const Annotation& note);

}  // namespace zor::drawing::annotation
