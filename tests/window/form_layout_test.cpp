// Placements and fits worked out by hand with W 7 and H 16: R = trunc(16 + 9.056) = 25,
// G = trunc(2.4) = 2, the half column 3; row r spans R(r - 1) + rG to Rr + rG.
#include "window/form_layout/form_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/window_system/controls/controls.h"

namespace zor::window {
namespace {

namespace ws = window_system;

// Column c starts at 7(c - 1), so a control placed at column 5 and 10 columns wide spans 28 to 98.
constexpr int W = 7, H = 16;

// Gives each test a visible form of its own and controls that start as 1 by 1 pixel in its corner,
// so a rectangle read back later comes from a placement or a fit and not from the creation.
class FormLayout : public ::testing::Test {
 protected:
  static std::int64_t plain(const ws::Message& message) { return ws::default_procedure(message); }
  void SetUp() override {
    // The class stays registered from one test to the next, so it is registered just when it is
    // not there yet.
    if (!ws::class_registered("LayoutForm")) {
      ASSERT_TRUE(ws::register_class({.name = "LayoutForm", .procedure = plain}));
    }
    form_ = xl_CreateWindow("LayoutForm", "Form", Style::overlapped_window | Style::visible,
                            {0, 0, 900, 700}, {});
    ASSERT_TRUE(form_);
  }
  void TearDown() override { (void)ws::destroy_window(form_); }
  // The counter is static and runs on across the tests from 101, so no two controls made here
  // share an id. It has nothing to do with the ids given to fit_register, which the tests choose
  // themselves.
  Window control(ws::ControlKind kind = ws::ControlKind::push_button, std::string_view text = "") {
    static int id = 100;
    return ws::create_control(
        {.kind = kind, .parent = form_, .id = ++id, .text = text, .rect = {0, 0, 1, 1}});
  }
  // Reads the place within the form. A failed read marks the test as failed but still returns a
  // rectangle, so the checks after it run too.
  static PixelRect rect(Window window) {
    PixelRect rect;
    EXPECT_EQ(xl_GetWindowRectInParent(window, rect), 1);
    return rect;
  }
  Window form_;
};

TEST_F(FormLayout, CellsRowsAndMetrics) {
  const auto m = fit_cell_metrics(W, H);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->row, 25);
  EXPECT_EQ(m->gap, 2);
  // Row 1 begins one gap down, at 2, and row 2 at 25 + 2 * 2 = 29.
  EXPECT_EQ(fit_cell_rect(W, H, 1, 1, 1, 1), (PixelRect{0, 2, 7, 27}));
  EXPECT_EQ(fit_cell_rect(W, H, 2, 1, 1, 1), (PixelRect{0, 29, 7, 54}));
  ::testing::internal::CaptureStderr();
  // A zero width gives no metrics and a message on standard error, which is why the capture starts
  // before this call.
  EXPECT_FALSE(fit_cell_metrics(0, H));
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              ::testing::HasSubstr("Assertion failed:  src/window/form_layout/placements.cpp"));
}

TEST_F(FormLayout, EachKindOfFieldTakesItsShapeOfTheCell) {
  // The label and the button are measured by their text, which needs a font.
  if (!ws::Font::standard()) GTEST_SKIP() << "no fonts";
  const Window label = control(ws::ControlKind::static_text, "x");
  ASSERT_EQ(fit_place_label(2, 5, 10, "x", label, W, H), 1);
  // The cell (28, 29, 98, 54), moved in by (25 - 16) / 2 = 4 above and below.
  EXPECT_EQ(rect(label), (PixelRect{28, 33, 98, 50}));
  const Window check = control(ws::ControlKind::check_box);
  ASSERT_EQ(fit_place_check(1, 3, check, W, H), 1);
  EXPECT_EQ(rect(check), (PixelRect{14, 7, 28, 21}));  // top 2 + (25 - 14) / 2
  const Window button = control(ws::ControlKind::push_button, "OK");
  ASSERT_EQ(fit_place_button(3, 1, 40, "OK", button, W, H), 1);
  // The 40 passed in does not show in the result: the width is that of the text plus 14. Measuring
  // with the control itself keeps the check independent of the font at hand.
  EXPECT_EQ(rect(button).width(), fit_text_extent(button, "OK").width + 14);
  const Window bar = control(ws::ControlKind::horizontal_scroll_bar);
  ASSERT_EQ(fit_place_scale_bar(1, 1, 10, bar, W, H), 1);
  EXPECT_EQ(rect(bar), (PixelRect{0, 6, 70, 23}));  // top 2 + (25 - 17) / 2, 17 high
  const Window list = control(ws::ControlKind::list_box);
  ASSERT_EQ(fit_place_list(1, 1, 10, 3, list, W, H), 1);
  // Three lines of 16 make 48, and 17 more are added, so the list is 65 high and reaches well
  // below its own row of 25.
  EXPECT_EQ(rect(list), (PixelRect{0, 2, 70, 2 + 17 + 48}));
}

