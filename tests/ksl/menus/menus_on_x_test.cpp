// Screen menus as a person uses them: `zorexec run` of a macro that says `&terminal 9999` on a
// private X server with a window manager, picks clicked by xdotool at places found with xwininfo,
// the window closed as a user closes it (wmctrl), judged by what the macro prints and by pixels.

#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "harness/x_server.h"
#include "ksl/menus/sample_menus.h"

namespace zor::test {
namespace {

using testing::Rgb;
using testing::XServer;

struct Place {
  int left = 0;  ///< of the client area, screen pixels
  int top = 0;
  int width = 0;
  int height = 0;
};

constexpr auto patience = std::chrono::seconds(15);

class MenusOnX : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.running()); }
  void TearDown() override {
    if (macro_ > 0) XServer::stop(macro_);
  }

  /// Starts `zorexec run` of the macro; its output goes to out.txt.
  void start(std::string_view macro) {
    write_file("m.zml", macro);
    const std::string zorexec = (program_directory() / "zorexec").string();
    macro_ = server_.start({"sh", "-c", zorexec + " run m.zml > out.txt 2>&1"});
  }

  /// Waits for the macro to end; its exit status.
  int finish() {
    const auto until = std::chrono::steady_clock::now() + patience;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
      if (waitpid(macro_, &status, WNOHANG) == macro_) {
        macro_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

  /// The client area of the window of that title, once it is mapped.
  std::optional<Place> place_of(const std::string& title) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < until) {
      if (server_.run({"sh", "-c", "xwininfo -name '" + title + "' > place.txt 2>/dev/null"}) ==
          0) {
        Place place;
        for (const std::string& line : lines_of(read_file("place.txt"))) {
          const auto value = [&](std::string_view key, int& into) {
            if (const auto at = line.find(key); at != std::string::npos)
              into = std::stoi(line.substr(at + key.size()));
          };
          value("Absolute upper-left X:", place.left);
          value("Absolute upper-left Y:", place.top);
          value("Width:", place.width);
          value("Height:", place.height);
        }
        if (place.width > 0) return place;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
  }

  void click(int x, int y) {
    ASSERT_EQ(
        server_.run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}),
        0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }

  /// Waits until the macro has printed `text`; all it printed.
  std::string printed(std::string_view text) {
    const auto until = std::chrono::steady_clock::now() + patience;
    std::string out;
    while (std::chrono::steady_clock::now() < until) {
      out = std::filesystem::exists("out.txt") ? read_file("out.txt") : std::string();
      if (out.find(text) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return out;
  }

  /// Sends keys and text to the focused window, as xdotool types them.
  void keys(const std::vector<std::string>& names) {
    std::vector<std::string> command{"xdotool", "key"};
    command.insert(command.end(), names.begin(), names.end());
    ASSERT_EQ(server_.run(command), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  void type(const std::string& text) {
    ASSERT_EQ(server_.run({"xdotool", "type", text}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }

  /// How many pixels of the strip, in the client area of `place`, are darker than the face.
  int dark_pixels(const Place& place, int top, int bottom) {
    const auto shot = server_.screenshot();
    int dark = 0;
    for (int y = place.top + top; y < place.top + bottom; ++y)
      for (int x = place.left + 4; x < place.left + place.width - 8; ++x)
        if (shot.at(x, y).red < 96) ++dark;
    return dark;
  }

  void close(const std::string& title) { ASSERT_EQ(server_.run({"wmctrl", "-c", title}), 0); }

  TempWorkspace workspace_;
  XServer server_{XServer::Manager::openbox};
  int macro_ = 0;
};

TEST_F(MenusOnX, APulldownShowsItsBarAndRunsWhatIsPicked) {
  write_file("p.menu",
             "8\n&begin_menu\n&begin_block \"File\"\n&menuitem \"Open\" &type opened\n"
             "&separator\n&begin_block \"Recent\"\n&menuitem \"roads\" &type roads\n&end_block\n"
             "&end_block\n&begin_block \"Help\"\n&menuitem \"About\" &type about\n&end_block\n"
             "&end_menu\n");
  start("&terminal 9999\n&menu p.menu\n&type after\n");
  const auto bar = place_of("Pulldown");
  ASSERT_TRUE(bar);
  // The bar, one line of the face colour, File from its left and Help after it.
  EXPECT_EQ(server_.screenshot().at(bar->left + 2, bar->top + 2), (Rgb{192, 192, 192}));
  click(bar->left + 17, bar->top + 10);
  click(bar->left + 35, bar->top + 31);
  EXPECT_EQ(printed("opened"), "opened\n");
  click(bar->left + 59, bar->top + 10);
  click(bar->left + 70, bar->top + 31);
  EXPECT_EQ(printed("about"), "opened\nabout\n");
  // File, then Recent below the separator, then roads in the cascade that opens at its right.
  click(bar->left + 17, bar->top + 10);
  click(bar->left + 35, bar->top + 57);
  click(bar->left + 120, bar->top + 57);
  EXPECT_EQ(printed("roads"), "opened\nabout\nroads\n");
  close("Pulldown");
  EXPECT_EQ(printed("after"), "opened\nabout\nroads\nafter\n");
  EXPECT_EQ(finish(), 0);
}

TEST_F(MenusOnX, AMatrixShowsItsHeadingAndOneButtonAChoice) {
  write_file("m.menu", "3\n1 -1\nPick a colour\nred &type red\n'dark blue' &type blue\ngreen\n");
  start("&terminal 9999\n&menu m.menu\n&type after\n");
  const auto matrix = place_of("Matrix");
  ASSERT_TRUE(matrix);
  // The buttons stand one under the other below the heading: dark blue is the second.
  click(matrix->left + 35, matrix->top + 72);
  EXPECT_EQ(printed("blue"), "blue\n");
  close("Matrix");
  EXPECT_EQ(printed("after"), "blue\nafter\n");
  EXPECT_EQ(finish(), 0);
}

TEST_F(MenusOnX, ASidebarIsAColumnOfMenuButtonsInItsOwnWindow) {
  write_file("s.menu", "2\nFirst &type one\nSecond &type two\n");
  start("&terminal 9999\n&menu s.menu\n&type after\n");
  const auto sidebar = place_of("Sidebar");
  ASSERT_TRUE(sidebar);
  EXPECT_GT(sidebar->height, sidebar->width / 4);
  close("Sidebar");
  EXPECT_EQ(printed("after"), "after\n");
  EXPECT_EQ(finish(), 0);
}

TEST_F(MenusOnX, QueriesAndResponsesOfAMacroPopUpOnceItsMessagesDo) {
  start(
      "&terminal 9999\n&messages &popup\n&type [query 'Delete roads']\n"
      "&type [response 'Name' abc]\n&type [query 'Go on' maybe]\n&messages &on\n");
  const auto query = place_of("Query");
  ASSERT_TRUE(query);
  // YES stands at column 12 of row 2, eight pixels a column and about twenty a row.
  click(query->left + 11 * 8 + 16, query->top + 38);
  // Each answer brings the next window; what was printed reaches the file at the end.
  ASSERT_TRUE(place_of("Response"));
  close("Response");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  ASSERT_TRUE(place_of("Query"));
  close("Query");
  EXPECT_EQ(finish(), 0);
  EXPECT_EQ(read_file("out.txt"), ".TRUE.\nabc\nmaybe\n");
}

TEST_F(MenusOnX, WithoutPopUpMessagesAQueryIsAskedOnTheLine) {
  start("&terminal 9999\n&type [query 'Delete roads' .FALSE.]\n&type done\n");
  // No window: the line terminal reads standard input, which is empty, and takes the default.
  EXPECT_NE(printed("done").find("done"), std::string::npos);
  EXPECT_EQ(server_.run({"sh", "-c", "wmctrl -l | grep -q Query"}), 1);
  EXPECT_EQ(finish(), 0);
}

// The form's rows stand 25 pixels apart from 13 down; the boxes begin 65 pixels in; OK and
// Cancel are on the last row at 25 and 75; the message line is the strip below it.
constexpr int row_step = 25, first_row = 13, box_left = 65, message_top = 158, message_bottom = 168;
constexpr int row(int n) { return first_row + (n - 1) * row_step; }

TEST_F(MenusOnX, AFormChecksItsFieldsAndHandsBackWhatWasEntered) {
  write_file("f.menu", f_menu);
  start("&terminal 9999\n&menu f.menu\n&type after\n");
  const auto form = place_of("Form");
  ASSERT_TRUE(form);
  // All five rows, the buttons and the message line are inside the window.
  ASSERT_GE(form->height, message_bottom);
  EXPECT_EQ(dark_pixels(*form, message_top, message_bottom), 0);
  click(form->left + 25, form->top + row(6));
  EXPECT_GT(dark_pixels(*form, message_top, message_bottom), 0)
      << "no message that Name must be filled in";
  click(form->left + box_left + 20, form->top + row(1));
  type("roads");
  click(form->left + box_left + 20, form->top + row(2));
  type("12");
  keys({"Tab"});
  EXPECT_GT(dark_pixels(*form, message_top, message_bottom), 0) << "no range message";
  click(form->left + box_left + 20, form->top + row(2));
  type("7");
  keys({"Tab"});
  click(form->left + box_left + 20, form->top + row(3));
  keys({"End", "BackSpace"});
  type("40");
  keys({"Tab"});
  click(form->left + 113, form->top + row(4));  // green
  click(form->left + 69, form->top + row(5));   // the check box
  click(form->left + 25, form->top + row(6));
  EXPECT_EQ(printed("done"), "done roads 7 40 G .FALSE.\n");
  // Closing the window ends the form and the menu: the macro goes on.
  close("Form");
  EXPECT_EQ(printed("after"), "done roads 7 40 G .FALSE.\nafter\n");
  EXPECT_EQ(finish(), 0);
}

TEST_F(MenusOnX, CancelEndsTheFormAndKeepsTheVariables) {
  write_file("f.menu", f_menu);
  start(
      "&terminal 9999\n&sv nm old\n&sv cnt 3\n&menu f.menu\n"
      "&type kept %nm% %cnt%\n");
  const auto form = place_of("Form");
  ASSERT_TRUE(form);
  // The form showed nm and cnt; Cancel hands none of its values back and ends the menu.
  click(form->left + 75, form->top + row(6));
  EXPECT_EQ(finish(), 0);
  EXPECT_EQ(read_file("out.txt"), "cancelled\nkept old 3\n");
}

TEST_F(MenusOnX, TypedTextIsKeptAsItStandsAndNeverRun) {
  write_file("t.menu", "7\nText %t\n%t INPUT tv 60 CHARACTER\n%FORMOPT SETVARIABLES IMMEDIATE\n");
  start(
      "&terminal 9999\n&sv cnt 3\n&echo &on\n&menu t.menu\n&echo &off\n"
      "&listvar &file v.txt tv\n");
  const auto form = place_of("Form");
  ASSERT_TRUE(form);
  click(form->left + 80, form->top + row(1));
  const std::string typed = "x; &type owned %cnt% [date]";
  type(typed);
  keys({"Return"});
  close("Form");
  EXPECT_EQ(finish(), 0);
  const std::string out = read_file("out.txt");
  EXPECT_EQ(out.find("owned"), std::string::npos) << out;
  // The echo shows the lines run, and the assignment is none of them.
  EXPECT_EQ(out.find("&type owned"), std::string::npos) << out;
  EXPECT_NE(read_file("v.txt").find(typed), std::string::npos) << read_file("v.txt");
}

}  // namespace
}  // namespace zor::test
