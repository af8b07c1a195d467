/*
 * Curves are halved recursively into lines, and line_to turns each line into one column per
 * scanline crossed, either XORed straight into the rows or collected as part of a run. The pen
 * position, the next scanline and its byte offset carry over from one call to the next. A contour
 * therefore has to arrive as begin_contour, move_to, its lines and curves, then end_contour:
 * move_to reads the stored orientation, and end_contour flushes the last run and joins the edge
 * pixels. In run mode the rows stay untouched until end_outline, which leaves the same kind of
 * transitions as direct mode.
 */
#include "fonts/raster/scan_converter.h"

#include <algorithm>
#include <cstdlib>

namespace zor::fonts {

namespace {

// Rounds toward minus infinity, where plain division rounds toward zero: -7 over 2 gives -4, not
// -3. Columns left of an edge's start are thus rounded the same way as those right of it. d must
// not be zero; line_to ensures this by returning early for horizontal lines.
std::int64_t floor_div(std::int64_t n, std::int64_t d) {
  if (d < 0) n = -n, d = -d;
  const std::int64_t q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}

// The sum is formed in 64 bits because two large 32-bit coordinates could overflow; the shift
// rounds down, so mid(-3, 0) is -2.
std::int32_t mid(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>((std::int64_t{a} + b) >> 1);
}

// Emits only the interior points, in curve order: depth L gives 2^L - 1 of them. The caller adds
// the end point itself, which makes 2^L lines and keeps the end exact.
FontStatus sc_split_quad(fm_outline_sink& target, int levels, std::int32_t x0, std::int32_t y0,
                         std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (levels == 0) return FontStatus::ok;
  const std::int32_t ax = mid(x0, x1), ay = mid(y0, y1);
  const std::int32_t bx = mid(x1, x2), by = mid(y1, y2);
  const std::int32_t mx = mid(ax, bx), my = mid(ay, by);
  if (const auto status = sc_split_quad(target, levels - 1, x0, y0, ax, ay, mx, my);
      status != FontStatus::ok) {
    return status;
  }
  if (const auto status = target.line_to(mx, my); status != FontStatus::ok) return status;
  return sc_split_quad(target, levels - 1, mx, my, bx, by, x2, y2);
}

std::int32_t narrow(std::int64_t v) { return static_cast<std::int32_t>(v); }

// Halves the cubic at its middle, taking each new point directly from the four old ones so that it
// is rounded once. With p0 = p1 = 0 and p2 = p3 = 8, mx is (24 + 8 + 4) >> 3 = 4. As with the
// quadratic, the end point is left to the caller.
FontStatus sc_split_cubic(fm_outline_sink& target, int levels, std::int64_t p0, std::int64_t q0,
                          std::int64_t p1, std::int64_t q1, std::int64_t p2, std::int64_t q2,
                          std::int64_t p3, std::int64_t q3) {
  if (levels == 0) return FontStatus::ok;
  const std::int64_t mx = (3 * (p1 + p2) + p0 + p3 + 4) >> 3;
  const std::int64_t my = (3 * (q1 + q2) + q0 + q3 + 4) >> 3;
  if (const auto status =
          sc_split_cubic(target, levels - 1, p0, q0, (p0 + p1) >> 1, (q0 + q1) >> 1,
                         (p2 + 2 * p1 + p0 + 2) >> 2, (q2 + 2 * q1 + q0 + 2) >> 2, mx, my);
      status != FontStatus::ok) {
    return status;
  }
  if (const auto status = target.line_to(narrow(mx), narrow(my)); status != FontStatus::ok) {
    return status;
  }
  return sc_split_cubic(target, levels - 1, mx, my, (p3 + 2 * p2 + p1 + 2) >> 2,
                        (q3 + 2 * q2 + q1 + 2) >> 2, (p2 + p3) >> 1, (q2 + q3) >> 1, p3, q3);
}

// The second difference start + end - 2 * control measures the bend and is zero for evenly spaced
// points on a line. The factor 16 scales it to the threshold in flattening_levels.
int quad_levels(std::int32_t pixel, std::int32_t x0, std::int32_t y0, std::int32_t cx,
                std::int32_t cy, std::int32_t x, std::int32_t y) {
  return flattening_levels(sc_curve_size(std::int64_t{x0} + x - 2 * std::int64_t{cx},
                                         std::int64_t{y0} + y - 2 * std::int64_t{cy}) *
                               16,
                           pixel);
}

int cubic_levels(std::int32_t pixel, std::int32_t x0, std::int32_t y0, std::int32_t c1x,
                 std::int32_t c1y, std::int32_t c2x, std::int32_t c2y, std::int32_t x,
                 std::int32_t y) {
  // The larger of the two second differences decides, so a bend at either end is enough to split.
  // The factor is three times the quadratic's because a cubic's second derivative is 6 times its
  // second difference, against 2 times.
  const std::int64_t size =
      48 *
      std::max(sc_curve_size(2 * std::int64_t{c1x} - x0 - c2x, 2 * std::int64_t{c1y} - y0 - c2y),
               sc_curve_size(2 * std::int64_t{c2x} - c1x - x, 2 * std::int64_t{c2y} - c1y - y));
  return flattening_levels(size, pixel);
}

}  // namespace

std::int64_t sc_curve_size(std::int64_t a, std::int64_t b) {
  a = std::abs(a), b = std::abs(b);
  return 2 * std::max(a, b) + std::min(a, b);
}

int flattening_levels(std::int64_t size, std::int32_t pixel) {
  int levels = 0;
  // Halving a curve quarters its second difference, hence the shift by 2. With pixel 64 the limit
  // is 512, so a size of 2048 takes one level and yields two lines.
  for (; size > 8 * std::int64_t{pixel}; size >>= 2)
    ++levels;
  return levels;
}

FontStatus flatten_quad(fm_outline_sink& target, std::int32_t pixel, std::int32_t x0,
                        std::int32_t y0, std::int32_t cx, std::int32_t cy, std::int32_t x,
                        std::int32_t y) {
  const int levels = quad_levels(pixel, x0, y0, cx, cy, x, y);
  if (const auto status = sc_split_quad(target, levels, x0, y0, cx, cy, x, y);
      status != FontStatus::ok) {
    return status;
  }
  return target.line_to(x, y);
}

FontStatus flatten_cubic(fm_outline_sink& target, std::int32_t pixel, std::int32_t x0,
                         std::int32_t y0, std::int32_t c1x, std::int32_t c1y, std::int32_t c2x,
                         std::int32_t c2y, std::int32_t x, std::int32_t y) {
  const int levels = cubic_levels(pixel, x0, y0, c1x, c1y, c2x, c2y, x, y);
  if (const auto status = sc_split_cubic(target, levels, x0, y0, c1x, c1y, c2x, c2y, x, y);
      status != FontStatus::ok) {
    return status;
  }
  return target.line_to(x, y);
}

// Flattening sink.

FontStatus FlatteningSink::quad_to(std::int32_t cx, std::int32_t cy, std::int32_t x,
                                   std::int32_t y) {
  const std::int32_t x0 = x_, y0 = y_;
  if (!counting_) return flatten_quad(*this, pixel_, x0, y0, cx, cy, x, y);
  // The description must already include this curve. Using the same depth function as the real
  // flattening keeps the count equal to the lines emitted later.
  counting_->quad_count -= 1;
  counting_->line_count += std::int64_t{1} << quad_levels(pixel_, x0, y0, cx, cy, x, y);
  // No line_to runs while counting, so the pen is moved by hand; the next curve's depth depends on
  // its start point.
  x_ = x, y_ = y;
  return FontStatus::ok;
}

FontStatus FlatteningSink::cubic_to(std::int32_t c1x, std::int32_t c1y, std::int32_t c2x,
                                    std::int32_t c2y, std::int32_t x, std::int32_t y) {
  const std::int32_t x0 = x_, y0 = y_;
  if (!counting_) return flatten_cubic(*this, pixel_, x0, y0, c1x, c1y, c2x, c2y, x, y);
  counting_->cubic_count -= 1;
  counting_->line_count += std::int64_t{1}
                           << cubic_levels(pixel_, x0, y0, c1x, c1y, c2x, c2y, x, y);
  x_ = x, y_ = y;
  return FontStatus::ok;
}

// Scan converter.

ScanConverter::ScanConverter(const ScanTarget& target) : target_(target) {
  // With no runs announced, the first crossing in run mode already counts as an error. Direct mode
  // does not look at this flag.
  overflow_ = target_.run_limit <= 0;
}

FontStatus ScanConverter::begin_contour(int orientation) {
  orientation_ = orientation;
  return FontStatus::ok;
}

// Starts every contour as if heading down; a first line that goes up makes line_to turn it round
// before any crossing is taken.
FontStatus ScanConverter::move_to(std::int32_t x, std::int32_t y) {
  x_ = x, y_ = y;
  first_pending_ = true;
  direction_ = -1;
  mark_ = (orientation_ == 1) != target_.mirrored;
  row_step_ = target_.row_bytes;
  next_ = y >> target_.grid_y.shift;
  // Scanline 1 is the bottom row and rows are stored top first, so with 10 rows scanline 10 is at
  // offset 0 and scanline 1 at 9 * row_bytes.
  row_offset_ = (std::int64_t{target_.row_count} - next_) * target_.row_bytes;
  if (target_.winding_fill) {
    run_start_ = next_ - 1;
    current_.clear();
  }
  return FontStatus::ok;
}

void ScanConverter::change_direction() {
  direction_ = -direction_;
  mark_ = !mark_;
  // next_ was one past the last scanline crossed, so stepping back lets the new direction cross
  // that scanline again. After going down over 5 and 4, next_ is 3 and becomes 4.
  next_ += direction_;
  row_step_ = -row_step_;
  row_offset_ += row_step_;
  // Has to come after the flips, because sc_close_run reads the new direction and mark.
  if (target_.winding_fill) sc_close_run();
}

void ScanConverter::sc_close_run() {
  if (error_) return;
  const auto crossings = static_cast<std::int32_t>(current_.size());
  if (crossings == 0) {
    // An empty run still moves the start by one, matching the step that next_ has just taken.
    run_start_ += direction_;
    return;
  }
  Run run;
  run.winding = mark_ ? -1 : 1;
  if (direction_ > 0) {  // the run went down: its crossings came from the top
    // Runs are stored upward. One going down from scanline 7 with three crossings covers 7, 6 and
    // 5, so it starts at 5 with its columns reversed, and the next run starts at 5 too.
    run.start = run_start_ - crossings + 1;
    run.xs.assign(current_.rbegin(), current_.rend());
    run_start_ = run.start;
  } else {
    run.start = run_start_;
    run.xs = current_;
    run_start_ = run_start_ + crossings - 1;
  }
  current_.clear();
  runs_.push_back(std::move(run));
  // The run that reaches the limit is still kept; only a further crossing turns the overflow into
  // an error.
  if (static_cast<std::int32_t>(runs_.size()) >= target_.run_limit) overflow_ = true;
}

bool ScanConverter::toggle(std::int64_t row_offset, std::int32_t column) {
  if (row_offset < 0 || row_offset >= std::int64_t{target_.row_count} * target_.row_bytes ||
      column < 0 || column >= target_.row_bytes * 8) {
    return false;
  }
  // XOR makes two crossings in the same pixel cancel, as the even-odd rule needs. Column 10 is bit
  // 0x20 of the row's second byte.
  target_.rows[static_cast<std::size_t>(row_offset + column / 8)] ^=
      static_cast<std::uint8_t>(0x80u >> (column % 8));
  return true;
}

bool ScanConverter::toggle_edge(std::int64_t row_offset, std::int32_t column) {
  // The edge buffer has a spare row on top, so offset -row_bytes, the row above the bitmap, maps
  // to its start.
  const std::int64_t at = row_offset + target_.row_bytes;
  if (at < 0 || at >= std::int64_t{target_.row_count + 2} * target_.row_bytes || column < 0 ||
      column >= target_.row_bytes * 8) {
    return false;
  }
  target_.edges[static_cast<std::size_t>(at + column / 8)] ^=
      static_cast<std::uint8_t>(0x80u >> (column % 8));
  return true;
}

bool ScanConverter::edge_span(std::int64_t row_offset, std::int32_t from, std::int32_t to) {
  for (std::int32_t column = from; column < to; ++column) {
    if (!toggle_edge(row_offset, column)) return false;
  }
  return true;
}

// Toggles the pixels between two successive crossings in the upper of their two rows: `before`
// when going down, r when going up. Spans are half-open and empty when the columns run the other
// way. With both marks set, going down from column 3 to 6 toggles 6 in r and 4 and 5 in the row
// above.
bool ScanConverter::join(const Crossing& at, std::int32_t p, bool previous_mark,
                         bool first_of_edge) {
  const bool e = at.mark;
  const bool ep = first_of_edge ? previous_mark : e;
  const std::int32_t x = at.column;
  const std::int64_t r = at.row_offset;
  const std::int64_t before = r - at.row_step;
  const bool down = at.direction < 0;
  const bool same = first_of_edge && x == p;
  if (!e && !ep) return down ? edge_span(before, x, p) : edge_span(r, p, x);
  if (!e) {
    if (same && !toggle_edge(r, x)) return false;
    return down ? edge_span(before, x, p) : edge_span(r, p + 1, x);
  }
  if (!toggle_edge(r, x)) return false;
  if (!ep) {
    // This second toggle undoes the one above, so a mark that switches on at an unchanged column
    // leaves the pixel as it was.
    if (same && !toggle_edge(r, x)) return false;
    return down ? edge_span(before, p, x) : edge_span(r, x + 1, p);
  }
  return down ? edge_span(before, p + 1, x) : edge_span(r, x + 1, p);
}

// One crossing of scanline k at `column`: a run's column in run mode, else a toggled bit.
bool ScanConverter::cross(std::int32_t k, std::int32_t column) {
  if (!target_.winding_fill) return toggle(row_offset_, column);
  if (overflow_) {
    // Streaming carries on after an overflow; the failure is reported by end_outline.
    error_ = true;
  } else if (k < 1 || k > target_.row_count || column < 0 || column >= target_.row_bytes * 8) {
    error_ = true;
    return false;
  } else {
    current_.push_back(column);
  }
  return true;
}

// The edge pixels from the previous crossing of the contour to this one; the first crossing is
// kept to be joined when the contour ends.
bool ScanConverter::track_edge(std::int32_t column, bool edge_mark, bool first_of_edge) {
  const Crossing at{direction_, edge_mark, column, row_step_, row_offset_};
  if (first_pending_) {
    first_ = at;
    first_pending_ = false;
  } else if (!join(at, last_column_, last_mark_, first_of_edge)) {
    return false;
  }
  last_column_ = column;
  last_mark_ = edge_mark;
  return true;
}

FontStatus ScanConverter::line_to(std::int32_t x1, std::int32_t y1) {
  const std::int32_t x0 = x_, y0 = y_;
  // A horizontal line crosses no scanline, and leaving the direction alone keeps it from splitting
  // a run.
  if (y1 == y0) {
    x_ = x1;
    return FontStatus::ok;
  }
  if ((y1 > y0) != (direction_ > 0)) change_direction();
  const AxisGrid& gy = target_.grid_y;
  const AxisGrid& gx = target_.grid_x;
  // A line takes the scanlines above its lower end, up to and including its upper end, so a vertex
  // on a scanline is not counted twice where the contour passes through it. With 64 sub-pixels a
  // pixel, going from y 200 to 60 crosses 3, 2 and 1.
  const std::int32_t last = direction_ < 0 ? (y1 >> gy.shift) + 1 : y1 >> gy.shift;
  const std::int32_t count = direction_ < 0 ? next_ - last + 1 : last - next_ + 1;
  const bool small = !target_.edges.empty();
  const bool edge_mark = small && mark_;
  if (count > 0) {
    const std::int64_t dx = std::int64_t{x1} - x0, dy = std::int64_t{y1} - y0;
    std::int32_t k = next_;
    for (std::int32_t i = 0; i < count; ++i, k += direction_) {
      std::int64_t x = x0;
      if (dx != 0) {
        // Each crossing is computed from the line's own end points, so rounding errors do not
        // build up along it.
        const std::int64_t n = (std::int64_t{k} * gy.pixel - y0) * dx;
        // One sub-pixel a pixel: the crossing is rounded to the nearest sub-pixel, halves upward.
        x += gx.half == 0 ? floor_div(2 * n + dy, 2 * dy) : floor_div(n, dy);
      }
      const auto column = static_cast<std::int32_t>((x + gx.half) >> gx.shift);
      if (!cross(k, column)) return FontStatus::crossing_outside;
      if (small && !track_edge(column, edge_mark, i == 0)) return FontStatus::crossing_outside;
      row_offset_ += row_step_;
    }
    next_ = last + direction_;
  }
  x_ = x1, y_ = y1;
  return FontStatus::ok;
}

FontStatus ScanConverter::end_contour() {
  // In run mode this turn closes the contour's last run. No closing line is drawn here, so the
  // contour must already have returned to its start.
  change_direction();
  if (!target_.edges.empty() && !first_pending_ && !join(first_, last_column_, last_mark_, true)) {
    return FontStatus::crossing_outside;
  }
  first_pending_ = true;
  return FontStatus::ok;
}

FontStatus ScanConverter::quad_to(std::int32_t cx, std::int32_t cy, std::int32_t x,
                                  std::int32_t y) {
  return flatten_quad(*this, target_.grid_x.pixel, x_, y_, cx, cy, x, y);
}

FontStatus ScanConverter::cubic_to(std::int32_t c1x, std::int32_t c1y, std::int32_t c2x,
                                   std::int32_t c2y, std::int32_t x, std::int32_t y) {
  return flatten_cubic(*this, target_.grid_x.pixel, x_, y_, c1x, c1y, c2x, c2y, x, y);
}

FontStatus ScanConverter::end_outline() {
  return target_.winding_fill ? sc_fill_runs() : FontStatus::ok;
}

FontStatus ScanConverter::sc_fill_runs() {
  if (error_) return FontStatus::crossing_outside;
  std::vector<Active> active;
  for (std::int32_t i = 0; i < target_.row_count; ++i) {
    active.clear();
    for (const Run& run : runs_) {
      const std::int64_t at = std::int64_t{i} - run.start;
      if (at >= 0 && at < static_cast<std::int64_t>(run.xs.size())) {
        active.push_back({run.xs[static_cast<std::size_t>(at)], run.winding});
      }
    }
    if (active.empty()) continue;
    std::stable_sort(active.begin(), active.end(),
                     [](const Active& a, const Active& b) { return a.x < b.x; });
    // i counts scanlines from the bottom, starting at 0, so it is turned into a top-first row
    // offset.
    const std::int64_t row = (std::int64_t{target_.row_count} - 1 - i) * target_.row_bytes;
    if (!fill_row(row, active)) return FontStatus::crossing_outside;
  }
  return FontStatus::ok;
}

// Toggles the row at `row` where the winding number of the crossings, sorted by column, turns
// from zero or to it.
bool ScanConverter::fill_row(std::int64_t row, const std::vector<Active>& active) {
  std::int32_t x = active.front().x;
  std::int32_t w = active.front().winding;
  bool inside = false;
  for (std::size_t r = 1; r < active.size(); ++r) {
    if (active[r].x > x) {
      if ((inside && w == 0) || (!inside && w != 0)) {
        if (!toggle(row, x)) return false;
        inside = !inside;
      }
      x = active[r].x;
    }
    w += active[r].winding;
  }
  // The last column has no successor to trigger the test in the loop, so it is settled here.
  if ((inside && w <= 0) || (!inside && w > 0)) return toggle(row, x);
  return true;
}

}  // namespace zor::fonts
