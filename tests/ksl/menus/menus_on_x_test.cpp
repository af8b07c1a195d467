// Screen menus as a person uses them: `zorexec run` of a macro that says `&terminal 9999` on a
// private X server with a window manager, picks clicked by xdotool at places found with xwininfo,
// the window closed as a user closes it (wmctrl), judged by what the macro prints and by pixels.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/waiting.h"
#include "harness/workspace.h"
#include "harness/x_server.h"
#include "ksl/menus/sample_menus.h"
#include "platform/window_system/drawing/context.h"
#include "platform/window_system/drawing/text/font.h"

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

using testing::patience;

/// Calls `step` until `done` holds, at most for `limit`; whether it came to hold.
bool until(
    const std::function<bool()>& done, std::chrono::milliseconds limit,
    const std::function<void()>& step = [] {}) {
  for (const auto end = std::chrono::steady_clock::now() + limit;
       std::chrono::steady_clock::now() < end;) {
    if (done()) return true;
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

std::string contents(const char* file) {
  return std::filesystem::exists(file) ? read_file(file) : std::string();
}

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Input that reaches a form while its program is busy between two waits is dispatched there and
// lost when the next wait starts. The form tests therefore switch the menu trace on (it goes to
// standard error, apart from what the macro prints) and send each pick only once the form is back
// in its wait, giving it again when no answer came.
class MenusOnX : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.running()); }
  void TearDown() override {
    if (macro_ <= 0) return;
    // A wait for a window's event does not look for an interrupt: only a kill ends it there.
    kill(macro_, SIGKILL);
    (void)XServer::wait(macro_);
  }

  /// Starts `zorexec run` of the macro: what it prints goes to out.txt, what it traces to
  /// trace.txt.
  void start(std::string_view macro) {
    write_file("m.zml", macro);
    std::filesystem::remove("out.txt");
    std::filesystem::remove("trace.txt");
    macro_ = server_.start({(program_directory() / "zorexec").string(), "run", "m.zml"}, "out.txt",
                           "trace.txt");
  }

  /// Waits for the macro to end; its exit status.
  int finish() {
    int status = 0;
    if (!until([&] { return waitpid(macro_, &status, WNOHANG) == macro_; }, patience)) return -1;
    macro_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  /// Runs xdotool, wmctrl or xwininfo on the server, bounded in time; its exit status.
  int tool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"timeout", std::to_string(patience.count())});
    return server_.run(arguments);
  }

  /// The client area of the window of that title, once it is mapped and the macro, the server
  /// and the window manager have come to rest: a window is mapped before it takes its place.
  std::optional<Place> place_of(const std::string& title) {
    const auto measure = [&]() -> std::optional<Place> {
      if (tool({"sh", "-c", "xwininfo -name '" + title + "' > place.txt 2>/dev/null"}) != 0)
        return std::nullopt;
      Place place;
      bool viewable = false;
      for (const std::string& line : lines_of(read_file("place.txt"))) {
        const auto value = [&](std::string_view key, int& into) {
          if (const auto at = line.find(key); at != std::string::npos)
            into = std::stoi(line.substr(at + key.size()));
        };
        value("Absolute upper-left X:", place.left);
        value("Absolute upper-left Y:", place.top);
        value("Width:", place.width);
        value("Height:", place.height);
        viewable = viewable || line.find("IsViewable") != std::string::npos;
      }
      if (!viewable || place.width <= 0) return std::nullopt;
      return place;
    };
    std::optional<Place> place;
    (void)until(
        [&] {
          if (!measure()) return false;
          if (const auto rest = testing::quiescent(server_.processes()); !rest)
            ADD_FAILURE() << "the macro and its display never came to rest: " << rest.stirring;
          return (place = measure()).has_value();
        },
        patience);
    return place;
  }

  void click(int x, int y) {
    EXPECT_EQ(tool({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}),
              0);
  }

  /// Waits until the macro has printed `text`; all it printed.
  std::string printed(std::string_view text) {
    std::string out;
    until(
        [&] {
          out = contents("out.txt");
          return out.find(text) != std::string::npos;
        },
        patience);
    return out;
  }

  /// Gives the pick, again every 3 s, until `done` holds; whether it came to.
  static bool given_until(const std::function<bool()>& done, const std::function<void()>& pick) {
    return until(
        [&] {
          if (done()) return true;
          pick();
          return until(done, std::chrono::seconds(3));
        },
        patience);
  }

  /// Gives the pick until the macro has printed `text` (`times` times); all it printed.
  std::string printed_after(const std::function<void()>& pick, std::string_view text,
                            std::size_t times = 1) {
    std::string out;
    given_until(
        [&] {
          out = contents("out.txt");
          return occurrences(out, text) >= times;
        },
        pick);
    return out;
  }

  /// The window without a title whose upper-left corner stands at (x, y) of the screen, such as
  /// a popup menu; nothing when there is none.
  std::optional<Place> top_window_at(int x, int y) {
    const std::string tree = untitled_windows();
    const std::regex window(R"(\(has no name\): \(\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+))");
    for (auto it = std::sregex_iterator(tree.begin(), tree.end(), window);
         it != std::sregex_iterator(); ++it) {
      const Place place{std::stoi((*it)[3]), std::stoi((*it)[4]), std::stoi((*it)[1]),
                        std::stoi((*it)[2])};
      if (place.left == x && place.top == y) return place;
    }
    return std::nullopt;
  }

  /// Whether a window of that title is there.
  bool shows(const std::string& title) {
    return tool({"sh", "-c", "xwininfo -name '" + title + "' > /dev/null 2>&1"}) == 0;
  }

  /// How many times a form has come to wait: after each begin, and after each event it took
  /// without ending.
  std::size_t waits() {
    const std::string trace = contents("trace.txt");
    return occurrences(trace, "fm2begin - done") + occurrences(trace, "fm2mng - done, status is 1");
  }

  /// Waits until the shown form waits for its first event.
  bool form_ready() {
    return until([&] { return waits() > 0; }, patience);
  }

  /// Gives the pick until the form has taken it and waits again; whether it did.
  bool answered(const std::function<void()>& pick) {
    const std::size_t before = waits();
    return until(
        [&] {
          pick();
          return until([&] { return waits() > before; }, std::chrono::seconds(6));
        },
        patience);
  }

  /// Sends keys and text to the focused window, as xdotool types them.
  void keys(const std::vector<std::string>& names) {
    std::vector<std::string> command{"xdotool", "key"};
    command.insert(command.end(), names.begin(), names.end());
    EXPECT_EQ(tool(command), 0);
  }
  void type(const std::string& text) { EXPECT_EQ(tool({"xdotool", "type", text}), 0); }

  /// How many pixels of the strip, in the client area of `place`, are darker than the face.
  int dark_pixels(const Place& place, int top, int bottom) {
    const auto shot = server_.screenshot();
    int dark = 0;
    for (int y = place.top + top; y < place.top + bottom; ++y)
      for (int x = place.left + 4; x < place.left + place.width - 8; ++x)
        if (shot.at(x, y).red < 96) ++dark;
    return dark;
  }

  /// Whether the message line under the `rows` rows of `form` says `text`.
  bool says(const Place& form, int rows, std::string_view text);

  /// Closes the window as a user does; judged by what the macro does next.
  void close(const std::string& title) { (void)tool({"wmctrl", "-c", title}); }

  /// The windows without a title on the screen, as xwininfo lists them: popup menus among them.
  std::string untitled_windows() {
    const std::string tree = server_.output_of(
        {"timeout", std::to_string(patience.count()), "xwininfo", "-root", "-children"});
    std::string untitled;
    for (const std::string& line : lines_of(tree))
      if (line.find("(has no name)") != std::string::npos) untitled += line + "\n";
    return untitled;
  }

  /// A click that opens or closes a menu, and the wait until the menus on the screen have changed.
  void click_menu(int x, int y) {
    const std::string before = untitled_windows();
    click(x, y);
    (void)until([&] { return untitled_windows() != before; }, patience);
  }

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
  // File opens its pulldown under the bar, a window of its own with a 3-pixel frame.
  std::optional<Place> pulldown;
  ASSERT_TRUE(given_until(
      [&] { return (pulldown = top_window_at(bar->left, bar->top + bar->height)).has_value(); },
      [&] { click(bar->left + 17, bar->top + 10); }));
  {
    // Open (rows 0 to 17), a separator (8 rows), Recent: only Recent, which opens a cascade,
    // carries the mark, a triangle pointing right whose point stands 6 pixels in from the right
    // of the client area, 7, 5, 3 and 1 pixels high about the middle of the item. It is judged
    // once the mark's point is drawn.
    constexpr Rgb face{192, 192, 192}, ink{0, 0, 0};
    const int point = pulldown->left + pulldown->width - 3 - 6;
    const int open_middle = pulldown->top + 3 + 9, recent_middle = pulldown->top + 3 + 26 + 9;
    testing::Screenshot shot;
    (void)until(
        [&] {
          shot = server_.screenshot();
          return shot.at(point, recent_middle) == ink;
        },
        patience);
    for (int column = 0; column < 5; ++column) {
      const int x = point - 3 + column, half = 3 - column;
      for (int dy = -4; dy <= 4; ++dy) {
        EXPECT_EQ(shot.at(x, recent_middle + dy), std::abs(dy) <= half ? ink : face)
            << "Recent, column " << column << ", row " << dy;
        EXPECT_EQ(shot.at(x, open_middle + dy), face) << "Open, column " << column;
      }
    }
  }
  keys({"Escape"});
  (void)until([&] { return !top_window_at(bar->left, bar->top + bar->height); }, patience);
  const auto pick = [&](std::initializer_list<std::pair<int, int>> places) {
    return [this, &bar, places] {
      for (const auto& [x, y] : places)
        click_menu(bar->left + x, bar->top + y);
    };
  };
  EXPECT_EQ(printed_after(pick({{17, 10}, {35, 31}}), "opened"), "opened\n");
  EXPECT_EQ(printed_after(pick({{59, 10}, {70, 31}}), "about"), "opened\nabout\n");
  // File, then Recent below the separator, then roads in the cascade that opens at its right.
  EXPECT_EQ(printed_after(pick({{17, 10}, {35, 57}, {120, 57}}), "roads"),
            "opened\nabout\nroads\n");
  EXPECT_EQ(printed_after([&] { close("Pulldown"); }, "after"), "opened\nabout\nroads\nafter\n");
  EXPECT_EQ(finish(), 0);
}

