// The screen manager of the line terminal, its menu registries, and their way through a child.

#include <chrono>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "general/describe/projection_values.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "ksl/host/start_up.h"
#include "ksl/screen/menu_registry.h"
#include "ksl/screen/screen_manager.h"
#include "ksl/screen/windowed_block.h"
#include "ksl/state/string_pool.h"
#include "ksl/windowed_screen/menu_entries.h"
#include "macros/session.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/process.h"
#include "platform/vkbase/streams.h"
#include "project/files/projection_file.h"
#include "support/bytes.h"
#include "support/text.h"
#include "window/entries/driver_entries.h"
#include "window/form_api/form_api.h"
#include "window/startup/startup.h"
#include "zorlib/arguments/sub_program.h"

namespace zor::test {
namespace {

using ksl::InUse;
using ksl::MenuKind;
using ksl::MenuRegistry;
using testing::ElementsAre;
using testing::ElementsAreArray;

/// The last message of what ends with FATAL, or a note that nothing did.
template <class Action>
std::string fatal_text(Action action) {
  // Set up before the action runs, so that the message said on the way to the abort is noted here,
  // and read before it goes out of scope.
  const MessageCapture capture;
  try {
    action();
  } catch (const CommandAborted& aborted) {
    EXPECT_EQ(aborted.code, ExitCode::fatal);
    // An abort without a message gives "", which stays distinct from the "no FATAL" of an action
    // that returned normally.
    return capture.texts().empty() ? "" : capture.texts().back();
  }
  return "no FATAL";
}

// Each test starts with a new interpreter and a new workspace through the MacroSession base, so
// the record numbers count from 1 and relative file names stay inside the workspace.
class Screen : public testing::Test, public MacroSession {
 protected:
  static MenuRegistry& registry(MenuKind kind) { return ksl::menu_registry(kind); }
};

TEST_F(Screen, TheLineTerminalAnswersThroughTheBaseLibrarySlots) {
  const auto value = CALL_GetCall(screen_value_slot);
  // The slot is called through its pointer in the next lines, so an empty one has to end the test
  // here.
  ASSERT_NE(value, nullptr);
  // Class, page length, pages, rows, columns, input device, then 7 to 13.
  EXPECT_THAT((std::array{value(0), value(1), value(2), value(3), value(4), value(5)}),
              ElementsAre(1, 23, 1, 0, 0, 3));
  EXPECT_THAT((std::array{value(7), value(9), value(11), value(12), value(13)}),
              ElementsAre(0, 0, 0, 0, 0));
  // Code 6 is the gap between the two groups above: it is refused with FATAL and gives no value.
  EXPECT_EQ(fatal_text([&] { static_cast<void>(value(6)); }), "Invalid CODE");

  EXPECT_TRUE(CALL_GetCall(no_screen_slot)());
  int lines = 17;
  // Both calls take the caller's variable and must leave its 17 alone. On the windowed terminal
  // the last test sees SMGWEE turn a 3 into a 4.
  CALL_GetCall(page_length_slot)(lines);
  CALL_GetCall(set_page_lines_slot)(0, lines);
  EXPECT_EQ(lines, 17);
  // The line terminal accepts a place that has no meaning for it. The windowed terminal answers -1
  // to 3 lines of 20 columns.
  EXPECT_EQ(CALL_GetCall(check_window_slot)({3, 20, 40, 0}), Status::ok);
  EXPECT_EQ(CALL_GetCall(page_line_slot)("a line"), Status::ok);
  for (const auto slot :
       {CALL_GetCall(end_page_slot), CALL_GetCall(paging_off_slot), CALL_GetCall(paging_on_slot)})
    ASSERT_NE(slot, nullptr);
}

TEST_F(Screen, OnlyTheWindowedTerminalIsKnownAndItCannotStartHere) {
  using enum ksl::TerminalStatus;
  // One capture spans all four cases. The two unknown names say one message apiece and the two
  // known ones say nothing, which makes the two texts expected at the end.
  const MessageCapture capture;
  const std::array<std::pair<std::string_view, ksl::TerminalStatus>, 4> cases{
      {{"vt100", unknown},
       {"999", unknown},
       {"9999", no_workstation},
       {"9999x11", no_workstation}}};
  for (const auto& [name, status] : cases) {
    // The names starting with 9999 are recognised but need a workstation, which this fixture does
    // not allow for; WindowedHandOver starts the same names. After a refusal the class is still
    // the line terminal and the terminal name is empty.
    EXPECT_EQ(ksl::SMGDEV(name), status) << name;
    EXPECT_EQ(ksl::display_class(), ksl::DisplayClass::line);
    EXPECT_EQ(ksl::VALSMC(), "");
  }
  EXPECT_THAT(capture.texts(), ElementsAre("Terminal file not found", "Terminal file not found"));
}

TEST_F(Screen, TheLowestFreeRecordIsTakenAndTheMarkStays) {
  MenuRegistry& forms = registry(MenuKind::form);
  for (const std::string_view file : {"a.menu", "b.menu", "c.menu"})
    static_cast<void>(forms.MNSTOR(file, "T1"));
  // Records 1 to 3 are taken. With 2 freed, the next store fills that hole and the mark stays at
  // 3; the store after it finds no hole and moves on to 4.
  forms.free_record(2);
  EXPECT_EQ(forms.MNSTOR("d.menu", "T1"), 2);
  EXPECT_EQ(forms.high_water_mark(), 3);
  // An id is the base of the kind plus the record number, here 7000000 + 2.
  EXPECT_EQ(forms.id_of(2), 7000002);
  EXPECT_EQ(forms.MNSTOR("e.menu", "T1"), 4);
}

TEST_F(Screen, AMenuIsFoundAgainOnlyWhileItsFileIsUnchanged) {
  MenuRegistry& matrices = registry(MenuKind::matrix);
  write_file("m.menu", "1\n");
  // The record keeps the time stamp of the file as it was at the store, and MNQLOA compares it
  // with the file as it is at the lookup.
  const int stored = matrices.MNSTOR("m.menu", "T1");
  EXPECT_EQ(matrices.MNQLOA("m.menu"), stored);
  // Neither the file nor the name's case is found on disk, so both stamps are 0.
  const int gone = matrices.MNSTOR("Gone.Menu", "T1");
  // The lookup ignores case, so the name in capitals finds the record stored as Gone.Menu.
  EXPECT_EQ(matrices.MNQLOA("GONE.MENU"), gone);
  // 0 stands for "not found"; record numbers start at 1.
  EXPECT_EQ(matrices.MNQLOA(""), 0);

  // The copy holds the same file and stamp under another owner. Marking it in use sets it apart
  // from the stored record when the file changes.
  const int in_use = matrices.MNCOPY("m.menu", "T2", stored);
  static_cast<void>(matrices.MNUSED(InUse::mark, in_use));
  // The stamp is held in one 32-bit word, so the time is moved by whole seconds to be sure that it
  // differs.
  std::filesystem::last_write_time(
      "m.menu", std::filesystem::last_write_time("m.menu") + std::chrono::seconds(10));
  // The lookup does more than miss: it also drops the outdated record that nobody uses. The marked
  // copy is just as outdated but stays occupied and keeps its mark, since its menu is still in
  // use.
  EXPECT_EQ(matrices.MNQLOA("m.menu"), 0);
  EXPECT_EQ(matrices.current(), 0);
  EXPECT_FALSE(matrices.is_occupied(stored));
  EXPECT_TRUE(matrices.is_occupied(in_use));
  EXPECT_EQ(matrices.MNUSED(InUse::ask, in_use), 1);
}

TEST_F(Screen, TheTitleLeavesOwnerAndFileAlone) {
  MenuRegistry& pulldowns = registry(MenuKind::pulldown);
  // The name has 120 + 5 = 125 characters, so the cut at 128 further down keeps all of it.
  const std::string file = std::string(120, 'f') + ".menu";
  pulldowns.set_title(std::string(130, 'T'));
  const int record = pulldowns.MNSTOR(file, "OWNER");
  // The shorter title has to replace all 130 letters, with none of them left behind it.
  pulldowns.set_title("Roads and rivers");
  // Writes the changed image back into the record it was stored in. The title is then emptied in
  // the image, so the title read after MNLOAD can have come from the record alone.
  pulldowns.MNSAVE(record);
  pulldowns.set_title("");
  pulldowns.MNLOAD(record);
  EXPECT_EQ(trim_right(pulldowns.title()), "Roads and rivers");
  EXPECT_EQ(trim_right(pulldowns.owner()), "OWNER");
  EXPECT_EQ(trim_right(pulldowns.file()), file.substr(0, 128));
  EXPECT_EQ(pulldowns.MNQLOA(file), record);
}

TEST_F(Screen, ACopiedMenuOwnsItsTexts) {
  static constexpr std::array handles{ksl::WordRange{.first = 37, .count = 2}};
  // A small layout of its own: records of 40 words, of which words 37 and 38 are declared as
  // handles into the string pool. The registry has to know them, because copying such a word as a
  // plain number would copy the handle and not the text.
  static constexpr ksl::MenuLayout layout{
      .record_length = 40, .id_base = 4000000, .text_handles = handles};
  MenuRegistry keys(layout);
  keys.image()[37] = static_cast<std::int32_t>(ksl::strnew("label"));
  keys.image()[38] = static_cast<std::int32_t>(ksl::strnew("action"));
  const int first = keys.MNSTOR("k.menu", "T1");
  const int copy = keys.MNCOPY("k.menu", "T2", first);
  // The original goes before the copy is read. If MNCOPY had shared the handles, the copy would
  // now depend on texts that belonged to the freed record.
  keys.free_record(first);
  keys.MNLOAD(copy);
  const auto text = [&](std::size_t word) {
    return std::string(ksl::strget(static_cast<ksl::StringHandle>(keys.image()[word])));
  };
  EXPECT_EQ(text(37), "label");
  EXPECT_EQ(text(38), "action");
  EXPECT_EQ(trim_right(keys.owner()), "T2");
}

TEST_F(Screen, AMenuIdTellsItsKindAndRecord) {
  // The millions give the kind and the rest is the record: 3000002 is record 2 of the matrix
  // menus. The ends of a range belong to no kind, as 1000000 with record 0 and 1999999 show, while
  // 7999998 is still a form.
  const std::array<std::pair<int, std::optional<MenuKind>>, 6> ids{{{1000000, std::nullopt},
                                                                    {1000001, MenuKind::pulldown},
                                                                    {1999999, std::nullopt},
                                                                    {3000002, MenuKind::matrix},
                                                                    {4500000, MenuKind::key},
                                                                    {7999998, MenuKind::form}}};
  for (const auto& [id, kind] : ids)
    EXPECT_EQ(ksl::kind_of_menu(id), kind) << id;

  // The last word of a pulldown's image is the type that PDQTYP gives back.
  registry(MenuKind::pulldown).image().back() = 8;
  const int id = ksl::store_menu(MenuKind::pulldown, "p.menu", "T1");
  EXPECT_EQ(id, 1000001);
  registry(MenuKind::pulldown).image().back() = 2;
  EXPECT_EQ(ksl::store_menu(MenuKind::pulldown, "q.menu", "T1"), 1000002);
  // Asked of record 1, which was stored with 8. The image now ends with the 2 of the second menu,
  // so an answer taken from the image would be wrong.
  EXPECT_EQ(ksl::PDQTYP(id), 8);
  EXPECT_EQ(ksl::copy_menu("p.menu", "T2", id), 1000003);
  // Asking gives -1 for a menu that is not marked and 1 for one that is; marking itself gives 0,
  // as the PDUSED calls below show.
  EXPECT_EQ(ksl::mark_menu(InUse::ask, 1000003), -1);
  // An id outside the ranges of the kinds fails with the same text as a record that does not
  // exist.
  EXPECT_EQ(fatal_text([] { ksl::load_menu(2000001); }), "bad record (MNLOAD)");
  // A kind's own routines take the ids of that kind alone.
  EXPECT_EQ(ksl::FMSTOR("f.menu", "T1"), 7000001);
  EXPECT_EQ(ksl::MXSTOR("m.menu", "T1"), 3000001);
  // The inner store takes record 1, so the copy gets record 2 and the id 4000002.
  EXPECT_EQ(ksl::KYCOPY("k.menu", "T1", ksl::KYSTOR("k.menu", "T1")), 4000002);
  EXPECT_EQ(ksl::PDUSED(InUse::mark, id), 0);
  EXPECT_EQ(ksl::PDUSED(InUse::ask, id), 1);
  EXPECT_EQ(fatal_text([] { ksl::FMLOAD(1000001); }), "bad record (MNLOAD)");
  EXPECT_EQ(fatal_text([] { ksl::PDSAVE(7000001); }), "bad record (MNSAVE)");
  EXPECT_EQ(fatal_text([] { (void)ksl::MXUSED(InUse::ask, 4000001); }), "bad record (MNUSED)");
}

TEST_F(Screen, MisusingARegistryIsFatal) {
  MenuRegistry& keys = registry(MenuKind::key);
  const int record = keys.MNSTOR("", "T1");
  // The record is a good one, so the FATAL comes from the code 2 and not from the record.
  EXPECT_EQ(fatal_text([&] { keys.MNUSED(static_cast<InUse>(2), record); }),
            "Invalid CODE (MNUSED)");
  EXPECT_EQ(fatal_text([&] { keys.MNLOAD(record + 1); }), "bad record (MNLOAD)");
}

TEST_F(Screen, TheProjectionReaderFillsTheDescribedProjection) {
  using describe::ProjectionItem;
  const auto read = CALL_GetCall(read_projection_slot);
  ASSERT_NE(read, nullptr);
  // Known values are set beforehand, so that the test can tell what a read changes from what it
  // leaves: the projection becomes unknown, the zone stays 17.
  describe::keep_projection({.projection = project::ProjectionCode::utm, .zone = 17}, false);
  // Without a reader only the projection becomes the unknown one.
  EXPECT_EQ(read("none.prj", 0), Status::ok);
  EXPECT_EQ(describe::kept_projection().projection, project::ProjectionCode::unknown);
  EXPECT_EQ(describe::kept_projection().zone, 17);
  EXPECT_TRUE(describe::RPPSET());

  // Registers the reader of projection files. From here on the same slot takes name and zone from
  // the file, and 14 replaces the 17 kept above.
  project::prjregC();
  write_file("zone.prj", "Projection    UTM\nZone          14\nUnits         METERS\nParameters\n");
  EXPECT_EQ(read("zone.prj", 0), Status::ok);
  EXPECT_EQ(trim_right(describe::RPPCHR(static_cast<int>(ProjectionItem::name))), "UTM");
  EXPECT_EQ(describe::RPPCHR(static_cast<int>(ProjectionItem::zone)), "14");
}

/// The command "child" hands the environment to a real child program and takes it back, and
/// "save" writes it to the file "block".
class ScreenHandOver : public Screen {
 protected:
  // The callback runs inside the command loop of MacroSession::type, so the hand-over happens in
  // the middle of a running macro. The macro file "control" has to exist before the child is
  // started, since its name is the argument the child is given.
  ScreenHandOver() {
    on_command = [](const std::string& command) {
      if (command == "save") save();
      if (command != "child") return;
      // Begins a new argument list, to which ARGSCH then adds the one argument for the child.
      ksl::start_macro_arguments();
      ARGSCH("control");
      EXPECT_EQ(ARGEXE((program_directory() / "macro_probe").string()), ProgramStatus::ok);
    };
    write_macro("control", "seen");
  }

