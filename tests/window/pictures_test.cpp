// Picture buttons and icon controls from X bitmaps written here, judged pixel by pixel against
// the drawing rules and against what xbmtopbm sees in the same file.
#include "window/pictures/pictures.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/window_system/controls/controls.h"
#include "platform/window_system/drawing/painting.h"
#include "platform/window_system/windows/metrics.h"
#include "window/xbm_judge.h"

namespace zor::window {
namespace {

namespace ws = window_system;

std::int64_t plain(const ws::Message& message) { return ws::default_procedure(message); }

// Builds an X bitmap source around the given bytes. Rows are padded to whole bytes and the lowest
// bit is the leftmost pixel, so at width 16 the bytes 0x01, 0x80 set pixels 0 and 15 of a row.
std::string x_bitmap(int width, int height, const std::string& items) {
  return "#define p_width " + std::to_string(width) + "\n#define p_height " +
         std::to_string(height) + "\nstatic unsigned char p_bits[] = {\n" + items + "};\n";
}

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    // The class outlives a single test, so a later test in the same process finds it already
    // registered.
    if (!ws::class_registered("PictureForm")) {
      ASSERT_TRUE(ws::register_class(
          {.name = "PictureForm", .procedure = plain, .background = ws::button_face}));
    }
    form_ = xl_CreateWindow("PictureForm", "Form", Style::overlapped_window | Style::visible,
                            {0, 0, 400, 300}, {});
    ASSERT_TRUE(form_);
    form_window_register(form_, 5);
  }
  void TearDown() override {
    // Pictures, icons and toolbar are dropped by form number while that number is still
    // registered; the window goes last.
    picbutton_delete_form(5);
    icon_delete_form(5);
    (void)toolbar_delete(5);
    form_window_forget(form_);
    (void)ws::destroy_window(form_);
    std::filesystem::remove(path_);
  }
  std::string write(const std::string& text) const {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is handed to a reader.
    std::ofstream(path_) << text;
    return path_.string();
  }
  Window owner_drawn(int id) const {
    return ws::create_control({.kind = ws::ControlKind::owner_drawn_button,
                               .parent = form_,
                               .id = id,
                               .rect = {20, 20, 60, 40}});
  }
  static bool black(const ws::Surface& surface, int x, int y) {
    return ws::shown(surface.at(x, y)) == ws::frame_colour;
  }
  Window form_;
  // The process id keeps test processes running side by side apart; tests within one process reuse
  // the same file.
  const std::filesystem::path path_ =
      std::filesystem::temp_directory_path() / ("picture-" + std::to_string(::getpid()) + ".xbm");
};

TEST_F(Pictures, AnXBitmapButtonTakesThePictureSizeAndShowsItAsXbmtopbmDoes) {
  const std::string file = x_bitmap(16, 2, "0x01, 0x80, 0xff, 0x00");
  const Window button = owner_drawn(12);
  ASSERT_EQ(picbutton_add_xbm(5, 12, write(file)), 1);
  PixelRect client;
  ASSERT_EQ(xl_GetClientRect(button, client), 1);
  // The control was placed 40 x 20; the picture replaces that size with 3 pixels added on each
  // side: 16 + 6 by 2 + 6.
  EXPECT_EQ(client, (PixelRect{0, 0, 22, 8}));
  ASSERT_EQ(picbutton_draw(button, 1, 0, 0), 1);
  const auto judged = xbmtopbm_pixels(file);
  ASSERT_EQ(judged.size(), 2U);
  const ws::Surface& surface = *ws::surface_of(button);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool black = judged[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      EXPECT_EQ(ws::shown(surface.at(3 + x, 3 + y)), black ? ws::frame_colour : ws::button_face)
          << x << ", " << y;
    }
  }
}

