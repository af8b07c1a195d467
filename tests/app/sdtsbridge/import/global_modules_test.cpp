#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>

#include "app/sdtsbridge/conversion/module_to_table.h"
#include "app/sdtsbridge/import/composites.h"
#include "app/sdtsbridge/import/data_quality.h"
#include "app/sdtsbridge/import/master_dictionary.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/tables/tables.h"
#include "app/sdtsbridge/text/name_list.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "app/sdtsbridge/transfer/identification.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/relates.h"
#include "app/sdtsbridge/transfer/scans.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "coverages/drawing.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/sample_tables.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/result.h"
#include "support/status.h"
#include "transfers/plain_modules.h"
#include "transfers/sample_transfer.h"

namespace zor::sdts {
namespace {

using test::texts_in;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// Modules of one field whose values are all texts.
void write_plain(const std::string& path, const std::string& tag, const std::string& labels,
                 const std::vector<std::string>& records) {
  // Each string is one record, with its values parted by `|` in the order of the labels, which are
  // parted by `!`. "DQPA|2|ok" under "MODN!RCID!COMT" thus has record id 2 and comment "ok".
  std::vector<test::PlainFields> fields;
  for (const std::string& record : records)
    fields.push_back({{tag, record}});
  test::write_file(path,
                   test::foreign_module({{tag, "1600;&" + tag + "|" + labels + "|(A)"}}, fields));
}

// Gives a relate as one line to compare, such as "CATX2: !COPY.CATX RCID > !COPY.CATX2": its name,
// the table and item it starts from, and the table it leads to.
std::string relate_line(const RecordedRelate& relate) {
  return relate.name + ": " + relate.from.table + " " + relate.item + " > " + relate.to.table;
}

// Fixture with a temporary workspace, an empty coverage `copy` and one transfer. Its readers
// capture `this` and work on `transfer_`, so they see whatever the latest `open` has set up.
class GlobalModules : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CCREAT("copy"), Status::ok); }

  // Writes the listing of modules and reads it back in the order the import relies on: identify
  // the transfer, read its catalogue, then its identification. A failed assertion here leaves only
  // this helper, not the test that called it.
  void open(const std::vector<test::ListedModule>& modules, const std::string& structure = "DLG-3",
            const std::string& layer = {}) {
    test::write_global_modules("in", modules, structure);
    transfer_.layer = layer;
    ASSERT_EQ(*open_transfer(transfer_, "in/TR01"), Identified::transfer);
    ASSERT_EQ(rd_stat(transfer_, CatalogUse::import), CatalogStatus::ok);
    ASSERT_TRUE(rd_iden(transfer_, "copy", Detail::brief));
  }

  // Runs the whole import of global modules. It may be called again on the same transfer, which
  // the tests use to see what a second run does to tables already there.
  GlobalImportStatus import(MasterDictionary master = MasterDictionary::honoured) {
    return imp_masterdd(transfer_, {"copy", point_cover_}, master, readers_);
  }

  [[nodiscard]] std::vector<std::string> relates() const {
    std::vector<std::string> lines;
    for (const RecordedRelate& relate : transfer_.relates.rows())
      lines.push_back(relate_line(relate));
    return lines;
  }

  // Declared first, so the workspace is there before the other members and before `SetUp` creates
  // the coverage, and it goes last.
  test::TempWorkspace workspace_;
  MessageCapture messages_;
  Transfer transfer_;
  std::string point_cover_;
  NamLst imported_attributes_;
  /// Stands for the attribute reader of the import: each module becomes a table as it stands.
  GlobalReaders readers_{
      .import_attributes = [this](std::string_view module) -> Result<bool> {
        // Noted before the import is tried, so repeated and failing requests are listed too.
        imported_attributes_.emplace_back(module);
        const ModuleImportStatus status = imp_module(
            transfer_, "copy", module, RecordScan::lengths,
            {.ignored = {{"ATPR", "MODN"}}, .renamed = {{{"ATPR", "RCID"}, "MODN_ID"}}}, {});
        // Negative statuses are failures. Otherwise the result tells whether the table was there
        // already, which is not an error.
        if (static_cast<int>(status) < 0) return Status::failed;
        return status == ModuleImportStatus::existed;
      },
      .makes_features = [](const ModuleEntry&) { return false; },
      .import_dlg3_header = [](const ModuleEntry&) -> Result<std::optional<std::int64_t>> {
        return std::optional<std::int64_t>(7);
      }};
};

