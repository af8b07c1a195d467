/*
 * Checks scroll fields, which tie a horizontal scroll bar to a number with a range, a step and a
 * text form. Each test creates a bar in a fresh form, attaches a field to it, then sets values or
 * sends scroll codes and reads back text and position. Successful scrolls also raise command
 * messages, which the form's window procedure logs in a shared vector once the queue is drained.
 * Later tests cover the labels that show the two limits beside the bar.
 */
#include "window/scroll_fields/scroll_fields.h"

#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/window_system/windows/queue.h"
#include "window/form_layout/form_layout.h"

namespace zor::window {
namespace {

namespace ws = window_system;

std::vector<std::uint32_t> commands;

// Logs the command word, then lets default handling go on as usual.
std::int64_t form_procedure(const ws::Message& message) {
  if (message.kind == ws::MessageKind::command) commands.push_back(message.word);
  return ws::default_procedure(message);
}

class ScrollFields : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ws::class_registered("ScrollForm")) {
      ASSERT_TRUE(ws::register_class({.name = "ScrollForm", .procedure = form_procedure}));
    }
    form_ = xl_CreateWindow("ScrollForm", "Form", Style::overlapped_window | Style::visible,
                            {0, 0, 600, 300}, {});
    // A new form number for each test keeps fields of an earlier form from being found under the
    // same key.
    controls_.emplace(++form_id_, form_, BaseUnits{7, 16});
    commands.clear();
  }
  void TearDown() override {
    // Fields are deleted by form number before the controls they are tied to, and the window goes
    // last.
    scrollfield_delete_form(form_id_);
    controls_.reset();
    (void)ws::destroy_window(form_);
  }
  /// A field on bar `id`.
  void field(int id, int integer, float minimum, float maximum, float step) {
    // The bar must exist before a field can be attached. A failed ASSERT here leaves this helper,
    // not the calling test.
    ASSERT_EQ(
        control_create(*controls_, FormControlKind::horizontal_scroll_bar, id, "", Style::none, {}),
        1);
    // The last argument is the starting value, so a new field stands at its minimum.
    ASSERT_EQ(scrollfield_create(form_id_, id, integer, minimum, maximum, step, minimum), 1);
  }
  [[nodiscard]] std::string text(int id) const {
    return scrollfield_get_text(form_id_, id).value_or("none");
  }
  static inline int form_id_ = 40;
  Window form_;
  std::optional<ControlList> controls_;
};

TEST_F(ScrollFields, RealValuesGoToTheNearestStep) {
  field(1, 0, 0.0f, 1.0f, 0.1f);
  ASSERT_EQ(scrollfield_set_value(form_id_, 1, 0.5f), 1);
  EXPECT_EQ(text(1), "0.500");
  field(2, 0, 0.0f, 10.0f, 0.5f);
  ASSERT_EQ(scrollfield_set_value(form_id_, 2, 3.3f), 1);
  // 3.3 / 0.5 = 6.6 goes to position 7, which reads back as 3.5.
  EXPECT_EQ(scrollfield_position(form_id_, 2), 7);
  EXPECT_EQ(text(2), "3.500");
  field(3, 0, -1.0f, 1.0f, 0.1f);
  ASSERT_EQ(scrollfield_set_value(form_id_, 3, -0.3f), 1);
  // (-0.3 + 1) / 0.1 is 7 steps from the minimum; as 0.1 is inexact in binary, cutting off instead
  // of rounding could give 6.
  EXPECT_EQ(scrollfield_position(form_id_, 3), 7);
  field(4, 1, 5, 9, 1);
  EXPECT_EQ(text(4), "5");
}

TEST_F(ScrollFields, IntegerFieldsRoundHalvesAwayFromZeroAndHoldTheRange) {
  field(5, 1, -10, 10, 1);
  EXPECT_EQ(text(5), "-10");
  ASSERT_EQ(scrollfield_set_value(form_id_, 5, 15), 1);
  EXPECT_EQ(text(5), "10");
  // An integer field puts the value itself on the bar; counted in steps from -10 it would be 20.
  EXPECT_EQ(ws::scroll_state(control_window(*controls_, 5), ws::ScrollBar::control).position, 10);
  ASSERT_EQ(scrollfield_set_value(form_id_, 5, -2.5f), 1);
  EXPECT_EQ(text(5), "-3");
  control_enable(*controls_, 5, 0);
  // A disabled field still answers 1 but keeps its value; 0 is for an unknown field, as with id 99
  // below.
  EXPECT_EQ(scrollfield_set_value(form_id_, 5, 4), 1);
  EXPECT_EQ(text(5), "-3");
  EXPECT_EQ(scrollfield_set_value(form_id_, 99, 4), 0);
}

