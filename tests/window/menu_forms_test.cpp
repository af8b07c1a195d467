// Menu forms on the headless screen: a bar the host feeds, a column of menu buttons, and a bar
// lent to the frame of all canvases.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/window_system/windows/mdi.h"
#include "platform/window_system/windows/menus.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/windows.h"
#include "window/form_api/ready_windows.h"
#include "window/forms/forms.h"
#include "window/frames/mdi_frame.h"
#include "window/menu_builder/menu_builder.h"
#include "window/settings/display_settings.h"
#include "window/startup/startup.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using ws::ItemBy;

// File: Open, a separator, Recent (a, b), Quit; Help: About; a third entry the host greys. The
// stream numbers its choices, separators and closing -4s from 1: b is 5, Quit 7, About 9.
const std::vector<HostMenuEntry> bar_entries{
    {0, "File", true}, {0, "Help", true}, {0, "Third", false}, {-5, "", true}};
const std::vector<HostMenuEntry> choice_entries{
    {1, "Open", true},  {-3, "", true}, {-2, "Recent", true}, {1, "a", true},
    {1, "b", true},     {-4, "", true}, {1, "Quit", true},    {-4, "", true},
    {1, "About", true}, {-4, "", true}, {-4, "", true}};

HostMenuEntry from(const std::vector<HostMenuEntry>& entries, int& index) {
  if (index < 1 || index > static_cast<int>(entries.size())) return {-5, "", true};
  return entries[static_cast<std::size_t>(index++ - 1)];
}

class MenuForms : public ::testing::Test {
 protected:
  void SetUp() override {
    set_host_menu_routines(0, {[](int& index) { return from(bar_entries, index); },
                               [](int& index) { return from(choice_entries, index); }});
  }
  void TearDown() override {
    set_host_menu_routines(0, {});
    CLOSEFORM(31);
  }
};

TEST_F(MenuForms, TheHostsBarStandsOnOneLineAndNumbersChoicesByTheStream) {
  FormSize size;
  ASSERT_EQ(CREATEHOSTMENUFORM(8, 31, "Menu", {.code = -99999}, size), form_ok);
  const Window window = widget_window(31);
  const Menu bar = ws::menu_of(window);
  ASSERT_TRUE(bar);
  EXPECT_EQ(ws::menu_item_count(bar), 3);
  EXPECT_EQ(ws::menu_bar_lines(window), 1);
  EXPECT_EQ(ws::client_rect(window)->height(), 0);
  EXPECT_TRUE(ws::has(ws::menu_item(bar, ItemBy::position, 2)->flags, ws::MenuFlags::grayed));
  const Menu file = ws::menu_item(bar, ItemBy::position, 0)->popup;
  const Menu recent = ws::menu_item(file, ItemBy::position, 2)->popup;
  const auto b = ws::menu_item(recent, ItemBy::position, 1);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->text, "b");
  EXPECT_EQ(b->command_id, 3005U);
  EXPECT_EQ(ws::menu_item(file, ItemBy::position, 3)->command_id, 3007U);
  const Menu help = ws::menu_item(bar, ItemBy::position, 1)->popup;
  EXPECT_EQ(ws::menu_item(help, ItemBy::position, 0)->command_id, 3009U);
  ASSERT_TRUE(ws::post_message(window, ws::MessageKind::command, b->command_id));
  EXPECT_EQ(WAITFORM(), (FormEvent{31, 5, 0}));
}

TEST_F(MenuForms, AnotherTypeGivesAColumnOfButtonsOfTheDeclaredMenus) {
  ADDMENU("Go", 0, 0);
  FormSize size;
  ASSERT_EQ(CREATEHOSTMENUFORM(2, 31, "Buttons", {.code = -99999}, size), form_ok);
  EXPECT_FALSE(ws::menu_of(widget_window(31)));
  ASSERT_EQ(formwin_controls(31)->records().size(), 1U);
  EXPECT_EQ(formwin_controls(31)->records().front().id, 25001);
}

class FrameMenuForms : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("ZORWINDOWSTATS", "off", 1);
    ::setenv("ZORMDIAPP", "on", 1);
    allow_headless_start(true);
    ASSERT_EQ(VKWININIT(1), 0);
    ASSERT_TRUE(mdi_frame_window());
  }
  void TearDown() override {
    CLOSEFORM(41);
    CLOSEFORM(41);
    (void)mdi_destroy();
    VKWINCLOSE(1);
    allow_headless_start(false);
    ::unsetenv("ZORWINDOWSTATS");
    ::unsetenv("ZORMDIAPP");
  }
};

TEST_F(FrameMenuForms, ADeclaredBarIsLentToTheFrameAndGivenBack) {
  ADDMENU("Edit", 2, 1);   // items 0 and 1
  ADDMENU("View", 3, 3);   // items 2 to 4
  ADDMENU("Go", 0, 0);     // no items: position 2 sends 25002
  ADDMENU("Tools", 0, 0);  // position 3, 25003
  ADDMENUITEM("Cut", 0);
  ADDMENUITEM("Copy", 1);
  ADDMENUITEM("Zoom", 2);
  FormSize size;
  ASSERT_EQ(CREATEMENUFORM(1, 41, "Menus", {.code = -99999}, size), form_ok);
  const Window frame = mdi_frame_window();
  EXPECT_EQ(mdi_menu_form(), 41);
  const Menu lent = ws::menu_of(frame);
  ASSERT_EQ(ws::menu_item_count(lent), 4);
  EXPECT_EQ(ws::menu_item(lent, ItemBy::position, 3)->text, "Tools");
  // The measuring form is gone; the menu form lives in the frame, without a bar of its own.
  EXPECT_FALSE(formwin_find(56));
  const Window form = widget_window(41);
  EXPECT_EQ(ws::mdi_client_of(form), mdi_client_window());
  EXPECT_FALSE(ws::menu_of(form));
  ASSERT_TRUE(ws::post_message(frame, ws::MessageKind::command, 25003));
  EXPECT_EQ(WAITFORM(), (FormEvent{41, -3, 1001}));
  // Closing it gives the frame its own bar back and leaves the form.
  CLOSEFORM(41);
  const Menu own = ws::menu_of(frame);
  ASSERT_EQ(ws::menu_item_count(own), 5);
  EXPECT_EQ(ws::menu_item(own, ItemBy::position, 3)->text, "&Window");
  EXPECT_EQ(mdi_menu_form(), 0);
  EXPECT_TRUE(formwin_find(41));
}

}  // namespace
}  // namespace zor::window
