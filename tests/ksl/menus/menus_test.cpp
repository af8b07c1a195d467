// Menu files, their key and matrix readers, and the registry records they leave, on the line
// terminal.

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/workspace.h"
#include "ksl/menus/key_menus.h"
#include "ksl/menus/matrix_menus.h"
#include "ksl/menus/menu_files.h"
#include "ksl/menus/pulldown_menus.h"
#include "ksl/screen/menu_registry.h"
#include "ksl/state/encoding.h"
#include "ksl/state/string_pool.h"
#include "ksl/windowed_screen/control_switches.h"
#include "ksl/windowed_screen/menu_entries.h"
#include "macros/session.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/terminal.h"

namespace zor::test {
namespace {

using ksl::MenuKind;
using ksl::MenuRead;
using ksl::MenuType;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr std::string_view key_menu = "4\n0\na &type alpha\nb &type beta\nq &return\n";

// Fixture for the menu file tests. Its helpers write a file, drive the reader or SMGMNI on it, and
// hand back plain values. The tests then look into the registry's working block, which holds one
// menu of a kind at a time, so a test that turns to another menu must call load_menu first.
class Menus : public testing::Test, public MacroSession {
 protected:
  // Views the working block of the key menus, not a particular menu's record: what it shows
  // changes with each start and load_menu.
  static std::span<std::int32_t> key_image() { return ksl::menu_registry(MenuKind::key).image(); }

  /// Starts the menu of `text` as `type`: its id, and the messages, one a line.
  static std::pair<int, std::string> start(std::string_view text, int type,
                                           std::string_view file = "t.menu") {
    write_file(std::filesystem::path(file), text);
    const MessageCapture capture;
    int id = 0;
    // A refused start is folded to id 0, whatever SMGMNI left in id, so a test needs to compare
    // only one number.
    if (ksl::SMGMNI(id, file, "T1", type, false) != Status::ok) id = 0;
    return {id, capture.text()};
  }

  /// Starts the menu already written to `file` again, as `type`, without touching the file: a
  /// menu in memory serves again only while its file keeps the modification second it had.
  static int again(std::string_view file, int type) {
    // Takes up the messages of the start; unlike start(), this helper drops them.
    const MessageCapture capture;
    int id = 0;
    if (ksl::SMGMNI(id, file, "T1", type, false) != Status::ok) id = 0;
    return id;
  }

