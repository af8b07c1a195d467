// The kernel's side of the outline-text engine: font look-ups by number, measuring and drawing
// strings of character codes, and the text mask (halo) behind them. Each measuring or drawing
// routine copies the engine's state block out, sets the words its call defines (sizes, slant,
// angle, spacing, expansion), copies it back and calls the engine. The bridge keeps the device
// resolution, the mask settings, the bitmap target and the outline-only switch. Output that
// belongs to the plot drivers (filled glyph polygons, PostScript paths, glyph bitmaps) and to the
// workstation's raster display goes to their routines.
//
//   if (TXOPEN() == 0) TXRES(300, 300);
//   if (TXFCHK(25) == 0) (void)TXFNUM(25);        // an outline font of the index, selected
//   const auto boxed = TXBOXS({codes, 2, 0.2F, 0.2F});
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "display/kernel/state.h"

namespace zor::drawing {

/// A string as the measuring and drawing routines take it.
struct TextRun {
  std::span<const std::int32_t> codes;
  /// 1 fixed pitch, 2 proportional, 3 and 4 proportional with pair kerning.
  std::int32_t kind = 2;
  float height = 0;
  float width = 0;
  float angle = 0;  ///< radians
  float slant = 0;  ///< radians
  /// Added to 1 as the engine's expansion factor, so 0 is natural width.
  float expansion = 0;
};

/// The text mask: 0 none; 1 thickened glyph bitmaps; 2 and 3 glyph polygons (2 stepped with the
/// characters, 3 one rectangle).
struct TextMaskSettings {
  std::int32_t mode = 0;
  float thickness = 0;  ///< inches
  ColorRecord mask_colour{};
  ColorRecord text_colour{};
  float device_scale = 0;  ///< device units per 100 page units
  float page_height = 0;   ///< device dots
  float device_model = 0;  ///< 9999: mask bitmaps to the workstation
};

/// Opens the engine and sets its whole state block: 0; 1 the code set, 2 the font index cannot
/// be read; 3 to 5 the font manager cannot start.
[[nodiscard]] int TXOPEN();
void TXCLOS();
/// The device resolution, dots per inch.
void TXRES(std::int32_t x_dpi, std::int32_t y_dpi);
/// Code-set mapping off for a flag of 1, on for 0 (any other: on).
void TXCSET(std::int32_t flag);
/// The layout direction 0 to 3; 4 is 2; another value changes nothing.
void TXSMOD(std::int32_t mode);
void TXPARM(const TextMaskSettings& mask);
/// Where glyph bitmaps go: 1 the PostScript driver, 2 the metafile driver, 0 nowhere.
void TXBMOD(std::int32_t target);
/// On: `TXDRWO` strokes glyph outlines instead of filling them.
void TXOUTL(bool on);

/// 0 when the engine has a glyph for `code` (with code-set mapping off for the call); 1 not.
[[nodiscard]] int TXCHEX(std::int32_t code);
/// Selects the font whose name is `font` in decimal: 0; 1 to 3 the index's refusal.
[[nodiscard]] int TXFNUM(std::int32_t font);
/// 0 when the font index names `font` (in decimal) as an outline font or a font set; 1 when it
/// does not, or names it as a stroke font.
[[nodiscard]] int TXFCHK(std::int32_t font);
/// 0: no font name is checked further.
[[nodiscard]] constexpr int FNTNUL() { return 0; }

/// A text the index answers and its status: 0 found, 1 not.
struct FontText {
  std::string text;
  int status = 1;
};
/// The file name of font `font`.
[[nodiscard]] FontText TXFNAM(std::int32_t font);
/// The "NAME" and "PS-NAME" properties of font `font`.
[[nodiscard]] FontText TXFPRP(std::int32_t font);
[[nodiscard]] FontText TXFPSN(std::int32_t font);
/// The number of the font named `name` (a..z upper-cased): status 0 found, 1 not.
struct FoundFont {
  std::int32_t font = 0;
  int status = 1;
};
[[nodiscard]] FoundFont TXFFND(std::string_view name);
/// The base library's locale kind; above 0 in multi-byte locales.
[[nodiscard]] int LOCKND();

struct TextLength {
  double length = 0;
  int status = 0;
};
/// The advance of `code` in device dots, truncated: kind 1 the width × (1 + expansion); else the
/// pair's set advance when `next` is not 0, the character's right edge when it is.
[[nodiscard]] TextLength TXLENG(std::int32_t code, std::int32_t next, const TextRun& run);
/// The length of the run in inches (height and width in inches).
[[nodiscard]] TextLength TXBOXS(const TextRun& run);

/// Draws the run at device position (x, y) as filled glyph polygons to the output dispatch.
[[nodiscard]] int TXDRWI(const TextRun& run, double x, double y);
/// The glyph outlines to the PostScript driver: target 0 appends them to its path, 1 fills them.
[[nodiscard]] int TXDRWP(const TextRun& run, double x, double y, std::int32_t target);
/// The glyph bitmaps to the PostScript (target 1) or metafile (2) driver.
[[nodiscard]] int TXDRWM(const TextRun& run, const ColorRecord& colour, double x, double y,
                         std::int32_t target);
/// The glyph bitmaps to the workstation's raster display, the mask first; sizes in inches.
[[nodiscard]] int TXDRWR(const TextRun& run, const ColorRecord& colour, double x, double y);
/// The status of `TXDRWO` and `TXDRWF` at a device scale of 0 or less, or not a number, where
/// nothing can be placed: 21, as the kernel's error for a value it cannot use.
inline constexpr int no_device_scale = 21;

/// The run through the kernel's panels and lines at (x, y) page units; `device_scale` device
/// units per 100 page units.
[[nodiscard]] int TXDRWO(const TextRun& run, double x, double y, double device_scale);
/// One character centred on (x, y) page units through the kernel's panels, at the device scale
/// of `TXPARM`.
[[nodiscard]] int TXDRWF(std::int32_t code, float height, float width, float angle, double x,
                         double y);
/// The text mask of the run at (x, y) inches; sizes in inches. The polygon masks (modes 2 and 3)
/// are placed through the device scale of `TXPARM` and are not drawn without one.
void TXRNDR(const TextRun& run, double x, double y);

/// 0: no external text back end is present, so the three calls that would hand it a box, a text
/// and the end of a picture have nothing to do.
[[nodiscard]] constexpr int TXXSTA() { return 0; }
inline void TXXBOX(std::span<const float> /*values*/) {}
inline void TXXSTR(std::span<const float> /*values*/) {}
inline void TXXEND() {}

}  // namespace zor::drawing
