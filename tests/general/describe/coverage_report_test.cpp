/*
 * Draws small coverages in a temporary workspace, has RPTCOV describe them and reads the
 * description back through RPTINT, RPTCH2 and RPTCHR. Those readers take no coverage name: they
 * answer from a description kept between calls, which a later successful RPTCOV replaces. So each
 * test must make its own RPTCOV call before it reads anything. What a report prints or warns of is
 * caught by a MessageCapture and compared as text.
 */
#include "general/describe/coverage_report.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "coverages/drawing.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paging.h"
#include "platform/vkbase/terminal.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/features/channels.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/table.h"
#include "support/rollback.h"

namespace zor::describe {
namespace {

using test::add_names;
using test::draw;
using test::write_file;

// Googletest builds a new fixture, and so a new workspace, for each test, which is why they can
// all name their coverage "cov". The kept description is not part of the fixture and is not reset
// by it.
class CoverageReport : public testing::Test {
 protected:
  static std::string list(CoverageList code) { return RPTCH2(code); }

  test::TempWorkspace workspace;
};

TEST_F(CoverageReport, SubclassListsStayAlignedAndRouteSystemsPairUp) {
  draw("cov", {{{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}});
  // Routes exist for HWY (2) and BUS (1), sections for HWY (3), RAIL (1) and EMPTY (0). The merged
  // names come out sorted as BUS, HWY, RAIL, and each count list has one entry per name, with 0
  // where a side lacks that system: routes 1,2,0 and sections 0,3,1. EMPTY has no sections and is
  // left out, so three systems are counted.
  add_names("cov", FeatureClass::route, {"r1", "r2"}, "HWY");
  add_names("cov", FeatureClass::route, {"r"}, "BUS");
  add_names("cov", FeatureClass::section, {"s1", "s2", "s3"}, "HWY");
  add_names("cov", FeatureClass::section, {"s"}, "RAIL");
  add_names("cov", FeatureClass::section, {}, "EMPTY");
  // The annotation subclass with the blank name is listed as "-".
  ASSERT_TRUE(ANNCRE("cov", ""));
  ASSERT_TRUE(ANNCRE("cov", "STREETS"));
  ASSERT_EQ(RPTCOV("cov", Printing::off), DescribeStatus::ok);
  EXPECT_TRUE(RPTSET());
  EXPECT_EQ(RPTINT(CoverageCount::route_systems), 3);
  EXPECT_EQ(list(CoverageList::route_names), "BUS,HWY,RAIL");
  EXPECT_EQ(list(CoverageList::routes), "1,2,0");
  EXPECT_EQ(list(CoverageList::sections), "0,3,1");
  EXPECT_EQ(RPTINT(CoverageCount::annotation_subclasses), 2);
  EXPECT_EQ(list(CoverageList::annotation_names), "-,STREETS");
  EXPECT_EQ(list(CoverageList::annotation_counts), "0,0");
  EXPECT_EQ(list(CoverageList::annotation_indexes), ".FALSE.,.FALSE.");
  EXPECT_EQ(list(CoverageList::region_names), "");
  EXPECT_EQ(RPTINT(CoverageCount::arcs), 2);
  EXPECT_EQ(RPTINT(CoverageCount::polygon_state), 0);
  EXPECT_EQ(RPTCHR(CoverageText::name), "cov");
}

TEST_F(CoverageReport, AnEmptyPolygonFileStillMakesItsTableThatOfPolygons) {
  draw("cov", {{{0, 0}, {1, 0}}});
  auto polygons = PALCRE("cov");
  ASSERT_TRUE(polygons);
  ASSERT_EQ(polygons.close(), Status::ok);
  auto table = DABCAT("cov", FeatureClass::polygon);
  ASSERT_TRUE(table);
  // The expected length is taken from the table itself, so the test does not depend on how wide a
  // polygon record is.
  const std::int32_t bytes = record_length(*table);
  ASSERT_EQ(table.close(), Status::ok);
  ASSERT_EQ(RPTCOV("cov", Printing::off), DescribeStatus::ok);
  EXPECT_EQ(RPTINT(CoverageCount::polygon_bytes), bytes);
  // The bytes are reported under polygons alone; the presence of the polygon file decides this,
  // even with no polygon in it.
  EXPECT_EQ(RPTINT(CoverageCount::point_bytes), 0);
  EXPECT_EQ(RPTINT(CoverageCount::polygon_topology), 0);
  EXPECT_EQ(RPTINT(CoverageCount::polygon_state), 0);
}

TEST_F(CoverageReport, AMissingCoverageLeavesTheLastDescription) {
  draw("cov", {{{0, 0}, {1, 0}}});
  ASSERT_EQ(RPTCOV("cov", Printing::off), DescribeStatus::ok);
  const MessageCapture capture;
  EXPECT_EQ(RPTCOV("none", Printing::on), DescribeStatus::failed);
  // Checked before the next failing call, so the text is that of the printing call alone.
  EXPECT_EQ(capture.text(), "Coverage none not found\n");
  EXPECT_EQ(RPTCOV("none", Printing::off), DescribeStatus::failed);
  EXPECT_EQ(RPTCHR(CoverageText::name), "cov");
  EXPECT_EQ(RPTCOV(std::string(130, 'c'), Printing::off), DescribeStatus::failed);
}

TEST_F(CoverageReport, SectionsBeyondTheLimitAreWarnedOfWhenTheRoutesWereNot) {
  draw("cov", {{{0, 0}, {1, 0}}});
  // The routes stop exactly at the limit, and the sections go one past it. The single warning
  // expected below must therefore come from the sections.
  for (std::size_t i = 0; i < most_subclasses; ++i)
    add_names("cov", FeatureClass::route, {"r"}, fmt::format("R{}", i));
  for (std::size_t i = 0; i <= most_subclasses; ++i)
    add_names("cov", FeatureClass::section, {"s"}, fmt::format("S{}", i));
  // Begins after the drawing, so only messages of RPTCOV are compared; the warning comes even with
  // printing off.
  const MessageCapture capture;
  ASSERT_EQ(RPTCOV("cov", Printing::off), DescribeStatus::ok);
  EXPECT_EQ(capture.texts(MessageKind::warn),
            std::vector<std::string>{
                "Maximum number of subclasses for routes/sections exceeded.\nOnly first 500 "
                "subclasses are displayed."});
}

// The share of the boundary under the masks: none of a boundary without area, nor above all of it.
TEST_F(CoverageReport, EditMasksTellTheirShareOfTheBoundaryAndDamagedOnesFailTheDescription) {
  // In the first case the 2 by 2 mask lies inside the 5 by 5 one and adds nothing: 25 of 100 is
  // 25%, not 29%. The second boundary has no area to divide by, and 100% is expected. In the third
  // the mask covers the boundary and more, and the line carries no percentage.
  const struct {
    Box boundary;
    std::vector<Box> masks;
    std::string status;  ///< The last line of the report.
  } cases[] = {
      {{0, 0, 10, 10},
       {{0, 0, 5, 5}, {0, 0, 2, 2}},
       "Coverage is 25% covered by edit masks, TOPOMAKE or TOPOTIDY to restore topology"},
      {{0, 0, 10, 0},
       {{0, 0, 1, 1}},
       "Coverage is 100% covered by edit masks, TOPOMAKE or TOPOTIDY to restore topology"},
      {{0, 0, 10, 10},
       {{-10, -10, 20, 20}},
       "The coverage has edit masks, use TOPOMAKE or TOPOTIDY to restore topology"},
  };
  for (const auto& [boundary, masks, status] : cases) {
    SCOPED_TRACE(status);
    draw("cov", {{{0, 0}, {1, 0}}});
    ASSERT_EQ(BOXSET("cov", boundary), Status::ok);
    auto file = FeatureFile<EditMask>::create(coverage_file("cov", CoverageFile::edit_masks));
    for (const Box& mask : masks)
      ASSERT_TRUE(FeatureFile<EditMask>::append(*file, {mask}));
    // The masks must be closed into their file before RPTCOV reads it.
    ASSERT_EQ(file.close(), Status::ok);
    const MessageCapture capture;
    ASSERT_EQ(RPTCOV("cov", Printing::on), DescribeStatus::ok);
    EXPECT_EQ(capture.texts(MessageKind::output).back(), status);
    EXPECT_EQ(RPTINT(CoverageCount::edited), 1);
    // Clears the name for the next case, which draws "cov" afresh.
    ASSERT_EQ(CDELET("cov"), Status::ok);
  }

  // A mask file that cannot be read is no coverage without edits.
  draw("cov", {{{0, 0}, {1, 0}}});
  write_file("cov/msk.adf", "abc");
  const MessageCapture capture;
  EXPECT_EQ(RPTCOV("cov", Printing::on), DescribeStatus::failed);
  EXPECT_EQ(capture.text(), "msk.adf of coverage cov cannot be read.\n");
}

TEST_F(CoverageReport, APrintoutTheUserStopsAnswersThatItStoppedAndKeepsTheDescription) {
  draw("cov", {{{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}});
  // Answers the paging prompt with "n", which stops the printout.
  const ScriptedTerminal terminal("n\n");
  ASSERT_EQ(P23MOD(PagingMode::on), Status::ok);
  // Paging outlives the call that turns it on, so it is undone on every way out of the test. Being
  // declared after the terminal, this runs while the scripted terminal is still in place.
  const Rollback paging_off(P23QIT);
  const MessageCapture output;
  EXPECT_EQ(RPTCOV("cov", Printing::on), DescribeStatus::stopped);
  EXPECT_EQ(output.texts(MessageKind::output).size(), 23U);
  // The stop cuts short only the printing; the counts can still be read.
  EXPECT_EQ(RPTINT(CoverageCount::arcs), 2);
}

}  // namespace
}  // namespace zor::describe