TEST_F(GlobalModules, AStrangersTransferBecomesTables) {
  // Longer than one comment item but shorter than two, so it has to be carried on in a second row.
  const std::string long_comment(100, 'q');
  write_plain("in/tr01catx.ddf", "CATX", "MODN!RCID!NAM1!TYP1!NAM2!TYP2!COMT",
              {"CATX|1|LE01|LINE|A001|ATPR|lines and their codes"});
  write_plain("in/tr01ddsh.ddf", "DDSH", "MODN!RCID!NAME!TYPE!ATLB!MXLN",
              {"DDSH|1|A001|ATPR|CODE|3"});
  write_plain("in/tr01dqpa.ddf", "DQPA", "MODN!RCID!COMT",
              {"DQPA|1|" + long_comment, "DQPA|2|ok", "DQPA|12345|far"});
  write_plain("in/tr01dqhl.ddf", "DQHL", "MODN!RCID!COMT", {"DQHL|1|Digitised in 1972."});
  write_plain("in/tr01a001.ddf", "ATPR", "MODN!RCID!CODE", {"A001|1|7"});
  // The layer is ROADS, so A002, which belongs to RIVERS, must be passed over; it has no file
  // either.
  open({{"LE01", "Line", 1, "ROADS"},
        {"CATX", "Catalog/Cross Reference"},
        {"DDSH", "Data Dictionary/Schema"},
        {"DQPA", "Positional Accuracy"},
        {"DQHL", "Lineage"},
        {"A001", "Attribute Primary", 1, "ROADS", "Codes of the roads"},
        {"A002", "Attribute Primary", 1, "RIVERS", "Not of this layer"}},
       "DLG-3", "ROADS");
  ASSERT_EQ(import(), GlobalImportStatus::ok) << messages_.text();

  EXPECT_THAT(
      ITMALL(*DABOPN(DABPTH("COPY.IDEN"))),
      ElementsAre("TITL", "DAST", "SCAL", "COMT", "FFYN", "EXSP", "FTLV", "MAP", "THEME", "LAYER"));
  EXPECT_THAT(texts_in("COPY.IDEN", "TITL"), ElementsAre("ROADS,WELLS: Sample"));
  EXPECT_THAT(texts_in("COPY.IDEN", "LAYER"), ElementsAre("ROADS"));
  EXPECT_THAT(texts_in("COPY.CATX", "COMT"), ElementsAre("lines and their codes"));
  EXPECT_THAT(texts_in("COPY.CATS", "NAME"), ElementsAre("A001"));
  EXPECT_THAT(texts_in("COPY.CATS", "COMT"), ElementsAre("Codes of the roads"));
  EXPECT_THAT(texts_in("COPY.DDSH", "ATLB"), ElementsAre("CODE"));
  // The long comment takes two rows and the others one each, so three records make four rows. The
  // record id is repeated on the continuation row, which is how the pieces are kept together.
  EXPECT_THAT(texts_in("COPY.DQPA", "COMT"),
              ElementsAre(long_comment.substr(0, quality_comment_width),
                          long_comment.substr(quality_comment_width), "ok", "far"));
  // The record ids are four characters wide, or as wide as the widest.
  EXPECT_THAT(texts_in("COPY.DQPA", "RCID"), ElementsAre("1", "1", "2", "12345"));
  EXPECT_THAT(texts_in("COPY.DQHL", "COMT"), ElementsAre("Digitised in 1972."));
  // Modules that the transfer does not list leave no empty tables behind.
  EXPECT_FALSE(dabl_tbl_exists("copy", "DDDF") || dabl_tbl_exists("copy", "DQAA"));

  // Nothing that is there already is made again or changed.
  ASSERT_EQ(import(), GlobalImportStatus::ok);
  // A second run must neither add the LAYER item again nor append the quality rows a second time;
  // there would be eight.
  EXPECT_THAT(ITMALL(*DABOPN(DABPTH("COPY.IDEN"))), testing::Contains("LAYER").Times(1));
  EXPECT_THAT(texts_in("COPY.DQPA", "COMT").size(), 4);
}

