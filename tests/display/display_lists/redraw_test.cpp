// Redraws from the display lists, watched at the window layer's drawing calls: where the replayed
// commands land at the capture's own view and at others, what the drawing tolerance drops, and
// when the window queries run.
//
// The capture: factor 1 on a 400 x 300 window over the world (0, 0)-(400, 300), so the grid, the
// world and the capture's pixels are one. A canvas shows the world on k pixels a unit, rows from
// the top: pixel (k x, 300 k - k y), so Q = k and a grid point lands at (k x, k y) from the bottom.

#include "display/display_lists/redraw.h"

#include <gmock/gmock.h>

#include "display/display_lists/capture_lists.h"
#include "display/display_lists/feature_capture.h"
#include "display/display_lists/installation.h"
#include "display/display_lists/listing.h"
#include "display/display_lists/workstation.h"
#include "display/maps/maps.h"
#include "display/maps/pages.h"
#include "display/maps/view_marks.h"
#include "display/maps_fixture.h"
#include "window/map_layer/map_layer.h"

namespace zor::drawing::display_lists {
namespace {

using Points = std::vector<float>;

class Redraw : public test::MapsTest {
 protected:
  Redraw() {
    saved_ = workstation();
    Workstation& station = workstation();
    station.window_size = [] { return std::optional<PixelSize>{{400, 300}}; };
    station.select = [] {};
    station.current_canvas = [] { return std::optional<int>{1}; };
    station.to_pixel = [this](int, double x, double y) {
      return std::optional<PixelPoint>{{static_cast<int>(k * x), static_cast<int>(k * (300 - y))}};
    };
    station.graphics_factor = [] { return 0.0F; };
    for (auto* read : {&station.line_width, &station.line_cap, &station.line_join})
      *read = [](int) { return std::optional<std::int32_t>{}; };
    station.line_color = station.fill_color = [](int) { return std::optional<std::uint32_t>{}; };
    station.draw_lines = [this](std::span<const float> p, bool pixels) {
      EXPECT_TRUE(pixels);
      lines.emplace_back(p.begin(), p.end());
    };
    station.fill_polygon = [this](std::span<const float> p) {
      polygons.emplace_back(p.begin(), p.end());
    };
    station.clear_rect = [this](int l, int t, int r, int b) { cleared.push_back({l, t, r, b}); };
    station.set_line_color = [this](std::uint32_t pixel) { colours.push_back(pixel); };
    station.set_fill_color = [this](std::uint32_t pixel) { colours.push_back(pixel); };
    station.set_line_width = [](int) {};
    station.set_line_cap = station.set_line_join = [](std::int32_t) {};
    FreeCoverMemory();
    EXPECT_EQ(setupstart_(1, {0, 0, 400, 300}), Status::ok);
  }
  ~Redraw() override {
    FreeCoverMemory();
    SetDrawTolerance(100);
    workstation() = saved_;
  }

  /// One list of a class with its coverage; `draw` captures its features.
  static void capture(std::int32_t draw_class, const std::function<void()>& draw) {
    ASSERT_EQ(cap_clist_init_("c", draw_class, draw_class, "").status, Status::ok);
    ASSERT_EQ(cap_cov_start_("c", ""), Status::ok);
    draw();
    cap_cov_end_();
  }

  static void feature(std::int32_t record, Anchor anchor, const std::function<void()>& draw) {
    ASSERT_EQ(cap_feat_start_(record, anchor), Status::ok);
    draw();
    ASSERT_EQ(cap_feat_end_(), Status::ok);
  }

  void redraw() {
    lines.clear();
    polygons.clear();
    DrawDisplayWindow(1, {0, 0, 400, 300}, true);
  }

  double k = 1;
  std::vector<Points> lines, polygons;
  std::vector<std::array<int, 4>> cleared;
  std::vector<std::uint32_t> colours;

