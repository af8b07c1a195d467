/*
 * Exercises the round trip of a coverage: all tests but the one on cross-references build the
 * parcels coverage in a temporary workspace, export it to the transfer out/TR01 and import that
 * under another name. One test calls the steps of the import itself, in the order they depend on;
 * the others run whole commands and check the files, tables and messages these leave. What the
 * import computed is read before the topology runs again, since that writes to the same file
 * names.
 */
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "app/sdtsbridge/import/attribute_modules.h"
#include "app/sdtsbridge/import/composites.h"
#include "app/sdtsbridge/import/job.h"
#include "app/sdtsbridge/import/master_dictionary.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "app/sdtsbridge/transfer/identification.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "coverages/drawing.h"
#include "general/polygons/topology.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/layout/precision.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "support/result.h"
#include "support/status.h"
#include "support/text.h"
#include "transfers/parcels.h"

namespace zor::sdts {
namespace {

using testing::Contains;
using testing::ElementsAre;

TEST(OwnTransfer, TheExportOfTheParcelsComesBackUnderTheNewName) {
  const test::TempWorkspace workspace;
  const MessageCapture messages;
  test::make_parcels();
  const test::Outcome exported = test::zorexec({"sdts", "export", "parcels", "out/TR01"});
  ASSERT_EQ(exported.status, 0) << exported.err;

  // The steps of the import are taken one at a time: the new coverage is made, the transfer
  // identified, its catalogue read, then its identification, and last the master dictionary. Each
  // one works on the `transfer` that those before it filled.
  ASSERT_EQ(CCREAT("copy"), Status::ok);
  Transfer transfer;
  ASSERT_EQ(*open_transfer(transfer, "out/TR01"), Identified::transfer);
  ASSERT_EQ(rd_stat(transfer, CatalogUse::import), CatalogStatus::ok);
  ASSERT_TRUE(rd_iden(transfer, "copy", Detail::brief));
  ASSERT_TRUE(transfer.is_own());
  // Each reader declines its module, with false or an empty optional and not with an error, so
  // what the tables hold afterwards comes from `imp_masterdd` itself.
  const GlobalReaders readers{
      .import_attributes = [](std::string_view) -> Result<bool> { return false; },
      .makes_features = [](const ModuleEntry&) { return false; },
      .import_dlg3_header = [](const ModuleEntry&) -> Result<std::optional<std::int64_t>> {
        return std::nullopt;
      }};
  ASSERT_EQ(imp_masterdd(transfer, {"copy"}, MasterDictionary::honoured, readers),
            GlobalImportStatus::ok)
      << messages.text();

  // The new name replaces the old one at the head of the title, while LAYER goes on naming the
  // coverage that was exported.
  const std::vector<std::string> titles = test::texts_in("COPY.IDEN", "TITL");
  ASSERT_EQ(titles.size(), 1U);
  EXPECT_FALSE(titles[0].starts_with("PARCELS")) << titles[0];
  EXPECT_THAT(test::texts_in("COPY.IDEN", "LAYER"), ElementsAre("parcels"));
  // The label of the user's id is built from the coverage's name, so the dictionary has to list
  // COPY_ID in place of PARCELS_ID, not beside it.
  const std::vector<std::string> keys = test::texts_in("COPY.DDDF", "EALB");
  EXPECT_THAT(keys, Contains("COPY_ID"));
  EXPECT_THAT(keys, testing::Not(Contains("PARCELS_ID")));
}

TEST(OwnTransfer, CrossReferencesAreFollowedOnlyFromTablesOfFeatures) {
  const test::TempWorkspace workspace;
  const MessageCapture messages;
  ImportJob job;
  job.cover = "copy";
  for (const FeatureClass refused : {FeatureClass::table, FeatureClass::tic, FeatureClass::link,
                                     FeatureClass::boundary, FeatureClass::grid}) {
    EXPECT_EQ(catx_relput_fat(job, "copy", refused, "", "AP01"), Status::failed);
    // Nothing clears the messages between the passes, so the text is looked for among all so far;
    // the number of the class in it tells the passes apart.
    EXPECT_THAT(messages.texts(),
                Contains(fmt::format(" catx_relput_fat: Invalid feature class type {}.",
                                     static_cast<int>(refused))));
  }
  // Another producer's transfer has no cross-references of ours to follow.
  for (const FeatureClass taken :
       {FeatureClass::point, FeatureClass::node, FeatureClass::annotation, FeatureClass::region}) {
    EXPECT_EQ(catx_relput_fat(job, "copy", taken, "", "AP01"), Status::ok);
  }
}

// The import makes the polygon files from its arcs and labels as it writes them: the topology that
// reads them back makes the same, in either precision.
TEST(OwnTransfer, ThePolygonFilesAreThoseOfTheArcsReadBack) {
  // Each pass has a workspace of its own, because both use the names parcels, out/TR01 and copy.
  for (const Precision precision : {Precision::double_, Precision::single}) {
    const test::TempWorkspace workspace;
    test::make_parcels({.precision = precision});
    ASSERT_EQ(test::zorexec({"sdts", "export", "parcels", "out/TR01"}).status, 0);
    const test::Outcome imported = test::zorexec({"sdts", "import", "out/TR01", "copy"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // Outlines, centroids and summaries as the import left them have to be taken now: `COVPAL`
    // writes the same files anew.
    const std::string outlines = test::read_file("copy/pal.adf");
    const std::string centroids = test::read_file("copy/cnt.adf");
    const std::vector<double> areas = test::numbers_in("COPY.PAT", "AREA");
    const std::vector<double> perimeters = test::numbers_in("COPY.PAT", "PERIMETER");
    ASSERT_EQ(areas.size(), 3U);

    polygons::COVPAL("copy");
    EXPECT_EQ(test::read_file("copy/pal.adf"), outlines);
    EXPECT_EQ(test::read_file("copy/cnt.adf"), centroids);
    const auto summaries = PRFOPN<PolygonSummary>("copy");
    ASSERT_TRUE(summaries);
    const std::vector<PolygonSummary> read_back = test::all_of(summaries);
    ASSERT_EQ(read_back.size(), areas.size());
    // Areas and perimeters are compared for equality, without a tolerance: the import is to
    // compute from the arcs just what the topology computes from them.
    for (std::size_t i = 0; i < read_back.size(); ++i) {
      EXPECT_EQ(read_back[i].area, areas[i]) << i;
      EXPECT_EQ(read_back[i].perimeter, perimeters[i]) << i;
    }
  }
}

// Without an attribute table the polygons' summaries are not taken into a PAT, so the coverage
// keeps them in the PRF file, as the topology writes it from the arcs read back.
TEST(OwnTransfer, PolygonsWithoutAttributesKeepTheirSummaries) {
  const test::TempWorkspace workspace;
  test::make_parcels();
  // With the table dropped before the export, the transfer has no polygon attributes, and the
  // import has no PAT to put the summaries in; the check of `DABEAT` below makes sure of that.
  ASSERT_EQ(KLDABL("parcels"), Status::ok);
  ASSERT_EQ(test::zorexec({"sdts", "export", "parcels", "out/TR01"}).status, 0);
  const test::Outcome imported = test::zorexec({"sdts", "import", "out/TR01", "copy"});
  ASSERT_EQ(imported.status, 0) << imported.err;
  ASSERT_FALSE(DABEAT("copy", FeatureClass::polygon));
  const std::string kept = test::read_file("copy/prf.adf");

  polygons::COVPAL("copy");
  EXPECT_EQ(test::read_file("copy/prf.adf"), kept);
  const auto summaries = PRFOPN<PolygonSummary>("copy");
  ASSERT_TRUE(summaries);
  EXPECT_EQ(test::all_of(summaries).size(), 3U);
}

// An attribute record is taken for its object whatever its id says; an id that names another
// record is reported, one spelled otherwise for the same number is not.
TEST(OwnTransfer, AttributeIdsAreComparedByTheirNumbers) {
  // Both spellings of an id are ten characters long, four of the module and six of the number, so
  // the change moves no byte of the file and the lengths kept in the record still hold.
  struct Case {
    std::string module;
    std::vector<std::pair<std::string, std::string>> ids;  // as written, and as changed
    std::string said;
  };
  const Case cases[] = {
      {"APPC",
       {{"APPC     2", "APPC     7"}, {"APPC     3", "APPC000003"}},
       " Read APPC module, ATID->RCID value mismatch 2 7. "},
      {"APLE",
       {{"APLE     2", "APLE     7"}},
       " Read APLE module and ATID->RCID value mismatch 2 7. "},
      {"AF02",
       {{"AF02     2", "AF02     7"}},
       " Read AFxx module, ATID->RCID value mismatch 2 7. "},
  };
  const test::TempWorkspace workspace;
  test::make_parcels();
  test::add_subclasses();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    // The transfer is exported afresh, so a pass does not see the ids changed by the one before.
    // The workspace lasts for all of them, which is why each copy has a name of its own, such as
    // copyAPPC.
    std::filesystem::remove_all("out");
    ASSERT_EQ(test::zorexec({"sdts", "export", "parcels", "out/TR01"}).status, 0);
    const std::string file = "out/TR01" + c.module + ".DDF";
    std::string attributes = test::read_file(file);
    for (const auto& [id, spelled] : c.ids) {
      const std::size_t at = attributes.find(id);
      // An id that is not found ends the test here, since `replace` at npos would throw.
      ASSERT_NE(at, std::string::npos) << id;
      attributes.replace(at, id.size(), spelled);
    }
    test::write_file(file, attributes);

    const std::string copy = "copy" + c.module;
    const test::Outcome imported = test::zorexec({"sdts", "import", "out/TR01", copy});
    ASSERT_EQ(imported.status, 0) << imported.err;
    const std::string said = imported.out + imported.err;
    EXPECT_THAT(said, testing::HasSubstr(c.said));
    // APPC000003 names record 3 just as five blanks and a 3 do, so no mismatch may be told for it;
    // a comparison of the texts would report one.
    EXPECT_THAT(said, testing::Not(testing::HasSubstr("mismatch 3")));
    // The record with the wrong id still gives its polygon a row: all three are there in spite of
    // the message.
    EXPECT_EQ(test::numbers_in(upper(copy) + ".PAT", "AREA").size(), 3U);
  }
}

}  // namespace
}  // namespace zor::sdts
