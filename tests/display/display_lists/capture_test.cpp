// Capture lists, captured coverages and captured features, on a workstation window that the test
// stands in for: its size, and the pen the window layer reports for the current canvas.

#include <gmock/gmock.h>

#include "display/display_lists/capture_lists.h"
#include "display/display_lists/feature_capture.h"
#include "display/display_lists/workstation.h"
#include "display/maps/maps.h"
#include "display/maps/pages.h"
#include "display/maps_fixture.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing::display_lists {
namespace {

// These tests drive a capture from the frame down to single primitives and read the result back
// through captures(). setupstart_ fixes the grid, cap_clist_init_ adds a list, cap_cov_start_
// opens a coverage, and primitives go into the feature open between cap_feat_start_ and
// cap_feat_end_. The captures and the workstation callbacks are shared by the whole process, so
// the fixture swaps its own callbacks in and clears the captures on both sides of each test.
class CaptureLists : public test::MapsTest {
 protected:
  CaptureLists() {
    saved_ = workstation();
    // The size is read from the member when the callback runs, so a test may change it up to its
    // call of setupstart_. The callback holds this fixture's address, which is why the destructor
    // must put the saved workstation back.
    workstation().window_size = [this] { return std::optional<PixelSize>{window}; };
    workstation().select = [] {};
    // With no current canvas no pen is recorded, and a feature's block starts directly with its
    // geometry.
    workstation().current_canvas = [] { return std::optional<int>{}; };
    FreeCoverMemory();
  }
  ~CaptureLists() override {
    FreeCoverMemory();
    SetCaptureActive(false);
    workstation() = saved_;
  }

  /// Starts a capture of one coverage of the grid's own size.
  void start_coverage() {
    // A failed ASSERT leaves only this helper; the calling test runs on without an open coverage.
    ASSERT_EQ(setupstart_(1, {0, 0, 2000, 1500}), Status::ok);
    ASSERT_EQ(cap_clist_init_("roads", 2, 2, "").status, Status::ok);
    ASSERT_EQ(cap_cov_start_("roads", ""), Status::ok);
  }

  // Needs a coverage started and not yet freed, as front() on an empty container is undefined.
  [[nodiscard]] static const DisplayList& roads() {
    return *captures().lists.front().coverages.front().display_list;
  }

  PixelSize window{1000, 800};

