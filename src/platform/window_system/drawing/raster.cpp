#include "platform/window_system/drawing/raster.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace zor::window_system {
namespace {

// Products of two wide coordinates need more than 64 bits before they are divided again.
__extension__ using Wide = __int128;

constexpr std::int64_t half_pixel = subpixel / 2;

template <class Number>
[[nodiscard]] Number floor_div(Number value, Number divisor) {
  const Number quotient = value / divisor;
  return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

template <class Number>
[[nodiscard]] Number ceil_div(Number value, Number divisor) {
  return -floor_div<Number>(-value, divisor);
}

/// The first row whose centre line lies at or below sub-pixel height `y`: ceil((y - half) /
/// subpixel), as a shift, since a sub-pixel is a power of two of a pixel.
constexpr int subpixel_shift = 8;
static_assert(subpixel == std::int64_t{1} << subpixel_shift);
[[nodiscard]] constexpr std::int64_t first_row_at(std::int64_t y) {
  return -((half_pixel - y) >> subpixel_shift);
}

struct Quotient {
  std::int64_t whole = 0;
  std::int64_t rest = 0;  ///< 0 <= rest < denominator
};

/// floor(numerator / denominator) and what is left, for a denominator above 0. While both fit in
/// 53 bits they are exact doubles, and the rounded quotient never passes an integer that the
/// exact one does not, so its truncation is the floor or one above it; one step corrects that, at
/// a fraction of the cost of an integer division.
[[nodiscard]] inline Quotient divide_down(std::int64_t numerator, std::int64_t denominator) {
  // An edge one row high, the commonest in a detailed outline, divides by a power of two.
  if ((denominator & (denominator - 1)) == 0) {
    const int shift = std::countr_zero(static_cast<std::uint64_t>(denominator));
    return {numerator >> shift, numerator & (denominator - 1)};
  }
  constexpr std::int64_t exact = std::int64_t{1} << 53;
  if (numerator > -exact && numerator < exact && denominator < exact) {
    Quotient result;
    result.whole = static_cast<std::int64_t>(static_cast<double>(numerator) /
                                             static_cast<double>(denominator));
    result.rest = numerator - result.whole * denominator;
    if (result.rest < 0) {
      --result.whole;
      result.rest += denominator;
    }
    return result;
  }
  const std::int64_t whole = floor_div<std::int64_t>(numerator, denominator);
  return {whole, numerator - whole * denominator};
}

/// Scratch kept for the thread, lent to one call as a value of its own, so that a polygon of
/// thousands of points does not map fresh pages for it on every call. As a local it stays in
/// registers where thread storage, which any call may change, would keep every vector's ends in
/// memory through the loops.
template <class Value>
class Lent {
 public:
  Lent() : value(std::move(spare())) {}
  Lent(const Lent&) = delete;
  Lent& operator=(const Lent&) = delete;
  ~Lent() { spare() = std::move(value); }

  Value value;

 private:
  static Value& spare() {
    thread_local Value kept;
    return kept;
  }
};

/// Makes `vector` hold at least `size` values, keeping what it holds beyond.
template <class Vector>
void at_least(Vector& vector, std::size_t size) {
  if (vector.size() < size) vector.resize(size);
}

[[nodiscard]] int clamp_to(std::int64_t value, int low, int high) {
  return static_cast<int>(std::clamp<std::int64_t>(value, low, high));
}

/// One edge while it crosses the rows being filled: the first pixel whose centre lies right of
/// the crossing is `column + (rest > 0)`, the exact crossing being column + rest / denominator.
struct ActiveEdge {
  std::int64_t first_row = 0;
  std::int64_t last_row = 0;
  std::int64_t column = 0;
  std::int64_t rest = 0;
  std::int64_t denominator = 0;
  std::int64_t column_step = 0;
  std::int64_t rest_step = 0;
  // As wide as the rest, so that an edge is copied as whole words, which a read of it just after
  // can take straight from the writes.
  std::int64_t winding = 1;

  [[nodiscard]] std::int64_t crossing() const { return column + (rest > 0 ? 1 : 0); }
  /// To the next row. Whether the rest carries is as good as random for most slopes, so that a
  /// branch on it would often go wrong: the carry is taken as a mask.
  void step() {
    column += column_step;
    rest += rest_step;
    const std::int64_t carry = -static_cast<std::int64_t>(rest >= denominator);
    rest -= denominator & carry;
    column -= carry;
  }
};

[[nodiscard]] constexpr bool small(std::int64_t value) {
  return value > -(std::int64_t{1} << 30) && value < (std::int64_t{1} << 30);
}

/// The edge from the row where it first crosses a pixel centre within the limit, if it does.
[[nodiscard]] bool start_edge(LongPoint from, LongPoint to, int winding, const PixelRect& limit,
                              ActiveEdge& edge) {
  edge.first_row = std::max<std::int64_t>(first_row_at(from.y), limit.top);
  edge.last_row = std::min<std::int64_t>(first_row_at(to.y) - 1, limit.bottom - 1);
  if (edge.first_row > edge.last_row) return false;
  const std::int64_t height = to.y - from.y;
  const std::int64_t width = to.x - from.x;
  edge.denominator = subpixel * height;
  const std::int64_t centre = edge.first_row * subpixel + half_pixel;
  // Within a window's reach the products fit in 64 bits, which divide far faster.
  if (small(from.x - half_pixel) && small(width) && small(height) && small(centre - from.y)) {
    const Quotient crossing =
        divide_down((from.x - half_pixel) * height + (centre - from.y) * width, edge.denominator);
    edge.column = crossing.whole;
    edge.rest = crossing.rest;
  } else {
    const Wide numerator = Wide{from.x - half_pixel} * height + Wide{centre - from.y} * width;
    const Wide column = floor_div<Wide>(numerator, edge.denominator);
    edge.column = static_cast<std::int64_t>(column);
    edge.rest = static_cast<std::int64_t>(numerator - column * edge.denominator);
  }
  if (edge.last_row > edge.first_row) {
    const Quotient step = divide_down(subpixel * width, edge.denominator);
    edge.column_step = step.whole;
    edge.rest_step = step.rest;
  }
  edge.winding = winding;
  return true;
}

/// Puts `coming` among the first `live` of `active`, which are ordered by crossing, past those
/// that cross their row left of it or where it does, and before the others.
void sort_in(std::span<ActiveEdge> active, std::size_t live, const ActiveEdge& coming) {
  const std::int64_t crossing = coming.crossing();
  std::size_t j = live;
  for (; j > 0 && active[j - 1].crossing() > crossing; --j)
    active[j] = active[j - 1];
  active[j] = coming;
}

/// The crossings of one row, left to right: the column of each and the way its edge goes, in
/// two lists, so that moving one reads back whole what was written.
struct RowCrossings {
  std::vector<std::int64_t> columns;
  std::vector<std::int64_t> windings;
  std::size_t count = 0;

  /// Those of `active`, which are in order.
  void take(std::span<const ActiveEdge> active) {
    for (std::size_t i = 0; i < active.size(); ++i) {
      columns[i] = active[i].crossing();
      windings[i] = active[i].winding;
    }
    count = active.size();
  }
  /// One more, after those of equal column.
  void sort_in(std::int64_t column, std::int64_t winding) {
    std::size_t j = count++;
    for (; j > 0 && columns[j - 1] > column; --j) {
      columns[j] = columns[j - 1];
      windings[j] = windings[j - 1];
    }
    columns[j] = column;
    windings[j] = winding;
  }
};

/// Writes the spans between the crossings of row `row` under `rule`.
void write_row(const RowCrossings& crossings, std::int64_t row, const PixelRect& limit,
               FillRule rule, SpanWriter& out) {
  const int y = static_cast<int>(row);
  const auto write = [&](std::int64_t left, std::int64_t right) {
    out.span(y, clamp_to(left, limit.left, limit.right), clamp_to(right, limit.left, limit.right));
  };
  const std::int64_t* columns = crossings.columns.data();
  if (rule == FillRule::even_odd) {
    for (std::size_t i = 0; i + 1 < crossings.count; i += 2)
      write(columns[i], columns[i + 1]);
    return;
  }
  std::int64_t winding = 0;
  std::int64_t start = 0;
  for (std::size_t i = 0; i < crossings.count; ++i) {
    const std::int64_t before = winding;
    winding += crossings.windings[i];
    if (before == 0 && winding != 0) start = columns[i];
    if (before != 0 && winding == 0) write(start, columns[i]);
  }
}

}  // namespace

namespace {

/// What one `Edges` leaves for the next on its thread.
template <class Line, class Crossing>
struct KeptEdges {
  std::vector<Line> lines;
  std::vector<Crossing> crossings;
};

template <class Line, class Crossing>
std::vector<KeptEdges<Line, Crossing>>& spare_edges() {
  thread_local std::vector<KeptEdges<Line, Crossing>> spare;
  return spare;
}

}  // namespace

Edges::Edges() {
  auto& spare = spare_edges<Line, RowCrossing>();
  if (spare.empty()) return;
  lines_ = std::move(spare.back().lines);
  crossings_ = std::move(spare.back().crossings);
  spare.pop_back();
}

Edges::~Edges() {
  // Beyond what a window's polygons need, the memory goes back.
  constexpr std::size_t most_kept = std::size_t{1} << 18;
  if (lines_.capacity() > most_kept) lines_ = {};
  if (crossings_.size() > most_kept) crossings_ = {};
  lines_.clear();
  spare_edges<Line, RowCrossing>().push_back({std::move(lines_), std::move(crossings_)});
}

void Edges::add_line(LongPoint from, LongPoint to) {
  // An edge that crosses no row's centre line changes no span: the many short edges of a
  // detailed outline mostly do not.
  if (first_row_at(from.y) == first_row_at(to.y)) return;
  if (from.y < to.y) {
    lines_.push_back({from, to, 1});
  } else {
    lines_.push_back({to, from, -1});
  }
}

void Edges::add_ring(std::span<const LongPoint> ring) {
  if (ring.empty()) return;
  lines_.reserve(lines_.size() + ring.size());
  for (std::size_t i = 1; i < ring.size(); ++i)
    add_line(ring[i - 1], ring[i]);
  add_line(ring.back(), ring.front());
}

void Edges::add_ring(std::span<const PixelPoint> ring, PixelPoint offset) {
  if (ring.empty()) return;
  // A pixel corner at row y lies just above row y's centre line, so an edge between corners
  // crosses a centre line exactly when its ends lie on different rows, and only the upper row's
  // when they are one row apart, as most edges of a detailed outline are. Such an edge crosses
  // it halfway along, at (x0 + x1) / 2, and the first pixel whose centre lies there or right of
  // it is floor((x0 + x1) / 2): its crossing is known at once. Which kind an edge is, is as good
  // as random, so that a branch on it would mostly go wrong: each edge is written by place to
  // both lists and kept in the one it belongs to by moving on past it there, and only the
  // longer edges' lines are made.
  Lent<std::vector<std::size_t>> lent;
  std::vector<std::size_t>& starts = lent.value;
  at_least(starts, ring.size());
  at_least(crossings_, crossing_count_ + ring.size());
  std::size_t count = 0;
  std::size_t crossed = crossing_count_;
  const std::int64_t twice_x = 2 * std::int64_t{offset.x};
  const auto note = [&](std::size_t index, PixelPoint from, PixelPoint to) {
    const std::int64_t rise = std::int64_t{to.y} - from.y;
    crossings_[crossed] = {(std::int64_t{from.x} + to.x + twice_x) >> 1,
                           std::int64_t{std::min(from.y, to.y)} + offset.y, rise > 0 ? 1 : -1};
    crossed += rise == 1 || rise == -1 ? 1 : 0;
    starts[count] = index;
    count += rise > 1 || rise < -1 ? 1 : 0;
  };
  for (std::size_t i = 0; i + 1 < ring.size(); ++i)
    note(i, ring[i], ring[i + 1]);
  note(ring.size() - 1, ring.back(), ring.front());
  crossing_count_ = crossed;
  const auto at = [offset](PixelPoint point) {
    return LongPoint{(std::int64_t{point.x} + offset.x) * subpixel,
                     (std::int64_t{point.y} + offset.y) * subpixel};
  };
  std::size_t index = lines_.size();
  lines_.resize(index + count);
  for (std::size_t k = 0; k < count; ++k) {
    const PixelPoint from = ring[starts[k]];
    const PixelPoint to = starts[k] + 1 < ring.size() ? ring[starts[k] + 1] : ring.front();
    lines_[index++] = from.y < to.y ? Line{at(from), at(to), 1} : Line{at(to), at(from), -1};
  }
}

void Edges::add_box(LongPoint top_left, LongPoint bottom_right) {
  const std::int64_t left = top_left.x * subpixel;
  const std::int64_t right = bottom_right.x * subpixel;
  const std::int64_t top = top_left.y * subpixel;
  const std::int64_t bottom = bottom_right.y * subpixel;
  add_line({left, top}, {left, bottom});
  add_line({right, bottom}, {right, top});
}

namespace {

/// An edge that crosses the centre line of one row only within the limit: where, on which row
/// from the limit's top, and which way it goes.
struct OneRowEdge {
  std::int64_t column = 0;
  std::int32_t row = 0;
  std::int32_t winding = 0;
};

/// What a fill works in: the edges that step from row to row, in the order of their first rows
/// through `order`, and those that cross one row only, in the order of their rows in `by_row`.
struct FillScratch {
  std::vector<ActiveEdge> started;
  std::vector<std::uint32_t> order;
  std::vector<std::uint32_t> per_row;
  std::vector<ActiveEdge> active;
  std::vector<OneRowEdge> one_row;
  std::vector<OneRowEdge> by_row;
  std::vector<std::uint32_t> one_per_row;
  RowCrossings crossings;
};

/// Counts to the places where each row's entries start, from the count of each row at [row + 1].
void count_to_places(std::vector<std::uint32_t>& per_row) {
  for (std::size_t row = 1; row < per_row.size(); ++row)
    per_row[row] += per_row[row - 1];
}

/// The rows that `place_edges` found crossed, and how many edges of each kind.
struct Placed {
  std::int64_t first_row = 0;
  std::int64_t last_row = 0;
  std::size_t stepping = 0;
  std::size_t one_row = 0;
};

/// Starts the edges of `lines` within `limit` and puts them and the one-row crossings `known` in the
/// order of their rows, sorted by counting them a row at a time. Most edges of a detailed outline
/// cross one row: they are kept as that row's crossing alone.
template <class Line, class Crossing>
[[nodiscard]] Placed place_edges(std::span<const Line> lines, std::span<const Crossing> known,
                                 const PixelRect& limit, FillScratch& scratch) {
  auto& [started, order, per_row, active, one_row, by_row, one_per_row, crossings] = scratch;
  // Sized once for the most that can come and then written by place: a push is a call that the
  // loops would make for every edge and every row.
  at_least(started, lines.size());
  at_least(one_row, lines.size() + known.size());
  const auto rows = static_cast<std::size_t>(limit.height());
  per_row.assign(rows + 1, 0);
  one_per_row.assign(rows + 1, 0);
  Placed placed{limit.bottom, limit.top - 1};
  for (const Line& line : lines) {
    ActiveEdge edge;
    if (!start_edge(line.from, line.to, line.winding, limit, edge)) continue;
    placed.first_row = std::min(placed.first_row, edge.first_row);
    placed.last_row = std::max(placed.last_row, edge.last_row);
    const auto row = static_cast<std::int32_t>(edge.first_row - limit.top);
    if (edge.first_row == edge.last_row) {
      one_row[placed.one_row++] = {edge.crossing(), row, static_cast<std::int32_t>(edge.winding)};
      ++one_per_row[static_cast<std::size_t>(row) + 1];
    } else {
      started[placed.stepping++] = edge;
      ++per_row[static_cast<std::size_t>(row) + 1];
    }
  }
  for (const Crossing& crossing : known) {
    if (crossing.row < limit.top || crossing.row >= limit.bottom) continue;
    placed.first_row = std::min(placed.first_row, crossing.row);
    placed.last_row = std::max(placed.last_row, crossing.row);
    const auto row = static_cast<std::int32_t>(crossing.row - limit.top);
    one_row[placed.one_row++] = {crossing.column, row, static_cast<std::int32_t>(crossing.winding)};
    ++one_per_row[static_cast<std::size_t>(row) + 1];
  }
  count_to_places(per_row);
  count_to_places(one_per_row);
  at_least(order, placed.stepping);
  at_least(by_row, placed.one_row);
  at_least(active, placed.stepping);
  at_least(crossings.columns, placed.stepping + placed.one_row);
  at_least(crossings.windings, placed.stepping + placed.one_row);
  for (std::uint32_t i = 0; i < placed.stepping; ++i)
    order[per_row[static_cast<std::size_t>(started[i].first_row - limit.top)]++] = i;
  for (std::size_t i = 0; i < placed.one_row; ++i)
    by_row[one_per_row[static_cast<std::size_t>(one_row[i].row)]++] = one_row[i];
  return placed;
}

/// Writes the spans of the placed edges row by row.
void sweep(const Placed& placed, const PixelRect& limit, FillRule rule, FillScratch& scratch,
           SpanWriter& out) {
  auto& [started, order, per_row, active, one_row, by_row, one_per_row, crossings] = scratch;
  std::size_t next = 0;
  std::size_t live = 0;
  std::size_t next_one = 0;
  for (std::int64_t row = placed.first_row; row <= placed.last_row; ++row) {
    // The active edges are kept in the order of their crossings, which they mostly keep from
    // row to row, so that sorting each in as it comes or moves costs a comparison.
    for (; next < placed.stepping && started[order[next]].first_row == row; ++next)
      sort_in(active, live++, started[order[next]]);
    crossings.take(std::span(active).first(live));
    // Placing moved each row's count on to where the next row's crossings start.
    const std::size_t row_end = one_per_row[static_cast<std::size_t>(row - limit.top)];
    for (; next_one < row_end; ++next_one)
      crossings.sort_in(by_row[next_one].column, by_row[next_one].winding);
    write_row(crossings, row, limit, rule, out);
    std::size_t going_on = 0;
    for (std::size_t i = 0; i < live; ++i) {
      if (active[i].last_row == row) continue;
      ActiveEdge edge = active[i];
      edge.step();
      sort_in(active, going_on++, edge);
    }
    live = going_on;
  }
}

}  // namespace

void Edges::fill(const PixelRect& limit, FillRule rule, SpanWriter& out) const {
  if (limit.empty()) return;
  Lent<FillScratch> lent;
  const Placed placed = place_edges(std::span(lines_), std::span(crossings_).first(crossing_count_),
                                    limit, lent.value);
  sweep(placed, limit, rule, lent.value, out);
}

void write_span(std::int64_t y, std::int64_t left, std::int64_t right, const PixelRect& limit,
                SpanWriter& out) {
  if (y < limit.top || y >= limit.bottom) return;
  out.span(static_cast<int>(y), clamp_to(left, limit.left, limit.right),
           clamp_to(right, limit.left, limit.right));
}

namespace {

/// A segment's path in its own terms: one pixel a step along the major axis from the start, the
/// minor offset of step i being floor((2 i minor + major) / (2 major)), the nearest one.
struct Path {
  bool along_x = true;
  std::int64_t major_start = 0;
  std::int64_t minor_start = 0;
  std::int64_t major = 0;
  std::int64_t minor = 0;
  std::int64_t major_sign = 1;
  std::int64_t minor_sign = 1;

