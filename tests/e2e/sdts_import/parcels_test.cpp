// Our own exports of the parcels, brought back as a coverage of another name.

#include "transfers/parcels.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "coverages/drawing.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/precision.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/relates.h"
#include "platform/vkfeat/tables/table.h"
#include "project/files/projection_file.h"
#include "support/text.h"
#include "transfers/ddf.h"

namespace zor::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

/// The definition of an item of a table, by name.
ItemDefinition definition_of(const std::string& table, std::string_view item) {
  const Table opened = DABOPN(DABPTH(table));
  // These helpers throw because gtest's ASSERT macros need a function that returns void. An
  // uncaught exception still fails the running test and names the table or item.
  if (!opened) throw std::runtime_error("no table " + table);
  const std::span<const ItemDefinition> items = items_of(*opened);
  const auto found = std::ranges::find(items, item, &ItemDefinition::name);
  if (found == items.end()) throw std::runtime_error("no item " + std::string(item));
  // Returned by value, so the caller holds a copy that does not depend on the table staying open
  // after this function ends.
  return *found;
}

// The tests share one path: build coverages, export them under the prefix out/TR01, import that
// transfer under another name, then compare tables, geometry and files. The export must come
// first, because the import reads the files it wrote. Paths are relative to the current directory.
class SdtsImport : public testing::Test {
 protected:
  // For steps that a test takes for granted. The throw ends the whole test at once, whereas an
  // ASSERT in a helper would merely return to the caller. The text of both output streams goes
  // into the failure message.
  static void must_run(const std::vector<std::string>& arguments) {
    const Outcome outcome = zorexec(arguments);
    if (outcome.status != 0) throw std::runtime_error(outcome.err + outcome.out);
  }
  // The last argument is a prefix and not a directory: the module name and .DDF are appended to
  // it, which gives files such as out/TR01LE01.DDF.
  static void export_parcels() { must_run({"sdts", "export", "parcels", "out/TR01"}); }
  // The outcome is handed back unjudged, as some tests expect the import to fail.
  static Outcome import(const std::string& cover = "copy", std::vector<std::string> more = {}) {
    // The fixed words go in front of the options, so {"--layer", "ROADS"} becomes sdts import
    // out/TR01 copy --layer ROADS.
    more.insert(more.begin(), {"sdts", "import", "out/TR01", cover});
    return zorexec(more);
  }

  /// Exports `cover`, imported from out/TR01, to again/TR01, whose dictionary must be that of
  /// out/TR01 whole, with `key` as the label of the user ids of the coverage it now describes.
  static void export_again(const std::string& cover, const std::string& key) {
    export_again({"sdts", "export", cover, "again/TR01"}, {{"PARCELS_ID", key}});
  }
  /// The same by the export `arguments`, with each key label of the first export renamed.
  static void export_again(const std::vector<std::string>& arguments,
                           const std::vector<std::pair<std::string, std::string>>& keys) {
    const Outcome again = zorexec(arguments);
    // A failed ASSERT returns from this helper and not from the test that called it.
    ASSERT_EQ(again.status, 0) << again;
    // Checked apart from the status, so that an export which ends with 0 but printed this message
    // fails too.
    EXPECT_THAT(again.err, Not(HasSubstr("Can not find"))) << again;
    // The loop variable is a std::string because the paths below are joined with +, which does not
    // work between two character pointers.
    for (const std::string module : {"DDDF", "DDSH", "DDOM"}) {
      Texts first = Ddf("out/TR01" + module + ".DDF").lines(module);
      for (std::string& line : first) {
        for (const auto& [from, to] : keys) {
          // The search resumes behind the inserted text, so a new label that contained the old one
          // could not be replaced again without end. With PARCELS_ID found at 4 and COPY_ID put in
          // its place, the next search starts at 11.
          for (std::size_t at = 0; (at = line.find(from, at)) != std::string::npos;) {
            line.replace(at, from.size(), to);
            at += to.size();
          }
        }
      }
      // The lines must agree in number, order and text. The expected side is the first export with
      // its labels renamed, so any other difference in the dictionary fails and names the module.
      EXPECT_EQ(Ddf("again/TR01" + module + ".DDF").lines(module), first) << module;
    }
  }

  // Held for its lifetime alone: gtest makes a new fixture for each test, so this is constructed
  // before the test body and destroyed after it.
  TempWorkspace workspace_;
};

