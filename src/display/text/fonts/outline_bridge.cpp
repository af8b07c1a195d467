/*
 * Passes the kernel text's requests on to the TX routines of the outline-text engine. Font queries
 * turn a status into a bool, measuring converts between dots and inches, and the drawing calls
 * drop the status they get back. Nothing is stored here: the mask settings are read from the
 * kernel and text state at each call.
 */
#include "display/text/fonts/outline_bridge.h"

#include <vector>

#include "display/kernel/state.h"
#include "display/kernel/text_bridge.h"
#include "display/text/state/text_state.h"
#include "fonts/text_engine/engine.h"

namespace zor::drawing::text {

bool outline_font(std::int32_t font) { return TXFCHK(font) == 0; }

bool indexed_font(std::int32_t font) { return TXFNAM(font).status == 0; }

std::int32_t engine_font(std::int32_t font) {
  static_cast<void>(TXFNUM(font));
  return font;
}

std::optional<float> outline_advance(const OutlineRun& run) {
  // The engine measures in inches of its resolution; the run is in its dots.
  const auto [x_dpi, y_dpi] = fonts::gtx_resolution();
  // Checked before the divisions below; a caller must cope with getting no length.
  if (x_dpi <= 0 || y_dpi <= 0) return std::nullopt;
  // The list is positional, with angle before slant, the reverse of OutlineRun. At 100 dpi a
  // height of 25 dots becomes 0.25 inch, and a length of 1.5 comes back as 150 dots.
  const TextRun inches{run.codes,
                       run.spacing,
                       run.height / static_cast<float>(y_dpi),
                       run.width / static_cast<float>(x_dpi),
                       run.angle,
                       run.slant,
                       run.gap};
  const TextLength length = TXBOXS(inches);
  if (length.status != 0) return std::nullopt;
  return static_cast<float>(length.length * x_dpi);
}

// Sizes go through in dots, unlike in outline_advance, and `run.font` is not passed on.
void draw_outlines(const OutlineRun& run, float x, float y, float step_resolution) {
  static_cast<void>(
      TXDRWO({run.codes, run.spacing, run.height, run.width, run.angle, run.slant, run.gap}, x, y,
             step_resolution));
}

void draw_filled_glyph(const OutlineRun& run, float x, float y) {
  if (run.codes.empty()) return;
  static_cast<void>(TXDRWF(run.codes.front(), run.height, run.width, run.angle, x, y));
}

void set_outline_mode(std::int32_t direction) { TXSMOD(direction); }

void set_outline_code_set(bool on) { TXCSET(on ? 1 : 0); }

void set_outline_mask() {
  const KernelState& k = kernel();
  const TextState& t = text_state();
  TXPARM({.mode = t.mask_mode,
          .thickness = t.mask_width,
          .mask_colour = k.text_mask,
          .text_colour = k.text_colour,
          .device_scale = k.units_factor * 100,
          .page_height = k.surface[1],
          .device_model = static_cast<float>(k.model)});
}

}  // namespace zor::drawing::text
