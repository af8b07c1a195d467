/*
 * Checks how the subfields of a module become the items and rows of a table, and how table values
 * are placed in the columns of a module. The import tests go through `define`, which reads the DDR
 * into a map, widens the map to the data, lets the test adjust it and then defines the table; the
 * copies come after that and `rows_of` shows the result. The other tests call the conversions, the
 * control statements and the data dictionary directly. They share a workspace in which tables and
 * modules are found by name.
 */
#include "app/sdtsbridge/tables/tables.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "app/sdtsbridge/control/control_file.h"
#include "app/sdtsbridge/conversion/attribute_maps.h"
#include "app/sdtsbridge/conversion/module_to_table.h"
#include "app/sdtsbridge/conversion/single_module.h"
#include "app/sdtsbridge/dictionary/dictionary.h"
#include "app/sdtsbridge/dictionary/readers.h"
#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/tables/columns.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "app/sdtsbridge/tables/item_values.h"
#include "app/sdtsbridge/tables/stored_items.h"
#include "app/sdtsbridge/text/name_list.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "control_lines.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/sample_tables.h"
#include "support/result.h"
#include "support/status.h"
#include "transfers/plain_modules.h"

namespace zor::sdts {
namespace {

using test::Rows;
using test::rows_of;
using testing::ElementsAre;
using testing::HasSubstr;
using enum ItemType;

// `define` fills the module, the map, the table and the list of items to index, in that order,
// since each is made from those before it. A test that does not call it has them empty.
class Tables : public testing::Test {
 protected:
  /// Opens the module and defines the table OUT for it.
  void define(
      const test::PlainFields& ddr, const std::vector<test::PlainFields>& records,
      const ItemRules& rules = {}, const std::function<void()>& adjust = [] {}) {
    // The name is made of the prefix TR01 and the module B001, the one that the tests of stored
    // definitions file their items under.
    test::write_file("tr01b001.ddf", test::foreign_module(ddr, records));
    module_ = *InputModule::open("./tr01b001.ddf", {"reader"});
    map_ = cc_ddr_xrefmap(module_->ddr());
    // A format such as A gives no width in the DDR, so the longest value in the data has to supply
    // it before items can be made.
    ASSERT_EQ(scan_max_data_len(*module_, map_), Status::ok);
    // This is the last point at which a test can change the map, by narrowing a width or numbering
    // repetitions, and still have the table follow it.
    adjust();
    table_ = dabl_create(DABPTH("OUT"));
    to_index_ = *lab2itm_tbldef(*table_, map_, rules, transfer_, *module_);
  }

