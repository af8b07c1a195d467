// Listing and describing transfers, and moving single modules to and from tables.

#include <cstring>
#include <tuple>

#include <gmock/gmock.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "ksl/host/start_up.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/sample_tables.h"
#include "transfers/plain_modules.h"
#include "transfers/sample_transfer.h"
#include "zorlib/arguments/sub_program.h"

namespace zor {
namespace {

using namespace std::string_literals;
using test::Outcome;
using test::zorexec;
using testing::ElementsAre;
using testing::HasSubstr;
using enum ItemType;

// Each test starts in a fresh workspace without tables or modules, so a test that needs the OWNERS
// table calls make_owners itself.
class Sdts : public testing::Test {
 protected:
  // There is one item of each kind that the export has to format: text, integer, real and binary.
  // The third record holds the edge cases: an empty name, a real of ten digits before the point
  // and a negative binary value.
  static void make_owners() {
    test::make_table(
        "OWNERS",
        {{"NAME", character, 20, 20},
         {"CODE", integer, 5, 5},
         {"AREA", floating, 8, 18, 5},
         {"FLAG", binary, 2, 6}},
        {{"Ames", "1", "1.5", "30"}, {"Bell", "22", "-0.00125", "31"}, {"", "333", "1e9", "-2"}});
  }

  // Each item becomes one string of name, type letter, width, output width and decimals. An item
  // that was given no decimals shows -1, as in "AP01_CODE I 5 5 -1".
  static std::vector<std::string> items_in(std::string_view name) {
    const Table table = DABOPN(DABPTH(name));
    std::vector<std::string> items;
    for (const ItemDefinition& item : items_of(*table)) {
      items.push_back(fmt::format("{} {} {} {} {}", item.name, type_letter(item.type), item.width,
                                  item.output_width, item.decimals));
    }
    return items;
  }

  // Two records, each with a fixed-width identifier and one pair of 32-bit coordinates. The
  // coordinates come last in the record, so cutting a few bytes off the end of the module damages
  // the second record and leaves the first whole.
  static std::string lines_module() {
    return test::foreign_module(
        {{"LINE", "1600;&LINE|MODN!RCID|(A(4),I(6))"},
         {"SADR", "2600;&SPATIAL ADDRESS|*X!Y|((2B(32)))"}},
        {{{"LINE", "LE01     1"}, {"SADR", test::big_endian({500100000, -30})}},
         {{"LINE", "LE01     2"}, {"SADR", test::big_endian({31, 30})}}},
        'R');
  }

