/*
 * Tests how control files are parsed, dumped and queried, and how their rules turn labels into
 * items and items into labels. Most tests hand a text to `control_from` and then compare the
 * resulting ConvCtrl, or what the rules make of it, with literal values. Complaints do not come
 * back as results but as messages, which the fixture captures; a test that looks at exact messages
 * clears the capture first.
 */
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "app/sdtsbridge/control/control_file.h"
#include "app/sdtsbridge/control/queries.h"
#include "app/sdtsbridge/control/rules.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "control_lines.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/item.h"
#include "support/result.h"
#include "zorlib/commands/vocabulary.h"

namespace zor::sdts {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Gives each test its own workspace, into which `control_from` writes lines.ccf, and a capture
// that gathers messages until it is cleared.
class Control : public testing::Test {
 protected:
  test::TempWorkspace workspace_;
  MessageCapture messages_;
};

// The listing and the readers by index see the control words first and the projection words
// second, each in the order of its words.
TEST(Vocabularies, TheControlWordsComeFirstAndTheProjectionWordsSecond) {
  install_control_vocabulary();
  // Word and code are fetched by the same index, so comparing pairs also shows that the two
  // readers agree.
  const auto at = [](int index) { return std::pair(VOCWRD(index), VOCCOD(index)); };
  using Entry = std::pair<std::string_view, TokenCode>;
  EXPECT_EQ(LNTVGT(), 1);
  EXPECT_EQ(NVW(), 159);
  EXPECT_THAT(
      (std::vector{at(1), at(2), at(3), at(4)}),
      ElementsAre(Entry{"A", 2023}, Entry{"AB", 2236}, Entry{"AC", 2233}, Entry{"ADDITEM", 104}));
  // Indexes start at 1, so 0, -1 and 160, one past the last of 159 words, must give an empty word
  // and code 0.
  for (const int outside : {0, -1, 160})
    EXPECT_EQ(at(outside), Entry("", 0)) << outside;
  // The same readers now see the projection words: 163 of them, so 164 is the first index outside.
  LNTVOC(2);
  EXPECT_EQ(NVW(), 163);
  EXPECT_THAT((std::vector{at(1), at(2), at(164)}),
              ElementsAre(Entry{"*", 2003}, Entry{"AIRY", 3029}, Entry{"", 0}));
  // The choice of vocabulary outlives this test, so the control words are selected again.
  LNTVOC(1);
}

TEST_F(Control, StatementsAreCheckedAsTheyAreRead) {
  // Each case is a section word and one statement. The first shows the normal path: "itemb" and
  // "pke" are completed, names are put in upper case and the quoted text stays as written. ADD is
  // refused because it fits several words, such as ADDITEM and ADDREC.
  const struct {
    // The arguments as they are stored, each followed by a space, with # for one left out. A bad
    // optional argument is replaced by #, as ARC is in "X1 Y1 A 3 ARC", and of ten names for
    // IGNOREITEM only nine are kept.
    std::string lines, arguments;
    // Whether the statement takes effect. It can stay active in spite of a complaint, as when an
    // optional argument is dropped.
    bool active;
    std::string complaint = {};
  } cases[] = {
      {"EXPORT\nitemb area_ lbl # 12 pke m 'Its area'", "AREA_ LBL # 12 PKEY m Its area ", true},
      {"EXPORT\nITEMBECOMES X1 Y1 F", "X1 Y1 F ", false,
       " ItemBecomes, line 2: Invalid label format <F>"},
      {"EXPORT\nITEMBECOMES X1 Y1 A 3 ARC", "X1 Y1 A 3 # ", true,
       "Invalid argument KEY_TYPE <ARC>"},
      {"EXPORT\n\nITEMBECOMES X1", "X1 ", false, " ItemBecomes, line 3: Argument expected."},
      {"EXPORT\nIGNOREITEM a b c d e f g h i j", "A B C D E F G H I ", true, "Too many arguments"},
      {"EXPORT\nORIGIN # 100.5", "# 100.5 ", true},
      {"EXPORT\nSHIFT #", "# ", false},
      {"EXPORT\nSF x1 1", "x1 1.0 ", false, "1st argument real value expected got <x1>"},
      {"EXPORT\nVERSION 1.5", "1.5 ", false, "invalid version <d.nn> got <1.5>"},
      {"EXPORT\nVERSION 1.50 masterdd", "1.50 MasterDD ", true},
      {"EXPORT\nTITLE '%1% /&' x1", "%1% /& ", true, " Title, line 2: Invalid argument <x1>."},
      {"EXPORT\nMAPDATE 19991301", "19991301 ", false, "invalid date <YYYYMMDD> got <19991301>"},
      {"EXPORT\nCONFLVL 5", "5 ", false, "invalid conformance level got <5>"},
      // A scale is read back as a number that an integer item holds, of at most 16 digits.
      {"EXPORT\nMAPSCALE 00009999999999999999", "00009999999999999999 ", true},
      {"EXPORT\nSCALE 10000000000000000", "10000000000000000 ", false,
       " MapScale, line 2: invalid map scale got <10000000000000000>"},
      {"EXPORT\nCONFLVL 12", "12 ", false,
       " ConformanceLvl, line 2: error in parsing conformance level <12>"},
      {"EXPORT\nCONFLVL 3 dd", "3 MasterDD ", true},
      {"EXPORT\nCONFLVL ''", " ", false,
       " ConformanceLvl, line 2: invalid conformance level got <>"},
      {"EXPORT\nADDREC # dqpa 'Good'", "TEXT DQPA Good ", true},
      {"EXPORT\nCOMMENT TEXT DQPA x1", "TEXT DQPA x1 ", false, "invalid module name <DQPA>"},
      {"EXPORT\nCOMMENT FILE IDEN /no/such", "FILE IDEN /no/such ", false,
       "text file does not exist: /no/such "},
      {"EXPORT\nSETLABEL a b", "", false, "    line 2: Invalid statement <SETLABEL>"},
      {"EXPORT\nADD x", "", false, "ADD is ambiguous\n    line 2: Invalid statement <ADD>"},
      {"EXPORT\n12 x", "", false, "Literal token expected.\n    line 2: Invalid statement <12>"},
      {"EXPORT\nDDDOMAIN a b", "", false, "Invalid statement <DDDOMAIN>"},
      {"IMPORT\nADDITEM extra I 20", "EXTRA I 20 ", false, "Invalid argument width <20>"},
      {"IMPORT\nLABELBECOMES attp x1 9lives", "ATTP X1 9lives ", false,
       "illegal DABL item name <9lives>"},
      // No table takes an output width or a number of decimals beyond 32767.
      {"IMPORT\nLABELBECOMES a b c C 9 999999999", "A B C C 9 # ", true,
       " LabelBecomes, line 2: Invalid item out_width <999999999>"},
      {"IMPORT\nADDITEM extra F 8 32767 -32769", "EXTRA F 8 32767 # ", true,
       " AddItem, line 2: Invalid argument num_decimal <-32769>"},
      {"IMPORT\nTITLE x1", "", false,
       " rd_import, line 2: Invalid statement in import section <TITLE>"},
      {"IMPORT\n1.5", "", false,
       "Literal token expected.\n rd_import, line 2: Invalid statement in import section <1.5>"},
  };
  for (const auto& [lines, arguments, active, complaint] : cases) {
    // Otherwise the complaint of an earlier case could satisfy this one.
    messages_.clear();
    // A bad statement does not fail the parse, so a value is expected here even for the cases with
    // complaints.
    const ConvCtrl control = *control_from(lines);
    const Section& section = control.exporting.present ? control.exporting : control.importing;
    // Asserted rather than expected, because the first statement is read right after.
    ASSERT_EQ(section.globals.size(), 1) << lines;
    EXPECT_EQ(arguments_text(section.globals[0]), arguments) << lines;
    EXPECT_EQ(section.globals[0].active, active) << lines;
    // An empty complaint is contained in any text, so this count is what proves that a correct
    // statement draws none. One message is allowed even then.
    EXPECT_EQ(messages_.messages().size() > 1, !complaint.empty()) << lines << messages_.text();
    EXPECT_THAT(messages_.text(), HasSubstr(complaint));
  }
}

// The kind of a block and its subclass stand on the block's own line.
TEST_F(Control, DumpsWhatWasRead) {
  // SETLABEL is no valid statement and Q no valid type. Both are still recorded, so the global
  // block of the export section counts four statements, and the dump marks both with a star.
  ConvCtrl control = *control_from(
      "EXPORT\nTITLE Demo\nSHIFT 1.5 #\nSRCDEF 'Survey'\nSETLABEL a\nFEATURECLASS arc\n"
      "AUTHORITY x 'The x'\n"
      "FEATURECLASS region.lu\nIGNOREITEM a\nIMPORT\nADDITEM extra Q");
  // The dump prints these two names, so they are set to known values.
  control.file_name = "lines.ccf";
  control.directory = "here";
  // Drops the complaints from parsing, since the dump is compared message by message.
  messages_.clear();
  ccf_dump(control);
  EXPECT_THAT(
      messages_.texts(),
      ElementsAre(" ---------------- Dump ConvCtrl Structure -----------------------",
                  " CCF file name: <lines.ccf> ", " CCF path name: <here> ",
                  " Export: ", "    Global Block:    4 statements ", "       Title \"Demo\" ",
                  "       Shift 1.5 # ", "       SrcDefinition \"Survey\" ",
                  "      *SETLABEL  ** invalid statement ** ",
                  "    FeatureClass arc         [ Type 2 ]", "       Authority x \"The x\" ",
                  "    FeatureClass region.lu         [ Type 11  SubCls=LU ]",
                  "       IgnoreItem A ", " Import: ", "    Global Block:    1 statements ",
                  "      *AddItem EXTRA Q ", " End",
                  " ----------------------------------------------------------------"));
}

TEST_F(Control, BlocksScopeTheirStatements) {
  // A statement before any section word fails the whole parse, unlike a bad statement inside a
  // section.
  EXPECT_FALSE(control_from("TITLE x1\nEXPORT"));
  // The traps in this text are a bad rule for KIND ahead of a good one, a TABLE without a name, a
  // second block for the arc class under the name "lines", and a title after END.
  const ConvCtrl control = *control_from(R"(IMPORT
    IGNORELABEL attp name
    EXPORT
    TITLE Master DD
    TITLE Own
    IGNOREITEM secret
    ITEMBECOMES kind bad F
    ITEMBECOMES kind good
    TABLE
      IGNOREITEM lost
    FEATURECLASS arc
      ITEMBECOMES kind own
    FEATURECLASS lines
      IGNOREITEM second
    FEATURECLASS region.lu IGNORE
    TABLE other/roads.zones b007
    TABLE roads.codes ../x
    END
    TITLE Never)");

  EXPECT_TRUE(ccf_ignorelabel(control, "ATTP", "NAME"));
  EXPECT_EQ(ccf_global_stmt(control, StatementCode::title)->text(0), "Own");
  // The title written with DD belongs to the master catalog; without that argument the query finds
  // "Own".
  EXPECT_EQ(ccf_global_stmt(control, StatementCode::title, {}, Catalog::master)->text(0), "Master");

  const Block* arcs = ccf_find_block(control, FeatureClass::arc);
  // The rule in the block of the class wins over the global ones for the same item, and the name
  // is matched in any letter case.
  EXPECT_EQ(ccf_find_itmbecome(control, arcs, "Kind")->text(1), "OWN");
  // Without a block only the global rules count. The first one for KIND is found although it is
  // inactive; the good one after it does not take its place.
  EXPECT_FALSE(ccf_find_itmbecome(control, nullptr, "KIND")->active);
  // SECRET is ignored only by a global rule, which therefore holds inside the arc block too.
  // SECOND stands in the repeated block, which is dropped with a message.
  EXPECT_TRUE(ccf_item_ignored(control, arcs, "SECRET"));
  EXPECT_FALSE(ccf_item_ignored(control, arcs, "SECOND"));
  EXPECT_THAT(messages_.text(),
              HasSubstr("     Multiple feature class blacks for lines (IGNORE). "));

  // IGNORE on region.lu covers that subclass alone.
  EXPECT_TRUE(class_ignored(control, FeatureClass::region, "LU"));
  EXPECT_FALSE(class_ignored(control, FeatureClass::region, "SOIL"));
  // The directory in "other/roads.zones" plays no part in the lookup, and the module name is put
  // in upper case. The "../x" given for the next table is not taken as a module and leaves it
  // empty.
  EXPECT_EQ(ccf_find_block(control, FeatureClass::table, "ROADS.ZONES")->module, "B007");
  EXPECT_EQ(ccf_find_block(control, FeatureClass::table, "ROADS.CODES")->module, "");
  EXPECT_EQ(ccf_find_block(control, FeatureClass::table, "ROADS.OTHER"), nullptr);
}

TEST_F(Control, RequestsAreHeldToWhatATypeAllows) {
  // `format` is the type of a label of width 10, `arguments` the request after the new name, and
  // `item` the resulting type, width, output width and decimals. For "C 320 1" the output width is
  // raised from 1 to 320; a bare "C" takes 10 from the label; "B # 3" gets width 4 and output
  // width 12.
  const struct {
    char format;
    std::string arguments, item;
  } cases[] = {{'A', "C 320 1", "C 320 320 -1"}, {'A', "B # 3", "B 4 12 -1"},
               {'I', "F 8 # 2", "F 8 24 2"},     {'I', "C", "C 10 10 -1"},
               {'A', "D", "D 8 10 -1"},          {'R', "D", "F 8 14 3"}};
  for (const auto& [format, arguments, expected] : cases) {
    const ConvCtrl control = *control_from("IMPORT\nLABELBECOMES ATTP X1 NEW " + arguments);
    const ItemDefinition item = *labdef2itmdef_ccf({"ATTP", "X1", format, 10}, 0, NameMode::label,
                                                   &control.importing.globals[0]);
    EXPECT_EQ(fmt::format("{} {} {} {} {}", item.name, type_letter(item.type), item.width,
                          item.output_width, item.decimals),
              "NEW " + expected);
  }
  // This comes from the last case: the request for D is turned down and the item becomes F 8 14 3
  // instead.
  EXPECT_THAT(messages_.text(), HasSubstr(" Label type <R> can not become item type <D>"));

  LabelDefinition label{"ATTP", "SOLD", 'A', 10};
  const ConvCtrl control = *control_from("EXPORT\nITEMBECOMES SOLD 'select' A 40");
  // The opposite direction, which changes `label` in place. The rule asks for A 40, but a date
  // item with output width 10 gives A 10, and the label SELECT gets an underscore.
  itmbecome2labdef(control.exporting.globals[0], {"SOLD", ItemType::date, 8, 10}, label);
  EXPECT_EQ(label.label, "SELECT_");
  EXPECT_THAT(messages_.text(), HasSubstr(" Change ItemBecomes SOLD SELECT A 40  ==> A 10 "));
}

// What no rule says of an item is what a cleared definition holds: no key, protect level 4 and -1
// for the key level, the index number and the occurrence count.
TEST_F(Control, ItemsMadeByTheRulesStartCleared) {
  const ConvCtrl control = *control_from("IMPORT\nLABELBECOMES ATTP X1 NEW C\nADDITEM EXTRA F 8");
  const LabelDefinition label{"ATTP", "X1", 'A', 10};
  const ItemDefinition cleared = clear_itmdef();
  EXPECT_EQ(cleared.name + cleared.alternate_name, "");
  EXPECT_EQ(fmt::format("{} {} {} {} {}", static_cast<int>(cleared.type), cleared.width,
                        cleared.output_width, cleared.position, cleared.decimals),
            "0 0 0 0 -1");
  // The four ways to get a definition: cleared, from a label without a rule, from a label with
  // LABELBECOMES, and from ADDITEM alone. Statement 0 is the LABELBECOMES and statement 1 the
  // ADDITEM.
  const ItemDefinition items[] = {
      cleared, *labdef2itmdef_ccf(label, 0, NameMode::label, nullptr),
      *labdef2itmdef_ccf(label, 0, NameMode::label, &control.importing.globals[0]),
      *additm2itmrec(control.importing.globals[1])};
  for (const ItemDefinition& item : items) {
    EXPECT_EQ(fmt::format("{} {} {} {} {} {}", item.key_type, item.protect_level, item.read_only,
                          item.key_level, item.index_number, item.occurrence_count),
              "0 4 0 -1 -1 -1")
        << item.name;
  }
}

}  // namespace
}  // namespace zor::sdts
