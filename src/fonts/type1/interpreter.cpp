/*
 * Runs one glyph's charstring as a byte-driven stack machine: bytes from 32 up push numbers, lower
 * bytes take their operands from the stack through one table and act. Drawing commands update the
 * current point in character units and hand absolute coordinates to the outline builder, while
 * stem commands feed the hinter that maps points to device units. Subroutine calls and accented
 * characters only redirect the read position, so a single loop runs them all without recursion.
 * The first error status ends the run and goes to the caller. A flex spans several commands, its
 * points waiting on the operand stack until the closing OtherSubr draws them.
 */
#include "fonts/type1/interpreter.h"

#include <algorithm>
#include <cstdlib>

#include "fonts/raster/numeric.h"
#include "fonts/type1/reader.h"

namespace zor::fonts::type1 {

namespace {

[[nodiscard]] std::int32_t add(std::int32_t a, std::int32_t b) {
  // The sum is taken in 64 bits because 32-bit signed overflow is undefined; 2147483647 + 1 wraps
  // to -2147483648.
  return wrap_i32(std::int64_t{a} + b);
}

/// How deep a flex bends across its axis, `d` character units under `scale`, in device units.
[[nodiscard]] std::int64_t flex_depth(std::int32_t scale, std::int64_t d) {
  // The factor 4 makes the result 1/64 pixel, the unit of the threshold in t1_flex. With scale 512
  // and d 10: (512 x 40 + 1024) >> 11 = 10, that is 10/64 pixel.
  return std::llabs((std::int64_t{scale} * (d * 4) + 1024) >> 11);
}

}  // namespace

void t1_subr::decrypt() {
  // A subroutine is entered many times, and a second pass of the cipher would garble bytes that
  // are already plain.
  if (decrypted) return;
  t1_decrypt_charstring(bytes);
  decrypted = true;
}

FontStatus CharstringRun::push(std::int32_t v) {
  // The stack holds 50 values, so the push of a 51st fails instead of writing past the array.
  if (depth_ >= stack_.size()) return charstring_broken;
  stack_[depth_++] = v;
  return FontStatus::ok;
}

// Callers must check has(count) first, because depth_ is unsigned and would wrap. The span views
// the stack's own slots, now free, so its values must be read before the next push.
std::span<std::int32_t> CharstringRun::operands(std::size_t count) {
  // Only a command's own operands are taken: the points a flex pushes stay below them.
  depth_ -= count;
  return {stack_.data() + depth_, count};
}

FontStatus CharstringRun::enter(t1_subr& data) {
  data.decrypt();
  // Reading starts behind the lenIV leading bytes, or at 0 when lenIV is negative. Only a pointer
  // to the data is kept, so the font must leave the entry in place during the run.
  at_ = {&data, static_cast<std::size_t>(std::max(font_.len_iv(), 0))};
  return FontStatus::ok;
}

FontStatus CharstringRun::t1_run_charstring(t1_subr& entry, fm_char_desc& desc, RunMode mode) {
  desc_ = &desc;
  mode_ = mode;
  ended_ = false;
  // A run can stop on an error at any point, so the state it left behind is cleared before the
  // object is used again.
  depth_ = return_depth_ = 0;
  x_ = y_ = sbx_ = sby_ = wx_ = 0;
  closed_ = flex_ = false;
  part_ = Part::none;
  parts_ = expected_parts_ = 0;
  static_cast<void>(enter(entry));
  for (std::int32_t commands = 0; !ended_; ++commands) {
    // Numbers count towards the limit as well as commands. It bounds the work that nested
    // subroutine calls can multiply.
    if (commands >= command_limit) return charstring_broken;
    // Taken afresh on each pass, since a call, a return or an accent component switches at_ to
    // other data.
    const auto& bytes = at_.data->bytes;
    if (at_.offset >= bytes.size()) return charstring_broken;
    const std::uint8_t v = bytes[at_.offset++];
    FontStatus status = FontStatus::ok;
    if (v < 32) {
      status = step(v);
    } else if (const auto number = read_number(v)) {
      status = push(*number);
    } else {
      return charstring_broken;
    }
    if (status != FontStatus::ok) return status;
  }
  return FontStatus::ok;
}

std::optional<std::int32_t> CharstringRun::read_number(std::uint8_t v) {
  const auto& bytes = at_.data->bytes;
  const auto next = [&]() -> std::optional<std::uint8_t> {
    if (at_.offset >= bytes.size()) return std::nullopt;
    return bytes[at_.offset++];
  };
  // One byte covers -107 (byte 32) to 107 (byte 246).
  if (v <= 246) return v - 139;
  if (v <= 254) {
    const auto w = next();
    if (!w) return std::nullopt;
    // Two bytes cover 108 to 1131 and the same range negated. Bytes 248, 10 give 256 + 10 + 108 =
    // 374, and 252, 10 give -374.
    return v <= 250 ? (v - 247) * 256 + *w + 108 : -(v - 251) * 256 - *w - 108;
  }
  // Byte 255 is followed by four bytes, high byte first, gathered unsigned so that the shifts stay
  // defined. FF FF FF FE becomes -2.
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) {
    const auto w = next();
    if (!w) return std::nullopt;
    u = u << 8 | *w;
  }
  return static_cast<std::int32_t>(u);
}

