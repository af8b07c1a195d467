// The windowed menus on the headless screen: menus shown as windows, picks and closes posted as
// the window layer posts them, the form manager's answers, and the built-in prompt forms.

#include "ksl/menus/windows/windowed_menus.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "ksl/functions/choices/value_lists.h"
#include "ksl/menus/field_checks.h"
#include "ksl/menus/form_block.h"
#include "ksl/menus/form_build.h"
#include "ksl/menus/form_reader.h"
#include "ksl/menus/form_records.h"
#include "ksl/menus/menu_files.h"
#include "ksl/menus/pulldown_menus.h"
#include "ksl/menus/sample_menus.h"
#include "ksl/menus/windows/field_values.h"
#include "ksl/menus/windows/form_manager.h"
#include "ksl/menus/windows/scroll_lists.h"
#include "ksl/report/messages.h"
#include "ksl/screen/menu_registry.h"
#include "ksl/screen/windowed_block.h"
#include "ksl/state/settings.h"
#include "ksl/state/string_pool.h"
#include "ksl/state/variables.h"
#include "ksl/windowed_screen/control_switches.h"
#include "macros/session.h"
#include "platform/vkbase/messages.h"
#include "platform/window_system/controls/controls.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/windows.h"
#include "support/text.h"
#include "window/form_api/fields.h"
#include "window/form_events/form_events.h"
#include "window/forms/forms.h"
#include "window/input/event_wait.h"
#include "window/status_line/status_line.h"

namespace zor::test {
namespace {

using ksl::FieldWord;
using ksl::MenuKind;
using ksl::PickStatus;
using ksl::VariableAssignment;

constexpr std::string_view type_1_menu = "1\nFile\n  Open &type open1\n'Quit now' &return\n";

class WindowedMenus : public testing::Test, public MacroSession {
 protected:
  void SetUp() override {
    ksl::SM2INI();
    ksl::SM2MNA({{5, 0, 0, 0, 0, 0, 0}, {1, 0, 0}, "Pulldown"});
  }
  void TearDown() override {
    for (const MenuKind kind : {MenuKind::pulldown, MenuKind::matrix, MenuKind::form}) {
      const std::set<int> shown = ksl::shown_menus(kind).records;
      for (const int record : shown)
        ksl::SM2MNE(ksl::layout_of(kind).id_base + record);
    }
    // Nothing a closed window still had to say reaches the next test.
    window::event_drain();
    (void)window::widget_event_take();
  }

  /// Reads and stores a menu of `type` as the windowed class builds it: its id.
  static int load(std::string_view text, ksl::MenuType type, std::string_view file = "m.menu") {
    write_file(std::filesystem::path(file), text);
    const auto unit = ksl::MNOPEN(file);
    EXPECT_TRUE(unit);
    EXPECT_EQ(ksl::MNVLID(*unit, file, type), 0);
    MenuKind kind = MenuKind::pulldown;
    const MessageCapture capture;
    if (type == ksl::MenuType::form) {
      EXPECT_EQ(ksl::FMREAD(*unit), 0) << capture.text();
      EXPECT_EQ(ksl::FMRBLD(ksl::DisplayClass::windowed), 0);
      kind = MenuKind::form;
    } else {
      EXPECT_EQ(ksl::PDREAD(*unit, type), ksl::PulldownStatus::ok);
    }
    const int id = ksl::store_menu(kind, file, "T1");
    (void)ksl::mark_menu(ksl::InUse::mark, id);
    return id;
  }

  static std::string caption(int id) {
    return window_system::window_text(window::widget_window(id));
  }

  /// Posts what a click on a command or the window manager's close posts to the menu's window.
  static void post(int id, window_system::MessageKind kind, std::uint32_t word = 0) {
    EXPECT_TRUE(window_system::post_message(window::widget_window(id), kind, word));
  }
  static void command(int id, int number) {
    post(id, window_system::MessageKind::command, static_cast<std::uint32_t>(number));
  }

  static std::string line_of(const ksl::WindowedPick& pick) { return pick.reply.as_line(); }

  /// The entries that the list control of a field holds, in order.
  static std::vector<std::string> entries_of(int id, int field) {
    std::vector<window_system::Window> pending{window::widget_window(id)};
    while (!pending.empty()) {
      const window_system::Window parent = pending.back();
      pending.pop_back();
      if (const window_system::Window list = window_system::child_with_id(parent, field)) {
        std::vector<std::string> entries;
        for (int i = 0; i < window_system::list_count(list); ++i)
          entries.push_back(window_system::list_text(list, i).value_or("?"));
        return entries;
      }
      for (const window_system::Window child : window_system::children_of(parent))
        pending.push_back(child);
    }
    ADD_FAILURE() << "no control " << field;
    return {};
  }

  /// What the form's message line says.
  static std::string message_line(int id) {
    window::StatusLineRec* line = nullptr;
    EXPECT_EQ(window::statline_find(window::widget_window(id), line), 1);
    return line ? window_system::window_text(line->window) : std::string();
  }

