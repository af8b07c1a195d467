/*
 * Converts annotations between their fields and a flat array of 32-bit words, in both directions
 * over one layout: a fixed part, then four words for each point. Reading checks the counts before
 * it uses them, copies the fields, then checks the text line starts and the numbers, and yields
 * nothing if a check fails. Small helpers pack doubles, half words and characters by shifting, so
 * the order within the words does not depend on the machine's byte order.
 */
#include "display/annotation/annotation_record.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace zor::drawing::annotation {
namespace {

// Word indexes from 0.
constexpr std::size_t level_word = 1;
constexpr std::size_t spacing_word = 2;
constexpr std::size_t symbol_word = 3;
constexpr std::size_t point_count_word = 4;
constexpr std::size_t line_count_word = 5;
constexpr std::size_t character_count_word = 6;
constexpr std::size_t leader_count_word = 7;
constexpr std::size_t first_points_word = 8;
constexpr std::size_t codes_word = 18;
constexpr std::size_t height_word = 28;
constexpr std::size_t across_word = 30;
constexpr std::size_t along_word = 32;
// Four characters to a word; the 80 words up to the leader hold 320.
constexpr std::size_t text_word = 34;
// Two doubles to a point; the 20 words up to the alignment hold five points.
constexpr std::size_t leader_word = 114;
constexpr std::size_t alignment_word = 134;
constexpr std::size_t words_per_point = 4;

// The low half comes first: 1.0 is stored as 0 and then 0x3FF00000. The caller must make sure that
// at + 1 is within the words.
[[nodiscard]] double double_at(std::span<const std::int32_t> words, std::size_t at) {
  const auto low = static_cast<std::uint32_t>(words[at]);
  const auto high = static_cast<std::uint32_t>(words[at + 1]);
  return std::bit_cast<double>((static_cast<std::uint64_t>(high) << 32U) | low);
}

void put_double(std::vector<std::int32_t>& words, std::size_t at, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  words[at] = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits & 0xFFFFFFFFU));
  words[at + 1] = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32U));
}

// Two values share a word, the even one in the low half: n 3 is the high half of word first + 1.
// Narrowing to 16 bits brings the sign back, so 0xFFFF reads as -1.
[[nodiscard]] std::int16_t half_at(std::span<const std::int32_t> words, std::size_t first,
                                   std::size_t n) {
  const auto word = static_cast<std::uint32_t>(words[first + n / 2]);
  const auto half = n % 2 == 0 ? word & 0xFFFFU : word >> 16U;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(half));
}

// Replaces one half and keeps the other, so the two values of a word can be written in either
// order.
void put_half(std::vector<std::int32_t>& words, std::size_t first, std::size_t n,
              std::int16_t value) {
  auto word = static_cast<std::uint32_t>(words[first + n / 2]);
  const auto bits = static_cast<std::uint32_t>(static_cast<std::uint16_t>(value));
  word = n % 2 == 0 ? (word & 0xFFFF0000U) | bits : (word & 0xFFFFU) | (bits << 16U);
  words[first + n / 2] = static_cast<std::int32_t>(word);
}

// The first character sits in the lowest byte: n 5 is bits 8 to 15 of word 35.
[[nodiscard]] char character_at(std::span<const std::int32_t> words, std::size_t n) {
  const auto word = static_cast<std::uint32_t>(words[text_word + n / 4]);
  return static_cast<char>(static_cast<unsigned char>((word >> (8U * (n % 4))) & 0xFFU));
}

void put_character(std::vector<std::int32_t>& words, std::size_t n, char c) {
  auto word = static_cast<std::uint32_t>(words[text_word + n / 4]);
  const std::uint32_t shift = 8U * (n % 4);
  // The old byte is cleared first, and the cast to unsigned char keeps a character above 127 from
  // spreading sign bits over its neighbours.
  word = (word & ~(0xFFU << shift)) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << shift);
  words[text_word + n / 4] = static_cast<std::int32_t>(word);
}

[[nodiscard]] bool counts_fit(std::span<const std::int32_t> words) {
  // Has to come first, because the counts below are themselves read from the fixed part.
  if (words.size() < fixed_words) return false;
  const std::int64_t points = words[point_count_word];
  // Whole points that fit after the fixed part: 8 further words give room for 2. Words left over
  // are accepted.
  const std::int64_t room =
      static_cast<std::int64_t>((words.size() - fixed_words) / words_per_point);
  const std::int64_t lines = words[line_count_word];
  const std::int64_t characters = words[character_count_word];
  const std::int64_t leader = words[leader_count_word];
  // The leader count may be negative, so its magnitude is compared, in 64 bits where even the
  // lowest 32-bit value has one.
  return points >= 0 && points <= room && lines >= 0 &&
         lines <= static_cast<std::int64_t>(most_text_lines) && characters >= 0 &&
         characters <= static_cast<std::int64_t>(most_characters) &&
         std::llabs(leader) <= static_cast<std::int64_t>(most_leader_points);
}

