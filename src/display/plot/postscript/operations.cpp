/*
 * Connects the output dispatch to the PostScript routines: one constant table names the routine
 * for each drawing operation, and installing it also sets three glyph callbacks. Strokes, fills,
 * images and text strings arrive through the table, while glyph shapes handed back by the text
 * engine arrive through the callbacks.
 */
#include "display/kernel/output_calls.h"
#include "display/plot/dispatch/dispatch.h"
#include "display/plot/postscript/glyphs.h"
#include "display/plot/postscript/postscript_driver.h"
#include "display/plot/postscript/routines.h"

namespace zor::drawing::plot::postscript {
namespace {

constexpr DriverOperations postscript_operations{
    .open = UPDPST,
    .begin = PSTBEG,
    .end = PSTEND,
    .group_begin = PSTGRB,
    .group_end = PSTGRE,
    .line = PSTLIN,
    .line_colour = PSTLCL,
    .line_width = PSTLWD,
    .line_cap = PSTCAP,
    .line_join = PSTJON,
    .polygon = PSTPGN,
    .fill_start = PSTFLS,
    .fill_colour = PSTFCL,
    .solid_fill = PSTSFP,
    .load_tile = PSTLTL,
    .tile_fill = PSTSTL,
    .text = PSTTXT,
    .encode = PSTENC,
    .clip = PSTCLP,
    .text_box = PSTBOX,
    .image = PSTIMG,
    .cells = PSTCEL,
    .dot = PSTDOT,
    .eps_begin = PSTEPB,
    .eps_data = PSTEPI,
    .eps_end = PSTEPE,
    .postscript_mode = PSTCNV,
};

}  // namespace

void install_postscript_driver() {
  // Both kinds share this table, so routines such as PSTGLF tell the two documents apart by the
  // drawing's postscript flag.
  register_driver(kind::postscript, kind::illustration, postscript_operations);
  GlyphCalls& glyphs = glyph_calls();
  glyphs.measure = PSTPTH;
  glyphs.outline = PSTGLF;
  glyphs.bitmap = PSTBMC;
}

}  // namespace zor::drawing::plot::postscript