  /// The field number of the field named `name` in the loaded form.
  static int field_named(std::string_view name) {
    ksl::FormBlock form = ksl::working_form_block();
    for (int i = 1; i <= form.form(ksl::FormWord::field_count); ++i)
      if (zor::trim_right(form.name(ksl::FieldName::name, i)) == name) return i;
    ADD_FAILURE() << name;
    return 0;
  }
};

TEST_F(WindowedMenus, APulldownPicksChoicesAndBarEntriesAndEndsWithItsWindow) {
  const int id = load(type_1_menu, ksl::MenuType::pulldown);
  ASSERT_EQ(id, 1000001);
  ASSERT_EQ(ksl::SM2MNI(id, 1, "T1"), 0);
  EXPECT_TRUE(ksl::SM2QON(id));
  EXPECT_EQ(ksl::shown_menus(MenuKind::pulldown).count, 1);
  EXPECT_EQ(caption(id), "Pulldown");
  const std::array ids{id};
  // Item 0 of the bar's declared items sends 1; an entry without choices 25000 + its position.
  command(id, 1);
  EXPECT_EQ(line_of(ksl::SM2MNG(ids)), "&type open1");
  command(id, 25002);
  const ksl::WindowedPick quit = ksl::SM2MNG(ids);
  EXPECT_EQ(quit.picked, id);
  EXPECT_EQ(line_of(quit), "&return");
  ksl::SM2MNE(id);
  EXPECT_FALSE(ksl::SM2QON(id));
  EXPECT_EQ(ksl::shown_menus(MenuKind::pulldown).count, 0);
  EXPECT_EQ(window::formwin_find(id), nullptr);
  EXPECT_FALSE(ksl::menu_registry(MenuKind::pulldown).is_occupied(1));
  // Ending it again changes nothing.
  ksl::SM2MNE(id);
  EXPECT_EQ(ksl::shown_menus(MenuKind::pulldown).count, 0);
}

TEST_F(WindowedMenus, AClosedWindowAnswersOnceAndThenTheWaitFailsAtOnce) {
  const int id = load(type_1_menu, ksl::MenuType::pulldown);
  ASSERT_EQ(ksl::SM2MNI(id, 1, "T1"), 0);
  const std::array ids{id};
  post(id, window_system::MessageKind::close);
  const ksl::WindowedPick closed = ksl::SM2MNG(ids);
  EXPECT_EQ(closed.status, PickStatus::closed);
  EXPECT_EQ(closed.picked, id);
  EXPECT_EQ(ksl::SM2MNG(ids).status, PickStatus::no_window);
}

TEST_F(WindowedMenus, TwoStartsOfOneMenuAreTwoWindowsEndedApart) {
  const int first = load(type_1_menu, ksl::MenuType::pulldown);
  const int second = ksl::copy_menu("m.menu", "T2", first);
  ASSERT_EQ(second, 1000002);
  ksl::load_menu(first);
  ASSERT_EQ(ksl::SM2MNI(first, 1, "T1"), 0);
  ksl::load_menu(second);
  ASSERT_EQ(ksl::SM2MNI(second, 1, "T2"), 0);
  EXPECT_EQ(ksl::shown_menus(MenuKind::pulldown).count, 2);
  ksl::SM2MNE(first);
  EXPECT_EQ(ksl::shown_menus(MenuKind::pulldown).count, 1);
  command(second, 1);
  EXPECT_EQ(line_of(ksl::SM2MNG(std::array{second})), "&type open1");
  ksl::SM2MNE(second);
  EXPECT_EQ(ksl::shown_menus(MenuKind::pulldown).count, 0);
}

TEST_F(WindowedMenus, AMenuWhoseWindowFailsIsNeitherShownNorKept) {
  const int id = load(type_1_menu, ksl::MenuType::pulldown);
  // Its form id is taken already, so its window cannot be made.
  ASSERT_EQ(window::formwin_create(id, "Taken", "", -1, window::Style::none, {0, 0, 40, 40}), 1);
  const MessageCapture capture;
  EXPECT_EQ(ksl::SM2MNI(id, 1, "T1"), window::form_failed);
  EXPECT_FALSE(ksl::SM2QON(id));
  EXPECT_EQ(ksl::shown_menus(MenuKind::pulldown).count, 0);
  EXPECT_FALSE(ksl::menu_registry(MenuKind::pulldown).is_occupied(1));
  (void)window::formwin_close(id);
}

TEST_F(WindowedMenus, AFormChecksRequiredAndRangedFieldsAndEndsOnItsButtons) {
  const int id = load(f_menu, ksl::MenuType::form, "f.menu");
  ksl::SM2MNA({{5, 0, 0, 0, 0, 0, 0}, {1, 0, 0}, "Form"});
  ASSERT_EQ(ksl::SM2MNI(id, 7, "T1"), 0);
  EXPECT_EQ(caption(id), "Form");
  EXPECT_TRUE(ksl::FM2BEGIN(id, true).is_empty());
  const int name = field_named("NAME");
  const int count = field_named("COUNT");
  const int level = field_named("LEV*");
  const int colour = field_named("COL");
  const int show = field_named("CHK");
  const int ok = field_named("OK");
  const int cancel = field_named("CANCEL");
  const auto message_line = [&] {
    window::StatusLineRec* line = nullptr;
    EXPECT_EQ(window::statline_find(window::widget_window(id), line), 1);
    return line ? window_system::window_text(line->window) : std::string();
  };
  const auto shown = [&](int field) {
    std::string text(200, ' ');
    int length = 0;
    EXPECT_EQ(window::GETFIELDVALUE(id, field, text, length), 0);
    return text.substr(0, static_cast<std::size_t>(length));
  };
  const auto step = [&](int field, int code) { return ksl::FM2MNG(id, field, code); };
  const auto type = [&](int field, std::string_view text) {
    EXPECT_EQ(window::SETFIELDVALUE(id, field, text, static_cast<int>(text.size())), 0);
    return step(field, 1000);
  };

  // OK with Name empty: the message, Name current, nothing handed back.
  ksl::FormStep first = step(ok, 1001);
  EXPECT_TRUE(first.wants_more);
  EXPECT_EQ(message_line(), "This field must be filled in first");
  EXPECT_EQ(ksl::working_form_block().form(ksl::FormWord::current_field), name);

  // A count out of range: the range on the message line and the old value back.
  EXPECT_TRUE(type(count, "12").wants_more);
  EXPECT_EQ(message_line(), "Value must be between 1 and 10");
  EXPECT_EQ(shown(count), "");

  EXPECT_TRUE(type(name, "roads").wants_more);
  EXPECT_TRUE(type(count, "7").wants_more);
  EXPECT_TRUE(type(level, "40").wants_more);
  // A row with no button checked reads nothing new: the value stays the first choice's.
  EXPECT_EQ(window::SETFIELDVALUE(id, colour, "", 0), 0);
  EXPECT_TRUE(step(colour, 1001).wants_more);
  ksl::FormBlock block = ksl::working_form_block();
  EXPECT_EQ(ksl::field_value(block, colour), "R");
  // Green is the second button of the row; the check box turns from its initial .TRUE.
  EXPECT_EQ(window::SETFIELDVALUE(id, colour, "", 2), 0);
  EXPECT_TRUE(step(colour, 1001).wants_more);
  EXPECT_TRUE(step(show, 1001).wants_more);
  const ksl::FormStep done = step(ok, 1001);
  EXPECT_FALSE(done.wants_more);
  EXPECT_EQ(done.reply.as_line(), "&type done %nm% %cnt% %lv% %cl% %sh%");
  EXPECT_EQ(ksl::KSLGVR("NM"), "roads");
  EXPECT_EQ(ksl::KSLGVR("CNT"), "7");
  EXPECT_EQ(ksl::KSLGVR("LV"), "40");
  EXPECT_EQ(ksl::KSLGVR("CL"), "G");
  EXPECT_EQ(ksl::KSLGVR("SH"), ".FALSE.");

  // Begun again, a changed name and Cancel: its line, and no value goes back.
  EXPECT_TRUE(ksl::FM2BEGIN(id, true).is_empty());
  EXPECT_EQ(shown(name), "roads");
  EXPECT_TRUE(type(name, "other").wants_more);
  const ksl::FormStep cancelled = step(cancel, 1001);
  EXPECT_EQ(cancelled.reply.as_line(), "&type cancelled; &return");
  EXPECT_EQ(ksl::KSLGVR("NM"), "roads");
}

TEST_F(WindowedMenus, ATypedValueComesBackAsAnAssignmentNeverAsALine) {
  const int id = load("7\nText %t\n%t INPUT tv 60 CHARACTER\n%FORMOPT SETVARIABLES IMMEDIATE\n",
                      ksl::MenuType::form, "t.menu");
  ASSERT_EQ(ksl::SM2MNI(id, 7, "T1"), 0);
  EXPECT_TRUE(ksl::FM2BEGIN(id, true).is_empty());
  constexpr std::string_view typed = "x; &type owned %cnt% [date]";
  const int field = field_named("T");
  ASSERT_EQ(window::SETFIELDVALUE(id, field, typed, static_cast<int>(typed.size())), 0);
  const ksl::FormStep step = ksl::FM2MNG(id, field, 1000);
  ASSERT_EQ(step.reply.steps.size(), 1U);
  EXPECT_EQ(std::get<VariableAssignment>(step.reply.steps.front()),
            (VariableAssignment{"TV", std::string(typed)}));
  EXPECT_EQ(ksl::KSLGVR("TV"), typed);
}

// A list begins at the entry its variable names, the quotes of a quoted value taken off.
TEST_F(WindowedMenus, AListBeginsAtTheEntryOfItsQuotedValue) {
  const int id = load("7\nList %l\n%l INPUT lv 20 SCROLL YES CHOICE red 'dark blue' green\n",
                      ksl::MenuType::form, "l.menu");
  ksl::SYMSET("LV", "'dark blue'");
  ASSERT_EQ(ksl::SM2MNI(id, 7, "T1"), 0);
  EXPECT_TRUE(ksl::FM2BEGIN(id, true).is_empty());
  const int field = field_named("L");
  ASSERT_EQ(entries_of(id, field), (std::vector<std::string>{"red", "dark blue", "green"}));
  EXPECT_EQ(window::GETFIELDINDEX(id, field), (window::FieldIndex{0, 1}));
}

// Help on a field with a query hands back its query text, and the values entered so far reach
// their variables first, so that what the query runs sees them.
TEST_F(WindowedMenus, AQueryHandsTheEnteredValuesBackWithItsText) {
  const int id = load(
      "7\nName %n\nAsk  %q\n%n INPUT nv 10 CHARACTER\n"
      "%q INPUT qv 10 QUERY '&type asked %nv%' CHARACTER\n",
      ksl::MenuType::form, "q.menu");
  ksl::SYMSET("NV", "old");
  ASSERT_EQ(ksl::SM2MNI(id, 7, "T1"), 0);
  EXPECT_TRUE(ksl::FM2BEGIN(id, true).is_empty());
  const int name = field_named("N");
  const int ask = field_named("Q");
  ASSERT_EQ(window::SETFIELDVALUE(id, name, "roads", 5), 0);
  EXPECT_TRUE(ksl::FM2MNG(id, name, 1000).wants_more);
  EXPECT_EQ(ksl::KSLGVR("NV"), "old");
  const ksl::FormStep help = ksl::FM2MNG(id, ask, 1002);
  EXPECT_FALSE(help.wants_more);
  EXPECT_EQ(help.reply.as_line(), "&type asked %nv%");
  EXPECT_EQ(ksl::KSLGVR("NV"), "roads");
}

TEST_F(WindowedMenus, AFileListFollowsTheDirectoryItsSourceNames) {
  for (const auto& [directory, file] :
       {std::pair{"one", "a.txt"}, {"one", "b.txt"}, {"one", "c.dat"}, {"two", "x.txt"}}) {
    std::filesystem::create_directories(directory);
    write_file(std::filesystem::path(directory) / file, "");
  }
  // The source is quoted: outside quotes "/*" begins a comment.
  const int id = load(
      "7\nDir  %dir\nFile %file\n%dir INPUT dr 60 CHARACTER\n"
      "%file INPUT fl 40 SCROLL YES FILE '%dr%/*.txt'\n",
      ksl::MenuType::form, "d.menu");
  ASSERT_EQ(ksl::SM2MNI(id, 7, "T1"), 0);
  EXPECT_TRUE(ksl::FM2BEGIN(id, true).is_empty());
  const int dir = field_named("DIR");
  int list = 0;
  ksl::FormBlock form = ksl::working_form_block();
  for (int i = 1; i <= form.form(ksl::FormWord::field_count); ++i)
    if (form.at(FieldWord::kind, i) == ksl::field_kind::input &&
        ksl::has_flag(form, i, ksl::field_flag::scroll))
      list = i;
  ASSERT_GT(list, 0);
  const auto type = [&](std::string_view text) {
    EXPECT_EQ(window::SETFIELDVALUE(id, dir, text, static_cast<int>(text.size())), 0);
    (void)ksl::FM2MNG(id, dir, 1000);
  };
  // A list holds an entry when selecting it by its text succeeds.
  const auto holds = [&](std::string_view entry) {
    return window::SETFIELDVALUE(id, list, entry, static_cast<int>(entry.size())) == 0;
  };
  // Begun with Dir blank, the list cannot be built.
  window::StatusLineRec* line = nullptr;
  ASSERT_EQ(window::statline_find(window::widget_window(id), line), 1);
  EXPECT_THAT(window_system::window_text(line->window),
              testing::HasSubstr("Variable DR must be defined first"));
  // Its one entry is blank (the choice list keeps no trailing blanks).
  EXPECT_TRUE(holds(""));
  EXPECT_FALSE(holds("a.txt"));
  type("one");
  EXPECT_TRUE(holds("a.txt"));
  EXPECT_TRUE(holds("b.txt"));
  EXPECT_FALSE(holds("c.dat"));
  type("two");
  EXPECT_TRUE(holds("x.txt"));
  EXPECT_FALSE(holds("a.txt"));
  EXPECT_FALSE(holds(""));
}

/// A MOSS file of lines or points, one feature to a name, in the columns the format fixes.
void write_moss(const std::filesystem::path& path, const std::vector<std::string>& names,
                bool points) {
  std::string text;
  int id = 0;
  for (const std::string& name : names) {
    ++id;
    // Points have negative ids and a third column.
    text += fmt::format("{:>5}{:10}{:<30}{:>10}\n", points ? -id : id, "", name, points ? 1 : 2);
    if (points) {
      text += fmt::format("{:10.5f}{:10.5f} 0\n", 10.0 * id, 20.0);
    } else {
      text += fmt::format("{:11.2f}{:11.2f}\n{:11.2f}{:11.2f}\n", 100.0 * id, 200.0,
                          100.0 * id + 50, 260.0);
    }
  }
  write_file(path, text);
}

void import(const std::string& cover, const std::vector<std::string>& names, bool points) {
  write_moss(cover + ".moss", names, points);
  const Outcome run = zorexec(
      {"moss", "import", cover + ".moss", "ws/" + cover, "--class", points ? "point" : "line"});
  ASSERT_EQ(run.status, 0) << run;
}

/// The directories in `directory`, sorted, as `ls` shows them.
std::vector<std::string> directories_in(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  std::ranges::sort(names);
  return names;
}

constexpr std::string_view sources_menu =
    "7\n"
    "Cover %cov\nLine  %lin\nItems %itm\nNames %val\nPick  %chc\nDirs  %dir\nGrids %grd\n"
    "Libs  %lib\nData  %dat\nLevel %prs\n"
    "%cov INPUT cv 20 SCROLL YES COVERAGE ws\n"
    "%lin INPUT ln 20 SCROLL YES COVERAGE ws -LINE\n"
    "%itm INPUT it 20 SCROLL YES ITEM ws/roads -LINE\n"
    "%val INPUT vl 30 SCROLL YES UNIQUE ws/roads -LINE DATA\n"
    "%chc INPUT ch 10 SCROLL YES CHOICE red green blue -SORT\n"
    "%dir INPUT dr 40 SCROLL YES FILE 'ws/*' -DIRECTORY\n"
    "%grd INPUT gd 20 SCROLL YES GRID ws\n"
    "%lib INPUT lb 20 SCROLL YES LIBRARY -LIBRARY\n"
    "%dat INPUT dt 20 SCROLL YES DATALAYER db\n"
    "%prs INPUT pr 10 SCROLL YES CHOICE -PAIRS Low 1 High 2 -VAR lvl\n";

TEST_F(WindowedMenus, ListsOfEverySourceHoldWhatTheirSourcesHold) {
  std::filesystem::create_directory("ws");
  import("roads", {"MILL ROAD", "FERRY LANE", "MILL ROAD"}, false);
  import("wells", {"NORTH WELL"}, true);
  std::filesystem::create_directory("ws/notes");
  write_file("ws/readme.txt", "");
  const int id = load(sources_menu, ksl::MenuType::form, "sources.menu");
  ASSERT_EQ(ksl::SM2MNI(id, 7, "T1"), 0);
  EXPECT_TRUE(ksl::FM2BEGIN(id, true).is_empty());
  using Entries = std::vector<std::string>;
  // Worked out from what the imports wrote: two coverages, one of lines; the arc table's items in
  // their order, the names once each, sorted; the words sorted; grids wait for their library, and
  // no database offers data layers.
  const std::vector<std::pair<std::string, Entries>> expected{
      {"COV", {"roads", "wells"}},
      {"LIN", {"roads"}},
      {"ITM", {"FNODE#", "TNODE#", "LPOLY#", "RPOLY#", "LENGTH", "ROADS#", "ROADS-ID", "DATA"}},
      {"VAL", {"FERRY LANE", "MILL ROAD"}},
      {"CHC", {"blue", "green", "red"}},
      {"DIR", directories_in("ws")},
      {"GRD", {}},
      {"LIB", {""}},
      {"DAT", {}},
      {"PRS", {"Low", "High"}},
  };
  for (const auto& [name, entries] : expected)
    EXPECT_EQ(entries_of(id, field_named(name)), entries) << name;
  EXPECT_THAT(expected[5].second, testing::Contains("notes"));
  // A list of pairs keeps the values it delivers for its own field of this form.
  const ksl::ChoiceField pairs{id, field_named("PRS")};
  EXPECT_EQ(ksl::GETVALVAR(pairs), "lvl");
  EXPECT_EQ(ksl::GETVALTXT(pairs), "1");
  // A list that fails leaves on the message line the last message of its building.
  EXPECT_EQ(ksl::FL2SCR(field_named("LIB"), true).status, -1);
  EXPECT_EQ(message_line(id), "Error accessing LIBRARIES");

  // A list is built again only when what it was built from changed.
  const int cov = field_named("COV");
  EXPECT_FALSE(ksl::FL2QCH(cov));
  import("lanes", {"OLD LANE"}, false);
  EXPECT_TRUE(ksl::FL2QCH(cov));
  EXPECT_EQ(ksl::FL2SCR(cov, true).text, "lanes");
  EXPECT_EQ(entries_of(id, cov), (Entries{"lanes", "roads", "wells"}));
  EXPECT_FALSE(ksl::FL2QCH(cov));

  // An error text names the kind the source asks for.
  for (const auto& [name, text] : {std::pair{"LIN", "Invalid line coverage"},
                                   {"COV", "Invalid coverage"},
                                   {"DIR", "Invalid directory"},
                                   {"ITM", "Invalid item name"},
                                   {"GRD", "Invalid grid"}}) {
    ksl::FL2HLP(1, field_named(name));
    EXPECT_EQ(message_line(id), text) << name;
  }

  // A value is tested as the source's GET function tests a typed answer: what the list holds
  // passes, the rest is refused; a source whose values nothing tests is a bad source.
  struct Value {
    std::string_view field, text;
    int status;
  };
  using enum ksl::FieldCheck::Status;
  for (const auto& [name, text, status] : std::to_array<Value>({{"COV", "wells", ok},
                                                                {"COV", "rivers", refused},
                                                                {"LIN", "roads", ok},
                                                                {"LIN", "wells", refused},
                                                                {"ITM", "DATA", ok},
                                                                {"ITM", "NAME", refused},
                                                                {"VAL", "MILL ROAD", ok},
                                                                {"VAL", "HIGH STREET", refused},
                                                                {"CHC", "green", ok},
                                                                {"CHC", "pink", refused},
                                                                {"DIR", "notes", ok},
                                                                {"DIR", "none", refused},
                                                                {"DAT", "anything", ok},
                                                                {"LIB", "any", refused}})) {
    ksl::FormBlock form = ksl::working_form_block();
    const ksl::FieldCheck check = ksl::FLDVLD(form, field_named(name), text);
    EXPECT_EQ(check.status, status) << name << " " << text;
    if (status == ok) {
      EXPECT_EQ(check.text, text) << name;
    }
  }
  // A list of words gives the entry that took the value.
  ksl::FormBlock form = ksl::working_form_block();
  EXPECT_EQ(ksl::FLDVLD(form, field_named("PRS"), "High").list_index, 2);
}

// A list read from a file is built again only when the file has changed since it was read; a
// list of words given in the source never has to be.
TEST_F(WindowedMenus, AListReadFromAFileIsBuiltAgainOnlyWhenTheFileChanged) {
  write_file("words.txt", "alder\nbirch\n");
  const int id = load(
      "7\nFile  %fil\nWords %wrd\n%fil INPUT fl 20 SCROLL YES CHOICE -FILE words.txt\n"
      "%wrd INPUT wr 20 SCROLL YES CHOICE oak ash\n",
      ksl::MenuType::form, "w.menu");
  ASSERT_EQ(ksl::SM2MNI(id, 7, "T1"), 0);
  EXPECT_TRUE(ksl::FM2BEGIN(id, true).is_empty());
  using Entries = std::vector<std::string>;
  const int file = field_named("FIL");
  EXPECT_EQ(entries_of(id, file), (Entries{"alder", "birch"}));
  EXPECT_FALSE(ksl::FL2QCH(file));
  EXPECT_FALSE(ksl::FL2QCH(field_named("WRD")));
  write_file("words.txt", "cedar\nelm\n");
  const auto written = std::filesystem::last_write_time("words.txt");
  std::filesystem::last_write_time("words.txt", written + std::chrono::seconds(5));
  EXPECT_TRUE(ksl::FL2QCH(file));
  EXPECT_EQ(ksl::FL2SCR(file, true).text, "cedar");
  EXPECT_EQ(entries_of(id, file), (Entries{"cedar", "elm"}));
  EXPECT_FALSE(ksl::FL2QCH(file));
  // A file that is gone has no date to compare: the list stays as it was built.
  std::filesystem::remove("words.txt");
  EXPECT_FALSE(ksl::FL2QCH(file));
}

// The error text of a LIBRARY or DATABASE input names the kind of object its source asks for:
// what a map library holds, and what a managed database holds.
TEST_F(WindowedMenus, LibraryAndDatabaseInputsNameTheKindTheyAskFor) {
  const auto cases = std::to_array<std::pair<std::string_view, std::string_view>>({
      {"LIBRARY -LIBRARY", "Invalid library"},
      {"LIBRARY -TILE towns", "Invalid tile"},
      {"LIBRARY -LAYER towns", "Invalid layer"},
      {"LIBRARY -LAYER towns -POLYGON", "Invalid polygon layer"},
      {"LIBRARY -LAYER towns -ANNOTATIONS", "Invalid annotation layer"},
      {"LIBRARY -LAYER towns -LINK", "Invalid linked layer"},
      {"DATABASE -DATABASE", "Invalid database"},
      {"DATABASE -LIBRARY parcels", "Invalid library"},
      {"DATABASE -LAYER parcels -LINE", "Invalid line layer"},
      {"DATABASE -QLDABLTABLE parcels", "Invalid database object"},
      {"DATABASE -QLCONNECT", "Invalid database object"},
  });
  std::string screen = "7\n", fields;
  for (std::size_t n = 1; n <= cases.size(); ++n) {
    screen += fmt::format("F{0} %f{0}\n", n);
    fields += fmt::format("%f{0} INPUT v{0} 20 {1}\n", n, cases[n - 1].first);
  }
  const int id = load(screen + fields, ksl::MenuType::form, "objects.menu");
  ASSERT_EQ(ksl::SM2MNI(id, 7, "T1"), 0);
  EXPECT_TRUE(ksl::FM2BEGIN(id, true).is_empty());
  for (std::size_t n = 1; n <= cases.size(); ++n) {
    ksl::FL2HLP(1, field_named(fmt::format("F{}", n)));
    EXPECT_EQ(message_line(id), cases[n - 1].second) << cases[n - 1].first;
  }
}

TEST_F(WindowedMenus, SymbolSourcesGiveTheirNumbersAndOptions) {
  const int symbols = ksl::FMSYM(2, "1-3,7", 1, 3, "Pick a marker");
  ASSERT_EQ(ksl::SM2MNI(symbols, 7, "T1"), 0);
  EXPECT_TRUE(ksl::FM2BEGIN(symbols, true).is_empty());
  // Away from the workstation the symbols are a list of their numbers.
  EXPECT_EQ(entries_of(symbols, 2), (std::vector<std::string>{"1", "2", "3", "7"}));
  // At the workstation the list is one of symbols, which the symbol window draws from the source.
  ksl::FormBlock form = ksl::working_form_block();
  ASSERT_EQ(form.at(FieldWord::value_type, 2), -88);
  form.at(FieldWord::value_type, 2) = -8;
  const auto source = ksl::FL2GSY(2);
  ASSERT_TRUE(source);
  EXPECT_EQ(source->kind, 2);
  EXPECT_EQ(source->range, "1-3,7");
  EXPECT_EQ(source->option, 1);
  EXPECT_EQ(ksl::field_text(form, FieldWord::list_source, 2), "-MARKER -RANGE 1-3,7 -NUMBER");
  form.at(FieldWord::source, 2) = static_cast<std::int32_t>(ksl::strnew("-SQUARE"));
  EXPECT_FALSE(ksl::FL2GSY(2));
  // Held while the source is read, the message waits for the message line.
  EXPECT_THAT(zor::MESLST(), testing::EndsWith("is incorrectly defined"));
}

/// What the message line of `watched_form` said while a pop-up waited; the pop-up is then closed
/// as the window manager closes it.
struct PopupWatch {
  static inline int watched_form = 0;
  static inline std::string seen;

