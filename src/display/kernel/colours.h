// Colour records and the two colour-model steps. A record is three 32-bit words; seen as six
// 16-bit half-words h1..h6, h1 is a device colour index (0 up) or -1, when h2..h6 are colour
// components. Each stored word holds its two half-words exchanged: word 1 holds h2 in its low half
// and h1 in its high half.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "display/kernel/state.h"

namespace zor::drawing {

/// The record of a device colour index; only its low 16 bits are kept.
[[nodiscard]] ColorRecord HDWCLR(std::int32_t index);
/// The device colour index of a record; nothing for a component record (h1 negative).
[[nodiscard]] std::optional<std::int32_t> CLRHDW(const ColorRecord& record);

/// The rule of the kernel's colour settings (shade, marker, tile background colours): while output
/// is shown and the colour differs from `setting`, writes the call of `routine` with the record's
/// three words and stores it; otherwise nothing, not even a record.
void set_colour(int routine, ColorRecord& setting, const ColorRecord& colour);

/// One component of the HLS model from its two intermediate values and a hue in degrees.
[[nodiscard]] double HLSHUE(double m1, double m2, double hue);

struct Cmy {
  double c = 0;
  double m = 0;
  double y = 0;
};
/// HLS (hue in degrees, lightness and saturation 0..1) to CMY, each 0..1.
[[nodiscard]] Cmy HLSCMY(double hue, double lightness, double saturation);

struct PictureFiles {
  std::int32_t highest = 0;  ///< The highest page number found.
  std::int32_t status = 1;   ///< 0 when the last entry that counts is a page file.
};
/// Looks into a picture directory for its page files "Ennnn.PLT" and "Ennnn.GRA".
[[nodiscard]] PictureFiles PICEXI(std::string_view directory);

}  // namespace zor::drawing
