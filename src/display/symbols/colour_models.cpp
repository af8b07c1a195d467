/*
 * Packs colours into three-word records, reads them back, and converts between RGB, CMY, HLS and
 * HSV triples. The packing functions check their input, scale it to 16-bit fields and set the
 * index to -1, which marks a colour given by its components; the readers return nothing for a
 * record whose index is 0 or more. The triple conversions touch no record: they work on fractions,
 * with hues in degrees and -1 as the hue of a grey.
 */
#include "display/symbols/colour_models.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace zor::symbols {
namespace {

std::int32_t word_of(std::int16_t high, std::int16_t low) {
  // Both halves pass through an unsigned 16-bit type, since a negative low half would otherwise
  // spread its sign over the high one: -1 and 5 pack to 0xFFFF0005.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(high))
                                       << 16U |
                                   static_cast<std::uint16_t>(low));
}
std::int16_t high_of(std::int32_t word) {
  return static_cast<std::int16_t>(static_cast<std::uint32_t>(word) >> 16U);
}
std::int16_t low_of(std::int32_t word) {
  return static_cast<std::int16_t>(static_cast<std::uint32_t>(word) & 0xFFFFU);
}

std::int16_t field(float value) { return static_cast<std::int16_t>(static_cast<int>(value)); }

bool within(float value, float low, float high) { return value >= low && value <= high; }

/// The status of the last check that fails; ok when none does.
ColourStatus last_failure(std::initializer_list<std::pair<bool, ColourStatus>> checks) {
  // Every check is looked at, so the order of the list decides which code wins: with both the
  // first component and the tint bad, the tint is reported. A NaN fails its range check too.
  ColourStatus status = ColourStatus::ok;
  for (const auto& [passes, code] : checks) {
    if (!passes) status = code;
  }
  return status;
}

/// Black lowered so that no component passes full scale; dropped beside a full component.
int folded_black(const ColourFields& f) {
  const int most = std::max({f.cyan, f.magenta, f.yellow});
  if (most == colour_scale) return 0;
  return f.black + most > colour_scale ? colour_scale - most : f.black;
}

/// The hue in degrees of the three channels, with `most` their largest and `spread` its distance
/// to the smallest; red, then green, then blue decide.
float hue_of(float red, float green, float blue, float most, float spread) {
  // Callers have ruled out a spread of 0. Each term is 0 for the largest channel and 1 for the
  // smallest, so (1, 0, 0.5) gives 0.5 - 1, or -30 degrees, returned as 330.
  const float rc = (most - red) / spread;
  const float gc = (most - green) / spread;
  const float bc = (most - blue) / spread;
  float hue = 0;
  if (red == most) {
    hue = bc - gc;
  } else if (green == most) {
    hue = 2 + rc - bc;
  } else {
    hue = 4 + gc - rc;
  }
  hue *= 60;
  return hue < 0 ? hue + 360 : hue;
}

/// The red, green and blue of the HSV sector, black outside the six.
Triple hsv_sector(float hue, float saturation, float value) {
  // A hue that no int holds, or that is no number, lies in none of them.
  if (!(std::abs(hue) < 2.0e9F)) return {0, 0, 0};
  // Truncation makes any hue from 360 up to but not including 361 count as 0.
  const float h = static_cast<int>(hue) == 360 ? 0.0F : hue;
  const float h6 = h / 60;
  const int i = static_cast<int>(h6);
  const float f = h6 - static_cast<float>(i);
  // p is the lowest channel, q falls and t rises across the sector. Hue 90 at full saturation and
  // value gives sector 1 with f = 0.5, p = 0 and q = 0.5, hence (0.5, 1, 0).
  const float p = value - value * saturation;
  const float q = value - f * value * saturation;
  const float t = f * value * saturation + p;
  switch (i) {
    case 0: return {value, t, p};
    case 1: return {q, value, p};
    case 2: return {p, value, t};
    case 3: return {p, q, value};
    case 4: return {t, p, value};
    case 5: return {value, p, q};
    default: return {0, 0, 0};
  }
}

}  // namespace

ColourFields ColourFields::of(const ColorRecord& record) {
  return {high_of(record[0]), low_of(record[0]),  high_of(record[1]),
          low_of(record[1]),  high_of(record[2]), low_of(record[2])};
}

ColorRecord ColourFields::record() const {
  // The pairing must mirror ColourFields::of, which takes the same halves apart.
  return {word_of(index, cyan), word_of(magenta, yellow), word_of(black, tint)};
}

ColourStatus RGBCLR(float red, float green, float blue, float tint, ColorRecord& out) {
  const ColourStatus status = last_failure({{within(red, 0, 255), ColourStatus::bad_first},
                                            {within(green, 0, 255), ColourStatus::bad_second},
                                            {within(blue, 0, 255), ColourStatus::bad_third},
                                            {within(tint, 0, 100), ColourStatus::bad_tint}});
  // A failed check returns before out is written, so the caller's record stays as it was.
  if (status != ColourStatus::ok) return status;
  // Ink is the complement of light: channel 255 gives 0 and channel 0 the full scale. The tint is
  // a percentage at 320 units each, so 50 is stored as 16000.
  const auto component = [](float channel) { return field((1 - channel / 255) * colour_scale); };
  out = ColourFields{-1, component(red), component(green), component(blue), 0, field(tint * 320)}
            .record();
  return status;
}

