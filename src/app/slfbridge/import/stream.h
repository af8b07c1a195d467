// Reads the data of an SLF file's blocks as one run of characters, from front to back. A read that
// reaches the end of a block goes on in the next, whatever its kind. Every failure says what it is
// and throws `UnreadableFile`.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/slfbridge/format/failure.h"
#include "app/slfbridge/format/layout.h"
#include "support/bytes.h"
#include "support/file.h"

namespace zor::slf {

struct Stream {
  File file;
  std::string window{};         ///< The blocks that the last read of the file gave.
  std::size_t block_start = 0;  ///< Of the current block, within `window`.
  std::size_t block_size = 0;   ///< Less than `block_length` where the file is cut short.
  std::size_t columns_read = block_length;
  std::int64_t blocks_begun = 0;
  std::string tag{};            ///< Blank once the file has ended.
  std::size_t used_length = 0;  ///< Of the current text block, once that field has been read.
  std::string joined{};         ///< A value that lies in more than one block.

  [[nodiscard]] std::size_t columns_left() const { return block_length - columns_read; }
  /// Whether the current block still has `count` characters to give.
  [[nodiscard]] bool block_holds(std::size_t count) const {
    return columns_read + count <= block_size;
  }
  /// The next `count` characters of the current block, which `block_holds`.
  std::string_view take_held(std::size_t count) {
    const std::string_view taken(window.data() + block_start + columns_read, count);
    columns_read += count;
    return taken;
  }
  /// The current block; none once the file has ended.
  [[nodiscard]] std::string_view block() const {
    return std::string_view(window).substr(block_start, block_size);
  }
};

/// The file makes no sense at this point, and why has been said. A step may add where it was;
/// otherwise the import ends without another word.
struct UnreadableFile : ConversionFailed {};

template <class... Values>
[[noreturn]] void fail_stream(std::string_view form, const Values&... values) {
  INFORM(form, values...);
  throw UnreadableFile{};
}

/// Where `text` holds its first control character, which no text of the file has: bytes above 127
/// are letters of some writer's own.
[[nodiscard]] std::optional<std::size_t> control_character_in(std::string_view text);
/// A byte as the messages show it: "0x0A".
[[nodiscard]] std::string byte_text(char byte);

/// Nothing, and a message, when the file cannot be opened.
[[nodiscard]] std::optional<Stream> slf_stream_open(std::string_view path);

/// As `slf_read_chars`, for a read that the current block cannot give whole: one that runs on
/// into the next block, or past the end of a block that the file cuts short.
std::string_view slf_read_chars_across(Stream& in, std::size_t count);

/// The next `count` characters, valid until the next read. Inline, so that a read within a block
/// costs no call.
inline std::string_view slf_read_chars(Stream& in, std::size_t count) {
  return in.block_holds(count) ? in.take_held(count) : slf_read_chars_across(in, count);
}

/// The failure of a field that `integer_of` cannot read.
[[noreturn]] void fail_illegal_integer();

/// The first `count` bytes at `bytes`, at most eight, as a word whose lowest byte is the first and
/// whose bytes beyond them are 0. The word is put together in registers from loads of eight, four,
/// two and one bytes: bytes copied into a word in memory and loaded from there at once would wait
/// for the copies to land, at every field.
[[nodiscard]] inline std::uint64_t low_bytes(const char* bytes, std::size_t count) {
  if (count == sizeof(std::uint64_t)) return load<std::uint64_t>(bytes, std::endian::little);
  std::uint64_t word = 0;
  std::size_t at = 0;
  if ((count & 4u) != 0) {
    word = load<std::uint32_t>(bytes, std::endian::little);
    at = 4;
  }
  if ((count & 2u) != 0) {
    word |= std::uint64_t{load<std::uint16_t>(bytes + at, std::endian::little)} << 8 * at;
    at += 2;
  }
  if ((count & 1u) != 0)
    word |= std::uint64_t{load<std::uint8_t>(bytes + at, std::endian::little)} << 8 * at;
  return word;
}

/// A right-justified integer of at most eight characters: blanks, a sign if any, then digits alone.
/// A blank field, or one of a sign alone, is 0.
//
// The field is read as one word, its first character the lowest byte, with blanks before it to
// fill the word. The bytes from the first that is not blank, and after a sign, must all be digits;
// the blanks before them count as leading zeros, and the digits are added up in pairs, then in
// fours, then all eight. Inline, so that a field of a width known where it is read costs no call.
[[nodiscard]] inline std::int32_t integer_of(std::string_view field) {
  static_assert(std::endian::native == std::endian::little);
  constexpr std::size_t word_bytes = 8;
  constexpr std::uint64_t each_byte = 0x0101'0101'0101'0101;
  if (field.empty()) return 0;
  if (field.size() > word_bytes) fail_illegal_integer();
  const std::uint64_t text = low_bytes(field.data(), field.size());
  const std::size_t fill_bits = 8 * (word_bytes - field.size());
  const std::uint64_t fill = each_byte * ' ' & ~(~std::uint64_t{0} << fill_bits);
  const std::uint64_t word = text << fill_bits | fill;

  const std::uint64_t not_blank = word ^ each_byte * ' ';
  const std::size_t first = not_blank == 0 ? word_bytes : std::countr_zero(not_blank) / 8u;
  const auto sign = first < word_bytes ? static_cast<char>(word >> 8 * first) : ' ';
  const std::size_t digits_from = first + (sign == '-' || sign == '+' ? 1 : 0);
  const std::uint64_t in_digits =
      digits_from < word_bytes ? ~std::uint64_t{0} << 8 * digits_from : 0;

  // A digit is 0x30 to 0x39: 3 in its high half, and a low half that 6 more does not carry over.
  const std::uint64_t digits = word & in_digits;
  constexpr std::uint64_t high_halves = each_byte * 0xF0;
  constexpr std::uint64_t low_halves = each_byte * 0x0F;
  if (((digits ^ each_byte * '0') & in_digits & high_halves) != 0 ||
      (((digits & low_halves) + each_byte * 6) & high_halves) != 0) {
    fail_illegal_integer();
  }
  std::uint64_t value = digits & low_halves;
  value = (value * 10 + (value >> 8)) & 0x00FF'00FF'00FF'00FF;
  value = (value * 100 + (value >> 16)) & 0x0000'FFFF'0000'FFFF;
  value = (value * 10'000 + (value >> 32)) & 0xFFFF'FFFF;
  const auto magnitude = static_cast<std::int32_t>(value);
  return sign == '-' ? -magnitude : magnitude;
}

/// The integer of the next `width` characters, at most eight. Always inline, so that the width
/// is known where the characters are read.
[[nodiscard, gnu::always_inline]] inline std::int32_t slf_read_int(Stream& in, std::size_t width) {
  return integer_of({slf_read_chars(in, width).data(), width});
}

/// `value`, which as a count must not be negative.
[[nodiscard]] std::size_t checked_count(std::int32_t value);
/// What a header's `count` of segments or features may have reserved for them: every one of them
/// takes at least an id's width of the file, which bounds a count that is damaged.
[[nodiscard]] std::size_t expected_count(const Stream& in, std::int64_t count);

/// Drops the rest of the current block and begins the next.
void slf_next_block(Stream& in);

/// Begins new blocks for as long as the current one has this tag.
void slf_skip_blocks(Stream& in, std::string_view tag);

/// Reads the field with which the data of a text block begin.
void read_used_length(Stream& in);

// The reads for text blocks, which step over the used length of each further block.
std::string_view slf_read_text_continued(Stream& in, std::size_t count);
[[nodiscard]] std::int32_t slf_read_int_continued(Stream& in, std::size_t width);

}  // namespace zor::slf
