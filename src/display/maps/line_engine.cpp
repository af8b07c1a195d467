/*
 * Takes interleaved points through projection, reduction and the current line symbol to the
 * kernel. `CLINE` hands undraped lines to `CLINE2`, which cuts them into projected parts; a part
 * then goes through `draw_on_canvas`, once or canvas by canvas, where it is reduced and sent to
 * the polyline or the layer drawer. The line table from `clncmn` is shared throughout: it holds
 * the current symbol, the reduction settings and, in a batch, the pen already sent. `CMOVE` and
 * `CDRAW` share the pen point, so a move belongs before the first draw.
 */
#include "display/maps/line_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "display/kernel/entry.h"
#include "display/kernel/lines.h"
#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/maps/canvases.h"
#include "display/maps/conversions.h"
#include "display/maps/label_calls.h"
#include "display/maps/maps.h"
#include "display/maps/pages.h"
#include "display/maps/symbol_table_edits.h"
#include "display/maps/symbol_tables.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/line_editing.h"

namespace zor::drawing::maps {
namespace {

/// The map point of the last `CMOVE` or `CDRAW`, before projection.
Point pen_point;

/// The line symbol that draws arrow heads.
constexpr int arrow_symbol = 1001;

using Line = std::vector<Point>;

// The count is halved in whole numbers, so an odd last value is dropped.
[[nodiscard]] Line points_of(std::span<const double> xy, LineOrder order) {
  Line line(xy.size() / 2);
  for (std::size_t i = 0; i < line.size(); ++i)
    line[i] = {xy[2 * i], xy[2 * i + 1]};
  if (order == LineOrder::reversed) std::reverse(line.begin(), line.end());
  return line;
}

[[nodiscard]] std::vector<double> interleaved(const Line& line) {
  std::vector<double> xy(2 * line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    xy[2 * i] = line[i].x;
    xy[2 * i + 1] = line[i].y;
  }
  return xy;
}

/// The rows of the current symbol, in row order.
[[nodiscard]] std::vector<int> symbol_rows(int symbol) {
  const LineTable& t = clncmn();
  std::vector<int> rows;
  // Rows count from 1 and the rows of a symbol lie together, so the first row of another owner
  // ends the list. A first row of 0 or less gives an empty list, which `draw_on_canvas` answers
  // with false.
  for (int i = first_line_row(symbol); i > 0 && i <= std::min(t.count, row_count); ++i) {
    if (t.rows[i].owner != symbol) break;
    rows.push_back(i);
  }
  return rows;
}

// Only a layer that passes here may skip the layer drawer: an offset or a second length cannot be
// shown by the plain polyline.
[[nodiscard]] bool is_single_plain_layer(const std::vector<int>& rows) {
  if (rows.size() != 1) return false;
  const LineRow& r = clncmn().rows[rows.front()];
  return r.type == 8 && r.offset == 0 && r.length_b == 0;
}

/// Reduces the line when the table asks for it; the kept points, in order.
void reduce(Line& line) {
  const LineTable& t = clncmn();
  if (!t.reduce || line.size() <= 2) return;
  // A negative tolerance means the pen's own size. The test below is written so that zero and a
  // value that is not a number both leave the line whole.
  const float tolerance = t.tolerance < 0 ? PENGET() : t.tolerance;
  if (!(tolerance > 0)) return;
  const double d = TRNDIS(tolerance);
  // Method 2 packs the kept points at the front of the line and answers their number; the other
  // answers the indices to keep, so the points are copied out here.
  if (t.reduction_method == 2) {
    line.resize(REDBND(line, d));
    return;
  }
  const std::vector<std::size_t> kept = REDUCE(line, d);
  if (kept.size() >= line.size()) return;
  Line reduced;
  reduced.reserve(kept.size());
  for (const std::size_t i : kept)
    reduced.push_back(line[i]);
  line = std::move(reduced);
}

/// The kernel's polyline takes 500 points: a longer line goes in pieces that share their ends.
void line_in_pieces(std::span<const float> xy) {
  const std::size_t points = xy.size() / 2;
  // The step is one less than a full piece: 1200 points go as 0 to 499, 499 to 998 and 998 to
  // 1199. The test keeps a single left-over point, as with exactly 500, from becoming a piece.
  for (std::size_t first = 0; first + 1 < points; first += most_line_points - 1) {
    const std::size_t count = std::min<std::size_t>(most_line_points, points - first);
    std::int32_t n = static_cast<std::int32_t>(count);
    LINE2(n, xy.subspan(2 * first, 2 * count));
  }
}

[[nodiscard]] std::vector<float> single_page_points(const Line& line, int units) {
  const std::vector<double> xy = interleaved(line);
  std::vector<float> out(xy.size());
  // Units 1 are page coordinates already and are only narrowed to float.
  if (units == 1) {
    std::transform(xy.begin(), xy.end(), out.begin(),
                   [](double v) { return static_cast<float>(v); });
  } else {
    TRNPG2(xy, out, 0);
  }
  return out;
}

void draw_single_plain_layer(const Line& line, int units, int symbol, int row) {
  LineTable& t = clncmn();
  const LineRow& r = t.rows[row];
  const float s = SYMSCL(t.scale);
  const std::vector<float> page = single_page_points(line, units);
  if (r.pen_width <= 0) {
    const float w = std::max(r.width, PENGET()) * s;
    PENSIZ(w, w);
  }
  const float w = std::max(r.width, r.pen_width) * s;
  // Pattern, cap and join are sent once per symbol within a batch; outside a batch they go out for
  // every line.
  if (!(t.batch && t.pen_sent && t.cached_symbol == symbol)) {
    DASHPT(r.pattern);
    if (r.pen_width > 0) PENSIZ(w, w);
    PENCAP(r.cap);
    PENLJN(r.join);
    t.pen_sent = true;
    t.cached_symbol = symbol;
  }
  LINCLR(r.colour);
  // On the cached path nothing above has set the size, so it is compared with the size in force
  // and sent again only when it differs.
  if (r.pen_width > 0 && !(VALOF(116) == w && VALOF(117) == w)) PENSIZ(w, w);
  line_in_pieces(page);
}

[[nodiscard]] LineLayer layer_block(const LineRow& r, float s) {
  // The block mixes reals and whole numbers in words of one size, so each value must enter through
  // the matching helper. Offsets, widths and lengths are scaled by `s`; the pen width and the
  // angle go as stored.
  LineLayer block{};
  const auto real = [](float v) { return DeviceReal::of(v); };
  const auto word = [](std::int32_t v) { return DeviceReal::word(v); };
  block[0] = word(r.type);
  for (int i = 0; i < 3; ++i)
    block[1 + i] = word(r.colour[i]);
  block[4] = real(r.offset * s);
  block[5] = real(r.width * s);
  block[6] = real(r.length_a * s);
  block[7] = real(r.length_b * s);
  for (int i = 0; i < 4; ++i) {
    // The pattern text is carried as raw bits, four characters to a word: 16 characters fill words
    // 8 to 11.
    std::uint32_t bits = 0;
    std::memcpy(&bits, r.pattern_text.data() + 4 * i, 4);
    block[8 + i] = DeviceReal{bits};
  }
  block[12] = word(r.pattern);
  block[13] = real(r.lengths[0] * s);
  block[14] = real(r.lengths[1] * s);
  block[15] = real(r.pen_width > 0 ? r.pen_width : PENGET());
  block[16] = word(r.cap);
  block[17] = word(r.join);
  block[18] = real(r.angle);
  block[19] = word(r.value_28);
  block[20] = word(r.value_29);
  return block;
}

void draw_layers(const Line& line, int units, const std::vector<int>& rows) {
  LineTable& t = clncmn();
  const std::vector<double> xy = interleaved(line);
  std::vector<double> page(xy.size());
  if (units == 1) {
    page = xy;
  } else {
    TRNPGS(xy, page, 0);
  }
  if (line.size() == 2) {
    DASHPT(0);
    // Two equal points give no direction to lay layers along, so they go to the polyline instead.
    if (page[0] == page[2] && page[1] == page[3]) {
      line_in_pieces(single_page_points(line, units));
      return;
    }
  }
  // Makes the next plain line of a batch send its full pen again after the layer drawer has been
  // at work.
  t.pen_sent = false;
  const float s = SYMSCL(t.scale);
  for (const int row : rows)
    CLNDRW(page, layer_block(t.rows[row], s));
}

/// Steps 4 to 7 on the current canvas; false when the symbol has no rows.
[[nodiscard]] bool draw_on_canvas(Line line, int symbol) {
  // The line is taken by value: reducing it here leaves the caller's part whole for the next
  // canvas, which reduces it anew.
  const std::vector<int> rows = symbol_rows(symbol);
  if (rows.empty()) return false;
  reduce(line);
  const LineTable& t = clncmn();
  const int units = t.batch ? t.cached_units : static_cast<int>(VALMAP(5));
  if (is_single_plain_layer(rows)) {
    draw_single_plain_layer(line, units, symbol, rows.front());
  } else {
    draw_layers(line, units, rows);
  }
  return true;
}

/// Draws the part on the map canvases that take it, the plot file receiving it once.
[[nodiscard]] bool draw_part(const Line& part, int symbol) {
  const LineTable& t = clncmn();
  if (t.group_output) GRPBEG();
  bool drawn = true;
  const bool loop = !(t.batch && !t.every_canvas) && VALCAN(3) != 0 && VALCAN(4) != 1;
  if (!loop) {
    drawn = draw_on_canvas(part, symbol);
  } else {
    const int remembered = VALCAN(2);
    bool held = false;
    // A failure ends the loop through `drawn` and not by a return, so that the remembered canvas,
    // the plot hold and the group are still put back below.
    for (int k = 1; k <= VALCAN(1) && drawn; ++k) {
      if (CANKUR(k) != Status::ok || VALCAN(6) != 1) continue;
      // From canvas 2 on the plot file is held, so the same part is not written to it again.
      if (k >= 2 && !held) {
        PLTHLD(true);
        held = true;
      }
      drawn = draw_on_canvas(part, symbol);
    }
    (void)CANKUR(remembered);
    if (held) PLTHLD(false);
  }
  if (t.group_output) GRPEND();
  return drawn;
}

}  // namespace

LineStatus CLINE(std::span<const double> xy, LineOrder order) {
  LineTable& t = clncmn();
  if (!t.drape) return CLINE2(xy, order);
  // The draping entries are empty: the set-up keeps the status it is given.
  const LineStatus status = xy.size() >= 4 ? LineStatus::drawn : LineStatus::not_drawn;
  t.drape_set = false;
  return status;
}

LineStatus CLINE2(std::span<const double> xy, LineOrder order) {
  const LineTable& t = clncmn();
  const int symbol = t.current;
  if (symbol == 0) return LineStatus::drawn;
  Line line = points_of(xy, order);
  ProjectedParts parts;
  if (t.project_points) {
    parts = TRNPRJ_line(line, Direction::to_display);
  } else {
    // Without projection the whole line is one part.
    parts.parts.push_back({0, line.size()});
  }
  bool any = false;
  for (const auto& [first, count] : parts.parts) {
    // A part too short to draw is skipped; the others are drawn.
    if (count < 2) continue;
    const Line part(line.begin() + static_cast<std::ptrdiff_t>(first),
                    line.begin() + static_cast<std::ptrdiff_t>(first + count));
    if (!draw_part(part, symbol)) return LineStatus::not_drawn;
    any = true;
  }
  return any ? LineStatus::drawn : LineStatus::not_drawn;
}

void CMOVE(double x, double y) {
  Point p{x, y};
  // A point that cannot be projected moves neither the kernel pen nor the pen point.
  if (TRNPRJ_point(p, Direction::to_display) != 0) return;
  const PagePoint page = TRNPGE(p.x, p.y, 0);
  MOVE(static_cast<float>(page.x), static_cast<float>(page.y));
  // Kept unprojected, because `CDRAW` passes it to `CLINE`, which does the projection itself.
  pen_point = {x, y};
}

void CDRAW(double x, double y) {
  const std::array<double, 4> xy{pen_point.x, pen_point.y, x, y};
  (void)CLINE(xy);
  // The pen point moves on even when the segment was not drawn.
  pen_point = {x, y};
}

void CLNGCL(ColorRecord& colour) {
  const LineTable& t = clncmn();
  for (const int row : symbol_rows(t.current)) {
    // There is no early exit, so a later match replaces an earlier one; selector 0 matches every
    // layer.
    if (t.selector == 0 || t.rows[row].layer == t.selector) colour = t.rows[row].colour;
  }
}

void ADWARW(std::span<const double> xy, int direction) {
  const Line line = points_of(xy, LineOrder::as_given);
  const int n = static_cast<int>(line.size());
  if (n < 2) return;
  LineTable& t = clncmn();
  const int kept_symbol = t.current;
  const int kept_units = static_cast<int>(VALMAP(5));
  ColorRecord colour{};
  // The colour must be read before the arrow symbol becomes current, as `CLNGCL` looks at the
  // current symbol.
  CLNGCL(colour);
  CLNSYM(arrow_symbol);
  CLNTRU(colour);
  (void)CUNITS(2);
  double length = 0;
  for (int i = 1; i < n; ++i)
    length += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
  const Point tip = direction >= 0 ? line[n - 1] : line[0];
  // A barb is never longer than a third of the line, so short lines get small heads.
  const double a = std::min(length / 3, TRNDIS(0.1 / VALPGE(1)));
  // Walks from the tip to the nearest point that does not coincide with it, which gives the
  // direction. When all points coincide, the loop runs out and no head is drawn.
  for (int k = 1;; ++k) {
    const int other = direction >= 0 ? n - k : k + 1;  // from 1
    if (other <= 0 || other > n) break;
    double dx = line[other - 1].x - tip.x;
    double dy = line[other - 1].y - tip.y;
    const double d = std::hypot(dx, dy);
    if (d < 1e-8) continue;
    dx = dx / d * a;
    dy = dy / d * a;
    constexpr double c = 0.927183854;
    constexpr double s = 0.374606593;  // of 22 degrees
    // The barbs are the vector back along the line turned 22 degrees each way. For a tip at (10,
    // 0), a line coming from the left and a barb length of 1, they start near (9.073, 0.375) and
    // (9.073, -0.375).
    CMOVE(tip.x + c * dx + s * dy, tip.y + c * dy - s * dx);
    CDRAW(tip.x, tip.y);
    CDRAW(tip.x + c * dx - s * dy, tip.y + s * dx + c * dy);
    break;
  }
  CLNSYM(kept_symbol);
  (void)CUNITS(kept_units);
}

void BATDRW(bool on) {
  // The batch switches belong to the batch setter; off, it leaves these three on.
  if (const auto& batch = label_calls().line_batch) batch(on);
  if (const auto& batching = window_calls().draw_batching) batching(on ? 1 : 0);
}

}  // namespace zor::drawing::maps