// Each counted text line must start, sign aside, at a point from 1 to the number of points, since
// the plotting code indexes the points with these values. A record that counts no text lines
// passes.
[[nodiscard]] bool first_points_fit(const AnnotationRecord& r) {
  const auto points = static_cast<std::int32_t>(r.points.size());
  for (std::size_t n = 0; n < static_cast<std::size_t>(r.text_lines); ++n) {
    const std::int32_t first = std::abs(static_cast<std::int32_t>(r.first_points[n]));
    if (first < 1 || first > points) return false;
  }
  return true;
}

/// The height, offsets, the leader's `leader` points and the points can be placed and drawn.
[[nodiscard]] bool numbers_fit(const AnnotationRecord& r, std::size_t leader) {
  // Only the counted leader points are tested; slots past the count may hold anything.
  return annotation_number_fits(r.height) && annotation_number_fits(r.across) &&
         annotation_number_fits(r.along) &&
         std::all_of(r.leader.begin(), r.leader.begin() + static_cast<std::ptrdiff_t>(leader),
                     annotation_point_fits) &&
         std::ranges::all_of(r.points, annotation_point_fits);
}

}  // namespace

std::optional<AnnotationRecord> read_annotation_record(std::span<const std::int32_t> words) {
  if (!counts_fit(words)) return std::nullopt;
  AnnotationRecord r;
  r.level = words[level_word];
  r.spacing = std::bit_cast<float>(words[spacing_word]);
  r.symbol = words[symbol_word];
  r.text_lines = words[line_count_word];
  r.leader_count = words[leader_count_word];
  for (std::size_t n = 0; n < most_text_lines; ++n) {
    r.first_points[n] = half_at(words, first_points_word, n);
    r.codes[n] = half_at(words, codes_word, n);
  }
  r.height = double_at(words, height_word);
  r.across = double_at(words, across_word);
  r.along = double_at(words, along_word);
  const auto characters = static_cast<std::size_t>(words[character_count_word]);
  for (std::size_t n = 0; n < characters; ++n)
    r.text.push_back(character_at(words, n));
  for (std::size_t n = 0; n < most_leader_points; ++n)
    r.leader[n] = {double_at(words, leader_word + 4 * n),
                   double_at(words, leader_word + 4 * n + 2)};
  r.alignment = words[alignment_word];
  const auto points = static_cast<std::size_t>(words[point_count_word]);
  r.points.reserve(points);
  for (std::size_t n = 0; n < points; ++n) {
    const std::size_t at = fixed_words + words_per_point * n;
    r.points.push_back({double_at(words, at), double_at(words, at + 2)});
  }
  // These checks need the filled record, so they come last; the leader count is already bounded,
  // so abs cannot overflow.
  if (!first_points_fit(r) || !numbers_fit(r, static_cast<std::size_t>(std::abs(r.leader_count))))
    return std::nullopt;
  return r;
}

// The inverse of read_annotation_record, which skips the id and the spare word. A text or leader
// too long for its slots keeps its full count, and the reader then refuses the record.
std::vector<std::int32_t> annotation_words(const Annotation& note) {
  // The words start at 0, which gives put_half and put_character a defined word to merge into.
  std::vector<std::int32_t> words(fixed_words + words_per_point * note.points.size());
  words[0] = note.id;
  words[level_word] = note.level;
  words[spacing_word] = std::bit_cast<std::int32_t>(note.gap);
  words[symbol_word] = note.symbol;
  words[point_count_word] = static_cast<std::int32_t>(note.points.size());
  words[line_count_word] = note.part_count;
  words[character_count_word] = static_cast<std::int32_t>(note.text.size());
  const auto leader = static_cast<std::int32_t>(note.arrow.size());
  // The sign carries the arrowhead: three leader points without a head are written as -3.
  words[leader_count_word] = note.arrow_has_head ? leader : -leader;
  for (std::size_t n = 0; n < most_text_lines; ++n) {
    put_half(words, first_points_word, n, note.part_starts[n]);
    put_half(words, codes_word, n, note.placements[n]);
  }
  put_double(words, height_word, note.height);
  put_double(words, across_word, note.offset_x);
  put_double(words, along_word, note.offset_y);
  // Slots past the end of the text are filled with blanks, not left at 0.
  for (std::size_t n = 0; n < most_characters; ++n)
    put_character(words, n, n < note.text.size() ? note.text[n] : ' ');
  for (std::size_t n = 0; n < note.arrow.size() && n < most_leader_points; ++n) {
    put_double(words, leader_word + 4 * n, note.arrow[n].x);
    put_double(words, leader_word + 4 * n + 2, note.arrow[n].y);
  }
  words[alignment_word] = note.alignment;
  words[alignment_word + 1] = note.spare;
  for (std::size_t n = 0; n < note.points.size(); ++n) {
    put_double(words, fixed_words + words_per_point * n, note.points[n].x);
    put_double(words, fixed_words + words_per_point * n + 2, note.points[n].y);
  }
  return words;
}

}  // namespace zor::drawing::annotation
