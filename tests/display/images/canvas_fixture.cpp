/*
 * Builds and removes the headless canvas that image tests draw on. Set-up goes from frame to child
 * drawing window, then attaches and selects canvas 1, sets up the palette and colour-map device,
 * and paints the surface blue so that later checks can tell drawn pixels from untouched ones.
 * Tear-down undoes this in roughly the reverse order. Tests may call the pair again in mid-test to
 * get a fresh canvas.
 */
#include "canvas_fixture.h"

#include "display/symbols/colour_switch.h"
#include "platform/vkbase/break_checks.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/windows.h"
#include "window/canvases/canvas_record.h"
#include "window/colours/colours.h"
#include "window/settings/display_settings.h"

namespace zor::images {
namespace {

namespace ws = window_system;

std::int64_t plain(const ws::Message& message) { return ws::default_procedure(message); }

}  // namespace

void CanvasFixture::SetUp() {
  // Window classes outlast a single test, so a later set-up finds them registered and must not
  // register them again.
  if (!ws::class_registered("ImageFrame")) {
    ASSERT_TRUE(ws::register_class({.name = "ImageFrame", .procedure = plain}));
    ASSERT_TRUE(ws::register_class({.name = "ImageDrawing", .procedure = plain}));
  }
  frame_ = window::xl_CreateWindow(
      "ImageFrame", "Image", window::Style::overlapped_window | window::Style::visible,
      ws::outer_area_of({0, 0, 200, 200}, window::Style::overlapped_window, 0), {});
  drawing_ =
      window::xl_CreateWindow("ImageDrawing", "", window::Style::child | window::Style::visible,
                              {0, 0, 100, 100}, frame_, {}, 1);
  ASSERT_EQ(window::canvas_attach(drawing_, 1, window::canvas_plain, 0), 1);
  ASSERT_EQ(window::canvas_select(1), 1);
  (void)window::palette_setup(drawing_);
  (void)symbols::cmap_set_device(symbols::switch_device::window);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      ws::surface_of(drawing_)->set(x, y, blue);
  std::string bytes;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      bytes += static_cast<char>(grey_at(c, r));
  test::write_file("grey.bil", bytes);
}

// The break flag and the display settings are shared by the whole process and are reset so that
// one test cannot affect the next. The canvas is detached while its window still exists.
void CanvasFixture::TearDown() {
  QBREAK = false;
  (void)symbols::cmap_set_device(symbols::switch_device::none);
  (void)window::palette_release();
  (void)window::canvas_detach(drawing_);
  (void)ws::destroy_window(frame_);
  window::display_settings() = {};
}

ws::Pixel CanvasFixture::at(int x, int y) const { return ws::surface_of(drawing_)->at(x, y); }
ws::Pixel CanvasFixture::grey(int v) { return ws::colour_of(v, v, v); }
ws::Pixel CanvasFixture::rgb(int r, int g, int b) { return ws::colour_of(r, g, b); }

// Right and bottom are exclusive, so an empty box checks the entire canvas.
bool CanvasFixture::blue_outside(int left, int top, int right, int bottom) const {
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool inside = x >= left && x < right && y >= top && y < bottom;
      if (!inside && at(x, y) != blue) return false;
    }
  return true;
}

}  // namespace zor::images
