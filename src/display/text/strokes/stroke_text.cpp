/*
 * Measures and draws strings of character codes, from the stroke-font store or through the outline
 * engine. A stroke character goes from store words through decode into a Glyph, and draw_glyph
 * then draws it in font units under a modelling frame that moves along the string. A character
 * that cannot be found or decoded becomes a placeholder box, and the string goes on. EMTEXT
 * encloses all drawing between begin_drawing and end_drawing, which change kernel settings and put
 * them back, so code between the two must return normally.
 */
#include "display/text/strokes/stroke_text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "display/kernel/drivers.h"
#include "display/kernel/entry.h"
#include "display/kernel/fills.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/polylines.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"
#include "display/text/fonts/font_table.h"
#include "display/text/fonts/outline_bridge.h"
#include "display/text/fonts/stroke_store.h"
#include "display/text/state/text_state.h"
#include "display/text/strokes/arcs.h"
#include "display/text/strokes/thick_lines.h"

namespace zor::drawing::text {
namespace {

constexpr int measure_routine = 17;
constexpr int measure_without_gap_routine = 948;
constexpr int draw_routine = 294;
constexpr std::size_t most_points = 5000;
constexpr std::int32_t scale_refused = 7301;

/// The warnings of a damaged character.
namespace warning {
constexpr int stray_point = 31;   ///< Measuring: a point word where a command belongs.
constexpr int broken_pair = 32;   ///< Measuring: a two-word point cut by a command.
constexpr int drawn_stray = 32;   ///< Drawing: a point word where a command belongs.
constexpr int drawn_broken = 33;  ///< Drawing: a two-word point cut by a command.
constexpr int too_many_points = 24;
constexpr int zero_scale = 25;
}  // namespace warning

// The values are the last two digits of a negated command word; the digits before them give the
// packing of the points that follow. The word -308 means a width box with points in packing 3.
enum class Op : std::int32_t {
  none = 0,
  polyline = 1,
  dots = 2,
  filled = 3,
  outline = 4,
  arc = 5,
  mark_on = 6,
  mark_off = 7,
  width_box = 8,
  thick = 9,
};

struct FontPoint {
  float x = 0;
  float y = 0;
  // Whether a mark was on when the point was decoded; passed_points filters by its changes.
  bool mark = false;
};

struct Stroke {
  Op op = Op::none;
  std::vector<FontPoint> points;
};

// The value packing means that points followed a command whose packing is not 1 to 4.
enum class Damage { none, stray_point, broken_pair, packing };

/// A decoded character. Its strokes and their points are kept when it is decoded again, so that
/// the characters of one text reuse the space of those before them.
class Glyph {
 public:
  Damage damage = Damage::none;
  bool overflow = false;

  // Only the first used_ entries belong to the current character; later ones are left over from
  // longer characters.
  [[nodiscard]] std::span<const Stroke> strokes() const { return std::span(strokes_).first(used_); }
  [[nodiscard]] bool empty() const { return used_ == 0; }
  // Needs at least one open stroke; decode sees to that before it asks.
  [[nodiscard]] Stroke& last() { return strokes_[used_ - 1]; }
  /// Opens an empty stroke drawn by `op`.
  void add(Op op) {
    if (used_ == strokes_.size()) strokes_.emplace_back();
    Stroke& stroke = strokes_[used_++];
    stroke.op = op;
    // Clearing the points keeps their storage, which is what makes the reuse work.
    stroke.points.clear();
  }
  void clear() {
    used_ = 0;
    damage = Damage::none;
    overflow = false;
  }

