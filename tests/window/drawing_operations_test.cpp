/*
 * Checks that polylines given in kernel coordinates end up on the right pixels, with the backing
 * store off and on. Drawing a line normally only queues it in the draw buffer; a flush puts it on
 * the surface, so the tests compare the buffer's counts before and after and then read pixels
 * back. The fixture sets up settings, window and canvas 1 afresh for each test. Kernel y counts up
 * from the bottom of 100 rows, so y 90 is row 10.
 */
#include "window/canvases/drawing_operations.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/windows.h"
#include "window/colours/colours.h"
#include "window/settings/display_settings.h"

namespace zor::window {
namespace {

namespace ws = window_system;

constexpr ws::Pixel white = 0xFFFFFF, red = 0x0000FF;

std::int64_t plain(const ws::Message& message) { return ws::default_procedure(message); }

/// Canvas 1, a white 200 x 100 drawing window drawing red lines, with the backing store on or off.
class DrawingOperations : public ::testing::TestWithParam<int> {
 public:
  void SetUp() override {
    if (!ws::class_registered("LineWindow")) {
      ASSERT_TRUE(ws::register_class({.name = "LineWindow", .procedure = plain}));
    }
    // Has to come before the canvas is attached and the first line drawn, as the record and the
    // buffer take their set-up from these settings.
    display_settings() = {.black_background = 0,
                          .backing_store = GetParam(),
                          .draw_buffer = 1,
                          .max_buffer_points = 12000,
                          .max_buffer_arcs = 1500};
    window_ = xl_CreateWindow("LineWindow", "", Style::overlapped_window | Style::visible,
                              ws::outer_area_of({0, 0, 200, 100}, Style::overlapped_window, 0), {});
    ASSERT_EQ(canvas_attach(window_, 1, canvas_plain, 0), 1);
    ASSERT_EQ(canvas_select(1), 1);
    ASSERT_EQ(canvas_find(1, canvas_), 1);
    (void)canvas_set_line_color(red);
  }
  void TearDown() override {
    // The buffer goes first, while the canvas and window it draws to still exist.
    draw_buffer_release();
    (void)canvas_detach(window_);
    (void)ws::destroy_window(window_);
    display_settings() = {};
  }
  /// The pixel where drawing went: the backing store when it is on, else the window.
  [[nodiscard]] ws::Pixel at(int x, int y) const {
    if (GetParam() == 1) return canvas_->backing->colour_pixels()->at(x, y);
    return ws::surface_of(window_)->at(x, y);
  }
  // Scans row by row, so the pixels come out ordered by y and then x. Expected lists must be built
  // in the same order.
  [[nodiscard]] std::vector<std::pair<int, int>> red_pixels() const {
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x)
        if (at(x, y) == red) found.emplace_back(x, y);
    return found;
  }
  Window window_;
  CanvasRec* canvas_ = nullptr;
};

TEST_P(DrawingOperations, ALineReachesItsPixelsAtTheFlush) {
  ASSERT_EQ(canvas_draw_lines(std::array{10.0F, 90.0F, 50.0F, 90.0F}, 1), 1);
  EXPECT_EQ(draw_buffer_counts().polylines, 1);
  ASSERT_EQ(flush_draw_buffer(), 1);
  EXPECT_EQ(draw_buffer_counts().polylines, 0);
  std::vector<std::pair<int, int>> expected;
  // The end point is not drawn: a line from 10 to 50 sets columns 10 to 49.
  for (int x = 10; x < 50; ++x)
    expected.emplace_back(x, 10);
  EXPECT_EQ(red_pixels(), expected);
  EXPECT_EQ(ws::surface_of(window_)->at(49, 10), red);  // copied to the window
  EXPECT_EQ(ws::surface_of(window_)->at(50, 10), white);
}

TEST_P(DrawingOperations, PointsOnOnePixelDrawItAndNoPointsNothing) {
  // As a line leaves out its end, points that all share one pixel would set nothing without
  // special care; this one must still show.
  ASSERT_EQ(canvas_draw_lines(std::array{30.2F, 40.0F, 30.7F, 40.0F, 30.0F, 39.5F}, 1), 1);
  ASSERT_EQ(canvas_draw_lines(std::span<const float>{}, 1), 1);
  flush_draw_buffer();
  EXPECT_EQ(red_pixels(), (std::vector<std::pair<int, int>>{{30, 60}}));
}

TEST_P(DrawingOperations, PointsFarOffTheWindowStayOffIt) {
  // Held in 16 bits, 65586 would become 50 and the line would shrink to a point. Kept whole it
  // lies at row -65486, so the line covers rows 50 up to 0.
  ASSERT_EQ(canvas_draw_lines(std::array{10.0F, 50.0F, 10.0F, 65586.0F}, 1), 1);
  flush_draw_buffer();
  std::vector<std::pair<int, int>> expected;
  for (int y = 0; y <= 50; ++y)
    expected.emplace_back(10, y);
  EXPECT_EQ(red_pixels(), expected);
}

TEST_P(DrawingOperations, LongPolylinesAreReportedAndDrawnWhole) {
  std::vector<float> zigzag;
  // Three runs of x from 0 to 199, at y 5, 15 and 25.
  for (int i = 0; i < 600; ++i) {
    zigzag.push_back(static_cast<float>(i % 200));
    zigzag.push_back(static_cast<float>(i / 200 * 10 + 5));
  }
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(canvas_draw_lines(zigzag, 1), 1);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Assertion failed:  "),
            std::string::npos);
  flush_draw_buffer();
  // Point 550 has x 150 and y 25, which is row 75.
  EXPECT_EQ(at(150, 75), red);  // a point far beyond the 510th
}

