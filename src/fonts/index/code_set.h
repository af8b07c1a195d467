// The code set: which byte sequences of a text are single characters, the character code of each,
// and for every code the font-set member that draws it and its glyph number. It is read from the
// "codeset" file when the outline-text engine opens.
//
// There is one code set per process.
//
//   codeset_read(path);                                   // 0, or the first error
//   auto codes = codeset_encode(text);                    // bytes to character codes
//   int member = codeset_font_of(codes[0]);
//   std::int32_t glyph = codeset_glyph_of(codes[0]);      // by the member's font type
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zor::fonts {

inline constexpr std::size_t codeset_capacity = 16000;

/// Byte sequences of 1..4 bytes.
using CodeBytes = std::array<std::uint8_t, 4>;

/// Reads the code-set file: 0; 2 it cannot be opened; 3 a member that is not a number; 4 a glyph
/// that is not a number or does not fit 32 bits (9 the same of a TrueType glyph); 5 a quoted sequence longer than 4; 6 a sequence that is not 2..8
/// hexadecimal digits of even count, or a range whose sides differ in length; 7 a range that
/// ends below its start; 8 a range of more than 256; 9 a TrueType glyph that is not a number;
/// 10 a file without entries, which would draw no character; 100 + the refusal of `codeset_add`.
/// Entries read before an error stay.
[[nodiscard]] int codeset_read(const std::string& path);
inline constexpr int codeset_without_entries = 10;
/// Empties the code set.
void codeset_reset();
/// Adds `count` entries (0 counts as 1) from `bytes`, each next one with its last byte one
/// higher and its glyph numbers one higher: 0; 1 the set is full; 2 length outside 1..4; 3 member
/// outside 1..8; 4 count negative. `bytes` is advanced in place.
[[nodiscard]] int codeset_add(CodeBytes& bytes, int length, int member, std::int32_t glyph,
                              std::int32_t truetype_glyph, int count);
/// The bytes of an even count (at most 8) of hexadecimal digits; 0 when they are not such.
[[nodiscard]] int codeset_parse_hex(std::string_view text, CodeBytes& bytes);

/// The character codes of `text`: the longest sequence of 4, 3 or 2 bytes found in the set, else
/// the byte itself.
[[nodiscard]] std::vector<std::uint32_t> codeset_encode(std::string_view text);
/// The bytes of `codes`: each entry's sequence, the code itself below 256, else nothing.
[[nodiscard]] std::string codeset_decode(std::span<const std::uint32_t> codes);
/// The member of `code`, 1 without an entry.
[[nodiscard]] int codeset_font_of(std::uint32_t code);
/// The glyph number of `code` for its member's font type in the current selection; 0 without an
/// entry.
[[nodiscard]] std::int32_t codeset_glyph_of(std::uint32_t code);
/// The number of entries.
[[nodiscard]] std::size_t codeset_count();

}  // namespace zor::fonts