  // The order is fixed: name the stream file, create it, send the environment into it, close it. A
  // failed ASSERT leaves this function, not the test that called it.
  static void save() {
    SSETFIL(std::filesystem::absolute("block"));
    SCREAT();
    KSLSND(true);
    ASSERT_EQ(SCLOSE(), Status::ok);
  }

  /// Where the section of the line terminal starts whose pulldown registry holds `pulldowns`.
  static std::size_t section_start(const std::string& block, std::int32_t pulldowns) {
    // The pattern is the class 1, a terminal name of 128 blanks, the count of pulldowns and their
    // record length of 2228 words. That makes 140 bytes in a row, and the search runs from the end
    // of the block.
    const std::string start = bytes(1) + std::string(128, ' ') + bytes(pulldowns) + bytes(2228);
    const std::size_t at = block.rfind(start);
    EXPECT_NE(at, block.npos);
    return at;
  }

  static std::string bytes(std::int32_t word) {
    std::string text(4, '\0');
    // Words travel in the byte order of the machine, so the tests build and read them the same
    // way.
    store(text.data(), word, std::endian::native);
    return text;
  }

  static std::int32_t word_at(const std::string& block, std::size_t at) {
    return load<std::int32_t>(&block[at], std::endian::native);
  }
};

TEST_F(ScreenHandOver, AnEmptySectionIsTheClassTheTerminalAndFourEmptyRegistries) {
  run("save");
  const std::string block = read_file("block");
  // Steps over the class word and the 128 characters of the terminal name to the count of the
  // first registry.
  const std::size_t at = section_start(block, 0) + 4 + 128;
  std::vector<std::int32_t> words;
  for (std::size_t w = 0; w < 16; ++w)
    words.push_back(word_at(block, at + 4 * w));
  // Four words for an empty registry: the count 0, the record length, and two lists of record
  // numbers, both empty and therefore just their closing -1.
  EXPECT_THAT(
      words, ElementsAreArray({0, 2228, -1, -1, 0, 1003, -1, -1, 0, 677, -1, -1, 0, 8651, -1, -1}));
}

TEST_F(ScreenHandOver, AKeyMenuTravelsAsItsRecordAndItsMarks) {
  write_file("k.menu", "4\n0\na &type alpha\nb &type beta\nq &return\n");
  int id = 0;
  ASSERT_EQ(ksl::SMGMNI(id, "k.menu", "T1", 4, false), Status::ok);
  // Ending the menu takes it off the screen but leaves its record stored, which is why the block
  // still shows a count of 1 and record 1 as occupied.
  ksl::SMGMNE(id);
  run("save");
  const std::string block = read_file("block");
  const std::size_t at = section_start(block, 0) + 4 + 128;
  std::vector<std::int32_t> words;
  for (std::size_t w = 0; w < 10 + 677 + 3 + 4; ++w)
    words.push_back(word_at(block, at + 4 * w));
  // The two registries before the keys are empty and take four words apiece, so the count and
  // length of the key registry are words 8 and 9 and its record starts at word 10.
  EXPECT_THAT(std::span(words).first(10), ElementsAre(0, 2228, -1, -1, 0, 1003, -1, -1, 1, 677));
  const auto record = std::span(words).subspan(10, 677);
  // Word 687 is 10 + 677, right behind the record. The occupied list is 1 and -1, the second list
  // is empty, and the last empty registry follows.
  EXPECT_THAT(std::span(words).subspan(687), ElementsAre(1, -1, -1, 0, 8651, -1, -1));
  // The first word of the record is the time stamp of the file, cut to 32 bits.
  EXPECT_EQ(record[0], static_cast<std::int32_t>(STATF("k.menu")->modified));
  EXPECT_EQ(record[37], 0);
  // Words 38 to 164 belong to the character codes 1 to 127, at 37 plus the code. Three letters are
  // defined and both of their cases are filled, which gives six words that are not 0.
  int key_words = 0;
  for (std::size_t w = 38; w < 165; ++w)
    key_words += record[w] != 0 ? 1 : 0;
  EXPECT_EQ(key_words, 6);
  // With 37 plus the code, A is 37 + 65 = 102 and a is 37 + 97 = 134; b is at 103 and 135, q at
  // 118 and 150. Both cases of a letter hold the same value, and different letters hold different
  // ones.
  EXPECT_THAT((std::array{record[102] == record[134], record[103] == record[135],
                          record[118] == record[150], record[102] != record[103]}),
              ElementsAre(true, true, true, true));
}

TEST_F(ScreenHandOver, MenusComeBackFromAChildWithTheirMarks) {
  MenuRegistry& pulldowns = registry(MenuKind::pulldown);
  // The last of the 2228 words, so a record that came back short would show.
  pulldowns.image()[2227] = 9;
  static_cast<void>(pulldowns.MNSTOR("", "T1"));
  pulldowns.set_title("Sheets");
  const int shown = pulldowns.MNSTOR("p.menu", "T2");
  static_cast<void>(pulldowns.MNUSED(InUse::mark, shown));
  // Leaves a hole below the mark. The menu must come back as record 2, because its id is made from
  // the record number; packing the records would change it.
  pulldowns.free_record(1);
  static_cast<void>(registry(MenuKind::key).MNSTOR("k.menu", "T3"));

  // The transcript goes on with "out back" after the child, and the "seen" of the child's own
  // macro is not part of it.
  EXPECT_EQ(run("child / out back"), "child / out back");
  EXPECT_EQ(pulldowns.high_water_mark(), 2);
  EXPECT_FALSE(pulldowns.is_occupied(1));
  EXPECT_EQ(pulldowns.MNUSED(InUse::ask, shown), 1);
  pulldowns.MNLOAD(shown);
  EXPECT_EQ(trim_right(pulldowns.title()), "Sheets");
  EXPECT_EQ(trim_right(pulldowns.owner()), "T2");
  EXPECT_EQ(trim_right(pulldowns.file()), "p.menu");
  EXPECT_EQ(pulldowns.image()[2227], 9);
  // No k.menu is ever written in this test, so the stamp is 0 before and after and the lookup
  // still matches.
  EXPECT_EQ(registry(MenuKind::key).MNQLOA("k.menu"), 1);
  EXPECT_EQ(registry(MenuKind::matrix).high_water_mark(), 0);
}

TEST_F(ScreenHandOver, AHostileSectionEndsTheReceiverWithFatal) {
  static_cast<void>(registry(MenuKind::pulldown).MNSTOR("p.menu", "T1"));
  run("save");
  const std::string block = read_file("block");
  const std::size_t dclass = section_start(block, 1);
  const std::size_t count = dclass + 4 + 128;
  // Behind the count and the length, 8 bytes, and the single record of 2228 words. The occupied
  // list starts here with 1 and -1, so the second list starts 8 bytes further on.
  const std::size_t occupied = count + 8 + 4 * 2228;

  struct Damage {
    std::size_t at;
    std::int32_t value;
    std::string_view fatal;
  };
  // Every case changes one word of a good block. Class 2 is accepted as a class but more data is
  // then expected than the section holds, while 0 and 3 are refused by number. A length of 2227
  // differs from the receiver's 2228, and a 2 in either list names a record beyond the count of 1.
  const std::array<Damage, 8> damages{{
      {dclass, 2, "End-of-file while re-establishing SM2SYS environment"},
      {dclass, 3, "Invalid DCLASS 3"},
      {dclass, 0, "Invalid DCLASS 0"},
      {count, 2000000000, "End of SFILE (MEMRCV)"},
      {count, -1, "End of SFILE (MEMRCV)"},
      {count + 4, 2227, "Inconsistent record length (MEMRCV)"},
      {occupied, 2, "End of SFILE (BITRCV)"},
      {occupied + 8, 2, "End of SFILE (BITRCV)"},
  }};
  for (const Damage& damage : damages) {
    std::string damaged = block;
    store(&damaged[damage.at], damage.value, std::endian::native);
    write_file("damaged", damaged);
    SSETFIL(std::filesystem::absolute("damaged"));
    // Opening succeeds for the damaged files too; it is KSLRCV that has to notice.
    ASSERT_EQ(SOPEN(), Status::ok);
    EXPECT_EQ(fatal_text([] { KSLRCV(); }), damage.fatal) << damage.at << " " << damage.value;
  }
}

TEST_F(ScreenHandOver, AnOutsideReaderFindsTheKeyRegistryWhereTheLayoutPutsIt) {
  write_file("k.menu", "4\n0\na &type alpha\nb &type beta\nq &return\n");
  int id = 0;
  ASSERT_EQ(ksl::SMGMNI(id, "k.menu", "T1", 4, false), Status::ok);
  ksl::SMGMNE(id);
  run("save");
  // The script gets the block and the menu file and gives its verdict as the exit status. It reads
  // the bytes on its own, so an error shared by the sending and receiving code would still be
  // found.
  const Outcome judged =
      run_program({source_path("tests/ksl/judges/screen_section.py").string(), "block", "k.menu"});
  EXPECT_EQ(judged.status, 0) << judged;
}

TEST_F(ScreenHandOver, ADamagedKeyRegistryEndsTheReceiverWithinItsBytes) {
  write_file("k.menu", "4\n0\na &type alpha\nq &return\n");
  int id = 0;
  ASSERT_EQ(ksl::SMGMNI(id, "k.menu", "T1", 4, false), Status::ok);
  ksl::SMGMNE(id);
  run("save");
  const std::string block = read_file("block");
  // The two empty registries before the keys take eight words.
  const std::size_t keys = section_start(block, 0) + 4 + 128 + 4 * 8;
  const auto receive = [](const std::string& damaged) {
    write_file("damaged", damaged);
    SSETFIL(std::filesystem::absolute("damaged"));
    EXPECT_EQ(SOPEN(), Status::ok);
    return fatal_text([] { KSLRCV(); });
  };
  std::string longer = block;
  store(&longer[keys + 4], 678, std::endian::native);
  EXPECT_EQ(receive(longer), "Inconsistent record length (MEMRCV)");
  // Cut inside the record, and a million records claimed by a stream of a few kilobytes.
  EXPECT_EQ(receive(block.substr(0, keys + 8 + 4 * 300)), "End of SFILE (MEMRCV)");
  // The cut falls right behind the one record, before the lists. A million records of 677 words
  // would be about 2.7 GB, so the receiver has to stop at the end of the stream instead of relying
  // on the count.
  std::string claimed = block.substr(0, keys + 8 + 4 * 677);
  store(&claimed[keys], 1000000, std::endian::native);
  EXPECT_EQ(receive(claimed), "End of SFILE (MEMRCV)");
}

/// Windows on the screen that the layer makes when no display is open.
class WindowedHandOver : public ScreenHandOver {
 protected:
  // Allowed for the life of the fixture and withdrawn in the destructor, because the setting
  // outlives the object and other tests expect the start without a workstation to fail.
  WindowedHandOver() { window::allow_headless_start(true); }
  ~WindowedHandOver() override { window::allow_headless_start(false); }

