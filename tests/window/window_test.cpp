/*
 * Checks the layer between the program and the window system: lists found by number, the report
 * and answer that follow a failed call, and the wrappers for windows, menus, contexts and bitmaps.
 * A wrapper mostly answers 1 or 0 and hands its result back through a reference, often the value
 * it replaced, so that callers can restore it. Failures are provoked with fail_call, and the error
 * answer decides whether the process goes on; that answer is shared, so a test that sets it must
 * clear it.
 */
#include <array>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/window_system/errors/errors.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"
#include "window/checked_calls/api_error.h"
#include "window/registry/id_lists.h"
#include "window/wrappers/drawing.h"
#include "window/wrappers/pixels.h"
#include "window/wrappers/wrappers.h"

namespace zor::window {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
namespace ws = window_system;

// Collects the values from head to tail and leaves the cursor on the last node, because the step
// that finds no further node does not move it. A list with no nodes also answers 1 to the first
// call, so the null check ends that walk.
std::vector<int> walk(ListId id) {
  std::vector<int> seen;
  for (auto status = idlist_first(id); status == 1; status = idlist_step(id, Toward::tail)) {
    const int* record = idlist_current_as<int>(id);
    if (!record) break;
    seen.push_back(*record);
  }
  return seen;
}

TEST(IdLists, WalkStepAndDeleteAsTheOwnersDo) {
  constexpr ListId id = 1000;
  int a = 1, b = 2, c = 3;
  EXPECT_EQ(idlist_first(id), 0);
  ASSERT_EQ(idlist_create(id), 1);
  EXPECT_EQ(idlist_create(id), 0);
  EXPECT_EQ(idlist_first(id), 1);
  EXPECT_EQ(idlist_current(id), nullptr);
  for (int* record : {&a, &b, &c})
    ASSERT_EQ(idlist_insert(id, ListEnd::tail, record), 1);
  EXPECT_THAT(walk(id), ElementsAre(1, 2, 3));
  EXPECT_EQ(idlist_step(id, Toward::tail), 2);  // the walk left the cursor on C
  EXPECT_EQ(*idlist_current_as<int>(id), 3);
  idlist_first(id);
  EXPECT_EQ(idlist_step(id, Toward::head), 3);
  // A direction that is neither head nor tail is refused with 0, while running off either end
  // gives 2 or 3.
  EXPECT_EQ(idlist_step(id, 2), 0);
  // The cursor was still on A after the refused steps, so this one reaches B.
  idlist_step(id, Toward::tail);
  ASSERT_EQ(idlist_delete_current(id), 1);  // B goes, the cursor moves to C
  EXPECT_EQ(*idlist_current_as<int>(id), 3);
  ASSERT_EQ(idlist_delete_current(id), 1);  // C was the tail: no cursor
  EXPECT_EQ(idlist_current(id), nullptr);
  EXPECT_EQ(idlist_delete_current(id), 0);
  // Deleting the tail left no cursor although A is still in the list, so the cursor must be set
  // again before A can be deleted.
  idlist_first(id);
  ASSERT_EQ(idlist_delete_current(id), 1);  // the last node takes the list with it
  EXPECT_EQ(idlist_first(id), 0);
  EXPECT_EQ(idlist_insert(id, ListEnd::tail, &a), 0);
  // The list went with its last node, so inserting fails until it is created again.
  ASSERT_EQ(idlist_create(id), 1);
  for (int* record : {&a, &b, &c})
    ASSERT_EQ(idlist_insert(id, ListEnd::head, record), 1);
  EXPECT_THAT(walk(id), ElementsAre(3, 2, 1));
}

TEST(ApiError, ReportNamesFileLineCallAndText) {
  const std::string report = api_error_report("window.cpp", 42, "CreateWindow", 5);
  EXPECT_EQ(report,
            "window.cpp: Error 5 from CreateWindow on line 42:\n"
            "The window system refuses the request in this state.\n\nContinue execution?");
  // No text exists for error 4242, so the report carries a fallback and also names the failed
  // FormatMessage call.
  const std::string unknown = api_error_report("window.cpp", 42, "CreateWindow", 4242);
  EXPECT_THAT(unknown, HasSubstr("Unable to obtain error message text! \n"));
  EXPECT_THAT(unknown, HasSubstr("from FormatMessage on line"));
  // A report longer than its 1024 characters is cut, and still asks.
  const std::string long_report = api_error_report(std::string(2000, 'f'), 42, "CreateWindow", 5);
  EXPECT_EQ(long_report.size(), report_capacity);
  EXPECT_THAT(long_report, ::testing::EndsWith("ffff\n\nContinue execution?"));
}

TEST(ApiError, NoWithoutADisplayEndsTheProcessWithStatusOne) {
  // The statement runs in a child process, so neither its exit nor the failure it arranges touches
  // the tests that follow.
  EXPECT_EXIT(
      {
        ws::fail_call("CreateWindow", ws::ErrorCode::refused);
        (void)xl_CreateWindow("Nothing", "", Style::overlapped_window, {0, 0, 10, 10}, {});
      },
      ::testing::ExitedWithCode(1), HasSubstr("Error 5 from CreateWindow on line"));
}

TEST(ApiError, YesGoesOnWithTheFailedResult) {
  set_error_answer(true);
  ws::fail_call("CreateWindow", ws::ErrorCode::refused);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(xl_CreateWindow("Nothing", "", Style::overlapped_window, {0, 0, 10, 10}, {}));
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              StartsWith("src/window/wrappers/wrappers.cpp: Error 5 from CreateWindow on line "));
  // An answer left in place would let later failed calls go on instead of ending the process.
  set_error_answer(std::nullopt);
}