// [MENU]'s window is titled with the interpreter's menu context, " zor ".
TEST_F(MenusOnX, AFunctionsMenuAnswersItsPickAndItsCloseEndsTheCallAtOnce) {
  write_file("p.menu",
             "8\n&begin_menu\n&begin_block \"File\"\n&menuitem \"Open\" &type opened\n"
             "&end_block\n&end_menu\n");
  start(
      "&terminal 9999\n&severity &error &ignore\n&type picked [menu p.menu]\n"
      "&type closed [menu p.menu]\n&type after\n");
  const auto first = place_of(" zor");
  ASSERT_TRUE(first);
  EXPECT_EQ(printed_after(
                [&] {
                  click_menu(first->left + 17, first->top + 10);
                  click(first->left + 35, first->top + 31);
                },
                "picked"),
            "picked &TYPE opened\n");
  // The second call's window is closed: the call fails at once with its status 1, and the line
  // that called it with it.
  ASSERT_TRUE(place_of(" zor"));
  EXPECT_TRUE(given_until([&] { return !shows(" zor"); }, [&] { close(" zor"); }));
  EXPECT_EQ(finish(), 0);
  EXPECT_EQ(read_file("out.txt"), "picked &TYPE opened\nafter\n");
  EXPECT_THAT(read_file("trace.txt"),
              ::testing::HasSubstr("Argument  >> p.menu <<  invalid, function MENU"));
}