TEST_F(GlobalModules, CommentsTooLongForAnItemGoToASecondTable) {
  // The two lengths differ by one character, and whether a second table is expected follows from
  // `max_text_width`.
  for (const std::size_t length : {320, 321}) {
    // The second pass uses the same coverage and transfer, so the tables and relates of the first
    // are removed; otherwise they would be mistaken for its own results.
    std::filesystem::remove_all("dabl");
    transfer_.relates.relx_clear();
    test::write_file("in/tr01catx.ddf",
                     test::foreign_module({{"CATX", "1600;&CATX|MODN!RCID!NAM1!COMT|(A,I,2A)"}},
                                          {{{"CATX", "CATX|1|A001|short"}},
                                           {{"CATX", "CATX|2|A002|" + std::string(length, 'c')}}}));
    open({{"CATX", "Catalog/Cross Reference"}});
    ASSERT_EQ(imp_modn_split(transfer_, "copy", "CATX", "COMT"), Status::ok);
    const bool split = length > max_text_width;
    EXPECT_EQ(dabl_tbl_exists("copy", "CATX2"), split) << length;
    // The main table has one row for each record whether or not the comments move out of it.
    EXPECT_EQ(texts_in("COPY.CATX", "NAM1").size(), 2) << length;
    if (split) {
      // Once one comment is too long, all comments move: the short one of record 1 takes one row,
      // and the 321 characters of record 2 take five. The relate on RCID leads from a record to
      // its pieces.
      EXPECT_THAT(test::numbers_in("COPY.CATX2", "RCID"), ElementsAre(1, 2, 2, 2, 2, 2));
      EXPECT_THAT(relates(), ElementsAre("CATX2: !COPY.CATX RCID > !COPY.CATX2"));
    }
  }
}

TEST_F(GlobalModules, ALineageOfLogLinesBecomesTheLog) {
  write_plain("in/tr01dqhl.ddf", "DQHL", "MODN!RCID!COMT",
              {"DQHL|1|07/04/1999 12:30   12   345  6789 topomake parcels poly ",
               "DQHL|2|Not a line of a log",
               "DQHL|3|202401021504     0.12     0.10 ann      build parcels"});
  open({{"DQHL", "Lineage"}});
  ASSERT_EQ(imp_dqhl(transfer_, "copy"), LineageStatus::ok);
  // The first record is rewritten: month/day/year and time become 199907041230, the three numbers
  // are set in widths of 4, 6 and 6, and the text follows directly without its trailing blank. The
  // third record already starts with such a stamp and is copied as it is. The record that is
  // neither is left out and reported.
  EXPECT_EQ(test::read_file("copy/log"),
            "199907041230  12   345  6789topomake parcels poly\n"
            "202401021504     0.12     0.10 ann      build parcels\n");
  EXPECT_THAT(messages_.texts(), testing::Contains(" Invalid LOG record <Not a line of a log> "));
  // The lineage becomes either a log or a table, not both.
  EXPECT_FALSE(dabl_tbl_exists("copy", "DQHL"));

  // Each refused text breaks one rule: 34 characters where 35 pass, wrong date separators, a wrong
  // time separator, a number that is not one, and blanks in place of the command. All but the
  // first of these are long enough, so length is not what refuses them.
  const struct {
    std::string_view text;
    bool dated;
  } cases[] = {
      {"07/04/1999 12:30 1 2 3 topomake cov", true},
      {"07/04/1999 12:30 1 2 3 topomake co", false},  // 34 characters
      {"07-04-1999 12:30 1 2 3 topomake cover", false},
      {"07/04/1999 12.30 1 2 3 topomake cover", false},
      {"07/04/1999 12:30 1 2 x topomake cover", false},
      {"07/04/1999 12:30 1 2 3                ", false},
  };
  for (const auto& [text, dated] : cases) {
    EXPECT_EQ(imp_dqhl_date(text), dated) << text;
  }
  // The sign of +7 is dropped and that of -6 kept, both within a width of 6. `imp_dqhl_date2`
  // accepts this short text, so the minimum length belongs to `imp_dqhl_date` alone.
  EXPECT_EQ(imp_dqhl_date2("01/02/1999 03:04 5 -6 +7 x"), "199901020304   5    -6     7x");
  // Without text after the third number there is no command to log, so nothing is returned.
  EXPECT_FALSE(imp_dqhl_date2("01/02/1999 03:04 5 6 7"));
}

TEST_F(GlobalModules, ALineageOfOtherTextsBecomesATable) {
  // Both texts look like log lines but have 24 characters, too few for `imp_dqhl_date`. With no
  // log line among the records, the module is kept as an ordinary table.
  write_plain("in/tr01dqhl.ddf", "DQHL", "MODN!RCID!COMT",
              {"DQHL|1|07/04/1999 12:30 1 2 3 a", "DQHL|2|07/04/1999 12:30 1 2 3 b"});
  open({{"DQHL", "Lineage"}});
  ASSERT_EQ(imp_dqhl(transfer_, "copy"), LineageStatus::ok);
  EXPECT_THAT(texts_in("COPY.DQHL", "COMT"),
              ElementsAre("07/04/1999 12:30 1 2 3 a", "07/04/1999 12:30 1 2 3 b"));
  EXPECT_FALSE(std::filesystem::exists("copy/log"));
  // A module that is not one of data quality is reported but still gives `ok`, so callers cannot
  // tell this case from the status.
  EXPECT_EQ(imp_dq_mod(transfer_, "copy", "IDEN"), ModuleImportStatus::ok);
  EXPECT_THAT(messages_.texts(),
              testing::Contains(" imp_dq_mod: Must be Data Quality module <IDEN> "));
}

