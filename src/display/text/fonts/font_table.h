// The table of the 40 stroke-font slots: a font is read into its slot from its file the first
// time it is selected, a slot that failed is never tried again, and numbers beyond the slots are
// checked against the font index.
//
//   std::int32_t font = 5;
//   FNTGET(font, FontReport::on);   // font is 5, or 0 when it cannot be used
#pragma once

#include <cstdint>
#include <string>

namespace zor::drawing::text {

inline constexpr std::int32_t stroke_slots = 40;

enum class FontReport { off = 0, on = 1 };

/// Makes `font` usable, loading a stroke font when needed; it becomes 0 when the font cannot be
/// used, with a message when `report` is on.
void FNTGET(std::int32_t& font, FontReport report);
/// Whether `font` can be used: font 0, an outline font of the index or a stroke slot 1 to 40.
[[nodiscard]] bool FNTVLD(std::int32_t font);

/// Says, once for each stroke font read from a file, that character `code` of `font` is drawn as
/// a box because its strokes in that file are damaged, naming the file. Nothing for font 0 or a
/// font not read from a file.
void report_damaged_character(std::int32_t font, std::int32_t code);

/// "FNT" and the last three digits of 1000 + n.
[[nodiscard]] std::string stroke_font_file(std::int32_t font);

/// Every slot not tried yet, as at process start: each font is loaded again at its next use.
void FNTRST();

}  // namespace zor::drawing::text
