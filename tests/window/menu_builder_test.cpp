/*
 * Builds menu bars, popup menus and columns of menu buttons and checks their texts, command
 * numbers and grey states. Host menus are read through two routines, one for the bar and one for a
 * single stream of entries that runs on from menu to menu. Declared menus are first collected with
 * menu_list_add and menu_list_add_item, in that order, and then used up by one successful build of
 * a bar or button column. The declaration is shared state, so a test has to build what it declares
 * or the next one inherits it.
 */
#include "window/menu_builder/menu_builder.h"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/window_system/windows/menus.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"

namespace zor::window {
namespace {

namespace ws = window_system;

/// A host's bar and stream, handed out as the host routines do.
std::vector<HostMenuEntry> bar_entries, stream;

// The index counts from 1 and is advanced here, by the host. Past the last entry it stays put and
// the answer is the end code -5.
HostMenuEntry bar_routine(int& index) {
  if (index < 1 || index > static_cast<int>(bar_entries.size())) return {-5, "", true};
  return bar_entries[static_cast<std::size_t>(index++ - 1)];
}

// Works like bar_routine, but past the end it keeps answering -4, the code that ends a menu in the
// stream.
HostMenuEntry stream_routine(int& counter) {
  if (counter < 1 || counter > static_cast<int>(stream.size())) return {-4, "", true};
  return stream[static_cast<std::size_t>(counter++ - 1)];
}

// Never gives an end code, so the builder's own limit has to stop it.
HostMenuEntry endless_routine(int& counter) { return {++counter, "choice", true}; }
// Neither ends nor advances the counter, so a builder that waited for either would hang.
HostMenuEntry empty_routine(int&) { return {}; }

// The parts of an item that the tests compare. Separators and entries that open a submenu have
// command 0.
struct Shown {
  std::string text;
  std::uint32_t command;
  bool grey;
  friend bool operator==(const Shown&, const Shown&) = default;
};

std::vector<Shown> items_of(ws::Menu menu) {
  std::vector<Shown> shown;
  for (int i = 0; i < ws::menu_item_count(menu); ++i) {
    const auto item = ws::menu_item(menu, ws::ItemBy::position, static_cast<std::uint32_t>(i));
    shown.push_back({item->kind == ws::MenuItem::Kind::separator ? "-" : item->text,
                     item->command_id, has(item->flags, ws::MenuFlags::grayed)});
  }
  return shown;
}

TEST(HostMenus, ChoicesAreNumberedByTheirStreamPositions) {
  bar_entries = {{0, "File", true}, {0, "Help", true}, {0, "Tools", false}};
  // Positions count from 1 and include separators, submenu heads and ends. Open is 1, the
  // separator 2, Recent 3, a and b 4 and 5, the end of Recent 6, Quit 7 and About 9. The command
  // is 3000 plus the position, so Quit is 3007.
  stream = {{1, "Open", true},  {-3, "", true}, {-2, "Recent", true}, {1, "a", true},
            {1, "b", true},     {-4, "", true}, {1, "Quit", true},    {-4, "", true},
            {1, "About", true}, {-4, "", true}, {-4, "", true}};
  set_host_menu_routines(0, {bar_routine, stream_routine});
  Menu bar;
  ASSERT_EQ(host_menu_build(0, bar), 1);
  ASSERT_EQ(ws::menu_item_count(bar), 3);
  EXPECT_THAT(items_of(ws::sub_menu(bar, 0)),
              ::testing::ElementsAre(Shown{"Open", 3001, false}, Shown{"-", 0, false},
                                     Shown{"Recent", 0, false}, Shown{"Quit", 3007, false}));
  EXPECT_THAT(items_of(ws::sub_menu(ws::sub_menu(bar, 0), 2)),
              ::testing::ElementsAre(Shown{"a", 3004, false}, Shown{"b", 3005, false}));
  EXPECT_THAT(items_of(ws::sub_menu(bar, 1)), ::testing::ElementsAre(Shown{"About", 3009, false}));
  // Tools was given as not enabled, which shows as grey on the bar.
  EXPECT_TRUE(items_of(bar)[2].grey);
  // Choices are addressed by stream position, whichever menu they are in, while menu_enable_top
  // counts the bar's entries from 0.
  EXPECT_EQ(menu_enable_choice(bar, 7, 0), 1);
  EXPECT_TRUE(items_of(ws::sub_menu(bar, 0))[3].grey);
  EXPECT_EQ(menu_enable_choice(bar, 6, 0), 0);  // the end of Recent is no item
  EXPECT_EQ(menu_enable_choice(bar, 9, 0), 1);
  EXPECT_TRUE(items_of(ws::sub_menu(bar, 1))[0].grey);
  EXPECT_EQ(menu_enable_top(bar, 0, 0), 1);
  EXPECT_TRUE(items_of(bar)[0].grey);
  EXPECT_EQ(menu_enable_top(bar, 0, 1), 1);
  EXPECT_FALSE(items_of(bar)[0].grey);
  EXPECT_EQ(menu_enable_top(bar, 3, 1), 0);
}

TEST(HostMenus, HostsThatNeverEndStillGiveABar) {
  set_host_menu_routines(1, {empty_routine, empty_routine});
  Menu bar;
  ASSERT_EQ(host_menu_build(1, bar), 1);
  // A host with nothing to offer is no error: the build succeeds with an empty bar.
  EXPECT_EQ(ws::menu_item_count(bar), 0);
  bar_entries = {{0, "Many", true}};
  set_host_menu_routines(1, {bar_routine, endless_routine});
  ASSERT_EQ(host_menu_build(1, bar), 1);
  ASSERT_EQ(ws::menu_item_count(bar), 1);
  EXPECT_LE(ws::menu_item_count(ws::sub_menu(bar, 0)), most_host_positions);
  const auto endless_bar = [](int& index) {
    ++index;
    return HostMenuEntry{0, "Again", true};
  };
  set_host_menu_routines(1, {endless_bar, endless_routine});
  ASSERT_EQ(host_menu_build(1, bar), 1);
  EXPECT_EQ(ws::menu_item_count(bar), most_host_bar_entries);
}

TEST(DeclaredMenus, ItemsSendTheirNumberAndPlainMenusTheirPosition) {
  ASSERT_EQ(menu_list_add("A", 1, 0, 1), 1);
  // A range of -1 to -1 holds no items, which makes B a plain command on the bar.
  ASSERT_EQ(menu_list_add("B", 1, -1, -1), 1);
  ASSERT_EQ(menu_list_add("C", 1, 2, 4), 1);
  for (const int n : {0, 1, 2})
    EXPECT_EQ(menu_list_add_item(n, "item " + std::to_string(n), 0, 1, 0, -1), 1);
  // Number 7 lies in none of the declared ranges, so the item is refused.
  EXPECT_EQ(menu_list_add_item(7, "lost", 0, 1, 0, -1), 0);
  ::testing::internal::CaptureStderr();
  Menu bar;
  // The failed build leaves the declaration in place, and the next call can still use it.
  EXPECT_EQ(menu_list_build_bar(1, bar), 0);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), ::testing::HasSubstr("Assertion failed"));
  ASSERT_EQ(menu_list_build_bar(0, bar), 1);
  // A plain menu sends 25000 plus its place counted from 1, so B sends 25002. Items send their
  // number plus 1.
  EXPECT_THAT(items_of(bar), ::testing::ElementsAre(Shown{"A", 0, false}, Shown{"B", 25002, false},
                                                    Shown{"C", 0, false}));
  EXPECT_THAT(items_of(ws::sub_menu(bar, 0)),
              ::testing::ElementsAre(Shown{"item 0", 1, false}, Shown{"item 1", 2, false}));
  // The range 2 to 4 allows three items, but only the one that was added appears.
  EXPECT_THAT(items_of(ws::sub_menu(bar, 2)), ::testing::ElementsAre(Shown{"item 2", 3, false}));
  // The declaration is gone with the build: another build has nothing to make a bar of.
  Menu again;
  EXPECT_EQ(menu_list_build_bar(0, again), 0);
  EXPECT_FALSE(again);
}

