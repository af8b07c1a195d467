// Switching the history of coverages that the MOSS import made, and the states of coverages and
// libraries.
#include "workspace/history_switching.h"

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/history_tables.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"

namespace zor {
namespace {

namespace fs = std::filesystem;
using test::snapshot;
using test::Snapshot;

/// Every file of the workspace but its table list, whose erased entries stay behind.
Snapshot files_of(const fs::path& workspace) {
  Snapshot files = snapshot(workspace);
  files.erase("dabl/zor.dir");
  return files;
}

/// The names of the workspace's tables in use.
std::vector<std::string> tables_of(const std::string& workspace) {
  std::vector<std::string> names;
  // A list that cannot be read gives no names, so a check for a table then fails as if the table
  // were missing.
  const auto entries = DABOD0((fs::path(workspace) / "dabl" / "zor.dir").string());
  if (entries) {
    for (const DirectoryEntry& entry : *entries) {
      if (!entry.deleted) names.push_back(entry.name);
    }
  }
  return names;
}

// Gives the tests two coverages in one workspace, so that switching one can be seen to leave the
// other alone.
class History : public testing::Test {
 protected:
  /// "ws" with roads (lines) and stands (polygons, with an arc table of its own as well).
  void SetUp() override {
    fs::create_directory("ws");
    import("stands", "poly");
    ASSERT_EQ(test::zorexec({"topology", "ws/stands", "--class", "poly"}).status, 0);
    // Creates the arc attribute table beside the polygon one, so that history has two classes to
    // switch in this coverage; the mixed state needs that.
    ASSERT_EQ(DABCAT("ws/stands", FeatureClass::arc).close(), Status::ok);
    import("roads", "line");
  }

  // Runs the program's own import command. A failed assertion returns from this helper alone, and
  // SetUp goes on.
  static void import(const std::string& cover, const std::string& feature_class) {
    const auto moss = test::source_path("examples/moss/" + cover + ".moss");
    ASSERT_EQ(
        test::zorexec({"moss", "import", moss.string(), "ws/" + cover, "--class", feature_class})
            .status,
        0);
  }

