/*
 * Draws text with the current symbol of the shared table `ctxcmn()`. `CTXPLT` is the main path: it
 * switches units if needed, loads the symbol with `CTXVGK`, measures and places the text, gathers
 * the result in a `Placed` and hands that to `draw_on_canvas` for the map canvases. On the way it
 * changes the units, the kernel's position code, the map angle and clipping and puts them back at
 * the end, so code added in between must not return early. `CTEXT3` skips measuring and placing
 * and draws straight at the pen. A step whose installed call is unset is left out.
 */
#include "display/maps/text_engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "display/kernel/colours.h"
#include "display/kernel/entry.h"
#include "display/kernel/pen.h"
#include "display/kernel/text_bridge.h"
#include "display/maps/canvases.h"
#include "display/maps/composition.h"
#include "display/maps/conversions.h"
#include "display/maps/label_calls.h"
#include "display/maps/line_engine.h"
#include "display/maps/maps.h"
#include "display/maps/overposting.h"
#include "display/maps/pages.h"
#include "display/maps/symbol_table_edits.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/symbol_windows.h"
#include "display/maps/text_calls.h"
#include "platform/vkbase/line_breaks.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "project/definition/state.h"

namespace zor::drawing::maps {
namespace {

constexpr double degrees_per_radian = 57.29578;

/// Calls a text primitive of the kernel when the text library has installed it.
template <typename Member, typename... Values>
void call_text(Member member, Values&&... values) {
  const auto& call = text_calls().*member;
  if (call) call(std::forward<Values>(values)...);
}

// The map leads from symbol number to slot, and an entry of 0 or less means the symbol has none.
// Null covers that and a current number outside 1 to `symbol_count`.
[[nodiscard]] const TextSlot* current_slot() {
  const TextTable& t = ctxcmn();
  if (t.current < 1 || t.current > symbol_count || t.slot_map[t.current] <= 0) return nullptr;
  return &t.slots[t.slot_map[t.current]];
}

struct TextBox {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int lines = 1;
  LineBreakMap breaks;
};

/// The measurer's box of the text and where its lines break: x1, y1, x2, y2, the line count and
/// the break positions.
[[nodiscard]] TextBox measure(std::string_view text) {
  TextBox box;
  INIMAP(box.breaks);
  const auto& text_box = label_calls().text_box;
  // Without a measurer the text counts as one line in a box of no size. The count never falls
  // below 1, because `draw_on_canvas` divides by it.
  if (!text_box) return box;
  const LabelBox b = text_box(text);
  return {b.box[0], b.box[1], b.box[2], b.box[3], std::max(1, b.lines), b.breaks};
}

[[nodiscard]] Point turned(Point p, double degrees, Point about) {
  const double r = degrees / degrees_per_radian;
  const double dx = p.x - about.x;
  const double dy = p.y - about.y;
  return {about.x + dx * std::cos(r) - dy * std::sin(r),
          about.y + dx * std::sin(r) + dy * std::cos(r)};
}

[[nodiscard]] std::string single_backslashes(std::string line) {
  // The search goes on behind the backslash that was kept, so that one is not paired again: four
  // in a row become two, not one.
  for (std::size_t at = line.find("\\\\"); at != std::string::npos; at = line.find("\\\\", at + 1))
    line.erase(at, 1);
  return line;
}

/// Everything the drawing of one placed text needs on each canvas.
struct Placed {
  std::string_view text;
  TextBox box;
  Point pen;
  double angle = 0;
  int direction = 0;
  Point offset;
  Point shift;
  std::array<Point, 5> outline{};
  int remembered_canvas = 1;
};

// How far a line of width lw starts from the left edge of a box of width w. With w 10 and lw 4,
// alignments 1, 2 and 3 give 0, 6 and 3. Other values follow the overposting shift: a text moved
// left is set flush right, one moved right flush left. Without a sideways shift, position codes 2,
// 5 and 8 centre the line.
[[nodiscard]] double alignment_shift(const Placed& p, double w, double lw) {
  switch (ctxcmn().alignment) {
    case 1: return 0;
    case 2: return w - lw;
    case 3: return (w - lw) / 2;
    default: break;
  }
  if (p.shift.x < 0) return w - lw;
  if (p.shift.x > 0) return 0;
  const int code = ctxcmn().position;
  return code == 2 || code == 5 || code == 8 ? (w - lw) / 2 : 0;
}

void draw_line(std::string line, const Point& at, double angle, int direction, int kind) {
  CMOVE(at.x, at.y);
  if (kind == 1) {
    // The commands around the line take 7 and 10 characters, so 303 of text make 320 in all.
    if (line.size() > most_typeset_characters) line.resize(most_typeset_characters);
    call_text(&TextCalls::margin, -1.0F);
    call_text(&TextCalls::typeset, "!LIN-1;" + line + "!BAK9!LIN;");
    return;
  }
  if (direction == 2 || direction == 3 || direction == 4) {
    // As many codes as the line gives: the array is sized from the line, not fixed.
    const TextCalls& calls = text_calls();
    const std::vector<std::int32_t> codes =
        calls.codes ? calls.codes(line) : std::vector<std::int32_t>{};
    // Direction 4 sets the angle to 0 whatever the text's own is; 2 and 3 set it a quarter turn
    // on, so 30 becomes 120.
    call_text(&TextCalls::angle, static_cast<float>(direction == 4 ? 0.0 : angle + 90.0));
    Point from = at;
    if (const auto& plot = label_calls().plot_codes) plot(codes, angle, from, direction == 4);
    return;
  }
  call_text(&TextCalls::text, line);
}

void draw_on_canvas(const Placed& p, int canvas) {
  const TextTable& t = ctxcmn();
  // The function runs once for each canvas drawn, but the annotation is recorded on canvas 1 only,
  // or on canvas 0 when canvas 1 is the remembered one. Inside a canvas loop nothing is recorded.
  if (!t.canvas_loop && (canvas == 1 || (canvas == 0 && p.remembered_canvas == 1))) {
    const Point a{p.box.x1, p.box.y1};
    const Point anchor = turned(a, p.angle, p.pen);
    const std::array<double, 2> at{anchor.x + p.offset.x + p.shift.x,
                                   anchor.y + p.offset.y + p.shift.y};
    if (const auto& annotate = label_calls().annotate) annotate(p.text, at);
  }
  call_text(&TextCalls::angle, static_cast<float>(p.angle));
  // Lines share the box height evenly and are placed from the top by their lower edge: in a box
  // from 0 to 30, three lines stand at 20, 10 and 0.
  const double h = (p.box.y2 - p.box.y1) / p.box.lines;
  const double w = p.box.x2 - p.box.x1;
  const int kind = current_slot() != nullptr ? current_slot()->kind : 0;
  int start = 0;  // from 0
  for (int l = 1; l <= p.box.lines; ++l) {
    // In Main\Street the break is character 5, so the line is the 4 characters before it and the
    // next one starts at index 5, behind the backslash. With no break left, the rest of the text
    // is taken.
    const int next = NXTMAP(p.box.breaks, start);  // from 1: the break character
    const std::size_t end = next == 0 ? p.text.size() : static_cast<std::size_t>(next - 1);
    std::string line(p.text.substr(std::min<std::size_t>(start, p.text.size()),
                                   end > static_cast<std::size_t>(start) ? end - start : 0));
    if (line.size() > most_line_characters) line.resize(most_line_characters);
    double lw = w;
    // Only a text that is one uncut line can take the box width as its own. Parts of a text, and
    // canvases other than 0 and the remembered one, are measured again, since `alignment_shift`
    // needs the width of the line itself.
    const bool whole = p.box.lines == 1 && line.size() == p.text.size();
    if ((canvas != 0 && canvas != p.remembered_canvas) || !whole) {
      line = single_backslashes(line);
      const TextBox own = measure(line);
      lw = own.x2 - own.x1;
    }
    const Point at =
        turned({p.box.x1 + alignment_shift(p, w, lw), p.box.y2 - l * h}, p.angle, p.pen);
    draw_line(line, {at.x + p.shift.x + p.offset.x, at.y + p.shift.y + p.offset.y}, p.angle,
              p.direction, kind);
    start = next == 0 ? static_cast<int>(p.text.size()) : next;
  }
  if (const auto& leader = label_calls().leader; QOVPST() && leader) {
    std::array<double, 5> xs{};
    std::array<double, 5> ys{};
    for (std::size_t i = 0; i < p.outline.size(); ++i) {
      xs[i] = p.outline[i].x;
      ys[i] = p.outline[i].y;
    }
    leader(p.pen, xs, ys);
  }
}

/// The overposting shift of the outline; nothing when the text may not be placed.
[[nodiscard]] std::optional<Point> overposting_shift(const std::array<Point, 5>& outline) {
  if (!QOVPST()) return Point{0, 0};
  const auto& overpost = label_calls().overpost_text;
  if (!overpost) return Point{0, 0};
  std::array<double, 5> xs{};
  std::array<double, 5> ys{};
  for (std::size_t i = 0; i < outline.size(); ++i) {
    xs[i] = outline[i].x;
    ys[i] = outline[i].y;
  }
  if (overpost(xs, ys) != 0) return std::nullopt;
  // `overpost` moves the outline in place, and the move of the first corner stands for the whole
  // text.
  return Point{xs[0] - outline[0].x, ys[0] - outline[0].y};
}

}  // namespace

void CTEXT(std::string_view text) {
  TextTable& t = ctxcmn();
  if (!t.drape) {
    CTXPLT(text);
    return;
  }
  // The draping entries are empty: the set-up keeps its status of 0 and draws nothing.
  t.drape_set = false;
}

void CTXVGK() {
  TextTable& t = ctxcmn();
  const TextSlot* slot = current_slot();
  if (slot == nullptr) return;
  if (slot->font < 0) {
    t.current_kind = -1;
    return;
  }
  call_text(&TextCalls::angle, slot->angle);
  call_text(&TextCalls::font, slot->font);
  const bool outline_font = TXFCHK(slot->font) == 0;
  float sx = SYMSCL(t.scale) * slot->size[0];
  const float sy = SYMSCL(t.scale) * slot->size[1];
  std::array<float, 2> gaps = slot->gaps;
  for (float& g : gaps)
    if (g == 0) g = outline_font ? -100.0F : 1.0F;
  if (!outline_font && sx == 0) sx = sy;
  call_text(&TextCalls::gap, gaps[0], gaps[1]);
  call_text(&TextCalls::size, 0, sx, sy);
  call_text(&TextCalls::slant, slot->slant);
  call_text(&TextCalls::colour, slot->colour);
  const float width = slot->pen_width > 0 ? slot->pen_width : PENGET();
  PENSIZ(width, width);
  PENCAP(slot->cap);
  PENLJN(slot->join);
  call_text(&TextCalls::tile_panel, 0, 0);
  call_text(&TextCalls::mask, slot->mask_type, static_cast<float>(slot->mask_width / VALPGE(4)),
            slot->mask_colour);
  std::int32_t spacing = 4;
  // 0, 1 and 2 become 1, 2 and 3, and other values 4. An outline font gets 2 for all but 0, so the
  // order of the tests matters.
  if (slot->spacing == 0) {
    spacing = 1;
  } else if (slot->spacing == 1 || outline_font) {
    spacing = 2;
  } else if (slot->spacing == 2) {
    spacing = 3;
  }
  call_text(&TextCalls::spacing, spacing);
  t.current_kind = slot->kind;
  call_text(&TextCalls::direction, slot->direction == 4 ? 2 : slot->direction);
}

void CTXPLT(std::string_view text) {
  if (text.empty() || VALCTX(5) < 1 || VALCTX(1) < 0) return;
  const int units = static_cast<int>(VALMAP(5));
  const double map_angle = VALMAP(6);
  const bool map_units = units == 2 || units == 3;
  const bool rotated = map_units && map_angle != 0;
  bool units_changed = false;
  if (units == 4 || (units == 2 && project::VALPRJ(project::Side::input,
                                                   project::SideItem::active_projection) != -1)) {
    // A failed switch returns before other state has changed, so there is nothing to put back.
    if (CUNITS(units == 4 ? 1 : 3) != Status::ok) return;
    units_changed = true;
  }
  CTXVGK();
  Point pen{CWHERE().x, CWHERE().y};
  const auto kept_cursor = static_cast<std::int32_t>(VALOF(7));
  // `draw_on_canvas` places lines by their lower left end, so the kernel's position code has to be
  // 1 until the old one is put back.
  TXICUR(1);
  const bool clip_kept = VALMAP(16) > 0;
  // On a turned map the angle is set to 0 and the pen is turned by hand about the point from
  // `VALMAP(14)` and `VALMAP(15)`, so that box, outline and lines are worked out in one set of
  // axes.
  if (rotated) {
    MAPCLP(0);
    MAPANG(0.0);
    pen = turned(pen, map_angle, {VALMAP(14), VALMAP(15)});
  } else {
    CMAP();
  }
  const bool typeset = current_slot() != nullptr && current_slot()->kind == 1;
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  // A typeset text that is nothing but !LIN; in upper or lower case is measured with a blank
  // before it. What is drawn stays the caller's text.
  Placed p{.text = text, .box = measure(typeset && upper == "!LIN;" ? " !LIN;" : text)};
  p.pen = pen;
  p.angle = VALCTX(2);
  p.direction = static_cast<int>(VALCTX(29));
  p.offset = {TRNDIS2(VALCTX(13), pen.x, pen.y), TRNDIS2(VALCTX(14), pen.x, pen.y)};
  if (const auto& locate = label_calls().locate) {
    std::array<double, 4> placed{p.box.x1, p.box.y1, p.box.x2, p.box.y2};
    locate(pen.x, pen.y, placed);
    p.box.x1 = placed[0];
    p.box.y1 = placed[1];
    p.box.x2 = placed[2];
    p.box.y2 = placed[3];
  }
  const std::array<Point, 4> corners{Point{p.box.x1, p.box.y1}, Point{p.box.x2, p.box.y1},
                                     Point{p.box.x2, p.box.y2}, Point{p.box.x1, p.box.y2}};
  // The fifth point repeats the first and closes the outline. The offset is added after turning,
  // so it runs along the axes and not along the text.
  for (int i = 0; i < 5; ++i) {
    const Point q = turned(corners[i % 4], p.angle, pen);
    p.outline[i] = {q.x + p.offset.x, q.y + p.offset.y};
  }
  p.remembered_canvas = VALCAN(2);
  if (const auto shift = overposting_shift(p.outline)) {
    p.shift = *shift;
    GRPBEG();
    draw_on_map_canvases(!ctxcmn().canvas_loop, [&p](int canvas) { draw_on_canvas(p, canvas); });
  }
  // A refused text gives the kernel its text position back too.
  TXICUR(kept_cursor);
  if (rotated) {
    MAPANG(map_angle);
    MAPCLP(clip_kept ? 1 : 0);
  }
  if (units_changed) (void)CUNITS(units);
}

void CTEXT3(std::string_view text) {
  const TextSlot* slot = current_slot();
  if (slot == nullptr || slot->kind < 0) return;
  CTXVGK();
  if (text.empty()) return;
  const TextTable& t = ctxcmn();
  TXICUR(t.position);
  if (t.offset_x != 0 || t.offset_y != 0) {
    const PagePoint at = CWHERE();
    CMOVE(at.x + TRNDIS(t.offset_x), at.y + TRNDIS(t.offset_y));
  }
  if (slot->kind == 1) {
    std::string line(text.substr(0, most_typeset_characters));
    call_text(&TextCalls::margin, -1.0F);
    call_text(&TextCalls::typeset, "!LIN-1;" + line + "!BAK9!LIN;");
  } else {
    call_text(&TextCalls::text, text);
  }
}

// Changes the stored symbol and not the kernel's state, so the new size counts from the next
// `CTXVGK` on. Without a current slot the call does nothing.
void CTXSIZ(float x, float y) {
  TextTable& t = ctxcmn();
  if (current_slot() == nullptr) return;
  t.slots[t.slot_map[t.current]].size = {x, y};
  SYMUPD(static_cast<int>(SymbolKind::text), t.current);
  t.changed = true;
}

void CTXFNT(std::int32_t font) {
  // Only fonts above 40 that pass `TXFCHK` are looked up by name. A failed lookup leaves the
  // symbol with its old font.
  if (TXFCHK(font) == 0 && font > 40) {
    const int status = TXFNAM(font).status;
    if (status != 0 || FNTNUL() != 0) {
      MESINT(font);
      NONFTL("Font %1% does not exist.");
      return;
    }
  }
  TextTable& t = ctxcmn();
  if (current_slot() == nullptr) return;
  t.slots[t.slot_map[t.current]].font = font;
  SYMUPD(static_cast<int>(SymbolKind::text), t.current);
  t.changed = true;
}

void CTXCLR(std::int32_t index) {
  const ColorRecord colour = HDWCLR(index);
  CTXTRU(colour);
}

void CNUMBR(std::int64_t n) { CTEXT(trim_right(CHRNUM(static_cast<double>(n), 0, 16))); }

}  // namespace zor::drawing::maps