TEST_F(SdtsImport, BringsBackTheParcels) {
  make_parcels();
  export_parcels();
  const Outcome outcome = import();
  ASSERT_EQ(outcome.status, 0) << outcome;
  EXPECT_THAT(outcome.err, HasSubstr(" Importing layer <parcels> "));
  // The total of 8 is 2 nodes, 3 arcs and 3 polygons, the outer polygon included. Other lines may
  // stand between these.
  EXPECT_THAT(lines_of(outcome.err),
              testing::IsSupersetOf({" Total Features:      8", "   Nodes:         2",
                                     "   Arcs:          3", "   Polygons:      3"}));
  EXPECT_EQ(CTYPE("copy"), Precision::double_);

  // The first row is the outer polygon. Its area is the negated sum of the others, -(10000 +
  // 10000), and its perimeter of 600 leaves out the arc of length 100 that the two parcels share.
  EXPECT_THAT(numbers_in("COPY.PAT", "AREA"), ElementsAre(-20000, 10000, 10000));
  EXPECT_THAT(numbers_in("COPY.PAT", "PERIMETER"), ElementsAre(600, 400, 400));
  // The id item carries the name of the coverage, so the ids of the parcels come back under
  // COPY-ID. The outer polygon has no label, hence its 0 here and its blank or zero attributes
  // below.
  EXPECT_THAT(numbers_in("COPY.PAT", "COPY-ID"), ElementsAre(0, 101, 102));
  EXPECT_THAT(texts_in("COPY.PAT", "OWNER"), ElementsAre("", "Ames", "Birch"));
  EXPECT_THAT(numbers_in("COPY.PAT", "SOLD"), ElementsAre(0, 19870314, 20011130));
  // These lengths give the perimeters above: arcs 1 and 3 bound polygon 2 with 300 + 100 = 400,
  // and arcs 1 and 2 bound the whole with 600.
  EXPECT_THAT(numbers_in("COPY.AAT", "LENGTH"), ElementsAre(300, 300, 100));
  EXPECT_THAT(numbers_in("COPY.AAT", "COPY-ID"), ElementsAre(11, 12, 13));
  EXPECT_THAT(numbers_in("COPY.AAT", "CLASS"), ElementsAre(1, 2, 30));
  // Read the four lists by column. Arc 3, for example, runs from node 1 to node 2 with polygon 2
  // on its left and polygon 3 on its right. The polygon lists checked further down must tell the
  // same story.
  EXPECT_THAT(numbers_in("COPY.AAT", "FNODE#"), ElementsAre(1, 2, 1));
  EXPECT_THAT(numbers_in("COPY.AAT", "TNODE#"), ElementsAre(2, 1, 2));
  EXPECT_THAT(numbers_in("COPY.AAT", "LPOLY#"), ElementsAre(1, 1, 2));
  EXPECT_THAT(numbers_in("COPY.AAT", "RPOLY#"), ElementsAre(2, 3, 3));
  // Items whose names do not contain the name of the coverage, so that one name finds them in both
  // tables.
  for (const auto& [table, item] : {std::pair{"AAT", "CLASS"}, {"PAT", "OWNER"}, {"PAT", "SOLD"}}) {
    EXPECT_EQ(definition_of("COPY." + std::string(table), item),
              definition_of("PARCELS." + std::string(table), item));
  }
  EXPECT_EQ(BOXGET("copy"), BOXGET("parcels"));

  const std::vector<Label> labels = all_of(LABOPN("copy"));
  ASSERT_EQ(labels.size(), 2U);
  EXPECT_EQ(labels[0].user_id, 101);
  EXPECT_EQ(labels[1].user_id, 102);
  // Polygon numbers start at 1 with the outer polygon, so the first parcel is number 2 and stands
  // at index 1 of the list below.
  EXPECT_EQ(labels[0].polygon, 2);
  const std::vector<Tic> tics = all_of(TICOPN("copy"));
  ASSERT_EQ(tics.size(), 4U);
  EXPECT_EQ(tics[0].id, 21);
  EXPECT_EQ(tics[3].id, 24);

  const std::vector<Polygon> polygons = all_of(PALOPN("copy"));
  ASSERT_EQ(polygons.size(), 3U);
  // Each entry holds an arc, the node where it is entered and the polygon across it. A negative
  // arc is followed backwards: polygon 2 lies left of arc 3, so it takes -3, entered at node 2,
  // with polygon 3 beyond. Polygon 3 lies on its right and takes 3 from node 1.
  EXPECT_THAT(polygons[1].arcs, ElementsAre(PolygonArc{1, 1, 1}, PolygonArc{-3, 2, 3}));
  EXPECT_THAT(polygons[2].arcs, ElementsAre(PolygonArc{2, 2, 1}, PolygonArc{3, 1, 2}));
  // The outer polygon begins with an entry of zeros that names no arc. After it come the outer
  // arcs backwards, the reverse of how the parcels inside use them.
  EXPECT_THAT(polygons[0].arcs,
              ElementsAre(PolygonArc{0, 0, 0}, PolygonArc{-2, 1, 3}, PolygonArc{-1, 2, 2}));
  EXPECT_EQ(all_of(CNTOPN("copy")).at(1).point, (Point{500050, 4000050}));

  project::Definition projection;
  ASSERT_EQ(project::PRJGET("copy", project::DatasetKind::coverage, projection), Status::ok);
  EXPECT_EQ(projection.projection, project::ProjectionCode::utm);
  EXPECT_EQ(projection.zone, 17);
  EXPECT_EQ(projection.datum, project::Datum::nad27);
  EXPECT_EQ(projection.spheroid, project::Spheroid::clarke1866);

  // Modules of the transfer that stay beside the coverage as tables under its new name.
  for (const char* table : {"COPY.IDEN", "COPY.CATX", "COPY.DDSH", "COPY.DDOM", "COPY.DDDF",
                            "COPY.DQPA", "COPY.DQAA", "COPY.DQLC", "COPY.DQCG", "COPY.SREF"}) {
    EXPECT_TRUE(table_exists(DABPTH(table))) << table;
  }
  EXPECT_FALSE(table_exists(DABPTH("COPY.AIDF")));
  EXPECT_FALSE(std::filesystem::exists("copy/prf.adf"));

  export_again("copy", "COPY_ID");
  // Coordinates contain no coverage name, so the arcs of both exports are compared without any
  // renaming.
  EXPECT_EQ(Ddf("again/TR01LE01.DDF").lines("SADR"), Ddf("out/TR01LE01.DDF").lines("SADR"));
}

