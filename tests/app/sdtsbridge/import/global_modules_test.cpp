#include <gmock/gmock.h>

#include "app/sdtsbridge/import/composites.h"
#include "app/sdtsbridge/import/data_quality.h"
#include "app/sdtsbridge/import/master_dictionary.h"
#include "app/sdtsbridge/tables/tables.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "app/sdtsbridge/transfer/identification.h"
#include "coverages/drawing.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/tables/catalog.h"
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
  std::vector<test::PlainFields> fields;
  for (const std::string& record : records)
    fields.push_back({{tag, record}});
  test::write_file(path,
                   test::foreign_module({{tag, "1600;&" + tag + "|" + labels + "|(A)"}}, fields));
}

std::string relate_line(const RecordedRelate& relate) {
  return relate.name + ": " + relate.from.table + " " + relate.item + " > " + relate.to.table;
}

class GlobalModules : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CCREAT("copy"), Status::ok); }

  void open(const std::vector<test::ListedModule>& modules, const std::string& structure = "DLG-3",
            const std::string& layer = {}) {
    test::write_global_modules("in", modules, structure);
    transfer_.layer = layer;
    ASSERT_EQ(*open_transfer(transfer_, "in/TR01"), Identified::transfer);
    ASSERT_EQ(rd_stat(transfer_, CatalogUse::import), CatalogStatus::ok);
    ASSERT_TRUE(rd_iden(transfer_, "copy", Detail::brief));
  }

  GlobalImportStatus import(MasterDictionary master = MasterDictionary::honoured) {
    return imp_masterdd(transfer_, {"copy", point_cover_}, master, readers_);
  }

  [[nodiscard]] std::vector<std::string> relates() const {
    std::vector<std::string> lines;
    for (const RecordedRelate& relate : transfer_.relates.rows())
      lines.push_back(relate_line(relate));
    return lines;
  }

  test::TempWorkspace workspace_;
  MessageCapture messages_;
  Transfer transfer_;
  std::string point_cover_;
  NamLst imported_attributes_;
  /// Stands for the attribute reader of the import: each module becomes a table as it stands.
  GlobalReaders readers_{
      .import_attributes = [this](std::string_view module) -> Result<bool> {
        imported_attributes_.emplace_back(module);
        const ModuleImportStatus status = imp_module(
            transfer_, "copy", module, RecordScan::lengths,
            {.ignored = {{"ATPR", "MODN"}}, .renamed = {{{"ATPR", "RCID"}, "MODN_ID"}}}, {});
        if (static_cast<int>(status) < 0) return Status::failed;
        return status == ModuleImportStatus::existed;
      },
      .makes_features = [](const ModuleEntry&) { return false; },
      .import_dlg3_header = [](const ModuleEntry&) -> Result<std::optional<std::int64_t>> {
        return std::optional<std::int64_t>(7);
      }};
};

TEST_F(GlobalModules, AStrangersTransferBecomesTables) {
  const std::string long_comment(100, 'q');
  write_plain("in/tr01catx.ddf", "CATX", "MODN!RCID!NAM1!TYP1!NAM2!TYP2!COMT",
              {"CATX|1|LE01|LINE|A001|ATPR|lines and their codes"});
  write_plain("in/tr01ddsh.ddf", "DDSH", "MODN!RCID!NAME!TYPE!ATLB!MXLN",
              {"DDSH|1|A001|ATPR|CODE|3"});
  write_plain("in/tr01dqpa.ddf", "DQPA", "MODN!RCID!COMT", {"DQPA|1|" + long_comment, "DQPA|2|ok"});
  write_plain("in/tr01dqhl.ddf", "DQHL", "MODN!RCID!COMT", {"DQHL|1|Digitised in 1972."});
  write_plain("in/tr01a001.ddf", "ATPR", "MODN!RCID!CODE", {"A001|1|7"});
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
  EXPECT_THAT(texts_in("COPY.DQPA", "COMT"),
              ElementsAre(long_comment.substr(0, quality_comment_width),
                          long_comment.substr(quality_comment_width), "ok"));
  EXPECT_THAT(texts_in("COPY.DQPA", "RCID"), ElementsAre("1", "1", "2"));
  EXPECT_THAT(texts_in("COPY.DQHL", "COMT"), ElementsAre("Digitised in 1972."));
  EXPECT_FALSE(dabl_tbl_exists("copy", "DDDF") || dabl_tbl_exists("copy", "DQAA"));

  // Nothing that is there already is made again or changed.
  ASSERT_EQ(import(), GlobalImportStatus::ok);
  EXPECT_THAT(ITMALL(*DABOPN(DABPTH("COPY.IDEN"))), testing::Contains("LAYER").Times(1));
  EXPECT_THAT(texts_in("COPY.DQPA", "COMT").size(), 3);
}

}  // namespace
}  // namespace zor::sdts
