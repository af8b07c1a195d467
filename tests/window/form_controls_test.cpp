#include "window/form_controls/form_controls.h"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/window_system/errors/errors.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/queue.h"
#include "window/checked_calls/api_error.h"

namespace zor::window {
namespace {

namespace ws = window_system;

std::vector<std::uint32_t> commands;

std::int64_t form_procedure(const ws::Message& message) {
  if (message.kind == ws::MessageKind::command) commands.push_back(message.word);
  return ws::default_procedure(message);
}

class FormControls : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ws::class_registered("TestForm")) {
      ASSERT_TRUE(ws::register_class({.name = "TestForm", .procedure = form_procedure}));
    }
    form_ = xl_CreateWindow("TestForm", "Form", Style::overlapped_window | Style::visible,
                            {0, 0, 500, 400}, {});
    ASSERT_TRUE(form_);
    list_.emplace(7, form_, BaseUnits{6, 13});
    commands.clear();
  }
  void TearDown() override {
    list_.reset();
    (void)ws::destroy_window(form_);
  }
  static void pump() {
    while (const auto message = ws::peek_message(ws::Removal::remove))
      ws::dispatch_message(*message);
  }
  Status16 make(FormControlKind kind, int id, PixelRect rect, Style style = Style::none,
                std::string_view text = "") {
    return control_create(*list_, kind, id, text, style, rect);
  }
  void key(int id, ws::Key key) {
    (void)ws::send_message(control_window(*list_, id), ws::MessageKind::key_down,
                           static_cast<std::uint32_t>(key));
    pump();
  }
  static std::uint32_t command(int id) { return static_cast<std::uint32_t>(id) | 1U << 16U; }
  Window form_;
  std::optional<ControlList> list_;
};

TEST_F(FormControls, DefaultSizesAreInFormUnits) {
  ASSERT_EQ(make(FormControlKind::push_button, 12, {10, 10, -1, -1}), 1);
  EXPECT_EQ(list_->find(12)->geometry.rect, (PixelRect{10, 10, 90, 26}));
  // bx 6, by 13: 10 · 6 / 4 = 15, 10 · 13 / 8 = 16.25, 90 · 6 / 4 = 135, 26 · 13 / 8 = 42.25.
  PixelRect pixels;
  ASSERT_EQ(xl_GetWindowRectInParent(control_window(*list_, 12), pixels), 1);
  EXPECT_EQ(pixels, (PixelRect{15, 16, 135, 42}));
  EXPECT_EQ(make(FormControlKind::text, 12, {0, 0, 10, 10}), 0);  // the id is taken
  EXPECT_EQ(control_kind(*list_, 12), 0);
  EXPECT_EQ(control_kind(*list_, 13), -1);
  EXPECT_EQ(control_rect(*list_, 12), (PixelRect{10, 10, 90, 26}));
  EXPECT_EQ(control_rect(*list_, 13), std::nullopt);
  EXPECT_EQ(control_id_of_window(*list_, control_window(*list_, 12)), 12);
  EXPECT_EQ(control_id_of_window(*list_, form_), std::nullopt);
  EXPECT_EQ(control_extent(*list_), (PixelRect{0, 0, 90, 26}));
}

TEST_F(FormControls, ALabelGrowsToItsText) {
  const auto& font = ws::Font::standard();
  if (!font) GTEST_SKIP() << "no fonts";
  const std::string text = "A label much wider than four units";
  ASSERT_EQ(make(FormControlKind::text, 3, {0, 0, 4, 14}, Style::none, text), 1);
  PixelRect pixels;
  ASSERT_EQ(xl_GetWindowRectInParent(control_window(*list_, 3), pixels), 1);
  EXPECT_EQ(pixels.width(), font->extent(text).width + 2);
}

