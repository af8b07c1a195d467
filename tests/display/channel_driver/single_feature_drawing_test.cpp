// Single arcs, labels and sections drawn, taken off and flashed through the drawing calls, which
// the test answers by counting. "sec" holds three lines imported from MOSS: arc 1 of 2 points,
// arc 2 of 5 and arc 3 of 20; "pts" one well at (5, 5).
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "display/channels/arcs/arc_channels.h"
#include "display/channels/arcs/arc_drawing.h"
#include "display/channels/labels/label_channels.h"
#include "display/channels/labels/label_drawing.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/drawing_calls.h"
#include "display/channels/manager/editing_hooks.h"
#include "display/channels/sections/section_channels.h"
#include "display/channels/sections/section_drawing.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkfeat/tables/record.h"

namespace zor::channels {
namespace {

std::string moss_feature(int id, const std::vector<std::pair<double, double>>& points) {
  auto text = fmt::format("{:5}{:10}{:30}{:10}\n", id, "", "", points.size());
  for (const auto& [x, y] : points)
    text += fmt::format("{:11.2f}{:11.2f}\n", x, y);
  return text;
}

std::vector<std::pair<double, double>> zigzag(int n, double y) {
  std::vector<std::pair<double, double>> points;
  points.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    points.emplace_back(i, y + (i % 2));
  return points;
}

/// What reached the drawing calls.
struct Counts {
  int lines = 0;
  int offs = 0;
  int ons = 0;
  int markers = 0;
  friend bool operator==(const Counts&, const Counts&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << c.lines << " lines, " << c.markers << " markers, " << c.offs << "/" << c.ons;
  }
};

struct SingleFeatureDrawing : testing::Test {
  test::TempWorkspace workspace;
  MessageCapture messages;
  Counts counts;
  std::int32_t model = 1039;

