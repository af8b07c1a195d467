// Runs the input as a font program that may define functions, then as a glyph program over a
// glyph of two contours, at a size the first byte chooses.

#include <string>

#include "fonts/truetype/interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::fonts;
  if (size < 1) return 0;
  // Leaves out the first byte, which sets only the size and the transform.
  const std::string program(reinterpret_cast<const char*>(data) + 1, size - 1);
  static const AngleTable angles = AngleTable::make();
  GlobalState state;
  state.stack.assign(256, 0);
  state.storage.assign(16, 0);
  state.cvt.assign(16, 64);
  state.functions.assign(8, Definition{0, 0, 0xFF, 0});
  state.instructions.assign(4, Definition{});
  // The low seven bits give a size of 0 to 127 and the top bit turns the identity off. A byte of
  // 0x8C gives size 12 with `stretch_y` at 0x8000.
  state.ppem = static_cast<std::uint16_t>(data[0] & 0x7F);
  state.ppem_fixed = state.ppem << 16;
  state.identity = !(data[0] & 0x80);
  state.stretch_y = state.identity ? fixed_one : 0x8000;
  state.angles = &angles;
  state.scaling.method = FontScaling::Method::shift;
  // The three agree: the divisor 16 is 1 << 4.
  state.scaling.n = 64, state.scaling.d = 16, state.scaling.shift = 4;
  state.font_program = program;
  Zone twilight, glyph;
  twilight.resize(4, 1);
  twilight.ends = {3};
  // The contours cover points 0 to 3 and 4 to 7. The last four are in no contour, as with
  // TrueType's phantom points.
  glyph.resize(12, 2);
  glyph.starts = {0, 4};
  glyph.ends = {3, 7};
  for (std::size_t p = 0; p < 12; ++p) {
    // Fixed arithmetic keeps runs repeatable: point 9 lands at x = 333 % 300 = 33 and y = 819 %
    // 500 = 319.
    glyph.x[p] = glyph.original_x[p] = static_cast<std::int32_t>(p * 37 % 300);
    glyph.y[p] = glyph.original_y[p] = static_cast<std::int32_t>(p * 91 % 500);
    glyph.unit_x[p] = glyph.x[p] * 4, glyph.unit_y[p] = glyph.y[p] * 4;
  }
  // TrueType numbers the twilight zone 0 and the glyph zone 1, so the order matters.
  const std::array<ZoneView, 2> zones{ZoneView{&twilight, 0, 4, 0, 1},
                                      ZoneView{&glyph, 0, 12, 0, 2}};
  state.kind = ProgramKind::font;
  static_cast<void>(tt_exec(zones, program, state));
  // The same state is kept, so functions that the first run defined can be called in this one.
  state.kind = ProgramKind::glyph;
  static_cast<void>(tt_exec(zones, program, state));
  return 0;
}