// A menu whose first item number is 0 is a plain command, and the items in its range belong to
// it, not to a later menu whose range holds them too.
TEST(DeclaredMenus, ItemsOfAPlainMenusRangeStayWithIt) {
  ASSERT_EQ(menu_list_add("Quit", 1, -1, 0), 1);
  ASSERT_EQ(menu_list_add("File", 1, 0, 1), 1);
  // Item 0 is accepted, since Quit's range reaches it first, but a plain command has no menu to
  // show it in.
  EXPECT_EQ(menu_list_add_item(0, "kept by Quit", 0, 1, 0, -1), 1);
  EXPECT_EQ(menu_list_add_item(1, "open", 0, 1, 0, -1), 1);
  Menu bar;
  ASSERT_EQ(menu_list_build_bar(0, bar), 1);
  EXPECT_THAT(items_of(bar),
              ::testing::ElementsAre(Shown{"Quit", 25001, false}, Shown{"File", 0, false}));
  EXPECT_THAT(items_of(ws::sub_menu(bar, 1)), ::testing::ElementsAre(Shown{"open", 2, false}));
}

TEST(DeclaredMenus, ListIdsAreFreeAndStartAbove1000) {
  const int first = widget_list_id_new();
  EXPECT_GT(first, 1000);
  EXPECT_NE(widget_list_id_new(), first);
}