  /// The logical records of a file, "|" after each, and how many lines they took.
  static std::pair<std::string, int> records(std::string_view text, std::string_view file = "r") {
    write_file(std::filesystem::path(file), text);
    const auto id = ksl::MNOPEN(file);
    EXPECT_TRUE(id);
    std::string all;
    int count = 0;
    // MNREAD appends nothing itself: it replaces record and moves count on by the physical lines
    // it used, dropped and joined ones included. The buffer length of 40 is what the truncation
    // case below relies on.
    for (std::string record; id && ksl::MNREAD(*id, count, record, 40) == MenuRead::record;)
      all += record + "|";
    if (id) ksl::MNCLOS(*id);
    return {all, count};
  }
};

// A key's text handle stands at word 37 plus its character code: 'A' is 65, so word 102, and 'a'
// is 97, so word 134. Both words hold the same handle, so the text must be released once, not once
// for each case.
TEST_F(Menus, AKeyRecordHoldsOneHandleForBothCasesOfALetter) {
  const auto [id, messages] = start(key_menu, 4, "k.menu");
  EXPECT_EQ(id, 4000001) << messages;
  const auto facts = STATF("k.menu");
  ASSERT_TRUE(facts);
  const auto image = key_image();
  // Word 0 carries the modification time of the file, narrowed to 32 bits, so the expected value
  // is narrowed the same way.
  EXPECT_EQ(image[0], static_cast<std::int32_t>(facts->modified));
  EXPECT_EQ(image[37], 0);
  for (const auto& [upper, lower] : {std::pair{102, 134}, {103, 135}, {118, 150}}) {
    EXPECT_NE(image[upper], 0);
    EXPECT_EQ(image[upper], image[lower]);
  }
  int others = 0;
  // Words 38 to 164 are the codes 1 to 127. Three letters in two cases make six filled words; a
  // seventh would be a key that the file never defined.
  for (std::size_t word = 38; word < 165; ++word)
    others += image[word] != 0 ? 1 : 0;
  EXPECT_EQ(others, 6);
  EXPECT_EQ(ksl::strget(static_cast<ksl::StringHandle>(image[134])), "&type alpha");
}

// Guards the ownership of key texts: a copy must have strings of its own, or freeing it would take
// away those of the menu still in use.
TEST_F(Menus, AKeyMenuInUseIsCopiedAndFreeingTheCopyKeepsTheOriginal) {
  const int first = start(key_menu, 4, "k.menu").first;
  const int copy = start(key_menu, 4, "k.menu").first;
  EXPECT_EQ(first, 4000001);
  EXPECT_EQ(copy, 4000002);
  EXPECT_NE(key_image()[102], 0);
  // KYFREE takes the record number, which is the id less the base of its kind: 4000002 becomes 2.
  ksl::KYFREE(copy - 4000000);
  // Brings the original back into the working block before its handles are read.
  ksl::load_menu(first);
  const auto alpha = static_cast<ksl::StringHandle>(key_image()[102]);
  ASSERT_TRUE(ksl::is_allocated(alpha));
  EXPECT_EQ(ksl::strget(alpha), "&type alpha");
  EXPECT_EQ(ksl::strget(static_cast<ksl::StringHandle>(key_image()[150])), "&return");

  // A menu no longer in use is taken again as it is.
  ksl::SMGMNE(first);
  // Ending the use leaves the record in memory, so this start gets the first id again instead of a
  // new copy.
  EXPECT_EQ(start(key_menu, 4, "k.menu").first, first);
  EXPECT_TRUE(ksl::SMGQON(first));
  EXPECT_FALSE(ksl::SMGQON(3000001));
}

// The byte 0xC2 without its high bit is 0x42, the letter B, so that line defines a key that can be
// typed. 0x80 without it is 0, which is no key of the table.
TEST_F(Menus, KeysOutsideTheTableAreNotKeysAndTheEndOfInputEndsTheRead) {
  const auto [id, messages] = start("4\n0\n\x80 &type none\n\xc2 &type folded\n", 4);
  ASSERT_NE(id, 0) << messages;
  ScriptedTerminal keys(
      "\x80"
      "xB");
  const MessageCapture capture;
  // One call passes over both 0x80 and 'x', which the menu does not define, and answers at 'B'.
  EXPECT_EQ(ksl::KY2GET(false), "&type folded");
  // The script is used up by now, and the end of input answers as QUIT instead of waiting.
  EXPECT_EQ(ksl::KY2GET(false), "QUIT");
  EXPECT_EQ(capture.text(), " \n");
}

TEST_F(Menus, BrokenKeyAndMatrixFilesAreRefusedWithTheirLines) {
  std::string many = "3\n0 0\nTitle\n";
  // Writes the items c0 to c100, which are 101, one more than the limit of 100.
  for (int n = 0; n <= 100; ++n)
    many += "c" + std::to_string(n) + "\n";
  // Each case gives the file's text, the type asked for and a part of the message expected. The
  // type matters in the last two cases, where the header is valid but belongs to another kind.
  const struct {
    std::string text;
    int type;
    std::string_view message;
  } cases[] = {
      {"4\nx\n", 4, "Error reading menu file at line 3"},
      {"4\n1 2\n", 4, "Error reading menu file at line 3"},
      {"4\n0\n/* keys\nab &type x\n", 4,
       "First token on line contains too many characters on line 4"},
      {"4\n0\n\na\n", 4, "No key return value on line 4"},
      {"4\n3\none\ntwo\n", 4, "Fewer lines of help than the declared number"},
      {"4\n", 4, "End of file while reading second line"},
      {"3\n2 0\nT\n", 3, "Invalid layout value (record 2)"},
      {"3\n0 2\nT\n", 3, "Invalid terminal side value"},
      {"3\n0 x\nT\n", 3, "Error reading header record (record 1)"},
      {"3\n0\nT\n", 3, "Error reading menu file at line 3"},
      {"3\n0 0\n", 3, "Unable to read menu title (record 3)"},
      {"3\n0 0\nT\n'open &type x\n", 3, "Invalid menu line at line 4"},
      {many, 3, "Too many menu items, must be <= 100"},
      {"", 4, "is empty"},
      {"7x\n", 4, "Invalid menu header in file t.menu"},
      {"/* nothing\n  /* here\n", 4, "is empty"},
      {"9\n", 4, "Menu header type code 9 is not a valid menu type (menu t.menu)"},
      {"8\n", 1, "contains a new pulldown  menu.\nIt does not contain a pulldown      menu."},
      {"1\n", 7, "contains a pulldown      menu"},
  };
  for (const auto& [text, type, message] : cases) {
    const auto [id, messages] = start(text, type);
    EXPECT_EQ(id, 0) << text;
    EXPECT_THAT(messages, HasSubstr(message)) << text;
  }
  // The refused files are closed: as many again can be opened as ever.
  std::vector<ksl::MenuFileId> units;
  // Takes every unit there is. If one refused file above had kept its unit, an open would fail
  // here before the count is reached.
  for (int n = 0; n < ksl::most_menu_units; ++n) {
    const auto unit = ksl::MNOPEN("t.menu");
    ASSERT_TRUE(unit) << n;
    units.push_back(*unit);
  }
  const MessageCapture quiet;
  // One open more must fail, which shows that the loop really used up the units and did not pass
  // for want of a limit.
  EXPECT_FALSE(ksl::MNOPEN("t.menu"));
  for (const ksl::MenuFileId unit : units)
    ksl::MNCLOS(unit);
}

TEST_F(Menus, AMatrixMenuKeepsItsLabelsValuesAndTitle) {
  // The second line holds the layout and the side. The blank line among the items is not an item,
  // so the count is 3.
  const auto [id, messages] =
      start("3\n1 -1\nPick a colour\nred &type red\n'dark blue' &type blue\n\ngreen\n", 3);
  EXPECT_EQ(id, 3000001) << messages;
  const auto image = ksl::menu_registry(MenuKind::matrix).image();
  EXPECT_EQ(ksl::matrix_choice_count(), 3);
  // The quotes are not part of a label: dark blue counts 9 characters, not 11.
  EXPECT_EQ(image[ksl::matrix_block::widest_label], 9);
  EXPECT_EQ(image[ksl::matrix_block::title_length], 13);
  EXPECT_EQ(image[ksl::matrix_block::layout], 1);
  EXPECT_EQ(image[ksl::matrix_block::side], -1);
  EXPECT_EQ(ksl::matrix_label(2), "dark blue");
  EXPECT_EQ(ksl::matrix_value(2), "&type blue");
  // An item without a value of its own answers with its label.
  EXPECT_EQ(ksl::matrix_value(3), "green");
  EXPECT_EQ(ksl::menu_registry(MenuKind::matrix).title(), "Pick a colour");

  // Its copy has texts of its own, the title's among them.
  const int copy = again("t.menu", 0);
  // The first menu is still in use and its file untouched, so the start makes a second record from
  // the one in memory.
  ASSERT_EQ(copy, 3000002);
  ksl::MXFREE(2);
  ksl::load_menu(id);
  EXPECT_EQ(ksl::matrix_value(1), "&type red");
  EXPECT_EQ(ksl::menu_registry(MenuKind::matrix).title(), "Pick a colour");
}

/// The entries of the pulldown menu in the working block, as the window layer walks them: a
/// header's code and text, then its choices' up to the end of their block.
std::vector<std::string> walk_pulldown() {
  std::vector<std::string> entries;
  // Neither loop steps its number: PDGBAR moves header on and PDGCHC moves choice on. choice is
  // declared outside the loop over headers because the choices of all headers stand in one run.
  // The bounds of 20 and 400 end the walk when a block lacks its end entry.
  int choice = 1;
  for (int header = 1; header <= 20;) {
    const ksl::MenuEntry bar = ksl::PDGBAR(header);
    entries.push_back(std::to_string(bar.code) + " " + bar.text);
    if (bar.code == ksl::bar_end) break;
    // Depth counts the open blocks, beginning with the header's own. For the File menu tested
    // below, Recent raises it to 2, the first block end brings it back to 1 and the second to 0,
    // where the next header is read.
    for (int depth = 1; depth > 0 && choice <= 400;) {
      const ksl::MenuEntry entry = ksl::PDGCHC(choice);
      entries.push_back(std::to_string(entry.code) + " " + entry.text);
      depth += entry.code == ksl::opens_submenu ? 1 : entry.code == ksl::block_end ? -1 : 0;
    }
  }
  return entries;
}

// In layout 1 a line at the margin is a header and an indented line a choice of it; in layout 8
// statements open and close the blocks. Both end in the same block of the registry.
TEST_F(Menus, PulldownMenusOfBothLayoutsGiveTheirHeadersAndChoices) {
  const auto [id, messages] = start(
      "1\nFile\n  Open &type open\n  'Save all' &type save\n'Edit menu' &type edit\n  Cut\n", 1);
  ASSERT_EQ(id, 1000001) << messages;
  namespace pd = ksl::pulldown_block;
  const auto image = ksl::menu_registry(MenuKind::pulldown).image();
  // Headers and choices are numbered from 1, while each field begins at its own offset in the
  // image, hence the less 1.
  const auto header = [&](std::size_t field, int k) { return image[field + k - 1]; };
  // File has 4 letters, its choices begin at number 1, there are 2, and the widest, Save all,
  // takes 8 columns.
  EXPECT_THAT((std::array{header(pd::header_length, 1), header(pd::header_first, 1),
                          header(pd::header_choices, 1), header(pd::header_width, 1)}),
              ElementsAre(4, 1, 2, 8));
  // The choices are numbered on across headers, so Cut, the only one of Edit menu, is number 3.
  EXPECT_THAT((std::array{header(pd::header_length, 2), header(pd::header_first, 2),
                          header(pd::header_choices, 2), header(pd::header_width, 2)}),
              ElementsAre(9, 3, 1, 3));
  // A header without a value shares the handle of its label. Code that frees a menu must not
  // release that text twice.
  EXPECT_EQ(header(pd::header_value, 1), header(pd::header_label, 1));
  // A negative number asks for the value of a header, a positive one for that of a choice.
  EXPECT_EQ(ksl::pulldown_value(-2), "&type edit");
  EXPECT_EQ(ksl::pulldown_value(3), "Cut");
  EXPECT_EQ(image[pd::menu_type], 1);

  const auto block = start(
      "8\n&begin_menu\n&begin_block \"File\"\n&menuitem \"Open\" &ref %open &type opened\n"
      "&separator\n&begin_block \"Recent\"\n&menuitem \"roads\" &type roads\n&end_block\n"
      "&end_block\n&end_menu\n",
      8, "b.menu");
  ASSERT_EQ(block.first, 1000002) << block.second;
  EXPECT_THAT(walk_pulldown(),
              ElementsAre("0 File", "0 Open", "-3 ", "-2 Recent", "0 roads", "-4 ", "-4 ", "-5 "));
  // The directive is stored in capitals while its argument keeps its case. The reference is stored
  // in capitals without its percent sign.
  EXPECT_EQ(ksl::pulldown_value(1), "&TYPE opened");
  EXPECT_EQ(ksl::pulldown_reference(1), "OPEN");
  // Separators and submenus take numbers too: Open is 1, the separator 2, Recent 3 and roads 4.
  EXPECT_EQ(ksl::pulldown_value(4), "&TYPE roads");
  EXPECT_EQ(ksl::PDQTYP(block.first), 8);

  // Freeing a copy leaves the original its texts, the shared label and value among them.
  const int copy = again("b.menu", 0);
  ASSERT_EQ(copy, 1000003);
  ksl::PDFREE(3);
  ksl::load_menu(block.first);
  EXPECT_EQ(walk_pulldown()[1], "0 Open");
  EXPECT_EQ(ksl::pulldown_value(4), "&TYPE roads");
}

TEST_F(Menus, EnableSwitchesTheEntriesOfAReferenceAndNothingElse) {
  const auto [id, messages] = start(
      "8\n&begin_menu\n&begin_block \"File\" &ref %file\n&menuitem \"Open\" &ref %open &type o\n"
      "&menuitem \"Also\" &ref %open &type a\n&menuitem \"Keep\" &type k\n&end_block\n&end_menu\n",
      8, "e.menu");
  ASSERT_EQ(id, 1000001) << messages;
  namespace pd = ksl::pulldown_block;
  // Loads the menu anew at each look, so that the flag comes from the stored record and not from
  // what an earlier call left in the working block.
  const auto enabled = [&](std::size_t field, int k) {
    ksl::load_menu(id);
    return ksl::menu_registry(ksl::MenuKind::pulldown).image()[field + k - 1];
  };
  // Open and Also share this reference, so one call switches both; Keep has none and stays at 1.
  EXPECT_EQ(ksl::PDENABLE(id, "OPEN", false), Status::ok);
  EXPECT_EQ(enabled(pd::choice_enabled, 1), 0);
  EXPECT_EQ(enabled(pd::choice_enabled, 2), 0);
  EXPECT_EQ(enabled(pd::choice_enabled, 3), 1);
  EXPECT_EQ(enabled(pd::header_enabled, 1), 1);
  EXPECT_EQ(ksl::PDENABLE(id, "FILE", false), Status::ok);
  EXPECT_EQ(enabled(pd::header_enabled, 1), 0);
  EXPECT_EQ(ksl::PDENABLE(id, "OPEN", true), Status::ok);
  EXPECT_EQ(enabled(pd::choice_enabled, 2), 1);
  EXPECT_EQ(ksl::PDENABLE(id, "NONE", true), Status::failed);
}

TEST_F(Menus, BrokenPulldownFilesEndWithAStatus) {
  std::string headers = "1\n";
  std::string blocks = "8\n&begin_menu\n";
  for (int n = 1; n <= 21; ++n)
    headers += "H" + std::to_string(n) + "\n";
  // In this layout 20 blocks already reach the limit, whereas the other layout is tried with 21
  // headers.
  for (int n = 1; n <= 20; ++n)
    blocks += "&begin_block \"B\"\n&end_block\n";
  blocks += "&end_menu\n";
  std::string deep = "8\n&begin_menu\n&begin_block \"B\"\n";
  // Each nested block uses up a choice, so the limit of 400 must stop the reader long before the
  // 5000 levels end.
  for (int n = 0; n < 5000; ++n)
    deep += "&begin_block \"S\"\n";
  // Stops inside the open block, with neither &end_block nor &end_menu. Its prefixes are tried
  // below as well.
  const std::string cut_block =
      "8\n&begin_menu\n&begin_block \"File\"\n&menuitem \"Open\" &type opened\n";
  const struct {
    std::string text;
    std::string_view message;
  } cases[] = {
      {"1\n  Open\n", "Incorrect menu file layout./&The first menu line is a submenu line"},
      {"1\n/* nothing\n\n", "No valid menu bar headers in menu file"},
      {headers, "Maximum limit of 20 menu bar headers reached"},
      {blocks, "Maximum limit of 20 menu bar headers reached"},
      {"8\n&begin_menu\n&begin_block File\n", "Error: No quoted string at line 4"},
      {"8\n&begin_menu\n&begin_block &ref x \"F\"\n", "Error: No reference found at line 4"},
      {"8\nFile\n", "No &BEGIN_MENU statement."},
      {"8\n&begin_menu\nFile\n", "At least one &BEGIN_BLOCK statement required"},
      {cut_block, "Error reading menu file at line 5"},
      {deep, "Maximum limit of 400 sub-menu choices reached"},
  };
  for (const auto& [text, message] : cases) {
    const auto [id, messages] = start(text, text.front() == '8' ? 8 : 1);
    EXPECT_EQ(id, 0) << text.substr(0, 60);
    EXPECT_THAT(messages, HasSubstr(std::string(message).replace(
                              std::min(message.find("/&"), message.size()),
                              message.find("/&") == std::string_view::npos ? 0 : 2, "\n")))
        << text.substr(0, 60);
  }
  // Every prefix of a good file ends with a status.
  for (std::size_t size = 0; size < cut_block.size(); ++size) {
    // The type is given outright because the shortest prefix is empty and has no first character
    // to choose it by.
    const auto [id, messages] = start(cut_block.substr(0, size), 8);
    EXPECT_EQ(id, 0) << size;
  }
}

TEST_F(Menus, RecordsDropCommentsAndJoinContinuations) {
  EXPECT_EQ(records("a /* note\n/* whole line\n  \n'x /* y' /* z\nb ~\nc\r  \nd\n"),
            (std::pair<std::string, int>("a|'x /* y' /* z|b c|d|", 7)));
  // An empty line is a record, unlike the line of blanks above.
  EXPECT_EQ(records("a\n\nb\n").first, "a||b|");
  // Only the first "/*" counts; a line blank by its comment alone is no record.
  EXPECT_EQ(records("x '/*' /* y\n   /* z\nlast"),
            (std::pair<std::string, int>("x '/*' /* y|last|", 3)));
  // A record is cut at the buffer's end, continuations included.
  EXPECT_EQ(records(std::string(30, 'a') + " ~\n" + std::string(30, 'b') + "\n").first,
            std::string(30, 'a') + " " + std::string(9, 'b') + "|");

  write_file("plain", "3\n0 0\nEncoded /* comment\n" + std::string(2000, 'v') + "\n");
  ASSERT_EQ(ksl::ENCFIL("plain", "e.emf", ""), ksl::EncodeStatus::ok);
  const auto encoded = ksl::MNOPEN("e.emf");
  ASSERT_TRUE(encoded);
  // An encoded file gets an id below -1000, from which MNIDDC recovers the unit.
  EXPECT_LT(*encoded, -1000);
  EXPECT_EQ(ksl::MNIDDC(*encoded).unit, 1);
  // Checking the header reads the first line, so the reads that follow begin at the layout line
  // and reach the title second.
  EXPECT_EQ(ksl::MNVLID(*encoded, "e.emf", MenuType::matrix), 0);
  int count = 0;
  std::string record;
  EXPECT_EQ(ksl::MNREAD(*encoded, count, record, 128), MenuRead::record);
  EXPECT_EQ(ksl::MNREAD(*encoded, count, record, 128), MenuRead::record);
  EXPECT_EQ(record, "Encoded");
  EXPECT_EQ(ksl::MNREAD(*encoded, count, record, 128), MenuRead::record);
  // The line of 2000 characters is cut to the buffer of 128 given to MNREAD.
  EXPECT_EQ(record, std::string(128, 'v'));
  ksl::MNCLOS(*encoded);
}

TEST_F(Menus, HeadersServeTheirOwnKindAndTheirTwin) {
  // Status 0 accepts the header, -3 means a valid menu of another kind, and -10 a header that is
  // no menu type. Asked for any kind, MNVLID answers with the type found, here 4. Words may follow
  // the number after a blank, but "7x" is refused.
  const struct {
    std::string_view header;
    MenuType requested;
    int status;
  } cases[] = {
      {"  7 form of fields", MenuType::form, 0},
      {"2", MenuType::pulldown, 0},
      {"1", MenuType::sidebar, 0},
      {"6", MenuType::tablet, 0},
      {"8", MenuType::pulldown, -3},
      {"4", MenuType::any, 4},
      {"7x", MenuType::form, -10},
      {"0", MenuType::any, -10},
  };
  for (const auto& [header, requested, status] : cases) {
    write_file("h.menu", std::string(header) + "\n");
    const auto id = ksl::MNOPEN("h.menu");
    ASSERT_TRUE(id);
    const MessageCapture quiet;
    EXPECT_EQ(ksl::MNVLID(*id, "h.menu", requested), status) << header;
    ksl::MNCLOS(*id);
  }
  EXPECT_FALSE(ksl::MNOPEN("none.menu"));
  EXPECT_EQ(ksl::MNQ("k.menu", MenuType::tablet).id, 0);
}

}  // namespace
}  // namespace zor::test
