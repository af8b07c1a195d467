// The lookups of a "cmap" subtable: runs of character codes to glyph indices, for the subtable
// formats 2, 4 and 6. The scaler maps one code at a time through them; a run maps many in one
// pass over the same subtable.
//
//   const CmapSubtable subtable{cmap, offset + 6};   // the data after format, length, language
//   std::array<std::uint16_t, 3> glyphs{};
//   tt_cmap4_codes(subtable, codes, glyphs);
//
// They read the table through the scaler's checked fields, so they run inside a scaler step: a
// subtable cut short fails the step with 5128. A code without a glyph gives glyph 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zor::fonts {

/// A subtable of the "cmap" table: the whole table and the offset of the subtable's data.
struct CmapSubtable {
  std::string_view cmap;
  std::uint32_t data = 0;
};

/// What a run of format 2 characters gave: the glyph indices written and the bytes they used.
struct CmapByteRun {
  std::size_t glyphs = 0;
  std::size_t bytes = 0;
};

/// Maps up to `count` characters of `text`, each one byte, or two where its first byte leads two,
/// to `glyphs`. The run stops early where `text` or `glyphs` ends, or where a character would pass
/// `byte_limit` bytes; that character is not read.
[[nodiscard]] CmapByteRun tt_cmap2_map(const CmapSubtable& subtable,
                                       std::span<const std::uint8_t> text, std::size_t count,
                                       std::optional<std::size_t> byte_limit,
                                       std::span<std::uint16_t> glyphs);

/// The glyph of one 16-bit code in a format 4 subtable of segments.
[[nodiscard]] std::uint16_t tt_cmap4_lookup(const CmapSubtable& subtable, std::uint16_t code);

/// Each maps the run `codes` to `glyphs`, as far as both reach, and answers the glyph indices
/// written.
std::size_t tt_cmap4_codes(const CmapSubtable& subtable, std::span<const std::uint16_t> codes,
                           std::span<std::uint16_t> glyphs);
std::size_t tt_cmap4_bytes(const CmapSubtable& subtable, std::span<const std::uint8_t> codes,
                           std::span<std::uint16_t> glyphs);
std::size_t tt_cmap6_codes(const CmapSubtable& subtable, std::span<const std::uint16_t> codes,
                           std::span<std::uint16_t> glyphs);
std::size_t tt_cmap6_bytes(const CmapSubtable& subtable, std::span<const std::uint8_t> codes,
                           std::span<std::uint16_t> glyphs);

}  // namespace zor::fonts