TEST_F(GlobalModules, AMasterDataDictionaryIsReadWhenAskedFor) {
  // The master's files lie in a directory of their own under the prefix MD01, and one of them has
  // a name in capitals, as the listing gives it.
  write_plain("in/masterdd/md01mide.ddf", "IDEN", "MODN!RCID!TITL", {"MIDE|1|Master of roads"});
  write_plain("in/masterdd/MD01MDEF.DDF", "DDDF", "MODN!RCID!EALB!DFIN", {"DDDF|1|CODE|A code"});
  write_plain("in/masterdd/md01mqhl.ddf", "DQHL", "MODN!RCID!COMT", {"MQHL|1|Compiled"});
  write_plain("in/tr01ddom.ddf", "DDOM", "MODN!RCID!ATLB!DVDF", {"DDOM|1|CODE|Seven"});
  open({{"MDEF", "Data Dictionary/Definition", 1, "*", "", "MD01MDEF.DDF"},
        {"DDOM", "Data Dictionary/Domain"}});
  // The catalogue says where MDEF lies.
  transfer_.modules.named("MDEF")->external = true;

  // The run that ignores the master comes first, since the tables made by the other run would
  // stay. It also leaves out DDOM, although that module lies in the transfer itself.
  ASSERT_EQ(import(MasterDictionary::ignored), GlobalImportStatus::ok) << messages_.text();
  EXPECT_FALSE(transfer_.master);
  for (const char* extension : {"MIDE", "DDDF", "DDOM", "MQHL"})
    EXPECT_FALSE(dabl_tbl_exists("copy", extension)) << extension;

  ASSERT_EQ(import(), GlobalImportStatus::ok) << messages_.text();
  EXPECT_EQ(transfer_.master->prefix, "MD01");
  // The master's identification and lineage get tables named MIDE and MQHL, apart from the
  // transfer's own IDEN and DQHL, while its definitions go to the usual DDDF.
  EXPECT_THAT(texts_in("COPY.MIDE", "TITL"), ElementsAre("Master of roads"));
  EXPECT_THAT(texts_in("COPY.DDDF", "DFIN"), ElementsAre("A code"));
  EXPECT_THAT(texts_in("COPY.DDOM", "DVDF"), ElementsAre("Seven"));
  EXPECT_THAT(texts_in("COPY.MQHL", "COMT"), ElementsAre("Compiled"));
}

