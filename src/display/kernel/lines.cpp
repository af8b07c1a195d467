#include "display/kernel/lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "display/kernel/devices.h"
#include "display/kernel/entry.h"
#include "display/kernel/marker_settings.h"
#include "display/kernel/pen.h"
#include "display/kernel/symbol_calls.h"
#include "display/kernel/viewing.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing {
namespace {

/// Whether the kernel dashes in software: a pattern the device does not draw itself.
bool dashed_in_software() {
  const KernelState& k = kernel();
  return k.dash_pattern != 0 && (k.dash_pattern < 0 || k.dash_pattern > k.device_patterns);
}

void move_to(DevicePoint p) {
  operate(op::move, {p.x, p.y});
  restart_dashes();
}

/// One visible segment, drawn or dashed.
void draw_segment(DevicePoint from, DevicePoint to) {
  if (dashed_in_software()) return EMDASH(from, to);
  operate(op::draw, {to.x, to.y});
}

/// The buffers of the line primitives, kept from call to call so that a line allocates nothing.
struct LineBuffers {
  std::vector<float> device;
  std::vector<DeviceReal> polyline;
  bool in_use = false;
};

/// The kept buffers for the length of one line; a line drawn while they are in use (a device
/// that draws lines of its own) takes buffers of its own.
class LeasedBuffers {
 public:
  LeasedBuffers() {
    static LineBuffers kept;
    if (!kept.in_use) {
      buffers_ = &kept;
      kept.in_use = true;
    }
  }
  ~LeasedBuffers() {
    if (buffers_ != &own_) buffers_->in_use = false;
  }
  LeasedBuffers(const LeasedBuffers&) = delete;
  LeasedBuffers& operator=(const LeasedBuffers&) = delete;
  [[nodiscard]] LineBuffers& get() const { return *buffers_; }

 private:
  LineBuffers own_;
  LineBuffers* buffers_ = &own_;
};

/// The device points of `count` points in the leased buffer.
std::span<float> device_points(LineBuffers& buffers, std::size_t count) {
  if (buffers.device.size() < 2 * count) buffers.device.resize(2 * count);
  return std::span(buffers.device).first(2 * count);
}

/// Collects device points and sends them as one polyline.
class PolylineBuffer {
 public:
  explicit PolylineBuffer(std::vector<DeviceReal>& values) : values_(values) { values_.clear(); }
  void start(DevicePoint p) {
    send();
    append(p);
  }
  void append(DevicePoint p) {
    values_.push_back(DeviceReal::of(p.x));
    values_.push_back(DeviceReal::of(p.y));
  }
  /// Sends what it holds when that is more than one point, and empties.
  void send() {
    if (values_.size() > 2) {
      const std::array<std::int32_t, 1> count{static_cast<std::int32_t>(values_.size())};
      DDGRPH(op::polyline, count, values_);
    }
    values_.clear();
  }