// The labels of user ids are made from the names of items, which have at most 16 characters.
TEST_F(SdtsImport, KeepsTheDictionaryOfACoverageOfALongName) {
  make_parcels();
  // SURFACE_MATERIAL has exactly the 16 characters allowed. The seven values before it in each row
  // repeat the nodes, polygons, length, number and id that the arcs of the parcels have.
  fill_attributes("parcels", FeatureClass::arc, {}, {{"SURFACE_MATERIAL", ItemType::integer, 3, 3}},
                  {{"1", "2", "1", "2", "300", "1", "11", "1"},
                   {"2", "1", "1", "3", "300", "2", "12", "2"},
                   {"1", "2", "2", "3", "100", "3", "13", "30"}});
  export_parcels();
  ASSERT_EQ(import("longercopyname").status, 0);
  // The name has 14 characters, and a suffix of 3 would make 17. It is therefore cut to 13,
  // LONGERCOPYNAM, which gives a label of exactly 16.
  export_again("longercopyname", "LONGERCOPYNAM_ID");
}

// Names longer than any label of the first transfer still fit the items that take them.
TEST_F(SdtsImport, GivesTheKeyLabelsOfLongerNamesTheirWholeWidth) {
  make_parcels();
  make_wells();
  must_run({"sdts", "export", "parcels", "out/TR01", "--points", "wells"});
  const Outcome outcome = import("longercopyname", {"--points", "deepwellpits"});
  ASSERT_EQ(outcome.status, 0) << outcome;
  // Looked for separately, since a status of 0 does not rule out the message.
  EXPECT_THAT(outcome.err, Not(HasSubstr("encode error"))) << outcome;
  // The well coverage's summaries, which the import does not make, as the first export read them.
  std::filesystem::copy_file("wells/prf.adf", "deepwellpits/prf.adf");
  // Here two labels change: PARCELS_ID grows from 10 to 16 characters and WELLS_ID from 8 to 15.
  // DEEPWELLPITS has 12 characters, so it is not cut.
  export_again({"sdts", "export", "longercopyname", "again/TR01", "--points", "deepwellpits"},
               {{"PARCELS_ID", "LONGERCOPYNAM_ID"}, {"WELLS_ID", "DEEPWELLPITS_ID"}});
}