TEST_F(GlobalModules, CompositesBecomeTablesOfTheirReferences) {
  // The stars before the labels let ATID and FRID repeat within a record, so one composite can
  // refer to several attributes and several objects.
  const test::PlainFields ddr{{"COMP", "1600;&C|MODN!RCID!OBRP|(A,I,A)"},
                              {"ATID", "2600;&A|*MODN!RCID|(A,I)"},
                              {"FRID", "2600;&F|*MODN!RCID|(A,I)"}};
  test::write_file(
      "in/tr01ff01.ddf",
      test::foreign_module(ddr, {{{"COMP", "FF01|10|C"}, {"ATID", "AF01|1"}, {"FRID", "NO01|4"}},
                                 {{"COMP", "FF01|20|C"}, {"ATID", "AF01|2"}, {"FRID", "NO01|5"}}}));
  test::write_file(
      "in/tr01ff02.ddf",
      test::foreign_module(
          ddr,
          {{{"COMP", "FF02|1|C"}, {"ATID", "AF01|1|AF02|1"}, {"FRID", "NO01|1|NO01|2|NO01|3"}}}));
  write_plain("in/tr01af01.ddf", "ATPR", "MODN!RCID!USE", {"AF01|1|farm", "AF01|2|yard"});
  write_plain("in/tr01af02.ddf", "ATPR", "MODN!RCID!OWNER", {"AF02|1|Ames"});
  open({{"FF01", "Composite"},
        {"FF02", "Composite"},
        {"AF01", "Attribute Primary"},
        {"AF02", "Attribute Primary"}});

  for (const char* module : {"FF01", "FF02"}) {
    // The scan runs over the module first, and its result is handed to the import, which picks the
    // shape of the tables by it.
    const auto scan = f173_scan_comp(transfer_, *transfer_.modules.named(module));
    ASSERT_EQ(imp_complex_comp(transfer_, "copy", module, *scan, readers_.import_attributes),
              ModuleImportStatus::ok);
  }
  // No record of FF01 has more than one reference of a kind, so the references fit as items of the
  // composite's own row.
  EXPECT_EQ(test::rows_of("COPY.FF01"),
            (test::Rows{{"10", "NO01", "4", "AF01", "1"}, {"20", "NO01", "5", "AF01", "2"}}));
  // FF02 has three objects and two attributes in one record. Its own table keeps just the record
  // id, and each kind of reference goes to a table with a row for every reference, led by that id.
  EXPECT_EQ(test::rows_of("COPY.FF02"), (test::Rows{{"1"}}));
  EXPECT_EQ(test::rows_of("COPY.FF02FRID"),
            (test::Rows{{"1", "NO01", "1"}, {"1", "NO01", "2"}, {"1", "NO01", "3"}}));
  EXPECT_EQ(test::rows_of("COPY.FF02ATID"), (test::Rows{{"1", "AF01", "1"}, {"1", "AF02", "1"}}));
  EXPECT_THAT(texts_in("COPY.AF02", "OWNER"), ElementsAre("Ames"));
  // AF01 is asked for twice, once for each composite that refers to it. The second request finds
  // the table there already, and no second relate to AF01 is recorded below.
  EXPECT_THAT(imported_attributes_, ElementsAre("AF01", "AF01", "AF02"));
  EXPECT_THAT(relates(), ElementsAre("AF01: !COPY.FF01 MODN_ID > !COPY.AF01",
                                     "FF02FRID: !COPY.FF02 RCID > !COPY.FF02FRID",
                                     "FF02ATID: !COPY.FF02 RCID > !COPY.FF02ATID",
                                     "AF02: !COPY.FF02ATID MODN_ID > !COPY.AF02"));
}

TEST_F(GlobalModules, ACompositeScanTellsAnUnreadableDescriptionFromAFileThatWillNotOpen) {
  const std::string whole =
      test::foreign_module({{"COMP", "1600;&C|MODN!RCID|(A,I)"}}, {{{"COMP", "FF01|1"}}});
  test::write_file("in/tr01ff01.ddf", whole.substr(0, 30));  // its leader, and a little more
  test::write_file("in/tr01ff02.ddf", "0001 not a module");
  open({{"FF01", "Composite"}, {"FF02", "Composite"}, {"FF03", "Composite"}});
  const auto scan = [&](const char* module) {
    return f173_scan_comp(transfer_, *transfer_.modules.named(module));
  };
  // FF01 has enough of a leader to be opened but its description breaks off, which gives
  // `bad_ddr`. FF02 does not even start like a module and fails at opening.
  EXPECT_EQ(scan("FF01").error(), ScanStatus::bad_ddr);
  EXPECT_EQ(scan("FF02").error(), ScanStatus::failed);
  EXPECT_TRUE(scan("FF03"));  // no file: nothing to scan
  EXPECT_THAT(messages_.texts(), testing::Contains(" f173_scan_comp: ERROR READING DDR. "));
  EXPECT_THAT(messages_.texts(),
              testing::Contains(HasSubstr(" f173_scan_comp: ERROR OPENING FILE ")));
}

TEST_F(GlobalModules, NamesAndModulesFromOutsideAreChecked) {
  const std::string whole = test::foreign_module({{"COMP", "1600;&C|MODN!RCID|(A,I)"}},
                                                 {{{"COMP", "FF01|1"}}, {{"COMP", "FF01|2"}}});
  // The cut falls in the last record, so the first one still reads well and the damage shows up
  // only at the end of the file.
  test::write_file("in/tr01ff01.ddf", whole.substr(0, whole.size() - 4));
  open({{"FF01", "Composite"}});
  EXPECT_EQ(imp_complex_comp(transfer_, "copy", "FF01", {}, readers_.import_attributes),
            ModuleImportStatus::failed);
  // The name holds path characters, so it is refused as a table name with a message that quotes
  // it, whatever files there are.
  EXPECT_EQ(imp_complex_comp(transfer_, "copy", "../x", {}, readers_.import_attributes),
            ModuleImportStatus::failed);
  // The plain module import must notice the cut record too, and not report the rows before it as a
  // complete table.
  EXPECT_EQ(imp_module(transfer_, "copy", "FF01", RecordScan::lengths, {}, {}),
            ModuleImportStatus::failed);
  EXPECT_THAT(messages_.texts(), testing::Contains(HasSubstr("Module ../x can not become")));
}

}  // namespace
}  // namespace zor::sdts
