/*
 * Runs short TrueType programs, given as opcode bytes, through tt_exec and checks the status, the
 * storage cells and the moved points. The fixture builds a small global state and two point zones
 * afresh for each test, and run() hands them to the interpreter with the program. Results left on
 * the stack are read by ending a program with KEEP, which copies the top value to storage cell 0.
 * State and points carry over between runs within one test.
 */
#include "fonts/truetype/interpreter.h"

#include <string>

#include <gtest/gtest.h>

namespace zor::fonts {
namespace {

/// A glyph of two contours over points 0 to 3 and its phantom points, at 10 pixels per em.
class Interpreter : public ::testing::Test {
 protected:
  Interpreter() {
    state.stack.assign(64, 0);
    state.storage.assign(8, 0);
    // The table sizes set here are the limits that the out-of-range programs exceed.
    state.cvt.assign(4, 0);
    state.functions.assign(4, Definition{0, 0, 0xFF, 0});
    state.ppem = 10;
    state.ppem_fixed = 10 << 16;
    state.angles = &angles;
    state.scaling.method = FontScaling::Method::shift;
    // Both forms give the same factor: 64 / 16 and 64 / 2^4 are 4.
    state.scaling.n = 64, state.scaling.d = 16, state.scaling.shift = 4;
    twilight.resize(4, 1);
    glyph.resize(8, 2);
    glyph.ends = {1, 3};
    glyph.starts = {0, 2};
    // Points 4 and 5 are the phantom points that bound the advance: 640 is 10 pixels of 64 units.
    glyph.original_x[4] = 0;
    glyph.original_x[5] = 640;
  }

  ScalerCode run(std::initializer_list<int> program, ProgramKind kind = ProgramKind::glyph) {
    code.clear();
    for (const int byte : program)
      code += static_cast<char>(byte);
    state.kind = kind;
    return tt_exec({ZoneView{&twilight, 0, 4, 0, 1}, ZoneView{&glyph, 0, 8, 0, 2}}, code, state);
  }

  AngleTable angles = AngleTable::make();
  GlobalState state;
  Zone twilight, glyph;
  std::string code;
};

// PUSHB[0] 0, SWAP, WS: the top of the stack into storage 0.
#define KEEP 0xB0, 0, 0x23, 0x42

TEST_F(Interpreter, ArithmeticAndRoundingAsStated) {
  EXPECT_EQ(run({0xB1, 5, 0, 0x62, KEEP}), ScalerCode::ok);  // DIV by 0
  EXPECT_EQ(state.storage[0], 0x7FFFFFFF);
  EXPECT_EQ(run({0xB8, 0xFF, 0xFB, 0xB0, 0, 0x62, KEEP}), ScalerCode::ok);
  EXPECT_EQ(state.storage[0], -0x7FFFFFFF);
  // Rounding up would make 95 into 128, two whole pixels and even. The answer 1 under 0x7C too
  // shows that ODD does not follow the round state here.
  for (const int state_op : {0x18, 0x19, 0x3D, 0x7A, 0x7C, 0x7D}) {
    EXPECT_EQ(run({state_op, 0xB0, 95, 0x56, KEEP}), ScalerCode::ok);  // ODD
    EXPECT_EQ(this->state.storage[0], 1) << state_op;
  }
  // 0x60 sets a period of 64, a phase of 32 and a threshold of 63: 70 - 32 + 63 = 101 goes down to
  // 64, and the phase makes it 96.
  EXPECT_EQ(run({0xB0, 0x60, 0x76, 0xB0, 70, 0x68, KEEP}), ScalerCode::ok);  // SROUND, ROUND
  EXPECT_EQ(state.storage[0], 96);
}

TEST_F(Interpreter, MeasuresTheOriginalAdvanceBetweenThePhantomPoints) {
  EXPECT_EQ(run({0x28, KEEP}), ScalerCode::ok);
  EXPECT_EQ(state.storage[0], 640);
}

TEST_F(Interpreter, RunsNothingBelowTwoPixelsPerEm) {
  state.ppem = 1;
  // 0x7B is no defined opcode, so ok here means that the program was not even decoded.
  EXPECT_EQ(run({0x7B}), ScalerCode::ok);
  state.ppem = 10;
  EXPECT_EQ(run({0x7B}), ScalerCode::bad_instruction);
}

TEST_F(Interpreter, StopsAtEveryIndexOutOfRangeAndAtRunawayFlow) {
  const struct {
    const char* what;
    std::initializer_list<int> program;
    ProgramKind kind;
  } cases[] = {
      {"empty stack", {0x21}, ProgramKind::glyph},
      {"storage", {0xB0, 200, 0x43}, ProgramKind::glyph},
      {"control value", {0xB0, 9, 0x45}, ProgramKind::glyph},
      {"point", {0xB0, 50, 0x2F}, ProgramKind::glyph},
      {"zone", {0xB0, 2, 0x13}, ProgramKind::glyph},
      {"function", {0xB0, 9, 0x2B}, ProgramKind::glyph},
      {"undefined function", {0xB0, 1, 0x2B}, ProgramKind::glyph},
      {"jump past the end", {0xB0, 40, 0x1C}, ProgramKind::glyph},
      {"a jump back for ever", {0xB8, 0xFF, 0xFD, 0x1C}, ProgramKind::glyph},
      {"a function that calls itself",
       {0xB0, 0, 0x2C, 0xB0, 0, 0x2B, 0x2D, 0xB0, 0, 0x2B},
       ProgramKind::font},
      {"a definition in a glyph", {0xB0, 0, 0x2C, 0x2D}, ProgramKind::glyph},
      {"push data past the end", {0x40, 5, 1}, ProgramKind::glyph},
      {"an opcode no definition names", {0x92}, ProgramKind::glyph},
  };
  // The endless jump goes from byte 3 back by 3 to the push at byte 0, so only a bound on the work
  // done can end it. The self-calling function needs the font program kind, since a glyph program
  // may not define functions.
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.program, c.kind), ScalerCode::bad_instruction) << c.what;
  }
  // NPUSHB of 70 values onto a stack of 64.
  code = std::string("\x40\x46") + std::string(70, '\x01');
  state.kind = ProgramKind::glyph;
  EXPECT_EQ(tt_exec({ZoneView{&twilight, 0, 4, 0, 1}, ZoneView{&glyph, 0, 8, 0, 2}}, code, state),
            ScalerCode::bad_instruction);
}

