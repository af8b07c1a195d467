// Macros that talk to their user through windows: pulldowns picked with the pointer, text pages,
// and menus that stand where they stood after a child program showed them. Each runs `zorexec
// run` on a private X server with a window manager; the clicks go where the menu bar's layout
// puts each entry, measured from the window's client area as xwininfo reports it.

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/windowed/session.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "harness/x_server.h"

namespace zor::test {
namespace {

using ::testing::HasSubstr;

/// The menu of a File pulldown (Open, a separator and a cascade Recent with roads) and Help.
constexpr std::string_view pulldown_menu =
    "8\n&begin_menu\n&begin_block \"File\"\n&menuitem \"Open\" &type open\n&separator\n"
    "&begin_block \"Recent\"\n&menuitem \"roads\" &type roads\n&end_block\n&end_block\n"
    "&begin_block \"Help\"\n&menuitem \"About\" &type about\n&end_block\n&end_menu\n";

// Where the entries stand in a bar window's client area: the bar's labels start 6 pixels in and
// are 9 rows high in the middle; a pulldown opens under the bar with 18-pixel items (a separator
// takes 8), and a cascade opens at its popup's right edge level with its item.
constexpr int bar_middle = 9;
constexpr int file_x = 25;
constexpr int second_entry_x = 70;
constexpr int first_item_y = 31;
constexpr int third_item_y = 57;  // after an item and a separator
constexpr int cascade_x = 115;
// The Quit button of the prompt window, in its client area.
constexpr int quit_x = 321;
constexpr int quit_y = 526;

TEST_F(Windowed, APulldownRunsThePickedLinesAndClosingItEndsTheMenu) {
  write_file("p.menu", pulldown_menu);
  start("&terminal 9999\n&menu p.menu\n&type after\n");
  const auto bar = window("Pulldown");
  ASSERT_TRUE(bar);
  // One line of bar: File and Help, no client area below it.
  EXPECT_EQ(bar->height, 18);

  click(*bar, file_x, bar_middle);
  click(*bar, 40, third_item_y);
  click(*bar, cascade_x, third_item_y);
  EXPECT_EQ(output_with("roads"), "roads\n");
  click(*bar, second_entry_x, bar_middle);
  click(*bar, second_entry_x + 10, first_item_y);
  EXPECT_EQ(output_with("about"), "roads\nabout\n");

  close_window("Pulldown");
  EXPECT_EQ(output_with("after"), "roads\nabout\nafter\n");
  EXPECT_EQ(finished(), 0);
}

TEST_F(Windowed, AnEntryWithoutChoicesRunsFromTheBarItself) {
  write_file("q.menu", "1\nFile\n  Open &type open1\n'Quit now' &return\n");
  start("&terminal 9999\n&menu q.menu\n&type after\n");
  const auto bar = window("Pulldown");
  ASSERT_TRUE(bar);
  click(*bar, file_x, bar_middle);
  click(*bar, 40, first_item_y);
  EXPECT_EQ(output_with("open1"), "open1\n");
  click(*bar, second_entry_x, bar_middle);
  EXPECT_EQ(output_with("after"), "open1\nafter\n");
  EXPECT_EQ(finished(), 0);
}

TEST_F(Windowed, AKillEndsAProgramWaitingAtAMenu) {
  write_file("p.menu", pulldown_menu);
  start("&terminal 9999\n&menu p.menu\n&type after\n");
  ASSERT_TRUE(window("Pulldown"));
  send_signal(SIGTERM);
  // It ends as interrupted, an error, and runs nothing after the menu.
  EXPECT_EQ(finished(), 1);
  EXPECT_EQ(output_with("after", std::chrono::seconds(0)), "");
}

TEST_F(Windowed, AMenuWaitingForItsUserServesTheRequestsOfOtherApplications) {
  write_file("p.menu", pulldown_menu);
  start("&s st [iacopen host.txt]\n&terminal 9999\n&menu p.menu\n&type after [iacclose]\n");
  const auto bar = window("Pulldown");
  ASSERT_TRUE(bar);
  ASSERT_TRUE(std::filesystem::exists("host.txt"));
  write_file("ask.ksl",
             "&s c [iacconnect host.txt st]\n&s r [iacrequest %c% 1 '&iacreturn 7' st 5]\n"
             "&type reply %st% %r%\n&s r [iacrequest %c% 1 '&type asked; &iacreturn 8' st 5]\n"
             "&type reply %st% %r%\n");
  const Outcome client = zorexec({"run", "ask"});
  EXPECT_EQ(client.out, "reply 0 7\nreply 0 8\n") << client;
  EXPECT_LT(client.seconds, 10) << client;
  EXPECT_EQ(output_with("asked"), "asked\n");
  // The menu goes on waiting for its user.
  click(*bar, second_entry_x, bar_middle);
  click(*bar, second_entry_x + 10, first_item_y);
  EXPECT_EQ(output_with("about"), "asked\nabout\n");
  close_window("Pulldown");
  EXPECT_EQ(output_with("after"), "asked\nabout\nafter 0\n");
  EXPECT_EQ(finished(), 0);
}

/// Without a window manager a window stands exactly where the program puts it.
class Unmanaged : public Windowed {
 protected:
  Unmanaged() : Windowed(XServer::Manager::none) {}
};

TEST_F(Unmanaged, AChildShowsTheMenusOfBothThreadsAndTheyStandWhereTheyStoodAfterIt) {
  std::filesystem::copy_file(source_path("examples/moss/wells.moss"), "wells.moss");
  // A second thread makes the hand-over keep the menus shown: with one, the menu would end.
  write_file("h.menu",
             "8\n&begin_menu\n&begin_block \"File\"\n"
             "&menuitem \"Child\" sdts from-table wells.pat TESTAP01.DDF --control control\n"
             "&menuitem \"Say\" &type said [show &thread &self]\n"
             "&menuitem \"Second\" &thread &create two &run s2\n&end_block\n&end_menu\n");
  write_file("s1.ksl", "&menu h.menu &position 100 100\n");
  write_file("s2.ksl", "&menu h.menu &position 400 100\n");
  // The child prints its terminal and screen, and where it shows both menus.
  write_file("control",
             "&sys xwininfo -name one > one.txt\n&sys xwininfo -name two > two.txt\n"
             "&type child [show &terminal] [show screensize]\nEXPORT\nEND\n");
  start(
      "&terminal 9999\nmoss import wells.moss wells --class point\n"
      "&thread &create one &run s1\n");
  const auto one = window("one");
  ASSERT_TRUE(one);
  click(*one, file_x, bar_middle);
  click(*one, 40, first_item_y + 2 * 18);
  const auto two = window("two");
  ASSERT_TRUE(two);
  // &position puts the windows' frames at the points; the bars are below their captions.
  EXPECT_EQ(two->x - one->x, 300);
  EXPECT_EQ(two->y, one->y);

  click(*one, file_x, bar_middle);
  click(*one, 40, first_item_y);
  EXPECT_THAT(output_with("child"), HasSubstr("child 9999,&MOUSE 1280,1024\n"));
  for (const auto& [file, shown] : {std::pair{"one.txt", *one}, std::pair{"two.txt", *two}}) {
    const std::string in_child = read_file(file);
    EXPECT_THAT(in_child, HasSubstr("Absolute upper-left X:  " + std::to_string(shown.x) + "\n"));
    EXPECT_THAT(in_child, HasSubstr("Absolute upper-left Y:  " + std::to_string(shown.y) + "\n"));
  }
  // The child ends and hands the screen back; the menus are looked at once all is at rest.
  rest();
  for (const auto& [title, shown] : {std::pair{"one", *one}, std::pair{"two", *two}}) {
    const auto after = window(title);
    ASSERT_TRUE(after) << title;
    EXPECT_EQ(after->x, shown.x) << title;
    EXPECT_EQ(after->y, shown.y) << title;
    EXPECT_EQ(after->height, shown.height) << title;
    // The size goes through form units twice on the way: a pixel of width may be gained.
    EXPECT_NEAR(after->width, shown.width, 2) << title;
  }
  // They are the same menus, each its thread's.
  click(*two, file_x, bar_middle);
  click(*two, 40, first_item_y + 18);
  EXPECT_THAT(output_with("said"), HasSubstr("said two\n"));
}

TEST_F(Windowed, TextPagesShowFilesInThePromptWindow) {
  write_file("f.txt", "line one\nline two\n");
  write_file("empty.txt", "");
  start(
      "&terminal 9999\n&dalines 3\n&type [show &dalines]\n&popup f.txt\n&type shown\n"
      "&popup empty.txt\n&type empty shown\n"
      "&fullscreen &popup 10 13 0 0\n&s mode [show &fullscreen]\n&fullscreen &off\n"
      "&type %mode%\n");
  EXPECT_EQ(output_with("5"), "5\n");
  // The prompt window, titled with the program, holds the lines; Quit under the list ends it.
  const auto page = window("ZOR");
  ASSERT_TRUE(page);
  click_until(*page, quit_x, quit_y, "shown");
  EXPECT_THAT(output_with("shown"), HasSubstr("shown\n"));
  const auto empty = window("ZOR");
  ASSERT_TRUE(empty);
  click_until(*empty, quit_x, quit_y, "empty shown");
  EXPECT_THAT(output_with("empty shown"), HasSubstr("empty shown\n"));
  EXPECT_THAT(output_with("&POPUP"), HasSubstr("&POPUP\n"));
  EXPECT_EQ(finished(), 0);
}

// The choice pop-up: its first entry, the one for typing an answer, and its OK button, in its
// client area.
constexpr int type_entry_x = 33;
constexpr int type_entry_y = 44;
constexpr int ok_x = 65;
constexpr int ok_y = 188;

TEST_F(Windowed, AValueTypedWrongOnceIsAskedAgainAndTheMacroGoesOn) {
  write_file("wells.moss",
             "   -1          NORTH WELL                             1\n -77.12346  35.50000 0\n"
             "   -2          OLD SPRING                             1\n -77.20000  35.43750 0\n");
  ASSERT_EQ(zorexec({"moss", "import", "wells.moss", "wells", "--class", "point"}).status, 0);
  start("&terminal 9999\n&type got [GETUNIQUE wells -POINT WELLS-ID -OTHER]\n&type after\n",
        "7\n2\n");
  const auto pop_up = window_sized(326, 216);
  ASSERT_TRUE(pop_up);
  click(*pop_up, type_entry_x, type_entry_y);
  click(*pop_up, ok_x, ok_y);
  EXPECT_EQ(output_with("after"), "got 2\nafter\n") << errors();
  EXPECT_THAT(errors(), HasSubstr("Invalid item value"));
  EXPECT_EQ(finished(), 0);
}

TEST(WithoutDisplay, TheWindowedTerminalCannotStartAndTheClassStays) {
  const TempWorkspace workspace;
  const char* const display = std::getenv("DISPLAY");
  const std::string kept = display ? display : "";
  unsetenv("DISPLAY");
  write_file("m.ksl", "&severity &error &ignore\n&terminal 9999\n&type set [show &terminal].\n");
  const Outcome outcome = zorexec({"run", "m"});
  if (display) setenv("DISPLAY", kept.c_str(), 1);
  EXPECT_THAT(outcome.err, HasSubstr("Unable to initialize workstation 9999"));
  // No terminal was set: the line terminal stays, with its empty name.
  EXPECT_EQ(outcome.out, "set  , .\n");
}

TEST(WithoutDisplay, TheConvertersWithoutMenusLinkNoXLibrary) {
  for (const std::string program : {"mossbridge", "vpfsplit"}) {
    const Outcome linked = run_program({"ldd", (program_directory() / program).string()});
    ASSERT_EQ(linked.status, 0) << linked;
    EXPECT_THAT(linked.out, ::testing::Not(HasSubstr("libX11"))) << program;
  }
  const Outcome sdts = run_program({"ldd", (program_directory() / "sdtsbridge").string()});
  EXPECT_THAT(sdts.out, HasSubstr("libX11"));
}

}  // namespace
}  // namespace zor::test
