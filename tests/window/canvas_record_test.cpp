/*
 * Drives canvas records through real windows: a test makes frames that each hold a drawing window,
 * attaches the drawing windows as numbered canvases and then calls the canvas functions on them.
 * Calls without a canvas number, such as the setting of transformations, act on the canvas last
 * selected, so a test selects before it uses them. The fixture puts its own lambdas in the map
 * layer's hooks, and what they append to its vectors shows which resizes, recomputations and
 * clearings the calls caused. Settings, hooks and selection are shared by the whole process, so
 * each test sets what it needs and the teardown clears the hooks.
 */
#include "window/canvases/canvas_record.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/windows.h"
#include "window/map_layer/map_layer.h"
#include "window/settings/display_settings.h"

namespace zor::window {
namespace {

namespace ws = window_system;

std::int64_t plain(const ws::Message& message) { return ws::default_procedure(message); }

// One call of the map layer's resize hook. The defaulted comparison lets a whole vector of them be
// checked at once, order included.
struct Resize {
  int width, height, number;
  friend bool operator==(const Resize&, const Resize&) = default;
};

/// Frames with a 200 x 100 drawing window each, attached as canvases; the map layer's calls
/// recorded.
class CanvasRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    // Window classes outlive a test, so they are registered once. Both are registered together,
    // which is why looking for the first is enough.
    if (!ws::class_registered("RecordFrame")) {
      ASSERT_TRUE(ws::register_class({.name = "RecordFrame", .procedure = plain}));
      ASSERT_TRUE(ws::register_class({.name = "RecordDrawing", .procedure = plain}));
    }
    // Set before any canvas is attached, because attaching copies settings into the record. Fields
    // not named here go back to their defaults, so nothing carries over from an earlier test.
    display_settings() = {.backing_store = 1, .extended_pens = 1};
    map_layer().viewport_resized = [this](int w, int h, int n) { resizes_.push_back({w, h, n}); };
    map_layer().recompute_map = [this] { ++maps_; };
    map_layer().canvas_cleared = [this](int n) { cleared_.push_back(n); };
  }
  // Canvases are detached while their windows still exist. The hooks go after that, since
  // detaching calls one of them, and they must go before the fixture does because they hold its
  // address. A canvas that the test has already detached only gives 0 here.
  void TearDown() override {
    for (const Window drawing : drawings_)
      (void)canvas_detach(drawing);
    for (const Window frame : frames_)
      (void)ws::destroy_window(frame);
    map_layer() = {};
    set_workstation_canvas(-1);
  }

  // The title goes on the frame and the drawing window has none, so a lookup by title has to go
  // through the frame. The frame's outer area is worked out from a 200 x 100 client area, which
  // the drawing window then fills exactly.
  Window make_canvas(int number, std::string_view title, std::int32_t type = canvas_plain) {
    const Window frame =
        xl_CreateWindow("RecordFrame", title, Style::overlapped_window | Style::visible,
                        ws::outer_area_of({0, 0, 200, 100}, Style::overlapped_window, 0), {});
    const Window drawing = xl_CreateWindow("RecordDrawing", "", Style::child | Style::visible,
                                           {0, 0, 200, 100}, frame, {}, 1);
    frames_.push_back(frame);
    drawings_.push_back(drawing);
    // An EXPECT and not an ASSERT, since the fatal form cannot be used in a function that returns
    // a value.
    EXPECT_EQ(canvas_attach(drawing, number, type, 0), 1);
    return drawing;
  }

  std::vector<Window> frames_;
  std::vector<Window> drawings_;
  std::vector<Resize> resizes_;
  std::vector<int> cleared_;
  int maps_ = 0;
};

TEST_F(CanvasRecords, AttachFillsTheRecordFromTheWindowAndSettings) {
  const Window drawing = make_canvas(1, "View 1");
  CanvasRec* canvas = nullptr;
  ASSERT_EQ(canvas_find(1, canvas), 1);
  EXPECT_EQ(canvas->window, drawing);
  EXPECT_EQ(canvas->marker, canvas_marker);
  EXPECT_EQ(canvas->use_backing, 1);
  EXPECT_EQ(canvas->line_cap, cap_flat);
  EXPECT_EQ(canvas->line_join, join_mitre);
  EXPECT_FLOAT_EQ(canvas->transform.gfac, 1.0F);
  EXPECT_EQ(canvas->transform.height, 100);
  EXPECT_NE(canvas->redraw_cb, nullptr);
  EXPECT_EQ(canvas_original_wndproc(drawing), plain);
  CanvasRec* same = nullptr;
  EXPECT_EQ(canvas_find_by_window(drawing, same), 1);
  EXPECT_EQ(same, canvas);
  EXPECT_EQ(canvas_find(2, same), 0);
  // A record with a damaged marker is told apart from a number that has no canvas: canvas_invalid
  // here, 0 for canvas 2 above. The marker is put back so that the teardown meets a whole record.
  canvas->marker = 0;
  EXPECT_EQ(canvas_find(1, same), canvas_invalid);
  canvas->marker = canvas_marker;
}