  static std::string words_of(std::initializer_list<std::int32_t> words) {
    std::string text;
    for (const std::int32_t word : words)
      text += bytes(word);
    return text;
  }
};

TEST_F(WindowedHandOver, TwoShownMenusTravelWithTheirPlacesAndADamagedCopyMakesNoWindow) {
  ASSERT_EQ(ksl::SMGDEV("9999"), ksl::TerminalStatus::ok);
  write_file("p.menu",
             "8\n&begin_menu\n&begin_block \"File\"\n&menuitem \"Open\" &type o\n&end_block\n"
             "&end_menu\n");
  std::array<int, 2> ids{};
  for (int& id : ids)
    ASSERT_EQ(ksl::SMGMNI(id, "p.menu", "T1", 0, false), Status::ok);
  // The same file asked for twice gives two records, and so two windows with places of their own.
  ASSERT_EQ(ids, (std::array{1000001, 1000002}));
  std::array<window::FormScreenRect, 2> places{};
  // The places are asked for before the save, since afterwards there is no window left to ask.
  for (std::size_t i = 0; i < 2; ++i)
    places[i] = window::GETFORMRECT(ids[i]).value();
  save();
  // Sending ends the shown menus: their windows are gone.
  EXPECT_EQ(ksl::shown_menus(MenuKind::pulldown).count, 0);
  const std::string block = read_file("block");

  // The 44 words: rows 48, columns 80, page length 48, key help 1 ... the screen's size.
  const auto screen = window::SCRSIZ();
  // Three counts, 2, 0 and 0, then three lists closed by -1: records 1 and 2 for the first,
  // nothing for the others. The 44 words stand directly before this run and the rectangles
  // directly behind it.
  const std::string counts_and_sets = words_of({2, 0, 0, 1, 2, -1, -1, -1});
  const std::size_t sets = block.find(counts_and_sets);
  ASSERT_NE(sets, block.npos);
  const std::size_t words = sets - 4 * ksl::windowed_words;
  EXPECT_EQ(block.substr(words, 12), words_of({48, 80, 48}));
  EXPECT_EQ(word_at(block, words + 4 * 8), 1);
  EXPECT_EQ(block.substr(words + 4 * 42, 8), words_of({screen.first, screen.second}));
  // Then each window's left, top, height and width.
  const std::size_t rects = sets + counts_and_sets.size();
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& [x, y, height, width] = places[i];
    EXPECT_EQ(block.substr(rects + 16 * i, 16), words_of({x, y, height, width}));
  }

