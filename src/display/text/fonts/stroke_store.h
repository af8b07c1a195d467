// The stroke-font store: one fixed array of 6001 integer words that holds the built-in font 0 and
// up to 41 fonts read from stroke-font files (the file layout is in docs/storage.md). Blocks are
// addressed by word position and begin with the position of their own end marker (-9999), so the
// store can be compacted in place. A font read "paged" keeps its file open on a unit and loads a
// character only when it is drawn; when room runs short the least recently used characters go
// back to the file first.
//
//   INIFNT();                                   // the kernel's start-up
//   RDFONT("FNT005", 600, 0, 5, 1);             // error word 0 on success
//   const std::int32_t at = TXTPAG('A', 5);     // 0 with an error word when it cannot
//   ... font_store().words[at + 1] ... are the character's stroke words
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zor::drawing::text {

inline constexpr std::int32_t end_mark = -9999;
inline constexpr std::int32_t store_last_word = 6000;
inline constexpr std::int32_t highest_slot = 41;

/// The store's words and the two numbers kept beside them.
struct FontStore {
  std::array<std::int32_t, store_last_word + 1> words{};
  std::int32_t next_free = 0;
  std::int32_t last_usable = store_last_word;
};

[[nodiscard]] FontStore& font_store();

/// The positions of a font block's parts.
namespace font_block {
inline constexpr std::int32_t slot = 1;
inline constexpr std::int32_t unit = 2;
inline constexpr std::int32_t cell = 3;  ///< x minimum, x maximum, y minimum, y maximum.
inline constexpr std::int32_t first_code = 7;
inline constexpr std::int32_t last_code = 8;
inline constexpr std::int32_t entries = 9;
}  // namespace font_block

/// The store as at start-up: font 0 in slot 0, every other slot empty, a paged-character table
/// of one free entry.
void INIFNT();

/// Reads font `font_number` of the stroke-font file `name` (six characters) into `slot`, opened
/// with at most `records` records of 20 words. Paged, the characters stay in the file.
void RDFONT(std::string_view name, std::int32_t records, std::int32_t font_number,
            std::int32_t slot, std::int32_t paged);

/// An empty font block in `slot` for the codes `first` to `last`, its file on `unit`.
void ADDFNT(std::int32_t slot, std::int32_t unit, std::int32_t xmin, std::int32_t xmax,
            std::int32_t ymin, std::int32_t ymax, std::int32_t first, std::int32_t last);

/// Makes `n` words free at the next free word, evicting paged characters and compacting as
/// needed; whether they are.
[[nodiscard]] bool TXTCOR(std::int64_t n);

/// The store position of the character block of `code` in the font of `slot`, loaded from the
/// font's file when it is not in the store yet; 0 with an error word of routine 318 when there is
/// none.
[[nodiscard]] std::int32_t TXTPAG(std::int32_t code, std::int32_t slot);

/// Whether `error_word`, left by a failed `TXTPAG`, says that the character's block is damaged or
/// could not be read from the font's file, rather than that the font has no such character or
/// the store no room for it.
[[nodiscard]] bool damaged_character(std::int32_t error_word);

/// Frees the paged-character entries of the font in `slot`: the first of `code` alone, or every one
/// of the font when `code` is negative.
void forget_paged(std::int32_t slot, std::int32_t code);

/// The position of the font block of `slot`; 0 for an empty slot or one outside the table.
[[nodiscard]] std::int32_t font_block_of(std::int32_t slot);

/// The word at `position`; 0 outside the store.
[[nodiscard]] std::int32_t store_word(std::int64_t position);

}  // namespace zor::drawing::text
