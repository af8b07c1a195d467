// A scrolling bitmap-scroll window on the headless screen: what it shows of its hidden canvas's
// 1000 rows at the top, after End and at a thumb position, judged pixel by pixel.
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/windows/windows.h"
#include "window/canvases/canvas_record.h"
#include "window/scroll_windows/bitmap_scroll.h"
#include "window/settings/display_settings.h"
#include "window/startup/startup.h"

namespace zor::window {
namespace {

namespace ws = window_system;

constexpr ws::Pixel red = ws::colour_of(255, 0, 0);
constexpr ws::Pixel blue = ws::colour_of(0, 0, 255);
constexpr ws::Pixel green = ws::colour_of(0, 255, 0);

/// The picture drawn on the hidden canvas: bands of 100 rows, red from row 0, blue from 100 and
/// so on, and its last row green.
ws::Pixel band_of(int row) {
  if (row == 999) return green;
  return (row / 100) % 2 == 0 ? red : blue;
}

std::int64_t plain(const ws::Message& message) { return ws::default_procedure(message); }

class ScrollWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("ZORWINDOWSTATS", "off", 1);
    allow_headless_start(true);
    ASSERT_EQ(VKWININIT(1), 0);
    if (!ws::class_registered("ScrollOwner")) {
      ASSERT_TRUE(ws::register_class({.name = "ScrollOwner", .procedure = plain}));
    }
    owner_ = xl_CreateWindow("ScrollOwner", "Symbols", Style::overlapped_window | Style::visible,
                             {0, 0, 400, 300}, {});
    ASSERT_TRUE(owner_);
  }
  void TearDown() override {
    (void)bmscroll_destroy_all(owner_);
    (void)ws::destroy_window(owner_);
    VKWINCLOSE(1);
    allow_headless_start(false);
    ::unsetenv("ZORWINDOWSTATS");
  }
  /// Column 5 of the window's own pixels, row by row, against the canvas rows from `first`.
  static int rows_differing(Window window, int first) {
    (void)ws::update_window(window);
    const ws::Surface& shown = *ws::surface_of(window);
    int differ = 0;
    for (int y = 0; y < 200; ++y)
      differ += shown.at(5, y) == band_of(first + y) ? 0 : 1;
    return differ;
  }
  Window owner_;
};

TEST_F(ScrollWindow, ShowsItsCanvasFromTheTopThenWhereItIsScrolled) {
  const Window window = bmscroll_create(owner_, 7, {10, 10, 210, 210}, 1);
  ASSERT_TRUE(window);
  std::int16_t number = 0;
  ASSERT_EQ(bmscroll_get_canvas(owner_, 7, number), 1);
  Window hidden;
  ASSERT_EQ(canvas_get_window(number, hidden), 1);
  BitmapHandle bitmap;
  ASSERT_EQ(canvas_get_backing_store(hidden, bitmap), 1);
  ws::Surface& pixels = *bitmap->colour_pixels();
  ASSERT_EQ(pixels.height(), 1000);
  for (int y = 0; y < pixels.height(); ++y)
    pixels.fill({0, y, pixels.width(), y + 1}, band_of(y));
  ASSERT_EQ(bmscroll_refresh(number), 1);
  EXPECT_EQ(rows_differing(window, 0), 0);

  // End on the focused window: the last 200 rows, 800 to 999.
  window::set_focus(window);
  ws::input::key(ws::top_level_of(window), ws::Key::end, true, ws::KeyState::none);
  while (const auto message = ws::peek_message(ws::Removal::remove))
    (void)ws::dispatch_message(*message);
  EXPECT_EQ(rows_differing(window, 800), 0);

  // The thumb dropped at 350: rows 350 to 549, partly moved, partly painted afresh.
  (void)ws::send_message(window, ws::MessageKind::vertical_scroll,
                         static_cast<std::uint32_t>(ws::ScrollCode::thumb_position) | 350U << 16U);
  EXPECT_EQ(rows_differing(window, 350), 0);
}

}  // namespace
}  // namespace zor::window