FontStatus CharstringRun::move() {
  // Inside a flex a move only shifts the current point; OtherSubr 2 then records it. Passing it to
  // the builder would break the contour.
  if (flex_) return FontStatus::ok;
  return close_then_move();
}

FontStatus CharstringRun::close_then_move() {
  // A set flag means that no contour is open, after closepath or at the start of the glyph, so
  // closing is skipped once.
  if (closed_) {
    closed_ = false;
  } else if (const auto status = builder_.t1_close_contour(*desc_); status != FontStatus::ok) {
    return status;
  }
  return builder_.t1_move_to(x_, y_, *desc_);
}

FontStatus CharstringRun::line() { return builder_.t1_line_to(x_, y_, *desc_); }

FontStatus CharstringRun::curve(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                std::int32_t x3, std::int32_t y3) {
  // The current point becomes the curve's end, from which the next relative command counts.
  x_ = x3, y_ = y3;
  return builder_.t1_curve_to(x1, y1, x2, y2, x3, y3, *desc_);
}

FontStatus CharstringRun::step(std::uint8_t command) {
  struct Operator {
    std::uint8_t command, operands;
    FontStatus (CharstringRun::*act)(std::span<std::int32_t> a);
  };
  using Run = CharstringRun;
  static constexpr std::array<Operator, 20> operators{{
      {1, 2, &Run::hstem},
      {3, 2, &Run::vstem},
      {4, 1, &Run::vmoveto},
      {5, 2, &Run::rlineto},
      {6, 1, &Run::hlineto},
      {7, 1, &Run::vlineto},
      {8, 6, &Run::rrcurveto},
      {9, 0, &Run::closepath},
      {10, 1, &Run::callsubr},
      {11, 0, &Run::return_from_subr},
      {12, 0, &Run::escape_prefix},
      {13, 2, &Run::hsbw},
      {14, 0, &Run::endchar_command},
      {15, 2, &Run::moveto},
      {16, 2, &Run::lineto},
      {17, 6, &Run::curveto},
      {21, 2, &Run::rmoveto},
      {22, 1, &Run::hmoveto},
      {30, 4, &Run::vhcurveto},
      {31, 4, &Run::hvcurveto},
  }};
  const auto* op = std::find_if(operators.begin(), operators.end(),
                                [&](const Operator& o) { return o.command == command; });
  // The table's count is a minimum: surplus values stay on the stack for later commands. The check
  // must precede operands(), which relies on it.
  if (op == operators.end() || !has(op->operands)) return charstring_broken;
  return (this->*op->act)(operands(op->operands));
}

