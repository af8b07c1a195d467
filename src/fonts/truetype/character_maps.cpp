// Character codes to glyph indices through the font's "cmap" subtable of formats 0, 2, 4 and 6.

#include "fonts/truetype/character_maps.h"

#include <algorithm>
#include <array>

#include "fonts/truetype/scaler.h"
#include "fonts/truetype/trap.h"

namespace zor::fonts {

namespace {

using Format = Scaler::CmapFormat;

// The glyph array holds one byte for each of the codes 0 to 255, so a larger code has no entry and
// gives glyph 0 without reading past the array.
std::uint16_t format0(std::string_view cmap, std::uint32_t data, std::uint16_t code) {
  return code > 255 ? 0 : field<std::uint8_t>(cmap, data + code);
}

/// The glyph of `character` under the sub-header at offset `key` of the sub-header area.
std::uint16_t format2_glyph(const CmapSubtable& subtable, unsigned key, unsigned character) {
  const auto& [cmap, data] = subtable;
  // The 512 bytes are 256 two-byte keys, one for each first byte. A key is itself a byte offset
  // into the sub-headers behind them, so key 0 names the first one, which serves the single-byte
  // characters.
  const std::uint32_t header = data + 512 + key;
  const auto first = field<std::uint16_t>(cmap, header);
  const auto count = field<std::uint16_t>(cmap, header + 2);
  const auto delta = field<std::uint16_t>(cmap, header + 4);
  const auto range_offset = field<std::uint16_t>(cmap, header + 6);
  // The subtraction wraps in 16 bits, so one test against `count` refuses characters on both sides
  // of the range. With `first` 0x40, character 0x3F becomes 0xFFFF, which no 16-bit count exceeds.
  const auto i = static_cast<std::uint16_t>(character - first);
  if (i >= count) return 0;
  // The range offset counts from its own position, six bytes into the sub-header, and not from the
  // start of the subtable.
  const auto entry = field<std::uint16_t>(cmap, header + 6 + range_offset + 2u * i);
  // Entry 0 means no glyph and must stay 0, so the delta is added to other entries only. The sum
  // wraps in 16 bits, which lets a delta of 0xFFFF act as minus one.
  return entry == 0 ? 0 : static_cast<std::uint16_t>(entry + delta);
}

std::uint16_t format6_glyph(const CmapSubtable& subtable, std::uint16_t code) {
  const auto& [cmap, data] = subtable;
  const auto first = field<std::uint16_t>(cmap, data);
  const auto count = field<std::uint16_t>(cmap, data + 2);
  // Codes below `first` wrap to large indices and fail the count test. With `first` 32 and `count`
  // 95, code 65 gives index 33 and reads its glyph at `data` + 70.
  const auto i = static_cast<std::uint16_t>(code - first);
  return i < count ? field<std::uint16_t>(cmap, data + 4 + 2u * i) : 0;
}

/// Maps `codes` one by one through `glyph_of`, as far as `glyphs` reaches.
template <class Code, class GlyphOf>
std::size_t map_run(std::span<const Code> codes, std::span<std::uint16_t> glyphs,
                    GlyphOf&& glyph_of) {
  // The shorter span sets the length, so an empty one gives 0 and glyphs beyond the count keep
  // their values.
  const std::size_t count = std::min(codes.size(), glyphs.size());
  for (std::size_t i = 0; i < count; ++i)
    glyphs[i] = glyph_of(static_cast<std::uint16_t>(codes[i]));
  return count;
}

}  // namespace

CmapByteRun tt_cmap2_map(const CmapSubtable& subtable, std::span<const std::uint8_t> text,
                         std::size_t count, std::optional<std::size_t> byte_limit,
                         std::span<std::uint16_t> glyphs) {
  // Without a limit the whole text is allowed, and a limit longer than the text is cut to it, so
  // the loop has a single byte bound.
  const std::size_t bytes_allowed = std::min(text.size(), byte_limit.value_or(text.size()));
  CmapByteRun run;
  while (run.glyphs < count && run.glyphs < glyphs.size() && run.bytes < bytes_allowed) {
    const unsigned high = text[run.bytes];
    // The first byte alone decides the length: a key other than 0 makes it the lead of a two-byte
    // character, whose second byte is then looked up under that key.
    const std::uint16_t key = field<std::uint16_t>(subtable.cmap, subtable.data + 2 * high);
    const std::size_t length = key != 0 ? 2 : 1;
    // A lead byte whose partner lies beyond the bound ends the run uncounted. If 0x81 is a lead
    // byte, the text 81 40 81 gives one glyph and two bytes, and the caller can resume at the
    // third.
    if (run.bytes + length > bytes_allowed) break;
    const unsigned character = key != 0 ? text[run.bytes + 1] : high;
    glyphs[run.glyphs++] = format2_glyph(subtable, key, character);
    run.bytes += length;
  }
  return run;
}

// Finds the first segment whose end is not below `code`, then tests its start. `at` is a byte
// offset, two per segment, that serves all four parallel arrays. The search relies on ends in
// ascending order and uses the header's search values only to shorten the scan.
std::uint16_t tt_cmap4_lookup(const CmapSubtable& subtable, std::uint16_t code) {
  const auto& [cmap, data] = subtable;
  const std::uint32_t segments_x2 = field<std::uint16_t>(cmap, data);
  const std::uint32_t search_range = field<std::uint16_t>(cmap, data + 2);
  const std::uint32_t entry_selector = field<std::uint16_t>(cmap, data + 4);
  const std::uint32_t range_shift = field<std::uint16_t>(cmap, data + 6);
  if (segments_x2 < 2) trap(ScalerCode::data_refused);
  const std::uint32_t ends = data + 8;
  // The offset of the last segment's end, forced even: 8 bytes of segments give 6. The test above
  // keeps the subtraction from wrapping.
  const std::uint32_t last = (segments_x2 & ~1u) - 2;
  const auto end_at = [&](std::uint32_t at) { return field<std::uint16_t>(cmap, ends + at); };
  std::uint32_t at = 0;
  // Fewer than eight segments are scanned directly. With 20 segments the header holds 40, 32, 4
  // and 8: one halving tries a stride of 16 bytes, and the linear scan does the rest.
  if (segments_x2 > 15) {
    if (search_range <= last && code >= end_at(search_range)) at = range_shift & ~1u;
    std::uint32_t step = search_range;
    if (entry_selector >= 4 && entry_selector <= 15) {
      for (std::uint32_t i = 3; i < entry_selector; ++i) {
        step >>= 1;
        // A stride is taken only when the segment it lands on still ends below `code`, so the
        // search cannot jump past the wanted segment.
        if (at + step <= last && end_at(at + step) < code) at += step;
      }
    }
    if (at > last) at = last;
  }
  while (at < last && end_at(at) < code)
    at += 2;
  // The scan also stops at the last segment without testing it, so its end is checked here.
  if (end_at(at) < code) return 0;
  // Two padding bytes separate the ends from the starts, hence the + 2 here and in the later
  // arrays. With `segments_x2` 8, the starts lie at `data` + 18, the deltas at + 26 and the range
  // offsets at + 34.
  const auto start = field<std::uint16_t>(cmap, ends + segments_x2 + 2 + at);
  if (code < start) return 0;
  const auto delta = field<std::uint16_t>(cmap, ends + 2 * segments_x2 + 2 + at);
  const std::uint32_t range_at = ends + 3 * segments_x2 + 2 + at;
  const auto range_offset = field<std::uint16_t>(cmap, range_at);
  // Without a range offset the glyph is the code plus the delta in 16 bits: code 65 with delta
  // 0xFFC4, which is minus 60, gives glyph 5.
  if (range_offset == 0) return static_cast<std::uint16_t>(code + delta);
  // The range offset counts from its own field, so `range_at` must be the address it was read
  // from. An offset of 4 and the fourth code of the segment read at `range_at` + 10.
  const auto glyph = field<std::uint16_t>(cmap, range_at + range_offset + 2u * (code - start));
  return glyph == 0 ? 0 : static_cast<std::uint16_t>(glyph + delta);
}

std::size_t tt_cmap4_codes(const CmapSubtable& subtable, std::span<const std::uint16_t> codes,
                           std::span<std::uint16_t> glyphs) {
  return map_run(codes, glyphs,
                 [&](std::uint16_t code) { return tt_cmap4_lookup(subtable, code); });
}

std::size_t tt_cmap4_bytes(const CmapSubtable& subtable, std::span<const std::uint8_t> codes,
                           std::span<std::uint16_t> glyphs) {
  return map_run(codes, glyphs,
                 [&](std::uint16_t code) { return tt_cmap4_lookup(subtable, code); });
}

std::size_t tt_cmap6_codes(const CmapSubtable& subtable, std::span<const std::uint16_t> codes,
                           std::span<std::uint16_t> glyphs) {
  return map_run(codes, glyphs, [&](std::uint16_t code) { return format6_glyph(subtable, code); });
}

std::size_t tt_cmap6_bytes(const CmapSubtable& subtable, std::span<const std::uint8_t> codes,
                           std::span<std::uint16_t> glyphs) {
  return map_run(codes, glyphs, [&](std::uint16_t code) { return format6_glyph(subtable, code); });
}

// Chooses the subtable that tt_map_code uses until the next setup. The format is cleared first, so
// after a trap here no format is selected. Platform 0xFFFF asks for no map at all and returns
// before the table is fetched.
void Scaler::tt_cmap_setup(std::uint16_t platform, std::uint16_t encoding) {
  bytes_consumed_ = 2;
  cmap_format_ = Format::none;
  if (platform == 0xFFFF) return;
  const std::string_view cmap = tt_table_part(Table::cmap, true);
  if (field<std::uint16_t>(cmap, 0) != 0) trap(ScalerCode::no_cmap_subtable);
  const std::uint16_t count = field<std::uint16_t>(cmap, 2);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Records of eight bytes follow a four-byte header. The first one that matches decides: if its
    // format is not supported the setup traps, even when a later record would match too.
    const std::uint32_t record = 4 + 8 * i;
    if (field<std::uint16_t>(cmap, record) != platform ||
        field<std::uint16_t>(cmap, record + 2) != encoding) {
      continue;
    }
    const std::uint32_t offset = field<std::uint32_t>(cmap, record + 4);
    switch (field<std::uint16_t>(cmap, offset)) {
      case 0: cmap_format_ = Format::byte; break;
      case 2: cmap_format_ = Format::high_byte; break;
      case 4: cmap_format_ = Format::segments; break;
      case 6: cmap_format_ = Format::trimmed; break;
      default: trap(ScalerCode::bad_cmap_format);
    }
    cmap_subtable_ = offset + 6;
    return;
  }
  trap(ScalerCode::no_cmap_subtable);
}

std::uint16_t Scaler::tt_map_code(std::uint16_t code) {
  // Answered before the table is fetched, so mapping with no subtable selected does not need a
  // "cmap" table.
  if (cmap_format_ == Format::none) return 0;
  const CmapSubtable subtable{tt_table_part(Table::cmap, true), cmap_subtable_};
  std::array<std::uint16_t, 1> glyph{};
  switch (cmap_format_) {
    case Format::byte: return format0(subtable.cmap, subtable.data, code);
    case Format::high_byte: {
      // The code's two bytes, high first, as a run of one character.
      const std::array<std::uint8_t, 2> text{static_cast<std::uint8_t>(code >> 8),
                                             static_cast<std::uint8_t>(code & 0xFFu)};
      bytes_consumed_ =
          static_cast<std::uint16_t>(tt_cmap2_map(subtable, text, 1, std::nullopt, glyph).glyphs);
      break;
    }
    case Format::segments: return tt_cmap4_lookup(subtable, code);
    case Format::trimmed: {
      const std::array<std::uint16_t, 1> codes{code};
      tt_cmap6_codes(subtable, codes, glyph);
      break;
    }
    case Format::none: break;
  }
  return glyph[0];
}

}  // namespace zor::fonts
