#include "platform/window_system/drawing/raster.h"

#include <algorithm>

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
  int winding = 1;

  [[nodiscard]] std::int64_t crossing() const { return column + (rest > 0 ? 1 : 0); }
  void step() {
    column += column_step;
    rest += rest_step;
    if (rest >= denominator) {
      rest -= denominator;
      ++column;
    }
  }
};

struct Crossing {
  std::int64_t column;
  int winding;
};

/// The edge from the row where it first crosses a pixel centre within the limit, if it does.
[[nodiscard]] bool start_edge(LongPoint from, LongPoint to, int winding, const PixelRect& limit,
                              ActiveEdge& edge) {
  const std::int64_t first = ceil_div<std::int64_t>(from.y - half_pixel, subpixel);
  const std::int64_t last = ceil_div<std::int64_t>(to.y - half_pixel, subpixel) - 1;
  edge.first_row = std::max<std::int64_t>(first, limit.top);
  edge.last_row = std::min<std::int64_t>(last, limit.bottom - 1);
  if (edge.first_row > edge.last_row) return false;
  const std::int64_t height = to.y - from.y;
  const std::int64_t width = to.x - from.x;
  edge.denominator = subpixel * height;
  const Wide centre = Wide{edge.first_row} * subpixel + half_pixel;
  const Wide numerator = Wide{from.x - half_pixel} * height + (centre - from.y) * Wide{width};
  const Wide column = floor_div<Wide>(numerator, edge.denominator);
  edge.column = static_cast<std::int64_t>(column);
  edge.rest = static_cast<std::int64_t>(numerator - column * edge.denominator);
  const std::int64_t step = subpixel * width;
  edge.column_step = floor_div<std::int64_t>(step, edge.denominator);
  edge.rest_step = step - edge.column_step * edge.denominator;
  edge.winding = winding;
  return true;
}

void write_row(std::vector<Crossing>& crossings, std::int64_t row, const PixelRect& limit,
               FillRule rule, SpanWriter& out) {
  // Edges mostly keep their order from row to row, which insertion sorting rewards.
  for (std::size_t i = 1; i < crossings.size(); ++i) {
    const Crossing moving = crossings[i];
    std::size_t j = i;
    for (; j > 0 && crossings[j - 1].column > moving.column; --j)
      crossings[j] = crossings[j - 1];
    crossings[j] = moving;
  }
  const int y = static_cast<int>(row);
  const auto write = [&](std::int64_t left, std::int64_t right) {
    out.span(y, clamp_to(left, limit.left, limit.right), clamp_to(right, limit.left, limit.right));
  };
  if (rule == FillRule::even_odd) {
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
      write(crossings[i].column, crossings[i + 1].column);
    return;
  }
  int winding = 0;
  std::int64_t start = 0;
  for (const Crossing& crossing : crossings) {
    const int before = winding;
    winding += crossing.winding;
    if (before == 0 && winding != 0) start = crossing.column;
    if (before != 0 && winding == 0) write(start, crossing.column);
  }
}

}  // namespace

void Edges::add_line(LongPoint from, LongPoint to) {
  if (from.y == to.y) return;
  if (from.y < to.y) {
    lines_.push_back({from, to, 1});
  } else {
    lines_.push_back({to, from, -1});
  }
}

void Edges::add_ring(std::span<const LongPoint> ring) {
  for (std::size_t i = 0; i < ring.size(); ++i)
    add_line(ring[i], ring[(i + 1) % ring.size()]);
}

void Edges::add_ring(std::span<const PixelPoint> ring, PixelPoint offset) {
  const auto at = [&](std::size_t i) {
    return LongPoint{(std::int64_t{ring[i].x} + offset.x) * subpixel,
                     (std::int64_t{ring[i].y} + offset.y) * subpixel};
  };
  for (std::size_t i = 0; i < ring.size(); ++i)
    add_line(at(i), at((i + 1) % ring.size()));
}

void Edges::add_box(const PixelRect& box) {
  const std::int64_t left = std::int64_t{box.left} * subpixel;
  const std::int64_t right = std::int64_t{box.right} * subpixel;
  const std::int64_t top = std::int64_t{box.top} * subpixel;
  const std::int64_t bottom = std::int64_t{box.bottom} * subpixel;
  add_line({left, top}, {left, bottom});
  add_line({right, bottom}, {right, top});
}