// -NOCLEAR leaves the menu on the screen after its pick; [MENU -CLEAR] takes it away, and fails
// when there is none.
TEST_F(MenusOnX, AMenuKeptAfterItsPickIsClearedOnce) {
  write_file("p.menu",
             "8\n&begin_menu\n&begin_block \"File\"\n&menuitem \"Open\" &type opened\n"
             "&end_block\n&end_menu\n");
  start(
      "&terminal 9999\n&severity &error &ignore\n&type picked [menu p.menu -NOCLEAR]\n"
      "&type kept\n&type cleared [menu -CLEAR]\n&type again [menu -clear]\n&type after\n");
  const auto menu = place_of(" zor");
  ASSERT_TRUE(menu);
  (void)printed_after(
      [&] {
        click_menu(menu->left + 17, menu->top + 10);
        click(menu->left + 35, menu->top + 31);
      },
      "after");
  EXPECT_EQ(finish(), 0);
  EXPECT_EQ(read_file("out.txt"), "picked &TYPE opened\nkept\ncleared 0\nafter\n");
  EXPECT_THAT(read_file("trace.txt"),
              ::testing::HasSubstr("Argument  >> -clear <<  invalid, function MENU"));
}

// A file that holds no menu of the kind the options ask for is refused for those options; a
// file that cannot be read as a menu at all is refused itself.
TEST_F(MenusOnX, AMenuOfAnotherKindIsRefusedForTheOptionsThatAskedForIt) {
  write_file("p.menu",
             "8\n&begin_menu\n&begin_block \"File\"\n&menuitem \"Open\" &type opened\n"
             "&end_block\n&end_menu\n");
  write_file("junk.menu", "junk\n");
  start(
      "&terminal 9999\n&severity &error &ignore\n&type 1 [menu p.menu -MATRIX]\n"
      "&type 2 [menu p.menu -KEY -FORCE]\n&type 3 [menu junk.menu -PULLDOWN]\n"
      "&type 4 [menu none.menu -PULLDOWN]\n&type after\n");
  EXPECT_EQ(finish(), 0);
  EXPECT_EQ(read_file("out.txt"), "after\n");
  const std::string trace = read_file("trace.txt");
  for (const char* refused : {"-MATRIX", "-KEY", "junk.menu", "none.menu"}) {
    EXPECT_THAT(trace, ::testing::HasSubstr(std::string("Argument  >> ") + refused +
                                            " <<  invalid, function MENU"));
  }
  EXPECT_THAT(trace, ::testing::Not(::testing::HasSubstr(">> p.menu <<")));
}