 private:
  Workstation saved_;
};

TEST_F(Redraw, AtTheCapturesViewEveryCommandLandsWhereItWasDrawn) {
  capture(2, [] {
    feature(1, Anchor::scaled, [] {
      EXPECT_TRUE(CaptureSimpleCommand(Command::line_color, 0xFF0000));
      CaptureLine(10, 20, 110, 20);
      const std::array<float, 6> polyline{10, 10, 20, 10, 20, 20};  // point-list units of 3 px
      CapturePolyline(polyline);
    });
    feature(2, Anchor::scaled, [] {
      const std::array<float, 6> triangle{200, 100, 300, 100, 250, 200};
      CapturePolygon(triangle);
    });
  });
  setupstop_();
  redraw();
  EXPECT_THAT(cleared, testing::ElementsAre(std::array{0, 0, 400, 300}));
  EXPECT_THAT(colours, testing::ElementsAre(0xFF0000U));
  EXPECT_THAT(lines, testing::ElementsAre(Points{10, 20, 110, 20}, Points{30, 30, 60, 30, 60, 60}));
  EXPECT_THAT(polygons, testing::ElementsAre(Points{200, 100, 300, 100, 250, 200}));
  k = 2;
  MarkCanvasesForRedraw();
  DrawDisplayWindow(1, {0, 0, 400, 300}, false);
  EXPECT_THAT(lines, testing::Contains(Points{20, 40, 220, 40}));
}

TEST_F(Redraw, AFixedSizeFeatureKeepsItsSizeAboutItsCentre) {
  capture(1, [] { feature(1, Anchor::centre, [] { CaptureLine(100, 100, 110, 110); }); });
  setupstop_();
  k = 2;
  redraw();
  // The centre (105, 105) lands at (210, 210); the segment keeps its 10 units.
  EXPECT_THAT(lines, testing::ElementsAre(Points{205, 205, 215, 215}));
}

TEST_F(Redraw, FeaturesBelowTheToleranceAreSkippedButPointsNever) {
  capture(2, [] {
    feature(1, Anchor::scaled, [] { CaptureLine(0, 0, 2, 2); });
    feature(2, Anchor::scaled, [] {
      const std::array<float, 8> points{10, 10, 10.3F, 10.3F, 10.6F, 10.6F, 30, 30};
      CapturePolyline(points);
    });
  });
  capture(1, [] { feature(3, Anchor::scaled, [] { CaptureLine(50, 50, 51, 51); }); });
  setupstop_();
  // A quarter of a pixel a grid unit: p = 4 and q = 2.83 grid units.
  k = 0.25;
  redraw();
  // Feature 1 is smaller than q both ways; feature 2 keeps its first point, none within 4 units
  // of it, and its last; the point feature is drawn as it is.
  EXPECT_THAT(lines,
              testing::ElementsAre(Points{7.0F, 7.0F, 22.0F, 22.0F}, Points{12, 12, 12, 12}));
}

TEST_F(Redraw, ASegmentAcrossTheWholeGridIsNotThinnedAway) {
  // As a graphic image file may hold it: a segment from one end of the grid's range to the other.
  constexpr std::int32_t far = 2147483647;
  FeatureNode wide{
      .record = 1, .size = far, .box = {0, -far, 0, far}, .block = {4 * 6, 6, -far, 0, far, 0, 0}};
  const FeatureTree tree{{1, &wide}};
  DrawFeatureCommands({.w = 0.25, .gfac = 1}, tree, 2);
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_LT(lines[0][0], lines[0][2]);
}

TEST_F(Redraw, HiddenListsAndUndrawnFeaturesAreNotDrawnButStillQueried) {
  capture(2, [] {
    feature(1, Anchor::scaled, [] { CaptureLine(0, 0, 100, 100); });
    feature(2, Anchor::scaled, [] { CaptureLine(0, 0, 50, 100); });
  });
  capture(2, [] { feature(3, Anchor::scaled, [] { CaptureLine(5, 5, 200, 200); }); });
  setupstop_();
  ASSERT_EQ(SetListFlag(2, 0), Status::ok);
  DisplayList& first = *captures().lists.front().coverages.front().display_list;
  ASSERT_TRUE(SelectFeature(first, 1));
  first.index.AVLfind(2)->drawn = 0;
  redraw();
  EXPECT_THAT(lines, testing::ElementsAre(Points{0, 0, 100, 100}));
  const DisplayList& second = *captures().lists.back().coverages.front().display_list;
  EXPECT_EQ(second.windows[0].rect, (GridRect{0, 0, 300, 400}));
  EXPECT_EQ(second.windows[0].features.size(), 1U);
}

TEST_F(Redraw, AnUnmarkedCanvasReusesItsLastQuery) {
  capture(2, [] { feature(1, Anchor::scaled, [] { CaptureLine(0, 0, 100, 100); }); });
  setupstop_();
  redraw();
  ASSERT_EQ(lines.size(), 1U);
  captures().lists.front().coverages.front().display_list->windows[0].features.clear();
  redraw();
  EXPECT_TRUE(lines.empty());
  // A mark makes the next redraw query again, which a changed view shows.
  MarkCanvasesForRedraw();
  DrawDisplayWindow(1, {0, 0, 200, 150}, false);
  EXPECT_EQ(lines.size(), 1U);
}

TEST_F(Redraw, AWindowOutOfRangeOrAViewOfNoSizeDrawsNothing) {
  capture(2, [] { feature(1, Anchor::scaled, [] { CaptureLine(0, 0, 100, 100); }); });
  setupstop_();
  testing::internal::CaptureStderr();
  DrawDisplayWindow(21, {0, 0, 400, 300}, true);
  DrawDisplayWindow(0, {0, 0, 400, 300}, true);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              testing::HasSubstr("InitTraverseFeatures: displayWindow out of bounds"));
  DrawDisplayWindow(1, {0, 0, 0, 300}, true);
  k = 0;
  redraw();
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(cleared.empty());
}

TEST_F(Redraw, ADeletedFeatureIsDrawnOnceMoreAndGone) {
  capture(2, [] { feature(4, Anchor::scaled, [] { CaptureLine(1, 2, 3, 4); }); });
  setupstop_();
  maps::MAPEXT(0, 0, 400, 300);
  lines.clear();
  gidel_("c", 2, "", 4);
  EXPECT_EQ(lines.size(), 1U);
  redraw();
  EXPECT_TRUE(lines.empty());
}

TEST_F(Redraw, AViewChangeMarksTheCanvasesOnlyWhileDisplayListsAreActive) {
  install_display_lists();
  setupstop_();
  redraw();
  ASSERT_FALSE(redraw_marked(1));
  maps::MAPEXT(0, 0, 10, 10);
  EXPECT_FALSE(redraw_marked(1));
  (void)setqtflag_(1);
  maps::MAPEXT(0, 0, 20, 20);
  EXPECT_TRUE(redraw_marked(1));
  redraw();
  maps::PGEEXT(0, 0, 1, 1);
  EXPECT_TRUE(redraw_marked(1));
  (void)setqtflag_(0);
  maps::view_marks() = {};
  window::map_layer() = {};
}

}  // namespace
}  // namespace zor::drawing::display_lists
