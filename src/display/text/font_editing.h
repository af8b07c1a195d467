// Editing the stroke-font store: one character of a font defined or deleted, or a whole font
// deleted. Each is a recorded primitive; a refusal leaves its error word and the store as it was,
// and a store whose blocks lack their end markers is refused as damaged.
//
//   INIFNT();
//   ADELCH(0, 'A');                        // the built-in A is gone
//   AADDCH(0, 'A', 5, strokes);             // and defined again from `strokes`
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zor::drawing::text {

/// Defines character `code` of font `font` by the first `count` of `strokes`. Errors: 1 no such
/// font number, 21 the font is not defined, 22 and 23 a damaged store, 2 a code outside the font,
/// 24 already defined, 25 no room, or a count below 0 or beyond the words given.
void AADDCH(std::int32_t font, std::int32_t code, std::int32_t count,
            std::span<const std::int32_t> strokes);
/// As `AADDCH` with the first character of `character`, errors of its own number.
void ADDCHR(std::int32_t font, std::string_view character, std::int32_t count,
            std::span<const std::int32_t> strokes);

/// Deletes character `code` of font `font`; its words stay until the store is compacted. Errors:
/// 1 no such font number, 11 the font is not defined, 21 to 23 a damaged store, 2 a code outside
/// the font, 12 not defined.
void ADELCH(std::int32_t font, std::int32_t code);
/// As `ADELCH` with the first character of `character`, errors of its own number.
void DELCHR(std::int32_t font, std::string_view character);

/// Deletes font `font`, closing its file's unit when no other font reads from it.
void DELFNT(std::int32_t font);

}  // namespace zor::drawing::text
