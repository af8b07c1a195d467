/*
 * Packs device colour indexes into records and reads them back, converts HLS to CMY, scans a
 * picture directory for page files, and writes a colour setting only when it changes. HLSCMY works
 * out two intermediate values and calls HLSHUE once for each component. Nothing is kept here:
 * set_colour updates the setting its caller passes in.
 */
#include "display/kernel/colours.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "display/kernel/entry.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"

namespace zor::drawing {
namespace {

/// A word of two logical half-words as stored: the first in the high half.
std::int32_t stored_word(std::uint16_t first, std::uint16_t second) {
  // The shift is done unsigned, so a first half of 0x8000 or more simply becomes a negative word.
  // First half 1 and second 0 give 65536.
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(first) << 16U) | second);
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

/// The four digits after the letter, as "(1X,I4)" reads them: blanks allowed before the number.
std::optional<std::int32_t> page_number(std::string_view name) {
  // The caller has already checked for five characters. "E  12" gives 12, while "E12  " is refused
  // below because blanks follow the number.
  std::string_view digits = name.substr(1, 4);
  while (!digits.empty() && digits.front() == ' ')
    digits.remove_prefix(1);
  std::int32_t number = 0;
  const auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (digits.empty() || fault != std::errc{} || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return number;
}

}  // namespace

ColorRecord HDWCLR(std::int32_t index) {
  return {stored_word(static_cast<std::uint16_t>(index & 0xFFFF), 0), 0, 0};
}

std::optional<std::int32_t> CLRHDW(const ColorRecord& record) {
  // Read as signed, so an index of 32768 or more, which HDWCLR accepts, comes back as nothing.
  const auto h1 = static_cast<std::int16_t>(static_cast<std::uint32_t>(record[0]) >> 16U);
  if (h1 < 0) return std::nullopt;
  return h1;
}

double HLSHUE(double m1, double m2, double hue) {
  // One turn either way is enough for HLSCMY, whose shifts of 120 take a hue of 0 to 360 no
  // further than -120 to 480.
  double h = hue > 360 ? hue - 360 : hue;
  if (h < 0) h += 360;
  // A hue that is no number falls in no segment.
  switch (std::isnan(h) ? -1 : static_cast<int>(std::clamp(h / 60, -1.0, 6.0))) {
    case 0: return m1 + (m2 - m1) * h / 60;
    case 1:
    case 2: return m2;
    // Falls from m2 at 180 degrees to m1 at 240, with 210 halfway, so the value joins the
    // neighbouring segments without a jump.
    case 3: return m1 + (m2 - m1) * (240 - h) / 60;
    default: return m1;
  }
}

Cmy HLSCMY(double hue, double lightness, double saturation) {
  if (saturation == 0) return {1 - lightness, 1 - lightness, 1 - lightness};
  // m2 is the larger value and m1 the smaller. Lightness 0.5 and saturation 1 give 1 and 0; hue 0
  // then yields CMY 0, 1, 1, which is red.
  const double m2 = lightness <= 0.5 ? lightness + lightness * saturation
                                     : lightness + saturation - lightness * saturation;
  const double m1 = 2 * lightness - m2;
  return {1 - HLSHUE(m1, m2, hue + 120), 1 - HLSHUE(m1, m2, hue), 1 - HLSHUE(m1, m2, hue - 120)};
}

PictureFiles PICEXI(std::string_view directory) {
  PictureFiles found;
  const auto entries = DOPEN(ANAME(directory, PathCode::directory));
  if (!entries) return found;
  for (const ListedFile& entry : *entries) {
    const std::string name = upper(entry.name);
    const std::size_t dot = name.rfind('.');
    const std::string_view stem = std::string_view(name).substr(0, dot);
    const std::string_view extension =
        dot == std::string::npos ? std::string_view{} : std::string_view(name).substr(dot);
    // The length test must come before page_number, which cuts from the second character. A name
    // that fits but holds no number changes neither field.
    if ((extension == ".PLT" || extension == ".GRA") && stem.size() == 5 && stem[0] == 'E') {
      if (const auto number = page_number(stem)) {
        found.highest = std::max(found.highest, *number);
        found.status = 0;
      }
    } else if (!stem.empty() && stem != "ENV" && name != "LAYOUT") {
      // ENV with any extension, plain LAYOUT and names that start with their only dot are passed
      // over; "LAYOUT.TXT" counts as a foreign file.
      found.status = 1;
    }
  }
  return found;
}

void set_colour(int routine, ColorRecord& setting, const ColorRecord& colour) {
  // While output is hidden the setting stays as it was, so the same colour asked for later still
  // counts as a change and is written.
  if (kernel().hidden || colour == setting) return;
  EntryStep step(routine, {colour[0], colour[1], colour[2]}, {});
  setting = colour;
}

}  // namespace zor::drawing
