/*
 * Checks what the PRJ calls report about the two projection sides and how they use them. PRJINI or
 * the fixture's load sets up a side, PRJSAV and PRJLD1 take a definition out and put it back, and
 * PRJPNT carries a point from input to output. PRJSHOW and PRJLST are compared as text.
 */
#include "project/definitions.h"
#include "project/transform/projecting.h"

namespace zor::project {
namespace {

using testing::Contains;

class ProjectionStateTest : public ProjectionTest {};

// A side in decimal minutes works in seconds, but SHOW tells what the definition gave, and FLIP is
// the definition's exchange of x and y, whichever side is shown.
TEST_F(ProjectionStateTest, ShowAnswersWithTheDefinitionAsGiven) {
  PRJINI({.flip = Flip::yes,
          .projection = ProjectionCode::geographic,
          .units = Units::decimal_minutes},
         Side::output);
  EXPECT_EQ(VALPRJ(Side::output, SideItem::units), 3);
  EXPECT_EQ(PRJSHOW("UNITS"), "DM");
  EXPECT_EQ(PRJSHOW("FLIP"), "YES");
  // Setting up the input side changes the flip shown, although the output side was given YES.
  PRJINI({.projection = ProjectionCode::geographic}, Side::input);
  EXPECT_EQ(PRJSHOW("FLIP"), "NO");
}

TEST_F(ProjectionStateTest, AnInputSideStoredWholeIsWhatTheNextPointTakes) {
  load(Side::input, "PROJECTION GEOGRAPHIC/UNITS DD/PARAMETERS");
  load(Side::output, "PROJECTION MILLER/PARAMETERS/0/0.0/0/0");
  Point in_degrees{10, 20};
  ASSERT_EQ(PRJPNT(in_degrees), TransformStatus::ok);

  Definition in_radians = PRJSAV(Side::input).definition;
  in_radians.units = Units::radians;
  in_radians.flip = Flip::yes;
  PRJLD1(in_radians);
  Point point{PRJD2R(10), PRJD2R(20)};
  ASSERT_EQ(PRJPNT(point), TransformStatus::ok);
  // PRJPNT overwrites its argument, so in_degrees now holds Miller coordinates. The flip in the
  // loaded definition does not exchange the point's x and y.
  EXPECT_DOUBLE_EQ(point.x, in_degrees.x);
  EXPECT_DOUBLE_EQ(point.y, in_degrees.y);
}

TEST_F(ProjectionStateTest, ListsBothSidesUnderTheirLabels) {
  load(Side::output, "PROJECTION MILLER/DATUM NAD27/PARAMETERS/0/0.0/0/0");
  messages_.clear();
  PRJLST();
  const auto lines = messages_.texts(MessageKind::output);
  EXPECT_THAT(lines, Contains(" Zone    0 62"));
  EXPECT_THAT(lines, Contains(" Idat   0 1"));
  EXPECT_THAT(lines, Contains(" Pparm  1 0 6370997"));
}

}  // namespace
}  // namespace zor::project