FontStatus CharstringRun::hstem(std::span<std::int32_t> a) {
  // Stems are given as an offset from the side-bearing point and a width: with sby 0, operands 100
  // and 20 give edges 100 and 120.
  return hinter_.t1_hstem(add(sby_, a[0]), add(add(sby_, a[0]), a[1]));
}

FontStatus CharstringRun::vstem(std::span<std::int32_t> a) {
  return hinter_.t1_vstem(add(sbx_, a[0]), add(add(sbx_, a[0]), a[1]));
}

FontStatus CharstringRun::vmoveto(std::span<std::int32_t> a) {
  y_ = add(y_, a[0]);
  return move();
}

FontStatus CharstringRun::rlineto(std::span<std::int32_t> a) {
  x_ = add(x_, a[0]), y_ = add(y_, a[1]);
  return line();
}

FontStatus CharstringRun::hlineto(std::span<std::int32_t> a) {
  x_ = add(x_, a[0]);
  return line();
}

FontStatus CharstringRun::vlineto(std::span<std::int32_t> a) {
  y_ = add(y_, a[0]);
  return line();
}

FontStatus CharstringRun::rrcurveto(std::span<std::int32_t> a) {
  const std::int32_t x1 = add(x_, a[0]), y1 = add(y_, a[1]);
  // Each pair is relative to the point before it, not to the curve's start.
  const std::int32_t x2 = add(x1, a[2]), y2 = add(y1, a[3]);
  return curve(x1, y1, x2, y2, add(x2, a[4]), add(y2, a[5]));
}

FontStatus CharstringRun::closepath(std::span<std::int32_t> /*a*/) {
  const auto status = builder_.t1_close_contour(*desc_);
  // Keeps the next move or endchar from closing the same contour again. The current point stays
  // where it was, and the builder is moved there below.
  closed_ = true;
  if (status != FontStatus::ok) return status;
  return builder_.t1_move_to(x_, y_, *desc_);
}

FontStatus CharstringRun::callsubr(std::span<std::int32_t> a) {
  const std::int32_t i = a[0];
  const auto subrs = font_.subrs();
  // The sign is tested before the cast, which would turn a negative index into a huge one.
  if (i < 0 || static_cast<std::size_t>(i) >= subrs.size() ||
      !subrs[static_cast<std::size_t>(i)].defined) {
    return subr_missing;
  }
  if (return_depth_ >= returns_.size()) return charstring_broken;
  // at_ already lies behind the callsubr byte, so the return resumes with the next token. Eleven
  // positions fit.
  returns_[return_depth_++] = at_;
  return enter(subrs[static_cast<std::size_t>(i)]);
}

FontStatus CharstringRun::return_from_subr(std::span<std::int32_t> /*a*/) {
  if (return_depth_ == 0) return charstring_broken;
  at_ = returns_[--return_depth_];
  return FontStatus::ok;
}

FontStatus CharstringRun::escape_prefix(std::span<std::int32_t> /*a*/) {
  const auto& bytes = at_.data->bytes;
  if (at_.offset >= bytes.size()) return charstring_broken;
  return escape(bytes[at_.offset++]);
}

FontStatus CharstringRun::hsbw(std::span<std::int32_t> a) { return side_bearing(a[0], 0, a[1]); }

FontStatus CharstringRun::endchar_command(std::span<std::int32_t> /*a*/) { return endchar(); }

FontStatus CharstringRun::moveto(std::span<std::int32_t> a) {
  // The operands are absolute here and replace the current point, with no side bearing added.
  x_ = a[0], y_ = a[1];
  return move();
}

FontStatus CharstringRun::lineto(std::span<std::int32_t> a) {
  x_ = a[0], y_ = a[1];
  return line();
}

FontStatus CharstringRun::curveto(std::span<std::int32_t> a) {
  return curve(a[0], a[1], a[2], a[3], a[4], a[5]);
}

FontStatus CharstringRun::rmoveto(std::span<std::int32_t> a) {
  x_ = add(x_, a[0]), y_ = add(y_, a[1]);
  return move();
}

