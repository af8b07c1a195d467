// A scrolling bitmap-scroll window on a private X server: the rows of its hidden canvas it shows
// on the screen, then after End and a click on its bar's down arrow, by xdotool.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "harness/x_server.h"
#include "platform/window_system/controls/controls.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/windows/windows.h"
#include "platform/window_system/x11/x_display.h"
#include "settle.h"
#include "window/canvases/canvas_record.h"
#include "window/scroll_windows/bitmap_scroll.h"
#include "window/startup/startup.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using testing::Rgb;
using testing::XServer;

/// Bands of 100 rows, red from row 0, blue from 100 and so on; the last row green.
Rgb band_of(int row) {
  if (row == 999) return {0, 255, 0};
  return (row / 100) % 2 == 0 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
}

std::int64_t plain(const ws::Message& message) { return ws::default_procedure(message); }

class ScrollWindowOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.running());
    ::setenv("ZORWINDOWSTATS", "off", 1);
    ws::set_display_opener(ws::open_x_display);
    ASSERT_EQ(VKWININIT(1), 0);
    if (!ws::class_registered("ScrollOwner")) {
      ASSERT_TRUE(ws::register_class({.name = "ScrollOwner", .procedure = plain}));
    }
    owner_ = xl_CreateWindow("ScrollOwner", "Symbols", Style::overlapped_window | Style::visible,
                             {660, 100, 960, 400}, {});
    ASSERT_TRUE(owner_);
  }
  void TearDown() override {
    (void)bmscroll_destroy_all(owner_);
    (void)ws::destroy_window(owner_);
    VKWINCLOSE(1);
    ws::install_display(nullptr);
    ws::set_display_opener(nullptr);
    ::unsetenv("ZORWINDOWSTATS");
  }
  /// Rows of column 5 on the screen that differ from the canvas rows from `first`.
  int rows_differing(ws::PackedPoint at, int first) {
    const testing::Screenshot shot = server_.screenshot();
    int differ = 0;
    for (int y = 0; y < 200; ++y)
      differ += shot.at(at.x + 5, at.y + y) == band_of(first + y) ? 0 : 1;
    return differ;
  }
  XServer server_;
  testing::DisplayNamed named_{server_};
  Window owner_;
};

TEST_F(ScrollWindowOnX, ShowsTheRowsItIsScrolledTo) {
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
  for (int y = 0; y < pixels.height(); ++y) {
    const Rgb c = band_of(y);
    pixels.fill({0, y, pixels.width(), y + 1}, ws::colour_of(c.red, c.green, c.blue));
  }
  ASSERT_EQ(bmscroll_refresh(number), 1);
  settle(server_);
  const ws::PackedPoint origin = *ws::client_origin(owner_);
  const ws::PackedPoint at{origin.x + 10, origin.y + 10};
  EXPECT_EQ(rows_differing(at, 0), 0);

  // End with the window focused and the pointer over it: rows 800 to 999.
  window::set_focus(window);
  ASSERT_EQ(server_.run({"xdotool", "mousemove", std::to_string(at.x + 50),
                         std::to_string(at.y + 50), "key", "End"}),
            0);
  settle(server_);
  EXPECT_EQ(rows_differing(at, 800), 0);

  // Home, then the down arrow at the foot of the bar along the right edge: one step of 5 rows.
  ASSERT_EQ(server_.run({"xdotool", "key", "Home"}), 0);
  settle(server_);
  EXPECT_EQ(rows_differing(at, 0), 0);
  ASSERT_EQ(
      server_.run({"xdotool", "mousemove", std::to_string(at.x + 200 - ws::scroll_arrow_size / 2),
                   std::to_string(at.y + 200 - ws::scroll_arrow_size / 2), "click", "1"}),
      0);
  settle(server_);
  EXPECT_EQ(rows_differing(at, 5), 0);
}

}  // namespace
}  // namespace zor::window