void Edges::fill(const PixelRect& limit, FillRule rule, SpanWriter& out) const {
  if (limit.empty()) return;
  std::vector<ActiveEdge> waiting;
  waiting.reserve(lines_.size());
  for (const Line& line : lines_) {
    ActiveEdge edge;
    if (start_edge(line.from, line.to, line.winding, limit, edge)) waiting.push_back(edge);
  }
  std::ranges::sort(waiting, {}, &ActiveEdge::first_row);
  std::vector<ActiveEdge> active;
  std::vector<Crossing> crossings;
  std::size_t next = 0;
  std::int64_t row = 0;
  while (next < waiting.size() || !active.empty()) {
    if (active.empty()) row = waiting[next].first_row;
    for (; next < waiting.size() && waiting[next].first_row == row; ++next)
      active.push_back(waiting[next]);
    crossings.clear();
    for (const ActiveEdge& edge : active)
      crossings.push_back({edge.crossing(), edge.winding});
    write_row(crossings, row, limit, rule, out);
    std::erase_if(active, [row](const ActiveEdge& edge) { return edge.last_row == row; });
    for (ActiveEdge& edge : active)
      edge.step();
    ++row;
  }
}

void write_span(std::int64_t y, std::int64_t left, std::int64_t right, const PixelRect& limit,
                SpanWriter& out) {
  if (y < limit.top || y >= limit.bottom) return;
  out.span(static_cast<int>(y), clamp_to(left, limit.left, limit.right),
           clamp_to(right, limit.left, limit.right));
}

void draw_segment(LongPoint from, LongPoint to, const PixelRect& limit, SpanWriter& out) {
  if (from == to || limit.empty()) return;
  const bool along_x = std::abs(to.x - from.x) >= std::abs(to.y - from.y);
  // In the major direction the path takes one pixel a step; in the minor one it moves to the
  // nearest row or column, off(i) = floor((2 i minor + major) / (2 major)).
  const std::int64_t major_start = along_x ? from.x : from.y;
  const std::int64_t minor_start = along_x ? from.y : from.x;
  const std::int64_t major_delta = along_x ? to.x - from.x : to.y - from.y;
  const std::int64_t minor_delta = along_x ? to.y - from.y : to.x - from.x;
  const std::int64_t major = std::abs(major_delta);
  const std::int64_t minor = std::abs(minor_delta);
  const std::int64_t major_sign = major_delta > 0 ? 1 : -1;
  const std::int64_t minor_sign = minor_delta >= 0 ? 1 : -1;
  const std::int64_t major_low = along_x ? limit.left : limit.top;
  const std::int64_t major_high = (along_x ? limit.right : limit.bottom) - 1;
  const std::int64_t minor_low = along_x ? limit.top : limit.left;
  const std::int64_t minor_high = (along_x ? limit.bottom : limit.right) - 1;

  // The steps whose major coordinate lies within the limit.
  std::int64_t first = 0;
  std::int64_t last = major - 1;
  if (major_sign > 0) {
    first = std::max(first, major_low - major_start);
    last = std::min(last, major_high - major_start);
  } else {
    first = std::max(first, major_start - major_high);
    last = std::min(last, major_start - major_low);
  }
  // The offsets whose minor coordinate lies within it, and the steps that reach them.
  const std::int64_t least_offset =
      minor_sign > 0 ? minor_low - minor_start : minor_start - minor_high;
  const std::int64_t most_offset =
      minor_sign > 0 ? minor_high - minor_start : minor_start - minor_low;
  if (minor == 0) {
    if (least_offset > 0 || most_offset < 0) return;
  } else {
    const Wide twice_minor = Wide{2} * minor;
    const Wide low_step = ceil_div<Wide>(Wide{2} * least_offset * major - major, twice_minor);
    const Wide high_step =
        ceil_div<Wide>(Wide{2} * (Wide{most_offset} + 1) * major - major, twice_minor) - 1;
    first = static_cast<std::int64_t>(std::max<Wide>(first, low_step));
    last = static_cast<std::int64_t>(std::min<Wide>(last, high_step));
  }
  if (first > last) return;

  const std::int64_t twice_major = 2 * major;
  const Wide start = Wide{2} * first * minor + major;
  std::int64_t offset = static_cast<std::int64_t>(start / twice_major);
  std::int64_t rest = static_cast<std::int64_t>(start % twice_major);
  for (std::int64_t step = first; step <= last; ++step) {
    const auto major_at = static_cast<int>(major_start + major_sign * step);
    const auto minor_at = static_cast<int>(minor_start + minor_sign * offset);
    if (along_x) {
      out.pixel(major_at, minor_at);
    } else {
      out.pixel(minor_at, major_at);
    }
    rest += 2 * minor;
    if (rest >= twice_major) {
      rest -= twice_major;
      ++offset;
    }
  }
}

}  // namespace zor::window_system