FontStatus CharstringRun::hmoveto(std::span<std::int32_t> a) {
  x_ = add(x_, a[0]);
  return move();
}

FontStatus CharstringRun::vhcurveto(std::span<std::int32_t> a) {
  // The curve leaves vertically and arrives horizontally, so the first control point keeps the
  // start's x and the end keeps the second control point's y.
  const std::int32_t y1 = add(y_, a[0]);
  const std::int32_t x2 = add(x_, a[1]), y2 = add(y1, a[2]);
  return curve(x_, y1, x2, y2, add(x2, a[3]), y2);
}

FontStatus CharstringRun::hvcurveto(std::span<std::int32_t> a) {
  const std::int32_t x1 = add(x_, a[0]);
  const std::int32_t x2 = add(x1, a[1]), y2 = add(y_, a[2]);
  return curve(x1, y_, x2, y2, x2, add(y2, a[3]));
}

FontStatus CharstringRun::escape(std::uint8_t command) {
  switch (command) {
    case 1:
    case 2: {
      if (!has(6)) return charstring_broken;
      std::array<std::int32_t, 6> s{};
      const auto a = operands(6);
      const std::int32_t origin = command == 1 ? sbx_ : sby_;
      for (std::size_t i = 0; i < 6; i += 2) {
        s[i] = add(origin, a[i]);
        // The second number of a pair is a width: with origin 50, the pair 10, 20 gives edges 60
        // and 80.
        s[i + 1] = add(s[i], a[i + 1]);
      }
      return command == 1 ? hinter_.t1_vstem3(s) : hinter_.t1_hstem3(s);
    }
    case 6:
      if (!has(5)) return charstring_broken;
      return seac(operands(5));
    case 7: {
      if (!has(4)) return charstring_broken;
      const auto a = operands(4);
      // The fourth operand, the vertical width, is not used.
      return side_bearing(a[0], a[1], a[2]);
    }
    case 12: {
      if (!has(2)) return charstring_broken;
      // The divisor lies on top. For 7 / 2 the sixteenths are 56 and the result is (56 + 8) >> 4 =
      // 4; for -7 / 2 it is -48 >> 4 = -3.
      const std::int32_t b = pop(), a = pop();
      if (b == 0) return charstring_broken;
      // Rounded to a whole number: the quotient in sixteenths, halved up, floored.
      const std::int64_t sixteenths = std::int64_t{a} * 16 / b;
      return push(wrap_i32((sixteenths + 8) >> 4));
    }
    case 16: {
      if (!has(2)) return charstring_broken;
      const std::int32_t number = pop(), count = pop();
      // t1_othersubr subtracts `count` from the unsigned depth on the strength of this check.
      if (count < 0 || !has(static_cast<std::size_t>(count))) return charstring_broken;
      return t1_othersubr(number, count);
    }
    case 33: {
      if (!has(2)) return charstring_broken;
      const auto a = operands(2);
      // Nothing is drawn; after a flex this takes the end point that OtherSubr 0 pushed.
      x_ = a[0], y_ = a[1];
      return FontStatus::ok;
    }
    // The pop command needs no work, because OtherSubr results already lie on the operand stack.
    default: return FontStatus::ok;  // dotsection, pop and unknown escapes
  }
}

FontStatus CharstringRun::side_bearing(std::int32_t sbx, std::int32_t sby, std::int32_t wx) {
  // Only the glyph's own side bearing sets the width and begins the glyph. The base replaces the
  // origin by its own, and the accent adds its side bearing to the place endchar prepared, its sby
  // and width being ignored.
  switch (part_) {
    case Part::none: {
      sbx_ = sbx, sby_ = sby, wx_ = wx;
      x_ = sbx, y_ = sby;
      base_origin_ = sbx;
      const auto status = builder_.t1_begin_glyph(sbx, sby, wx, font_.matrix_x(), *desc_);
      closed_ = true;
      if (status != FontStatus::ok) return status;
      if (mode_ == RunMode::metrics_only) ended_ = true;
      return FontStatus::ok;
    }
    case Part::base: x_ = sbx_ = base_origin_ = sbx; return close_then_move();
    case Part::accent: x_ = sbx_ = add(x_, sbx); return FontStatus::ok;
  }
  return FontStatus::ok;
}