// Filled by the window procedure, a plain function, and cleared just before the popup is opened.
std::vector<std::uint32_t> form_commands;

std::int64_t column_form(const ws::Message& message) {
  if (message.kind == ws::MessageKind::command) form_commands.push_back(message.word);
  return ws::default_procedure(message);
}

TEST(MenuButtons, AColumnOfButtonsPopsUpTheirMenusAtTheirTopRight) {
  if (!ws::class_registered("ColumnForm")) {
    ASSERT_TRUE(ws::register_class({.name = "ColumnForm", .procedure = column_form}));
  }
  const Window window = xl_CreateWindow(
      "ColumnForm", "Form", Style::overlapped_window | Style::visible, {100, 100, 500, 400}, {});
  {
    // The control list lives in an inner block, so it is gone before its window is destroyed.
    ControlList form(77, window, BaseUnits{6, 13});
    ASSERT_EQ(menu_list_add("Open", 1, 0, 1), 1);
    ASSERT_EQ(menu_list_add("Go", 1, -1, -1), 1);
    ASSERT_EQ(menu_list_add("Settings", 1, 2, 2), 1);
    for (const int n : {0, 1, 2})
      ASSERT_EQ(menu_list_add_item(n, "item " + std::to_string(n), 0, 1, 0, -1), 1);
    ASSERT_EQ(menu_button_column(form), 1);
    EXPECT_EQ(menu_button_column(form), 0) << "the declaration went with the first column";
    // Eight columns of bx 6, by 13 with a gap of trunc(8.19) = 8: (0, 8, 48, 21) pixels, so
    // (0, 5, 32, 13) units, and 5 more below and 2 right; each next button 4 units lower.
    EXPECT_EQ(form.find(20000)->geometry.rect, (PixelRect{0, 5, 34, 18}));
    // Go is plain and second, so its button is 25002. Buttons with a menu are 20000 plus their
    // place from 0. The top is 18 + 4 = 22.
    EXPECT_EQ(form.find(25002)->geometry.rect, (PixelRect{0, 22, 34, 35}));
    EXPECT_EQ(form.find(20002)->geometry.rect.top, 39);
    EXPECT_EQ(form.find(20002)->geometry.rect.bottom, 52);
    const Window button = control_window(form, 20000);
    const PixelRect at = *ws::window_rect(button);
    PixelRect popup_at;
    // The popup's second item, "item 1", lies 18 to 36 pixels down inside a frame of 3.
    ws::headless_screen()->script([&popup_at] {
      // This runs while the popup is open, because menu_button_popup returns only after the
      // choice. The click therefore has to be scripted beforehand.
      const Window popup = ws::top_level_windows().back();
      popup_at = *ws::window_rect(popup);
      ws::input::button(popup, ws::input::Button::left, true, 3 + 10, 3 + 27, ws::KeyState::none);
    });
    form_commands.clear();
    EXPECT_EQ(menu_button_popup(button), 1);
    // Delivers what the popup left in the queue, so column_form has seen the command before it is
    // checked.
    while (const auto message = ws::peek_message(ws::Removal::remove))
      ws::dispatch_message(*message);
    EXPECT_EQ(popup_at.left, at.right);
    EXPECT_EQ(popup_at.top, at.top);
    ASSERT_FALSE(form_commands.empty());
    // "item 1" sends its number plus 1, as on a bar.
    EXPECT_EQ(ws::low_half(form_commands.back()), 2U);
    // Go has no items, so there is nothing to pop up.
    EXPECT_EQ(menu_button_popup(control_window(form, 25002)), 0);
    EXPECT_EQ(menu_button_forget(77), 1);
    // The button's window still exists, but its menu went when form 77 was forgotten.
    EXPECT_EQ(menu_button_popup(button), 0);
  }
  (void)ws::destroy_window(window);
}

}  // namespace
}  // namespace zor::window