TEST_F(SdtsImport, KeepsTolerancesAndTheLog) {
  make_parcels();
  const std::vector<Tolerance> tolerances = {
      {ToleranceCode::fuzzy, ToleranceState::verified, 0.125},
      {ToleranceCode::dangle, ToleranceState::unverified, 2.5},
      {ToleranceCode::snap, ToleranceState::verified, 0.001}};
  ASSERT_EQ(TOLSET("parcels", tolerances), Status::ok);
  // Both lines name PARCELS. The copy must keep them as they are, without putting its own name in.
  const std::string log =
      "202601151030     1.25     0.50 mapper   TOPOLOGY PARCELS POLY\n"
      "202612281645     0.02     0.01 mapper   PROJECTION PARCELS UTM.PRJ\n";
  write_file("parcels/log", log);
  export_parcels();
  ASSERT_EQ(import().status, 0);

  const std::optional<Tolerances> copied = TOLGET("copy");
  ASSERT_TRUE(copied);
  for (const Tolerance& tolerance : copied->all) {
    const auto given = std::ranges::find(tolerances, tolerance.code, &Tolerance::code);
    SCOPED_TRACE(static_cast<int>(tolerance.code));
    // Codes that were not given must come back unset instead of with a default. The comparison is
    // exact, so 0.001, which has no exact binary form, must return as the very same number.
    EXPECT_EQ(tolerance.value, given == tolerances.end() ? Tolerance::unset : given->value);
  }
  EXPECT_EQ(read_file("copy/log"), log);
}

TEST_F(SdtsImport, LosesWhatTheTransferCannotHold) {
  make_parcels();
  fill_attributes("parcels", FeatureClass::node, {},
                  {{"DEPTH", ItemType::floating, 8, 12, 3}, {"FLOW", ItemType::numeric, 8, 8, 2}},
                  {{"1", "1", "0", "2.718281828", "1.25"}, {"1", "2", "0", "-0.0004", "7.5"}});
  {
    // The channel lives in its own block and is closed before the export reads the coverage.
    Owned<LinkChannel> links = LNKCRE("parcels");
    ASSERT_TRUE(LNKWT(*links, Link{{500000, 4000000}, {500001, 4000001}}));
    ASSERT_EQ(links.close(), Status::ok);
  }
  export_parcels();
  ASSERT_EQ(import().status, 0);
  // DEPTH is defined with 3 decimals, and that is what survives: 2.718281828 becomes 2.718 and
  // -0.0004 becomes zero. FLOW has 2 decimals and its values fit them, so nothing is lost there.
  EXPECT_THAT(numbers_in("COPY.NAT", "DEPTH"), ElementsAre(2.718, 0));
  EXPECT_THAT(numbers_in("COPY.NAT", "FLOW"), ElementsAre(1.25, 7.5));
  // The original still has its links, which shows that they were lost on the way and not missing
  // from the start.
  EXPECT_TRUE(LNKOPN("parcels"));
  EXPECT_FALSE(LNKOPN("copy"));

  // Without their tables, arcs and labels have nowhere to carry their ids.
  make_parcels({.cover = "bare"});
  for (const char* table : {"BARE.AAT", "BARE.PAT"})
    ASSERT_EQ(DABERS(DABPTH(table)), Status::ok);
  must_run({"sdts", "export", "bare", "lone/TR02"});
  ASSERT_EQ(zorexec({"sdts", "import", "lone/TR02", "plain"}).status, 0);
  std::vector<std::int32_t> ids;
  for (const Arc& arc : all_of(ARCOPN("plain")))
    ids.push_back(arc.user_id);
  for (const Label& label : all_of(LABOPN("plain")))
    ids.push_back(label.user_id);
  // Numbers stand in for the lost ids: arcs get 1, 2, 3 instead of 11, 12, 13, and the labels get
  // 2 and 3, the numbers of their polygons, instead of 101 and 102.
  EXPECT_THAT(ids, ElementsAre(1, 2, 3, 2, 3));
}

TEST_F(SdtsImport, UndoesTheRenamingsOfAControlFile) {
  make_parcels();
  write_file("control",
             "EXPORT\nFEATURECLASS ARC\nITEMBECOMES CLASS ROADCLS\n"
             "FEATURECLASS POLYGON\nIGNOREITEM OWNER\n");
  must_run({"sdts", "export", "parcels", "out/TR01", "--control", "control"});
  ASSERT_EQ(import().status, 0);
  // The transfer carried this item as ROADCLS. The import is not given the control file, so it
  // must find the old name in the transfer itself.
  EXPECT_THAT(numbers_in("COPY.AAT", "CLASS"), ElementsAre(1, 2, 30));
  const Table polygons = DABOPN(DABPTH("COPY.PAT"));
  ASSERT_TRUE(polygons);
  EXPECT_FALSE(DABEXI(*polygons, "OWNER"));
  // SOLD shows that the table lost the ignored item and not its attributes as a whole.
  EXPECT_TRUE(DABEXI(*polygons, "SOLD"));
}