 private:
  test::TempWorkspace directory_;
};

/// Record 1 of a table.
Record first_record(const TableName& name) {
  // The table closes on return while the record is handed out by value, so callers can compare
  // records of tables that are no longer open. The name must be that of a table that opens.
  const Table table = DABOPN(name);
  Record record = DABIBF(*table);
  EXPECT_EQ(DABGET(*table, 1, record.bytes()), ReadStatus::ok) << name.name;
  return record;
}

TEST_F(History, OnAndOffForAPolygonCoverage) {
  constexpr std::string_view cover = "ws/stands";
  // Taken before the first switch, to hold against the workspace after qlh_disable.
  const Snapshot before = files_of("ws");
  const Snapshot roads = snapshot("ws/roads");
  EXPECT_EQ(qlh_coverage_state(cover), history_off);

  ASSERT_EQ(qlh_enable(cover), 0);
  EXPECT_EQ(qlh_coverage_state(cover), history_on);
  for (const auto feature_class : {FeatureClass::arc, FeatureClass::polygon})
    EXPECT_EQ(qlh_class_state(cover, feature_class, ""), history_on);
  const std::vector<std::string> tables = tables_of("ws");
  for (const char* name : {"STANDS.AAT.HST", "STANDS.PAT.HST"})
    EXPECT_THAT(tables, testing::Contains(name));
  for (const char* name : {"STANDS.AAT", "STANDS.PAT", "STANDS.AAT.HST", "STANDS.PAT.HST"}) {
    const Table table = DABOPN(DABPTH(std::string("ws/") + name));
    // Items are numbered from 1, so the number item_count is the last item: CREATE__ID must be
    // appended behind the others, in the history table as in the current one.
    const auto item = IRDITM(*table, DABINF(*table, TableFact::item_count));
    ASSERT_TRUE(item) << name;
    EXPECT_EQ(std::tie(item->name, item->type, item->width, item->output_width),
              std::make_tuple(std::string("CREATE__ID"), ItemType::binary, 4, 10))
        << name;
  }
  for (const char* file : {"arc.adf.hst", "cnt.adf.hst", "lab.adf.hst", "pal.adf.hst"})
    EXPECT_TRUE(fs::is_regular_file(fs::path(cover) / file)) << file;
  EXPECT_EQ(snapshot("ws/roads"), roads);

  // The history begins with the outside polygon: its attributes with the number item 0, its
  // centroid, and its polygon without arcs.
  const TableName pat = DABPTH("ws/STANDS.PAT");
  Record outside = first_record(pat);
  {
    const Table table = DABOPN(pat);
    // The number must be 1 here for the change to 0 to mean anything; the edited record is then
    // the exact image expected as record 1 of the history table.
    ASSERT_EQ(outside.integer(*DABEXI(*table, "STANDS#")), 1);
    ASSERT_EQ(outside.set(*DABEXI(*table, "STANDS#"), 0), EncodeStatus::ok);
  }
  EXPECT_EQ(first_record(history_table(pat)), outside);
  {
    const Table history = DABOPN(history_table(pat));
    // One record and no more: enabling seeds the outside polygon and copies none of the others.
    EXPECT_EQ(record_count(*history), 1);
  }
  const auto centroids = CNTOPN(cover);
  const auto history_centroids = CNTOPN(cover, FeatureAccess::read, FileVariant::history);
  ASSERT_TRUE(history_centroids);
  EXPECT_EQ(CNTREC(*history_centroids), 1);
  Centroid current, kept;
  ASSERT_EQ(CNTRDR(*centroids, 1, current), FeatureRead::ok);
  ASSERT_EQ(CNTRDR(*history_centroids, 1, kept), FeatureRead::ok);
  EXPECT_EQ(kept, current);
  const auto history_outlines = PALOPN(cover, PolygonFile::history);
  ASSERT_TRUE(history_outlines);
  EXPECT_EQ(PALREC(*history_outlines), 1);
  Polygon polygon;
  ASSERT_EQ(PALRDR(*history_outlines, 1, polygon), FeatureRead::ok);
  EXPECT_EQ(polygon, Polygon{});

  // Again: nothing changes.
  const Snapshot enabled = files_of("ws");
  // Enabling twice succeeds with 0 and must not seed a second record or append a second item.
  EXPECT_EQ(qlh_enable(cover), 0);
  EXPECT_EQ(files_of("ws"), enabled);

  // Taking the item from the arcs alone leaves the polygons with history, and one class on with
  // one off makes the coverage mixed. The qlh_disable below therefore starts from a half-switched
  // coverage and must still clear it.
  EXPECT_EQ(qlh_drop_item(cover, FeatureClass::arc, ""), 0);
  EXPECT_EQ(qlh_class_state(cover, FeatureClass::arc, ""), history_off);
  EXPECT_EQ(qlh_coverage_state(cover), history_mixed);

  // Off: every history table and file goes, and the tables are as they were, byte for byte.
  ASSERT_EQ(qlh_disable(cover), 0);
  EXPECT_EQ(qlh_coverage_state(cover), history_off);
  EXPECT_EQ(files_of("ws"), before);
}

TEST_F(History, TheLineCoverageKeepsTheHistoryOfItsArcs) {
  ASSERT_EQ(qlh_enable("ws/roads"), 0);
  EXPECT_EQ(qlh_coverage_state("ws/roads"), history_on);
  EXPECT_TRUE(fs::is_regular_file("ws/roads/arc.adf.hst"));
  EXPECT_EQ(qlh_coverage_state("ws/stands"), history_off);
  // With false the history files go but CREATE__ID is left in the attribute table. The state still
  // has to come out as off, so the item alone does not count as history.
  ASSERT_EQ(qlh_disable_with("ws/roads", false), 0);
  EXPECT_FALSE(fs::exists("ws/roads/arc.adf.hst"));
  // The item stays, without its history table.
  const Table aat = DABOPN(DABPTH("ws/ROADS.AAT"));
  EXPECT_TRUE(DABEXI(*aat, "create__id"));
  EXPECT_EQ(qlh_coverage_state("ws/roads"), history_off);
}

TEST_F(History, LibraryStatesGoByTheirLayersAndTables) {
  fs::create_directories("lib/dabltabs/tabs");
  for (const char* name : {"A.DAT", "B.DAT"}) {
    Table table = DABDEF(DABPTH(std::string("lib/dabltabs/tabs/") + name),
                         std::vector<ItemDefinition>{{"ID", ItemType::binary, 4, 5}});
    ASSERT_TRUE(table);
    ASSERT_EQ(table.close(), Status::ok);
  }
  // For FeatureClass::table the functions take the full name of a table where the other classes
  // take a coverage.
  const auto table_spec = [](std::string_view name) {
    return DABFUL(DABPTH(std::string("lib/dabltabs/tabs/") + std::string(name)));
  };
  // The state sums up two tables: none switched is off, A.DAT alone is mixed, A.DAT and B.DAT
  // together are on.
  EXPECT_EQ(qlh_library_state("lib", "lib"), history_off);
  ASSERT_EQ(qlh_add_item(table_spec("A.DAT"), FeatureClass::table, ""), 0);
  EXPECT_EQ(qlh_class_state(table_spec("A.DAT"), FeatureClass::table, ""), history_on);
  EXPECT_EQ(qlh_library_state("lib", "lib"), history_mixed);
  ASSERT_EQ(qlh_add_item(table_spec("B.DAT"), FeatureClass::table, ""), 0);
  // The history tables themselves are no tables of the library.
  EXPECT_EQ(qlh_library_state("lib", "lib"), history_on);

  // A library with layers needs the first tile of its tiling, which there is none of.
  EXPECT_EQ(qlh_layer_state("ws", "ws", "roads"), history_failure::no_coverage);
  EXPECT_EQ(qlh_library_state("ws", "ws"), history_failure::no_coverage);
  EXPECT_EQ(qlh_library_state("nowhere", "nowhere"), history_failure::table_not_opened);
}

TEST_F(History, Refusals) {
  EXPECT_EQ(qlh_enable("ws/none"), history_failure::no_coverage);
  EXPECT_EQ(qlh_disable("ws/none"), history_failure::no_coverage);
  EXPECT_EQ(qlh_coverage_state("ws/none"), history_failure::no_coverage);
  // The roads were imported as lines and have no polygon table, so the class is refused although
  // the coverage exists.
  EXPECT_EQ(qlh_class_state("ws/roads", FeatureClass::polygon, ""), history_failure::not_opened);
  EXPECT_EQ(qlh_add_item("ws/roads", FeatureClass::polygon, ""), history_failure::table_not_opened);
  EXPECT_EQ(qlh_drop_item("ws/roads", FeatureClass::polygon, ""),
            history_failure::table_not_opened);
  EXPECT_EQ(qlh_seed_polygons("ws/roads", "ws/roads"), seed_failure::history_table_not_opened);

  // A name with no room for ".HST": no history table, and only the item added here goes again.
  const std::string long_name = "ws/" + std::string(28, 'L') + ".DAT";
  const std::vector<ItemDefinition> plain{{"ID", ItemType::binary, 4, 5}};
  const std::vector<ItemDefinition> with_item{{"ID", ItemType::binary, 4, 5},
                                              {"CREATE__ID", ItemType::binary, 4, 10}};
  // The first table lacks the item, so the failed call has to take its addition back and leave 1
  // item; the second had it already and must keep its 2.
  for (const auto& items : {plain, with_item}) {
    // 28 letters and .DAT make 32 characters, which a table name can take; .HST would make it 36.
    Table table = DABDEF(DABPTH(long_name), items);
    ASSERT_TRUE(table);
    ASSERT_EQ(table.close(), Status::ok);
    EXPECT_EQ(qlh_add_item(DABFUL(DABPTH(long_name)), FeatureClass::table, ""),
              history_failure::history_table_not_made);
    const Table after = DABOPN(DABPTH(long_name));
    EXPECT_EQ(DABINF(*after, TableFact::item_count), static_cast<int>(items.size()));
    // The next round defines the same name again, so the table has to go first.
    ASSERT_EQ(dabersC(DABPTH(long_name)), Status::ok);
  }
}

}  // namespace
}  // namespace zor