FontStatus CharstringRun::seac(std::span<const std::int32_t> a) {
  // A component that is itself accented is refused.
  if (part_ != Part::none) return charstring_broken;
  // Saved in members because the base's charstring will overwrite the stack slots that the span
  // views.
  asb_ = a[0], adx_ = a[1], ady_ = a[2], accent_code_ = a[4];
  // The base's side-bearing command overwrites base_origin_, and the accent is placed from the
  // accented glyph's own origin.
  kept_base_origin_ = base_origin_;
  expected_parts_ += 2;
  if (desc_->line_count != 0 || desc_->quad_count != 0 || desc_->cubic_count != 0) {
    if (const auto status = builder_.t1_begin_glyph(sbx_, sby_, wx_, font_.matrix_x(), *desc_);
        status != FontStatus::ok) {
      return status;
    }
  }
  part_ = Part::base;
  sbx_ = base_origin_, sby_ = 0;
  x_ = base_origin_, y_ = 0;
  if (const auto status = close_then_move(); status != FontStatus::ok) return status;
  t1_subr* base = font_.t1_component(a[3]);
  if (!base) return component_missing;
  ++parts_;
  // No return position is saved: the base's endchar goes on to the accent, whose endchar ends the
  // run.
  return enter(*base);
}

FontStatus CharstringRun::endchar() {
  if (part_ != Part::base) {
    if (!closed_) {
      if (const auto status = builder_.t1_close_contour(*desc_); status != FontStatus::ok) {
        return status;
      }
      if (const auto status = builder_.t1_move_to(x_, y_, *desc_); status != FontStatus::ok) {
        return status;
      }
    }
    ended_ = true;
    return builder_.t1_end_glyph(*desc_);
  }
  ++parts_;
  if (parts_ >= expected_parts_) base_origin_ = kept_base_origin_;
  // With origin 40, adx 120 and asb 30 this gives 130; an accent side bearing of 30 then puts its
  // start at 160, which is origin plus adx.
  x_ = sbx_ = add(add(base_origin_, adx_), -asb_);
  y_ = sby_ = ady_;
  if (const auto status = close_then_move(); status != FontStatus::ok) return status;
  t1_subr* accent = font_.t1_component(accent_code_);
  if (!accent) return component_missing;
  part_ = Part::accent;
  // The base may have ended inside a subroutine; its return positions must not be used by the
  // accent.
  return_depth_ = 0;
  return enter(*accent);
}

FontStatus CharstringRun::t1_othersubr(std::int32_t number, std::int32_t count) {
  switch (number) {
    case 0: {
      // A flex needs 17 values: seven recorded points, then height, end x and end y. They are
      // popped from the last to the first.
      if (depth_ < 17) return charstring_broken;
      flex_ = false;
      const std::int32_t end_y = pop(), end_x = pop(), height = pop();
      std::array<std::int32_t, 12> curves{};
      for (std::size_t i = 12; i-- > 0;)
        curves[i] = pop();
      depth_ -= 2;  // the flex's reference point
      if (const auto status = t1_flex(curves, height, end_x, end_y); status != FontStatus::ok) {
        return status;
      }
      x_ = end_x, y_ = end_y;
      // These pushes cannot fail, as 17 slots were just freed. End y goes on top, the order in
      // which escape 33 reads them.
      static_cast<void>(push(end_x));
      return push(end_y);
    }
    case 1:
      flex_ = true;
      // The start is kept because the silent moves that follow change the current point, and
      // t1_flex needs it for the flex's direction.
      flex_x_ = x_, flex_y_ = y_;
      depth_ -= static_cast<std::size_t>(count);
      return FontStatus::ok;
    case 2:
      depth_ -= static_cast<std::size_t>(count);
      if (const auto status = push(x_); status != FontStatus::ok) return status;
      return push(y_);
    case 3:
      // The last argument, the Subrs number, stays for the following callsubr.
      if (count >= 1) depth_ -= static_cast<std::size_t>(count - 1);
      return FontStatus::ok;
    // An unknown OtherSubr drops its arguments and returns none.
    default: depth_ -= static_cast<std::size_t>(count); return FontStatus::ok;
  }
}

