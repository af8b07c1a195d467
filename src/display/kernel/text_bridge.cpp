/*
 * Measures and draws text by passing runs to the text engine and its results on to panels, lines,
 * bitmap receivers or the raster display. Each drawing entry writes the engine's text state, has
 * the run laid out, then fetches one outline or bitmap per character. Resolution, mask settings
 * and output choices are kept in one shared record, so TXRES and TXPARM have to be called before
 * anything that is masked or sized by resolution. TXRNDR draws the mask behind the text and
 * overwrites the engine state, so entries draw the mask first and depend on the state being right
 * again before the text.
 */
#include "display/kernel/text_bridge.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "display/kernel/colours.h"
#include "display/kernel/drivers.h"
#include "display/kernel/fills.h"
#include "display/kernel/lines.h"
#include "display/kernel/output_calls.h"
#include "fonts/index/font_index.h"
#include "fonts/text_engine/engine.h"
#include "fonts/text_engine/glyph_geometry.h"
#include "platform/vkbase/strings.h"
#include "window/entries/drawing_entries.h"

namespace zor::drawing {
namespace {

constexpr std::uint16_t engine_files = 10;
// Outline forms asked of the engine: form 0 supplies the loops that are filled, form 2 the points
// and segments for TXDRWP, and form 10 the loops drawn as lines.
constexpr int outline_form = 0;
constexpr int postscript_form = 2;
constexpr int second_outline_form = 10;
constexpr std::int32_t workstation_model = 9999;

// Settings that outlast a call, written by TXRES, TXPARM, TXBMOD and TXOUTL. Until TXRES runs the
// resolution is 0, which TXDRWR, TXDRWO and TXDRWF test for before they divide by it.
struct Bridge {
  std::int32_t x_dpi = 0;
  std::int32_t y_dpi = 0;
  TextMaskSettings mask;
  // Where mask bitmaps go when the device is not the workstation: 1 or 2 picks a receiver in
  // send_bitmap, and with other values they are dropped.
  std::int32_t bitmap_target = 0;
  bool outline_only = false;
};

// Made on first use, so entries called during start-up find it initialised.
Bridge& bridge() {
  static Bridge b;
  return b;
}

std::vector<std::uint32_t> codes_of(std::span<const std::int32_t> codes) {
  return {codes.begin(), codes.end()};
}

/// Sets the words a call defines; the others stay as the engine has them.
void set_state(float height, float width, float slant, float angle, std::int32_t spacing,
               float expansion) {
  fonts::TextState s = fonts::gtx_get_state();
  s.height = height;
  s.width = width;
  s.slant = slant;
  s.angle = angle;
  s.spacing = spacing;
  s.expansion = expansion;
  fonts::gtx_set_state(s);
}

// Shifts the run's numbering to the engine's: kind 2 with expansion 0 becomes spacing 1 and
// expansion 1, so an expansion of 0 leaves the width unchanged.
void set_run_state(const TextRun& run, float height, float width) {
  set_state(height, width, run.slant, run.angle, run.kind - 1, run.expansion + 1);
}

/// trunc of a finite value held within 32 bits; NaN 0.
std::int32_t truncated(double v) {
  if (std::isnan(v)) return 0;
  // Clamped before the cast, since converting a double outside the 32-bit range is undefined: 3e9
  // gives 2147483647.
  return static_cast<std::int32_t>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

/// A glyph bitmap to the PostScript (target 1) or metafile (2) driver: its bytes, 16-bit words a
/// row, rows, colour and top-left corner.
void send_bitmap(std::int32_t target, const BitmapRecord& bitmap, const ColorRecord& colour,
                 std::int32_t x, std::int32_t y) {
  const GlyphCalls& calls = glyph_calls();
  const auto& receiver = target == 1 ? calls.bitmap : calls.metafile_bitmap;
  // With no receiver set the bitmap is dropped without an error. The row length is halved because
  // receivers count 16-bit words: 6 bytes a row are passed as 3.
  if (receiver) receiver(bitmap.pixels, bitmap.row_bytes / 2, bitmap.rows, colour, x, y);
}

/// The colour record with its 16-bit halves exchanged in each word.
ColorRecord halves_swapped(const ColorRecord& colour) {
  ColorRecord out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Unsigned, so the right shift brings in zeros and a set sign bit does not spread: 0x80010002
    // becomes 0x00028001.
    const auto w = static_cast<std::uint32_t>(colour[i]);
    out[i] = static_cast<std::int32_t>((w >> 16) | (w << 16));
  }
  return out;
}

/// A glyph bitmap to the workstation's raster display, its top-left corner on whole pixels. The
/// display takes 16-bit words with the first pixel in the highest bit: each pair of bytes, the
/// first high.
void raster_bitmap(const BitmapRecord& bitmap, const ColorRecord& colour, double x, double y) {
  std::vector<std::uint16_t> words(bitmap.pixels.size() / 2);
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Built byte by byte, so the result does not depend on the machine's byte order: 0x80 then
    // 0x01 gives 0x8001.
    words[i] = static_cast<std::uint16_t>(bitmap.pixels[2 * i] << 8U | bitmap.pixels[2 * i + 1]);
  }
  // Floor comes before the conversion so that positions below zero round the same way as the rest:
  // -0.5 lands on pixel -1, where truncation would give 0.
  static_cast<void>(window::rasdsp(words, bitmap.row_bytes / 2, bitmap.rows, colour,
                                   truncated(std::floor(x)), truncated(std::floor(y))));
}

/// The fill colour back to the text colour after a mask: a device index as the fill panel, a
/// component colour as the shade colour.
void restore_text_colour() {
  const ColorRecord& text = bridge().mask.text_colour;
  if (const auto index = CLRHDW(text)) {
    FILPAN(*index, 1);
  } else {
    SHDCLR(text);
  }
}

/// Fills the mask polygons from the engine, each point divided by `divisor` and placed by
/// `place`.
template <class Place>
void fill_mask_polygon(const fonts::Polygon& polygon, double divisor, Place place) {
  FILPAN(0, 0);
  SHDCLR(bridge().mask.mask_colour);
  std::vector<float> xs, ys;
  for (std::size_t i = 0; i < polygon.x.size(); ++i) {
    const auto [px, py] = place(polygon.x[i] / divisor, polygon.y[i] / divisor);
    xs.push_back(static_cast<float>(px));
    ys.push_back(static_cast<float>(py));
  }
  PANEL(xs, ys);
  // The mask colour is meant for this one panel; without the restore, the text filled next would
  // take it.
  restore_text_colour();
}

/// The points of one loop divided by `divisor` and placed, for a panel or a line.
template <class Place>
std::pair<std::vector<float>, std::vector<float>> loop_points(const fonts::Loop& loop,
                                                              double divisor, Place place) {
  std::pair<std::vector<float>, std::vector<float>> out;
  for (const fonts::LoopPoint& p : loop.points) {
    const auto [px, py] = place(p.x / divisor, p.y / divisor);
    out.first.push_back(static_cast<float>(px));
    out.second.push_back(static_cast<float>(py));
  }
  return out;
}

template <class Place>
void fill_loops(const fonts::CharOutline& outline, double divisor, Place place) {
  // Each loop goes out as a separate panel, in the engine's order; an outline without loops, such
  // as a blank's, draws nothing.
  for (const fonts::Loop& loop : outline.loops) {
    const auto [xs, ys] = loop_points(loop, divisor, place);
    PANEL(xs, ys);
  }
}

template <class Place>
void stroke_loops(const fonts::CharOutline& outline, double divisor, Place place) {
  for (const fonts::Loop& loop : outline.loops) {
    const auto [xs, ys] = loop_points(loop, divisor, place);
    auto n = static_cast<std::int32_t>(xs.size());
    LINE(n, xs, ys);
  }
}

// For points the engine has already laid out in position, where dividing by the scale is all that
// remains.
const auto unplaced = [](double x, double y) { return std::pair{x, y}; };

/// A font number in decimal, as the font index names fonts.
std::string decimal(std::int32_t font) { return std::to_string(font); }

FontText property(std::int32_t font, std::string_view variable) {
  std::string name = decimal(font);
  FontText out;
  // The index's failure codes are reduced to 1, and the text is cleared so that a failed lookup
  // cannot pass on a partial value.
  out.status = fonts::fontidx_font_attr(name, variable, out.text) == 0 ? 0 : 1;
  if (out.status != 0) out.text.clear();
  return out;
}

void mask_bitmaps(const TextRun& run, double x, double y) {
  const Bridge& b = bridge();
  const auto codes = codes_of(run.codes);
  const fonts::Advances laid = fonts::gtx_text_advances(codes, 0, x * b.x_dpi, y * b.y_dpi);
  if (laid.status != 0) return;
  // The thickness in dots, at least 1: at 300 dpi, 0.02 gives 6, while 0.001 gives 0.3, truncates
  // to 0 and is raised to 1. TXDRWM and TXDRWR pass 0 for the text itself.
  const std::int32_t bold = std::max(truncated(b.x_dpi * b.mask.thickness), 1);
  for (std::size_t i = 0; i < codes.size() && i < laid.x.size(); ++i) {
    const fonts::CharMetrics m = fonts::gtx_char_metrics(codes[i], laid.x[i], laid.y[i], bold);
    // A positive status ends the whole mask; a negative one skips this character and goes on with
    // the next.
    if (m.status > 0) return;
    if (m.status < 0) continue;
    if (truncated(b.mask.device_model) == workstation_model) {
      // The engine's y grows upwards and display rows grow downwards: with a page height of 800, y
      // = 699 lands on row 800 - 1 - 699 = 100.
      raster_bitmap(m.bitmap, b.mask.mask_colour, m.x, b.mask.page_height - 1 - m.y);
    } else if (b.bitmap_target == 1 || b.bitmap_target == 2) {
      send_bitmap(b.bitmap_target, m.bitmap, b.mask.mask_colour, truncated(m.x), truncated(m.y));
    }
  }
}

void mask_polygons(const TextRun& run, double x, double y) {
  const Bridge& b = bridge();
  // Page units are device units over the scale: without one no point has a place.
  const double scale = b.mask.device_scale / 100;
  // Written as a negated test so that a NaN scale is turned away along with zero and negative
  // ones.
  if (!(scale > 0)) return;
  // Position and thickness go in as dots and the polygon comes back in dots; dividing by the scale
  // in fill_mask_polygon turns it into page units.
  const fonts::Polygon polygon =
      fonts::gtx_text_polygons(codes_of(run.codes), 0, x * b.x_dpi, y * b.y_dpi, b.mask.mode == 2,
                               static_cast<double>(b.y_dpi) * b.mask.thickness);
  if (polygon.status != 0) return;
  fill_mask_polygon(polygon, scale, unplaced);
}

/// Lays the run out from (x, y) with the state as set and hands `draw` each character and its
/// position: the layout's status when it fails, else the status of the last character (a failed
/// one is left out).
template <class Draw>
int each_character(const TextRun& run, double x, double y, Draw draw) {
  const auto codes = codes_of(run.codes);
  const fonts::Advances laid = fonts::gtx_text_advances(codes, 0, x, y);
  if (laid.status != 0) return laid.status;
  int status = 0;
  // Bounded by both lengths, so a layout with fewer positions than codes is not read past its end.
  for (std::size_t i = 0; i < codes.size() && i < laid.x.size(); ++i)
    status = draw(codes[i], laid.x[i], laid.y[i]);
  return status;
}

}  // namespace

