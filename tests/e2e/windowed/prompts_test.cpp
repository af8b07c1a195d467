// The questions a macro asks in windows, answered with the pointer and the keys as a user
// answers them, with a window manager and without: responses, queries, pop-up lists, the lists
// and buttons of forms, and the loss of the display. Places in a window are worked out from the
// form grid of the windowed terminal's font, DejaVu Sans of 13 pixels: character cells W = 8
// pixels wide and H = 15 high, rows R = H + trunc(0.566 H) = 23 high after a gap G =
// trunc(0.15 H) = 2, so that row r starts at 23 (r - 1) + 2 r and column c at 8 (c - 1).

#include <signal.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/windowed/session.h"

namespace zor::test {
namespace {

using ::testing::HasSubstr;

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

constexpr int cell_width = 8;
constexpr int row_height = 23;
constexpr int row_gap = 2;

constexpr int column_left(int column) { return cell_width * (column - 1); }
constexpr int row_top(int row) { return row_height * (row - 1) + row_gap * row; }

class Prompts : public Windowed, public ::testing::WithParamInterface<XServer::Manager> {
 protected:
  Prompts() : Windowed(GetParam()) {}

  /// The window of that title once it is shown and waits for an answer, with the pointer over
  /// its middle, so that keys reach it with no manager to give it the keyboard.
  std::optional<Rect> answering(std::string_view title) {
    auto shown = window(title);
    // point_at waits until the program has come to rest: a form takes no keys until its fields
    // are filled in and it waits.
    if (shown) point_at(shown->x + shown->width / 2, shown->y + shown->height / 2);
    return shown;
  }
};

std::string manager_name(const ::testing::TestParamInfo<XServer::Manager>& info) {
  return info.param == XServer::Manager::openbox ? "openbox" : "unmanaged";
}

INSTANTIATE_TEST_SUITE_P(Managers, Prompts,
                         ::testing::Values(XServer::Manager::none, XServer::Manager::openbox),
                         manager_name);

// The response form: the prompt in row 1, the line in row 2, OK in row 3 at column 32 / 2; a
// button is as wide as its text and two cells.
constexpr int ok_x = column_left(16) + 12;
constexpr int ok_y = row_top(3) + row_height / 2;

TEST_P(Prompts, WhatIsTypedIntoAResponseIsTheAnswer) {
  constexpr std::string_view ask = "&s a [response 'Name' abc]\n&type got %a%\n";
  std::string macro = "&terminal 9999\n&messages &popup\n";
  for (int times = 0; times < 5; ++times)
    macro += ask;
  start(macro);
  // OK, Return, Tab, Return on the default as it stands, and Escape, which cancels.
  const std::vector<std::vector<std::string>> ways = {{}, {"Return"}, {"Tab"}, {}, {}};
  std::string expected;
  for (std::size_t way = 0; way < ways.size(); ++way) {
    const auto form = answering("Response");
    ASSERT_TRUE(form) << way;
    if (way < 3) {
      keys({"BackSpace", "BackSpace", "BackSpace"});
      type("roads");
    }
    if (way == 0) click(*form, ok_x, ok_y);
    if (way == 3) keys({"Return"});
    if (way == 4) keys({"Escape"});
    keys(ways[way]);
    expected += way < 3 ? "got roads\n" : "got abc\n";
    EXPECT_EQ(output_with(expected), expected) << way;
  }
  EXPECT_EQ(finished(), 0);
}

TEST_P(Prompts, AQueryAnswersSpaceWithItsDefaultAndEscapeCancels) {
  struct Case {
    std::string_view otherwise;
    std::vector<std::string> passed_over;  ///< keys that press no button of the query
    std::string_view key;
    std::string_view answer;
  };
  const std::vector<Case> cases = {{"maybe", {"Return", "Tab"}, "space", "maybe"},
                                   {"", {}, "space", ".FALSE."},
                                   {".true.", {"Tab"}, "space", ".TRUE."},
                                   {"maybe", {}, "Escape", "maybe"},
                                   {"", {"Return"}, "Escape", ".FALSE."}};
  std::string macro = "&terminal 9999\n&messages &popup\n";
  for (const Case& asked : cases)
    macro += "&s a [query 'Go on' " + std::string(asked.otherwise) + "]\n&type got %a%\n";
  start(macro);
  std::string expected;
  for (const Case& asked : cases) {
    const auto query = answering("Query");
    ASSERT_TRUE(query) << asked.key;
    // The form is 32 columns wide and a cell more on each side.
    EXPECT_EQ(query->width, 34 * cell_width);
    if (!asked.passed_over.empty()) {
      keys(asked.passed_over);
      EXPECT_EQ(output_with(expected, std::chrono::seconds(0)), expected) << asked.key;
    }
    keys({std::string(asked.key)});
    expected += "got " + std::string(asked.answer) + "\n";
    EXPECT_EQ(output_with(expected), expected) << asked.key;
  }
  EXPECT_EQ(finished(), 0);
}

TEST_P(Prompts, APopUpListTakesTheKeyboardWhereverThePointerIs) {
  start(
      "&terminal 9999\n&s a [getchoice red green blue yellow]\n&type got %a%\n"
      "&s a [getchoice red green]\n&type got %a%.\n");
  // The list has no title: it is found as the one window of its size, 326 by 216 pixels.
  ASSERT_TRUE(window_sized(326, 216));
  point_at(1, 1);
  keys({"End", "Up", "Return"});
  EXPECT_EQ(output_with("got blue\n"), "got blue\n");
  ASSERT_TRUE(window_sized(326, 216));
  point_at(1, 1);
  keys({"Escape"});
  // Cancelled, the list answers with a blank.
  EXPECT_THAT(output_with("."), HasSubstr("got  .\n"));
  EXPECT_EQ(finished(), 0);
}

TEST_P(Prompts, AChosenCoverageOrFileComesBackAsTheFileSystemSpellsIt) {
  // Two workspaces whose names differ only in case, a coverage lk in each.
  const std::filesystem::path here = std::filesystem::current_path();
  for (const char* workspace : {"P_Q", "p_q"}) {
    std::filesystem::create_directory(workspace);
    std::filesystem::current_path(workspace);
    const Outcome import =
        zorexec({"moss", "import", source_path("examples/moss/wells.moss").string(), "lk",
                 "--class", "point"});
    std::filesystem::current_path(here);
    ASSERT_EQ(import.status, 0) << import;
  }
  write_file("P_Q/Notes.TXT", "");
  start(
      "&workspace P_Q\n&terminal 9999\n&s a [getcover * -point]\n&type got %a%\n"
      "&s a [getfile *.txt -file]\n&type got %a%\n");
  for (const std::string_view picked : {"/P_Q/lk", "/P_Q/Notes.TXT"}) {
    ASSERT_TRUE(window_sized(326, 216));
    point_at(1, 1);
    keys({"End", "Return"});
    const std::string expected = "got " + here.string() + std::string(picked) + "\n";
    EXPECT_THAT(output_with(expected), HasSubstr(expected));
  }
  EXPECT_EQ(finished(), 0);
}

TEST_P(Prompts, AClickInAFormsScrollListChoosesTheEntry) {
  write_file("a.txt", "");
  write_file("b.txt", "");
  write_file("c.txt", "");
  // Each list stands at column 6 of row 1, 12 columns wide, and OK at column 20.
  write_file("f.menu",
             "7\nPick %fil          %ok\n%fil INPUT fl 12 SCROLL YES ROWS 3 FILE '*.txt'\n"
             "%ok BUTTON OK &return\n");
  write_file("c.menu",
             "7\nPick %col          %ok\n%col INPUT cl 12 SCROLL YES ROWS 3 CHOICE red green blue\n"
             "%ok BUTTON OK &return\n");
  start(
      "&terminal 9999\n&s fl a.txt\n&s cl green\n&menu f.menu\n&type files done\n"
      "&menu c.menu\n&type colours done\n&type got %fl% %cl%\n");
  // Entries are a cell high inside a frame of two pixels.
  const auto entry_y = [](int entry) { return row_top(1) + 2 + 15 * entry + 7; };
  const int entry_x = column_left(6) + 30;
  const int button_x = column_left(20) + 12, button_y = row_top(1) + row_height / 2;
  for (const auto& [entry, title] : {std::pair{1, "files"}, std::pair{2, "colours"}}) {
    const auto form = window("Form");
    ASSERT_TRUE(form) << title;
    click(*form, entry_x, entry_y(entry));
    // The next form is looked for only once this one has answered, so that it is not this one.
    click_until(*form, button_x, button_y, std::string(title) + " done");
  }
  EXPECT_EQ(output_with("got"), "files done\ncolours done\ngot b.txt blue\n");
  EXPECT_EQ(finished(), 0);
}

// Help asked for on a field with a choice source (its right button) pops the source's list up
// with its top left at the field's bottom left: the field stands at column 6 of row 1, so the
// list at (column_left(6), row_top(1) + row_height) of the form. It offers "_none_" where the
// source asks for it and never "_other_", so its entries are _none_, red, dark blue, green. A
// pick goes into the field as it was chosen; "_none_" and Cancel leave the value it had. The
// menu trace tells when the form waits, and the list is found by its size, 326 by 216 pixels.
TEST_P(Prompts, AFieldsPopupStandsUnderTheFieldAndPutsThePickInItAsChosen) {
  write_file("c.menu",
             "7\nPick %col          %ok\n"
             "%col INPUT cl 12 CHOICE red 'dark blue' green -NONE -OTHER\n"
             "%ok BUTTON OK &return\n");
  struct Case {
    std::vector<std::string> keys;
    std::string_view value;
  };
  const std::vector<Case> cases = {
      {{"End", "Up", "Return"}, "dark blue"}, {{"Home", "Return"}, "green"}, {{"Escape"}, "green"}};
  std::string macro = "&terminal 9999\n&trace& menu on\n";
  for (std::size_t n = 0; n < cases.size(); ++n)
    macro +=
        fmt::format("&s cl green\n&menu c.menu\n&listvar &file v{0}.txt cl\n&type done {0}\n", n);
  start(macro);
  constexpr auto deadline = std::chrono::minutes(1);
  const auto waits = [&] {
    const std::string trace = errors();
    return occurrences(trace, "fm2begin - done") + occurrences(trace, "fm2mng - done, status is 1");
  };
  const auto next_wait = [&](std::size_t before) {
    return until([&] { return waits() > before; }, deadline);
  };
  std::size_t seen = 0;
  for (std::size_t n = 0; n < cases.size(); ++n) {
    ASSERT_TRUE(next_wait(seen)) << n;
    seen = waits();
    const auto form = window("Form");
    ASSERT_TRUE(form) << n;
    server_.run({"xdotool", "mousemove", std::to_string(form->x + column_left(6) + 30),
                 std::to_string(form->y + row_top(1) + row_height / 2), "click", "3"});
    std::optional<Rect> popup;
    ASSERT_TRUE(until([&] { return (popup = sized_now(326, 216)).has_value(); }, deadline)) << n;
    EXPECT_EQ(popup->x, form->x + column_left(6)) << n;
    EXPECT_EQ(popup->y, form->y + row_top(1) + row_height) << n;
    ASSERT_TRUE(until([&] { return has_keyboard(*popup); }, deadline)) << n;
    for (const std::string& key : cases[n].keys)
      server_.run({"xdotool", "key", key});
    ASSERT_TRUE(next_wait(seen)) << n;
    seen = waits();
    click(*form, column_left(20) + 12, row_top(1) + row_height / 2);
    const std::string done = fmt::format("done {}\n", n);
    EXPECT_THAT(output_with(done), HasSubstr(done));
    EXPECT_EQ(read_file(fmt::format("v{}.txt", n)), fmt::format("CL {}\n", cases[n].value)) << n;
  }
  EXPECT_EQ(finished(), 0);
}

// Over a SYMBOL field the popup is the symbol chooser (below). It reads the source as
// [GETSYMBOL] reads its arguments, so its list holds the four numbers of the range 1-3,7 (the
// fourth entry, 7, spans the 15 rows from 6 + 15 * 3) and no prompt stands above it. It offers
// "none" where the source asks for it but never "other": its one button stands at column
// 32 / 2 - 2 = 14 of the row under the list, where with "other" too "none" stood at column 8 and
// "other" at 18.
TEST_P(Prompts, AFieldsSymbolChooserKeepsItsRangeAndOffersNoOther) {
  write_file("s.menu", "7\nMark %sym\n%sym INPUT sy 6 SYMBOL -MARKER -NONE -OTHER -RANGE 1-3,7\n");
  start("&terminal 9999\n&trace& menu on\n&menu s.menu\n");
  ASSERT_TRUE(until([&] { return errors().find("fm2begin - done") != std::string::npos; },
                    std::chrono::minutes(1)));
  const auto form = window("Form");
  ASSERT_TRUE(form);
  server_.run({"xdotool", "mousemove", std::to_string(form->x + column_left(6) + 20),
               std::to_string(form->y + row_top(1) + row_height / 2), "click", "3"});
  const auto chooser = answering("Symbols");
  ASSERT_TRUE(chooser);
  const auto shot = server_.screenshot();
  constexpr testing::Rgb white{255, 255, 255};
  constexpr int button_top = 111;
  const auto edge_at = [&](int column) {
    return shot.at(chooser->x + column_left(column), chooser->y + button_top + 9) == white;
  };
  EXPECT_TRUE(edge_at(14));
  EXPECT_FALSE(edge_at(8));
  EXPECT_FALSE(edge_at(18));
  int seven = 0;
  for (int y = 6 + 15 * 3; y < 6 + 15 * 4; ++y)
    for (int x = 4; x < 20; ++x)
      seven += shot.at(chooser->x + x, chooser->y + y) == testing::Rgb{0, 0, 0} ? 1 : 0;
  EXPECT_GT(seven, 0);
}

TEST_P(Prompts, AButtonRunsItsLineAndItsFormStaysUntilItsMenuEnds) {
  write_file("b.menu",
             "7\nGo %say     %done\n%say BUTTON Say &type said\n%done BUTTON Done &return\n");
  start("&terminal 9999\n&menu b.menu\n&type after\n");
  const auto form = window("Form");
  ASSERT_TRUE(form);
  const int middle = row_top(1) + row_height / 2;
  click_until(*form, column_left(4) + 12, middle, "said");
  click(*form, column_left(4) + 12, middle);
  EXPECT_EQ(output_with("said\nsaid\n"), "said\nsaid\n");
  click(*form, column_left(13) + 12, middle);
  EXPECT_EQ(output_with("after"), "said\nsaid\nafter\n");
  EXPECT_EQ(finished(), 0);
}

// The symbol chooser is a form of its own, 32 columns wide: the symbol list of five entries from
// row 1, and in the row under it "none" at column 32 / 3 - 2 = 8 and "other" at column
// 2 * 32 / 3 - 3 = 18. A button is a face with a white edge on its left and top and a grey one on
// its right and bottom, "none" as wide as its text and two cells.
TEST_P(Prompts, TheSymbolChooserIsAFormWithItsOwnButtons) {
  start(
      "&terminal 9999\n&s a [getsymbol -marker -none -other -range 1-3,7]\n&type got %a%.\n"
      "&s a [getsymbol -marker -range 1-3,7]\n&type got %a%.\n");
  const auto chooser = answering("Symbols");
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->width, 34 * cell_width);
  const auto shot = server_.screenshot();
  constexpr testing::Rgb face{192, 192, 192};
  constexpr testing::Rgb white{255, 255, 255};
  constexpr testing::Rgb grey{128, 128, 128};
  // The list holds the first entry chosen, in navy, and white below it.
  const int x = chooser->x, y = chooser->y;
  EXPECT_EQ(shot.at(x + column_left(4), y + 10), (testing::Rgb{0, 0, 128}));
  EXPECT_EQ(shot.at(x + column_left(4), y + 50), white);
  // The buttons' row starts 111 pixels down, below the list's frame, and is a row high.
  constexpr int button_top = 111;
  const int none_left = column_left(8), none_right = none_left + 6 * cell_width - 1;
  const int other_left = column_left(18);
  for (const int left : {none_left, other_left}) {
    EXPECT_EQ(shot.at(x + left, y + button_top + 9), white) << left;
    EXPECT_EQ(shot.at(x + left + 4, y + button_top), white) << left;
    EXPECT_EQ(shot.at(x + left + 4, y + button_top + 1), face) << left;
    EXPECT_EQ(shot.at(x + left + 4, y + button_top + row_height - 1), grey) << left;
  }
  EXPECT_EQ(shot.at(x + none_right, y + button_top + 9), grey);
  EXPECT_EQ(shot.at(x + none_right + 1, y + button_top + 9), face);
  // "none" answers with a blank, as a cancelled list does.
  click_until({}, x + none_left + 3 * cell_width, y + button_top + row_height / 2, "got  .");
  EXPECT_EQ(output_with("got  ."), "got  .\n");
  // Closed by its window manager, the chooser answers with a blank too.
  if (GetParam() == XServer::Manager::openbox) {
    ASSERT_TRUE(answering("Symbols"));
    close_window("Symbols");
    EXPECT_EQ(output_with("got  .\ngot  ."), "got  .\ngot  .\n");
    EXPECT_EQ(finished(), 0);
  }
}

// Without a prompt the chooser's list is its first field, at row 1, and shows the numbers of the
// range: a box at row_top(1) = 2 framed by a black line, two pixels of face and the grey line of
// its sunken edge, so that entry e (from 0) spans the 15 rows from 6 + 15 e, its digit drawn from
// x = 7 and from 3 rows below the entry's top. The first entry is chosen: white on navy.
TEST_P(Prompts, TheSymbolChoosersListHoldsTheNumbersOfItsRangeAndAPickAnswersOne) {
  start(
      "&terminal 9999\n&s a [getsymbol -marker -range 1-3,7]\n&type got %a%.\n"
      "&s a [getsymbol -marker -range 1-3,7]\n&type got %a%.\n");
  const auto chooser = answering("Symbols");
  ASSERT_TRUE(chooser);
  const auto shot = server_.screenshot();
  constexpr testing::Rgb navy{0, 0, 128};
  constexpr testing::Rgb white{255, 255, 255};
  constexpr testing::Rgb black{0, 0, 0};
  const auto at = [&](int x, int y) { return shot.at(chooser->x + x, chooser->y + y); };
  const auto entry_top = [](int entry) { return 6 + 15 * entry; };
  // Each entry of 1, 2, 3 and 7 has ink in its first two cells, and no fifth one follows.
  const auto inked = [&](int entry, testing::Rgb ink) {
    int count = 0;
    for (int y = entry_top(entry); y < entry_top(entry + 1); ++y)
      for (int x = 4; x < 20; ++x)
        count += at(x, y) == ink ? 1 : 0;
    return count;
  };
  EXPECT_EQ(at(20, entry_top(0) + 1), navy);
  EXPECT_GT(inked(0, white), 0);
  for (const int entry : {1, 2, 3})
    EXPECT_GT(inked(entry, black), 0) << entry;
  EXPECT_EQ(inked(4, black), 0);
  // The digits are told apart by their strokes, their top row 3 and base row 11 of the entry:
  // "1" a stem over a foot, "2" a base six pixels wide under a rounded top, "7" a top as wide over
  // a slanted stem.
  for (int x = 8; x <= 11; ++x)
    EXPECT_EQ(at(x, entry_top(0) + 11), white) << x;
  EXPECT_EQ(at(10, entry_top(0) + 6), white);
  for (int x = 7; x <= 12; ++x) {
    EXPECT_EQ(at(x, entry_top(1) + 11), black) << x;
    EXPECT_EQ(at(x, entry_top(3) + 3), black) << x;
  }
  EXPECT_EQ(at(7, entry_top(1) + 3), white);
  EXPECT_EQ(at(12, entry_top(3) + 11), white);
  // A click on "7" answers it; then the key that moves down the list answers "2".
  click_until(*chooser, 4 + 20, entry_top(3) + 7, "got 7.");
  EXPECT_EQ(output_with("got 7."), "got 7.\n");
  ASSERT_TRUE(answering("Symbols"));
  keys({"Down"});
  EXPECT_EQ(output_with("got 2."), "got 7.\ngot 2.\n");
  EXPECT_EQ(finished(), 0);
}

TEST_P(Prompts, ALostDisplayIsNamed) {
  start("&terminal 9999\n&s a [getchoice red green]\n");
  ASSERT_TRUE(window_sized(326, 216));
  kill(server_.pid(), SIGKILL);
  EXPECT_EQ(finished(), 1);
  EXPECT_THAT(errors(), HasSubstr("The connection to the X display " + server_.name() +
                                  " was lost: its server has gone.\n"));
}

}  // namespace
}  // namespace zor::test