ColourStatus CMYCLR(float cyan, float magenta, float yellow, float tint, ColorRecord& out) {
  const ColourStatus status = last_failure({{within(cyan, 0, 100), ColourStatus::bad_first},
                                            {within(magenta, 0, 100), ColourStatus::bad_second},
                                            {within(yellow, 0, 100), ColourStatus::bad_third},
                                            {within(tint, 0, 100), ColourStatus::bad_tint}});
  if (status != ColourStatus::ok) return status;
  // The fields are truncated here, whereas CMYKCLR rounds: 0.002 percent is 0.64 units, stored as
  // 0 here and as 1 there.
  out = ColourFields{-1, field(cyan * 320), field(magenta * 320), field(yellow * 320),
                     0,  field(tint * 320)}
            .record();
  return status;
}

ColourStatus CMYKCLR(float cyan, float magenta, float yellow, float black, float tint,
                     ColorRecord& out) {
  const auto fits = [](float value) { return within(value, 0, 100) || value == -1; };
  const ColourStatus status = last_failure({{fits(cyan), ColourStatus::bad_first},
                                            {fits(magenta), ColourStatus::bad_second},
                                            {fits(yellow), ColourStatus::bad_third},
                                            {fits(black), ColourStatus::bad_black},
                                            {within(tint, 0, 100), ColourStatus::bad_tint}});
  if (status != ColourStatus::ok) return status;
  const auto rounded = [](float value) {
    // The value -1 is let through the range check and needs its own case: adding a half to -320
    // and truncating would store -319, and CLRCMYK would no longer read back exactly -1.
    return value == -1 ? std::int16_t{-320} : field(value * 320 + 0.5F);
  };
  out = ColourFields{-1,
                     rounded(cyan),
                     rounded(magenta),
                     rounded(yellow),
                     rounded(black),
                     field(tint * 320 + 0.5F)}
            .record();
  return status;
}

std::optional<ColourReading> CLRCMYK(const ColorRecord& record) {
  const ColourFields f = ColourFields::of(record);
  if (f.index >= 0) return std::nullopt;
  const auto percent = [](int value) { return static_cast<float>(value) / 320; };
  return ColourReading{percent(f.cyan), percent(f.magenta), percent(f.yellow), percent(f.black),
                       percent(f.tint)};
}

std::optional<ColourReading> CLRCMY(const ColorRecord& record) {
  const ColourFields f = ColourFields::of(record);
  if (f.index >= 0) return std::nullopt;
  // The same black is added to all three components, which keeps their differences, and the
  // reading then reports black as 0 because it is already contained in them.
  const int black = folded_black(f);
  const auto percent = [black](int value) { return static_cast<float>(value + black) / 320; };
  return ColourReading{percent(f.cyan), percent(f.magenta), percent(f.yellow), 0,
                       static_cast<float>(f.tint) / 320};
}

std::optional<ColourReading> CLRRGB(const ColorRecord& record) {
  const ColourFields f = ColourFields::of(record);
  if (f.index >= 0) return std::nullopt;
  const int black = folded_black(f);
  const auto channel = [black](int value) {
    // Undoes the complement taken by RGBCLR, after black has been added to the ink.
    return (1 - static_cast<float>(value + black) / colour_scale) * 255;
  };
  return ColourReading{channel(f.cyan), channel(f.magenta), channel(f.yellow), 0,
                       static_cast<float>(f.tint) / 320};
}

Triple HLSRGB(float hue, float lightness, float saturation) {
  if (saturation == 0) return {lightness, lightness, lightness};
  // m2 and m1 are the highest and lowest channel, with the lightness halfway between. Lightness
  // 0.75 and saturation 0.5 give 0.875 and 0.625.
  const float m2 = lightness <= 0.5F ? lightness * (1 + saturation)
                                     : lightness + saturation - lightness * saturation;
  const float m1 = 2 * lightness - m2;
  const auto segment = [m1, m2](float h) { return static_cast<float>(drawing::HLSHUE(m1, m2, h)); };
  // The shifted hues are not wrapped here: for a hue in 0..360 HLSHUE is handed values from -120
  // to 480.
  return {segment(hue + 120), segment(hue), segment(hue - 120)};
}

Triple RGBHLS(float red, float green, float blue) {
  const float most = std::max({red, green, blue});
  const float least = std::min({red, green, blue});
  const float lightness = (most + least) / 2;
  // Greys leave here, before the spread of 0 would divide in hue_of and before black or white
  // would make a saturation divisor 0.
  if (most == least) return {-1, lightness, 0};
  const float spread = most - least;
  const float saturation =
      lightness <= 0.5F ? spread / (most + least) : spread / (2 - most - least);
  return {hue_of(red, green, blue, most, spread), lightness, saturation};
}

Triple HSVRGB(float hue, float saturation, float value) {
  // Matches what RGBHSV returns for a grey, a hue of -1 with almost no saturation, so such a
  // triple converts back to three equal channels.
  if (saturation <= 0.000001F || hue < 0) return {value, value, value};
  return hsv_sector(hue, saturation, value);
}

Triple HSVCMY(float hue, float saturation, float value) {
  const Triple rgb =
      saturation == 0 ? Triple{value, value, value} : hsv_sector(hue, saturation, value);
  // A hue outside the six sectors comes back as black and so turns into full ink, (1, 1, 1).
  return {1 - rgb.a, 1 - rgb.b, 1 - rgb.c};
}

Triple RGBHSV(float red, float green, float blue) {
  const float most = std::max({red, green, blue});
  const float spread = most - std::min({red, green, blue});
  const float saturation = most > 0.000001F ? spread / most : 0;
  // The limit keeps a spread of 0 from reaching hue_of. Black arrives here with saturation 0,
  // because the line above does not divide by a tiny maximum.
  if (saturation <= 0.000001F) return {-1, saturation, most};
  return {hue_of(red, green, blue, most, spread), saturation, most};
}

}  // namespace zor::symbols