TEST_P(DrawingOperations, TheBufferFlushesBeforeItsLastPolylineAndLimitsTooSmallDrawDirectly) {
  for (int i = 0; i < 1499; ++i)
    (void)canvas_draw_lines(std::array{1.0F, 1.0F, 3.0F, 1.0F}, 1);
  EXPECT_EQ(draw_buffer_counts().polylines, 1499);
  (void)canvas_draw_lines(std::array{1.0F, 2.0F, 3.0F, 2.0F}, 1);
  // 1499 polylines of two points are 2998 points, far below the limit of 12000, so it is the
  // number of polylines that forces the flush. The new line then waits alone.
  EXPECT_EQ(draw_buffer_counts().polylines, 1);  // the 1499 went first
  EXPECT_EQ(at(2, 99), red);
  flush_draw_buffer();
  draw_buffer_release();

  // The buffer was released just above, so the next line meets the new limit. With no room for
  // points it is drawn at once, without a flush, and nothing is counted.
  display_settings().max_buffer_points = 0;
  ASSERT_EQ(canvas_draw_lines(std::array{10.0F, 90.0F, 50.0F, 90.0F}, 1), 1);
  EXPECT_EQ(draw_buffer_counts().polylines, 0);
  EXPECT_EQ(at(10, 10), red);
  EXPECT_EQ(at(49, 10), red);
}

INSTANTIATE_TEST_SUITE_P(BackingStore, DrawingOperations, ::testing::Values(0, 1));

TEST(DrawingShapes, ADotsSquareAndTheExclusiveOrMix) {
  // A square of side 3 round (10, 90) reaches one pixel to each side, 9 to 11 and 89 to 91. Right
  // and bottom lie one past the last pixel.
  const PixelRect square = dot_square(10, 100 - 10, 3);
  EXPECT_EQ(square.left, 9);
  EXPECT_EQ(square.top, 89);
  EXPECT_EQ(square.right, 12);
  EXPECT_EQ(square.bottom, 92);

  display_settings() = {.crosshair_color = 0xFFFFFF, .black_background = 1};
  ws::DrawingContext context(ws::Bitmap::colour(4, 4));
  std::int16_t old = 0;
  ASSERT_EQ(xor_rop_select(context, old), 1);
  EXPECT_EQ(context.mix(), ws::Mix::xor_pen);
  // There is no fixture here to reset the shared settings.
  display_settings() = {};
}

}  // namespace
}  // namespace zor::window