  [[nodiscard]] static Path of(LongPoint from, LongPoint to) {
    Path path;
    path.along_x = std::abs(to.x - from.x) >= std::abs(to.y - from.y);
    path.major_start = path.along_x ? from.x : from.y;
    path.minor_start = path.along_x ? from.y : from.x;
    const std::int64_t major_delta = path.along_x ? to.x - from.x : to.y - from.y;
    const std::int64_t minor_delta = path.along_x ? to.y - from.y : to.x - from.x;
    path.major = std::abs(major_delta);
    path.minor = std::abs(minor_delta);
    path.major_sign = major_delta > 0 ? 1 : -1;
    path.minor_sign = minor_delta >= 0 ? 1 : -1;
    return path;
  }
  [[nodiscard]] PixelPoint at(std::int64_t step, std::int64_t offset) const {
    const auto major_at = static_cast<int>(major_start + major_sign * step);
    const auto minor_at = static_cast<int>(minor_start + minor_sign * offset);
    return along_x ? PixelPoint{major_at, minor_at} : PixelPoint{minor_at, major_at};
  }
};

/// The steps of a path from `first` to `last`, with the minor offset of the first and the
/// remainder of its division.
struct Steps {
  std::int64_t first = 0;
  std::int64_t last = 0;
  std::int64_t offset = 0;
  std::int64_t rest = 0;
};

/// The steps whose pixels lie in `limit`, which are consecutive; none when no pixel does.
[[nodiscard]] std::optional<Steps> steps_within(const Path& path, const PixelRect& limit) {
  Steps steps{0, path.major - 1, 0, path.major};
  const std::int64_t major_low = path.along_x ? limit.left : limit.top;
  const std::int64_t major_high = (path.along_x ? limit.right : limit.bottom) - 1;
  const std::int64_t minor_low = path.along_x ? limit.top : limit.left;
  const std::int64_t minor_high = (path.along_x ? limit.bottom : limit.right) - 1;
  if (path.major_sign > 0) {
    steps.first = std::max(steps.first, major_low - path.major_start);
    steps.last = std::min(steps.last, major_high - path.major_start);
  } else {
    steps.first = std::max(steps.first, path.major_start - major_high);
    steps.last = std::min(steps.last, path.major_start - major_low);
  }
  // The offsets whose minor coordinate lies within the limit, and the steps that reach them.
  const std::int64_t least =
      path.minor_sign > 0 ? minor_low - path.minor_start : path.minor_start - minor_high;
  const std::int64_t most =
      path.minor_sign > 0 ? minor_high - path.minor_start : path.minor_start - minor_low;
  if (path.minor == 0) {
    if (least > 0 || most < 0) return std::nullopt;
  } else {
    const Wide twice_minor = Wide{2} * path.minor;
    const Wide major = path.major;
    const Wide low_step = ceil_div<Wide>(Wide{2} * least * major - major, twice_minor);
    const Wide high_step =
        ceil_div<Wide>(Wide{2} * (Wide{most} + 1) * major - major, twice_minor) - 1;
    steps.first = static_cast<std::int64_t>(std::max<Wide>(steps.first, low_step));
    steps.last = static_cast<std::int64_t>(std::min<Wide>(steps.last, high_step));
  }
  if (steps.first > steps.last) return std::nullopt;
  if (steps.first > 0) {
    const Wide start = Wide{2} * steps.first * path.minor + path.major;
    steps.offset = static_cast<std::int64_t>(start / (2 * path.major));
    steps.rest = static_cast<std::int64_t>(start % (2 * path.major));
  }
  return steps;
}

/// Any paint, any mix: each pixel through the writer.
void plot_steps(const Path& path, Steps steps, SpanWriter& out) {
  const std::int64_t twice_major = 2 * path.major;
  for (std::int64_t step = steps.first; step <= steps.last; ++step) {
    const PixelPoint point = path.at(step, steps.offset);
    out.pixel(point.x, point.y);
    steps.rest += 2 * path.minor;
    if (steps.rest >= twice_major) {
      steps.rest -= twice_major;
      ++steps.offset;
    }
  }
}

/// Below this length the fixed-point walk of `write_steps` is exact.
constexpr std::int64_t longest_exact = 46340;

/// A solid colour copied onto colour pixels, written straight in. The minor offset comes from a
/// 32.32 fixed-point sum whose slope is rounded up: after j steps it exceeds the exact value by
/// less than j + 1 units, which stays below the least distance 2^31 / major of the exact value
/// from the next whole offset while major <= 46340, so it sets the same pixels with one addition
/// a step and no branch.
void write_steps(const Path& path, const Steps& steps, SpanWriter& out) {
  constexpr int shift = 32;
  const auto major = static_cast<std::uint64_t>(path.major);
  const std::uint64_t slope =
      ((static_cast<std::uint64_t>(path.minor) << shift) + major - 1) / major;
  // From the first pixel of the path the fraction is exactly a half.
  std::uint64_t fraction =
      steps.first == 0
          ? std::uint64_t{1} << (shift - 1)
          : ((static_cast<std::uint64_t>(steps.rest) << shift) + 2 * major - 1) / (2 * major);
  const auto stride = static_cast<std::ptrdiff_t>(out.direct_stride());
  const std::ptrdiff_t major_step = path.along_x ? path.major_sign : path.major_sign * stride;
  const std::ptrdiff_t minor_step = path.along_x ? path.minor_sign * stride : path.minor_sign;
  const PixelPoint begin = path.at(steps.first, steps.offset);
  Pixel* const start =
      out.direct_pixels() + static_cast<std::ptrdiff_t>(begin.y) * stride + begin.x;
  const Pixel value = out.direct_value();
  const std::int64_t count = steps.last - steps.first + 1;
  std::uint64_t moved = 0;
  for (std::int64_t step = 0; step < count; ++step) {
    moved = fraction >> shift;
    start[step * major_step + static_cast<std::ptrdiff_t>(moved) * minor_step] = value;
    fraction += slope;
  }
  const PixelPoint end = path.at(steps.last, steps.offset + static_cast<std::int64_t>(moved));
  out.include({std::min(begin.x, end.x), std::min(begin.y, end.y), std::max(begin.x, end.x) + 1,
               std::max(begin.y, end.y) + 1});
}

}  // namespace

void draw_segment(LongPoint from, LongPoint to, const PixelRect& limit, SpanWriter& out) {
  if (from == to || limit.empty()) return;
  const Path path = Path::of(from, to);
  const auto inside = [&](LongPoint point) {
    return point.x >= limit.left && point.x < limit.right && point.y >= limit.top &&
           point.y < limit.bottom;
  };
  // A path between two ends within the limit lies within it; only others are clipped.
  std::optional<Steps> steps = Steps{0, path.major - 1, 0, path.major};
  if (!inside(from) || !inside(to)) steps = steps_within(path, limit);
  if (!steps) return;
  if (out.direct_pixels() != nullptr && path.major <= longest_exact) {
    write_steps(path, *steps, out);
  } else {
    plot_steps(path, *steps, out);
  }
}

}  // namespace zor::window_system