TEST(ApiError, AllocatingNothingWritesTheAssertionLine) {
  ::testing::internal::CaptureStderr();
  void* block = nullptr;
  // A size of 0 still answers 1, and the block may be given to the free call; the assertion line
  // is the only sign. It holds the place of the assertion in its source, so it changes when that
  // code moves.
  EXPECT_EQ(xl_LocalAlloc(block, 0), 1);
  xl_LocalFree(block);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "\nAssertion failed:  src/window/wrappers/wrappers.cpp, line 21\n");
}

class Wrappers : public ::testing::Test {
 protected:
  static std::int64_t plain(const ws::Message& message) { return ws::default_procedure(message); }
  void SetUp() override {
    // The class stays registered after the first test of the fixture, so later ones must not
    // register it again.
    if (!ws::class_registered("Plain")) {
      ASSERT_TRUE(ws::register_class({.name = "Plain", .procedure = plain}));
    }
    // The outer area is worked out from the wanted inner one, so that the client area is 200 by
    // 100. The conversion tests count on that height of 100.
    window_ = xl_CreateWindow("Plain", "View 1", Style::overlapped_window | Style::visible,
                              ws::outer_area_of({0, 0, 200, 100}, Style::overlapped_window, 0), {});
    ASSERT_TRUE(window_);
  }
  void TearDown() override { (void)ws::destroy_window(window_); }
  Window window_;
};

TEST_F(Wrappers, NullsAndMissingMenuBarsFailQuietly) {
  EXPECT_EQ(xl_DestroyMenu({}), 0);
  EXPECT_EQ(xl_DeleteMenu(window_, 1012), 0);
  // Gives no answer to check; the call must merely come back when there is no menu bar.
  xl_ModifyMenuByPos(window_, 0, "x");
  const Menu bar = ws::create_menu();
  ASSERT_TRUE(ws::append_menu(bar, ws::MenuItem::command(1012, "&Quit")));
  EXPECT_EQ(xl_SetMenu(window_, bar), 1);
  xl_ModifyMenu(window_, 1012, "&Leave");
  EXPECT_EQ(ws::menu_item(bar, ws::ItemBy::command, 1012)->text, "&Leave");
  EXPECT_EQ(xl_DeleteMenu(window_, 1012), 1);
  EXPECT_EQ(enable_close_item(window_, 0), 1);
  EXPECT_TRUE(ws::has(ws::menu_item(ws::system_menu(window_), ws::ItemBy::command,
                                    static_cast<std::uint32_t>(ws::SystemCommand::close))
                          ->flags,
                      ws::MenuFlags::grayed));
}