  test::TempWorkspace workspace_;
};

TEST_F(Sdts, ATableGoesToAModuleAndBack) {
  make_owners();
  Outcome run = zorexec({"sdts", "from-table", "owners", "TR01AP01.DDF"});
  ASSERT_EQ(run.status, 0) << run;
  const test::PlainModule module = test::parse_module(test::read_file("TR01AP01.DDF"));
  // Each item's type and width give its subfield's format: text of 20 becomes A(20), an integer
  // shown in 5 places I(5), a real shown in 18 places R(18), and a binary item of 2 bytes B(16).
  EXPECT_EQ(module.ddr, (test::PlainFields{
                            {"0000", "0000;&TR01AP01"},
                            {"0001", "0100;&DDF RECORD IDENTIFIER"},
                            {"AP01", "1600;&AP01|NAME!CODE!AREA!FLAG|(A(20),I(5),R(18),B(16))"}}));
  // In ISO 8211 a leader marked R serves the records after it too, so three records need only this
  // one.
  EXPECT_EQ(module.leaders, "R");
  // The binary values 30 and 31 become the bytes 0x1e and 0x1f, which ISO 8211 also uses to end
  // fields and units. A reader has to take binary subfields by their width and not search for an
  // end. The s suffix keeps the zero byte from ending the literal.
  EXPECT_EQ(module.field(1, "AP01"), "Ames                    1           1.50000\0\x1e"s);
  EXPECT_EQ(module.field(2, "AP01"), "Bell                   22          -0.00125\0\x1f"s);
  EXPECT_EQ(module.field(3, "AP01"), "                      333  1000000000.00000\xff\xfe");

  run = zorexec({"sdts", "to-table", "TR01AP01.DDF", "again"});
  ASSERT_EQ(run.status, 0) << run;
  // The field is not one of the attribute fields, so its tag goes before each name. The 18 places
  // of R(18) become an output width of 22 with three decimals.
  EXPECT_THAT(items_in("AGAIN"), ElementsAre("AP01_NAME C 20 20 -1", "AP01_CODE I 5 5 -1",
                                             "AP01_AREA F 8 22 3", "AP01_FLAG B 2 6 -1"));
  // The values are whole even though the new item shows three decimals: -0.00125 comes back with
  // all five, since the item stores a double and the decimals concern only its display.
  EXPECT_EQ(test::rows_of("AGAIN"), test::rows_of("OWNERS"));
}

// Each subfield becomes the item its format gives, named by its label in the attribute fields and
// by tag and label elsewhere, and record n of the module becomes record n of the table, whatever
// its id. A table holds one round of a field: the first, and the rounds left out are said to be.
TEST_F(Sdts, AModuleBecomesATableOfTheItemsItsFormatsGive) {
  // Each round is 4 letters and 6 digits, ten characters, so the field holds three rounds end to
  // end with nothing between them.
  const std::string pairs = "LE01     1LE01     2LE01     3";
  // The bar ends a text whose format gives no width. In the XYZZ field "abc    -1.1252.25" the
  // widths alone part the values: "abc", then ten characters for -1.125, then the remaining 2.25.
  test::write_file("TR01AP01.DDF",
                   test::foreign_module({{"ATPR", "1600;&ATTRIBUTE PRIMARY|MODN!RCID|(A(4),I(6))"},
                                         {"ATTP", "1600;&PRIMARY ATTRIBUTES|NAME!CODE|(A,I(4))"},
                                         {"XYZZ", "1600;&OTHER|NAME!R10!RV|(A(3),R(10),R)"},
                                         {"BITS", "1600;&BINARY|B4!B2|(B(32),B(16))"},
                                         {"FRID", "2600;&FOREIGN ID|*MODN!RCID|(A(4),I(6))"}},
                                        {{{"ATPR", "AP01    10"},
                                          {"ATTP", "Ames|  12"},
                                          {"ATTP", "Bell|  13"},
                                          {"XYZZ", "abc    -1.1252.25"},
                                          {"BITS", test::big_endian({-5}) + "\x01\x02"},
                                          {"FRID", pairs}},
                                         {{"ATPR", "AP01    20"}, {"ATTP", "Coleridge|  14"}},
                                         {{"ATPR", "AP01    30"},
                                          {"BITS", test::big_endian({70000}) + "\xff\xfe"}}}));
  const Outcome run = zorexec({"sdts", "to-table", "TR01AP01.DDF", "copy"});
  ASSERT_EQ(run.status, 0) << run;
  // A text without a width takes that of the longest value in the module, so NAME gets 9 from
  // "Coleridge" in the second record. A real of width 10 is shown in 14 places, and one of no
  // width in 24.
  EXPECT_THAT(items_in("COPY"),
              ElementsAre("MODN C 4 4 -1", "RCID I 6 6 -1", "NAME C 9 9 -1", "CODE I 4 4 -1",
                          "XYZZ_NAME C 3 3 -1", "XYZZ_R10 F 8 14 3", "XYZZ_RV F 8 24 3",
                          "BITS_B4 B 4 11 -1", "BITS_B2 B 2 6 -1", "FRID_MODN C 4 4 -1",
                          "FRID_RCID I 6 6 -1"));
  // The bytes 01 02 read as 1 x 256 + 2 = 258 and ff fe as -2, so binary values are signed with
  // the high byte first. Fields that a record lacks become empty texts and zeros, and only the
  // first round, Ames with 12, is kept.
  EXPECT_EQ(
      test::rows_of("COPY"),
      (test::Rows{{"AP01", "10", "Ames", "12", "abc", "-1.125", "2.25", "-5", "258", "LE01", "1"},
                  {"AP01", "20", "Coleridge", "14", "", "0", "0", "0", "0", "", "0"},
                  {"AP01", "30", "", "0", "", "0", "0", "70000", "-2", "", "0"}}));
  EXPECT_THAT(test::lines_of(run.err),
              testing::IsSupersetOf(
                  {" label_to_item_cpy: The table holds 1 of up to 2 rounds of field ATTP in a "
                   "record; the others are left out.",
                   " label_to_item_cpy: The table holds 1 of up to 3 rounds of field FRID in a "
                   "record; the others are left out."}));

  // A module without records is no failure: its table has none either.
  test::write_file(
      "empty.ddf",
      test::foreign_module({{"ATTP", "1600;&PRIMARY ATTRIBUTES|NAME!CODE|(A(3),I(4))"}}, {}));
  const Outcome empty = zorexec({"sdts", "to-table", "empty.ddf", "none"});
  ASSERT_EQ(empty.status, 0) << empty;
  // With no values to measure, the widths still come from the formats, A(3) and I(4).
  EXPECT_THAT(items_in("NONE"), ElementsAre("NAME C 3 3 -1", "CODE I 4 4 -1"));
  EXPECT_THAT(test::rows_of("NONE"), testing::IsEmpty());
}

// A module's name is the last four letters of its file's, filled with "_"; a first item MODN_ID
// stays though it is ignored, and an item named as an SQL word gets a label of its own.
TEST_F(Sdts, ATableGoesToAModuleOfItsFilesName) {
  test::make_table("CODES", {{"MODN_ID", integer, 4, 4}, {"SELECT", character, 8, 8}},
                   {{"7", "abc"}});
  // The control file writes the item's name in small letters and the table in capitals; the
  // message below shows that the two are matched regardless of case.
  test::write_file("ignore.ccf", "EXPORT\n  IGNOREITEM modn_id\nEND\n");
  const Outcome run = zorexec({"sdts", "from-table", "codes", "a.ddf", "--control", "ignore.ccf"});
  ASSERT_EQ(run.status, 0) << run;
  const test::PlainModule module = test::parse_module(test::read_file("a.ddf"));
  // The title in field 0000 keeps the file's own short name A, while the field's tag is filled to
  // four letters. The label SELECT_ differs from the item's name, so anyone reading the module
  // back has to expect it.
  EXPECT_EQ(module.ddr, (test::PlainFields{{"0000", "0000;&A"},
                                           {"0001", "0100;&DDF RECORD IDENTIFIER"},
                                           {"A___", "1600;&A___|MODN_ID!SELECT_|(I(4),A(8))"}}));
  EXPECT_EQ(module.field(1, "A___"), "   7abc     ");
  EXPECT_THAT(
      test::lines_of(run.err),
      testing::IsSupersetOf({" DABL item MODN_ID not ignore. ",
                             " Subfield may not be a SQL keyword SELECT rename as SELECT_ "}));
}

// A table cannot hold more of a text than its widest item, 320 characters; a value cut to that is
// said to be.
TEST_F(Sdts, AModuleTextTooLongForATableIsCutAndSaidToBe) {
  const std::string long_text(400, 'x');
  test::write_file(
      "TR01AP01.DDF",
      test::foreign_module({{"ATTP", "1600;&PRIMARY ATTRIBUTES|NAME!CODE|(A,I(4))"}},
                           {{{"ATTP", long_text + "|  12"}}, {{"ATTP", "short|  13"}}}));
  const Outcome run = zorexec({"sdts", "to-table", "TR01AP01.DDF", "texts"});
  ASSERT_EQ(run.status, 0) << run;
  // Cutting the value is reported but does not fail the command; the status above is still 0.
  EXPECT_THAT(run.err, HasSubstr(" DABL item NAME encode error. "));
  EXPECT_THAT(items_in("TEXTS"), ElementsAre("NAME C 320 320 -1", "CODE I 4 4 -1"));
  // Only the text beyond 320 characters is lost: the code after it and the whole second record are
  // read as usual, so the cut does not shift the reading position.
  EXPECT_EQ(test::rows_of("TEXTS"), (std::vector<std::vector<std::string>>{
                                        {long_text.substr(0, 320), "12"}, {"short", "13"}}));
}

// A real that no number of a table can hold is damage and said to be, and one spelt with letters
// no number has refuses its module; the nulls of a transfer, blanks and question marks, and a value
// too small to tell from 0 are neither.
TEST_F(Sdts, AModuleRealThatIsNoFiniteNumberIsSaidToBe) {
  const auto module_of = [](const std::string& value) {
    return test::foreign_module({{"ATTP", "1600;&PRIMARY ATTRIBUTES|AREA|(R)"}},
                                {{{"ATTP", value}}});
  };
  // The three outcomes differ in status and message: a plain success, a success with an encode
  // message, and a refusal of the whole module with status 1.
  enum class Taken { quietly, with_its_damage_said, not_at_all };
  // 1e999 is spelt as a number but is larger than any double, so it is reported while the table is
  // still made. 1e-999 is too small for a double and passes as 0. -INF and nan contain letters
  // that the format does not allow.
  for (const auto& [value, taken] : {std::pair{"1e999", Taken::with_its_damage_said},
                                     {"-INF", Taken::not_at_all},
                                     {"nan", Taken::not_at_all},
                                     {"   ", Taken::quietly},
                                     {"??????", Taken::quietly},
                                     {"1e-999", Taken::quietly},
                                     {"2.5", Taken::quietly}}) {
    SCOPED_TRACE(value);
    test::write_file("TR01AP01.DDF", module_of(value));
    // An existing table is never overwritten, so the one made in the round before has to go first;
    // otherwise this round would be refused for the wrong reason.
    std::filesystem::remove_all("dabl");
    const Outcome run = zorexec({"sdts", "to-table", "TR01AP01.DDF", "areas"});
    if (taken == Taken::not_at_all) {
      EXPECT_EQ(run.status, 1) << run;
      EXPECT_THAT(run.err, HasSubstr("holds a value that its format does not allow")) << run;
      continue;
    }
    ASSERT_EQ(run.status, 0) << run;
    // The comparison works both ways: the message must appear for the damaged value and must be
    // absent for the quiet ones.
    EXPECT_EQ(run.err.find(" DABL item AREA encode error. ") != std::string::npos,
              taken == Taken::with_its_damage_said)
        << run;
  }
}

// A text that is no date MM/DD/YYYY leaves a date item empty and is said to, rather than becoming
// another day.
TEST_F(Sdts, AModuleTextThatIsNoDateIsSaidToBe) {
  test::write_file("TR01AP01.DDF",
                   test::foreign_module({{"ATTP", "1600;&PRIMARY ATTRIBUTES|SOLD|(A)"}},
                                        {{{"ATTP", "07/04/1999"}}, {{"ATTP", "1999/07/04"}}}));
  // The statement names the field, the label and the new item, then type D with a width of 8 and
  // an output width of 10. Without it the text would become a text item and no date would be
  // checked.
  test::write_file("dates.ccf", "IMPORT\n  LABELBECOMES attp sold sold D 8 10\nEND\n");
  const Outcome run =
      zorexec({"sdts", "to-table", "TR01AP01.DDF", "dates", "--control", "dates.ccf"});
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_THAT(run.err, HasSubstr(" DABL item SOLD: <1999/07/04> is no date MM/DD/YYYY. ")) << run;
  // A valid date is stored as year, month and day, so 07/04/1999 becomes 19990704. The refused
  // text gives 0 and its record stays in the table.
  EXPECT_EQ(test::rows_of("DATES"), (std::vector<std::vector<std::string>>{{"19990704"}, {"0"}}));
}

TEST_F(Sdts, AControlFileSteersBothWaysAndIsAMacro) {
  make_owners();
  // One file holds both blocks, and each command uses the one for its direction. %size% is
  // replaced before the statement is read, giving A(4). Reading ends at END, so the &type after it
  // must print nothing.
  test::write_file("a control file of any name", R"(&setvar size = 4
    EXPORT
      IGNOREITEM area flag
      ITEMBECOMES name who A %size%
    IMPORT
      IGNORELABEL b001 code
      LABELBECOMES b001 who owner C 9
      ADDITEM extra F 8
    END
    &type never run
  )");
  // TITLE stands here outside an EXPORT or IMPORT block, which makes the file unreadable as a
  // control file; the &type after it must not run either.
  test::write_file("wrong.ccf", "TITLE x\n&type never run\n");
  // Were anything of a control file left as input, it would be read before the macro's next line.
  test::write_file("all.ksl",
                   R"(sdts from-table owners B001.DDF --control 'a control file of any name'
    sdts to-table B001.DDF steered --control 'a control file of any name'
    sdts to-table B001.DDF plain --control wrong.ccf
    &type done
  )");
  const Outcome run = zorexec({"run", "all.ksl"});
  ASSERT_EQ(run.status, 0) << run;
  // A single line of output shows that neither control file's own &type was run and that the macro
  // itself reached its end.
  EXPECT_EQ(run.out, "done\n");
  EXPECT_THAT(run.err, HasSubstr(" Error reading conversion control file: < wrong.ccf >"));
  // The name was cut to the 4 places given by %size%, and the code keeps its 5, which makes "Bell"
  // and "   22". AREA and FLAG were ignored and leave no trace in the record.
  EXPECT_EQ(test::parse_module(test::read_file("B001.DDF")).field(2, "B001"), "Bell   22");
  // OWNER takes the 9 places of its statement, not the 4 of the subfield it comes from, and EXTRA
  // exists although no subfield fills it.
  EXPECT_THAT(items_in("STEERED"), ElementsAre("OWNER C 9 9 -1", "EXTRA F 8 24 3"));
  // The unreadable control file was reported but did not stop the import, so this table has the
  // names and widths it would have without any control file.
  EXPECT_THAT(items_in("PLAIN"), ElementsAre("B001_WHO C 4 4 -1", "B001_CODE I 5 5 -1"));
}

TEST_F(Sdts, AControlFilesMessagesNameItsOwnLines) {
  make_owners();
  // Blank lines and directives never reach the reader, but they are lines of the file.
  test::write_file("lines.ccf", R"(EXPORT

&setvar width = 4

  SETLABEL a b
TABLE
TABLE owners
TABLE owners
  IGNOREITEM code
FEATURECLASS nothing
FEATURECLASS arc
TABLE roads
  ITEMBECOMES name who A %width%
  ITEMBECOMES code kind F
END
)");
  const Outcome run =
      zorexec({"sdts", "from-table", "owners", "A001.DDF", "--control", "lines.ccf"});
  ASSERT_EQ(run.status, 0) << run;
  const std::vector<std::string> lines = test::lines_of(run.out + run.err);
  // The numbers count every line of the file: SETLABEL is on its fifth line although only one
  // statement comes before it. In this file the blocks named as multiple are those that another
  // block of the same kind follows at once.
  EXPECT_THAT(lines, testing::IsSupersetOf({
                         "    line 5: Invalid statement <SETLABEL>",
                         "    rd_export, line 6: Argument expected feature class type.",
                         "     Multiple table blacks for  (IGNORE). ",
                         "     Multiple table blacks for owners (IGNORE). ",
                         "     Multiple feature class blacks for nothing (IGNORE). ",
                         " ItemBecomes, line 14: Invalid label format <F>",
                     }));
  // FEATURECLASS arc is followed by a block of another kind, and TABLE roads by statements of its
  // own, so neither is reported.
  EXPECT_THAT(run.out + run.err, testing::Not(HasSubstr("blacks for arc")));
  EXPECT_THAT(run.out + run.err, testing::Not(HasSubstr("blacks for roads")));

  // A file cut inside a quoted value: what is left of the value is not taken for it.
  test::write_file("cut.ccf", "EXPORT\n  TITLE 'Owners of the");
  // The file ends without a closing quote, an END or a line break. The export still succeeds, and
  // the message names the line on which the quote was opened.
  const Outcome cut = zorexec({"sdts", "from-table", "owners", "A002.DDF", "--control", "cut.ccf"});
  ASSERT_EQ(cut.status, 0) << cut;
  EXPECT_THAT(test::lines_of(cut.out + cut.err),
              testing::Contains(" Title, line 2: Unclosed quoted string <Owners of the>"));
}

// A number of the wrong kind, or a block's module name that names no module, is refused and the
// reading goes on: the control file is a macro, and the refusal must not end it as an error of the
// macro would.
TEST_F(Sdts, AStatementsWrongNumberDoesNotEndTheControlFile) {
  make_owners();
  // Each statement is put on the second line of its file. The cases cover a word, a fraction and
  // an overflow where a whole number belongs, text where a real belongs, a module name that is a
  // path, and a directory given as a text file.
  for (const auto& [statement, complaint] :
       {std::pair{"ITEMBECOMES name who A wide", " ItemBecomes, line 2: Invalid argument FORMAT"},
        {"ITEMBECOMES name who A 4.5", "Integer value expected -- truncating"},
        {"ITEMBECOMES name who A 99999999999", "Integer overflow."},
        {"SCALEFACTOR 'x' 2", " ScaleFactor, line 2: 1st argument real value expected got <x>"},
        {"SHIFT 1 ARC", " Shift, line 2: 2nd argument real value expected got <ARC>"},
        {"TABLE roads.codes ../x", " Invalid module name <../x>"},
        {"ADDRECORD FILE DQPA .", " AddRecord, line 2: text file is a directory, not a file: "}}) {
    test::write_file("wrong.ccf", fmt::format("EXPORT\n{}\nSETLABEL a b\nEND\n", statement));
    // The round before made this module, and an export refuses a file that already exists.
    std::filesystem::remove("A001.DDF");
    const Outcome run =
        zorexec({"sdts", "from-table", "owners", "A001.DDF", "--control", "wrong.ccf"});
    EXPECT_EQ(run.status, 0) << run;
    EXPECT_THAT(run.err, HasSubstr(complaint)) << statement;
    // SETLABEL is a deliberate mistake on the third line: its message proves that reading went on
    // past the refused statement.
    EXPECT_THAT(run.err, HasSubstr("    line 3: Invalid statement <SETLABEL>")) << run;
    EXPECT_THAT(run.err, testing::Not(HasSubstr("Stopping execution"))) << run;
  }
}

TEST_F(Sdts, RefusalsLeaveEverythingAsItWas) {
  make_owners();
  // The first value fits the 4 places of AREA and the second, 123456, does not. The refusal
  // therefore comes after a record that could be written, and the unfinished module must not be
  // left behind.
  test::make_table("WIDE", {{"AREA", floating, 8, 4, 2}}, {{"1"}, {"123456"}});
  // 4000 records of 300 characters are 1,200,000 bytes, more than the 1,000,000 that the case
  // below allows a file, so writing fails partway.
  test::make_table("LONG", {{"NAME", character, 300, 300}}, test::Rows(4000, {"x"}));
  // An exclamation mark separates the labels in a field's description, so a name containing one
  // would read as two subfields.
  test::make_table("ODD", {{"A!B", binary, 4, 6}}, {{"120"}});
  test::write_file("TR01B001.DDF", "theirs");
  test::write_file("whole.ddf", lines_module());
  // The last four bytes are half of the second record's coordinates, so the first record is read
  // whole before the damage is met.
  test::write_file("cut.ddf", lines_module().substr(0, lines_module().size() - 4));
  // Two subfields that would become one item, and more than a table's record holds: a table
  // without the values of some subfield is not the module's.
  test::write_file("twice.ddf", test::foreign_module({{"ATTP", "1600;&T|NAME|(A(3))"},
                                                      {"ATTS", "1600;&S|NAME|(A(2))"}},
                                                     {{{"ATTP", "abc"}, {"ATTS", "de"}}}));
  // Twelve items of 320 characters take 3840 bytes and are accepted; the thirteenth would bring
  // the record to 4160 and is the one named in the refusal.
  test::write_file("wider.ddf", test::foreign_module({{"ATTP",
                                                       "1600;&T|L1!L2!L3!L4!L5!L6!L7!L8!L9!"
                                                       "L10!L11!L12!L13|(13A(320))"}},
                                                     {}));
  // With both subfields ignored the name clash is gone, but so is every item, which is a refusal
  // of its own.
  test::write_file("ignored.ccf", "IMPORT\nIGNORELABEL ATTP NAME\nIGNORELABEL ATTS NAME\n");
  std::filesystem::create_directory("bare");
  // The listing is taken after all the inputs are written, so that any name added or removed later
  // is the work of a refused command.
  const auto files = test::names_in();

  // Each case holds the words of the command, a text that its error output must contain, and
  // options for the run, which are the defaults unless given.
  const struct {
    std::vector<std::string> words;
    std::string complaint;
    test::RunOptions options = {};
  } cases[] = {
      {{"sdts", "from-table", "owners", "TR01B001.DDF"}, " Module already exist: TR01B001.DDF"},
      // Only the table that cannot be opened is said with the routine's name.
      {{"sdts", "from-table", "owners", "TR01LE01.DDF"}, "must begin with A or B.\n"},
      {{"sdts", "from-table", "none", "TR01AP01.DDF"},
       " Can't open input DABL file: < none >: no such table. (sdtsmodule)\n"},
      {{"sdts", "from-table", "wide", "TR01AP01.DDF"}, "does not fit subfield AREA"},
      {{"sdts", "from-table", "odd", "TR01AP01.DDF"}, " item_to_label_wddr: Invalid subfield A!B "},
      {{"sdts", "from-table", "long", "TR01AP01.DDF"},
       "TR01AP01.DDF",
       {.file_size_limit = 1'000'000}},
      {{"sdts", "from-table", "owners", "A001.DDF", "--control", "none"},
       " Unable to read from none.\n"},
      {{"sdts", "to-table", "TR01B001.DDF", "new"}, " ERROR OPENING FILE TR01B001.DDF"},
      {{"sdts", "to-table", "cut.ddf", "new"},
       " label_to_item_cpy: Unexpected End Of Module (rec 2)."},
      {{"sdts", "to-table", "cut.ddf", "bare/new"}, "Unexpected End Of Module"},
      {{"sdts", "to-table", "whole.ddf", "owners"}, "DABL file <OWNERS> already exists"},
      {{"sdts", "to-table", "twice.ddf", "new"}, " Item <NAME> already exists"},
      {{"sdts", "to-table", "wider.ddf", "new"}, " Item <L13> can not be added to the table."},
      {{"sdts", "to-table", "twice.ddf", "new", "--control", "ignored.ccf"},
       " No subfield of twice.ddf becomes an item of table new."},
      {{"sdts", "from-table", "owners", "missing/TR01AP01.DDF"},
       " sdtsmod_exp: Error on beg123file. < missing/TR01AP01.DDF >: no such directory."},
      {{"sdts", "list", "cut.ddf"}, " Error reading data record subfield."},
      {{"sdts", "list", "cut.ddf"}, "Cannot read cut.ddf: cut short"},
      {{"sdts", "list", "none.ddf"}, " Can not opening SDTS module none.ddf"},
      {{"sdts", "describe", "TR02"}, " Can not describe SDTS transfer (code 0)"},
      {{"sdts", "describe", "TR02"}, "Neither ./TR02IDEN.DDF nor ./TR02MIDE.DDF exists"},
      {{"sdts", "describe", "no/TR01"}, " SDTS transfer path does not exist"},
      {{"sdts", "describe", "/"},
       " SDTS transfer </> names no prefix: a transfer is its directory and the prefix of its "
       "modules"},
      {{"sdts", "import", "/", "new"}, " SDTS transfer </> names no prefix"},
      // A name that ends with a slash names a directory: no prefix, not one of its own name.
      {{"sdts", "describe", "bare/"}, " SDTS transfer <./bare/> names no prefix"},
      {{"sdts", "import", "bare/", "new"}, " SDTS transfer <bare/> names no prefix"},
      {{"sdts", "export", "owners", "bare/"}, " SDTS transfer <bare/> names no prefix"},
      {{"sdts", "export", "owners", "/"}, " SDTS transfer </> names no prefix"},
      {{"sdts", "import", "bare/TR01", "new"},
       " Neither bare/TR01IDEN.DDF nor bare/TR01MIDE.DDF exists, in either letter case."},
  };
  for (const auto& [words, complaint, options] : cases) {
    const Outcome run = zorexec(words, options);
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_THAT(run.err, HasSubstr(complaint));
    EXPECT_THAT(run.err, testing::Not(HasSubstr("Traceback"))) << run;
    // A refused command must leave no partial output and no temporary file in the workspace, and
    // must not delete an input.
    EXPECT_EQ(test::names_in(), files) << run;
    // The listing of names is not relied on for the table; its absence is asked of the table
    // library itself.
    EXPECT_FALSE(table_exists(DABPTH("NEW")));
  }
  // One case aims its table at this directory and others give it as a transfer without a prefix;
  // none may put anything inside it.
  EXPECT_THAT(test::names_in("bare"), testing::IsEmpty());
  // The listing compares names only, so the contents are checked here to show that the existing
  // module was not written over.
  EXPECT_EQ(test::read_file("TR01B001.DDF"), "theirs");
  EXPECT_EQ(test::rows_of("OWNERS").size(), 3);
}

TEST_F(Sdts, UnknownCodesEndInError) {
  // The program is started directly with numeric codes. The first case has an unknown option under
  // action 4, the second an unknown action.
  for (const auto& [action, option, complaint] :
       {std::tuple{4, 3, "Invalid option code 3 (SDTSBRIDGE)"},
        {6, 0, "Invalid action code 6 (SDTSBRIDGE)"}}) {
    // The capture has to begin before the program starts and be collected in the same round,
    // because GoogleTest allows only one capture of the error stream at a time.
    testing::internal::CaptureStderr();
    // The argument list is begun anew in each round, so the second program start does not receive
    // the codes of the first as well.
    ksl::start_macro_arguments();
    ARGSIN(action);
    ARGSIN(option);
    EXPECT_EQ(ARGEXE((test::program_directory() / "sdtsbridge").string()), ProgramStatus::failed);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(complaint));
  }
}

TEST_F(Sdts, ListsAModule) {
  test::write_file("tr01le01.ddf", lines_module());
  const Outcome run = zorexec({"sdts", "list", "tr01le01.ddf"});
  ASSERT_EQ(run.status, 0) << run;
  const std::string rule(62, '-');
  // The tag of a field is printed with its first subfield only; the later ones begin with a tab.
  // Labels of the repeating field are shown with an exclamation mark in front, and a coordinate
  // such as -30 is printed as the signed number it holds.
  EXPECT_THAT(test::lines_of(run.out), testing::ElementsAreArray<std::string>(
                                           {"Processing tr01le01.ddf . . .",
                                            "Module name : LE01 ",
                                            "Module type : LINE",
                                            "Field   Subfield Format Description ",
                                            rule,
                                            "0001                    DDF RECORD IDENTIFIER",
                                            "LINE                    LINE",
                                            "        MODN     A(4)   Module Name",
                                            "        RCID     I(6)   Record ID",
                                            "SADR                    SPATIAL ADDRESS",
                                            "        !X       B(32)  X",
                                            "        !Y       B(32)  Y",
                                            rule,
                                            "",
                                            "0001             =      1",
                                            "LINE    MODN     = LE01",
                                            "\tRCID     =      1",
                                            "SADR    !X       =   500100000",
                                            "\t!Y       =         -30",
                                            " ",
                                            "0001             =      2",
                                            "LINE    MODN     = LE01",
                                            "\tRCID     =      2",
                                            "SADR    !X       =          31",
                                            "\t!Y       =          30",
                                            "EOF"}));
}

TEST_F(Sdts, DescribesATransferOfSeveralLayers) {
  // The entries are deliberately out of order: A002 comes before A001, while the report must list
  // A001 first. The point module's layer "R*" is shown beside it but is not counted among the two
  // data layers.
  test::write_global_modules("in", {{"LE01", "Line", 3, "ROADS"},
                                    {"LE02", "Line", 4, "RIVERS"},
                                    {"NP01", "Point-Node", 5, "R*"},
                                    {"DQHL", "Lineage", 2},
                                    {"A002", "Attribute Primary", 6},
                                    {"A001", "Attribute Primary", 7},
                                    {"B001", "Attribute Secondary", 8}});
  const Outcome run = zorexec({"sdts", "describe", "in/tr01"});
  ASSERT_EQ(run.status, 0) << run;
  // The passages include line ends and trailing blanks, so they fix the order of neighbouring rows
  // and the padding of columns as well as the words.
  for (const auto passage :
       {" Comment . . . . . . . . . : A comment that is too long for one line, so that  \n"
        "                             it is broken.\n",
        " Features Level. . . . . . : Mixed, non-overlapping \n",
        " Scale Factor Y. . . . . . . : 0.01 \n X Origin. . . . . . . . . . : 500000.0 \n",
        " Horizontal Datum. . . . . . : North American 1927 \n",
        " Xmin =               500000.000            Xmax =               500200.000 \n",
        "  SPDM       1   Spatial Domain            \n  DQHL       2   Lineage ",
        " Number of data layers: 2\n\tROADS \n\tRIVERS \n",
        " Layer: RIVERS \n Theme: THEME \n  LE02       4   Complete chain ",
        "  NP01       5   Point                          R*  ",
        " ATTRIBUTE PRIMARY MODULES::  2 \n\n Module No. Recs Theme               \n",
        "  A001       7   THEME               \n  A002 ", " ATTRIBUTE SECONDARY MODULES::  1\n"}) {
    EXPECT_THAT(run.out, HasSubstr(passage));
  }
}

// Each module is tabulated with its kind, by its type or its description: a data-quality module
// listed after DQCG is no attribute module, and every graphic module, which no type names, is in
// the graphic table rather than among the spatial objects.
TEST_F(Sdts, DescribesEachModuleWithItsKind) {
  // The entries test the sorting of modules into tables: MQCG has only a description to go by, an
  // external module is marked XX in its row, an empty layer is printed as (blank), and modules
  // that are not counted show 0 records.
  test::write_global_modules(
      "in", {{.name = "MDEF", .description = "Data Dictionary/Definition", .external = true},
             {"DQCG", "Completeness", 2},
             {.name = "MQCG", .description = "Completeness", .external = true},
             {.name = "A002", .description = "Attribute Primary", .records = 6},
             {.name = "A001", .description = "Attribute Primary", .domain_comment = "Roads"},
             {.name = "NP01", .description = "Point-Node", .records = 5, .layer = ""},
             {.name = "T001", .description = "TEXT", .layer = "", .counted = false},
             {.name = "T002", .description = "TEXT", .layer = "", .counted = false}});
  const Outcome run = zorexec({"sdts", "describe", "in/tr01"});
  ASSERT_EQ(run.status, 0) << run;
  for (const auto passage : {"  MDEF           Data Dictionary/Definition    XX \n",
                             "  DQCG       2   Completeness              \n"
                             "  MQCG       1   Completeness              \n \n",
                             " Number of data layers: 1\n\t(blank) \n \n Layer: (blank) \n",
                             "  NP01       5   Point                          \n \n",
                             "  T001       0                                              \n"
                             "  T002       0 ",
                             " ATTRIBUTE PRIMARY MODULES::  2 \n\n"
                             " Module No. Recs Theme                Comment"}) {
    EXPECT_THAT(run.out, HasSubstr(passage));
  }
  // A001 has a comment of its own and A002 none, which is shown as a dash. The $ requires this
  // table to be the last thing in the report.
  EXPECT_THAT(run.out, testing::ContainsRegex("  A001       1   THEME +Roads +\n"
                                              "  A002       6   THEME +- +\n \n$"));
}

// The description goes on without the domain it cannot read, and ends as failed.
TEST_F(Sdts, DescribesATransferWhoseDomainCannotBeReadAsDamaged) {
  test::write_global_modules("in", {{"LE01", "Line", 3, "ROADS"}});
  // The domain module is emptied rather than removed, so the catalogue still lists it and the file
  // can be found but not read.
  test::write_file("in/tr01spdm.ddf", "");
  const Outcome run = zorexec({"sdts", "describe", "in/tr01"});
  EXPECT_EQ(run.status, 1) << run;
  EXPECT_THAT(run.err, HasSubstr(" Error Opening SDTS module ./in/tr01spdm.ddf."));
  // The reference and the catalogue row for SPDM are still reported; only the block of the domain
  // itself is left out.
  EXPECT_THAT(run.out, HasSubstr(" X Origin. . . . . . . . . . : 500000.0 \n"));
  EXPECT_THAT(run.out, HasSubstr("  SPDM       1   Spatial Domain "));
  EXPECT_THAT(run.out, testing::Not(HasSubstr(" SPATIAL DOMAIN:: ")));
}

// A module file too short for its leader, or with a leader that is none, is a damaged module: the
// description that leaves its block out does not pass for a whole one.
TEST_F(Sdts, AModuleThatIsNoModuleIsDamagedNotMissing) {
  test::write_global_modules("in", {});
  const std::string module = test::read_file("in/tr01spdm.ddf");
  // An ISO 8211 leader is 24 bytes long. No bytes at all and 5 bytes are both too short for one,
  // whereas 24 letters x have the right length but cannot be read as a leader, which gives a
  // different message.
  for (const auto& [contents, why] : {std::pair{std::string(), "cut short"},
                                      {module.substr(0, 5), "cut short"},
                                      {std::string(24, 'x') + module.substr(24), "damaged"}}) {
    test::write_file("in/tr01spdm.ddf", contents);
    const Outcome run = zorexec({"sdts", "describe", "in/tr01"});
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_THAT(run.err, HasSubstr(" Error Opening SDTS module ./in/tr01spdm.ddf."));
    EXPECT_THAT(run.err, HasSubstr("tr01spdm.ddf: "s + why)) << run;
  }
}

// A catalogue module is looked for under the transfer's prefix as given and then in lower case; a
// damaged one is named as it lies on disk.
TEST_F(Sdts, ACatalogueModuleThatCannotBeReadIsNamedAsItIsFound) {
  test::write_global_modules("in", {{"LE01", "Line", 3, "ROADS"}});
  for (const std::string module : {"stat", "catd", "cats"}) {
    const std::string path = "in/tr01" + module + ".ddf";
    const std::string whole = test::read_file(path);
    // Thirty bytes hold the 24 of the leader and 6 more, so the file opens as a module but the
    // description of its fields is incomplete.
    test::write_file(path, whole.substr(0, 30));
    const Outcome run = zorexec({"sdts", "describe", "in/TR01"});
    EXPECT_EQ(run.status, 1) << run;
    // The transfer was asked for as TR01 and the message says tr01, the name under which the file
    // was found.
    EXPECT_THAT(run.err, HasSubstr(" Error Reading DDR ./" + path + ". ")) << run;
    // Each module is made whole again before the next is damaged, so that every round has just one
    // cause of failure.
    test::write_file(path, whole);
  }
}

// A catalogue that names a module with bytes that no name is written with is damaged.
TEST_F(Sdts, ACatalogueNameOfStrayBytesIsDamage) {
  test::write_global_modules("in", {{"APLE", "Attribute Primary", 2}});
  // A control byte is refused as it is read, as in any text of a module.
  const std::string control_byte =
      ": record 1 holds a value that its format does not allow in its field CATS";
  // Each case gives the module to damage, the four bytes to put in place of the name APLE, the
  // reader that must report it, and what it says after the path.
  const struct {
    std::string module, name, reader, said;
  } cases[] = {{"stat",
                "\xff"
                "PLE",
                "rd_stat", " names no module: "},
               {"catd", "    ", "rd_catd", " names no module: "},
               {"cats",
                "A\x1e"
                "LE",
                "rd_cats", control_byte},
               {"cats", "AP E", "rd_cats", " names no module: "}};
  for (const auto& [module, name, reader, said] : cases) {
    const std::string path = "in/tr01" + module + ".ddf";
    const std::string whole = test::read_file(path);
    std::string damaged = whole;
    // The search includes the unit terminators on both sides, so only a whole subfield matches.
    // The literal is split because A is a hexadecimal digit and would otherwise be taken into the
    // escape before it.
    const std::size_t at = damaged.find(
        "\x1f"
        "APLE\x1f");
    ASSERT_NE(at, std::string::npos) << module;
    // The replacement is as long as the name, four bytes for four, so the lengths and positions
    // recorded in the module stay right and the name alone is damaged.
    test::write_file(path, damaged.replace(at + 1, 4, name));
    const Outcome run = zorexec({"sdts", "describe", "in/tr01"});
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_THAT(run.err, HasSubstr(" " + reader + ": ")) << run;
    EXPECT_THAT(run.err, HasSubstr(path + said)) << run;
    test::write_file(path, whole);
  }
  // With every module restored the transfer is described without error, which shows that the
  // failures came from the names.
  EXPECT_EQ(zorexec({"sdts", "describe", "in/tr01"}).status, 0);
}

// A scale factor or origin that is no finite number would make every coordinate wrong.
TEST_F(Sdts, AnInternalReferenceOfNoNumberIsDamage) {
  test::write_global_modules("in", {});
  const std::string whole = test::read_file("in/tr01iref.ddf");
  // Letters that no number has are refused as the record is read; a number past every double by
  // the reference.
  for (const auto& [value, damage, said] :
       {std::tuple{"0.01", "abcd"s,
                   "record 1 holds a value that its format does not allow in its field IREF"s},
        {"500000.0", "1e999999"s, " XORG is no finite number: <1e999999>."s}}) {
    std::string damaged = whole;
    // The terminators on both sides keep the search from matching these digits inside a longer
    // value.
    const std::size_t at = damaged.find("\x1f"s + value + "\x1f");
    ASSERT_NE(at, std::string::npos) << value;
    test::write_file("in/tr01iref.ddf", damaged.replace(at + 1, std::strlen(value), damage));
    const Outcome run = zorexec({"sdts", "describe", "in/tr01"});
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_THAT(run.err, HasSubstr(said)) << run;
  }
}

TEST_F(Sdts, DescribesAMasterDictionaryWithoutStatistics) {
  // This transfer has an identification and a directory module and nothing else; the description
  // has to do without the statistics that supply record counts elsewhere.
  test::write_file("MD01MIDE.DDF", test::foreign_module({{"IDEN", "1600;&I|MODN!TITL|(2A)"}},
                                                        {{{"IDEN", "MIDE|Shared"}}}));
  test::write_file("MD01MDIR.DDF",
                   test::foreign_module({{"CATD", "1600;&C|NAME!TYPE!FILE|(3A)"}},
                                        {{{"CATD", "MIDE|Identification|MD01MIDE.DDF"}}}));
  // The prefix is given in small letters while the files are named in capitals, so the modules
  // have to be found in either case.
  const Outcome run = zorexec({"sdts", "describe", "md01"});
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_THAT(run.out, HasSubstr(" Title . . . . . . . . . . : Shared \n"));
  // The heading has no column for record counts, and the row goes straight from the module's name
  // to its type.
  EXPECT_THAT(run.out, HasSubstr(" ------ --------------------------\n  MIDE  Identification "));
}

}  // namespace
}  // namespace zor