TEST_F(FormControls, ALabelGrowsOnlyWhenNarrowerThanItsText) {
  const auto& font = ws::Font::standard();
  if (!font) GTEST_SKIP() << "no fonts";
  list_.emplace(7, form_, BaseUnits{4, 8});  // a form unit is a pixel
  const std::string text = "Parcels";
  const int needed = font->extent(text).width;
  for (const auto& [width, grown] :
       {std::pair{needed - 1, needed + 2}, {needed, needed}, {needed + 1, needed + 1}}) {
    const int id = 10 + width - needed;
    ASSERT_EQ(make(FormControlKind::text, id, {0, 0, width, 14}, Style::none, text), 1);
    PixelRect pixels;
    ASSERT_EQ(xl_GetWindowRectInParent(control_window(*list_, id), pixels), 1);
    EXPECT_EQ(pixels.width(), grown) << width;
  }
}

TEST_F(FormControls, AFailedSubclassingIsReportedAndKeepsTheControl) {
  set_error_answer(true);
  ws::fail_call("SetWindowLong", ws::ErrorCode::refused);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(make(FormControlKind::push_button, 4, {0, 0, -1, -1}), 0);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              ::testing::HasSubstr("Error 5 from SetWindowLong on line"));
  set_error_answer(std::nullopt);
  EXPECT_TRUE(ws::is_window(control_window(*list_, 4)));
  EXPECT_EQ(control_kind(*list_, 4), 0);
}

TEST_F(FormControls, ArrowsWalkWithinTheGroupAndCheckRadios) {
  for (const bool default_button : {true, false}) {
    list_.emplace(7, form_, BaseUnits{6, 13});
    ASSERT_EQ(make(FormControlKind::text, 1, {0, 0, 40, 14}), 1);
    ASSERT_EQ(make(FormControlKind::radio_button, 2, {0, 20, 40, 34}, Style::group), 1);
    ASSERT_EQ(make(FormControlKind::radio_button, 3, {0, 40, 40, 54}), 1);
    ASSERT_EQ(make(FormControlKind::radio_button, 4, {0, 60, 40, 74}), 1);
    ASSERT_EQ(
        make(default_button ? FormControlKind::default_push_button : FormControlKind::push_button,
             5, {0, 80, -1, -1}),
        1);
    (void)control_set_check(*list_, 4, 1);
    (void)ws::set_focus(control_window(*list_, 4));
    key(4, ws::Key::right);
    if (default_button) {
      EXPECT_EQ(ws::focus(), control_window(*list_, 2));
      EXPECT_EQ(formwin_button_checked(*list_, 2), 1);
      EXPECT_EQ(formwin_button_checked(*list_, 4), 0);
      key(2, ws::Key::left);
      EXPECT_EQ(ws::focus(), control_window(*list_, 4));
      key(4, ws::Key::up);
      key(3, ws::Key::up);
      key(2, ws::Key::down);
      EXPECT_EQ(ws::focus(), control_window(*list_, 3));
    } else {
      EXPECT_EQ(ws::focus(), control_window(*list_, 5));
    }
  }
}

TEST_F(FormControls, LeftOnTheOnlyStarterGoesToTheLastOfItsGroup) {
  ASSERT_EQ(make(FormControlKind::radio_button, 1, {0, 0, 40, 14}, Style::group), 1);
  ASSERT_EQ(make(FormControlKind::radio_button, 2, {0, 20, 40, 34}), 1);
  ASSERT_EQ(make(FormControlKind::radio_button, 3, {0, 40, 40, 54}), 1);
  (void)control_set_check(*list_, 1, 1);
  (void)ws::set_focus(control_window(*list_, 1));
  key(1, ws::Key::left);
  EXPECT_EQ(ws::focus(), control_window(*list_, 3));
  EXPECT_EQ(formwin_button_checked(*list_, 3), 1);
  EXPECT_EQ(formwin_button_checked(*list_, 1), 0);
  key(3, ws::Key::right);
  EXPECT_EQ(ws::focus(), control_window(*list_, 1));
}