// Kernel units run upwards and pixels downwards. The fraction is cut before the flip: 20.7 becomes
// 20 and 100 - 20 = 80, where flipping first would give 79. Going back, 100 - 80 = 20, so the lost
// fraction does not return.
TEST_F(Wrappers, PixelConversionsOfAWindow) {
  const KernelMatrix identity{1, 0, 0, 0, 1, 0};
  const MapMatrix map_identity{1, 0, 0, 0, 1, 0};
  int x = 0, y = 0;
  kernel_to_pixel(window_, 10.6F, 20.7F, identity, x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 80);
  float kx = 0, ky = 0;
  pixel_to_kernel(window_, 10, 80, identity, identity, kx, ky);
  EXPECT_FLOAT_EQ(kx, 10.0F);
  EXPECT_FLOAT_EQ(ky, 20.0F);
  int length = 0;
  units_length_to_pixels(window_, 0, 2.5F, map_identity, identity, length);
  EXPECT_EQ(length, 2);
  // Far outside the window a point stays outside: no 16-bit wrap onto row 50.
  kernel_to_pixel(window_, 10.0F, 65586.0F, identity, x, y);
  // 65586 is 65536 + 50, so in 16 bits it would shrink to 50 and land on row 100 - 50 = 50; kept
  // whole, the row is -65486.
  EXPECT_EQ(y, 100 - 65586);
  float gfac = 0;
  int height = 0;
  window_gfac(window_, gfac, height);
  EXPECT_FLOAT_EQ(gfac, 1.0F);
  EXPECT_EQ(height, 100);
}

TEST_F(Wrappers, TopmostAndProcedures) {
  EXPECT_EQ(xl_SetTopmost(window_, 1), 1);
  EXPECT_TRUE(ws::is_topmost(window_));
  EXPECT_EQ(xl_SetTopmost(window_, 0), 1);
  EXPECT_FALSE(ws::is_topmost(window_));
  // The answer is the procedure that was replaced, here the one the class was registered with.
  EXPECT_EQ(xl_SetWindowLong(window_, plain), &plain);
  CursorShape cursor{};
  EXPECT_EQ(xl_LoadCursor(114, cursor), 1);
  EXPECT_EQ(cursor, CursorShape::cross);
}

TEST_F(Wrappers, ContextsDrawIntoTheWindowAndGiveBackWhatTheyReplaced) {
  Context context;
  ASSERT_EQ(xl_GetDC(window_, context), 1);
  ASSERT_TRUE(context);
  std::int16_t old_mix = 0;
  EXPECT_EQ(xl_SetRop2Xor(*context, old_mix), 1);
  EXPECT_EQ(old_mix, 13);  // copy
  const Pen red = Pen::solid(ws::colour_of(255, 0, 0));
  Pen old_pen;
  EXPECT_EQ(xl_SelectPen(*context, &red, old_pen), 1);
  // A null pen is refused, and the red pen stays selected for the line below.
  EXPECT_EQ(xl_SelectPen(*context, nullptr, old_pen), 0);
  const std::array<ws::PixelPoint, 2> line{{{10, 10}, {12, 10}}};
  context->polyline(line);
  // Red xor white is cyan; the end point is not drawn.
  EXPECT_EQ(ws::surface_of(window_)->at(11, 10), ws::colour_of(0, 255, 255));
  EXPECT_EQ(ws::surface_of(window_)->at(12, 10), ws::colour_of(255, 255, 255));
  EXPECT_EQ(xl_SetRop2(*context, old_mix), 1);
  EXPECT_EQ(context->mix(), ws::Mix::copy_pen);
  // Starts at 1 so that an answer of black, which is 0, differs from a value never written.
  Pixel old_colour = 1;
  EXPECT_EQ(xl_SetTextColor(*context, ws::colour_of(1, 2, 3), old_colour), 1);
  EXPECT_EQ(old_colour, 0U);  // black is a colour like any other
  EXPECT_EQ(xl_ReleaseDC(window_, context), 1);
  EXPECT_FALSE(context);

  BitmapHandle mask;
  // Sixteen pixels take two bytes, so two rows make four.
  const std::array<std::uint8_t, 4> rows{0x80, 0x01, 0xFF, 0xFF};
  ASSERT_EQ(xl_CreateBitmap(16, 2, rows, mask), 1);
  std::int16_t height = 0, width = 0;
  EXPECT_EQ(xl_GetObject(mask, height, width), 1);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(xl_GetObject(nullptr, height, width), 0);
  Context memory;
  ASSERT_EQ(xl_CreateCompatibleDC(nullptr, memory), 1);
  EXPECT_EQ(xl_SelectObject(*memory, mask), 1);
  // Refusing a null bitmap leaves the earlier one selected, as the next check shows.
  EXPECT_EQ(xl_SelectObject(*memory, nullptr), 0);
  EXPECT_EQ(memory->bitmap(), mask);
  EXPECT_EQ(xl_DeleteDC(memory), 1);
}

}  // namespace
}  // namespace zor::window