 private:
  std::vector<DeviceReal>& values_;
};

inline Clipped clip_segment(const KernelState& k, DevicePoint& first, DevicePoint& second);

/// Step of `LINE2` and `LINE` for one point.
void clipped_point(PolylineBuffer& buffer, DevicePoint point, bool whole_polylines) {
  KernelState& k = kernel();
  DevicePoint start = k.pen_up ? point : k.current;
  DevicePoint end = point;
  const Clipped clipped = clip_segment(k, start, end);
  if (clipped.rejected) {
    buffer.send();
  } else if (!whole_polylines) {
    if (k.pen_up) {
      move_to(start);
    } else {
      if (clipped.first_moved) move_to(start);
      draw_segment(start, end);
    }
  } else if (k.pen_up) {
    buffer.start(start);
  } else if (clipped.first_moved) {
    buffer.start(start);
    buffer.append(end);
    if (clipped.second_moved) buffer.send();
  } else {
    buffer.append(end);
    if (clipped.second_moved) buffer.send();
  }
  k.current = point;
  k.pen_up = false;
}

/// The common body of `LINE2` and `LINE`, from the device points on.
void draw_device_polyline(std::span<const float> device, LineBuffers& buffers) {
  KernelState& k = kernel();
  k.pen_up = true;
  const bool whole_polylines = k.polylines && k.dash_pattern == 0;
  PolylineBuffer buffer(buffers.polyline);
  if (!k.clipping && whole_polylines) {
    for (std::size_t i = 0; i + 1 < device.size(); i += 2)
      buffer.append({device[i], device[i + 1]});
    return buffer.send();
  }
  // Without clipping every segment is visible: the device is given its moves and draws, or the
  // dashes, as it is with clipping.
  for (std::size_t i = 0; i + 1 < device.size(); i += 2) {
    clipped_point(buffer, {device[i], device[i + 1]}, whole_polylines);
  }
  if (whole_polylines) buffer.send();
}

std::int32_t cut_to_most(std::int32_t& n) {
  if (n > most_line_points) {
    INFORM("%1% POINT LINE TRUNCATED TO 500 POINTS", n);
    n = most_line_points;
  }
  return std::max(n, 0);
}

/// Edges of the clip rectangle crossed by moving `moving` along the segment's slope.
bool clip_first(DevicePoint& moving, DevicePoint other, float dx, float dy, const DeviceRect& r) {
  if (moving.x < r.xmin) {
    if (other.x < r.xmin) return false;
    moving.y += (r.xmin - moving.x) * dy / dx;
    moving.x = r.xmin;
  } else if (moving.x > r.xmax) {
    if (other.x > r.xmax) return false;
    moving.y += (r.xmax - moving.x) * dy / dx;
    moving.x = r.xmax;
  }
  if (moving.y < r.ymin) {
    if (other.y < r.ymin) return false;
    moving.x += (r.ymin - moving.y) * dx / dy;
    moving.y = r.ymin;
  } else if (moving.y > r.ymax) {
    if (other.y > r.ymax) return false;
    moving.x += (r.ymax - moving.y) * dx / dy;
    moving.y = r.ymax;
  }
  return true;
}

bool same(DevicePoint a, DevicePoint b) { return a.x == b.x && a.y == b.y; }

/// `CLIP2` on the state its caller holds; the lines inline it, since it runs for every segment.
inline Clipped clip_segment(const KernelState& k, DevicePoint& first, DevicePoint& second) {
  if (!k.clipping || k.device_clips) return {};
  // Outcodes settle the segments wholly inside and those wholly beyond one edge at once.
  const DeviceRect& r = k.clip;
  const auto outcode = [&r](DevicePoint p) {
    return static_cast<unsigned>(p.x < r.xmin) | static_cast<unsigned>(p.x > r.xmax) << 1U |
           static_cast<unsigned>(p.y < r.ymin) << 2U | static_cast<unsigned>(p.y > r.ymax) << 3U;
  };
  const unsigned first_code = outcode(first);
  const unsigned second_code = outcode(second);
  if ((first_code | second_code) == 0) return {};
  if ((first_code & second_code) != 0) return {.rejected = true};
  const float dx = second.x - first.x;
  const float dy = second.y - first.y;
  const DevicePoint first_before = first;
  if (!clip_first(first, second, dx, dy, r) || first.x < r.xmin || first.x > r.xmax) {
    first = first_before;
    return {.rejected = true};
  }
  const bool first_moved = !same(first, first_before);
  const DevicePoint second_before = second;
  if (!clip_first(second, first, dx, dy, r)) return {.first_moved = first_moved, .rejected = true};
  return {.first_moved = first_moved, .second_moved = !same(second, second_before)};
}

}  // namespace

void SKIP() {
  EntryStep step(routine::skip, {}, {});
  kernel().pen_up = true;
}

void DRAW(float x, float y) {
  EntryStep step(routine::draw, {}, {x, y});
  KernelState& k = kernel();
  const DevicePoint point = TRAN2(x, y);
  DevicePoint start = k.pen_up ? point : k.current;
  DevicePoint end = point;
  const Clipped clipped = clip_segment(k, start, end);
  if (!clipped.rejected) {
    if (k.pen_up) {
      move_to(start);
    } else {
      if (clipped.first_moved) move_to(start);
      draw_segment(start, end);
    }
  }
  k.current = point;
  k.pen_up = false;
  k.polar_valid = false;
}

void LINE2(std::int32_t& n, std::span<const float> xy) {
  const auto count = static_cast<std::size_t>(
      std::min<std::int64_t>(cut_to_most(n), static_cast<std::int64_t>(xy.size() / 2)));
  std::vector<float> record;
  if (kernel().capture) {
    record.resize(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
      record[i] = xy[2 * i];
      record[count + i] = xy[2 * i + 1];
    }
  }
  EntryStep step(routine::line, {}, record);
  const LeasedBuffers lease;
  const std::span<float> device = device_points(lease.get(), count);
  TRAN4(xy.first(2 * count), device);
  draw_device_polyline(device, lease.get());
}

void LINE(std::int32_t& n, std::span<const float> x, std::span<const float> y) {
  const auto count = static_cast<std::size_t>(std::min<std::int64_t>(
      cut_to_most(n), static_cast<std::int64_t>(std::min(x.size(), y.size()))));
  std::vector<float> record;
  if (kernel().capture) {
    record.assign(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(count));
    record.insert(record.end(), y.begin(), y.begin() + static_cast<std::ptrdiff_t>(count));
  }
  EntryStep step(routine::line, {}, record);
  const LeasedBuffers lease;
  const std::span<float> device = device_points(lease.get(), count);
  for (std::size_t i = 0; i < count; ++i) {
    const DevicePoint p = TRAN2(x[i], y[i]);
    device[2 * i] = p.x;
    device[2 * i + 1] = p.y;
  }
  draw_device_polyline(device, lease.get());
}