int TXOPEN() {
  const int status = fonts::gtx_open(engine_files);
  // Runs whatever the open returned, so the engine starts from default text state and not from
  // what an earlier session left.
  fonts::gtx_set_state(fonts::TextState{});
  return status;
}

void TXCLOS() { static_cast<void>(fonts::gtx_close()); }

void TXRES(std::int32_t x_dpi, std::int32_t y_dpi) {
  bridge().x_dpi = x_dpi;
  bridge().y_dpi = y_dpi;
  // The engine and the bridge each keep the resolution, and both have to agree: the bridge
  // converts sizes with its copy before the engine sees them.
  fonts::gtx_set_resolution(x_dpi, y_dpi);
}

void TXCSET(std::int32_t flag) {
  fonts::TextState s = fonts::gtx_get_state();
  // The sense is inverted: flag 0 turns the engine's mapping on, and other values turn it off.
  s.mapping = flag == 0 ? 1 : 0;
  fonts::gtx_set_state(s);
}

void TXSMOD(std::int32_t mode) {
  if (mode < 0 || mode > 4) return;
  fonts::TextState s = fonts::gtx_get_state();
  // Mode 4 shares direction 2 and modes 0 to 3 pass unchanged; a mode outside 0 to 4 has already
  // returned with the state untouched.
  s.direction = mode == 4 ? 2 : mode;
  fonts::gtx_set_state(s);
}

