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
  close("Pulldown");
  EXPECT_EQ(printed("after"), "opened\nabout\nafter\n");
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

}  // namespace
}  // namespace zor::test
