// A thousand label boxes on one template: those that overlap their neighbour are refused, and
// those placed by the search overlap no other by more than a cell, as an outside geometry
// library measures them.
#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/labels/templates.h"
#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::drawing::labels {
namespace {

constexpr float cell = 0.1F;

struct Label {
  int column = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

/// 40 by 25 boxes 2 by 1 on a pitch of 2.5 by 4, every fourth column moved 1 to the left, onto
/// the box before it.
std::vector<Label> labels() {
  std::vector<Label> out;
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 40; ++c) {
      const float shift = c % 4 == 3 ? 1.0F : 0.0F;
      const float x = 2.5F * static_cast<float>(c) - shift;
      const float y = 4.0F * static_cast<float>(r);
      out.push_back({c, x, y, x + 2, y + 1});
    }
  }
  return out;
}

struct Shape {
  std::array<float, 5> x;
  std::array<float, 5> y;
};

Shape shape_of(const Label& l) {
  return {{l.x0, l.x1, l.x1, l.x0, l.x0}, {l.y0, l.y0, l.y1, l.y1, l.y0}};
}

class ManyLabels : public ::testing::Test {
 protected:
  ManyLabels() {
    OVPINT();
    EXPECT_EQ(OVPDEF("LABELS", 0, 0, 100, 100, cell), 0);
  }
  ~ManyLabels() override { OVPINT(); }
  zor::test::TempWorkspace workspace;
};

TEST_F(ManyLabels, ExactlyTheBoxesOnTheirNeighbourAreRefused) {
  int refused = 0;
  bool only_moved = true;
  for (const Label& l : labels()) {
    const Shape s = shape_of(l);
    if (OVPPTR("LABELS", s.x, s.y, 0, 0) != 0) {
      ++refused;
      only_moved = only_moved && l.column % 4 == 3;
      continue;
    }
    ASSERT_EQ(OVPPUT("LABELS", s.x, s.y), 0);
  }
  EXPECT_EQ(refused, 250);
  EXPECT_TRUE(only_moved);
}

TEST_F(ManyLabels, SearchedPlacesOverlapNoOtherByMoreThanACell) {
  std::ostringstream placed;
  int fitted = 0;
  for (const Label& l : labels()) {
    const Shape s = shape_of(l);
    const maps::TemplateFit fit = OVPFTM("LABELS", 5, 0.5, s.x, s.y);
    if (fit.status != 0) continue;
    ++fitted;
    placed << l.x0 + fit.dx << ' ' << l.y0 + fit.dy << ' ' << l.x1 + fit.dx << ' ' << l.y1 + fit.dy
           << '\n';
  }
  EXPECT_GT(fitted, 750);
  zor::test::write_file("placed.txt", placed.str());
  const auto run = zor::test::run_program(
      {"/usr/bin/python3", zor::test::source_path("tests/display/labels/overlaps.py").string(),
       "placed.txt"});
  ASSERT_EQ(run.status, 0) << run;
  std::istringstream answer(run.out);
  double deepest = 0;
  int count = 0;
  answer >> deepest >> count;
  EXPECT_EQ(count, fitted);
  EXPECT_LE(deepest, cell + 1e-4);
}

}  // namespace
}  // namespace zor::drawing::labels