void TXPARM(const TextMaskSettings& mask) {
  bridge().mask = mask;
  // Made whole, 799.6 becoming 799, because the raster row arithmetic subtracts from it.
  bridge().mask.page_height = static_cast<float>(truncated(mask.page_height));
}

void TXBMOD(std::int32_t target) { bridge().bitmap_target = target; }

void TXOUTL(bool on) { bridge().outline_only = on; }

int TXCHEX(std::int32_t code) {
  fonts::TextState s = fonts::gtx_get_state();
  const std::int32_t mapping = s.mapping;
  // The test is made on the code itself, with mapping off. The old setting is put back afterwards,
  // since the state is shared with all later text.
  s.mapping = 0;
  fonts::gtx_set_state(s);
  const int result = fonts::gtx_char_exists(static_cast<std::uint32_t>(code));
  s = fonts::gtx_get_state();
  s.mapping = mapping;
  fonts::gtx_set_state(s);
  return result;
}

int TXFNUM(std::int32_t font) { return fonts::gtx_font_by_name(decimal(font)); }

int TXFCHK(std::int32_t font) { return fonts::gtx_font_known(decimal(font)); }

FontText TXFNAM(std::int32_t font) {
  std::string name = decimal(font);
  const auto found = fonts::fontidx_find(name);
  if (!found) return {};
  return {found->file, 0};
}