Clipped CLIP2(DevicePoint& first, DevicePoint& second) {
  return clip_segment(kernel(), first, second);
}

void EMDASH(DevicePoint from, DevicePoint to) {
  KernelState& k = kernel();
  const float smallest = k.minimum_extent;
  // Elements of no length flip the pen without moving it; more flips than elements in a row
  // means that no element has a length.
  int still = 0;
  DevicePoint at = from;
  for (;;) {
    const float d = std::hypot(to.x - at.x, to.y - at.y);
    if (!(d >= smallest) || !std::isfinite(d)) break;
    const float step = std::min(d, k.dash_remainder);
    if (step > 0) {
      const DevicePoint next{at.x + step / d * (to.x - at.x), at.y + step / d * (to.y - at.y)};
      if (same(next, at)) break;
      operate(k.dash_gap ? op::move : op::draw, {next.x, next.y});
      at = next;
      still = 0;
      k.dash_remainder -= step;
    } else if (++still > 2 * (k.dash_position + 2)) {
      break;
    }
    if (!(k.dash_remainder >= smallest)) {
      k.dash_index -= 1;
      k.dash_gap = !k.dash_gap;
      if (k.dash_index < 1) {
        k.dash_index = k.dash_position;
        k.dash_gap = false;
      }
      k.dash_remainder = dash_element(k.dash_index);
    }
  }
}

namespace {

double layer_real(const LineLayer& layer, std::size_t word) {
  return static_cast<double>(layer[word - 1].value());
}
std::int32_t layer_word(const LineLayer& layer, std::size_t word) {
  return layer[word - 1].as_word();
}

/// The routine of a line kind and its parameter vector; none for a kind without one.
std::optional<LineKindCall> kind_call(const LineLayer& layer, std::int32_t kind,
                                      const ColorRecord& colour) {
  const auto real = [&](std::size_t word) { return layer_real(layer, word); };
  double length_b = real(8);
  if (kind == 4 || kind == 9 || kind == 10) length_b /= 2;
  const double angle = std::fabs(real(19)) / 57.29577951;
  const double pattern = layer_word(layer, 13);
  const auto call = [](LineRoutine routine, std::vector<double> parameters) {
    return LineKindCall{.routine = routine, .parameters = std::move(parameters)};
  };
  const auto hazard = [&](double style, double third) {
    return call(LineRoutine::hazard,
                {style, real(6), real(5), length_b, pattern, third, angle, real(20), real(21)});
  };
  switch (kind) {
    case 1:
      return call(LineRoutine::double_line,
                  {real(6), real(7), real(5), length_b, pattern, angle, real(20), real(21)});
    case 2: return hazard(1.0, 0);
    case 3: return hazard(4.0, 0);
    case 4: return hazard(3.0, 0);
    case 5: return hazard(2.0, 0);
    case 9: return hazard(5.0, 0);
    case 10: return hazard(6.0, real(7));
    case 6:
      return call(LineRoutine::dots,
                  {real(6), real(7), real(5), length_b, angle, real(20), real(21)});
    case 7:
    case 11:
      MRKCLR(colour);
      return call(LineRoutine::markers,
                  {pattern, real(6), real(5), kind == 7 ? length_b : -1.0, real(6) - real(16),
                   real(14), real(15), angle, real(20), real(21)});
    case 8: {
      const float widest = std::max(layer[5].value(), layer[15].value());
      PENSIZ(widest, widest);
      LineKindCall hard = call(LineRoutine::hard, {real(5), length_b, angle, real(20), real(21)});
      hard.dash_code = layer_word(layer, 13);
      return hard;
    }
    default: return std::nullopt;
  }
}

}  // namespace

void CLNDRW(std::span<const double> points, const LineLayer& layer) {
  const std::int32_t kind = layer_word(layer, 1);
  const ColorRecord colour{layer_word(layer, 2), layer_word(layer, 3), layer_word(layer, 4)};
  LINCLR(colour);
  DASHPT(0);
  PENSIZ(layer[5].value(), layer[15].value());
  PENCAP(layer_word(layer, 17));
  PENLJN(layer_word(layer, 18));
  std::optional<LineKindCall> call = kind_call(layer, kind, colour);
  const auto& line_kinds = symbol_calls().line_kinds;
  if (!call || !line_kinds) return;
  // The pattern text: words 9 to 12, four characters a word, low byte first.
  std::array<char, 16> pattern{};
  for (std::size_t word = 9; word <= 12; ++word) {
    for (unsigned byte = 0; byte < 4; ++byte) {
      pattern[4 * (word - 9) + byte] =
          static_cast<char>((layer[word - 1].bits >> (8 * byte)) & 0xFFU);
    }
  }
  call->pattern = std::string_view(pattern.data(), pattern.size());
  call->pen = layer_real(layer, 16);
  call->points = points;
  line_kinds(*call);
}

}  // namespace zor::drawing