// Two threads show one menu file: two windows, the second a copy of the first's record and titled
// with its thread. Closing the second ends that thread's menu alone, and the first still picks.
// (Were the first closed, the main thread would end, and with it the run.)
TEST_F(MenusOnX, TwoThreadsShowOneMenuAndClosingOneLeavesTheOtherPicking) {
  write_file("p.menu",
             "8\n&begin_menu\n&begin_block \"File\"\n"
             "&menuitem \"Say\" &type said [show &thread &self]\n"
             "&menuitem \"Second\" &thread &create two &run s2\n&end_block\n&end_menu\n");
  write_file("s2.ksl", "&menu p.menu\n&type two ended\n");
  start("&terminal 9999\n&menu p.menu\n&type first ended\n");
  const auto pick = [&](const Place& bar, int item) {
    return [&, item] {
      click_menu(bar.left + 17, bar.top + 10);
      click(bar.left + 35, bar.top + 31 + 18 * (item - 1));
    };
  };
  const auto first = place_of("Pulldown");
  ASSERT_TRUE(first);
  ASSERT_TRUE(given_until([&] { return shows("two"); }, pick(*first, 2)));
  const auto two = place_of("two");
  ASSERT_TRUE(two);
  EXPECT_EQ(printed_after(pick(*two, 1), "said"), "said two\n");
  EXPECT_EQ(printed_after([&] { close("two"); }, "two ended"), "said two\ntwo ended\n");
  EXPECT_FALSE(shows("two"));
  const std::string said = printed_after(pick(*first, 1), "said", 2);
  EXPECT_THAT(said, ::testing::StartsWith("said two\ntwo ended\nsaid "));
  EXPECT_EQ(printed_after([&] { close("Pulldown"); }, "first ended"), said + "first ended\n");
  EXPECT_EQ(finish(), 0);
}

// What the options of &MENU hand to the menu layer, as the trace tells it (stripe, position and
// size records), and the options it refuses. Each menu that is shown is closed as soon as it is.
TEST_F(MenusOnX, TheOptionsOfAMenuGiveItsPlaceSizeAndStripe) {
  write_file("p.menu",
             "8\n&begin_menu\n&begin_block \"File\"\n&menuitem \"Open\" &type opened\n"
             "&end_block\n&end_menu\n");
  const struct {
    std::string_view options, traced;
  } cases[] = {
      {"&stripe 'My Menu' &force", "STPNEW My Menu|POSNEW -1 0 0 0 0 0 0|SIZNEW 1 0 0"},
      {"&position &ul &screen &lr", "STPNEW Pulldown|POSNEW 11 0 0 0 19 0 0|SIZNEW 1 0 0"},
      {"&position 10 20", "STPNEW Pulldown|POSNEW 0 10 20 0 0 0 0|SIZNEW 1 0 0"},
      {"&position 10 20 &thread none 5 6",
       "KSL WARNING - Thread none does not exist, using &SCREEN|STPNEW Pulldown|"
       "POSNEW 6 10 20 0 0 5 6|SIZNEW 1 0 0"},
      {"&position &cc &display", "STPNEW Pulldown|POSNEW 6 0 0 -2 0 0 0|SIZNEW 1 0 0"},
      {"&position &below &screen &size &canvas 300 200 &top",
       "STPNEW Pulldown|POSNEW 2 0 0 0 0 0 0|SIZNEW 2 300 200"},
      {"&position &below &size 10 10", "Usage"},
      {"&size 0 10", "Invalid width|Usage"},
      {"&size &frame 10 -1", "Invalid height|Usage"},
      {"&top &top", "Usage"},
      {"&position &u", "Invalid absolute position|Usage"},
      {"&position x 1", "Invalid X coordinate|Usage"},
      {"&position 1 y", "Invalid Y coordinate|Usage"},
  };
  std::string macro = "&terminal 9999\n&severity &error &ignore\n&trace& gen\n";
  for (const auto& [options, traced] : cases)
    macro += "&type case\n&menu p.menu " + std::string(options) + "\n";
  const int closer = server_.start(
      {"sh", "-c", "while :; do wmctrl -c Pulldown; wmctrl -c 'My Menu'; sleep 0.2; done"});
  start(macro + "&trace& gen off\n&type after\n");
  const int status = finish();
  XServer::stop(closer);
  ASSERT_EQ(status, 0);
  // The trace of each case, from the line that announces it to the next.
  std::vector<std::string> seen;
  for (const std::string& line : lines_of(read_file("trace.txt"))) {
    const std::string text = line.substr(std::min(line.find_first_not_of("* "), line.size()));
    if (text == "KSL directive &type case") {
      seen.emplace_back();
      continue;
    }
    const bool told = text.starts_with("STPNEW") || text.starts_with("POSNEW") ||
                      text.starts_with("SIZNEW") || text.starts_with("KSL WARNING") ||
                      text.starts_with("Usage: &MENU <menu_file> {&PULLDOWN") ||
                      text.starts_with("KSL ERROR");
    if (seen.empty() || !told) continue;
    const std::string word = text.starts_with("KSL ERROR") ? text.substr(14, text.find('\\') - 14)
                             : text.starts_with("Usage")   ? "Usage"
                                                           : text;
    seen.back() += (seen.back().empty() ? "" : "|") + word;
  }
  ASSERT_EQ(seen.size(), std::size(cases));
  for (std::size_t n = 0; n < seen.size(); ++n)
    EXPECT_EQ(seen[n], cases[n].traced) << cases[n].options;
}