TEST_F(SdtsImport, RefusesALayerThatTheTransferLacks) {
  make_parcels();
  export_parcels();
  const Outcome outcome = import("copy", {"--layer", "ROADS"});
  EXPECT_NE(outcome.status, 0) << outcome;
  // The refused import must leave no coverage behind, or the next import to the same name would
  // fail as the last one here does.
  EXPECT_FALSE(CEXIST("copy"));
  EXPECT_EQ(import("copy", {"--layer", "parcels"}).status, 0);
  EXPECT_NE(import("copy").status, 0);  // it exists now
}

TEST_F(SdtsImport, BringsBackOtherTablesWithTheirDefinitions) {
  make_parcels();
  // LETTER is a second view of the first column of ZONE and has no storage of its own. The rows
  // below therefore give the stored items first, ZONE and RATE, and LETTER last: "C22" with "C".
  const std::vector<ItemDefinition> items = {
      {"ZONE", ItemType::character, 6, 6},
      {"LETTER", ItemType::character, 1, 1, no_decimals, true, 1},
      {"RATE", ItemType::numeric, 8, 8, 2}};
  fill_table("PARCELS.ZONES", items, {{"R1", "12.5", "R"}, {"C22", "7.25", "C"}});
  export_parcels();
  ASSERT_EQ(import().status, 0);

  const Table zones = DABOPN(DABPTH("COPY.ZONES"));
  ASSERT_TRUE(zones);
  const std::span<const ItemDefinition> copied = items_of(*zones);
  ASSERT_EQ(copied.size(), 3U);
  // Looked up by name, so the order of the items in the copied table is left open.
  for (const ItemDefinition& item : items) {
    const auto found = std::ranges::find(copied, item.name, &ItemDefinition::name);
    ASSERT_NE(found, copied.end()) << item.name;
    EXPECT_EQ(found->type, item.type) << item.name;
    EXPECT_EQ(found->width, item.width) << item.name;
    EXPECT_EQ(found->redefined, item.redefined) << item.name;
  }
  EXPECT_THAT(texts_in("COPY.ZONES", "ZONE"), ElementsAre("R1", "C22"));
  EXPECT_THAT(texts_in("COPY.ZONES", "LETTER"), ElementsAre("R", "C"));
  EXPECT_THAT(numbers_in("COPY.ZONES", "RATE"), ElementsAre(12.5, 7.25));
}

