// Polygons through the outline stream on the plot file, which fills panels of at most 5000
// points: the pieces of a large polygon, judged with GEOS by an independent reader; the trapezoid
// path; the limits; and refusals.

#include "display/symbols/dicing.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "display/kernel/entry.h"
#include "display/kernel/modelling.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/polygon_stream.h"
#include "display/kernel/state.h"
#include "display/kernel/symbol_calls.h"
#include "display/kernel/viewing.h"
#include "display/kernel_fixture.h"
#include "display/symbols/installation.h"
#include "harness/program.h"

namespace zor::drawing::test {
namespace {

using ::testing::ElementsAre;
using Ring = std::vector<std::array<double, 2>>;

class Dicing : public KernelTest {
 protected:
  Dicing() { symbols::install_symbol_hooks(); }
};

/// A wavy ring of `n` points about (cx, cy), clockwise when `clockwise`.
Ring wavy_ring(double cx, double cy, double radius, int n, bool clockwise) {
  Ring ring;
  for (int i = 0; i < n; ++i) {
    const double a = (clockwise ? -2 : 2) * std::numbers::pi * i / n;
    const double r = radius * (1 + 0.08 * std::sin(7 * a));
    ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return ring;
}

/// The outer ring and holes, streamed as chained rings: each hole closed on its own start, and
/// every ring ended by the return to the polygon's first point that `POLCHK` adds.
void stream(const std::vector<Ring>& rings) {
  POLSTR();
  for (std::size_t r = 0; r < rings.size(); ++r) {
    for (const auto& [x, y] : rings[r])
      POLEDG(static_cast<float>(x), static_cast<float>(y));
    if (r > 0) POLEDG(static_cast<float>(rings[r][0][0]), static_cast<float>(rings[r][0][1]));
    POLCHK();
  }
  POLEND();
}

struct Judged {
  int panels = 0;
  int most = 0;
  double area = 0;
  double expected = 0;
};

Judged judge(const std::string& plot, const std::vector<Ring>& rings) {
  {
    std::ofstream out("rings.txt");
    out.precision(9);
    for (const Ring& ring : rings) {
      for (const auto& [x, y] : ring) {
        out << static_cast<float>(x) << ' ' << static_cast<float>(y) << ' ';
      }
      out << '\n';
    }
  }
  const auto run = zor::test::run_program(
      {"/usr/bin/python3", zor::test::source_path("tests/display/panel_judge.py").string(), plot,
       "rings.txt"});
  EXPECT_EQ(run.status, 0) << run;
  std::istringstream words(run.out);
  std::string word;
  Judged j;
  words >> word >> j.panels >> word >> j.most >> word >> j.area >> word >> j.expected;
  return j;
}

std::vector<Ring> large_polygon(bool clockwise) {
  return {wavy_ring(4, 4, 3, 20'000, clockwise), wavy_ring(3, 4, 0.5, 101, !clockwise),
          wavy_ring(5, 4, 0.5, 97, !clockwise), wavy_ring(4, 5.5, 0.4, 89, !clockwise)};
}

TEST_F(Dicing, ALargePolygonWithHolesIsFilledInPiecesThatAddUp) {
  for (const bool clockwise : {true, false}) {
    const std::string plot = clockwise ? "clockwise.plt" : "counter.plt";
    open_plot(plot, 2);
    TRIDNT(1);
    (void)IERRNM(1);
    const std::vector<Ring> rings = large_polygon(clockwise);
    stream(rings);
    EXPECT_EQ(IERRNM(1), 0);
    end_plot();
    const Judged j = judge(plot, rings);
    EXPECT_GT(j.panels, 4) << plot;
    EXPECT_LE(j.most, 5001) << plot;
    EXPECT_NEAR(j.area, j.expected, 1e-6 * j.expected) << plot;
  }
}

TEST_F(Dicing, TheLoopSwitchFillsTrapezoidsOnly) {
  // The switch is read on the first polygon of a process and never again, so the case runs in a
  // process of its own that starts with the switch set, whatever ran before it in this one.
  if (std::getenv("ZORPOLYDICE") == nullptr) {
    ASSERT_EQ(setenv("ZORPOLYDICE", "", 1), 0);
    const zor::test::Outcome run = zor::test::run_program(
        {"/proc/self/exe", "--gtest_filter=Dicing.TheLoopSwitchFillsTrapezoidsOnly"});
    ASSERT_EQ(unsetenv("ZORPOLYDICE"), 0);
    EXPECT_EQ(run.status, 0) << run;
    EXPECT_THAT(run.out, ::testing::HasSubstr("[  PASSED  ] 1 test."));
    return;
  }
  open_plot("trapezoids.plt", 2);
  TRIDNT(1);
  const std::vector<Ring> rings = large_polygon(true);
  stream(rings);
  EXPECT_EQ(IERRNM(1), 0);
  end_plot();
  const Judged j = judge("trapezoids.plt", rings);
  EXPECT_GT(j.panels, 100);
  EXPECT_EQ(j.most, 5);
  // The sweep's corners are whole millionths, which leaves a few millionths of the area.
  EXPECT_NEAR(j.area, j.expected, 1e-5 * j.expected);
  const PlotDump dump = read_plot("trapezoids.plt");
  int vertices = 0;
  for (const PlotRecordLine& r : dump.records) {
    if (r.code == plot_code::polygon_start) vertices = 0;
    if (r.code == plot_code::polygon_vertex || r.code == plot_code::polygon_end) ++vertices;
    if (r.code == plot_code::polygon_end) {
      EXPECT_EQ(vertices, 5);
    }
  }
  // Far out, the sweep's millionths no longer hold the points: status 3.
  (void)symbols::DICINI();
  for (const auto& [x, y] : wavy_ring(3000, 3000, 2, 6000, true)) {
    (void)symbols::DICADD(static_cast<float>(x), static_cast<float>(y));
  }
  EXPECT_EQ(symbols::DICEPL(5000), symbols::DiceStatus::out_of_range);
}

TEST_F(Dicing, FiveThousandPointsUnderClippingAreOnePanelAndOneMoreDices) {
  open_plot("limit.plt", 2);
  TRIDNT(1);
  EDGE(0, 10, 0, 10);
  CLIP();
  (void)IERRNM(1);
  for (const int n : {5000, 5001}) {
    POLSTR();
    for (const auto& [x, y] : wavy_ring(5, 5, 3, n, true))
      POLEDG(static_cast<float>(x), static_cast<float>(y));
    POLEND();
  }
  EXPECT_EQ(IERRNM(1), 0);
  NOCLIP();
  end_plot();
  const PlotDump dump = read_plot("limit.plt");
  std::vector<int> sizes;
  for (const PlotRecordLine& r : dump.records) {
    if (r.code == plot_code::polygon_start) sizes.push_back(0);
    if (r.code == plot_code::polygon_vertex || r.code == plot_code::polygon_end) ++sizes.back();
  }
  ASSERT_GE(sizes.size(), 3U);
  EXPECT_EQ(sizes[0], 5001);
  for (std::size_t i = 1; i < sizes.size(); ++i) {
    EXPECT_LT(sizes[i], 5001);
  }
}

TEST_F(Dicing, LimitsClosingAndEmptyPolygons) {
  open_plot("small.plt", 2);
  TRIDNT(1);
  // A limit of 0 or less is 5000; L points fill at once, L + 1 dice.
  (void)symbols::DICINI();
  EXPECT_EQ(symbols::DICCLS(), symbols::DiceStatus::done);  // empty: nothing
  EXPECT_TRUE(symbols::diced_points().empty());
  for (const auto& [x, y] : wavy_ring(2, 2, 1, 10, true))
    (void)symbols::DICADD(static_cast<float>(x), static_cast<float>(y));
  (void)symbols::DICCLS();
  EXPECT_EQ(symbols::diced_points().size(), 11U);
  (void)symbols::DICCLS();  // already closed
  EXPECT_EQ(symbols::diced_points().size(), 11U);
  EXPECT_EQ(symbols::DICEPL(11), symbols::DiceStatus::done);
  EXPECT_EQ(symbols::DICEPL(0), symbols::DiceStatus::done);
  EXPECT_EQ(symbols::DICEPL(10), symbols::DiceStatus::done);
  end_plot();
  const PlotDump dump = read_plot("small.plt");
  std::vector<int> sizes;
  for (const PlotRecordLine& r : dump.records) {
    if (r.code == plot_code::polygon_start) sizes.push_back(0);
    if (r.code == plot_code::polygon_vertex || r.code == plot_code::polygon_end) ++sizes.back();
  }
  ASSERT_GE(sizes.size(), 4U);
  EXPECT_EQ(sizes[0], 12);
  EXPECT_EQ(sizes[1], 12);
  for (std::size_t i = 2; i < sizes.size(); ++i) {
    EXPECT_LE(sizes[i], 11);
  }
}

TEST_F(Dicing, AFailedStartSilencesTheStreamAndTheUnlimitedDeviceTakesIt) {
  open_plot("silenced.plt", 2);
  TRIDNT(1);
  symbol_calls().dicing.start = [] { return 11; };
  POLSTR();
  EXPECT_EQ(IERRNM(0), 60051);
  symbol_calls().dicing.add = [](float, float) {
    ADD_FAILURE() << "an edge after a failed start";
    return 0;
  };
  POLEDG(1, 1);
  POLCHK();
  POLEND();
  EXPECT_EQ(IERRNM(1), 60051);
  end_plot();
  // A device without a point limit gets the stream as its own operations.
  symbols::install_symbol_hooks();
  kernel().panels = true;
  kernel().polygon_limit = -1;
  symbol_calls().dicing.start = [] {
    ADD_FAILURE() << "dicing for a device without a limit";
    return 0;
  };
  POLSTR();
  POLEDG(1, 1);
  POLEND();
}

TEST_F(Dicing, AShadeLayerGetsTheCollectedPointsAndItsStatusComesBack) {
  open_plot("shaded.plt", 2);
  TRIDNT(1);
  (void)symbols::DICINI();
  for (const auto& [x, y] : {std::pair{0.0F, 0.0F}, {1, 0}, {1, 1}})
    (void)symbols::DICADD(x, y);
  (void)symbols::DICCLS();
  // A solid layer: the collected triangle, closed, filled by the device in one panel.
  std::vector<std::int32_t> record(27, 0);
  record[0] = 8;
  EXPECT_EQ(symbols::DICSHD(record), 0);
  end_plot();
  PLTCLS();
  int vertices = 0;
  for (const PlotRecordLine& r : read_plot("shaded.plt").records) {
    if (r.code == plot_code::polygon_vertex || r.code == plot_code::polygon_end) ++vertices;
  }
  EXPECT_GE(vertices, 4);
}

TEST_F(Dicing, HostileCoordinatesEndWithAStatus) {
  open_plot("hostile.plt", 2);
  TRIDNT(1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const float bad : {nan, 1e30F, 3.4e38F, -std::numeric_limits<float>::infinity()}) {
    POLSTR();
    for (const auto& [x, y] : wavy_ring(5, 5, 3, 6000, true))
      POLEDG(static_cast<float>(x), static_cast<float>(y));
    POLEDG(bad, 5);
    POLEDG(5, bad);
    POLEND();
    (void)IERRNM(1);
  }
  end_plot();
}

/// The panels of a plot file, each as its vertices.
std::vector<std::vector<std::array<double, 2>>> panels_of(const std::string& plot) {
  std::vector<std::vector<std::array<double, 2>>> panels;
  for (const PlotRecordLine& r : read_plot(plot).records) {
    if (r.code == plot_code::polygon_start) panels.emplace_back();
    if (r.code == plot_code::polygon_vertex || r.code == plot_code::polygon_end)
      panels.back().push_back({r.x, r.y});
  }
  return panels;
}

double area_of(const std::vector<std::array<double, 2>>& ring) {
  double twice = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const auto& [x1, y1] = ring[i];
    const auto& [x2, y2] = ring[(i + 1) % ring.size()];
    twice += x1 * y2 - x2 * y1;
  }
  return std::fabs(twice) / 2;
}

/// The square 0..8 with 1500 points a side, counterclockwise.
void collect_square() {
  (void)symbols::DICINI();
  constexpr int per_side = 1500;
  for (int side = 0; side < 4; ++side) {
    for (int i = 0; i < per_side; ++i) {
      const float t = 8.0F * static_cast<float>(i) / per_side;
      const std::array<std::array<float, 2>, 4> at{{{t, 0}, {8, t}, {8 - t, 8}, {0, 8 - t}}};
      (void)symbols::DICADD(at[side][0], at[side][1]);
    }
  }
  (void)symbols::DICCLS();
}

TEST_F(Dicing, TheDicingWindowLimitsTheFillToItsExtentUntilItIsOff) {
  const auto total_area = [](const auto& panels) {
    double area = 0;
    for (const auto& panel : panels)
      area += area_of(panel);
    return area;
  };
  open_plot("window.plt", 2);
  TRIDNT(1);
  EDGE(0, 10, 0, 10);
  symbols::DICDEF();
  EXPECT_FALSE(symbols::dicing_extent());
  // The visible window 0..10 seen at scale 2 from (1, 1): -0.5..4.5 each way, and the window's
  // own upper x of 3 cuts that to -0.5..3.
  symbols::DICSET(2, 1, 1, -9e36F, -9e36F, 3, 9e36F, 1);
  ASSERT_TRUE(symbols::dicing_extent());
  EXPECT_THAT(*symbols::dicing_extent(), ElementsAre(-0.5, -0.5, 3, 4.5));
  // The square's part in the extent, 0..3 by 0..4.5, still has some 1400 points: diced.
  collect_square();
  EXPECT_EQ(symbols::DICEPL(500), symbols::DiceStatus::done);
  end_plot();
  const auto within = panels_of("window.plt");
  EXPECT_GT(within.size(), 2U);
  for (const auto& panel : within) {
    EXPECT_LE(panel.size(), 501U);
    for (const auto& [x, y] : panel) {
      EXPECT_TRUE(x >= -1e-6 && x <= 3 + 1e-6 && y >= -1e-6 && y <= 4.5 + 1e-6) << x << ' ' << y;
    }
  }
  EXPECT_NEAR(total_area(within), 13.5, 1e-4);

  // Out of use, the whole square again.
  symbols::DICOFF();
  EXPECT_FALSE(symbols::dicing_extent());
  open_plot("whole.plt", 2);
  TRIDNT(1);
  EDGE(0, 10, 0, 10);
  collect_square();
  EXPECT_EQ(symbols::DICEPL(500), symbols::DiceStatus::done);
  end_plot();
  EXPECT_NEAR(total_area(panels_of("whole.plt")), 64, 1e-3);

  // The settings stay until the defaults come back: the visible window, then the stored scale
  // and origin again; after the defaults, the visible window alone.
  symbols::DICSCL();
  EXPECT_THAT(*symbols::dicing_extent(), ElementsAre(0, 0, 10, 10));
  symbols::DICXTN();
  EXPECT_THAT(*symbols::dicing_extent(), ElementsAre(-0.5, -0.5, 3, 4.5));
  symbols::DICDEF();
  EXPECT_FALSE(symbols::dicing_extent());
  symbols::DICSCL();
  symbols::DICXTN();
  EXPECT_THAT(*symbols::dicing_extent(), ElementsAre(0, 0, 10, 10));
  symbols::DICOFF();

  // A scale of 0 or not a number sets no window, so the square is filled whole.
  for (const float scale : {0.0F, std::numeric_limits<float>::quiet_NaN()}) {
    symbols::DICSET(scale, 1, 1, -9e36F, -9e36F, 3, 9e36F, 1);
    EXPECT_FALSE(symbols::dicing_extent()) << scale;
    open_plot("scale.plt", 2);
    TRIDNT(1);
    EDGE(0, 10, 0, 10);
    collect_square();
    EXPECT_EQ(symbols::DICEPL(500), symbols::DiceStatus::done);
    end_plot();
    EXPECT_NEAR(total_area(panels_of("scale.plt")), 64, 1e-3) << scale;
  }
}

}  // namespace
}  // namespace zor::drawing::test