  void SetUp() override {
    test::write_file("sec.moss", moss_feature(1, zigzag(2, 0)) + moss_feature(2, zigzag(5, 10)) +
                                     moss_feature(3, zigzag(20, 20)));
    ASSERT_EQ(test::zorexec({"moss", "import", "sec.moss", "sec", "--class", "line"}).status, 0);
    test::write_file("pts.moss", moss_feature(1, {{5, 5}}));
    ASSERT_EQ(test::zorexec({"moss", "import", "pts.moss", "pts", "--class", "point"}).status, 0);
    auto& calls = drawing_calls();
    calls.line = [this](std::span<const double>) { ++counts.lines; };
    calls.marker = [this](double, double, std::int32_t) { ++counts.markers; };
    calls.output_off = [this] { ++counts.offs; };
    calls.output_on = [this] { ++counts.ons; };
    calls.device_model = [this] { return model; };
    FCTGRF(1);
  }
  void TearDown() override {
    drawing_calls() = {};
    FCTGRF(0);
  }
  Counts drawn(const std::function<void()>& draw) {
    counts = {};
    draw();
    return counts;
  }
};

TEST_F(SingleFeatureDrawing, ShortArcsFlashMoreOftenAndTheWorkstationMore) {
  const auto made = ACTCRE("sec", 1, 1);
  ASSERT_EQ(made.status, 0);
  const auto flash = [&](std::int32_t arc) {
    return drawn([&] { ACTDRW(made.channel, FeatureDrawing::flash, arc, 0, 0, {}); });
  };
  EXPECT_EQ(flash(1), (Counts{.lines = 8, .offs = 4, .ons = 4}));
  EXPECT_EQ(flash(3), (Counts{.lines = 2, .offs = 1, .ons = 1}));
  model = 9999;
  // Four flashes, each drawing the line three times under the bracket.
  EXPECT_EQ(flash(1), (Counts{.lines = 2 + 4 * 4, .offs = 5, .ons = 5}));
  EXPECT_EQ(flash(3), (Counts{.lines = 4, .offs = 2, .ons = 2}));
  // Drawing and taking off bracket the editing marks; 11 and 12 do not.
  EXPECT_EQ(drawn([&] { ACTDRW(made.channel, FeatureDrawing::draw, 1, 0, 0, {}); }),
            (Counts{.lines = 1, .offs = 1, .ons = 1}));
  EXPECT_EQ(drawn([&] { ACTDRW(made.channel, FeatureDrawing::remove_only, 1, 0, 0, {}); }),
            (Counts{.lines = 1, .offs = 1, .ons = 1}));
  EXPECT_EQ(drawn([&] { ACTDRW(made.channel, FeatureDrawing::draw_only, 1, 0, 0, {}); }),
            (Counts{.lines = 1}));
  ACTGRF(0);
  EXPECT_EQ(flash(1), Counts{});
}

TEST_F(SingleFeatureDrawing, ALabelFlashesOnceAndTwiceOnTheWorkstation) {
  const auto made = LCTCRE("pts", 1, 1);
  ASSERT_EQ(made.status, 0);
  std::vector<float> sizes;
  std::vector<float> rotations;
  auto& calls = drawing_calls();
  calls.marker_item = [](std::int32_t item) { return item == 4 ? 0.25F : 7.0F; };
  calls.marker_size = [&](float size) { sizes.push_back(size); };
  calls.marker_rotation = [&](float degrees) { rotations.push_back(degrees); };
  const auto flash = [&] {
    return drawn([&] { LCTDRW(made.channel, FeatureDrawing::flash, 1, 0, 0, {}); });
  };
  EXPECT_EQ(flash(), (Counts{.offs = 2, .ons = 2, .markers = 4}));
  model = 9999;
  EXPECT_EQ(flash(), (Counts{.offs = 3, .ons = 3, .markers = 2 + 2 * 4}));
  // The label's box repeats its point: the current size, no rotation, and the size put back.
  EXPECT_THAT(sizes, testing::Each(0.25F));
  EXPECT_THAT(rotations, testing::Each(0.0F));
  // A label added while the class draws is drawn.
  EXPECT_EQ(drawn([&] {
              (void)LCTPUT(made.channel, Label::at(9, 0, {7, 7}), 1, 1);
            }),
            (Counts{.markers = 1}));
  // A label number below 1 draws nothing and leaves the rotation 0.
  rotations.clear();
  sizes.clear();
  EXPECT_EQ(drawn([&] { LCTDRW(made.channel, FeatureDrawing::draw, 0, 0, 0, {}); }), Counts{});
  EXPECT_THAT(rotations, testing::ElementsAre(0.0F));
  EXPECT_TRUE(sizes.empty());
  // While the display lists capture, the drawn marker is one feature, at the capture's scale.
  std::vector<std::string> captured;
  calls.capture_on = [] { return true; };
  calls.capture_factor = [] { return 4.0F; };
  calls.capture_start = [&](std::int32_t feature, std::int32_t kind) {
    captured.push_back(fmt::format("start {} {}", feature, kind));
  };
  calls.marker_scale = [&](float scale) { captured.push_back(fmt::format("scale {:g}", scale)); };
  calls.capture_end = [&] {
    captured.emplace_back("end");
    return 0;
  };
  calls.capture_draw = [&](std::int32_t status) {
    captured.push_back(fmt::format("draw {}", status));
  };
  LCTDRW(made.channel, FeatureDrawing::draw, 1, 0, 0, {});
  EXPECT_THAT(captured, testing::ElementsAre("start 1 0", "scale 28", "end", "draw 0", "scale 7"));
}

// While the display lists take what editing adds, an added label goes into its coverage's
// captured points, the capture ended before the label is drawn on the canvas as well.
TEST_F(SingleFeatureDrawing, AnAddedLabelIsCapturedIntoTheDisplayListOfItsCoverage) {
  const auto made = LCTCRE("pts", 1, 1);
  ASSERT_EQ(made.status, 0);
  std::vector<std::string> steps;
  bool capturing = false;
  bool captured_coverage = true;
  auto& calls = drawing_calls();
  calls.display_lists_active = [] { return true; };
  calls.set_display_lists_active = [&](std::int32_t on) {
    steps.push_back(fmt::format("lists {}", on));
  };
  std::string reopened;
  calls.reopen_capture = [&](std::string_view cover) {
    steps.emplace_back("reopen");
    reopened = cover;
    return captured_coverage;
  };
  calls.set_capture = [&](std::int32_t on) {
    capturing = on != 0;
    steps.push_back(fmt::format("capture {}", on));
  };
  calls.end_capture = [&] { steps.emplace_back("end"); };
  calls.capture_on = [&] { return capturing; };
  calls.capture_start = [&](std::int32_t feature, std::int32_t) {
    steps.push_back(fmt::format("feature {}", feature));
  };
  calls.marker = [&](double, double, std::int32_t) {
    steps.emplace_back(capturing ? "captured marker" : "marker");
  };
  LCTGRF(0);
  EXPECT_EQ(LCTPUT(made.channel, Label::at(9, 0, {7, 7}), 1, 1), 2);
  EXPECT_THAT(steps,
              testing::ElementsAre("lists 0", "reopen", "capture 1", "feature 2", "captured marker",
                                   "capture 0", "end", "marker", "lists 1"));
  EXPECT_EQ(reopened, ANAME("pts", PathCode::dataset));
  EXPECT_EQ(draw_flag(DrawClass::labels), 0);
  // A class that draws already has drawn the label: the capture alone follows.
  steps.clear();
  LCTGRF(1);
  EXPECT_EQ(LCTPUT(made.channel, Label::at(10, 0, {8, 8}), 1, 1), 3);
  EXPECT_THAT(steps, testing::ElementsAre("marker", "lists 0", "reopen", "capture 1", "feature 3",
                                          "captured marker", "capture 0", "end", "lists 1"));
  // A coverage whose points are not captured: nothing is drawn.
  steps.clear();
  LCTGRF(0);
  captured_coverage = false;
  EXPECT_EQ(LCTPUT(made.channel, Label::at(11, 0, {9, 9}), 1, 1), 4);
  EXPECT_THAT(steps, testing::ElementsAre("lists 0", "reopen", "lists 1"));
}

TEST_F(SingleFeatureDrawing, ALabelIsDrawnAtTheScaleAndRotationItsRecordHolds) {
  const auto made = LCTCRE("pts", 1, 1);
  ASSERT_EQ(made.status, 0);
  std::vector<float> sizes;
  std::vector<float> rotations;
  auto& calls = drawing_calls();
  calls.marker_item = [](std::int32_t item) { return item == 4 ? 0.25F : 7.0F; };
  calls.marker_size = [&](float size) { sizes.push_back(size); };
  calls.marker_rotation = [&](float degrees) { rotations.push_back(degrees); };
  // Scale 3 and rotation 40, then two further doubles of the record.
  const auto number = LCTPUT(made.channel, Label{9, 0, {7, 7}, {3, 40, 11, 12}}, 1, 1);
  sizes.clear();
  rotations.clear();
  LCTDRW(made.channel, FeatureDrawing::draw, number, 0, 0, {});
  EXPECT_THAT(sizes, testing::ElementsAre(0.75F, 0.25F));
  EXPECT_THAT(rotations, testing::ElementsAre(40.0F, 0.0F));
}

TEST_F(SingleFeatureDrawing, ASectionFlashesByItsNumberOfPoints) {
  const auto made = SCTCRE("sec", "bus", 0, 1, 1, 0);
  ASSERT_EQ(made.status, 0);
  const auto channel = made.channel;
  for (std::int32_t arc = 1; arc <= 3; ++arc) {
    std::string record(static_cast<std::size_t>(VALSCT(channel, 8)), ' ');
    const auto route = DABITM(TableHandle{VALSCT(channel, 16)}, "ROUTELINK#");
    ASSERT_TRUE(route);
    static_cast<void>(DABENC(record, *route, 1));
    SCTENC({arc, 0, 100, 0, 100}, record);
    ASSERT_EQ(SCTPUT(channel, record, 1, 1), arc);
  }
  const auto flash = [&](std::int32_t number) {
    return drawn([&] { SCTDRW(channel, FeatureDrawing::flash, number, 0, 0, {}); });
  };
  // One pass taken off, one drawn, then 4, 2 and 1 flashes of two drawings each.
  EXPECT_EQ(flash(1), (Counts{.lines = 2 + 8, .offs = 5, .ons = 5}));
  EXPECT_EQ(flash(2), (Counts{.lines = 2 + 4, .offs = 3, .ons = 3}));
  EXPECT_EQ(flash(3), (Counts{.lines = 2 + 2, .offs = 2, .ons = 2}));
  // Arrows only while the channel shows them.
  int arrows = 0;
  drawing_calls().arrow = [&](std::span<const double>, std::int32_t) { ++arrows; };
  SCTDRW(channel, FeatureDrawing::draw, 1, 0, 0, {});
  EXPECT_EQ(arrows, 0);
  set_section_arrows(channel, true);
  SCTDRW(channel, FeatureDrawing::draw, 1, 0, 0, {});
  EXPECT_EQ(arrows, 1);
  // A given symbol of 0 and an item symbol beyond 999 leave nothing for the draw-once form.
  std::string record(static_cast<std::size_t>(VALSCT(channel, 8)), ' ');
  ASSERT_EQ(SCTGTR(channel, 1, record).status, 0);
  EXPECT_EQ(drawn([&] { SCTDR3(channel, 0, 1, 1, record, 0, 0, {}); }), Counts{});
  EXPECT_EQ(drawn([&] { SCTDR3(channel, 0, 1, 1, record, 5, 0, {}); }), (Counts{.lines = 1}));
}

TEST_F(SingleFeatureDrawing, ASectionPutWhileTheClassDrawsIsDrawnAndTakenOffWhenDeleted) {
  const auto made = SCTCRE("sec", "bus", 0, 1, 1, 0);
  ASSERT_EQ(made.status, 0);
  const auto channel = made.channel;
  std::string record(static_cast<std::size_t>(VALSCT(channel, 8)), ' ');
  const auto route = DABITM(TableHandle{VALSCT(channel, 16)}, "ROUTELINK#");
  ASSERT_TRUE(route);
  static_cast<void>(DABENC(record, *route, 1));
  SCTENC({2, 0, 100, 0, 100}, record);
  EXPECT_EQ(drawn([&] { ASSERT_EQ(SCTPUT(channel, record, 1, 1), 1); }), (Counts{.lines = 1}));
  // Taken off: drawn once with the output turned off.
  EXPECT_EQ(drawn([&] { SCTDEL(channel, 1, 2); }), (Counts{.lines = 1, .offs = 1, .ons = 1}));
  EXPECT_EQ(drawn([&] { SCTDEL(channel, 1, 3); }), Counts{});
  FCTGRF(0);
  EXPECT_EQ(drawn([&] { ASSERT_EQ(SCTPUT(channel, record, 1, 1), 2); }), Counts{});
  EXPECT_EQ(drawn([&] { SCTDEL(channel, 2, 2); }), Counts{});
}

}  // namespace
}  // namespace zor::channels
