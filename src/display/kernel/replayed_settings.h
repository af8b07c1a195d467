// The kernel settings that only a graphics file's replay calls for: coordinate units, the
// modelling switch, the device-font map, pen quality, hatch patterns, the character rate, the
// graphics-input setting and the device file name. Each is a recorded primitive: a refused call
// leaves its error word and changes nothing.
//
//   MILLIM();                    // page units of a millimetre
//   PATERN(3, 45, 0.2F);         // hatch pattern 3 at 45 angle units, 0.2 page units apart
//   CHGFIL(-1, "ab1");           // device file name "AB1   "
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zor::drawing {

/// Page units of a millimetre.
void MILLIM();
/// Page units of one raster unit of the device.
void VGK_RASTER();
/// Page units of one graphic device unit, a hundredth of the device.
void GDUNIT();
/// Modelling transformation off.
void VIEWT();

/// Font `font` (0 to 40) of the text is drawn in device font `device_font` (0 to the device's
/// highest font).
void DEVFNT(std::int32_t font, std::int32_t device_font);
/// The device font that `font` maps to; 0 outside the map.
[[nodiscard]] std::int32_t device_font_of(std::int32_t font);

/// Pen quality 0 (fills drawn in software) or 1 (by the device, where it can).
void PNQUAL(std::int32_t quality);
/// The quality asked for last.
[[nodiscard]] std::int32_t pen_quality();

/// Hatch pattern `pattern` (0 to 24): lines at `angle` (angle units) `spacing` (page units) apart.
void PATERN(std::int32_t pattern, float angle, float spacing);

/// The line's rate in baud; the kernel keeps characters a second.
void BAUDRT(std::int32_t rate);
/// The graphics-input setting, 0 or more.
void SETGIN(std::int32_t setting);
[[nodiscard]] std::int32_t graphics_input_setting();

/// The device file name: the first `count` characters of `name` (all of them for -1), at most six,
/// upper-cased and blank-padded; a letter, then letters and digits.
void CHGFIL(std::int32_t count, std::string_view name);
/// The six characters of the device file name.
[[nodiscard]] std::array<char, 6> device_file_name();

/// Recorded and otherwise without effect.
void PASSGN(std::int32_t first, std::int32_t second);
void HOSTVW();
/// Always refused: the aspect ratio of a device is fixed.
void ASPECT();

/// Back to process start, for the kernel's reset.
void reset_replayed_settings();

}  // namespace zor::drawing