TEST_F(SdtsImport, FollowsRelatesThatGoRoundInACircle) {
  make_parcels();
  const ItemDefinition owner{"OWNER", ItemType::character, 12, 12};
  const ItemDefinition zone{"ZONE", ItemType::character, 4, 4};
  const ItemDefinition use{"USE", ItemType::character, 6, 6};
  fill_table("PARCELS.ZONES", {owner, zone}, {{"Ames", "R1"}, {"Birch", "C2"}});
  fill_table("PARCELS.CODES", {zone, use}, {{"R1", "farm"}, {"C2", "shop"}});
  fill_table("PARCELS.USES", {use, owner}, {{"farm", "Ames"}, {"shop", "Birch"}});
  // Relate name, table it starts from, item on both sides, table it leads to. BACK closes the
  // circle from USES to ZONES, so code that follows relates without remembering visited tables
  // would not come to an end.
  const std::tuple<std::string, std::string, std::string, std::string> relates[] = {
      {"ZONES", "!PARCELS.PAT", "OWNER", "!PARCELS.ZONES"},
      {"CODES", "!PARCELS.ZONES", "ZONE", "!PARCELS.CODES"},
      {"USES", "!PARCELS.CODES", "USE", "!PARCELS.USES"},
      {"BACK", "!PARCELS.USES", "OWNER", "!PARCELS.ZONES"}};
  TextRows list;
  for (const auto& [name, from, item, to] : relates) {
    // A relate itself is not told which table it starts from. That goes into the RELX table, built
    // from the same list.
    ASSERT_EQ(relputC({.name = name, .table = to, .item = item, .relate_item = item}), Status::ok);
    list.push_back({name, from, to});
  }
  ASSERT_EQ(relsavC("parcels.rel"), Status::ok);
  fill_table("PARCELS.RELX",
             {{"RELATION", ItemType::character, 8, 8},
              {"FROM_TABLE", ItemType::character, 128, 128},
              {"TO_TABLE", ItemType::character, 128, 128}},
             list);
  export_parcels();
  const Outcome outcome = import();
  ASSERT_EQ(outcome.status, 0) << outcome;
  // USES is reached last, three relates away from the feature table, so finding its rows shows
  // that the whole chain was followed.
  EXPECT_THAT(texts_in("COPY.USES", "OWNER"), ElementsAre("Ames", "Birch"));
  EXPECT_THAT(texts_in("COPY.RELX", "FROM_TABLE"),
              ElementsAre("!COPY.PAT", "!COPY.ZONES", "!COPY.CODES", "!COPY.USES"));
  EXPECT_THAT(texts_in("COPY.RELX", "TO_TABLE"),
              ElementsAre("!COPY.ZONES", "!COPY.CODES", "!COPY.USES", "!COPY.ZONES"));

  // The relates put above lead to the PARCELS tables. Starting anew before reading copy.rel keeps
  // them from answering the lookup in place of the imported ones.
  reliniC();
  ASSERT_EQ(relsetC("copy.rel"), Status::ok);
  const Table parcels = DABOPN(DABPTH("COPY.PAT"));
  Record row = DABIBF(*parcels);
  // Record 1 is the outer polygon, so record 3 is the second parcel, owned by Birch.
  ASSERT_EQ(DABGET(*parcels, 3, row), ReadStatus::ok);
  // Goes once round and into ZONES a second time: Birch gives C2, C2 gives shop, shop gives Birch,
  // and Birch gives C2 again.
  const ItemLookup round = DABEX2(*parcels, "ZONES//CODES//USES//ZONES//ZONE");
  ASSERT_TRUE(round);
  EXPECT_EQ(row.text(round.item), "C2");
}

// A relate from a feature attribute table keeps the item it was made on: the tables of our own
// transfers have no MODN_ID to relate on.
TEST_F(SdtsImport, RelatesAFeatureTableOnItsOwnKey) {
  make_parcels();
  fill_table("PARCELS.ZONES",
             {{"OWNER", ItemType::character, 12, 12}, {"ZONE", ItemType::character, 4, 4}},
             {{"Ames", "R1"}, {"Birch", "C2"}});
  ASSERT_EQ(
      relputC(
          {.name = "ZONES", .table = "!PARCELS.ZONES", .item = "OWNER", .relate_item = "OWNER"}),
      Status::ok);
  ASSERT_EQ(relsavC("parcels.rel"), Status::ok);
  fill_table("PARCELS.RELX",
             {{"RELATION", ItemType::character, 8, 8},
              {"FROM_TABLE", ItemType::character, 128, 128},
              {"TO_TABLE", ItemType::character, 128, 128}},
             {{"ZONES", "!PARCELS.PAT", "!PARCELS.ZONES"}});
  export_parcels();
  ASSERT_EQ(import().status, 0);

  reliniC();
  ASSERT_EQ(relsetC("copy.rel"), Status::ok);
  const Table parcels = DABOPN(DABPTH("COPY.PAT"));
  Record row = DABIBF(*parcels);
  ASSERT_EQ(DABGET(*parcels, 3, row), ReadStatus::ok);
  // Birch in the third record must lead to C2, which works if the imported relate still joins on
  // OWNER and points to the copied table.
  const ItemLookup zone = DABEX2(*parcels, "ZONES//ZONE");
  ASSERT_TRUE(zone);
  EXPECT_EQ(row.text(zone.item), "C2");
}