TEST_F(CanvasRecords, LookupsByTitleTakeTheNewestAndCallbacksKeepWhatTheyHad) {
  make_canvas(1, "View");
  make_canvas(2, "View");
  make_canvas(3, "View 3");
  std::int16_t number = 0;
  ASSERT_EQ(canvas_find_by_title("View", number), 1);
  // Canvases 1 and 2 share the title and the later one is taken. The title must match whole, so
  // "Vie" finds nothing.
  EXPECT_EQ(number, 2);
  EXPECT_EQ(canvas_find_by_title("Vie", number), 0);

  const RedrawCallback redraw = [](std::int32_t& n) { n = -n; };
  EXPECT_EQ(canvas_set_redraw_callback(2, redraw), 1);
  // A null callback is refused and the one set before stays in place.
  EXPECT_EQ(canvas_set_redraw_callback(2, nullptr), 0);
  EXPECT_EQ(canvas_get_redraw_callback(2), redraw);
  EXPECT_EQ(canvas_set_redraw_callback(7, redraw), 0);

  canvas_set_units_by_type(1, canvas_plain);
  CanvasRec* canvas = nullptr;
  ASSERT_EQ(canvas_find(3, canvas), 1);
  EXPECT_EQ(canvas->transform.units, 1);
  // With its type changed the record no longer matches canvas_plain, so the next call passes it by
  // and its units stay 1.
  canvas->type = canvas_scrolling;
  canvas_set_units_by_type(0, canvas_plain);
  EXPECT_EQ(canvas->transform.units, 1);
}

TEST_F(CanvasRecords, SelectingTellsTheMapLayerUnlessMinimised) {
  const Window first = make_canvas(0, "Workstation");
  const Window second = make_canvas(1, "View 1");
  set_workstation_canvas(0);
  ASSERT_EQ(canvas_select(0), 1);
  ASSERT_EQ(canvas_select(1), 1);
  // The workstation canvas is announced as 9999 instead of its own number 0; canvas 1 goes by its
  // own number.
  EXPECT_EQ(resizes_, (std::vector<Resize>{{200, 100, 9999}, {200, 100, 1}}));
  EXPECT_EQ(maps_, 2);
  Window current;
  canvas_get_current(current);
  EXPECT_EQ(current, second);

  (void)xl_SetWindowPos(first, {0, 0, 0, 0});
  ASSERT_EQ(canvas_select(0), 1);
  // Still two: a drawing window of no size counts as minimised, so the canvas becomes current
  // without a resize reaching the map layer.
  EXPECT_EQ(resizes_.size(), 2U);
  std::int16_t number = -1;
  ASSERT_EQ(canvas_current_number(number), 1);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(canvas_select(5), 0);
}

TEST_F(CanvasRecords, TransformationsAreStoredByRowAndConvertWide) {
  const Window drawing = make_canvas(1, "View 1");
  ASSERT_EQ(canvas_select(1), 1);
  // Column by column: (1,1) (2,1) (1,2) (2,2) (1,3) (2,3).
  ASSERT_EQ(canvas_set_transform({1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 0, 0}), 1);
  // The identity again, this time written row by row: 1 0 0, then 0 1 0.
  ASSERT_EQ(canvas_set_map_transform({1, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 1, 0}), 1);
  CanvasRec* canvas = nullptr;
  ASSERT_EQ(canvas_find(1, canvas), 1);
  canvas_set_transform({2, 3, 5, 7, 11, 13}, {1, 0, 0, 1, 0, 0});
  // The pairs (2,3), (5,7) and (11,13) are columns, so the first row is 2 5 11 and the second 3 7
  // 13.
  EXPECT_EQ(canvas->transform.vgk_fwd, (KernelMatrix{2, 5, 11, 3, 7, 13}));
  // Back to the identity, on which the conversions below rely.
  canvas_set_transform({1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 0, 0});

  int px = 0, py = 0;
  // Coordinates are cut to whole numbers before y is turned over: 20.7 becomes 20 and 100 - 20 is
  // row 80. Turning over first would give 79.3 and row 79.
  ASSERT_EQ(canvas_point_to_pixel(1, 10.6, 20.7, px, py), 1);
  EXPECT_EQ(px, 10);
  EXPECT_EQ(py, 80);
  // 65586 is 65536 + 50, so a coordinate held in 16 bits would come out as 50.
  ASSERT_EQ(canvas_point_to_pixel(1, 10, 65586, px, py), 1);
  EXPECT_EQ(py, 100 - 65586);  // far above the window, not folded onto row 50
  double x = 0, y = 0;
  ASSERT_EQ(canvas_pixel_to_point(drawing, 10, 80, x, y), 1);
  EXPECT_DOUBLE_EQ(x, 10);
  EXPECT_DOUBLE_EQ(y, 20);
  int pixels = 0;
  ASSERT_EQ(canvas_height_to_pixels(1, 30.5F, pixels), 1);
  EXPECT_EQ(pixels, 30);
  // Lengths are cut, not rounded: 12.9 gives 12.
  ASSERT_EQ(canvas_length_to_pixels(12.9F, pixels), 1);
  EXPECT_EQ(pixels, 12);
  float fx = 0, fy = 0;
  EXPECT_EQ(canvas_polygon_first_point(fx, fy), 0);

  std::uint32_t colour = 7;
  // A failed lookup still writes its output, turning the 7 into 0.
  EXPECT_EQ(canvas_get_line_color(4, colour), 0);
  EXPECT_EQ(colour, 0U);
  ASSERT_EQ(canvas_set_window_height(1, 60), 1);
  PixelRect client;
  (void)xl_GetClientRect(drawing, client);
  EXPECT_EQ(client.height(), 60);
  EXPECT_EQ(client.width(), 200);
}