TEST_F(ScrollFields, ScrollingMovesByTheStepWithinTheRangeAndRaisesTheCommand) {
  field(6, 1, 1, 9, 2);
  const Window bar = control_window(*controls_, 6);
  ASSERT_EQ(scrollfield_set_value(form_id_, 6, 8), 1);
  // 8 + 2 would be 10, so the step stops at the maximum 9; below, 2 - 2 = 0 stops at 1.
  EXPECT_EQ(scrollfield_scroll(bar, 1, 0), 1);
  EXPECT_EQ(text(6), "9");
  ASSERT_EQ(scrollfield_set_value(form_id_, 6, 2), 1);
  EXPECT_EQ(scrollfield_scroll(bar, 2, 0), 1);
  EXPECT_EQ(text(6), "1");
  EXPECT_EQ(scrollfield_scroll(bar, 6, 0), 1);  // Home goes to the maximum
  EXPECT_EQ(text(6), "9");
  EXPECT_EQ(scrollfield_scroll(bar, 7, 0), 1);
  EXPECT_EQ(text(6), "1");
  // Code 5 takes the position from the last argument. 4 is not on the 1, 3, 5 grid, so integer
  // fields do not snap to the step.
  EXPECT_EQ(scrollfield_scroll(bar, 5, 4), 1);
  EXPECT_EQ(text(6), "4");
  EXPECT_EQ(scrollfield_scroll(bar, 8, 0), 0);
  EXPECT_EQ(scrollfield_scroll(form_, 1, 0), 0);
  while (const auto message = ws::peek_message(ws::Removal::remove))
    ws::dispatch_message(*message);
  // One command for each of the five scrolls that returned 1, none for set_value or the refused
  // calls. The low half holds control id 6, the high half 1.
  EXPECT_EQ(commands, std::vector<std::uint32_t>(5, 6U | 1U << 16U));
}

TEST_F(ScrollFields, LabelsTakeTheirCharactersAndTheBarTheRest) {
  if (!ws::Font::standard()) GTEST_SKIP() << "no fonts";
  field(7, 1, -10, 10, 1);
  // The limits take three and two characters, "-10" and "10", which leaves the bar 15 of the 20
  // columns.
  ASSERT_EQ(scrollfield_labels(form_id_, 8, 9, 7, 2, 5, 20), 1);
  EXPECT_EQ(control_get_text(*controls_, 8, 10), "-10");
  EXPECT_EQ(control_get_text(*controls_, 9, 10), "10");
  PixelRect bar;
  ASSERT_EQ(xl_GetWindowRectInParent(control_window(*controls_, 7), bar), 1);
  // Row 2 at W 7, H 16: from column 5 + 3, 15 columns, 17 high from 29 + 4.
  EXPECT_EQ(bar, (PixelRect{49, 33, 154, 50}));
  EXPECT_EQ(scrollfield_is_min_label(8), 1);
  EXPECT_EQ(scrollfield_is_min_label(9), 0);
  EXPECT_EQ(scrollfield_is_member(9), 1);
  PixelRect bounds;
  ASSERT_EQ(fit_form(7, 16, 1, bounds), 1);
  PixelRect minimum;
  ASSERT_EQ(xl_GetWindowRectInParent(control_window(*controls_, 8), minimum), 1);
  ASSERT_EQ(xl_GetWindowRectInParent(control_window(*controls_, 7), bar), 1);
  // Fitting moves the controls, so both rectangles are read again; the bar now starts one pixel
  // after the label.
  EXPECT_EQ(bar.left, minimum.right + 1);
}

TEST_F(ScrollFields, ARealLimitBeyondSinglePrecisionStandsAtItsLargestNumber) {
  if (!ws::Font::standard()) GTEST_SKIP() << "no fonts";
  // A limit of 1e300 reaches the field as a single-precision infinity.
  field(10, 0, 0.0f, std::numeric_limits<float>::infinity(), 0.0f);
  ASSERT_EQ(scrollfield_labels(form_id_, 11, 12, 10, 1, 1, 30), 1);
  EXPECT_EQ(control_get_text(*controls_, 11, 20), "0.000");
  // The infinite limit is shown as the largest finite float, in exponent form; the seven-digit
  // limits further down keep fixed notation with three decimals.
  EXPECT_EQ(control_get_text(*controls_, 12, 20), "3.403e+38");
  // Its positions run to the end of what a bar counts, and the top is reached.
  EXPECT_EQ(scrollfield_scroll(control_window(*controls_, 10), 6, 0), 1);
  EXPECT_EQ(scrollfield_position(form_id_, 10), std::numeric_limits<int>::max());
  field(13, 0, -1.0e6f, 1.0e6f, 1.0f);
  ASSERT_EQ(scrollfield_labels(form_id_, 14, 15, 13, 2, 1, 40), 1);
  EXPECT_EQ(control_get_text(*controls_, 14, 20), "-1000000.000");
  EXPECT_EQ(control_get_text(*controls_, 15, 20), "1000000.000");
}

}  // namespace
}  // namespace zor::window