TEST_F(MenusOnX, AMatrixShowsItsHeadingAndOneButtonAChoice) {
  write_file("m.menu", "3\n1 -1\nPick a colour\nred &type red\n'dark blue' &type blue\ngreen\n");
  start("&terminal 9999\n&menu m.menu\n&type after\n");
  const auto matrix = place_of("Matrix");
  ASSERT_TRUE(matrix);
  // The buttons stand one under the other below the heading: dark blue is the second.
  EXPECT_EQ(printed_after([&] { click(matrix->left + 35, matrix->top + 72); }, "blue"), "blue\n");
  EXPECT_EQ(printed_after([&] { close("Matrix"); }, "after"), "blue\nafter\n");
  EXPECT_EQ(finish(), 0);
}

TEST_F(MenusOnX, ASidebarIsAColumnOfMenuButtonsInItsOwnWindow) {
  write_file("s.menu", "2\nFirst &type one\nSecond &type two\n");
  start("&terminal 9999\n&menu s.menu\n&type after\n");
  const auto sidebar = place_of("Sidebar");
  ASSERT_TRUE(sidebar);
  EXPECT_GT(sidebar->height, sidebar->width / 4);
  EXPECT_EQ(printed_after([&] { close("Sidebar"); }, "after"), "after\n");
  EXPECT_EQ(finish(), 0);
}

TEST_F(MenusOnX, QueriesAndResponsesOfAMacroPopUpOnceItsMessagesDo) {
  start(
      "&terminal 9999\n&messages &popup\n&type [query 'Delete roads']\n"
      "&type [response 'Name' abc]\n&type [query 'Go on' maybe]\n&messages &on\n");
  const auto query = place_of("Query");
  ASSERT_TRUE(query);
  // YES stands at column 12 of row 2, eight pixels a column and about twenty a row.
  EXPECT_TRUE(given_until([&] { return shows("Response"); },
                          [&] { click(query->left + 11 * 8 + 16, query->top + 38); }));
  // Each answer brings the next window; what was printed reaches the file at the end.
  ASSERT_TRUE(place_of("Response"));
  EXPECT_TRUE(given_until([&] { return !shows("Response") && shows("Query"); },
                          [&] { close("Response"); }));
  ASSERT_TRUE(place_of("Query"));
  EXPECT_TRUE(given_until([&] { return !shows("Query"); }, [&] { close("Query"); }));
  EXPECT_EQ(finish(), 0);
  EXPECT_EQ(read_file("out.txt"), ".TRUE.\nabc\nmaybe\n");
}

TEST_F(MenusOnX, WithoutPopUpMessagesAQueryIsAskedOnTheLine) {
  start("&terminal 9999\n&type [query 'Delete roads' .FALSE.]\n&type done\n");
  // No window: the line terminal reads standard input, which is empty, and takes the default.
  EXPECT_NE(printed("done").find("done"), std::string::npos);
  EXPECT_EQ(tool({"sh", "-c", "wmctrl -l | grep -q Query"}), 1);
  EXPECT_EQ(finish(), 0);
}

// The form's rows stand 25 pixels apart from 13 down; the boxes begin 65 pixels in; OK and
// Cancel are on the last row at 25 and 75; the message line is the strip below it.
constexpr int row_step = 25, first_row = 13, box_left = 65, message_top = 158, message_bottom = 168;
constexpr int row(int n) { return first_row + (n - 1) * row_step; }