TEST_F(CanvasRecords, PointsFarOffTheWindowAreHeldToTheEdgeOfTheRangeAndNonNumbersRefused) {
  make_canvas(1, "View 1");
  ASSERT_EQ(canvas_select(1), 1);
  ASSERT_EQ(canvas_set_transform({1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 0, 0}), 1);
  ASSERT_EQ(canvas_set_map_transform({1, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 1, 0}), 1);
  constexpr int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double infinity = std::numeric_limits<double>::infinity();
  // Row is 100 - y, so y = -3e9 asks for row 3000000100, above the largest int, and is held at
  // that limit; y = 3e9 is held at the smallest. Infinity is refused like NaN, not held, and then
  // neither output is given: x stays 0 even where 10 could have been converted.
  const struct {
    double x, y;
    Status16 status;
    int px, py;
  } cases[] = {
      {10, -3e9, 1, 10, most},          {10, 3e9, 1, 10, least}, {3e9, 20, 1, most, 80},
      {-1e300, 1e300, 1, least, least}, {nan, 20, 0, 0, 0},      {10, infinity, 0, 0, 0},
  };
  for (const auto& [x, y, status, px, py] : cases) {
    int got_x = 0, got_y = 0;
    EXPECT_EQ(canvas_point_to_pixel(1, x, y, got_x, got_y), status) << x << " " << y;
    EXPECT_EQ(got_x, px) << x << " " << y;
    EXPECT_EQ(got_y, py) << x << " " << y;
  }
}

TEST_F(CanvasRecords, AWindowOfNoSizeHasNoPointAtAnyPixel) {
  const Window drawing = make_canvas(1, "View 1");
  ASSERT_EQ(canvas_select(1), 1);
  ASSERT_EQ(canvas_set_transform({1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 0, 0}), 1);
  ASSERT_EQ(canvas_set_map_transform({1, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 1, 0}), 1);
  CanvasRec* canvas = nullptr;
  ASSERT_EQ(canvas_find(1, canvas), 1);
  // Written straight into the record, so that no polygon has to be drawn first. The pixel (10, 80)
  // should come back as x 10 and y 100 - 80 = 20 under either kind of units.
  canvas->polygon.on = 1;
  canvas->polygon.first_pixel = {10, 80};
  for (const std::int32_t units : {0, 1}) {
    canvas->transform.units = units;
    float fx = 0, fy = 0;
    ASSERT_EQ(canvas_polygon_first_point(fx, fy), 1);
    EXPECT_FLOAT_EQ(fx, 10);
    EXPECT_FLOAT_EQ(fy, 20);
  }
  (void)xl_SetWindowPos(drawing, {0, 0, 0, 0});
  for (const std::int32_t units : {0, 1}) {
    canvas->transform.units = units;
    double x = 0, y = 0;
    EXPECT_EQ(canvas_pixel_to_point(drawing, 10, 80, x, y), 0) << units;
    float fx = 0, fy = 0;
    EXPECT_EQ(canvas_polygon_first_point(fx, fy), 0) << units;
    // The outputs must stay numbers even when the call fails, whereas dividing zero by a size of
    // zero would make them NaN.
    EXPECT_FALSE(std::isnan(fx) || std::isnan(fy)) << units;
  }
}

TEST_F(CanvasRecords, DetachTellsTheMapLayerAndLeavesTheCurrentCanvasUnfound) {
  const Window drawing = make_canvas(4, "View 4");
  ASSERT_EQ(canvas_select(4), 1);
  ASSERT_EQ(canvas_detach(drawing), 1);
  EXPECT_EQ(cleared_, std::vector<int>{4});
  EXPECT_EQ(ws::procedure_of(drawing), plain);
  std::int16_t number = -1;
  // The selection still points at canvas 4, which is gone, so calls on the current canvas give 0
  // instead of reaching a released record.
  EXPECT_EQ(canvas_current_number(number), 0);
  float gfac = 0;
  EXPECT_EQ(canvas_get_gfac(gfac), 0);
  EXPECT_EQ(canvas_detach(drawing), 0);
}

}  // namespace
}  // namespace zor::window