TEST_F(FormLayout, EmptyRowsAreTakenOut) {
  std::vector<Window> rows;
  for (const int row : {1, 2, 5}) {
    rows.push_back(control());
    ASSERT_EQ(fit_place_plain(row, 1, 10, rows.back(), W, H), 1);
    // Each control gets a group of its own here (the last two numbers are equal), so nothing is
    // glued together.
    ASSERT_EQ(fit_register(rows.back(), FitKind::push_button, 100 + row, 100 + row), 1);
  }
  PixelRect bounds;
  ASSERT_EQ(fit_form(W, H, 1, bounds), 1);
  EXPECT_EQ(rect(rows[1]).top, 29);
  // Rows 3 and 4 go: 2R + G - 14 = 38 up, from row 5's top at 110.
  EXPECT_EQ(rect(rows[2]), (PixelRect{0, 72, 70, 97}));
  // The bounds reach past the last control by the half column and the gap: 70 + 3 = 73 and 97 + 2
  // = 99.
  EXPECT_EQ(bounds, (PixelRect{0, 2, 73, 99}));
  EXPECT_EQ(fit_form(W, H, 1, bounds), 0);  // nothing registered since
}

TEST_F(FormLayout, GroupsAreGluedSideBySide) {
  std::vector<Window> radios;
  for (const int column : {5, 20, 40}) {
    radios.push_back(control(ws::ControlKind::radio_button, "A"));
    ASSERT_EQ(fit_place_plain(1, column, 3, radios.back(), W, H), 1);
    // The ids come out as 15, 30 and 50, and all three carry the group 15, the id of the first
    // button.
    ASSERT_EQ(fit_register(radios.back(), FitKind::radio_button, 10 + column, 15), 1);
  }
  const Window minimum = control(ws::ControlKind::static_text, "0");
  const Window bar = control(ws::ControlKind::horizontal_scroll_bar);
  const Window maximum = control(ws::ControlKind::static_text, "9");
  ASSERT_EQ(fit_place_plain(3, 1, 2, minimum, W, H), 1);
  ASSERT_EQ(fit_place_plain(3, 6, 10, bar, W, H), 1);
  ASSERT_EQ(fit_place_plain(3, 30, 2, maximum, W, H), 1);
  // The three parts of a scale share the group 32, which is the bar's own id.
  ASSERT_EQ(fit_register(minimum, FitKind::scale_minimum, 31, 32), 1);
  ASSERT_EQ(fit_register(bar, FitKind::scale_bar, 32, 32), 1);
  ASSERT_EQ(fit_register(maximum, FitKind::scale_maximum, 33, 32), 1);
  ASSERT_EQ(fit_form_plain(W, H), 1);
  EXPECT_EQ(rect(radios[0]).left, 28);
  // Each button is 3 * 7 = 21 wide, and the next one starts one pixel after it, so the columns 20
  // and 40 asked for no longer count.
  EXPECT_EQ(rect(radios[1]).left, 28 + 21 + 1);
  EXPECT_EQ(rect(radios[2]).left, 28 + 2 * 22);
  // Row 3 keeps its top of 2 * 25 + 3 * 2 = 56 although row 2 is empty: this fit glues the group
  // but leaves the row in.
  EXPECT_EQ(rect(bar), (PixelRect{15, 56, 85, 81}));  // one right of the minimum's 14
  EXPECT_EQ(rect(maximum).left, 86);
}