TEST_F(MenusOnX, AFormChecksItsFieldsAndHandsBackWhatWasEntered) {
  write_file("f.menu", f_menu);
  start("&terminal 9999\n&trace& menu on\n&menu f.menu\n&type after\n");
  const auto form = place_of("Form");
  ASSERT_TRUE(form);
  ASSERT_TRUE(form_ready());
  const auto at = [&](int x, int n) {
    return [&, x, n] { click(form->left + x, form->top + row(n)); };
  };
  const auto message = [&] { return dark_pixels(*form, message_top, message_bottom); };
  // All five rows, the buttons and the message line are inside the window.
  ASSERT_GE(form->height, message_bottom);
  EXPECT_EQ(message(), 0);
  ASSERT_TRUE(answered(at(25, 6)));  // OK
  EXPECT_GT(message(), 0) << "no message that Name must be filled in";
  // Every event clears the message line; the first click into a box is one.
  ASSERT_TRUE(answered(at(box_left + 20, 1)));
  EXPECT_EQ(message(), 0);
  type("roads");
  // A click into Count takes what Name holds first; Count then gets what is typed.
  ASSERT_TRUE(answered(at(box_left + 20, 2)));
  type("12");
  ASSERT_TRUE(answered([&] { keys({"Tab"}); }));
  EXPECT_GT(message(), 0) << "no range message";
  // A second click into the same box is no event: the old value is back in it.
  at(box_left + 20, 2)();
  type("7");
  ASSERT_TRUE(answered([&] { keys({"Tab"}); }));
  ASSERT_TRUE(answered(at(box_left + 20, 3)));
  keys({"End", "BackSpace"});
  type("40");
  ASSERT_TRUE(answered([&] { keys({"Tab"}); }));
  ASSERT_TRUE(answered(at(113, 4)));  // green
  ASSERT_TRUE(answered(at(69, 5)));   // the check box
  EXPECT_EQ(printed_after(at(25, 6), "done"), "done roads 7 40 G .FALSE.\n");
  // Closing the window ends the form and the menu: the macro goes on.
  EXPECT_EQ(printed_after([&] { close("Form"); }, "after"), "done roads 7 40 G .FALSE.\nafter\n");
  EXPECT_EQ(finish(), 0);
}

// Cancel gives no values back, not even one typed into a box and not yet entered.
TEST_F(MenusOnX, CancelEndsTheFormAndKeepsTheVariables) {
  write_file("f.menu", f_menu);
  const std::string macro =
      "&terminal 9999\n&sv nm old\n&sv cnt 3\n&sv lv 20\n&sv cl B\n&sv sh .TRUE.\n"
      "&trace& menu on\n&menu f.menu\n&type kept %nm% %cnt% %lv% %cl% %sh%\n";
  for (const bool typing : {false, true}) {
    SCOPED_TRACE(typing ? "after typing" : "at once");
    start(macro);
    const auto form = place_of("Form");
    ASSERT_TRUE(form);
    ASSERT_TRUE(form_ready());
    if (typing) {
      // The check box (INITIAL .TRUE.) changes in the form only; what is typed into Name is not
      // entered before Cancel.
      ASSERT_TRUE(answered([&] { click(form->left + 69, form->top + row(5)); }));
      ASSERT_TRUE(answered([&] { click(form->left + box_left + 20, form->top + row(1)); }));
      type("roads");
    }
    EXPECT_EQ(printed_after([&] { click(form->left + 75, form->top + row(6)); }, "kept"),
              "cancelled\nkept old 3 20 B .TRUE.\n");
    EXPECT_EQ(finish(), 0);
  }
}

/// Whether `text`, as the standard face draws it, stands in the shot with its upper-left corner
/// within a few pixels right of and below (x, y); its ink light on a selected row, else dark.
bool reads(const testing::Screenshot& shot, int x, int y, std::string_view text, bool selected) {
  const auto& font = window_system::Font::standard();
  if (!font) return false;
  const auto extent = font->extent(text);
  window_system::Surface rendering(extent.width, extent.height, window_system::white);
  window_system::DrawingContext context(rendering, {0, 0}, rendering.bounds());
  context.set_background_mode(window_system::BackgroundMode::transparent);
  context.text({0, 0}, text);
  const auto inked = [&](const Rgb& seen) { return selected ? seen.red > 160 : seen.red < 96; };
  for (int dy = 0; dy <= 4; ++dy) {
    for (int dx = 0; dx <= 6; ++dx) {
      bool same = true;
      for (int row = 0; row < rendering.height() && same; ++row)
        for (int column = 0; column < rendering.width() && same; ++column)
          same = (rendering.at(column, row) != window_system::white) ==
                 inked(shot.at(x + dx + column, y + dy + row));
      if (same) return true;
    }
  }
  return false;
}

// A form's scrolling list as the form tests lay it out: entries 15 pixels high from (44, 31) of
// the client area, the first selected.
constexpr int list_left = 44, list_top = 31, list_entry = 15;