TEST_F(Interpreter, AVectorBetweenEqualPointsIsTheXAxis) {
  glyph.x[0] = glyph.x[1] = 100;
  // The vector is pushed x first, so KEEP takes y from the top and the second store takes x.
  // 0x4000 is 1.0 in 2.14.
  EXPECT_EQ(run({0xB1, 0, 1, 0x06, 0x0C, KEEP, 0xB0, 1, 0x23, 0x42}), ScalerCode::ok);
  EXPECT_EQ(state.storage[0], 0);       // y
  EXPECT_EQ(state.storage[1], 0x4000);  // x
}

TEST_F(Interpreter, AFreedomVectorNearlyAcrossTheProjectionMovesAsIfAlong) {
  // Projection along x, freedom vector (100, 0x4000) in 2.14: their product is below 1/16.
  EXPECT_EQ(run({0x01, 0xB9, 0, 100, 0x40, 0, 0x0B, 0xB1, 0, 64, 0x48}), ScalerCode::ok);
  // Dividing by the true product, 100 / 16384, would throw the point about 10486 units up; taken
  // as 1, it moves by 64.
  EXPECT_EQ(glyph.y[0], 64);
  EXPECT_EQ(glyph.x[0], 0);
}

TEST_F(Interpreter, AppliesTheDeltasOfTheCurrentSizeInTheirStackOrder) {
  // Delta base 9 at 10 pixels per em: size 1. Pairs pushed as (argument, point), the smallest
  // size deepest: size 0 would move point 0 by +64, size 1 moves it by -8 and +64, size 2 would
  // by +8.
  EXPECT_EQ(run({0x01, 0x40, 9, 0x0F, 0, 0x17, 0, 0x1F, 0, 0x28, 0, 4, 0x5D}), ScalerCode::ok);
  // The low four bits of an argument count steps of 8 units, 7 being -1 and 15 being +8; both
  // pairs of size 1 add up.
  EXPECT_EQ(glyph.x[0], 64 - 8);
  EXPECT_EQ(glyph.touched[0] & 1, 1);
}

TEST_F(Interpreter, InterpolatesUntouchedPointsBetweenEqualNeighboursWithTheFirst) {
  // One contour of four points, so that point 3 has point 2 before it and wraps round to point 0.
  // The call is written out because run() passes two contours.
  glyph.resize(8, 1);
  glyph.ends = {3};
  glyph.starts = {0};
  for (std::size_t p = 0; p < 4; ++p)
    glyph.unit_x[p] = 100;
  glyph.x[0] = 10, glyph.touched[0] = 1;
  glyph.x[2] = 20, glyph.touched[2] = 1;
  ASSERT_EQ(tt_exec({ZoneView{&twilight, 0, 4, 0, 1}, ZoneView{&glyph, 0, 8, 0, 1}},
                    std::string(1, '\x31'), state),
            ScalerCode::ok);
  // Each untouched point follows the touched point before it in the contour.
  EXPECT_EQ(glyph.x[1], 10);
  EXPECT_EQ(glyph.x[3], 20);
}

}  // namespace
}  // namespace zor::fonts