 private:
  Workstation saved_;
};

TEST_F(CaptureLists, TheGridIsTheWindowTimesTheFactorAndTheExtentFitsIt) {
  // The grid is 2 * 1000 by 2 * 800. The extent would allow 2000 / 5000 = 0.4 across and 1600 /
  // 2000 = 0.8 up, and the smaller scale is the one that fits both ways.
  ASSERT_EQ(setupstart_(2, {0, 0, 5000, 2000}), Status::ok);
  const CaptureFrame& frame = captures().frame;
  EXPECT_EQ(frame.width, 2000);
  EXPECT_EQ(frame.height, 1600);
  EXPECT_DOUBLE_EQ(frame.scale, 0.4);
  // An extent of no width, a factor of zero and a corner that is not a number are each refused.
  for (const auto& [factor, extent] : std::vector<std::pair<int, std::array<double, 4>>>{
           {2, {0, 0, 0, 10}}, {0, {0, 0, 10, 10}}, {1, {0, 0, 10, std::nan("")}}})
    EXPECT_EQ(setupstart_(factor, extent), Status::failed);
  window = {0, 800};
  EXPECT_EQ(setupstart_(1, {0, 0, 10, 10}), Status::failed);
  // The refused calls leave the earlier frame as it was.
  EXPECT_EQ(captures().frame.width, 2000);
}

TEST_F(CaptureLists, AnUndoDiscardsOnlyTheListMadeLast) {
  EXPECT_EQ(cap_clist_init_("a", 2, 2, "").status, Status::failed);
  ASSERT_EQ(setupstart_(1, {0, 0, 10, 10}), Status::ok);
  for (const int expected : {1, 2, 3})
    EXPECT_EQ(cap_clist_init_("a", 2, 2, "").identifier, expected);
  // This drops list 3, so its number is given out again. Of the next two undos the first drops the
  // new list 3 and the second does nothing, which leaves lists 1 and 2.
  cap_clist_undo_();
  EXPECT_EQ(cap_clist_init_("a", 2, 2, "").identifier, 3);
  cap_clist_undo_();
  cap_clist_undo_();
  EXPECT_EQ(captures().lists.size(), 2U);
  EXPECT_EQ(captures().lists.back().identifier, 2);
  // After an undo no coverage can be started, even under a name that the remaining lists carry.
  EXPECT_EQ(cap_cov_start_("a", ""), Status::failed);
  // A name may have 128 characters. The refused longer one uses up no identifier.
  EXPECT_EQ(cap_clist_init_(std::string(129, 'n'), 2, 2, "").status, Status::failed);
  EXPECT_EQ(cap_clist_init_(std::string(128, 'n'), 2, 2, "").identifier, 3);
}

TEST_F(CaptureLists, APolylineIsCapturedInGridUnitsAndSegmentsSizeTheFeature) {
  // With this window the grid equals the extent of start_coverage(), so one map unit is one grid
  // unit.
  window = {2000, 1500};
  start_coverage();
  ASSERT_EQ(cap_feat_start_(1, Anchor::scaled), Status::ok);
  const std::array<float, 4> points{50, 25, 60, 25};
  CapturePolyline(points);
  ASSERT_EQ(cap_feat_end_(), Status::ok);
  ASSERT_EQ(cap_feat_start_(2, Anchor::scaled), Status::ok);
  // The size is the rounded segment length: sqrt(8) = 2.83 gives 3 here, and sqrt(5) = 2.24 gives
  // 2 for feature 3.
  CaptureLine(0, 0, 2, 2);
  ASSERT_EQ(cap_feat_end_(), Status::ok);
  ASSERT_EQ(cap_feat_start_(3, Anchor::scaled), Status::ok);
  CaptureLine(0, 0, 1, 2);
  ASSERT_EQ(cap_feat_end_(), Status::ok);
  // Ending a feature without primitives succeeds, but nothing is put in the index.
  ASSERT_EQ(cap_feat_start_(4, Anchor::scaled), Status::ok);
  ASSERT_EQ(cap_feat_end_(), Status::ok);
  cap_cov_end_();
  // The block's first word is the byte count of what follows: 1 + (4 * 2 + 1) = 10 words, 40
  // bytes. The polyline fills six of them and the rest stay zero.
  const FeatureNode* line = roads().index.AVLfind(1);
  ASSERT_NE(line, nullptr);
  // Code 7, two points, (750, 375) and (900, 375): a hundredth of 1500 is 15.
  EXPECT_THAT(line->block, testing::ElementsAre(40, 7, 2, 750, 375, 900, 375, 0, 0, 0, 0));
  // A box gives y before x: low y, low x, high y, high x.
  EXPECT_EQ(line->box, (GridRect{375, 750, 375, 900}));
  EXPECT_EQ(roads().index.AVLfind(2)->size, 3);
  EXPECT_EQ(roads().index.AVLfind(3)->size, 2);
  EXPECT_EQ(roads().index.AVLfind(4), nullptr);
}

TEST_F(CaptureLists, TheFirstPrimitiveRecordsThePenBeforeItsGeometry) {
  window = {2000, 1500};
  workstation().current_canvas = [] { return std::optional<int>{1}; };
  workstation().line_color = [](int) { return std::optional<std::uint32_t>{0xFF}; };
  workstation().line_width = [](int) { return std::optional<std::int32_t>{2}; };
  workstation().line_cap = [](int) { return std::optional<std::int32_t>{512}; };
  workstation().line_join = [](int) { return std::optional<std::int32_t>{0}; };
  // This colour does not show up in the expected block, even though a polygon is captured.
  workstation().fill_color = [](int) { return std::optional<std::uint32_t>{0x10}; };
  start_coverage();
  ASSERT_EQ(cap_feat_start_(9, Anchor::scaled), Status::ok);
  CaptureLine(1, 1, 5, 1);
  // The pen is not recorded again: the second segment follows the first directly.
  CaptureLine(5, 1, 5, 4);
  const std::array<float, 6> triangle{1, 1, 4, 1, 1, 4};
  CapturePolygon(triangle);
  ASSERT_EQ(cap_feat_end_(), Status::ok);
  cap_cov_end_();
  EXPECT_THAT(roads().index.AVLfind(9)->block,
              // The bound: 1, four pen commands of 2, two segments of 5, 4n + 1 for the polygon.
              testing::ElementsAre(4 * 32, 1, 0xFF, 4, 2, 8, 512, 9, 0, 6, 1, 1, 5, 1, 6, 5, 1, 5,
                                   4, 10, 3, 1, 1, 4, 1, 1, 4, 0, 0, 0, 0, 0, 0));
}

TEST_F(CaptureLists, APrimitiveWithoutAnOpenFeatureIsLostAndEndsTheCapture) {
  start_coverage();
  EXPECT_TRUE(capture_active());
  CaptureLine(0, 0, 3, 3);
  EXPECT_FALSE(capture_active());
  // Both calls still report ok after the capture has ended, yet the feature never reaches the
  // index.
  ASSERT_EQ(cap_feat_start_(5, Anchor::scaled), Status::ok);
  ASSERT_EQ(cap_feat_end_(), Status::ok);
  EXPECT_TRUE(roads().index.empty());
  cap_cov_end_();
}

TEST_F(CaptureLists, RecordNumberZeroIsRefusedAndGivesUpTheCapture) {
  start_coverage();
  ASSERT_EQ(cap_feat_start_(1, Anchor::scaled), Status::ok);
  CaptureLine(0, 0, 3, 3);
  ASSERT_EQ(cap_feat_end_(), Status::ok);
  // Created just before the refusal, so that the refusal's message is the single one collected.
  MessageCapture messages;
  EXPECT_EQ(cap_feat_start_(0, Anchor::scaled), Status::failed);
  EXPECT_THAT(
      messages.texts(),
      testing::ElementsAre(testing::HasSubstr("Record number 0 refused in cap_feat_start")));
  // The whole capture is dropped, feature 1 included, though it had been ended properly.
  EXPECT_TRUE(captures().lists.empty());
  EXPECT_EQ(cap_feat_end_(), Status::failed);
}

TEST_F(CaptureLists, TheEndOfACoverageRestoresEveryMapAndPageItem) {
  maps::MAPEXT(100, 200, 900, 700);
  maps::MAPSHT(1, 0.5, 0.25);
  maps::MAPSHT(2, 10, 20);
  maps::MAPPOS(3, 500, 450, 1, 2.0F, 3.0F);
  maps::MAPSCL(25000);
  maps::PGEEXT(0.5F, 0.5F, 8, 6);
  // 42 map items and 21 page items are read in the same order before and after, and compared
  // exactly.
  std::vector<double> before;
  for (int item = 1; item <= 42; ++item)
    before.push_back(maps::VALMAP(item));
  for (int item = 1; item <= 21; ++item)
    before.push_back(maps::VALPGE(item));
  start_coverage();
  // Read while the coverage is open, when its own extent from 0 to 2000 is in force instead of the
  // one set above.
  EXPECT_EQ(maps::VALMAP(37), 0);
  EXPECT_EQ(maps::VALMAP(39), 2000);
  cap_cov_end_();
  std::vector<double> after;
  for (int item = 1; item <= 42; ++item)
    after.push_back(maps::VALMAP(item));
  for (int item = 1; item <= 21; ++item)
    after.push_back(maps::VALPGE(item));
  EXPECT_EQ(after, before);
}

TEST_F(CaptureLists, AReopenedCoverageTakesMoreFeaturesAndOnlyItsClassFindsIt) {
  start_coverage();
  cap_cov_end_();
  // setcf_ returns 1 when it finds no match. The class number and the text must both agree with
  // those the coverage was made with.
  EXPECT_EQ(setcf_("roads", 1, ""), 1);
  EXPECT_EQ(setcf_("roads", 2, "x"), 1);
  ASSERT_EQ(setcf_("roads", 2, ""), 0);
  ASSERT_EQ(cap_feat_start_(4, Anchor::scaled), Status::ok);
  CaptureLine(0, 0, 5, 5);
  ASSERT_EQ(cap_feat_end_(), Status::ok);
  cap_cov_end_();
  EXPECT_NE(roads().index.AVLfind(4), nullptr);
  EXPECT_EQ(giedit_("roads", 2, ""), 0);
  gidel_("roads", 2, "", 4);
  EXPECT_EQ(roads().index.AVLfind(4), nullptr);
  // With the captures freed, the same giedit_ call that returned 0 now finds nothing.
  FreeCoverMemory();
  EXPECT_EQ(giedit_("roads", 2, ""), 1);
}

}  // namespace
}  // namespace zor::drawing::display_lists