/// Whether entry `n` (from 1) of that list shows `text`.
bool list_entry_reads(const testing::Screenshot& shot, const Place& form, int n,
                      std::string_view text) {
  return reads(shot, form.left + list_left, form.top + list_top + (n - 1) * list_entry, text,
               n == 1);
}

bool MenusOnX::says(const Place& form, int rows, std::string_view text) {
  const auto shot = server_.screenshot();
  for (int y = row(rows) + 8; y < row(rows) + 24; y += 4)
    for (int x = 0; x < 24; x += 6)
      if (reads(shot, form.left + x, form.top + y, text, false)) return true;
  return false;
}

// The range message of a REAL field gives its limits as they stand, and a logical value begins at
// its first character: " y" is refused, and the field hands back nothing.
TEST_F(MenusOnX, ARangeMessageTellsTheLimitsAsTheyStandAndALogicalBeginsAtOnce) {
  write_file("r.menu",
             "7\nRatio  %q\nAnswer %l\n %ok\n%q INPUT qv 30 RANGE 1.5 2.25 REAL\n"
             "%l INPUT lv 10 LOGICAL\n%ok BUTTON OK &type done %qv% %lv%\n");
  start("&terminal 9999\n&trace& menu on\n&menu r.menu\n");
  const auto form = place_of("Form");
  ASSERT_TRUE(form);
  ASSERT_TRUE(form_ready());
  const auto at = [&](int x, int n) {
    return [&, x, n] { click(form->left + x, form->top + row(n)); };
  };
  ASSERT_TRUE(answered(at(box_left + 20, 1)));
  type("1.4");
  ASSERT_TRUE(answered([&] { keys({"Tab"}); }));
  // The message line is the strip below the row of OK.
  const auto shows_message = [&](std::string_view text) {
    const auto shot = server_.screenshot();
    for (int y = row(3) + 8; y < row(3) + 24; y += 4)
      for (int x = 0; x < 24; x += 6)
        if (reads(shot, form->left + x, form->top + y, text, false)) return true;
    return false;
  };
  EXPECT_TRUE(shows_message("Value must be between 1.5 and 2.25"));
  EXPECT_FALSE(shows_message("Value must be between 2 and 2"));
  at(box_left + 20, 1)();
  type("1.6");
  ASSERT_TRUE(answered([&] { keys({"Tab"}); }));
  ASSERT_TRUE(answered(at(box_left + 20, 2)));
  type(" y");
  ASSERT_TRUE(answered([&] { keys({"Tab"}); }));
  EXPECT_EQ(printed_after(at(25, 3), "done"), "done 1.6\n");
}

// Help asked for (the right button) on a field whose source does not parse as the arguments of
// its GET function leaves on the message line, below the two rows, what the function's own
// parser says of it.
TEST_F(MenusOnX, AFieldsPopupWhoseSourceDoesNotParseSaysWhatItsParserSays) {
  std::filesystem::create_directory("ws");
  write_file("p.menu",
             "7\nCover %cv\nPick  %pk\n%cv INPUT cv 50 COVERAGE ws -SQUARE\n"
             "%pk INPUT pk 50 CHOICE -FILE\n");
  start("&terminal 9999\n&trace& menu on\n&menu p.menu\n");
  const auto form = place_of("Form");
  ASSERT_TRUE(form);
  ASSERT_TRUE(form_ready());
  const auto shows_message = [&](std::string_view text) { return says(*form, 2, text); };
  for (const auto& [row_number, message] :
       {std::pair{1, "KSL ERROR - Argument  >> -SQUARE <<  invalid, function GETCOVER"},
        std::pair{2, "KSL ERROR - Argument >> -FILE << invalid, function GETCHOICE"}}) {
    ASSERT_TRUE(answered([&, n = row_number] {
      EXPECT_EQ(tool({"xdotool", "mousemove", std::to_string(form->left + box_left + 20),
                      std::to_string(form->top + row(n)), "click", "3"}),
                0);
    }));
    EXPECT_TRUE(shows_message(message)) << message;
    EXPECT_FALSE(shows_message("Error activating popup")) << row_number;
  }
}

// A LIBRARY input that refuses what was typed says what kind of object its source asks for.
TEST_F(MenusOnX, ALibraryInputNamesTheObjectItAsksFor) {
  write_file("t.menu", "7\nTile %tl\n%tl INPUT tl 30 LIBRARY -TILE towns\n");
  start("&terminal 9999\n&trace& menu on\n&menu t.menu\n");
  const auto form = place_of("Form");
  ASSERT_TRUE(form);
  ASSERT_TRUE(form_ready());
  ASSERT_TRUE(answered([&] { click(form->left + box_left + 20, form->top + row(1)); }));
  type("north");
  ASSERT_TRUE(answered([&] { keys({"Tab"}); }));
  EXPECT_TRUE(says(*form, 1, "Invalid tile"));
  EXPECT_FALSE(says(*form, 1, "Invalid library object"));
}

