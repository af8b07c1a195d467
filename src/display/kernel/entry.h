// The entry step, the error word and the state inquiry that every kernel primitive shares.
//
// A primitive opens with an `EntryStep` (which may copy the call into the graphics file being
// captured), makes its checks, changes the state, sends at most one device operation, and on its
// way out the step clears the nesting word it set:
//
//   EntryStep step(routine::window, {}, {x1, x2, y1, y2});
//   if (degenerate) return refuse(routine::window, error::unusable);
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

namespace zor::drawing {

/// The routine numbers of the kernel primitives, which are also their graphics-file record codes.
namespace routine {
inline constexpr int draw = 2;
inline constexpr int window = 50;
inline constexpr int viewport = 51;
inline constexpr int edge = 52;
inline constexpr int clip = 53;
inline constexpr int noclip = 54;
inline constexpr int modelling = 68;
inline constexpr int degree = 74;
inline constexpr int mtran = 73;
inline constexpr int identity = 77;
inline constexpr int pivot = 78;
inline constexpr int inches = 93;
inline constexpr int skip = 110;
inline constexpr int dash = 114;
inline constexpr int remove = 118;
inline constexpr int appear = 119;
inline constexpr int line_colour = 120;
inline constexpr int text_cursor = 134;
inline constexpr int new_device = 157;
inline constexpr int close_capture = 159;
inline constexpr int graphics = 220;
inline constexpr int text_output = 222;
inline constexpr int control = 223;
inline constexpr int send = 228;
inline constexpr int delay = 230;
inline constexpr int dg010 = 240;
inline constexpr int dg014 = 270;
inline constexpr int new_transformation = 301;
inline constexpr int entry_step = 307;
inline constexpr int inquiry = 38;
inline constexpr int plot_control = 613;
inline constexpr int plot_graphics = 614;
inline constexpr int plot_text = 615;
inline constexpr int terminal_file = 616;
inline constexpr int line = 900;
inline constexpr int group_begin = 912;
inline constexpr int group_end = 913;
inline constexpr int pen_size = 925;
inline constexpr int page_units = 940;
inline constexpr int null_colour = 941;
inline constexpr int pen_join = 946;
inline constexpr int pen_cap = 949;
inline constexpr int extent = -9999;  ///< Widens the graphics file's box; no record.
}  // namespace routine

/// The kernel's error numbers.
namespace error {
inline constexpr int out_of_range = 1;
inline constexpr int negative_count = 2;
inline constexpr int no_value = 11;
inline constexpr int unusable = 21;
inline constexpr int no_driver = 30;
inline constexpr int window_layer = 99;
}  // namespace error

/// How a refusal weighs: a refused call, or an operation that the device does not serve.
enum class ErrorClass { device_choice = 0, refused = 1 };

/// Records the error word of (routine, error): r × 100 + e up to 320, r × 100 + e − 31,950 above.
void VGKERR(int routine, int error);

/// Sets the class and the error word; what a refused call does before it returns.
void refuse(int routine, int error, ErrorClass weight = ErrorClass::refused);

/// The last error word; cleared when `clear` is not 0.
[[nodiscard]] std::int32_t IERRNM(int clear);

/// Copies a call into the graphics file being captured (see the header's use).
void PSCAP(int routine, std::span<const std::int32_t> ints, std::span<const float> reals);

/// The entry step of a primitive and, on the way out, its exit rule.
class [[nodiscard]] EntryStep {
 public:
  EntryStep(int routine, std::span<const std::int32_t> ints, std::span<const float> reals);
  EntryStep(int routine, std::initializer_list<std::int32_t> ints,
            std::initializer_list<float> reals)
      : EntryStep(routine, std::span(ints.begin(), ints.size()),
                  std::span(reals.begin(), reals.size())) {}
  /// Only the exit rule, for a primitive that makes its checks before it writes.
  explicit EntryStep(int routine) : routine_(routine) {}
  ~EntryStep();
  EntryStep(const EntryStep&) = delete;
  EntryStep& operator=(const EntryStep&) = delete;

 private:
  int routine_;
};

/// One value of the kernel state by item number (1 to 120); refused items answer 0.
[[nodiscard]] float VALOF(int item);
inline void VALOFR(int item, float& value) { value = VALOF(item); }

}  // namespace zor::drawing