 private:
  std::vector<Stroke> strokes_;
  std::size_t used_ = 0;
};

/// The character cell of a font block.
struct Cell {
  float xmin = 0;
  float xmax = 0;
  float ymin = 0;
  float ymax = 0;
  [[nodiscard]] float width() const { return xmax - xmin; }
  [[nodiscard]] float height() const { return ymax - ymin; }
};

Cell cell_of(std::int32_t block) {
  return {static_cast<float>(store_word(block + font_block::cell)),
          static_cast<float>(store_word(block + font_block::cell + 1)),
          static_cast<float>(store_word(block + font_block::cell + 2)),
          static_cast<float>(store_word(block + font_block::cell + 3))};
}

/// The font block of the current text font after the store's checks; nothing after a refusal.
std::optional<std::int32_t> checked_block(int routine) {
  const std::int32_t font = kernel().text_font;
  // Word 1 holds the position of the end mark. Finding the mark there comes first, before the font
  // count and the block positions in the store are relied on.
  if (store_word(store_word(1)) != end_mark) return refuse(routine, 30), std::nullopt;
  // Word 0 is the highest font number that may be asked for.
  if (font < 0 || font > store_word(0)) return refuse(routine, 21), std::nullopt;
  const std::int32_t block = font_block_of(font);
  if (block == 0) return refuse(routine, 22), std::nullopt;
  // A block names the slot it belongs to, so a position that leads to another font's block is
  // caught here.
  if (store_word(block + font_block::slot) != font) return refuse(routine, 23), std::nullopt;
  return block;
}

/// The stroke words of the character block at `position`, without its end marker, in `words`.
void stroke_words(std::int32_t position, std::vector<std::int32_t>& words) {
  words.clear();
  // The first word of a character block is the position of its end. The loop is also limited by
  // the last word of the store, so a wrong end position cannot lead outside it.
  const std::int32_t end = store_word(position);
  for (std::int64_t w = std::int64_t{position} + 1; w < end && w <= store_last_word; ++w) {
    words.push_back(store_word(w));
  }
}

/// Decodes the point words from `i` up to the next command in packing `k`.
Damage decode_points(std::span<const std::int32_t> words, std::size_t& i, std::int32_t k, bool mark,
                     Stroke& stroke, bool& overflow) {
  const auto add = [&](std::int32_t x, std::int32_t y) {
    const FontPoint p{static_cast<float>(x), static_cast<float>(y), mark};
    if (stroke.points.size() < most_points) {
      stroke.points.push_back(p);
    } else {
      // Once 5000 points are held, each further one replaces the last, so the stroke still
      // finishes at its true end point.
      stroke.points.back() = p;
      overflow = true;
    }
  };
  // Point words are zero or positive; a negative word is the next command and is left for the
  // caller.
  for (; i < words.size() && words[i] >= 0; ++i) {
    const std::int32_t w = words[i];
    switch (k) {
      // Two points in one word, each with x in the high four bits and y + 3 in the low four. The
      // word 9540 is 37 * 256 + 68 and gives (2, 2) and (4, 1). A low byte of 128 or more means
      // that there is no second point.
      case 1: {
        const std::int32_t high = w / 256;
        const std::int32_t low = w - 256 * high;
        add(high / 16, high % 16 - 3);
        if (low < 128) add(low / 16, low % 16 - 3);
        break;
      }
      // One point in one word, both coordinates raised by 50: 15420 is 60 * 256 + 60 and gives
      // (10, 10).
      case 2: {
        const std::int32_t x = w / 256 - 50;
        add(x, w - 256 * (x + 50) - 50);
        break;
      }
      case 3:
        // Each point takes two words, both raised by 10000, so 10005 and 9990 give (5, -10). A
        // negative second word is a command that cuts the pair.
        if (i + 1 >= words.size() || words[i + 1] < 0) return Damage::broken_pair;
        add(w - 10000, words[i + 1] - 10000);
        ++i;
        break;
      // One point in one word, both coordinates raised by 256: 1089786 is 266 * 4096 + 250 and
      // gives (10, -6).
      case 4: add(w / 4096 - 256, w % 4096 - 256); break;
      // Reached only when a point follows, so a command without points may carry any packing.
      default: return Damage::packing;
    }
  }
  return Damage::none;
}

void decode(std::span<const std::int32_t> words, Glyph& glyph) {
  glyph.clear();
  // Only the first word needs this test. Later on decode_points consumes the words up to the next
  // negative one, so the loop below begins each round at a command.
  if (!words.empty() && words.front() >= 0) {
    glyph.damage = Damage::stray_point;
    return;
  }
  bool mark = false;
  std::size_t i = 0;
  while (i < words.size()) {
    const std::int32_t command = -words[i++];
    const std::int32_t k = command / 100;
    const auto op = static_cast<Op>(command % 100);
    if (op == Op::mark_on || op == Op::mark_off) {
      // A mark command opens no stroke of its own: the points after it join the current stroke, so
      // the mark can change in the middle of a line.
      mark = op == Op::mark_on;
      // A character that begins with a mark command gets a stroke without a drawing operation, so
      // that last() has something to return.
      if (glyph.empty()) glyph.add(Op::none);
    } else {
      glyph.add(op);
    }
    glyph.damage = decode_points(words, i, k, mark, glyph.last(), glyph.overflow);
    // The strokes decoded so far stay in the glyph; drawable rejects the character as a whole.
    if (glyph.damage != Damage::none) return;
  }
}

/// The width of one character in proportional spacing: its width box scaled to the character
/// width, or the full cell when it has none or is damaged.
float box_width(std::int32_t position, float cw, float cell_width, int routine) {
  std::vector<std::int32_t> words;
  stroke_words(position, words);
  if (words.empty()) return cw;
  if (words.front() >= 0) {
    refuse(routine, warning::stray_point, ErrorClass::device_choice);
    return cw;
  }
  const std::int32_t command = -words.front();
  // Only the first command is looked at, so a width box further on in the character does not count
  // for measuring.
  if (command % 100 != static_cast<std::int32_t>(Op::width_box)) return cw;
  Stroke box;
  bool overflow = false;
  std::size_t i = 1;
  const Damage damage = decode_points(words, i, command / 100, false, box, overflow);
  if (damage == Damage::broken_pair) {
    refuse(routine, warning::broken_pair, ErrorClass::device_choice);
    return cw;
  }
  // The box needs its two corner points, and the cell width is a divisor below.
  if (damage != Damage::none || box.points.size() < 2 || !(cell_width > 0)) {
    refuse(routine, warning::stray_point, ErrorClass::device_choice);
    return cw;
  }
  // A box from x = 1 to x = 4 in a cell 6 wide, with a character width of 12, gives 3 * 12 / 6 =
  // 6.
  return (box.points[1].x - box.points[0].x) * cw / cell_width;
}

/// The pending error goes back to `kept` when none is pending or the pending one only says that a
/// colour was already set.
void keep_error(std::int32_t kept) {
  KernelState& k = kernel();
  // The last two digits of an error word are the error number, as in 15101, error 1 of routine
  // 151.
  if (k.error_word == 0 || k.error_word % 100 == error::no_value) k.error_word = kept;
}

LineMeasure measure(std::span<const std::int32_t> codes, float max, bool gap_after_last,
                    int routine) {
  KernelState& k = kernel();
  const float cw = k.text_size[0];
  const float g = cw * k.gaps[0];
  const auto n = static_cast<std::int32_t>(codes.size());
  LineMeasure m;
  // Spacing outside 2 to 4 gives all characters the same advance, so the fonts are not consulted
  // and no font error can arise.
  if (k.text_spacing < 2 || k.text_spacing > 4) {
    const float advance = cw + g;
    m.count = n;
    // The gap is added to the limit because the last character needs none after it. With width 2,
    // gap 1 and a limit of 8, (8 + 1) / 3 allows 3 characters, which take 3 * 3 - 1 = 8. A limit
    // of 0 or less means no limit.
    if (max > 0 && advance > 0) m.count = std::clamp(whole((max + g) / advance), 0, n);
    m.width = advance * static_cast<float>(m.count) - (gap_after_last ? 0 : g);
    return m;
  }
  if (outline_font(k.text_font)) {
    // Sizes are multiplied by this for the engine, and its advance is divided by it to return to
    // the caller's units.
    const float dots = 1 / k.device_unit_size;
    const auto advance =
        outline_advance({codes, k.text_spacing, k.text_size[1] * dots, cw * dots, k.text_slant,
                         k.text_angle, k.gaps[0], engine_font(k.text_font)});
    m.width = advance ? *advance / dots : 0;
    return m;
  }
  const auto block = checked_block(routine);
  if (!block) return m;
  const float cell_width = cell_of(*block).width();
  for (std::int32_t i = 0; i < n; ++i) {
    // The earlier error is set aside so that the test below sees only what TXTPAG did. When the
    // character is not found, the full width is used and the new error stays pending.
    const std::int32_t held = IERRNM(1);
    const std::int32_t position = TXTPAG(codes[static_cast<std::size_t>(i)], k.text_font);
    float width = cw;
    if (IERRNM(0) == 0) {
      k.error_word = held;
      width = box_width(position, cw, cell_width, routine);
    }
    // Without a gap after the last character the gap is counted before each one but the first, so
    // n characters have n - 1 gaps.
    if (gap_after_last || i > 0) width += g;
    // Stops at the first character that does not fit; count and width then describe the ones
    // before it.
    if (max > 0 && m.width + width > max) break;
    m.width += width;
    ++m.count;
  }
  return m;
}

// ---------------------------------------------------------------------------------------------
// Drawing

/// The settings that stroke text changes while it draws.
struct DrawingSettings {
  bool relative = false;
  bool modelling = false;
  std::int32_t dash = 0;
  std::int32_t fill_value = 0;
  bool fill = false;
  ColorRecord line{};
  ColorRecord shade{};
};

void fill_panel(std::int32_t value, bool on) { FILPAN(value, on ? 1 : 0); }

void shade_colour(const ColorRecord& colour) { SHDCLR(colour); }

// The returned settings must reach end_drawing; nothing else keeps them.
DrawingSettings begin_drawing() {
  KernelState& k = kernel();
  // The values follow the member order of DrawingSettings.
  const DrawingSettings saved{k.relative,  k.modelling_on, k.dash_pattern, k.fill_value,
                              k.fill != 0, k.line_colour,  k.shade_colour};
  k.relative = false;
  // The characters are placed by the modelling frame, so it has to be in force even when the user
  // has switched it off.
  k.modelling_on = true;
  DASHPT(0);
  fill_panel(0, true);
  shade_colour(k.text_colour);
  if (!k.panels) fill_panel(24, true);
  // Setting a colour that is already set can raise a notice, which keep_error drops in favour of
  // the error that was pending before.
  const std::int32_t kept = IERRNM(1);
  LINCLR(k.text_colour);
  keep_error(kept);
  return saved;
}

void end_drawing(const DrawingSettings& saved) {
  KernelState& k = kernel();
  // Done while the frame of the string still stands and relative mode is off: after stroke text
  // the frame's origin is where the next character would begin, and the pen is left there.
  MOVE(0, 0);
  DASHPT(saved.dash);
  fill_panel(saved.fill_value, saved.fill);
  const std::int32_t kept = IERRNM(1);
  LINCLR(saved.line);
  shade_colour(saved.shade);
  keep_error(kept);
  k.relative = saved.relative;
  k.modelling_on = saved.modelling;
  // Comes after the MOVE, which needs the frame.
  TRIDNT(0);
}

/// Where the characters of one string stand in font units and how they advance.
struct CharacterFrame {
  Cell cell;
  float u = 1;  ///< A sixth of the cell width.
  float v = 1;  ///< An eleventh of the cell height.
  float gap = 0;
  float pen_step = 0;  ///< A device step in font units, the spacing of thick-stroke outlines.
};

/// The origin of a character in font units and its advance.
struct CharacterPlace {
  float ox = 0;
  float oy = 0;
  float width = 0;
};

// Draws a box 6 by 11 units large with a question mark in it, from the origin of the current
// character. It needs only u and v, so it works for a character whose data cannot be read.
void placeholder(const CharacterFrame& f) {
  const float u = f.u;
  const float v = f.v;
  MOVE(6 * u, 11 * v);
  for (const auto& [x, y] : {std::pair{0.0F, 11 * v}, {0.0F, 0.0F}, {6 * u, 0.0F}, {6 * u, 11 * v}})
    DRAW(x, y);
  MOVE(2 * u, 8 * v);
  for (const auto& [x, y] :
       {std::pair{2 * u, 9 * v}, {4 * u, 9 * v}, {4 * u, 6 * v}, {3 * u, 6 * v}, {3 * u, 4 * v}})
    DRAW(x, y);
  MOVE(3 * u, 2 * v);
  DRAW(3 * u, v);
}

/// The points of a stroke that pass the mark filter, relative to the character origin.
void passed_points(const Stroke& stroke, float ox, float oy, std::vector<float>& xs,
                   std::vector<float>& ys) {
  xs.clear();
  ys.clear();
  // A point passes when its mark equals that of the point before it, and the mark counts as off at
  // the start. Marks off, off, on, on, off let points 1, 2 and 4 through.
  bool before = false;
  for (const FontPoint& p : stroke.points) {
    if (p.mark == before) {
      xs.push_back(p.x - ox);
      ys.push_back(p.y - oy);
    }
    before = p.mark;
  }
}

void centre_line(std::span<const float> xs, std::span<const float> ys) {
  SKIP();
  if (!xs.empty()) POLY(xs, ys);
}

/// Draws the strokes of one character; op 8 may move its origin and set its width.
void draw_glyph(const Glyph& glyph, const CharacterFrame& f, CharacterPlace& place,
                std::vector<float>& xs, std::vector<float>& ys) {
  const KernelState& k = kernel();
  float height = f.cell.height();
  float& ox = place.ox;
  float& oy = place.oy;
  float& width = place.width;
  for (const Stroke& stroke : glyph.strokes()) {
    // Uses the origin as it stands now, so a width box shifts only the strokes after it.
    passed_points(stroke, ox, oy, xs, ys);
    switch (stroke.op) {
      case Op::polyline: centre_line(xs, ys); break;
      case Op::dots:
        for (std::size_t i = 0; i < xs.size(); ++i) {
          // A line of no length makes the dot.
          MOVE(xs[i], ys[i]);
          DRAW(xs[i], ys[i]);
        }
        break;
      case Op::filled: {
        // The edge is drawn over the panel as well.
        PANEL(xs, ys);
        auto n = static_cast<std::int32_t>(xs.size());
        LINE(n, xs, ys);
        break;
      }
      case Op::outline:
        // Drawn only where there are no panels, as a substitute for filled shapes.
        if (!k.panels) centre_line(xs, ys);
        break;
      case Op::arc:
        // The arc starts wherever the stroke before it left the pen; its own two points are the
        // middle and the end.
        if (xs.size() >= 2) ARC3PT(xs[0], ys[0], xs[1], ys[1]);
        break;
      case Op::width_box:
        // The corners are taken unfiltered and in font coordinates, because they become the new
        // origin that is subtracted from later points.
        if (k.text_spacing == 2 && stroke.points.size() >= 2) {
          const FontPoint& a = stroke.points[0];
          const FontPoint& b = stroke.points[1];
          ox = a.x;
          oy = a.y;
          width = b.x - a.x;
          height = b.y - a.y;
        }
        break;
      case Op::thick:
        if (k.pen_type_value != 0) {
          if (f.pen_step > 0) {
            // The stroke is height / pen_type_value thick, expressed in pen steps: a height of 24,
            // a value of 8 and a step of 0.5 give 6 steps.
            const std::int32_t count = whole(height / k.pen_type_value / f.pen_step + 0.5F);
            FATLIN(xs, ys, count, f.pen_step, k.pen_type);
          } else {
            centre_line(xs, ys);
          }
        }
        break;
      default: break;
    }
  }
}

/// Whether a decoded character can be drawn; a damaged one raises its warning.
bool drawable(const Glyph& glyph) {
  switch (glyph.damage) {
    case Damage::none: break;
    case Damage::broken_pair:
      refuse(draw_routine, warning::drawn_broken, ErrorClass::device_choice);
      return false;
    // Covers both a stray point and an unknown packing.
    default: refuse(draw_routine, warning::drawn_stray, ErrorClass::device_choice); return false;
  }
  // Checked for the whole character before drawing begins, so a bad arc cannot leave half a
  // character beside the placeholder.
  for (const Stroke& stroke : glyph.strokes()) {
    if (stroke.op == Op::arc && stroke.points.size() < 2) {
      refuse(draw_routine, warning::drawn_stray, ErrorClass::device_choice);
      return false;
    }
  }
  // Too many points only raise the warning; the shortened character is still drawn.
  if (glyph.overflow) refuse(draw_routine, warning::too_many_points, ErrorClass::device_choice);
  return true;
}

void draw_stroke_text(std::span<const std::int32_t> codes, std::int32_t block) {
  KernelState& k = kernel();
  CharacterFrame f;
  f.cell = cell_of(block);
  // A cell without width or height would make the scale divide by zero. The 6 by 11 substitute
  // makes u and v equal 1, and every character then becomes a placeholder.
  const bool damaged_cell = !(f.cell.width() > 0) || !(f.cell.height() > 0);
  const float cell_width = damaged_cell ? 6 : f.cell.width();
  const float cell_height = damaged_cell ? 11 : f.cell.height();
  const DevicePoint origin = WHERE();
  // Translation, rotation and scale build a frame with its origin at the pen and font units along
  // its axes. All coordinates below are in that frame.
  TRANSL(origin.x, origin.y);
  // ROTATE multiplies by the angle unit, so the radians are divided by it here. The y axis turns
  // by the slant less than the x axis, which leans the characters.
  ROTATE(k.text_angle / k.angle_unit, (k.text_angle - k.text_slant) / k.angle_unit);
  const std::int32_t kept = IERRNM(1);
  // The slanted y axis reaches only cos(slant) of its length upwards; dividing by it keeps the
  // text height. At a slant of 60 degrees the y scale is doubled.
  SCALE(k.text_size[0] / cell_width,
        k.text_size[1] / (std::fabs(std::cos(k.text_slant)) * cell_height));
  if (IERRNM(0) == scale_refused)
    return refuse(draw_routine, warning::zero_scale, ErrorClass::device_choice);
  // The earlier error returns only when the scaling raised none of its own.
  if (IERRNM(0) == 0) k.error_word = kept;
  f.u = cell_width / 6;
  f.v = cell_height / 11;
  // In font units; the x scale turns it into text_size[0] * gaps[0], the same gap that measure
  // counts.
  f.gap = cell_width * k.gaps[0];
  const float q = 100 / k.raster_resolution;
  // Transforming a small device step back must wait until the scale is set, since the pen step is
  // wanted in font units.
  const DevicePoint a = REVTRN(0, 0);
  const DevicePoint b = REVTRN(q, q);
  f.pen_step = std::hypot(b.x - a.x, b.y - a.y);
  const bool marker = text_state().marker_text;
  // Kept from character to character: the store's words, the decoded strokes, the points drawn.
  std::vector<std::int32_t> words;
  Glyph glyph;
  std::vector<float> xs;
  std::vector<float> ys;
  for (const std::int32_t code : codes) {
    // Markers are centred on the pen, other text starts at the low corner of its cell. The centre
    // is moved to a whole font unit: a cell from 0 to 21 gives 10.5 + 0.5 = 11.
    CharacterPlace place{
        .ox = marker ? std::trunc((f.cell.xmin + f.cell.xmax) / 2 + 0.5F) : f.cell.xmin,
        .oy = marker ? std::trunc((f.cell.ymin + f.cell.ymax) / 2 + 0.5F) : f.cell.ymin,
        .width = cell_width};
    const std::int32_t held = IERRNM(1);
    const std::int32_t position = TXTPAG(code, k.text_font);
    bool drawn = false;
    // Read before the earlier error is put back, while the word still tells what TXTPAG found.
    bool damaged = damaged_character(IERRNM(0));
    if (IERRNM(0) == 0) {
      k.error_word = held;
      stroke_words(position, words);
      decode(words, glyph);
      if (damaged_cell) {
        refuse(draw_routine, warning::drawn_stray, ErrorClass::device_choice);
      } else if (drawable(glyph)) {
        draw_glyph(glyph, f, place, xs, ys);
        drawn = true;
      }
      damaged = !drawn;
    }
    if (!drawn) {
      // The warning word alone would leave the user a box with no word of the damaged file.
      if (damaged) report_damaged_character(k.text_font, code);
      placeholder(f);
      place.width = cell_width;
    }
    // Moves the frame itself, so the steps add up and each character is drawn from the origin.
    TRANSL(place.width + f.gap, 0);
  }
}

void draw_outline_text(std::span<const std::int32_t> codes) {
  const KernelState& k = kernel();
  const DevicePoint p = WHERE();
  const OutlineRun run{codes,        k.text_spacing, k.text_size[1], k.text_size[0],
                       k.text_slant, k.text_angle,   k.gaps[0],      engine_font(k.text_font)};
  // A marker is handed over whole, with no regard to the spacing mode.
  if (text_state().marker_text) return draw_filled_glyph(run, p.x, p.y);
  if (k.text_spacing >= 2 && k.text_spacing <= 4) {
    return draw_outlines(run, p.x, p.y, k.raster_resolution);
  }
  // In fixed spacing the engine gets one character at a time, and the pen advances here along the
  // text angle by the same width plus gap that measure uses.
  const float advance = k.text_size[0] + k.text_size[0] * k.gaps[0];
  DevicePoint at = p;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    OutlineRun one = run;
    one.codes = codes.subspan(i, 1);
    draw_outlines(one, at.x, at.y, k.raster_resolution);
    at = {at.x + advance * std::cos(k.text_angle), at.y + advance * std::sin(k.text_angle)};
  }
}

}  // namespace

LineMeasure LINSIZ(std::span<const std::int32_t> codes, float max) {
  return measure(codes, max, true, measure_routine);
}

LineMeasure LINSIZ2(std::span<const std::int32_t> codes, float max) {
  return measure(codes, max, false, measure_without_gap_routine);
}

void EMTEXT(std::span<const std::int32_t> codes) {
  // Decides once for the whole string which of the two ways of drawing is taken.
  const bool stroke = !outline_font(kernel().text_font);
  std::int32_t block = 0;
  if (stroke) {
    // Checked before begin_drawing, so a refused font leaves the kernel settings untouched.
    const auto checked = checked_block(draw_routine);
    if (!checked) return;
    block = *checked;
  }
  const DrawingSettings saved = begin_drawing();
  if (stroke) {
    draw_stroke_text(codes, block);
  } else {
    draw_outline_text(codes);
  }
  end_drawing(saved);
}

}  // namespace zor::drawing::text