TEST_F(SdtsImport, MakesAPointCoverageOfTheEntityPoints) {
  make_parcels();
  make_wells();
  must_run({"sdts", "export", "parcels", "out/TR01", "--points", "wells"});
  const Outcome outcome = import("copy", {"--points", "pits", "--verbose"});
  ASSERT_EQ(outcome.status, 0) << outcome;
  EXPECT_THAT(lines_of(outcome.err), testing::Contains("   Point:         2"));
  EXPECT_THAT(lines_of(outcome.err),
              testing::Contains(" Creating point file and PAT from NE01... "));
  const std::vector<Label> pits = all_of(LABOPN("pits"));
  ASSERT_EQ(pits.size(), 2U);
  EXPECT_EQ(pits[0].point, (Point{500170, 4000020}));
  EXPECT_EQ(pits[0].user_id, 7);
  EXPECT_EQ(pits[1].user_id, 8);
  // The id item takes the name of the new point coverage, not that of the wells or of the area
  // coverage.
  EXPECT_THAT(numbers_in("PITS.PAT", "PITS-ID"), ElementsAre(7, 8));
  EXPECT_THAT(numbers_in("PITS.PAT", "DEPTH"), ElementsAre(12.5, 40));
  EXPECT_EQ(all_of(TICOPN("pits")).size(), 4U);
  // The box is that of the area coverage from the same import, not the extent of the two points.
  EXPECT_EQ(BOXGET("pits"), BOXGET("copy"));

  // The totals count the entity points of our own transfer also when they make no coverage.
  const Outcome area = import("area");
  ASSERT_EQ(area.status, 0) << area;
  // The 8 features of the parcels plus 2 points make 10, although no --points option was given.
  EXPECT_THAT(lines_of(area.err),
              testing::IsSupersetOf({" Total Features:     10", "   Point:         2"}));

  // The coverage pits exists since the first import of this test, which is what makes this one
  // fail.
  const Outcome again = import("other", {"--points", "pits"});
  EXPECT_NE(again.status, 0);
  EXPECT_THAT(again.err, HasSubstr(" Coverage "));
  // A failed import leaves nothing, also not the area coverage that it had made.
  EXPECT_FALSE(CEXIST("other"));
}

TEST_F(SdtsImport, BringsBackRegionsAndRoutes) {
  make_parcels();
  add_subclasses();
  auto spare = RXPCRE("parcels", "SPARE");  // a region without a table
  // Region 1 consists of polygons 2 and 3, the two parcels together.
  ASSERT_TRUE(RXPADD(*spare, {1, 2}) && RXPADD(*spare, {1, 3}));
  ASSERT_EQ(spare.close(), Status::ok);
  export_parcels();
  const Outcome outcome = import("copy", {"--verbose"});
  ASSERT_EQ(outcome.status, 0) << outcome;
  EXPECT_THAT(lines_of(outcome.err),
              testing::IsSupersetOf({" Creating annotations feature and TAT from NL01... ",
                                     "   SubClass  NAMES ", " Build region PALs: "}));

  for (const std::string subclass : {"LOTS", "SPARE"}) {
    SCOPED_TRACE(subclass);
    const std::vector<Polygon> regions = all_of(PALOPN3("copy", subclass));
    ASSERT_FALSE(regions.empty());
    // Arc 3 lies between the two parcels and drops out when they are joined, which leaves arcs 1
    // and 2. Hence the area of 10000 + 10000 and the perimeter of 300 + 300 below.
    EXPECT_THAT(regions[0].arcs, ElementsAre(PolygonArc{1, 1, 0}, PolygonArc{2, 2, 0}));
    EXPECT_EQ(numbers_in("COPY.PAT" + subclass, "AREA").at(0), 20000);
    EXPECT_EQ(numbers_in("COPY.PAT" + subclass, "PERIMETER").at(0), 600);
  }
  EXPECT_THAT(numbers_in("COPY.PATLOTS", "AREA"), ElementsAre(20000, 10000));
  EXPECT_THAT(numbers_in("COPY.PATLOTS", "PERIMETER"), ElementsAre(600, 400));
  EXPECT_THAT(texts_in("COPY.PATLOTS", "USE"), ElementsAre("farm", "yard"));
  EXPECT_THAT(numbers_in("COPY.PATLOTS", "LOTS-ID"), ElementsAre(51, 52));

  EXPECT_THAT(numbers_in("COPY.SECBUS", "ARCLINK#"), ElementsAre(1, 2, 3));
  EXPECT_THAT(numbers_in("COPY.SECBUS", "ROUTELINK#"), ElementsAre(1, 1, 2));
  // Measures run on along a route: arc 1 ends at 300, and arc 2, on the same route, at 300 + 300 =
  // 600. The third section belongs to route 2 and starts a quarter of the way along its arc.
  EXPECT_THAT(numbers_in("COPY.SECBUS", "T-MEAS"), ElementsAre(300, 600, 50));
  EXPECT_THAT(numbers_in("COPY.SECBUS", "F-POS"), ElementsAre(0, 0, 25));
  EXPECT_THAT(numbers_in("COPY.SECBUS", "BUS-ID"), ElementsAre(61, 62, 63));
  EXPECT_THAT(texts_in("COPY.RATBUS", "NAME"), ElementsAre("Ring", "Cross"));
  EXPECT_THAT(numbers_in("COPY.RATBUS", "BUS-ID"), ElementsAre(71, 72));
  // No file or directory whose name starts with reg may be left in the working directory after the
  // import.
  for (const std::string& name : names_in("."))
    EXPECT_FALSE(name.starts_with("reg")) << name;

  for (const char* subclass : {"NAMES", "NOTES"}) {
    EXPECT_EQ(all_of(ANNOPN("copy", subclass)), all_of(ANNOPN("parcels", subclass))) << subclass;
  }
  EXPECT_THAT(texts_in("COPY.TATNAMES", "FONT"), ElementsAre("serif", "sans"));
  EXPECT_THAT(numbers_in("COPY.TATNAMES", "NAMES-ID"), ElementsAre(81, 82));
}

