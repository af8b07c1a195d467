/*
 * Puts the text settings at their starting values and wires the map display to the text
 * primitives. Units are closed and the font and text state reset first, then the kernel's own text
 * fields are set, and last the map display's call table is filled with adapters that fit the
 * primitives to its signatures.
 */
#include "display/text/startup.h"

#include "display/kernel/state.h"
#include "display/kernel/unit_io.h"
#include "display/maps/text_calls.h"
#include "display/text/fonts/font_table.h"
#include "display/text/fonts/stroke_store.h"
#include "display/text/markers.h"
#include "display/text/primitives.h"
#include "display/text/state/text_state.h"
#include "display/text/typeset_layout.h"

namespace zor::drawing::text {
namespace {

// Modes 1 to 3 have their own call; 4 and numbers out of range, such as 0, all select TXKRN2.
void set_spacing(std::int32_t mode) {
  switch (mode) {
    case 1: return TXCONS();
    case 2: return TXPROP();
    case 3: return TXKRN1();
    default: return TXKRN2();
  }
}

/// The map display reaches the text primitives through these.
void install_map_text_calls() {
  maps::TextCalls& calls = maps::text_calls();
  calls.text = [](std::string_view text) { TEXT(-1, text); };
  calls.typeset = [](std::string_view text) { TYPSET(-1, text); };
  calls.margin = MARGIN;
  calls.angle = TXANGL;
  calls.slant = TXSLNT;
  calls.font = TXFONT;
  calls.load_font = [](std::int32_t font) {
    FNTGET(font, FontReport::on);
    // The number handed back is the one asked for, whatever FNTGET reported.
    return font;
  };
  calls.gap = TXGAP;
  calls.size = TXSIZE;
  calls.colour = TXTCLR;
  calls.tile_panel = TILPAN;
  calls.mask = TXTMSK;
  calls.spacing = set_spacing;
  calls.direction = TXTDIR;
  calls.codes = [](std::string_view text) { return TXCODES(-1, text); };
  calls.marker = MARKER;
}

}  // namespace

void start_text() {
  close_all_units();
  FNTRST();
  reset_text_state();
  INIFNT();
  KernelState& k = kernel();
  // These fields belong to the kernel state, which reset_text_state does not touch; 1 lies in the
  // ranges that RESTOR accepts.
  k.text_spacing = 1;
  k.text_alignment = 1;
  k.text_cursor = 1;
  k.text_position = 1;
  // The unit layer's line speed, until a terminal sets its own.
  if (k.baud_rate == 0) k.baud_rate = 960;
  install_map_text_calls();
}

}  // namespace zor::drawing::text