  static std::int64_t procedure(const window_system::Message& message) {
    if (message.kind != window_system::MessageKind::timer)
      return window_system::default_procedure(message);
    (void)window_system::kill_timer(message.window, 1);
    window::StatusLineRec* line = nullptr;
    if (window::statline_find(window::widget_window(watched_form), line) == 1)
      seen = window_system::window_text(line->window);
    // The pop-up is the newest top-level window but this one.
    const auto windows = window_system::top_level_windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
      if (*it == message.window || *it == window::widget_window(watched_form)) continue;
      (void)window_system::post_message(*it, window_system::MessageKind::close);
      break;
    }
    return 0;
  }
};

TEST_F(WindowedMenus, APopupSaysWhatItRetrievesWhileItWaits) {
  std::filesystem::create_directory("ws");
  import("roads", {"MILL ROAD"}, false);
  ksl::change_settings().terminal_is_set = true;
  const int id =
      load("7\nLine %lin\n%lin INPUT ln 20 COVERAGE ws -LINE\n", ksl::MenuType::form, "pop.menu");
  ASSERT_EQ(ksl::SM2MNI(id, 7, "T1"), 0);
  EXPECT_TRUE(ksl::FM2BEGIN(id, true).is_empty());
  (void)window_system::register_class({.name = "PopupWatch", .procedure = PopupWatch::procedure});
  const window_system::Window watcher =
      window_system::create_window({.class_name = "PopupWatch", .title = "watch"});
  ASSERT_TRUE(watcher);
  ASSERT_TRUE(window_system::set_timer(watcher, 1, 0));
  PopupWatch::watched_form = id;
  PopupWatch::seen.clear();
  const ksl::PopupAnswer answer = ksl::FL2POP(field_named("LIN"));
  (void)window_system::destroy_window(watcher);
  EXPECT_EQ(PopupWatch::seen, "Retrieving coverages...");
  // Closed, the pop-up chose nothing, and the message line is clear again.
  EXPECT_EQ(answer.status, 0);
  EXPECT_THAT(message_line(id), testing::Not(testing::HasSubstr("Retrieving")));
}

TEST_F(WindowedMenus, TracesShowAHiddenValueAsAsterisks) {
  const int id =
      load("7\nWord %w\n%w INPUT pw 20 NOECHO CHARACTER\n", ksl::MenuType::form, "w.menu");
  ASSERT_EQ(ksl::SM2MNI(id, 7, "T1"), 0);
  EXPECT_TRUE(ksl::FM2BEGIN(id, true).is_empty());
  const int field = field_named("W");
  ASSERT_EQ(window::SETFIELDVALUE(id, field, "secret", 6), 0);
  ksl::trace_switches[ksl::Module::menus] = true;
  std::string traces;
  {
    const MessageCapture capture;
    (void)ksl::FM2MNG(id, field, 1000);
    traces = capture.text();
  }
  ksl::trace_switches[ksl::Module::menus] = false;
  EXPECT_THAT(traces, testing::HasSubstr("set value ******"));
  EXPECT_THAT(traces, testing::Not(testing::HasSubstr("secret")));
}

struct PromptCase {
  std::string_view prompt;
  std::string_view answer;
  std::vector<std::pair<std::string, int>> columns;  ///< label and column of each button
  int width;
  int start;
};

TEST_F(WindowedMenus, QueryFormsPlaceTheirButtonsUnderThePrompt) {
  // Widths and columns worked by hand: the prompt at least 32 wide, the buttons centred.
  const std::vector<PromptCase> cases{
      {"Delete roads? ", "", {{"YES", 12}, {"NO", 17}}, 32, 3},
      {"Go on? ", "maybe", {{"YES", 9}, {"NO", 14}, {"maybe", 18}}, 32, 4},
      {"Go on? ", ".true.", {{"YES", 12}, {"NO", 17}}, 32, 2},
      {"Keep? ", "x", {{"YES", 11}, {"NO", 16}, {"x", 20}}, 32, 4},
  };
  for (const PromptCase& c : cases) {
    const int id = ksl::FMQRY(c.prompt, c.answer);
    ksl::load_menu(id);
    ksl::FormBlock form = ksl::working_form_block();
    EXPECT_EQ(form.form(ksl::FormWord::width), c.width) << c.prompt << c.answer;
    EXPECT_EQ(form.form(ksl::FormWord::start_field), c.start) << c.answer;
    for (std::size_t b = 0; b < c.columns.size(); ++b) {
      const int field = static_cast<int>(b) + 2;
      EXPECT_EQ(ksl::field_value(form, field), c.columns[b].first);
      EXPECT_EQ(form.at(FieldWord::column, field), c.columns[b].second) << c.columns[b].first;
      EXPECT_EQ(form.at(FieldWord::row, field), 2);
    }
    ksl::FMFREE(id - 7000000);
  }
  // A default of 100 characters is cut to 69 and the form is 78 wide.
  const int id = ksl::FMQRY("Long? ", std::string(100, 'd'));
  ksl::load_menu(id);
  ksl::FormBlock form = ksl::working_form_block();
  EXPECT_EQ(form.form(ksl::FormWord::width), 78);
  EXPECT_EQ(ksl::field_value(form, 4).size(), 69U);
  EXPECT_EQ(form.at(FieldWord::column, 2), 1);
}

TEST_F(WindowedMenus, ResponseAndSymbolFormsByHand) {
  const int response = ksl::FMRSP("Name", 4, "abc", 3, true);
  ksl::load_menu(response);
  ksl::FormBlock form = ksl::working_form_block();
  EXPECT_EQ(form.form(ksl::FormWord::field_count), 3);
  EXPECT_EQ(form.at(FieldWord::width, 2), 32);
  EXPECT_EQ(ksl::field_value(form, 2), "abc");
  EXPECT_EQ(form.at(FieldWord::row, 3), 3);
  EXPECT_EQ(form.at(FieldWord::column, 3), 16);
  EXPECT_EQ(ksl::field_value(form, 3), "OK");

  const int pause = ksl::FMRSP("Wait", 4, "*NOINPUT*", 9, true);
  ksl::load_menu(pause);
  form = ksl::working_form_block();
  EXPECT_EQ(form.form(ksl::FormWord::field_count), 2);
  EXPECT_EQ(form.at(FieldWord::row, 2), 2);
  EXPECT_EQ(ksl::field_value(form, 2), "OK");

  const int symbols = ksl::FMSYM(2, "1-3", 1, 3, std::string(40, 'p'));
  ksl::load_menu(symbols);
  form = ksl::working_form_block();
  EXPECT_EQ(form.form(ksl::FormWord::field_count), 4);
  EXPECT_EQ(ksl::field_text(form, FieldWord::source, 2), "-MARKER -RANGE 1-3 -NUMBER");
  EXPECT_EQ(ksl::field_value(form, 3), "none");
  EXPECT_EQ(form.at(FieldWord::column, 3), 11);
  EXPECT_EQ(ksl::field_value(form, 4), "other");
  EXPECT_EQ(form.at(FieldWord::column, 4), 23);
  EXPECT_EQ(form.at(FieldWord::row, 3), 7);
}

TEST_F(WindowedMenus, SliderNumbersSnapToTheirStepInDoubles) {
  const int id =
      load("7\nLevel %lev\n%lev SLIDER lv 30 STEP 4 INTEGER 0 10\n", ksl::MenuType::form, "s.menu");
  ksl::load_menu(id);
  const int slider = field_named("LEV");
  ksl::FormBlock form = ksl::working_form_block();
  for (const auto& [number, text] : {std::pair{7.0, "8"}, {10.0, "10"}, {12.0, "10"}, {0.0, "0"}})
    EXPECT_EQ(ksl::FLDSNP(slider, number), text) << number;
  // A step of 0 takes every number but the minimum to the maximum.
  form.set_real(ksl::FieldReal::step, slider, 0);
  for (const auto& [number, text] : {std::pair{3.0, "10"}, {0.0, "0"}, {-5.0, "10"}})
    EXPECT_EQ(ksl::FLDSNP(slider, number), text) << number;
}

// Switching a control of a form by name switches the first field of that name, and a slider
// with the input that shows its value; a name that no field or menu entry has is refused.
TEST_F(WindowedMenus, AFieldIsSwitchedWithTheSliderThatBelongsToIt) {
  const int id = load(f_menu, ksl::MenuType::form, "f.menu");
  ksl::SM2MNA({{5, 0, 0, 0, 0, 0, 0}, {1, 0, 0}, "Form"});
  ASSERT_EQ(ksl::SM2MNI(id, 7, "T1"), 0);
  const int fields[] = {field_named("NAME"), field_named("COUNT"), field_named("LEV"),
                        field_named("LEV*")};
  const auto enabled = [&] {
    ksl::load_menu(id);
    ksl::FormBlock form = ksl::working_form_block();
    std::string flags;
    for (const int field : fields)
      flags += std::to_string(form.at(FieldWord::is_enabled, field));
    return flags;
  };
  EXPECT_EQ(ksl::FMENABLE(id, "LEV", false), Status::ok);
  EXPECT_EQ(enabled(), "1100");
  EXPECT_EQ(ksl::FMENABLE(id, "NAME", false), Status::ok);
  EXPECT_EQ(enabled(), "0100");
  EXPECT_EQ(ksl::FMENABLE(id, "LEV", true), Status::ok);
  EXPECT_EQ(enabled(), "0111");
  EXPECT_EQ(ksl::FMENABLE(id, "NONE", false), Status::failed);
  EXPECT_EQ(enabled(), "0111");
}

}  // namespace
}  // namespace zor::test
