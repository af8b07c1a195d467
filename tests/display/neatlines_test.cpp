// Projected neatlines through the map display: counts and places worked out by hand from the step
// of 485 parts of the perimeter, limits 0..10 by 0..10 and the extent 0..100 by 0..50.
#include "project/neatlines/neatlines.h"

#include <cmath>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/maps/maps.h"
#include "display/maps_fixture.h"
#include "platform/vkbase/messages.h"
#include "project/definition/state.h"
#include "project/files/projection_file.h"
#include "project/files/side_setup.h"

namespace zor::drawing::test {
namespace {

using project::neatline;
using project::NeatlineSide;
using project::Side;

class NeatlineTest : public MapsTest {
 protected:
  NeatlineTest() {
    project::prjcmn() = {};
    project::PRJSC1(Side::input);
    project::PRJREG();
    maps::MAPLMT(0, 0, 10, 10);
    maps::MAPEXT(0, 0, 100, 50);
    EXPECT_EQ(maps::CUNITS(1), maps::Status::ok);
    neatline() = {.box = {0, 0, 100, 50}, .kind = 1, .projection = ""};
  }
  ~NeatlineTest() override { neatline() = {}; }

  static void write_projection(const std::string& name, std::string_view lines) {
    std::ofstream(name) << lines;
  }
};

TEST_F(NeatlineTest, SpreadsThePerimeterEvenly) {
  // 300 / 485 steps: 161 along x, 80 along y.
  const project::NeatlineRing ring = project::NTLBLD(0.0F);
  ASSERT_EQ(ring.points.size(), 2U * 161 + 2 * 80 + 5);
  EXPECT_EQ(ring.points.front(), ring.points.back());
  EXPECT_EQ(ring.points[81], (Point{0, 50}));
  EXPECT_EQ(ring.sides[1], NeatlineSide::left);
  EXPECT_EQ(ring.sides[82], NeatlineSide::top);
  neatline().box = {0, 0, 100, 100};
  EXPECT_EQ(project::NTLBLD(0.0F).points.size(), 489U);
  neatline().box = {5, 5, 5, 5};
  EXPECT_EQ(project::NTLBLD(0.0F).points.size(), 5U);
  // Bounds whose order differs between x and y nearly cancel in the perimeter: no side gets more
  // steps than the whole perimeter has.
  for (const std::array<double, 4>& box :
       {std::array<double, 4>{0, 10, 10, 0.01}, std::array<double, 4>{0, 10, 10, 1e-7}}) {
    neatline().box = box;
    EXPECT_EQ(project::NTLBLD(0.0F).points.size(), 5U) << box[3];
  }
  neatline().box = {0, 0, 100, 100};
  EXPECT_EQ(project::NTLBLD(-10.0F).points[2].x, 10.0);
}

TEST_F(NeatlineTest, MovesBySeventhDigit) {
  EXPECT_NEAR(project::NTLEPS(123456.0, 1), 123456.1, 1e-6);
  EXPECT_NEAR(project::NTLEPS(0.0, 1), 1e-6, 1e-12);
  EXPECT_NEAR(project::NTLEPS(0.05, -1), 0.05 - 1e-8, 1e-14);
}

// Beyond the range of single precision the unit is worked out in double precision by the same rule,
// so that such a bound moves by its seventh digit and not to infinity or not at all.
TEST_F(NeatlineTest, MovesBoundsBeyondSinglePrecisionBySeventhDigit) {
  struct Case {
    double value;
    int sign;
    double moved;
  };
  for (const Case& c : std::initializer_list<Case>{{1e300, 1, 1.000001e300},
                                                   {-1e300, 1, -0.999999e300},
                                                   {3.5e38, -1, 3.499999e38},
                                                   {2e-300, 1, 2.000001e-300},
                                                   {1.5e-39, -1, 1.499999e-39}}) {
    EXPECT_NEAR(project::NTLEPS(c.value, c.sign), c.moved, std::abs(c.moved) * 1e-14) << c.value;
  }
  EXPECT_EQ(project::NTLEPS(HUGE_VAL, -1), HUGE_VAL);
  EXPECT_TRUE(std::isnan(project::NTLEPS(std::nan(""), 1)));
}

TEST_F(NeatlineTest, UnprojectedBoxLandsOnThePage) {
  const project::NeatlinePolygon polygon = project::NTLPOL();
  ASSERT_EQ(polygon.status, Status::ok);
  ASSERT_EQ(polygon.x.size(), 487U);
  EXPECT_FLOAT_EQ(polygon.x[81], 0.0F);
  EXPECT_FLOAT_EQ(polygon.y[81], 5.0F);
  EXPECT_FLOAT_EQ(polygon.x[81 + 162], 10.0F);
  EXPECT_DOUBLE_EQ(maps::VALMAP(5), 1.0);  // the units are given back
}

TEST_F(NeatlineTest, KindZeroFollowsTheMapExtent) {
  neatline() = {.box = {}, .kind = 0, .projection = ""};
  maps::MAPEXT(0, 0, 50, 50);
  const project::NeatlinePolygon polygon = project::NTLPOL();
  ASSERT_EQ(polygon.status, Status::ok);
  EXPECT_EQ(neatline().box, (std::array<double, 4>{0, 0, 50, 50}));
  EXPECT_FLOAT_EQ(polygon.y[polygon.y.size() / 4], 10.0F);
  neatline().kind = project::no_neatline;
  EXPECT_EQ(project::NTLPOL().status, Status::failed);
}

TEST_F(NeatlineTest, GivesTheDisplayProjectionBackWhole) {
  write_projection("display.prj", "PROJECTION UTM\nZONE 10\nPARAMETERS\n");
  write_projection("frame.prj", "PROJECTION GEOGRAPHIC\nUNITS DD\nPARAMETERS\n");
  ASSERT_EQ(project::PRJSCM(Side::input, project::Load::always,
                            project::DatasetKind::projection_file, "display.prj"),
            Status::ok);
  project::prjcmn().datum(Side::input).shift = {1, 2, 3, 4, 5, 6, 7};
  project::PRJSTM(0.75);
  const project::ProjectionState before = project::prjcmn();
  neatline().projection = "frame.prj";
  EXPECT_EQ(project::NTLPOL().status, Status::ok);
  EXPECT_EQ(project::prjcmn().datum(Side::input), before.datums[0]);
  EXPECT_EQ(project::PRJRLN(), 0.75);
  EXPECT_EQ(project::PRJNAM(Side::input), before.sides[0].name);

  const MessageCapture capture;
  neatline().projection = "missing.prj";
  EXPECT_EQ(project::NTLPOL().status, Status::failed);
  EXPECT_THAT(capture.texts(), ::testing::Contains("Error loading projection information."));
  EXPECT_EQ(project::PRJRLN(), 0.75);
  EXPECT_DOUBLE_EQ(maps::VALMAP(5), 1.0);
}

}  // namespace
}  // namespace zor::drawing::test
