// The execution context of one interpreter run, shared by the files that hold its instructions.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "fonts/truetype/zones.h"

namespace zor::fonts::interpreter {

/// Unwinds a run to its entry with the code it ends with.
struct Fault {
  ScalerCode code;
};

struct Vector {
  std::int32_t x = 0x4000, y = 0;
};

/// Which routines project and move: those of one axis, which read or add to that coordinate
/// alone, or the general ones over the vectors' components.
enum class Along : std::uint8_t { x, y, vectors };

inline constexpr std::int64_t instruction_limit = 10'000'000;
inline constexpr int call_depth_limit = 64;

class Execution {
 public:
  Execution(const std::array<ZoneView, 2>& zones, GlobalState& state);

  void tt_run(std::string_view program, ProgramKind kind, std::size_t begin, std::size_t end);

  // Stack.
  std::int32_t pop();
  void push(std::int32_t value);

  // Points, checked: (zone pointer number, point) to the point's index in its zone's arrays.
  [[nodiscard]] ZoneView& zone(int pointer);
  [[nodiscard]] std::size_t point(int pointer, std::int32_t number);
  [[nodiscard]] bool twilight(int pointer) const { return zp_[pointer] == 0; }

  // Vectors and movement.
  [[nodiscard]] std::int32_t project(std::int32_t dx, std::int32_t dy) const;
  [[nodiscard]] std::int32_t dual_project(std::int32_t dx, std::int32_t dy) const;
  void move(int pointer, std::size_t index, std::int32_t distance, bool touch = true);
  void update_dot();
  [[nodiscard]] Fixed projection_stretch() const;
  [[nodiscard]] F26 control_value(std::int32_t index);
  [[nodiscard]] F26 single_width() const;
  [[nodiscard]] F26 round(F26 distance, F26 compensation) const;
  [[nodiscard]] static F26 round_off(F26 distance, F26 compensation);

  // The instruction families of the dispatch table; each takes its opcode.
  void flow(std::uint8_t op);
  void stack_ops(std::uint8_t op);
  void pushes(std::uint8_t op);
  void storage(std::uint8_t op);
  void arithmetic(std::uint8_t op);
  void settings(std::uint8_t op);
  void undefined(std::uint8_t op);
  void vectors(std::uint8_t op);
  void vectors_to_line(std::uint8_t op);
  void rounding_state(std::uint8_t op);
  void point_moves(std::uint8_t op);
  void move_to_control_value(std::uint8_t op);
  void intersect();
  void relative_move(std::uint8_t op);
  [[nodiscard]] F26 relative_distance(std::uint8_t op, F26 distance, F26 original) const;
  void shifts(std::uint8_t op);
  void shift_by_pixels();
  void shift_contour(std::int32_t d, int ref_pointer, std::size_t r);
  void shift_zone(std::int32_t d, int ref_pointer, std::size_t r);
  void interpolation(std::uint8_t op);
  void interpolate_points();
  void interpolate_untouched(bool along_x);
  void deltas(std::uint8_t op);
  void measures(std::uint8_t op);
  void untouch_and_flip(std::uint8_t op);

  [[nodiscard]] std::uint8_t byte_at(std::size_t at) const;
  void fail() const { throw Fault{ScalerCode::bad_instruction}; }

  std::array<ZoneView, 2> zones_;
  GlobalState& gs_;
  ParameterBlock& params_;
  std::array<int, 3> zp_{1, 1, 1};
  Vector pv_, fv_, dv_;
  std::int32_t dot_ = 0x4000;
  Along projection_ = Along::x;  // the dual projection's too: an axis sets both vectors
  Along moves_ = Along::x;
  std::size_t sp_ = 0;
  std::array<std::int32_t, 3> rp_{};
  std::int32_t loop_ = 0;  // the looping instructions run loop_ + 1 times
  std::uint8_t opcode_ = 0;
  bool scaled_reads_ = false;  // control values are stretched along the projection vector
  std::string_view program_;
  ProgramKind kind_ = ProgramKind::glyph;
  std::size_t ip_ = 0, end_ = 0;
  int depth_ = 0;
  std::int64_t executed_ = 0;

  // The machine: one instruction, skipping over instructions, definitions and calls.
  void step();
  void skip(bool to_else);
  void skip_instruction(std::uint8_t op);
  void define(std::uint8_t op);
  void call(const Definition& definition);
};

}  // namespace zor::fonts::interpreter
