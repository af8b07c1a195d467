// The font manager: characters of outline fonts as bitmaps or outlines, their escapements and
// pair kerning, for the outline-text engine. Behind one set of operations it drives the back end
// of each font technology, keeps made characters in a bounded cache and open fonts in a bounded
// pool. There is one font manager per process; its operations are not re-entrant.
//
//   fm_init(); fm_config(config); fm_enter();
//   fm_set_font(spec);                           // whenever the font or its geometry changes
//   auto [status, glyph] = fm_get_char(code, 0);  // 0, or 607 for a space
//   fm_exit();
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "fonts/manager/character_cache.h"
#include "fonts/manager/font_spec.h"

namespace zor::fonts {

struct FontConfig {
  std::uint16_t row_alignment_kind = 2;  // rows padded to 1..4 bytes
  std::uint16_t max_open_files = 10;
  std::string library_directory = ".";  // taken only while the manager has none since fm_exit
  std::string font_directory = ".";     // replaced by every configuration
  std::uint16_t large_threshold = 0;    // bytes of a bitmap that goes first
};

struct CharResult {
  FontStatus status = FontStatus::ok;
  const Glyph* glyph = nullptr;  // valid until the next operation that may allocate
};

struct EscapementRecord {
  std::int16_t escapement = 0;
  std::int16_t x_unit = 0;
};

struct KerningPair {
  std::uint16_t left = 0, right = 0;
  std::int16_t kerning = 0;
};

/// Sets the pool limits.
FontStatus fm_init();
/// 9 for row alignment kind 0, 1 above 4; the open-file maximum is taken first. A new row
/// alignment empties the character cache.
FontStatus fm_config(const FontConfig& config);
FontStatus fm_config_impl(const FontConfig& config);
/// Opens the font-file layer over the font index's font-file list, then the cache.
FontStatus fm_enter();
/// Binds the current specification: 3 a library font without a library, 0x33 a name longer than
/// 62, 0x35 no room for a font context, 0x36 no such symbol set. The font number of a Type 1 or
/// TrueType font not kept as given comes back 0.
FontStatus fm_set_font(FontSpec& spec);
FontStatus fm_set_font_impl(FontSpec& spec);
/// The character `code` of the current font made for the requested escapement (0: the
/// character's own), from the cache or made and cached: a hit is what `fm_make_char` would make.
[[nodiscard]] CharResult fm_get_char(std::uint16_t code, std::int16_t escapement);
/// A character made for the current font and kept by the caller, not the cache.
struct MadeChar {
  FontStatus status = FontStatus::ok;
  std::optional<Glyph> glyph;
};
[[nodiscard]] MadeChar fm_make_char(std::uint16_t code, std::int16_t escapement);
[[nodiscard]] MadeChar fm_make_char_impl(std::uint16_t code, std::int16_t escapement);
/// Escapements of `records.size()` codes from `first`: 0x47 when `area_bytes` is less than four
/// bytes a code.
FontStatus fm_char_escapements(std::uint16_t first, std::uint16_t area_bytes,
                               std::span<EscapementRecord> records);
/// Fills the kerning of each pair (library fonts): 0x61 for Type 1 and TrueType fonts, 0x51 for a
/// kind other than 0 and 1.
FontStatus fm_pair_kerning(int kind, std::span<KerningPair> pairs);
FontStatus fm_pair_kerning_impl(int kind, std::span<KerningPair> pairs);
/// Drops the font of `spec` with its cached characters and its open file.
FontStatus fm_close_font(FontSpec& spec);
/// Closes the cache and the font-file layer and forgets the library directory, which the next
/// configuration sets again.
FontStatus fm_exit();

/// What the pools hold, for tests and measurements.
struct PoolUse {
  std::size_t cache = 0, files = 0;  // bytes charged
  std::size_t characters = 0;        // characters cached
  std::size_t font_files = 0;        // font-file contexts open
};
[[nodiscard]] PoolUse fm_pool_use();
/// Sets the pool limits as a locale of `ceucchk` value `locale` would.
void fm_set_pool_limits(std::size_t cache, std::size_t files);

}  // namespace zor::fonts
