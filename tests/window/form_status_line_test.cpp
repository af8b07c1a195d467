/*
 * Takes one status line through its whole life on a real form window: creation, height, a resize,
 * text, font and deletion. The status line calls know the form by its number 61, so the window has
 * to be registered under that number first and is forgotten before it is destroyed.
 */
#include "window/form_status_line/form_status_line.h"

#include <gtest/gtest.h>

#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"

namespace zor::window {
namespace {

namespace ws = window_system;

std::int64_t plain(const ws::Message& message) { return ws::default_procedure(message); }

TEST(FormStatusLine, ItRunsAlongTheBottomOfTheFormAndFollowsItsSize) {
  if (!ws::class_registered("StatusForm")) {
    ASSERT_TRUE(ws::register_class({.name = "StatusForm", .procedure = plain}));
  }
  const PixelRect client{0, 0, 300, 200};
  // The outer size is worked out from the client area, so the strip can be checked against exactly
  // 300 by 200.
  const Window form =
      xl_CreateWindow("StatusForm", "Form", Style::overlapped_window | Style::visible,
                      ws::outer_area_of(client, Style::overlapped_window, 0), {});
  ASSERT_TRUE(form);
  {
    form_window_register(form, 61);
    EXPECT_EQ(statusline_id(61), -1);
    EXPECT_EQ(statusline_create(62, 900, "", -1, "Ready"), 0);  // no such form
    ASSERT_EQ(statusline_create(61, 900, "", -1, "Ready"), 1);
    // A form holds one status line: the second is refused and the first keeps its id 900.
    EXPECT_EQ(statusline_create(61, 901, "", -1, "Again"), 0);
    EXPECT_EQ(statusline_id(61), 900);
    const Window strip = ws::child_with_id(form, 900);
    ASSERT_TRUE(strip);
    EXPECT_EQ(ws::window_text(strip), "Ready");
    int height = 0;
    ASSERT_EQ(statusline_height(61, height), 1);
    const auto& font = ws::Font::standard();
    if (font) {
      EXPECT_EQ(height, font->metrics().height + 3);
    }
    PixelRect rect;
    ASSERT_EQ(xl_GetWindowRectInParent(strip, rect), 1);
    EXPECT_EQ(rect, (PixelRect{0, 200 - height, 300, 200}));
    ASSERT_TRUE(
        ws::move_window(form, ws::outer_area_of({0, 0, 400, 250}, Style::overlapped_window, 0)));
    // The strip is laid out again from the form's new client area, keeping its height.
    ASSERT_EQ(statusline_layout(61), 1);
    ASSERT_EQ(xl_GetWindowRectInParent(strip, rect), 1);
    EXPECT_EQ(rect, (PixelRect{0, 250 - height, 400, 250}));
    EXPECT_EQ(statusline_set_text(61, "Saved"), 1);
    EXPECT_EQ(ws::window_text(strip), "Saved");
    EXPECT_EQ(ws::send_message(strip, ws::MessageKind::get_font), 0);  // the standard font
    // This face may not be installed, so the font is checked just when it could be set.
    if (statusline_set_font(61, "DejaVu Sans", 10) == 1) {
      EXPECT_NE(ws::send_message(strip, ws::MessageKind::get_font), 0);
    }
    EXPECT_EQ(statusline_set_font(61, "No Such Face", 10), 0);
    EXPECT_EQ(statusline_delete(61), 1);
    EXPECT_EQ(statusline_id(61), -1);
    EXPECT_EQ(statusline_set_text(61, "gone"), 0);
  }
  form_window_forget(form);
  (void)ws::destroy_window(form);
}

}  // namespace
}  // namespace zor::window