  test::TempWorkspace workspace_;
  MessageCapture messages_;
  Transfer transfer_;
  std::optional<InputModule> module_;
  ConvMap map_;
  Table table_;
  // The names of the items that the definition asks to have indexed; making the indexes is left to
  // the caller.
  NamLst to_index_;
};

TEST_F(Tables, ValuesKeepTheWidthOfTheirSubfield) {
  // The width of the subfield decides, not that of the item. 1234.5 with five decimals fills ten
  // of twelve places, while -1234.567 gives up decimals to fit in seven. 123456 has none to give
  // up in five places and is refused, as is 40000 in 16 bits with a sign. A date gets four digits
  // of the year in ten places and two in eight.
  const struct {
    ItemDefinition item;
    std::string value;
    char format;
    int width;
    std::string stored;
  } cases[] = {
      {{"X", floating, 8, 18, 5}, "1234.5", 'R', 12, "  1234.50000"},
      {{"X", floating, 8, 18, 5}, "-1234.567", 'R', 7, "-1234.6"},
      {{"X", floating, 8, 18, 5}, "123456", 'R', 5, "refused"},
      {{"X", integer, 16, 16}, "9999999999999999", 'I', 16, "9999999999999999"},
      {{"X", binary, 4, 5}, "40000", 'B', 16, "refused"},
      {{"X", binary, 4, 5}, "7", 'A', 3, "7  "},
      {{"X", date, 8, 8}, "19990704", 'A', 10, "07/04/1999"},
      {{"X", date, 8, 10}, "19990704", 'A', 8, "07/04/99"},
      {{"X", date, 8, 10}, "", 'A', 0, "00/00/0000"},
      {{"X", character, 6, 6},
       "a\x1e"
       "bcde",
       'A',
       4,
       "a bc"},
      {{"X", character, 6, 6}, "12 m", 'I', 4, "  12"},
  };
  // Each case is copied, because its item still has to be given a position.
  for (auto [item, value, format, width, stored] : cases) {
    // The item is alone in its row, so it starts at the first byte.
    item.position = 1;
    Record row(std::span(&item, 1));
    ASSERT_EQ(row.set(item.descriptor(), value), EncodeStatus::ok);
    std::string out;
    const Status status = itm2lab_cpy2(row, {{"ATTP", "X", format, width}, item}, out);
    EXPECT_EQ(status == Status::ok ? out : "refused", stored) << value;
  }
}

// A date is read in the one form that holds it whole, MM/DD/YYYY, and only as a day that the
// calendar has. Blanks and a month or day of 0 are no date; anything else is refused.
TEST_F(Tables, DatesAreReadOnlyAsTheDaysTheyName) {
  // An empty optional says that the text is no date, which is not the same as 0, the value of a
  // date left blank.
  constexpr std::optional<double> refused;
  // A date becomes the number YYYYMMDD, so 07/04/1999 gives 19990704. The year 2000 has a 29
  // February and 1999 has none. Dashes pass for the slashes and a blank for a leading zero, but
  // each part has to stand in its place: 7/4/1999 is refused.
  const struct {
    std::string_view text;
    std::optional<double> value;
  } cases[] = {
      {"07/04/1999", 19990704},
      {"02/29/2000", 20000229},
      {"12/31/1999  ", 19991231},
      {"  /  /    ", 0},
      {"", 0},
      {"00/00/0000", 0},
      {"00/04/1999", 0},
      {"1999/07/04", refused},
      {"19990704", refused},
      {"07/04/99", refused},
      {"07/04", refused},
      {"7/4/1999", refused},
      {"13/01/1999", refused},
      {"02/29/1999", refused},
      {"04/31/1999", refused},
      {"07/04/1999x", refused},
      {"07-04-1999", 19990704},
      {" 7/ 4/1999", 19990704},
  };
  for (const auto& [text, value] : cases)
    EXPECT_EQ(lab2itm_date(text), value) << text;
}

TEST_F(Tables, NumbersAndTextsFillTheirColumn) {
  constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
  const struct {
    std::int64_t number;
    char format;
    int width;
    std::string column;
  } numbers[] = {
      {0, 'I', 6, "     0"},
      {7, 'I', 1, "7"},
      {42, 'I', 6, "    42"},
      {-42, 'I', 6, "   -42"},
      {999999, 'I', 6, "999999"},
      {1000000, 'I', 6, "refused"},
      {-99999, 'I', 6, "-99999"},
      {-100000, 'I', 6, "refused"},
      {-1, 'I', 1, "refused"},
      {most, 'I', 19, "9223372036854775807"},
      {least, 'I', 20, "-9223372036854775808"},
      {least, 'I', 19, "refused"},
      {42, 'A', 6, "42    "},
      {-3, 'A', 2, "-3"},
  };
  for (const auto& [number, format, width, column] : numbers) {
    const LabelDefinition label{"ATTP", "X", format, width};
    // The column comes in blank and is exactly as wide as the label, for `place_integer` writes in
    // place and does not size it.
    std::string placed(static_cast<std::size_t>(width), ' ');
    const Status status = place_integer(label, number, placed);
    EXPECT_EQ(status == Status::ok ? placed : "refused", column) << number;
    // A refused number leaves the column blank.
    if (status != Status::ok) {
      EXPECT_EQ(placed, std::string(placed.size(), ' '));
    }
  }

  const struct {
    std::string text;
    char format;
    int width;
    std::string column;
  } texts[] = {
      {"LE01", 'A', 4, "LE01"},
      {"ab", 'A', 5, "ab   "},
      {"ab", 'I', 5, "   ab"},
      {"abcdef", 'A', 3, "abc"},
      {"abcdef", 'I', 3, "abc"},
      {"", 'A', 2, "  "},
      {"a\x1f"
       "b\x1e",
       'A', 4, "a b "},
  };
  for (const auto& [text, format, width, column] : texts) {
    std::string placed(static_cast<std::size_t>(width), ' ');
    place_text({"ATTP", "X", format, width}, text, placed);
    EXPECT_EQ(placed, column) << text;
  }
  // Texts of four characters on go a word at a time: the terminators and every other control
  // character, which no reader takes, become blanks in any place, and the bytes next to them stay.
  const auto is_control = [](char b) { return static_cast<unsigned char>(b) < 0x20 || b == 0x7f; };
  // Sizes up to 20 cover texts of whole words and texts with bytes left over, with the character
  // in each place of both.
  for (std::size_t size = 1; size <= 20; ++size) {
    for (std::size_t at = 0; at < size; ++at) {
      // Besides control characters these are bytes that differ from one by a single bit, such as
      // 0x9e from 0x1e or 0x7e from 0x7f. They have to stay, and a test on whole words could
      // easily take them for the others.
      for (const char c : {'\x1e', '\x1f', '\x1c', '\x0e', '\t', '\0', '\x7f', ' ', '\x7e', '\x3e',
                           '\x80', '\x9e', '\x9f', '\xa0', '\xff'}) {
        std::string text = std::string("abcdefghijklmnopqrst").substr(0, size);
        text[at] = c;
        // A terminator stands at the mirrored place, so two replacements can fall close together.
        // In the middle of a text of odd length both places are the same and the terminator takes
        // it.
        text[size - 1 - at] = c == '\x1e' ? '\x1f' : '\x1e';
        // The expected column is made byte by byte, the plain way, to hold against the one made by
        // words.
        std::string column = text;
        std::ranges::replace_if(column, is_control, ' ');
        std::string placed(size, ' ');
        place_text({"ATTP", "X", 'A', static_cast<int>(size)}, text, placed);
        EXPECT_EQ(placed, column) << size << " " << at << " " << int{c};
      }
    }
  }
}

TEST_F(Tables, RepetitionsGetItemsOfTheirOwn) {
  define({{"IDEN", "1600;&I|MODN!RCID!A_LABEL_OF_16_CH_1!A_LABEL_OF_16_CH_2|(A,I,2A)"},
          {"ATID", "2600;&A|*MODN!RCID|(A,I)"}},
         {{{"IDEN", "IDEN|1234567890123456|first|second"}, {"ATID", "A001|5|A002|6"}}},
         {.ignored = {{"IDEN", "modn"}}, .renamed = {{{"IDEN", "RCID"}, "MODN_ID"}}}, [&] {
           // The scan has to come first: it counts how often ATID repeats, and the map then gets
           // an entry for each repetition, numbered from 1. The table is defined from that map,
           // which is why this runs inside `define`.
           const auto scan = scan_module(*module_, map_);
           EXPECT_THAT(scan->attribute_modules, ElementsAre("A001", "A002"));
           EXPECT_THAT(cc_mod_xrefmap(map_, scan->repetitions),
                       ElementsAre("ATID_RCID1", "ATID_RCID2"));
         });
  EXPECT_EQ(label_to_item_cpy(*module_, map_, *table_), CopyStatus::ok);
  // Item names end at 16 characters, so both long labels become A_LABEL_OF_16_CH. The first one
  // gets the item; the second is left out with a message, and its value is in no row. The rule
  // against MODN, written in lower case, is for IDEN alone: the MODN of ATID keeps its items.
  EXPECT_THAT(ITMALL(*table_), ElementsAre("MODN_ID", "A_LABEL_OF_16_CH", "ATID_MODN1",
                                           "ATID_RCID1", "ATID_MODN2", "ATID_RCID2"));
  EXPECT_EQ(rows_of("OUT"), (Rows{{"1234567890123456", "first", "A001", "5", "A002", "6"}}));
  EXPECT_THAT(messages_.texts(), ElementsAre(" Item <A_LABEL_OF_16_CH> already exists"));
}

// A subfield whose name is taken is left out with a word; one that the table cannot hold ends the
// definition, for its values would be lost without one.
TEST_F(Tables, AnItemThatTheTableCannotHoldFailsTheDefinition) {
  // Builds a description with the subfields T1, T2 and so on, of 300 characters each; the first !
  // and the first comma are cut off again by `substr`.
  const auto texts = [](int count) {
    std::string labels;
    std::string formats;
    for (int i = 1; i <= count; ++i) {
      labels += fmt::format("!T{}", i);
      formats += ",A(300)";
    }
    return fmt::format("1600;&S|{}|({})", labels.substr(1), formats.substr(1));
  };
  // Thirteen items of 300 bytes, 3900 together, fit in a row, and another 300 do not, whether they
  // come from the module or from ADDITEM. The last case lays 20 bytes over a row that has just the
  // 9 of LOST.
  const struct {
    std::string ddr;
    std::string control;
    std::optional<ItemDefinition> redefined;
    std::string complaint;
  } cases[] = {
      {texts(14), "", {}, " Item <T14> can not be added to the table."},
      {texts(13),
       "IMPORT\nADDITEM extra C 300",
       {},
       " Item <EXTRA> can not be added to the table."},
      {"1600;&S|LOST|(A(9))", "", ItemDefinition{"WIDER", character, 20, 20, -1, true, 1},
       " Redefine Item <WIDER> can not be added to the table."},
  };
  // The stored definitions are those of an own transfer, so its kind and its prefix have to be set
  // before they can apply.
  transfer_.xfer_kind = TransferKind::own;
  transfer_.location.prefix = "TR01";
  int number = 0;
  for (const auto& [ddr, lines, redefined, complaint] : cases) {
    test::write_file("tr01b001.ddf", test::foreign_module({{"ATTS", ddr}}, {}));
    const InputModule module = *InputModule::open("./tr01b001.ddf", {"reader"});
    ConvMap map = cc_ddr_xrefmap(module.ddr());
    const ConvCtrl control = lines.empty() ? ConvCtrl() : *control_from(lines);
    // Emptied for each case, or the definitions of an earlier one would still be there.
    transfer_.stored_items = {};
    if (redefined) {
      transfer_.stored_items.add({"R.ZONES", "B001", "LOST", {"LOST", character, 9, 9}});
      // A redefined item has no subfield of its own, so its label is empty; it covers bytes that
      // other items hold.
      transfer_.stored_items.add({"R.ZONES", "B001", "", *redefined});
    }
    const Table table = dabl_create(DABPTH(fmt::format("OUT{}", ++number)));
    messages_.clear();
    EXPECT_FALSE(lab2itm_tbldef(*table, map, {.control = &control}, transfer_, module)) << ddr;
    EXPECT_THAT(messages_.texts(), ElementsAre(complaint));
  }
}

TEST_F(Tables, ATableWithoutItemsIsNoModule) {
  Table made = dabl_create(DABPTH("EMPTY"));
  // Once closed, the table exists with no items in it, which is what the export then has to
  // refuse.
  ASSERT_EQ(made.close(), Status::ok);
  messages_.clear();
  // The command stops with an exception before it leaves any output file. The message of the
  // failed open comes first and that of the command after it.
  EXPECT_THROW(static_cast<void>(sdtsmod_exp("EMPTY", "XXA001.DDF", "", false)), CommandAborted);
  EXPECT_FALSE(std::filesystem::exists("XXA001.DDF"));
  EXPECT_THAT(messages_.texts(), ElementsAre(" dabl_open: error getting list from dabl file.",
                                             " Can't open input DABL file: < EMPTY >"));
}

TEST_F(Tables, OwnTransfersBringTheirItemDefinitions) {
  transfer_.xfer_kind = TransferKind::own;
  transfer_.location.prefix = "TR01";
  // LOST is in the stored definitions and not in the module. It gets no item, so SOLD-ON starts
  // the row instead of position 10, and YEAR, which redefines its first four bytes, has to move
  // along to read 1999 out of 19990704.
  transfer_.stored_items.add({"R.ZONES", "B001", "LOST", {"LOST", character, 9, 9, -1, false, 1}});
  // The label SOLD_ON is matched to the item and the table gets back the name with its hyphen, the
  // date type and the index, none of which the module itself can tell.
  transfer_.stored_items.add({"R.ZONES",
                              "B001",
                              "SOLD_ON",
                              {.name = "SOLD-ON",
                               .type = date,
                               .width = 8,
                               .output_width = 10,
                               .position = 10,
                               .indexed = true}});
  transfer_.stored_items.add({"R.ZONES", "B001", "", {"YEAR", integer, 4, 4, -1, true, 10}});
  define({{"ATTS", "1600;&S|SOLD_ON|(A(10))"}}, {{{"ATTS", "07/04/1999"}}});
  EXPECT_EQ(label_to_item_cpy(*module_, map_, *table_), CopyStatus::ok);
  EXPECT_EQ(rows_of("OUT"), (Rows{{"19990704", "1999"}}));
  EXPECT_THAT(to_index_, ElementsAre("SOLD-ON"));
}

TEST_F(Tables, LongTextsAreSplitAndEmptyOnesKept) {
  // COMT is narrowed to 8 before the table is defined, so longer texts have to be split to fit the
  // item.
  define({{"DQHL", "1600;&L|RCID!COMT|(I,A)"}},
         {{{"DQHL", "10|alpha beta gamma"}},
          {{"DQHL", "20|"}},
          {{"DQHL", "30|" + std::string(9, 'x')}}},
         {}, [&] { map_.cc_find_xrefmap("DQHL", "COMT")->data_width = 8; });
  // The text is broken at blanks where it can be, since alpha beta would take ten places, and a
  // word of nine characters is cut after the eighth. Each piece repeats the RCID, and an empty
  // text still gives one row.
  EXPECT_EQ(label_to_item_split(*module_, map_, *table_, "COMT"), CopyStatus::ok);
  EXPECT_EQ(rows_of("OUT"), (Rows{{"10", "alpha"},
                                  {"10", "beta"},
                                  {"10", "gamma"},
                                  {"20", ""},
                                  {"30", "xxxxxxxx"},
                                  {"30", "x"}}));

  module_->rewind();
  // The second table takes the texts unsplit under their RCID. Record 20 has no text and no row
  // there. The rewind before this is needed because the split has read the module to its end.
  EXPECT_EQ(label_to_item_split2(*module_, map_, *table_, DABPTH("OUT2"), "COMT"), CopyStatus::ok);
  EXPECT_EQ(rows_of("OUT2"), (Rows{{"10", "alpha beta gamma"}, {"30", "xxxxxxxxx"}}));

  module_->rewind();
  // Record 20 is copied into row 1 of the table and takes the place of the first piece of record
  // 10. A record that the module does not have, such as 99, ends with `cut_short`.
  EXPECT_EQ(label_to_item_cpy_rec(*module_, map_, *table_, 20, 1), CopyStatus::ok);
  EXPECT_THAT(rows_of("OUT")[0], ElementsAre("20", ""));
  EXPECT_EQ(label_to_item_cpy_rec(*module_, map_, *table_, 99, 1), CopyStatus::cut_short);
}

// The scans and the copies say a damaged record in words of their own, and a value that its format
// refuses in others.
TEST_F(Tables, DamagedRecordsAreSaidByTheirReader) {
  // Both files hold one good record, so the message has to name record 2. In the first file ab is
  // no integer; in the second the tag XXXX is not in the DDR, so the record cannot be taken apart.
  const test::PlainFields ddr = {{"ATTP", "1600;&T|NAME!CODE|(A,I(4))"}};
  test::write_file("refused.ddf",
                   test::foreign_module(ddr, {{{"ATTP", "ok|  12"}}, {{"ATTP", "no|  ab"}}}));
  test::write_file("unreadable.ddf",
                   test::foreign_module(ddr, {{{"ATTP", "ok|  12"}}, {{"XXXX", "no|  13"}}}));
  // The last two texts differ in their capitals alone; they are compared as they are, as each
  // belongs to other routines.
  const std::string checking = " Error checking data record subfield (rec 2, stat 0).";
  const std::string reading = " Error reading data record subfield (rec 2, stat 0).";
  const std::string copying = " Error Reading Data Record Subfield (rec 2, stat 0).";
  const struct {
    std::string routine;
    std::string unreadable;
    std::function<bool(InputModule&, ConvMap&)> run;
  } cases[] = {
      {"scan_max_data_len", reading,
       [](InputModule& module, ConvMap& map) {
         return scan_max_data_len(module, map) == Status::ok;
       }},
      {"scan_module", reading,
       [](InputModule& module, ConvMap& map) { return scan_module(module, map).has_value(); }},
      {"label_to_item_cpy", copying,
       [](InputModule& module, ConvMap& map) {
         const Table table = dabl_create(DABPTH("OUT"));
         static_cast<void>(lab2itm_tbldef(*table, map, {}, Transfer(), module));
         const bool copied = succeeded(label_to_item_cpy(module, map, *table));
         // The case runs once for each file, so the table is deleted to free its name for the next
         // run.
         static_cast<void>(DABERS(DABPTH("OUT")));
         return copied;
       }},
  };
  for (const auto& [routine, unreadable, run] : cases) {
    for (const auto& [file, said] :
         {std::pair{"refused.ddf", checking}, {"unreadable.ddf", unreadable}}) {
      messages_.clear();
      // Opened anew for each run, since the one before stopped in the middle of its file.
      InputModule module = *InputModule::open(file, {"reader"});
      ConvMap map = cc_ddr_xrefmap(module.ddr());
      EXPECT_FALSE(run(module, map)) << routine;
      EXPECT_THAT(messages_.texts(), testing::Contains(" " + routine + ":" + said))
          << routine << " " << file;
    }
  }
}

TEST_F(Tables, AttributeMapsFeedTheDictionary) {
  test::make_table("ROADS.AAT", {{"FNODE#", binary, 4, 5},
                                 {"ROADS#", binary, 4, 5},
                                 {"ROADS-ID", binary, 4, 5},
                                 {"CLASS", integer, 3, 3},
                                 {"OWNER", character, 9, 9},
                                 {"LANES", binary, 2, 2}});
  // ITEMBECOMES renames CLASS to ROADCLS and gives it the unit grade; the lines after it speak of
  // the new name. OWNER is to be ignored.
  const ConvCtrl control = *control_from(R"(EXPORT
    AUTHORITY STATE 'The state'
    FEATURECLASS ARC
      IGNOREITEM OWNER
      ITEMBECOMES CLASS ROADCLS # # # grade
      SRCDEFINITION Manual
      DDDEFINITION ATT ROADCLS 'Kind of road'
      DDDOMAIN ROADCLS INTEGER I # MAX 5 'A track')");
  DataDictionary dictionary;
  // The product's authority is the fallback: ROADS_ID, of which the control text says nothing,
  // gets OURS, while ROADCLS, defined there, gets STATE.
  dictionary.set_authority(Scope::product, {"OURS"});
  dictionary.apply_global_statements(control);

  const TableName name = DABPTH("ROADS.AAT");
  const Table table = dabl_open(name);
  const ConvMap map =
      cc_attr_xrefmap({name, *table, "APLE", control, dictionary}, FeatureClass::arc);
  std::string labels;
  for (const XrefEntry& entry : map.entries) {
    labels += entry.label.label + ' ';
  }
  // MODN and RCID are the keys of the module. The internal items FNODE# and ROADS# are left out
  // like the ignored OWNER, and the hyphen of ROADS-ID becomes an underscore.
  EXPECT_EQ(labels, "MODN RCID ROADS_ID ROADCLS LANES ");
  EXPECT_EQ(dictionary.dd_label_of_item("APLE", "CLASS"), "ROADCLS");
  EXPECT_EQ(dictionary.find_dd_rec("ATT", "ROADS_ID")->authority.name, "OURS");

  const Definition& road_class = *dictionary.find_dd_rec("ATT", "ROADCLS");
  EXPECT_EQ(road_class.text + '/' + road_class.source + '/' + road_class.authority.name,
            "Kind of road/Manual/STATE");
  EXPECT_EQ(road_class.schema.at(0).unit, "grade");
  EXPECT_EQ(road_class.domain.at(0).range_or_value, "MAX");

  // The map itself is not needed: the call is made for what it adds to the dictionary. LANES is
  // now used by two modules and has two schema entries, yet its domain is entered once. Its two
  // bytes give the format BI16.
  static_cast<void>(cc_dabl_xrefmap({name, *table, "B001", control, dictionary}, "ATTS", nullptr));
  const Definition& lanes = *dictionary.find_dd_rec("ATT", "LANES");
  EXPECT_EQ(lanes.schema.size(), 2);
  ASSERT_EQ(lanes.domain.size(), 1);
  EXPECT_EQ(lanes.domain[0].format, "BI16");
}

TEST_F(Tables, DictionaryTablesAreJoinedFromTheirLines) {
  const auto text = [](std::string name) {
    return ItemDefinition{std::move(name), character, 20, 20};
  };
  const ItemDefinition id{"RCID", binary, 4, 4};
  // The ids 1 and 3 leave a gap, so the lines of DDDF2 have to be joined by RCID and not by their
  // place in the table.
  test::make_table("ROADS.DDDF", {id, text("EORA"), text("EALB")},
                   {{"1", "ATT", "A"}, {"3", "ATT", "B"}});
  test::make_table("ROADS.DDDF2", {id, text("DFIN")}, {{"1", "one"}, {"1", "two"}, {"3", "three"}});
  // NONE has no definition and is reported. ENTITY_LABEL_2 has no line in DDDF either, but with
  // the authority SDTS it gets a definition of its own, the third. Its length of 12.7 is cut to
  // 12.
  test::make_table("ROADS.DDSH", {text("ATLB"), text("AUTH"), {"MXLN", numeric, 8, 8, 1}},
                   {{"NONE", "", "1"}, {"ENTITY_LABEL_2", "SDTS", "12.7"}});

  DataDictionary dictionary;
  ASSERT_EQ(rd_dabl_dddf(dictionary, "roads"), Status::ok);
  // A blank is put behind each line that is joined, the last one included.
  EXPECT_EQ(dictionary.definitions().at(0).text, "one two ");
  EXPECT_EQ(dictionary.definitions().at(1).text, "three ");
  EXPECT_EQ(dictionary.definitions().at(2).authority.name, "SDTS");
  EXPECT_EQ(dictionary.definitions().at(2).schema.at(0).max_length, 12);
  EXPECT_THAT(messages_.texts(), ElementsAre(" Can not find attribute label NONE in DDDF."));
}

TEST_F(Tables, TheDictionaryDumpShowsOnlyStatedValues) {
  DataDictionary dictionary;
  Definition& lanes = dictionary.append({"ATT", "LANES", "Count of lanes", "DOT", {"STATE"}});
  // The last value says whether the domain is stated. It is true here and false for the MAX below,
  // whose 8 therefore has to appear in the dump as an empty pair of brackets.
  lanes.domain.push_back({"INTEGER", "I", "", "MIN", "1", "One lane", true});
  lanes.domain.push_back({"INTEGER", "I", "", "MAX", "8", "", false});
  dump_dd(dictionary);
  EXPECT_THAT(messages_.texts(),
              testing::IsSupersetOf({"            <1> <One lane> ", "            <> <> "}));
}

}  // namespace
}  // namespace zor::sdts
