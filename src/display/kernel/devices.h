// The routing of device operations and control requests to the driver of the current device, and
// the interface that every driver serves. Device numbers: 0 none; 1 and 2 the 4010 and 4014
// protocols; 100 and 110 up the workstation; 101 a terminal of a terminal device file; 102 the
// plot-file writer; 106, 108, 109 the recording devices; 107 the output drivers; 3 to 18 and 103
// to 105 are refused with an error word of class 0.
//
//   operate(op::draw, {x, y});        // DDGRPH with the count of reals as the first integer
//   DDCNTL(request::initialise, {}, {});
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "display/kernel/state.h"

namespace zor::drawing {

/// Device operation codes.
namespace op {
inline constexpr int move = 1;
inline constexpr int draw = 2;
inline constexpr int show = 3;
inline constexpr int dash = 4;
inline constexpr int line_colour = 7;
inline constexpr int polygon = 10;
inline constexpr int group_begin = 40;
inline constexpr int group_end = 41;
inline constexpr int polyline = 42;
inline constexpr int second_width = 43;  ///< the second of the two pen widths
inline constexpr int line_width = 44;
inline constexpr int dot = 45;
inline constexpr int polygon_start = 46;
inline constexpr int polygon_edge = 47;
inline constexpr int polygon_end = 48;
inline constexpr int eps_begin = 49;
inline constexpr int eps_data = 50;
inline constexpr int eps_end = 51;
inline constexpr int line_cap = 52;
inline constexpr int line_join = 53;
inline constexpr int clip = 54;
inline constexpr int polygon_check = 55;
inline constexpr int tile = 56;
inline constexpr int text_box = 57;
}  // namespace op

/// Control request codes.
namespace request {
inline constexpr int new_page = 1;
inline constexpr int hard_copy = 2;
inline constexpr int bell = 3;
inline constexpr int colour_map = 7;
inline constexpr int background = 8;
inline constexpr int flush = 9;
inline constexpr int release = 15;
inline constexpr int home = 16;
inline constexpr int initialise = 17;
inline constexpr int resize = 35;
inline constexpr int granularity = 36;
}  // namespace request

/// Text operations of the output entry.
namespace text_op {
inline constexpr int string = 1;
inline constexpr int device_text = 2;
inline constexpr int angle = 3;
inline constexpr int slant = 4;
inline constexpr int size = 5;
inline constexpr int font = 6;
inline constexpr int colour = 7;
}  // namespace text_op

using Ints = std::span<const std::int32_t>;
using Reals = std::span<const DeviceReal>;

struct Inquiry {
  std::vector<std::int32_t> codes;
  std::vector<DevicePoint> points;
  std::int32_t status = 0;
};

/// The five entries of a device driver.
class Driver {
 public:
  virtual ~Driver() = default;
  virtual void graphics(int operation, Ints ints, Reals reals) = 0;
  virtual void control(int request, Ints ints, Reals reals) = 0;
  virtual void output(int operation, int count, Ints codes, Reals reals) = 0;
  virtual void send() {}
  /// Requests 3 and 7 answer the device position.
  [[nodiscard]] virtual Inquiry inquire(int request, int count);
};

void DDGRPH(int operation, Ints ints, Reals reals);
void DDCNTL(int request, Ints ints, Reals reals);
void DDOUT(int operation, int count, Ints codes, Reals reals);
void DDSEND();

/// DDGRPH with the count of `reals` as the only integer.
void operate(int operation, std::span<const float> reals);
inline void operate(int operation, std::initializer_list<float> reals) {
  operate(operation, std::span(reals.begin(), reals.size()));
}

/// The reals of a colour record, bit for bit.
[[nodiscard]] std::array<DeviceReal, 3> colour_reals(const ColorRecord& colour);
/// The colour record in reals[first ..]; zeros where the reals run out.
[[nodiscard]] ColorRecord colour_of(Reals reals, std::size_t first);
/// reals[index] as a float; 0 past the end.
[[nodiscard]] float real_at(Reals reals, std::size_t index);
/// ints[index]; 0 past the end.
[[nodiscard]] std::int32_t int_at(Ints ints, std::size_t index);

/// The driver of a device number; null where there is none.
[[nodiscard]] Driver* driver_of(std::int32_t device);

}  // namespace zor::drawing