FontText TXFPRP(std::int32_t font) { return property(font, "NAME"); }

FontText TXFPSN(std::int32_t font) { return property(font, "PS-NAME"); }

FoundFont TXFFND(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    // Converts ASCII letters by range, so the result does not vary with the locale and other bytes
    // pass unchanged.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const auto found = fonts::fontidx_find(upper);
  if (!found) return {};
  return {found->number, 0};
}

int LOCKND() { return ceucchk(); }

TextLength TXLENG(std::int32_t code, std::int32_t next, const TextRun& run) {
  // The angle is 0 because a length is measured along the line, whatever direction the run is
  // drawn in.
  set_state(run.height, run.width, run.slant, 0, run.kind - 1, run.expansion + 1);
  // This kind needs no font data: a width of 10 with expansion 0.25 gives 12.5, truncated to 12.
  if (run.kind == 1) {
    return {static_cast<double>(truncated(static_cast<double>(run.width) * (run.expansion + 1))),
            0};
  }
  if (next != 0) {
    const std::array codes{static_cast<std::uint32_t>(code), static_cast<std::uint32_t>(next)};
    // With a following character, the length is where the engine starts the second one, so spacing
    // that depends on the pair is included. Without one, it is the right edge of the character's
    // box.
    const fonts::Advances laid = fonts::gtx_text_advances(codes, 0, 0, 0);
    if (laid.status != 0 || laid.x.size() < 2) return {0, laid.status};
    return {static_cast<double>(truncated(laid.x[1])), 0};
  }
  const std::array codes{static_cast<std::uint32_t>(code)};
  const fonts::Box box = fonts::gtx_text_boxes(codes, 0, false);
  if (box.status != 0) return {0, box.status};
  return {static_cast<double>(truncated(box.x_max)), 0};
}

TextLength TXBOXS(const TextRun& run) {
  const Bridge& b = bridge();
  set_run_state(run, run.height * static_cast<float>(b.y_dpi),
                run.width * static_cast<float>(b.x_dpi));
  const fonts::Box box = fonts::gtx_text_boxes(codes_of(run.codes), 0, false);
  // With no resolution set the length is 0, which avoids dividing by zero in the next line.
  if (box.status != 0 || b.x_dpi == 0) return {0, box.status};
  // Sizes went in multiplied by the resolution, so the width comes back divided by it: at 300 dpi,
  // 450 dots give 1.5.
  return {box.x_max / b.x_dpi, 0};
}

int TXDRWI(const TextRun& run, double x, double y) {
  set_run_state(run, run.height, run.width);
  return each_character(run, x, y, [](std::uint32_t code, double px, double py) {
    const fonts::CharOutline outline = fonts::gtx_char_outline(outline_form, code, px, py);
    const auto& polygon = output_calls().polygon;
    // Without a polygon receiver a good outline still returns 0, so the run counts as drawn
    // although nothing goes out.
    if (outline.status != 0 || !polygon) return outline.status;
    for (const fonts::Loop& loop : outline.loops) {
      std::vector<OutputPoint> points;
      points.reserve(loop.points.size());
      for (const fonts::LoopPoint& p : loop.points)
        points.push_back({truncated(p.x), truncated(p.y)});
      polygon(points);
    }
    return 0;
  });
}