TEST_F(FormLayout, OverlapsArePushedDownAndAcross) {
  // A list of three rows over the next two in its column: B and all below it go down by the
  // overlap 38 and the gap, D beside them too; then C clears B and nothing else meets.
  const Window a = control(), b = control(), c = control(), d = control();
  // The list spans 2 to 67 and B starts at 29, so they overlap by 67 - 29 = 38. With the gap of 2,
  // B, C and D go down by 40.
  ASSERT_EQ(fit_place_list(1, 1, 10, 3, a, W, H), 1);
  ASSERT_EQ(fit_place_plain(2, 1, 10, b, W, H), 1);
  ASSERT_EQ(fit_place_plain(3, 1, 10, c, W, H), 1);
  ASSERT_EQ(fit_place_plain(2, 20, 10, d, W, H), 1);
  int id = 0;
  for (const Window window : {a, b, c, d}) {
    ++id;
    ASSERT_EQ(fit_register(window, FitKind::push_button, id, id), 1);
  }
  PixelRect bounds;
  ASSERT_EQ(fit_form(W, H, 0, bounds), 1);
  EXPECT_EQ(rect(a), (PixelRect{0, 2, 70, 67}));
  EXPECT_EQ(rect(b), (PixelRect{0, 69, 70, 94}));
  EXPECT_EQ(rect(c), (PixelRect{0, 96, 70, 121}));
  EXPECT_EQ(rect(d), (PixelRect{133, 69, 203, 94}));
  // D sets the right edge, 203 + 3, and C the bottom, 121 + 2.
  EXPECT_EQ(bounds, (PixelRect{0, 2, 206, 123}));
  // Three in a row, each over the next: the second and third go right by the overlap and the
  // half column, and the third once more past the second where it now stands.
  const Window left = control(), middle = control(), right = control();
  ASSERT_EQ(fit_place_plain(1, 1, 10, left, W, H), 1);
  ASSERT_EQ(fit_place_plain(1, 5, 10, middle, W, H), 1);
  ASSERT_EQ(fit_place_plain(1, 12, 10, right, W, H), 1);
  for (const Window window : {left, middle, right}) {
    ++id;
    ASSERT_EQ(fit_register(window, FitKind::push_button, id, id), 1);
  }
  // The first four windows still stand on the form, but their registrations went with the first
  // fit, so they push nothing here. The middle one starts at 28 and goes right by 42 + 3 to 73.
  // The right one goes from 77 to 122 with it, then by 21 + 3 more to 146.
  ASSERT_EQ(fit_form_plain(W, H), 1);
  EXPECT_EQ(rect(left), (PixelRect{0, 2, 70, 27}));
  EXPECT_EQ(rect(middle), (PixelRect{73, 2, 143, 27}));
  EXPECT_EQ(rect(right), (PixelRect{146, 2, 216, 27}));
}

TEST_F(FormLayout, ATooTallFormFailsAndTheNextFitsAlone) {
  const Window deep = control();
  // Row 250 would span 6725 to 6750.
  ASSERT_EQ(fit_place_plain(250, 1, 10, deep, W, H), 1);
  ASSERT_EQ(fit_register(deep, FitKind::push_button, 1, 1), 1);
  PixelRect bounds;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(fit_form(W, H, 1, bounds), 0);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              ::testing::HasSubstr("Assertion failed:  src/window/form_layout/fit.cpp"));
  const Window alone = control();
  ASSERT_EQ(fit_place_plain(1, 1, 10, alone, W, H), 1);
  ASSERT_EQ(fit_register(alone, FitKind::push_button, 2, 2), 1);
  // The failed fit must have dropped its registration too. If the deep control were still
  // registered, the bounds would not be those of the new control alone.
  ASSERT_EQ(fit_form(W, H, 1, bounds), 1);
  EXPECT_EQ(bounds, (PixelRect{0, 2, 73, 29}));
}

}  // namespace
}  // namespace zor::window