  SSETFIL(std::filesystem::absolute("block"));
  ASSERT_EQ(SOPEN(), Status::ok);
  KSLRCV();
  EXPECT_EQ(ksl::shown_menus(MenuKind::pulldown).count, 2);
  for (std::size_t i = 0; i < 2; ++i)
    EXPECT_EQ(window::GETFORMRECT(ids[i]), places[i]);

  // The first case overwrites the second entry of the first list, word 4 of the run, with 9. The
  // second keeps the first rectangle whole and 4 bytes of the next one, and the third keeps 10 of
  // the 44 words.
  const struct {
    std::string bytes;
    std::string_view why;
  } damaged[] = {
      {block.substr(0, sets + 4 * 4) + bytes(9) + block.substr(sets + 4 * 5), "record 9 of 2"},
      {block.substr(0, rects + 20), "cut in the rectangles"},
      {block.substr(0, words + 40), "cut in the 44 words"},
  };
  for (const auto& [bytes_, why] : damaged) {
    // This writes the file "block" anew, which does no harm because the cases were built from the
    // text read earlier.
    save();  // the receiver's windows close, as a sender's do
    write_file("damaged", bytes_);
    SSETFIL(std::filesystem::absolute("damaged"));
    ASSERT_EQ(SOPEN(), Status::ok);
    EXPECT_EQ(fatal_text([] { KSLRCV(); }), "End-of-file while re-establishing SM2SYS environment")
        << why;
    // Not even the first menu is shown when its own rectangle arrived complete.
    EXPECT_EQ(ksl::shown_menus(MenuKind::pulldown).count, 0) << why;
  }
}

TEST_F(WindowedHandOver, TheWindowedTerminalChecksTextWindowsAgainstItsScreen) {
  ASSERT_EQ(ksl::SMGDEV("9999x11"), ksl::TerminalStatus::ok);
  EXPECT_EQ(ksl::display_class(), ksl::DisplayClass::windowed);
  EXPECT_EQ(ksl::VALSMC(), "9999X11");
  // Lines, width, top row, left column on 48 rows of 80 columns.
  const std::pair<std::array<int, 4>, int> checks[] = {
      {{0, 0, 0, 0}, 0},     {{3, 20, 0, 0}, -1},   {{0, 20, 0, 0}, -10}, {{10, 12, 0, 0}, -8},
      {{10, 13, 0, 0}, 0},   {{10, 13, 37, 0}, -3}, {{0, 0, 0, 5}, -6},   {{-1, 0, 0, 0}, -11},
      {{10, 20, 0, 70}, -7}, {{10, 80, 0, 0}, 0},
  };
  for (const auto& [place, status] : checks)
    EXPECT_EQ(static_cast<int>(ksl::SMGCHK(place)), status) << place[0] << " " << place[1];
  // 3 is raised to 4 in the caller's variable, and the page length then reads 5. Further down, -1
  // makes the page length 0 and -4 makes it 5 again.
  int lines = 3;
  ksl::SMGWEE(0, lines);
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(ksl::VALSMG(ksl::ScreenValue::page_length), 5);
  lines = -1;
  ksl::SMGWEE(0, lines);
  EXPECT_EQ(ksl::VALSMG(ksl::ScreenValue::page_length), 0);
  lines = -4;
  ksl::SMGWEE(0, lines);
  EXPECT_EQ(ksl::VALSMG(ksl::ScreenValue::page_length), 5);
  EXPECT_THAT(run("&terminal 9999 / &fullscreen &popup 10 12 0 0"),
              testing::HasSubstr("bad positioning values"));
  // The small value 3 reads back as 5, while 30 is kept as it was given.
  EXPECT_EQ(run("&fullscreen &popup 10 13 0 0 / &type [show &fullscreen] / &fullscreen &off / "
                "&dalines 3 / &type [show &dalines] / &dalines 30 / &type [show &dalines]"),
            "&POPUP / 5 / 30");
  // Pop-up messages keep their place, the screen's rows and columns less two when neither lines
  // nor width is given; a column without a width is refused here.
  for (const char* refused : {"&messages &popup 10 12 0 0", "&messages &popup 0 0 10 40"})
    EXPECT_THAT(run(refused), testing::HasSubstr("bad positioning values")) << refused;
  EXPECT_EQ(run("&messages &popup 0 0 0 0 / &type [show &messages] / &messages &on"), "&POPUP");
  EXPECT_EQ(pop_up_place(), (PopUpPlace{46, 78, 0, 0}));
  EXPECT_EQ(run("&messages &popup 12 20 3 5 / &messages &on"), "");
  EXPECT_EQ(pop_up_place(), (PopUpPlace{12, 20, 3, 5}));

  // A new start forgets the terminal's screen.
  ksl::SMGINI();
  using enum ksl::ScreenValue;
  // These are the values of the line terminal again, class 1 and 23 lines, as in the first test.
  EXPECT_THAT(
      (std::array{ksl::VALSMG(display_class), ksl::VALSMG(page_length), ksl::VALSMG(rows),
                  ksl::VALSMG(columns), ksl::VALSMG(pixel_width), ksl::VALSMG(pixel_height)}),
      ElementsAre(1, 23, 0, 0, 0, 0));
}

}  // namespace
}  // namespace zor::test