// A FILE list follows the directory its source names: with none yet a message and one blank
// entry, then a.txt and b.txt of the first (not c.dat), x.txt of the second.
TEST_F(MenusOnX, AFileListFollowsTheDirectoryTypedIntoTheForm) {
  for (const char* file : {"d1/a.txt", "d1/b.txt", "d1/c.dat", "d2/x.txt"})
    write_file(file, "");
  write_file("d.menu",
             "7\nDir  %dir\nFile %file\n%dir INPUT dr 60 CHARACTER\n"
             "%file INPUT fl 40 SCROLL YES FILE '%dr%/*.txt'\n");
  start("&terminal 9999\n&trace& menu on\n&menu d.menu\n");
  const auto form = place_of("Form");
  ASSERT_TRUE(form);
  ASSERT_TRUE(form_ready());
  // The message line's inside is rows 124 to 137.
  constexpr int entry = list_entry;
  const auto entry_reads = [&](const testing::Screenshot& shot, int n, std::string_view name) {
    return list_entry_reads(shot, *form, n, name);
  };
  const auto entry_ink = [&](const testing::Screenshot& shot, int n) {
    int ink = 0;
    for (int y = list_top + (n - 1) * entry + 1; y < list_top + n * entry - 1; ++y)
      for (int x = list_left + 1; x < list_left + 200; ++x) {
        const Rgb seen = shot.at(form->left + x, form->top + y);
        ink += (n == 1 ? seen.red > 160 : seen.red < 96) ? 1 : 0;
      }
    return ink;
  };
  // DR is not defined when the form begins.
  auto shot = server_.screenshot();
  EXPECT_EQ(entry_ink(shot, 1), 0);
  EXPECT_EQ(entry_ink(shot, 2), 0);
  EXPECT_GT(dark_pixels(*form, 126, 136), 0) << "no message that DR must be defined";
  ASSERT_TRUE(answered([&] { click(form->left + 80, form->top + 13); }));
  const auto into_dir = [&](const std::string& text) {
    keys({"End", "BackSpace", "BackSpace"});
    if (!text.empty()) type(text);
    return answered([&] { keys({"Tab"}); });
  };
  ASSERT_TRUE(into_dir("d1"));
  shot = server_.screenshot();
  EXPECT_TRUE(entry_reads(shot, 1, "a.txt"));
  EXPECT_TRUE(entry_reads(shot, 2, "b.txt"));
  EXPECT_EQ(entry_ink(shot, 3), 0);
  click(form->left + 80, form->top + 13);
  ASSERT_TRUE(into_dir("d2"));
  shot = server_.screenshot();
  EXPECT_TRUE(entry_reads(shot, 1, "x.txt"));
  EXPECT_EQ(entry_ink(shot, 2), 0);
}

// A list of words read from a file shows the file as it stands when the list is asked for: the
// words of the named file, none for a file that is not there, and the new words of a file
// rewritten since it was last read.
TEST_F(MenusOnX, AListReadFromAFileShowsTheFileAsItNowStands) {
  write_file("words.txt", "alder\nbirch\n");
  write_file("w.menu",
             "7\nName %name\nWord %word\n%name INPUT nm 60 CHARACTER\n"
             "%word INPUT wd 40 SCROLL YES CHOICE -FILE '%nm%.txt'\n");
  start("&terminal 9999\n&trace& menu on\n&menu w.menu\n");
  const auto form = place_of("Form");
  ASSERT_TRUE(form);
  ASSERT_TRUE(form_ready());
  const auto entry_reads = [&](const testing::Screenshot& shot, int n, std::string_view word) {
    return list_entry_reads(shot, *form, n, word);
  };
  const auto into_name = [&](const std::string& text) {
    click(form->left + 80, form->top + 13);
    keys({"End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace"});
    type(text);
    return answered([&] { keys({"Tab"}); });
  };
  ASSERT_TRUE(into_name("words"));
  auto shot = server_.screenshot();
  EXPECT_TRUE(entry_reads(shot, 1, "alder"));
  EXPECT_TRUE(entry_reads(shot, 2, "birch"));
  write_file("words.txt", "cedar\nelm\nfir\n");
  ASSERT_TRUE(into_name("trees"));
  shot = server_.screenshot();
  EXPECT_FALSE(entry_reads(shot, 1, "alder"));
  EXPECT_FALSE(entry_reads(shot, 1, "cedar"));
  ASSERT_TRUE(into_name("words"));
  shot = server_.screenshot();
  EXPECT_TRUE(entry_reads(shot, 1, "cedar"));
  EXPECT_TRUE(entry_reads(shot, 2, "elm"));
  EXPECT_TRUE(entry_reads(shot, 3, "fir"));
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
