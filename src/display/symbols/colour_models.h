// Colour records and the colour models users and output formats speak. A record (three 32-bit
// words, see display/kernel/colours.h) holds six 16-bit fields: a device colour index or -1, then
// cyan, magenta, yellow, black and tint on a scale where 32000 is 100 %. RGB is carried as CMY.
// The builders and readers move between records and RGB (0..255), CMY and CMYK (percent); the
// model conversions move between RGB and the HLS and HSV models (hue in degrees, -1 undefined,
// the rest 0..1). Everything computes in single precision and truncates toward zero unless a
// routine adds 0.5 first, as stored records depend on it.
//
//   ColorRecord red;
//   if (RGBCLR(255, 0, 0, 0, red) == ColourStatus::ok) ... ;
//   const auto back = CLRRGB(red);  // 255, 0, 0
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "display/kernel/colours.h"
#include "window/colours/colours.h"

namespace zor::symbols {

using drawing::ColorRecord;

/// Full scale of a colour component.
inline constexpr int colour_scale = 32000;

/// The six logical fields of a colour record.
struct ColourFields {
  std::int16_t index = -1;  ///< device colour index, or -1 for a component colour
  std::int16_t cyan = 0;
  std::int16_t magenta = 0;
  std::int16_t yellow = 0;
  std::int16_t black = 0;
  std::int16_t tint = 0;

  [[nodiscard]] static ColourFields of(const ColorRecord& record);
  [[nodiscard]] ColorRecord record() const;
  friend bool operator==(const ColourFields&, const ColourFields&) = default;
};

/// Statuses of the builders; an out-of-range argument gives its own code, the last failing one
/// deciding.
enum class ColourStatus : int {
  ok = 0,
  bad_first = -1,  ///< R or C
  bad_second = -2,
  bad_third = -3,
  bad_black = -4,
  bad_tint = -10,
};

/// R, G, B 0..255, tint 0..100; the record is written only on success.
[[nodiscard]] ColourStatus RGBCLR(float red, float green, float blue, float tint, ColorRecord& out);
/// C, M, Y, tint in percent, truncated.
[[nodiscard]] ColourStatus CMYCLR(float cyan, float magenta, float yellow, float tint,
                                  ColorRecord& out);
/// C, M, Y, K in percent or exactly -1 (stored as -320), rounded.
[[nodiscard]] ColourStatus CMYKCLR(float cyan, float magenta, float yellow, float black, float tint,
                                   ColorRecord& out);

/// Four components and a tint as the readers give them.
struct ColourReading {
  float first = 0;   ///< C or R
  float second = 0;  ///< M or G
  float third = 0;   ///< Y or B
  float black = 0;   ///< only of `CLRCMYK`
  float tint = 0;
};
/// Each field / 320. Nothing for a record in device form.
[[nodiscard]] std::optional<ColourReading> CLRCMYK(const ColorRecord& record);
/// Black folded into C, M, Y, in percent. Nothing for a record in device form.
[[nodiscard]] std::optional<ColourReading> CLRCMY(const ColorRecord& record);
/// Black folded in, R, G, B as reals 0..255. Nothing for a record in device form.
[[nodiscard]] std::optional<ColourReading> CLRRGB(const ColorRecord& record);

/// Three components of a unit-range model.
struct Triple {
  float a = 0;
  float b = 0;
  float c = 0;
  friend bool operator==(const Triple&, const Triple&) = default;
};
[[nodiscard]] Triple HLSRGB(float hue, float lightness, float saturation);
[[nodiscard]] Triple RGBHLS(float red, float green, float blue);
[[nodiscard]] Triple HSVRGB(float hue, float saturation, float value);
/// Cyan, magenta, yellow 0..1 of the HSV colour.
[[nodiscard]] Triple HSVCMY(float hue, float saturation, float value);
[[nodiscard]] Triple RGBHSV(float red, float green, float blue);

// The same conversions for callers holding doubles: narrowed to single precision first.
inline Triple hlsrgbC(double h, double l, double s) {
  return HLSRGB(static_cast<float>(h), static_cast<float>(l), static_cast<float>(s));
}
inline Triple rgbhlsC(double r, double g, double b) {
  return RGBHLS(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
}
inline Triple hsvrgbC(double h, double s, double v) {
  return HSVRGB(static_cast<float>(h), static_cast<float>(s), static_cast<float>(v));
}
inline Triple hsvcmyC(double h, double s, double v) {
  return HSVCMY(static_cast<float>(h), static_cast<float>(s), static_cast<float>(v));
}
inline Triple rgbhsvC(double r, double g, double b) {
  return RGBHSV(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
}
inline ColourStatus rgbclrC(double r, double g, double b, float tint, ColorRecord& out) {
  return RGBCLR(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), tint, out);
}
inline ColourStatus cmyclrC(double c, double m, double y, float tint, ColorRecord& out) {
  return CMYCLR(static_cast<float>(c), static_cast<float>(m), static_cast<float>(y), tint, out);
}

/// 0..32000 components to 0..255 channels, the larger of each component and black deciding; the
/// window layer's conversion, which the colour tables share.
using window::cmyk_to_rgb;
using window::Rgb;

/// 1 - a, 1 - b, 1 - c.
[[nodiscard]] inline Triple cmy_from_rgb(double a, double b, double c) {
  return {static_cast<float>(1 - a), static_cast<float>(1 - b), static_cast<float>(1 - c)};
}

}  // namespace zor::symbols
