// The prompt forms on a private X server with a window manager: each window is closed as a user
// closes it (wmctrl), and the answer is the one a closed prompt gives.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "harness/waiting.h"
#include "harness/x_server.h"
#include "ksl/menus/windows/windowed_menus.h"
#include "ksl/screen/windowed_block.h"
#include "ksl/windowed_screen/symbol_chooser.h"
#include "macros/session.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/x11/x_display.h"
#include "support/text.h"

namespace zor::test {
namespace {

namespace ws = window_system;
using testing::XServer;

class PromptsOnX : public ::testing::Test, public MacroSession {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.running());
    ws::install_display(ws::open_x_display(server_.name()));
    ksl::SM2INI();
  }
  void TearDown() override {
    if (closer_ > 0) XServer::stop(closer_);
    ws::install_display(nullptr);
  }

  /// Closes the window of that title as soon as it is there, and again for as long as the test
  /// runs: a close asked for before the window listens for it is lost.
  void close_when_shown(const std::string& title) {
    closer_ = server_.start(
        {"sh", "-c", "while :; do wmctrl -c '" + title + "' 2>/dev/null; sleep 0.2; done"});
  }

  /// Clicks at (x, bottom - up) of the client area of the window of that title, again until the
  /// window answers, as a user would, leaving the file "shown" once the window is found; after two
  /// minutes of clicks that miss it closes the window, so that a miss ends the wait with the answer
  /// of a close.
  void click_when_shown(const std::string& title, int x, int up) {
    const std::string limit = "timeout " + std::to_string(testing::patience.count()) + " ";
    closer_ = server_.start(
        {"sh", "-c",
         "n=0; while :; do w=$(" + limit + "xdotool search --name '^" + title +
             "$' | head -n 1); if [ -n \"$w\" ]; then n=$((n + 1)); touch shown; eval $(" + limit +
             "xdotool getwindowgeometry --shell $w); " + limit + "xdotool mousemove --window $w " +
             std::to_string(x) + " $((HEIGHT - " + std::to_string(up) + ")) click 1; [ $n -gt " +
             std::to_string(testing::patience.count() * 10 / 3) + " ] && " + limit + "wmctrl -c '" +
             title + "'; fi; sleep 0.3; done"});
  }

  XServer server_{XServer::Manager::openbox};
  int closer_ = 0;
};

TEST_F(PromptsOnX, AClosedQueryAnswersItsStartButton) {
  close_when_shown("Query");
  EXPECT_EQ(ksl::SMGQRY("Go on? ", "maybe"), "maybe");
  XServer::stop(closer_);
  close_when_shown("Query");
  EXPECT_EQ(ksl::SMGQRY("Delete roads? ", ""), ".FALSE.");
}

TEST_F(PromptsOnX, AClosedResponseAnswersOneBlankAndNoInputIsAPause) {
  close_when_shown("Response");
  EXPECT_EQ(ksl::windowed_response("Name", 4, "abc", 3, true), " ");
  XServer::stop(closer_);
  close_when_shown("Pause");
  EXPECT_EQ(ksl::windowed_response("Wait", 4, "*NOINPUT*", 9, true), " ");
}

// The chooser's buttons stand on its last row, 33 pixels above the window's bottom, eight pixels
// a column: none at column 11, other at column 23.
TEST_F(PromptsOnX, TheSymbolChoosersNoneAndOtherAnswerTheirStatuses) {
  const std::string prompt(40, 'p');
  click_when_shown("Symbols", 10 * 8 + 12, 33);
  EXPECT_EQ(ksl::SM2SYM(ksl::SymbolKind::marker, "1-3", 1, 3, prompt).status, -99);
  XServer::stop(closer_);
  click_when_shown("Symbols", 22 * 8 + 16, 33);
  EXPECT_EQ(ksl::SM2SYM(ksl::SymbolKind::marker, "1-3", 1, 3, prompt).status, -1);
}

TEST_F(PromptsOnX, AClosedSymbolChooserAnswersABlankSymbol) {
  close_when_shown("Symbols");
  const ksl::SymbolChoice choice =
      ksl::SM2SYM(ksl::SymbolKind::marker, "1-3", 1, 3, std::string(40, 'p'));
  EXPECT_EQ(choice.status, 1);
  EXPECT_TRUE(is_blank(choice.text)) << choice.text;
}

// &POPUP shows a file in the prompt window and the macro goes on once Quit is clicked: Quit stands
// 321 pixels from the window's left, 27 above its bottom.
TEST_F(PromptsOnX, APoppedUpFileWaitsForQuit) {
  write_file("notes.txt", "line one\nline two\n");
  click_when_shown("ZOR", 321, 27);
  EXPECT_EQ(run("&terminal 9999 / &severity &error &ignore / &popup notes.txt 5 30 / after / "
                "&popup none.txt / &popup notes.txt x / &popup notes.txt 1 2 3 4 5"),
            "after / E5: Cannot open file none.txt / Usage: &POPUP <file> / Usage: &POPUP <file>");
  EXPECT_TRUE(std::filesystem::exists("shown"));
}

}  // namespace
}  // namespace zor::test