int TXDRWP(const TextRun& run, double x, double y, std::int32_t target) {
  set_run_state(run, run.height, run.width);
  // Target 0 measures and other targets draw. Both receivers get the same points and segments, so
  // a measurement matches what would be drawn.
  const auto& receiver = target == 0 ? glyph_calls().measure : glyph_calls().outline;
  return each_character(run, x, y, [&receiver](std::uint32_t code, double px, double py) {
    const fonts::CharOutline outline = fonts::gtx_char_outline(postscript_form, code, px, py);
    if (outline.status != 0) return outline.status;
    // A glyph's contours go over as one set, so that its holes stay open when it is filled.
    std::vector<std::int32_t> points;
    std::vector<std::int16_t> segments;
    for (const fonts::Loop& loop : outline.loops) {
      for (const fonts::LoopPoint& p : loop.points)
        points.insert(points.end(), {truncated(p.x), truncated(p.y)});
      segments.insert(segments.end(), loop.segments.begin(), loop.segments.end());
    }
    // A glyph without segments, such as a blank, is not sent, and still counts as a success.
    if (receiver && !segments.empty()) receiver(points, segments);
    return 0;
  });
}

int TXDRWM(const TextRun& run, const ColorRecord& colour, double x, double y, std::int32_t target) {
  set_run_state(run, run.height, run.width);
  return each_character(run, x, y, [&colour, target](std::uint32_t code, double px, double py) {
    const fonts::CharMetrics m = fonts::gtx_char_metrics(code, px, py, 0);
    if (m.status == 0 && (target == 1 || target == 2))
      send_bitmap(target, m.bitmap, colour, truncated(m.x), truncated(m.y));
    return m.status;
  });
}

int TXDRWR(const TextRun& run, const ColorRecord& colour, double x, double y) {
  const Bridge& b = bridge();
  const ColorRecord swapped = halves_swapped(colour);
  const float height = run.height * static_cast<float>(b.x_dpi);
  const float width = run.width * static_cast<float>(b.y_dpi);
  if (b.mask.mode != 0 && b.x_dpi > 0 && b.y_dpi > 0) {
    // The row becomes a height above the page bottom, which mask_bitmaps turns back: on a page 800
    // high, row 100 gives 699. The mask goes first so that the text covers it, and the state is
    // set again below because TXRNDR changes it.
    TXRNDR(run, x / b.x_dpi, (b.mask.page_height - y - 1) / b.y_dpi);
  }
  set_run_state(run, height, width);
  // The engine lays out upwards from the pen; the raster display counts rows downwards.
  return each_character(run, 0, 0, [&](std::uint32_t code, double px, double py) {
    const fonts::CharMetrics m = fonts::gtx_char_metrics(code, px, py, 0);
    if (m.status != 0) return m.status;
    raster_bitmap(m.bitmap, swapped, x + m.x, y - m.y);
    return 0;
  });
}

int TXDRWO(const TextRun& run, double x, double y, double device_scale) {
  const Bridge& b = bridge();
  // The engine works in device units and the results are divided back to page units: with a device
  // scale of 7200, scale is 72 and a height of 0.5 is laid out as 36.
  const double scale = device_scale / 100;
  if (!(scale > 0)) return no_device_scale;
  const auto s = static_cast<float>(scale);
  if (b.mask.mode != 0 && b.x_dpi > 0 && b.y_dpi > 0) {
    // TXRNDR multiplies sizes and position by the resolution, so they are divided by it here and
    // the mask comes out at the text's size. Polygon masks are divided by the scale from TXPARM,
    // which has to equal `device_scale` for mask and text to line up.
    const TextRun inches{
        run.codes, run.kind,     run.height * s / b.y_dpi, run.width * s / b.x_dpi, run.angle,
        run.slant, run.expansion};
    TXRNDR(inches, x * scale / b.x_dpi, y * scale / b.y_dpi);
  }
  set_run_state(run, run.height * s, run.width * s);
  const bool strokes = LOCKND() >= 1 || b.outline_only;
  return each_character(run, x * scale, y * scale, [&](std::uint32_t code, double px, double py) {
    int status = 0;
    if (!b.outline_only) {
      const auto filled = fonts::gtx_char_outline(outline_form, code, px, py);
      status = filled.status;
      if (status == 0) fill_loops(filled, scale, unplaced);
    }
    if (strokes) {
      const auto lines = fonts::gtx_char_outline(second_outline_form, code, px, py);
      // When both passes run, the status of the strokes replaces that of the fill.
      status = lines.status;
      if (status == 0) stroke_loops(lines, scale, unplaced);
    }
    return status;
  });
}

