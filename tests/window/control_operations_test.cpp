/*
 * Covers the small operations on a form and its controls: fonts, dialog units, list boxes, scroll
 * bars and buttons. Many of them name a control by its form and id instead of its window, so the
 * tests also try ids that no control has. Failures are written to the error stream, which the
 * tests capture and compare. The fixture makes a new form for each test, and its teardown also
 * withdraws any error answer that a test has set.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/window_system/controls/controls.h"
#include "platform/window_system/errors/errors.h"
#include "platform/window_system/windows/queue.h"
#include "window/checked_calls/api_error.h"
#include "window/controls/buttons.h"
#include "window/controls/fonts.h"
#include "window/controls/list_boxes.h"
#include "window/controls/scroll_bars.h"
#include "window/controls/widget_error.h"

namespace zor::window {
namespace {

namespace ws = window_system;

class ControlOperations : public ::testing::Test {
 protected:
  static std::int64_t plain(const ws::Message& message) { return ws::default_procedure(message); }
  void SetUp() override {
    if (!ws::class_registered("PlainForm")) {
      ASSERT_TRUE(ws::register_class({.name = "PlainForm", .procedure = plain}));
    }
    form_ = xl_CreateWindow("PlainForm", "Form", Style::overlapped_window | Style::visible,
                            {0, 0, 400, 300}, {});
    ASSERT_TRUE(form_);
  }
  void TearDown() override {
    (void)ws::destroy_window(form_);
    // The answer is shared by the process and would otherwise still apply in the next test.
    set_error_answer(std::nullopt);
  }
  Window control(ws::ControlKind kind, int id, ws::PixelRect rect = {10, 10, 150, 90}) {
    return ws::create_control({.kind = kind, .parent = form_, .id = id, .rect = rect});
  }
  Window form_;
};

TEST_F(ControlOperations, CheckedFontsAreBoldAtThePointSizeAndOnlyOfTheFaceAsked) {
  const auto font = font_create_checked(form_, "DejaVu Sans", 8);
  // A machine without fonts skips the test here, before the font is used.
  if (!ws::Font::standard()) GTEST_SKIP() << "no fonts";
  ASSERT_TRUE(font);
  EXPECT_EQ(font->metrics().weight, 700);
  // 8 points at 96 dots an inch: 10.67, so characters 11 pixels high without their leading.
  EXPECT_EQ(font->metrics().height - font->metrics().internal_leading, 11);
  // No font comes back when the face found is not the one asked for.
  EXPECT_FALSE(font_create_checked(form_, "MS Sans Serif", 8));
  EXPECT_FALSE(font_create_checked(form_, "MS UI Gothic", 9));
}

TEST_F(ControlOperations, UnitsAreQuartersAndEighthsOfTheBaseUnits) {
  // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
  // height. For 40 and 16 that is 40 * 6 / 4 = 60 and 16 * 13 / 8 = 26 pixels.
  const BaseUnits units{6, 13};
  EXPECT_EQ(units_to_pixels({4, 8, 40, 16}, units), (PixelRect{6, 13, 60, 26}));
  // 61 · 4 / 6 = 40.67 and 20 · 8 / 13 = 12.3 round to the nearest.
  EXPECT_EQ(units_from_pixels({6, 13, 61, 20}, units), (PixelRect{4, 8, 41, 12}));
  const auto mono = ws::Font::find({.face = "Courier New", .height = -13});
  if (!mono) GTEST_SKIP() << "no fonts";
  // A face of fixed pitch takes its average width as it is.
  EXPECT_EQ(dialog_base_units(form_, &*mono),
            (BaseUnits{mono->metrics().average_width, mono->metrics().height}));
}

TEST_F(ControlOperations, ListsSelectByTextIgnoringCase) {
  (void)control(ws::ControlKind::list_box, 12);
  std::string buffer = "unchanged";
  // With nothing selected the result is -1 and the caller's buffer is left alone.
  EXPECT_EQ(list_selected_text(form_, 12, buffer, 10), -1);
  EXPECT_EQ(buffer, "unchanged");
  for (const char* entry : {"xyz", "ABC", "abc"})
    EXPECT_EQ(xl_ListAddString(form_, 12, entry), 1);
  // The first entry equal apart from case wins, so "ABC" at index 1 is taken before the exact
  // "abc" at index 2.
  EXPECT_EQ(list_select_text(form_, 12, "abc"), 1);
  EXPECT_EQ(list_current_selection(form_, 12), 1);
  // A text that is not found leaves the selection where it was.
  EXPECT_EQ(list_select_text(form_, 12, "zzz"), 0);
  EXPECT_EQ(list_current_selection(form_, 12), 1);
  // The last argument limits the characters copied: "ABC" is cut to "AB" and the call still
  // succeeds.
  EXPECT_EQ(list_selected_text(form_, 12, buffer, 2), 0);
  EXPECT_EQ(buffer, "AB");
  list_select_index(form_, 12, -1);
  EXPECT_EQ(list_current_selection(form_, 12), -1);
  list_reset(form_, 12);
  EXPECT_EQ(ws::list_count(ws::child_with_id(form_, 12)), 0);
}

TEST_F(ControlOperations, AListThatRefusesAnEntryShowsTheWidgetError) {
  ::testing::internal::CaptureStderr();
  // No control has id 99, so the entry cannot be added. The call reports this with its own fixed
  // place text and returns 0.
  EXPECT_EQ(xl_ListAddString(form_, 99, "lost"), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Error: Error Putting String In List Box.\nIn file: listbox on line: 117\n");
  const std::string long_text(2000, 'x');
  // The limit of 1024 holds for the whole message, place included.
  EXPECT_EQ(widget_error_text(long_text, "form", 1).size(), 1024U);
}

TEST_F(ControlOperations, ThePlainWidgetErrorShowsItsTextAloneCutTo1024Characters) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(widget_error_plain(form_, "Disk full"), 0);
  // Works without an owner window too.
  EXPECT_EQ(widget_error_plain({}, std::string(2000, 'x')), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Disk full\n" + std::string(1024, 'x') + "\n");
}

TEST_F(ControlOperations, ScrollBarsHoldTheirPositionAndReportFailures) {
  const Window bar = control(ws::ControlKind::horizontal_scroll_bar, 20, {10, 10, 150, 26});
  EXPECT_EQ(xl_SetScrollRange(bar, -10, 10), 1);
  // The range ends at 10, so 15 is held there and the call still reports success.
  EXPECT_EQ(scroll_control_position(bar, 15), 1);
  EXPECT_EQ(scroll_control_value(bar), 10);
  EXPECT_EQ(window_scroll_range(form_, vertical_bar, 0, 800), 1);
  EXPECT_EQ(window_scroll_position(form_, vertical_bar, 900), 1);
  EXPECT_EQ(ws::scroll_state(form_, ws::ScrollBar::vertical).position, 800);
  // The bars of a window are kept apart: moving the vertical one leaves the horizontal at 0.
  EXPECT_EQ(ws::scroll_state(form_, ws::ScrollBar::horizontal).position, 0);
  set_error_answer(true);
  // Makes the next SetScrollRange fail. The old range must survive that, which the maximum of 10
  // shows at the end.
  ws::fail_call("SetScrollRange", ws::ErrorCode::refused);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(xl_SetScrollRange(bar, 0, 5), 0);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              ::testing::HasSubstr("from SetScrollRange on line"));
  EXPECT_EQ(ws::scroll_state(bar, ws::ScrollBar::control).maximum, 10);
}

TEST_F(ControlOperations, ButtonsOfADialogByTheirIds) {
  const Window box = control(ws::ControlKind::check_box, 30, {10, 10, 100, 24});
  EXPECT_EQ(xl_CheckDlgButton(form_, 30, 1), 1);
  EXPECT_EQ(button_is_checked(form_, 30), 1);
  // The 0 is no sign of failure here, since the box is unchecked afterwards.
  EXPECT_EQ(button_set_check(box, 0), 0);
  EXPECT_EQ(button_is_checked(form_, 30), 0);
  // An id without a control reads as unchecked.
  EXPECT_EQ(button_is_checked(form_, 31), 0);
}

}  // namespace
}  // namespace zor::window