TEST_F(SdtsImport, BringsBackTextsWithoutASubclassWithTheirTable) {
  make_parcels();
  {
    auto texts = ANNCRE("parcels", "");
    ASSERT_TRUE(texts);
    ASSERT_TRUE(ANNWT(*texts, {.text = "Pond", .points = {{500020, 4000060}}}));
    ASSERT_EQ(texts.close(), Status::ok);
  }
  fill_attributes("parcels", FeatureClass::annotation, "", {{"FONT", ItemType::character, 12, 12}},
                  {{"1", "81", "serif"}});
  export_parcels();
  const Outcome outcome = import();
  ASSERT_EQ(outcome.status, 0) << outcome;
  EXPECT_EQ(all_of(ANNOPN("copy", "")), all_of(ANNOPN("parcels", "")));
  // Without a subclass the table is plain TAT, and its number and id items take the name of the
  // coverage.
  EXPECT_THAT(numbers_in("COPY.TAT", "COPY#"), ElementsAre(1));
  EXPECT_THAT(numbers_in("COPY.TAT", "COPY-ID"), ElementsAre(81));
  EXPECT_THAT(texts_in("COPY.TAT", "FONT"), ElementsAre("serif"));
  const Table copied = DABOPN(DABPTH("COPY.TAT"));
  ASSERT_TRUE(copied);
  std::vector<std::string> names;
  for (const ItemDefinition& item : items_of(*copied))
    names.push_back(item.name);
  // An exact list, so an additional item or another order fails as well.
  EXPECT_THAT(names, ElementsAre("COPY#", "COPY-ID", "FONT"));
}

TEST_F(SdtsImport, TakesTheSpheroidOfItsOwnReferenceModule) {
  struct Case {
    std::string spheroid;  // as AXRF names it
    std::string line;      // of the projection file
    std::string message;
  };
  // A known spheroid is taken over from the module. An unknown one is not an error: the import
  // reports it, ends with 0 and writes CLARKE1866.
  const Case cases[] = {
      {"BESSEL", "Spheroid      BESSEL", ""},
      {"NOSUCH", "Spheroid      CLARKE1866", " imp_prj: Spheroid NOSUCH not found. "},
  };
  make_parcels();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spheroid);
    // The previous round left a changed reference module here, so each case starts from a fresh
    // export.
    std::filesystem::remove_all("out");
    export_parcels();
    std::string reference = read_file("out/TR01AXRF.DDF");
    const std::size_t at = reference.find("CLARKE1866");
    ASSERT_NE(at, std::string::npos);
    // The new name is padded to the 10 characters of the old one, since records of a DDF file
    // state their lengths and positions: BESSEL gets 4 blanks.
    reference.replace(at, 10, fmt::format("{:<10}", c.spheroid));
    write_file("out/TR01AXRF.DDF", reference);
    // Each case needs its own name, copybessel and copynosuch, because an import to an existing
    // coverage is refused.
    const std::string copy = "copy" + lower(c.spheroid);
    const Outcome outcome = import(copy);
    ASSERT_EQ(outcome.status, 0) << outcome;
    EXPECT_THAT(outcome.err, HasSubstr(c.message));
    std::vector<std::string> lines;
    for (const std::string& line : lines_of(read_file(copy + "/prj.adf")))
      lines.emplace_back(trim_right(line));
    EXPECT_THAT(lines, testing::Contains(c.line));
  }
}

}  // namespace
}  // namespace zor::test