TEST_F(Pictures, APressedButtonShowsItsPictureOnePixelIn) {
  std::string items;
  // 32 pixels are 4 bytes a row, and 20 rows make 80 bytes, all black.
  for (int i = 0; i < 80; ++i)
    items += "0xff, ";
  const Window button = owner_drawn(14);
  ASSERT_EQ(picbutton_add_xbm(5, 14, write(x_bitmap(32, 20, items))), 1);
  PixelRect client;
  ASSERT_EQ(xl_GetClientRect(button, client), 1);
  EXPECT_EQ(client, (PixelRect{0, 0, 38, 26}));
  ASSERT_EQ(picbutton_draw(button, 1, 0, 0), 1);
  const ws::Surface& surface = *ws::surface_of(button);
  EXPECT_TRUE(black(surface, 3, 3));
  EXPECT_TRUE(black(surface, 34, 22));
  // At rest the picture covers x 3 to 34 and y 3 to 22, so this point is just past its last pixel.
  EXPECT_FALSE(black(surface, 35, 23));
  // Pressed, the black area loses one pixel on every side: x 4 to 33, y 4 to 21. The surface
  // reference sees the new drawing without being fetched again.
  ASSERT_EQ(picbutton_draw(button, 1, 0, 1), 1);  // the press
  EXPECT_EQ(picbutton_pressed(button), true);
  EXPECT_FALSE(black(surface, 3, 3));
  EXPECT_TRUE(black(surface, 4, 4));
  EXPECT_TRUE(black(surface, 33, 21));
  EXPECT_FALSE(black(surface, 34, 22));
  // The arguments equal those of the press, so the outcome depends on the state kept for the
  // button between calls.
  ASSERT_EQ(picbutton_draw(button, 1, 0, 1), 1);  // the release
  EXPECT_EQ(picbutton_pressed(button), false);
  EXPECT_FALSE(picbutton_pressed(form_));
  // The bitmap written above is still on disk, so the 0 comes from the missing control and not
  // from the file.
  EXPECT_EQ(picbutton_add_xbm(5, 15, path_.string()), 0);  // no such control
}

TEST_F(Pictures, AnIconControlFollowsItsPlaceholder) {
  const Window placeholder = ws::create_control(
      {.kind = ws::ControlKind::static_text, .parent = form_, .id = 13, .rect = {10, 10, 50, 50}});
  const std::string path = write(x_bitmap(16, 2, "0xff, 0xff, 0xff, 0xff"));
  ASSERT_EQ(icon_add_xbm(5, 13, path, 10, 10, 50, 50), 1);
  // One icon per form and control id: a second add is refused and the first stays.
  EXPECT_EQ(icon_add_xbm(5, 13, path, 10, 10, 50, 50), 0);
  EXPECT_TRUE(icon_exists(5, 13));
  PixelRect rect;
  ASSERT_EQ(xl_GetWindowRectInParent(placeholder, rect), 1);
  EXPECT_EQ(rect, (PixelRect{10, 10, 26, 12}));  // the picture's size
  const ws::Surface& surface = *ws::surface_of(form_);
  EXPECT_TRUE(black(surface, 10, 10));
  ASSERT_EQ(xl_SetWindowPos(placeholder, {100, 100, 116, 102}), 1);
  // No position is passed: the icon reads its new place from the placeholder, which therefore has
  // to be moved first.
  icon_follow(5, 13);
  // The old place must be wiped back to the form's own background.
  EXPECT_EQ(ws::shown(surface.at(10, 10)), ws::button_face);
  EXPECT_TRUE(black(surface, 100, 100));
  // Right and bottom edges are exclusive, so the last black pixel is (116 - 1, 102 - 1).
  EXPECT_TRUE(black(surface, 115, 101));
  EXPECT_EQ(icon_add_icon(5, 16, "program", 0, 0, 10, 10), 0);  // no icon here
}

TEST_F(Pictures, AToolbarCoversTheTopOfTheForm) {
  EXPECT_EQ(toolbar_exists(5, 1), 0);
  ASSERT_EQ(toolbar_create(5, 700, 30), 1);
  EXPECT_EQ(toolbar_exists(5, 1), 1);
  EXPECT_EQ(toolbar_exists(5, 0), 0);
  // A form holds one toolbar; the refused second call leaves id 700 in place.
  EXPECT_EQ(toolbar_create(5, 701, 30), 0);
  EXPECT_EQ(toolbar_id(5), 700);
  PixelRect client, rect;
  ASSERT_EQ(xl_GetClientRect(form_, client), 1);
  ASSERT_EQ(xl_GetWindowRectInParent(toolbar_window(5), rect), 1);
  // The width is compared with the measured client area because the form's 400 pixels include its
  // frame.
  EXPECT_EQ(rect, (PixelRect{0, 0, client.width(), 30}));
  (void)ws::update_window(toolbar_window(5));
  const ws::Surface& strip = *ws::surface_of(toolbar_window(5));
  // Row 29 is the last of the 30 and carries the dividing line; row 28 above it is already plain
  // face.
  EXPECT_EQ(ws::shown(strip.at(5, 29)), ws::frame_colour);
  EXPECT_EQ(ws::shown(strip.at(5, 28)), ws::button_face);
}

}  // namespace
}  // namespace zor::window