TEST_F(FormControls, TabAndReturnPressNoPlainButton) {
  ASSERT_EQ(make(FormControlKind::push_button, 1, {0, 0, -1, -1}), 1);
  ASSERT_EQ(make(FormControlKind::check_box, 2, {0, 20, 40, 34}), 1);
  for (const int id : {1, 2}) {
    key(id, ws::Key::tab);
    key(id, ws::Key::enter);
  }
  EXPECT_TRUE(commands.empty());
  ASSERT_EQ(make(FormControlKind::default_push_button, 9, {90, 0, -1, -1}), 1);
  key(1, ws::Key::tab);
  key(2, ws::Key::enter);
  EXPECT_THAT(commands, ::testing::ElementsAre(command(9), command(9)));
}

TEST_F(FormControls, ReturnPressesTheDefaultButtonAndEditsKeepTheirArrows) {
  ASSERT_EQ(make(FormControlKind::check_box, 1, {0, 0, 40, 14}), 1);
  ASSERT_EQ(make(FormControlKind::edit, 2, {0, 20, 40, 36}), 1);
  ASSERT_EQ(make(FormControlKind::edit, 3, {0, 40, 40, 56}), 1);
  key(1, ws::Key::enter);
  EXPECT_TRUE(commands.empty());  // no default button yet
  ASSERT_EQ(make(FormControlKind::default_push_button, 9, {50, 0, -1, -1}), 1);
  key(1, ws::Key::enter);
  (void)ws::set_focus(control_window(*list_, 2));
  key(2, ws::Key::right);
  EXPECT_EQ(ws::focus(), control_window(*list_, 2));
  // The first click into an edit tells the form, a second one does not, another edit does.
  for (const int id : {2, 2, 3}) {
    (void)ws::send_message(control_window(*list_, id), ws::MessageKind::left_button_down, 0,
                           ws::pack_point(2, 2));
    (void)ws::send_message(control_window(*list_, id), ws::MessageKind::left_button_up, 0,
                           ws::pack_point(2, 2));
  }
  pump();
  EXPECT_THAT(commands, ::testing::ElementsAre(command(9), command(2), command(3)));
}

TEST_F(FormControls, EnablingAllGivesBackOnlyWhatWasEnabled) {
  ASSERT_EQ(make(FormControlKind::push_button, 1, {0, 0, -1, -1}), 1);
  ASSERT_EQ(make(FormControlKind::check_box, 2, {0, 20, 40, 34}), 1);
  ASSERT_EQ(make(FormControlKind::text, 3, {0, 40, 40, 54}), 1);
  control_enable(*list_, 2, 0);
  control_enable_all(*list_, 0);
  EXPECT_FALSE(ws::is_enabled(control_window(*list_, 1)));
  EXPECT_TRUE(ws::is_enabled(control_window(*list_, 3)));  // texts stay as they are
  control_enable_all(*list_, 1);
  EXPECT_TRUE(ws::is_enabled(control_window(*list_, 1)));
  EXPECT_FALSE(ws::is_enabled(control_window(*list_, 2)));
  EXPECT_EQ(control_enabled(*list_, 2), 0);
}

TEST_F(FormControls, SpreadingPushesOverlapsApart) {
  ASSERT_EQ(make(FormControlKind::push_button, 1, {0, 0, 40, 16}), 1);
  ASSERT_EQ(make(FormControlKind::push_button, 2, {30, 0, 70, 16}), 1);
  ASSERT_EQ(make(FormControlKind::text, 3, {100, 40, 140, 54}), 1);
  control_spread_all(*list_);
  // bx 6: a gap of trunc(1.8) = 1 pixel, 1 · 4 / 6 rounds to 1 unit; the overlap is 10 units.
  EXPECT_EQ(list_->find(2)->geometry.rect, (PixelRect{41, 0, 81, 16}));
  EXPECT_EQ(list_->find(3)->geometry.rect, (PixelRect{111, 40, 151, 54}));
  EXPECT_EQ(list_->find(1)->geometry.rect, (PixelRect{0, 0, 40, 16}));
}

}  // namespace
}  // namespace zor::window