int TXDRWF(std::int32_t code, float height, float width, float angle, double x, double y) {
  const Bridge& b = bridge();
  const double scale = b.mask.device_scale / 100;
  if (!(scale > 0)) return no_device_scale;
  const auto s = static_cast<float>(scale);
  // In mode 1 the mask is made of bitmaps, which cannot go through `place`, so the engine does the
  // turning. In other modes the glyph is laid out upright and `place` turns its points.
  set_state(height * s, width * s, 0, b.mask.mode == 1 ? angle : 0, 1, 1);
  const auto c = static_cast<std::uint32_t>(code);
  const fonts::CharOutline outline = fonts::gtx_char_outline(outline_form, c, 0, 0);
  if (outline.status != 0) return outline.status;
  // Starting values beyond any expected coordinate, so the first point replaces all four.
  double min_x = 99999, min_y = 99999, max_x = -99999, max_y = -99999;
  for (const fonts::Loop& loop : outline.loops) {
    for (const fonts::LoopPoint& p : loop.points) {
      min_x = std::min(min_x, p.x / scale), max_x = std::max(max_x, p.x / scale);
      min_y = std::min(min_y, p.y / scale), max_y = std::max(max_y, p.y / scale);
    }
  }
  const double half_width = (max_x - min_x) / 2;
  const double half_height = (max_y - min_y) / 2;
  const bool turned = angle != 0 && b.mask.mode != 1;
  const double cosine = std::cos(angle);
  const double sine = std::sin(angle);
  // Centres the glyph on (x, y), turning it about its middle. For extents 0 to 8 and 0 to 10 the
  // halves are 4 and 5: corner (0, 0) goes to (x - 4, y - 5) upright, and to (x + 5, y - 4) after
  // a quarter turn.
  const auto place = [&](double px, double py) {
    if (!turned) return std::pair{x - half_width + px, y - half_height + py};
    const double dx = px - half_width;
    const double dy = py - half_height;
    return std::pair{x + dx * cosine - dy * sine, y + dx * sine + dy * cosine};
  };
  if (b.mask.mode == 1 && b.x_dpi > 0 && b.y_dpi > 0) {
    const std::array one{code};
    // Kind 2 and expansion 0 become spacing 1 and expansion 1 in TXRNDR, and the sizes return to
    // height * s and width * s. The engine is thus left in the state set above, which the stroke
    // outline below still needs.
    const TextRun inches{one, 2, height * s / b.y_dpi, width * s / b.x_dpi, angle, 0, 0};
    TXRNDR(inches, (x - half_width) * scale / b.x_dpi,
           (y - half_height) * scale / b.y_dpi - 1.0 / b.y_dpi);
  } else if (b.mask.mode == 2 || b.mask.mode == 3) {
    const std::array one{c};
    const fonts::Polygon polygon = fonts::gtx_text_polygons(
        one, 0, 0, 0, b.mask.mode == 2, static_cast<double>(b.y_dpi) * b.mask.thickness);
    // The polygon goes through the same `place` as the glyph, so the mask moves and turns with it.
    if (polygon.status == 0) fill_mask_polygon(polygon, scale, place);
  }
  fill_loops(outline, scale, place);
  if (LOCKND() >= 1) {
    const auto lines = fonts::gtx_char_outline(second_outline_form, c, 0, 0);
    if (lines.status == 0) stroke_loops(lines, scale, place);
  }
  // Once the fill outline is obtained the result is 0: a mask or stroke outline that the engine
  // fails to supply is left out.
  return 0;
}

// Takes sizes and position in units that the resolution turns into dots. The engine state is
// replaced even in a mode that draws no mask, so callers must not count on theirs surviving.
void TXRNDR(const TextRun& run, double x, double y) {
  const Bridge& b = bridge();
  set_run_state(run, run.height * static_cast<float>(b.y_dpi),
                run.width * static_cast<float>(b.x_dpi));
  switch (b.mask.mode) {
    case 1: return mask_bitmaps(run, x, y);
    case 2:
    case 3: return mask_polygons(run, x, y);
    default: return;
  }
}

}  // namespace zor::drawing