FontStatus CharstringRun::t1_flex(std::span<const std::int32_t, 12> c, std::int32_t height,
                                  std::int32_t end_x, std::int32_t end_y) {
  // Height counts hundredths of a pixel, turned here into 1/64 pixel: 50 becomes 32, half a pixel.
  const std::int32_t threshold = wrap_i32(std::int64_t{height} * 64 / 100);
  const std::int64_t dx = std::llabs(std::int64_t{end_x} - flex_x_);
  const std::int64_t dy = std::llabs(std::int64_t{end_y} - flex_y_);
  const std::int32_t joint_x = c[4], joint_y = c[5];
  if (hinter_.y_scale() != 0 && dx > dy) {
    // A flex shallower than the threshold becomes a straight line to its end. At height 50 and
    // scale 512, a depth of 10 units (10 < 32) is flattened, and one of 40 units is drawn as
    // curves.
    if (threshold > flex_depth(hinter_.y_scale(), std::int64_t{end_y} - joint_y)) {
      x_ = end_x, y_ = end_y;
      return line();
    }
    // The stems must precede the curves, whose points are to be mapped through these edges.
    if (const auto s = hinter_.t1_hstem(joint_y, flex_y_); s != FontStatus::ok) return s;
    // Taken before the curves are added, since afterwards the last point would be the flex's own
    // end.
    const auto before = builder_.last_point();
    if (const auto s = flex_curves(c); s != FontStatus::ok) return s;
    align_flex(before, true, end_x, end_y);
    return FontStatus::ok;
  }
  if (hinter_.x_scale() != 0 && dy > dx) {
    if (threshold > flex_depth(hinter_.x_scale(), std::int64_t{end_x} - joint_x)) {
      x_ = end_x, y_ = end_y;
      return line();
    }
    if (const auto s = hinter_.t1_vstem(joint_x, 2000); s != FontStatus::ok) return s;
    if (const auto s = hinter_.t1_vstem(flex_x_, 2000); s != FontStatus::ok) return s;
    const auto before = builder_.last_point();
    if (const auto s = flex_curves(c); s != FontStatus::ok) return s;
    align_flex(before, false, end_x, end_y);
    return FontStatus::ok;
  }
  // Reached when both extents are equal or the scale across the flex is zero: the curves are drawn
  // without added stems or alignment.
  return flex_curves(c);
}

FontStatus CharstringRun::flex_curves(std::span<const std::int32_t, 12> c) {
  if (const auto s = curve(c[0], c[1], c[2], c[3], c[4], c[5]); s != FontStatus::ok) return s;
  return curve(c[6], c[7], c[8], c[9], c[10], c[11]);
}

void CharstringRun::align_flex(std::optional<std::size_t> before, bool vertical_axis,
                               std::int32_t end_x, std::int32_t end_y) {
  if (!before) return;
  const DevicePoint end = hinter_.transform(end_x, end_y);
  // A reference, so the assignment below changes the stored outline point itself, on one axis
  // only.
  DevicePoint& p = builder_.point(*before);
  std::int32_t& coordinate = vertical_axis ? p.y : p.x;
  const std::int32_t target = vertical_axis ? end.y : end.x;
  // The bound is exclusive: a difference of 31 is levelled, one of 32 is kept.
  if (std::llabs(std::int64_t{coordinate} - target) < 32) coordinate = target;
}

}  // namespace zor::fonts::type1
