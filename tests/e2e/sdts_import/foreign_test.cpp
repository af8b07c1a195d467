// A transfer as another producer might write it: lower-case file names, its own field orders and
// entry-map widths, record ids that are not 1 to n, a chain too long for one arc.

#include <filesystem>
#include <functional>
#include <tuple>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "coverages/drawing.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/relates.h"
#include "platform/vkfeat/tables/sample_tables.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/text.h"
#include "transfers/ddf.h"
#include "transfers/foreign_transfer.h"
#include "transfers/plain_modules.h"
#include "transfers/sample_transfer.h"

namespace zor::test {
namespace {

using testing::ElementsAre;

class ForeignImport : public testing::Test {
 protected:
  /// Writes the transfer afresh with an entity point of these attribute references, and imports it
  /// as "map" with the point coverage "pits".
  static Outcome import_with_points(const std::vector<std::string>& attributes,
                                    const std::vector<std::string>& more = {}) {
    // Tests call this several times in one workspace, so what the last call made is removed first.
    // The statuses of CDELET are ignored because the first call finds nothing to delete. The
    // entity points are written after the transfer that they are added to.
    std::filesystem::remove_all("in");
    for (const char* cover : {"map", "pits"})
      static_cast<void>(CDELET(cover));
    write_transfer();
    write_entity_points(attributes);
    std::vector<std::string> command{"sdts", "import", "in/tr01", "map", "--points", "pits"};
    command.insert(command.end(), more.begin(), more.end());
    return zorexec(command);
  }

  TempWorkspace workspace_;
};

TEST_F(ForeignImport, ResolvesIdsAndSplitsLongChains) {
  write_transfer();
  const Outcome outcome = zorexec({"sdts", "import", "in/tr01", "map"});
  ASSERT_EQ(outcome.status, 0) << outcome;

  // The long chain comes first and is cut into arcs 1, 4 and 5. The first piece keeps its place
  // and the others follow the two short chains. Neighbouring pieces share the point at the cut, so
  // 500 + 500 + 2 points stand for a chain of 1000. The cuts make new nodes 3 and 4, and the
  // pieces run 1 to 3, 3 to 4 and 4 to 2.
  const std::vector<Arc> arcs = all_of(ARCOPN("map"));
  ASSERT_EQ(arcs.size(), 5U);
  EXPECT_EQ(arcs[0].from_node, 1);
  EXPECT_EQ(arcs[0].to_node, 3);
  EXPECT_EQ(arcs[0].points.size(), 500U);
  EXPECT_EQ(arcs[3].from_node, 3);
  EXPECT_EQ(arcs[3].to_node, 4);
  EXPECT_EQ(arcs[3].points.size(), 500U);
  EXPECT_EQ(arcs[4].from_node, 4);
  EXPECT_EQ(arcs[4].to_node, 2);
  EXPECT_EQ(arcs[4].points.size(), 2U);
  EXPECT_EQ(arcs[4].points.back(), (Point{500100, 4000100}));
  EXPECT_EQ(arcs[1].left_polygon, 1);
  EXPECT_EQ(arcs[1].right_polygon, 3);

  // The ids 20 and 30 are the record ids of the transfer, while the tables count polygons 1, 2 and
  // 3. Other modules refer to the former, so they have to be resolved and cannot be taken as
  // positions.
  EXPECT_THAT(numbers_in("MAP.PAT", "MAP-ID"), ElementsAre(0, 20, 30));
  EXPECT_THAT(numbers_in("MAP.PAT", "MODN_ID"), ElementsAre(1, 2, 3));
  EXPECT_THAT(numbers_in("MAP.PAT", "AREA"), ElementsAre(-20000, 10000, 10000));
  EXPECT_THAT(texts_in("MAP.AP01", "NAME"), ElementsAre("Outside", "Ames", "Birch"));
  // Arc 2 refers to three attribute records, which one item in the arc table cannot hold. The join
  // table has a row for each of them, and they share the arc's id.
  EXPECT_THAT(numbers_in("MAP.AJOIN", "MAP-ID"), ElementsAre(2, 2, 2));
  EXPECT_THAT(numbers_in("MAP.AJOIN", "MODN_ID"), ElementsAre(1, 2, 3));
  // The pieces of the long chain, in rows 1, 4 and 5, all keep the id 1 of the chain they came
  // from.
  EXPECT_THAT(numbers_in("MAP.AAT", "MAP-ID"), ElementsAre(1, 2, 3, 1, 1));
  EXPECT_THAT(numbers_in("MAP.AAT", "TNODE#"), ElementsAre(3, 1, 2, 4, 2));
  EXPECT_THAT(texts_in("MAP.AL01", "NAME"), ElementsAre("Ring", "Lane", "Fence"));

  // The tics are the corners of the 200 by 100 rectangle that the polygons fill, whose area of
  // 20000 is also that of the universe without its sign.
  EXPECT_THAT(all_of(TICOPN("map")),
              ElementsAre(Tic{1, {500000, 4000000}}, Tic{2, {500200, 4000000}},
                          Tic{3, {500200, 4000100}}, Tic{4, {500000, 4000100}}));
}

TEST_F(ForeignImport, ReadsRegionsSectionsAndRoutes) {
  write_transfer();
  const Outcome outcome = zorexec({"sdts", "import", "in/tr01", "map"});
  ASSERT_EQ(outcome.status, 0) << outcome;
  // A member that cannot be resolved and an id that occurs twice are reported but do not fail the
  // import. The checks below show that both regions are still made.
  EXPECT_THAT(outcome.err, testing::HasSubstr(" imp_tvp_rxp FF01: Can not resolved FRID XX01 1"));
  EXPECT_THAT(outcome.err, testing::HasSubstr("duplicate PC ID 2"));

  EXPECT_EQ(all_of(PALOPN3("map", "FF01")).size(), 2U);
  EXPECT_THAT(numbers_in("MAP.PATFF01", "AREA"), ElementsAre(20000, 10000));
  EXPECT_THAT(numbers_in("MAP.PATFF01", "MODN_ID"), ElementsAre(1, 2));
  EXPECT_THAT(texts_in("MAP.AR01", "USE"), ElementsAre("farm", "yard"));

  // The sections go into the subclass of the routes that list them.
  EXPECT_THAT(numbers_in("MAP.SECFF03", "ARCLINK#"), ElementsAre(1, 2, 3));
  EXPECT_THAT(numbers_in("MAP.SECFF03", "ROUTELINK#"), ElementsAre(1, 1, 2));
  EXPECT_THAT(numbers_in("MAP.SECFF03", "T-POS"), ElementsAre(100, 100, 100));
  // FF02 is the module that holds the sections, yet the table is named after FF03, the module of
  // the routes. No second table under the sections' own name may appear.
  EXPECT_FALSE(table_exists(DABPTH("MAP.SECFF02")));
  EXPECT_THAT(numbers_in("MAP.RATFF03", "FF03-ID"), ElementsAre(40, 30));
}

TEST_F(ForeignImport, MakesPointsThatShareTheAreaCoveragesTables) {
  struct Case {
    std::vector<std::string> attributes;
    std::vector<std::string> relates;  // RELATION FROM_TABLE > TO_TABLE
    std::string name;                  // of the point through the relates
  };
  // With references to one module, the point table relates straight to the attribute table of the
  // area coverage. With two modules a join table of the points' own comes between them, and the
  // relates to the attribute tables start there.
  const Case cases[] = {
      {{"AP01|3"}, {"AP01 !PITS.PAT > !MAP.AP01"}, "AP01//NAME"},
      {{"AL01|2", "AP01|3"},
       {"XJOIN !PITS.PAT > !PITS.XJOIN", "AL01 !PITS.XJOIN > !MAP.AL01",
        "AP01 !PITS.XJOIN > !MAP.AP01"},
       "XJOIN//AL01//NAME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = import_with_points(c.attributes);
    ASSERT_EQ(outcome.status, 0) << outcome;
    const std::vector<Label> pits = all_of(LABOPN("pits"));
    ASSERT_EQ(pits.size(), 1U);
    EXPECT_EQ(pits[0].user_id, 7);
    EXPECT_EQ(pits[0].point, (Point{500170, 4000020}));
    EXPECT_THAT(numbers_in("PITS.PAT", "PITS-ID"), ElementsAre(7));
    // The attributes already stand in the tables of map, so the points must relate to those and
    // get no copies under their own name.
    EXPECT_FALSE(table_exists(DABPTH("PITS.AP01")));
    EXPECT_FALSE(table_exists(DABPTH("PITS.AL01")));

    const std::vector<std::string> names = texts_in("PITS.RELX", "RELATION");
    const std::vector<std::string> from = texts_in("PITS.RELX", "FROM_TABLE");
    const std::vector<std::string> to = texts_in("PITS.RELX", "TO_TABLE");
    std::vector<std::string> relates;
    // Puts the three columns of a relate on one line, so that a whole relate is compared at once.
    // The order of the relates does not matter.
    for (std::size_t i = 0; i < names.size(); ++i)
      relates.push_back(names[i] + " " + from.at(i) + " > " + to.at(i));
    EXPECT_THAT(relates, testing::UnorderedElementsAreArray(c.relates));

    ASSERT_EQ(relsetC("pits.rel"), Status::ok);
    const Table points = DABOPN(DABPTH("PITS.PAT"));
    Record row = DABIBF(*points);
    ASSERT_EQ(DABGET(*points, 1, row), ReadStatus::ok);
    const ItemLookup name = DABEX2(*points, c.name);
    ASSERT_TRUE(name) << c.name;
    // The name follows from the first reference of the case: record 2 of AL01 is Lane and record 3
    // of AP01 is Birch.
    EXPECT_EQ(row.text(name.item), c.attributes.front() == "AL01|2" ? "Lane" : "Birch");
  }
}

TEST_F(ForeignImport, ReportsSectionAndRouteMembersOfNoModuleItReads) {
  write_transfer();
  const PlainFields fields{{"COMP", "1600;&COMPOSITE|MODN!RCID!OBRP|(A,I,A)"},
                           {"CPID", "1600;&COMPOSITE ID|MODN!RCID|(A,I)"},
                           {"FRID", "2600;&FOREIGN ID|*MODN!RCID|(A,I)"}};
  // FRID holds a list of module and id pairs, so LE01|1|XX01|7 is two members: arc 1 and one of a
  // module that does not exist. The bad member stands beside a good one, to show that only the bad
  // one is dropped.
  write_module("FF02", fields,
               {{{"COMP", "FF02|1|FF"}, {"CPID", "FF03|40"}, {"FRID", "LE01|1|XX01|7"}},
                {{"COMP", "FF02|2|FF"}, {"CPID", "FF03|40"}, {"FRID", "LE01|2"}},
                {{"COMP", "FF02|3|FF"}, {"CPID", "FF03|30"}, {"FRID", "LE01|3"}}});
  write_module("FF03", fields,
               {{{"COMP", "FF03|40|FF"}, {"FRID", "FF02|1|FF02|2"}},
                {{"COMP", "FF03|30|FF"}, {"FRID", "FF02|3|XX02|1"}}});
  const Outcome outcome = zorexec({"sdts", "import", "in/tr01", "map"});
  ASSERT_EQ(outcome.status, 0) << outcome;
  EXPECT_THAT(outcome.err,
              testing::HasSubstr(" Import section FF02: Can not resolved FRID XX01 7."));
  // The message about a route names just the module, where the one about a section also gives the
  // id 7 of the member.
  EXPECT_THAT(outcome.err, testing::HasSubstr(" imp_tvp_rat FF03: Can not resolved FRID XX02."));
  EXPECT_THAT(numbers_in("MAP.SECFF03", "ARCLINK#"), ElementsAre(1, 2, 3));
  EXPECT_THAT(numbers_in("MAP.RATFF03", "FF03-ID"), ElementsAre(40, 30));
}

TEST_F(ForeignImport, KeepsTheMeasuresOfTheSectionsAttributes) {
  // The section table has no place for the measures of an attribute record shared by the arcs of a
  // composite record, so they stay in the attribute table.
  write_transfer(1000, {{"AS01", "Attribute Primary", 3}});
  const PlainFields fields{{"COMP", "1600;&COMPOSITE|MODN!RCID!OBRP|(A,I,A)"},
                           {"ATID", "1600;&ATTRIBUTE ID|MODN!RCID|(A,I)"},
                           {"CPID", "1600;&COMPOSITE ID|MODN!RCID|(A,I)"},
                           {"FRID", "2600;&FOREIGN ID|*MODN!RCID|(A,I)"}};
  // The first composite spans arcs 1 and 2 with a single attribute record. The other two both lie
  // on arc 3, and their attributes tell them apart: 25 to 75 and 75 to 100 along it.
  write_module(
      "FF02", fields,
      {{{"COMP", "FF02|1|FF"}, {"ATID", "AS01|1"}, {"CPID", "FF03|40"}, {"FRID", "LE01|1|LE01|2"}},
       {{"COMP", "FF02|2|FF"}, {"ATID", "AS01|2"}, {"CPID", "FF03|30"}, {"FRID", "LE01|3"}},
       {{"COMP", "FF02|3|FF"}, {"ATID", "AS01|3"}, {"CPID", "FF03|30"}, {"FRID", "LE01|3"}}});
  write_module("AS01",
               {{"ATPR", "1600;&ATTRIBUTE PRIMARY|MODN!RCID|(A,I)"},
                {"ATTP", "1600;&ATTRIBUTES|F_MEAS!T_MEAS!F_POS!T_POS!LANES|(R,R,R,R,I)"}},
               {{{"ATPR", "AS01|1"}, {"ATTP", "0|600|0|100|2"}},
                {{"ATPR", "AS01|2"}, {"ATTP", "600|650|25|75|4"}},
                {{"ATPR", "AS01|3"}, {"ATTP", "650|700|75|100|1"}}});
  const Outcome outcome = zorexec({"sdts", "import", "in/tr01", "map"});
  ASSERT_EQ(outcome.status, 0) << outcome;
  // Four sections come from three composites. The first composite gives one for each of its two
  // arcs, and both point to attribute record 1.
  EXPECT_THAT(numbers_in("MAP.SECFF03", "MODN_ID"), ElementsAre(1, 1, 2, 3));
  // These are whole arcs, although attribute record 2 ends at 75. The positions given in the
  // transfer are found in AS01, checked below.
  EXPECT_THAT(numbers_in("MAP.SECFF03", "T-POS"), ElementsAre(100, 100, 100, 100));
  EXPECT_THAT(numbers_in("MAP.AS01", "LANES"), ElementsAre(2, 4, 1));
  EXPECT_THAT(numbers_in("MAP.AS01", "F_MEAS"), ElementsAre(0, 600, 650));
  EXPECT_THAT(numbers_in("MAP.AS01", "T_MEAS"), ElementsAre(600, 650, 700));
  EXPECT_THAT(numbers_in("MAP.AS01", "F_POS"), ElementsAre(0, 25, 75));
  EXPECT_THAT(numbers_in("MAP.AS01", "T_POS"), ElementsAre(100, 75, 100));
}

TEST_F(ForeignImport, LeavesOutASectionOrRouteCompositeItCannotRead) {
  const PlainFields fields{{"COMP", "1600;&COMPOSITE|MODN!RCID!OBRP|(A,I,A)"},
                           {"ATID", "1600;&ATTRIBUTE ID|MODN!RCID|(A,I)"},
                           {"CPID", "1600;&COMPOSITE ID|MODN!RCID|(A,I)"},
                           {"FRID", "2600;&FOREIGN ID|*MODN!RCID|(A,I)"}};
  const std::vector<PlainFields> routes{{{"COMP", "FF03|40|FF"}, {"FRID", "FF02|1|FF02|2"}},
                                        {{"COMP", "FF03|30|FF"}, {"FRID", "FF02|3"}}};
  std::vector<PlainFields> sections;
  // Sections 1 and 2 belong to route 40 and section 3 to route 30, in agreement with the lists in
  // routes. The id is taken before the push and so counts from 1; each section covers the arc of
  // the same number.
  for (const char* route : {"40", "40", "30"}) {
    const std::string id = std::to_string(sections.size() + 1);
    sections.push_back({{"COMP", "FF02|" + id + "|FF"},
                        {"CPID", std::string("FF03|") + route},
                        {"FRID", "LE01|" + id}});
  }
  struct Case {
    const char* name;
    // Changes copies of the two lists, which are made afresh for each case, so one case's damage
    // does not reach the next.
    std::function<void(std::vector<PlainFields>& sections, std::vector<PlainFields>& routes)> edit;
    const char* message;
    const char* table;  ///< of the subclass
    bool made;          ///< with the records before the one it cannot read
  };
  const Case cases[] = {
      {"a first section without its id", [](auto& s, auto&) { s[0].erase(s[0].begin()); },
       " Composite module FF02 empty record.", "MAP.SECFF03", false},
      {"a first route without its id", [](auto&, auto& r) { r[0].erase(r[0].begin()); },
       " Composite module FF03 empty record.", "MAP.RATFF03", false},
      {"sections of two attribute modules",
       [](auto& s, auto&) {
         // The new field goes right after COMP, the place that the field definitions give it.
         // Records 1 and 2 then refer to different attribute modules, so record 1 is good and
         // record 2 is where reading stops.
         s[0].insert(s[0].begin() + 1, {"ATID", "AR01|1"});
         s[1].insert(s[1].begin() + 1, {"ATID", "AP01|2"});
       },
       " Import section FF02: Do not support one to many relation. \n", "MAP.SECFF03", true},
      {"routes of two attribute modules",
       [](auto&, auto& r) {
         r[0].insert(r[0].begin() + 1, {"ATID", "AR01|1"});
         r[1].insert(r[1].begin() + 1, {"ATID", "AP01|2"});
       },
       " Import route FF03: Do not support one to many relation. \n", "MAP.RATFF03", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all("in");
    static_cast<void>(CDELET("map"));
    write_transfer();
    std::vector<PlainFields> s = sections, r = routes;
    c.edit(s, r);
    write_module("FF02", fields, s);
    write_module("FF03", fields, r);
    const Outcome outcome = zorexec({"sdts", "import", "in/tr01", "map"});
    ASSERT_EQ(outcome.status, 0) << outcome;
    EXPECT_THAT(outcome.err, testing::HasSubstr(c.message));
    EXPECT_EQ(table_exists(DABPTH(c.table)), c.made);
    if (c.made) {
      // Only the record before the unreadable one is kept, and it gives a single row. The third
      // record, sound in itself, is not read any more.
      EXPECT_EQ(numbers_in(c.table, "MODN_ID").size(), 1U);
    }
  }
}

TEST_F(ForeignImport, NeedsNoSubclassNameOfACompositeThatMakesNoSubclass) {
  // Both names are too long for a subclass, which neither composite becomes.
  const std::string network = "FFNETWORKOFPARCELS01", texts = "FFLABELLEDPOINTS0001";
  write_transfer(1000, {{network, "Composite", 1, "PARCELS"}, {texts, "Composite", 1, "PARCELS"}});
  const PlainFields fields{{"COMP", "1600;&COMPOSITE|MODN!RCID!OBRP|(A,I,A)"},
                           {"FRID", "2600;&FOREIGN ID|*MODN!RCID|(A,I)"}};
  write_module(network, fields, {{{"COMP", network + "|1|FF"}, {"FRID", "PC01|20|LE01|3"}}});
  write_module(texts, fields, {{{"COMP", texts + "|1|FF"}, {"FRID", "NL01|1"}}});
  // The cross references tell which modules each composite refers to. One that mixes polygons and
  // arcs becomes a plain table of its members, and one of text points only becomes nothing, so
  // neither needs a subclass name.
  write_cross_references({{"FF01", "PC01"},
                          {"FF01", "AR01"},
                          {"FF02", "LE01"},
                          {"FF03", "FF02"},
                          {network, "PC01"},
                          {network, "LE01"},
                          {texts, "NL01"}});
  const Outcome outcome = zorexec({"sdts", "import", "in/tr01", "map"});
  ASSERT_EQ(outcome.status, 0) << outcome;
  EXPECT_THAT(outcome.err, testing::Not(testing::HasSubstr("can not become the subclass")));
  // Each row is the record of the composite, the module and the id of one member, in the order of
  // the list. The id stays 20, as in the transfer, and is not turned into a polygon number.
  EXPECT_EQ(rows_of("MAP." + network + "FRID"), (Rows{{"1", "PC01", "20"}, {"1", "LE01", "3"}}));
  EXPECT_FALSE(table_exists(DABPTH("MAP." + texts)));
  EXPECT_EQ(all_of(PALOPN3("map", "FF01")).size(), 2U);
}

TEST_F(ForeignImport, LeavesOutARegionSubclassItCannotRead) {
  write_transfer();
  write_module("FF01",
               {{"COMP", "1600;&COMPOSITE|MODN!RCID!OBRP|(A,I,A)"},
                {"ATID", "1600;&ATTRIBUTE ID|MODN!RCID|(A,I)"},
                {"FRID", "2600;&FOREIGN ID|*MODN!RCID|(A,I)"}},
               {{{"COMP", "FF01|1|FF"}, {"ATID", "AR01|1"}, {"FRID", "PC01|20"}},
                {{"COMP", "FF01|2|FF"}, {"ATID", "AP01|2"}, {"FRID", "PC01|30"}}});
  const Outcome outcome = zorexec({"sdts", "import", "in/tr01", "map"});
  ASSERT_EQ(outcome.status, 0) << outcome;
  EXPECT_THAT(outcome.err,
              testing::HasSubstr(" imp_tvp_rxp: Do not support one to many relation. \n"));
  EXPECT_THAT(outcome.err, testing::HasSubstr(" Region subclass FF01 is left out."));
  // Here the first region is dropped together with the second, unlike the sections and routes,
  // which keep what came before. PALEXI is asked first, so the subclass is looked for only if the
  // coverage has a polygon file.
  EXPECT_FALSE(PALEXI("map") && PALOPN3("map", "FF01"));
  EXPECT_THAT(numbers_in("MAP.SECFF03", "ARCLINK#"), ElementsAre(1, 2, 3));
}

TEST_F(ForeignImport, GoesOutAgainWithItsRelates) {
  write_transfer();
  ASSERT_EQ(zorexec({"sdts", "import", "in/tr01", "map"}).status, 0);
  const Outcome exported = zorexec({"sdts", "export", "map", "out/TR01"});
  ASSERT_EQ(exported.status, 0) << exported;
  // The items that the import made of the subfields are no keys.
  const Ddf definitions("out/TR01AIDF.DDF");
  const Texts tables = definitions.column("ATTP", "DABL_NAME");
  const Texts keys = definitions.column("ATTP", "KEY_TYPE");
  ASSERT_THAT(tables, testing::Contains("MAP.AP01"));
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (tables[i] == "MAP.AP01") {
      EXPECT_EQ(keys.at(i), "0") << i;
    }
  }
  const Outcome imported = zorexec({"sdts", "import", "out/TR01", "copy"});
  ASSERT_EQ(imported.status, 0) << imported;

  const auto relates = [](const std::string& cover) {
    const std::string table = upper(cover) + ".RELX";
    const std::vector<std::string> names = texts_in(table, "RELATION");
    const std::vector<std::string> from = texts_in(table, "FROM_TABLE");
    const std::vector<std::string> to = texts_in(table, "TO_TABLE");
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < names.size(); ++i) {
      // Cuts the name of the coverage off both tables, so that !MAP.AP01 and !COPY.AP01 both read
      // .AP01 and the two lists can be compared. Each table name must contain a dot.
      lines.push_back(names[i] + " " + from.at(i).substr(from[i].find('.')) + " > " +
                      to.at(i).substr(to[i].find('.')));
    }
    return lines;
  };
  // Looks for two known relates before the lists are compared with each other. Otherwise two empty
  // lists would count as equal.
  EXPECT_THAT(relates("map"), testing::IsSupersetOf({"AL01 .AJOIN > .AL01", "AP01 .PAT > .AP01"}));
  EXPECT_THAT(relates("copy"), testing::UnorderedElementsAreArray(relates("map")));
  for (const char* table :
       {"PAT", "AAT", "AP01", "AL01", "AJOIN", "AR01", "PATFF01", "SECFF03", "RATFF03"}) {
    EXPECT_EQ(rows_of("COPY." + std::string(table)), rows_of("MAP." + std::string(table))) << table;
  }
  ASSERT_EQ(relsetC("copy.rel"), Status::ok);
  const Table arcs = DABOPN(DABPTH("COPY.AAT"));
  Record row = DABIBF(*arcs);
  ASSERT_EQ(DABGET(*arcs, 2, row), ReadStatus::ok);
  const ItemLookup name = DABEX2(*arcs, "AJOIN//AL01//NAME");
  ASSERT_TRUE(name);
  // Arc 2 has three rows in the join table. The relate gives the first of them, which leads to
  // record 1 of AL01.
  EXPECT_EQ(row.text(name.item), "Ring");
}

TEST_F(ForeignImport, PointsGoOutAgainWithTheirJoinTable) {
  write_transfer();
  write_entity_points({"AL01|2", "AP01|3"});
  // Each command needs what the one before it made. The second import gives its points another
  // name, holes, so that they can be held against the original pits in the same workspace.
  const std::vector<std::string> commands[] = {
      {"sdts", "import", "in/tr01", "map", "--points", "pits"},
      {"topology", "pits", "--class", "point"},
      {"sdts", "export", "map", "out/TR01", "--points", "pits", "--attributes", "pits"},
      {"sdts", "import", "out/TR01", "copy", "--points", "holes"}};
  for (const std::vector<std::string>& command : commands) {
    const Outcome outcome = zorexec(command);
    ASSERT_EQ(outcome.status, 0) << outcome;
  }
  EXPECT_EQ(all_of(LABOPN("holes")), all_of(LABOPN("pits")));
  EXPECT_EQ(rows_of("HOLES.XJOIN"), rows_of("PITS.XJOIN"));
  ASSERT_EQ(relsetC("holes.rel"), Status::ok);
  const Table points = DABOPN(DABPTH("HOLES.PAT"));
  Record row = DABIBF(*points);
  ASSERT_EQ(DABGET(*points, 1, row), ReadStatus::ok);
  const ItemLookup name = DABEX2(*points, "XJOIN//AL01//NAME");
  ASSERT_TRUE(name);
  EXPECT_EQ(row.text(name.item), "Lane");
}

TEST_F(ForeignImport, StopsAtACycleOfComposites) {
  write_transfer();
  // As many references as the statistics give the module.
  write_cross_references({{"FF01", "PC01"}, {"FF01", "AR01"}, {"FF02", "FF03"}, {"FF03", "FF02"}});
  const Outcome outcome = zorexec({"sdts", "import", "in/tr01", "map"});
  ASSERT_EQ(outcome.status, 0) << outcome;
  EXPECT_EQ(all_of(PALOPN3("map", "FF01")).size(), 2U);
  for (const char* table : {"MAP.SECFF02", "MAP.RATFF03", "MAP.SECFF03", "MAP.RATFF02"})
    EXPECT_FALSE(table_exists(DABPTH(table))) << table;
}

TEST_F(ForeignImport, TakesTheReferenceSystemFromXref) {
  struct Case {
    std::string xref;                // RSNM, HDAT, ZONE
    std::vector<std::string> lines;  // of the projection file, without the blanks at their end
    std::string message = {};
  };
  // The cases leave out the zone, leave out the datum, give the zone a letter and give a state
  // plane zone. In the third the digits before the letter are used and a message says so; the
  // others must import as well.
  const Case cases[] = {
      {"GEO|NAX|",
       {"Projection    GEOGRAPHIC", "Datum         NAD83", "Units         DD",
        "Spheroid      GRS1980"}},
      {"UTM||17",
       {"Projection    UTM", "Zone          17", "Units         METERS",
        "Spheroid      CLARKE1866"}},
      {"UTM|NAS|17N",
       {"Zone          17", "Datum         NAD27"},
       " imp_prj: process partial ZONE string <17N> return 17."},
      {"SPCS|WGE|3976", {"Projection    STATEPLANE", "Zone          3976", "Units         METERS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xref);
    std::filesystem::remove_all("in");
    static_cast<void>(CDELET("map"));
    write_transfer();
    write_module("XREF", {{"XREF", "1600;&XREF|MODN!RCID!RSNM!HDAT!ZONE|(A,I,3A)"}},
                 {{{"XREF", "XREF|1|" + c.xref}}});
    const Outcome outcome = zorexec({"sdts", "import", "in/tr01", "map"});
    ASSERT_EQ(outcome.status, 0) << outcome;
    EXPECT_THAT(outcome.err, testing::HasSubstr(c.message));
    std::vector<std::string> lines;
    for (const std::string& line : lines_of(read_file("map/prj.adf"))) {
      lines.emplace_back(trim_right(line));
    }
    EXPECT_THAT(lines, testing::IsSupersetOf(c.lines));
    // The scale and the origin turn a stored x into a coordinate: 15000 x 0.01 + 500000 = 500150.
    // They come from another module, so replacing XREF must not change them.
    EXPECT_THAT(numbers_in("MAP.SREF", "SFAX"), ElementsAre(0.01));
    EXPECT_THAT(numbers_in("MAP.SREF", "XORG"), ElementsAre(500000));
  }
}

TEST_F(ForeignImport, ReportsItsStepsOnlyWhenVerbose) {
  write_transfer();
  const std::vector<std::string> steps = {
      " Creating arc file from LE01... ", " Creating polygon topology...",
      " Creating PAT scan from PC01... ", " Attribute primary module AP01 as DABL MAP.AP01."};
  // The same transfer is imported twice under two names, so that the quiet and the verbose run can
  // be compared. The polygon tables must have equal rows, as reporting may not change the result.
  const Outcome quiet = zorexec({"sdts", "import", "in/tr01", "quiet"});
  ASSERT_EQ(quiet.status, 0) << quiet;
  EXPECT_THAT(quiet.err, testing::Not(testing::HasSubstr(" Creating ")));
  EXPECT_THAT(quiet.err, testing::Not(testing::HasSubstr("Elapsed time")));

  const Outcome verbose = zorexec({"sdts", "import", "in/tr01", "map", "--verbose"});
  ASSERT_EQ(verbose.status, 0) << verbose;
  EXPECT_THAT(lines_of(verbose.err), testing::IsSupersetOf(steps));
  EXPECT_THAT(verbose.err, testing::HasSubstr(" Creating ARC coverage <"));
  EXPECT_THAT(verbose.err, testing::HasSubstr(" Elapsed time: "));
  EXPECT_EQ(rows_of("MAP.PAT"), rows_of("QUIET.PAT"));
}

TEST_F(ForeignImport, SaysWhetherThePointsGetATable) {
  struct Case {
    std::vector<std::string> attributes;
    std::string step;
  };
  const Case cases[] = {{{"AP01|3"}, " Creating point file and PAT from NE01... "},
                        {{}, " Creating point file from NE01... "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const Outcome outcome = import_with_points(c.attributes, {"--verbose"});
    ASSERT_EQ(outcome.status, 0) << outcome;
    EXPECT_THAT(lines_of(outcome.err), testing::Contains(c.step));
    // A point without references gets no table at all, and the reported step then does not speak
    // of a PAT.
    EXPECT_EQ(table_exists(DABPTH("PITS.PAT")), !c.attributes.empty());
  }
}

/// A text of the transfer's annotation: its point (id, x, y), its attribute record and its text.
struct ForeignText {
  int id;
  std::int32_t x, y;
  int attribute;
  std::string text;  // TEXT|SUBCLASS
};

TEST_F(ForeignImport, GivesTheTextsTheAttributesTheirPointsReferTo) {
  // The points name the attribute records out of order, a subclass comes back, and the last text
  // has none, so its table is named after the coverage.
  const ForeignText annotations[] = {{5, 1000, 400001000, 3, "Main|STREETS"},
                                     {6, 12000, 400002000, 1, "Mill|RIVERS"},
                                     {7, 15000, 400003000, 2, "Oak|STREETS"},
                                     {8, 17000, 400004000, 4, "Pond|"}};
  write_transfer(1000, {{"NL01", "Point-Node", 4, "PARCELS"},
                        {"AN01", "Attribute Primary", 4},
                        {"AT01", "Attribute Primary", 4}});
  std::vector<PlainFields> points, texts;
  for (const auto& [id, x, y, attribute, text] : annotations) {
    // Taken before the push, so the text records count 1 to 4 in the order of the points. The ids
    // of the points run from 5 to 8 and the attribute records come as 3, 1, 2, 4; an import that
    // mixed up these numberings would give wrong rows below.
    const std::string number = std::to_string(points.size() + 1);
    points.push_back({{"PNTS", fmt::format("NL01|{}|NL", id)},
                      {"SADR", big_endian({x, y})},
                      {"ATID", fmt::format("AT01|{}", attribute)},
                      {"PAID", "AN01|" + number + "|TEXT"}});
    texts.push_back({{"ATPR", "AN01|" + number}, {"ATTP", text}});
  }
  write_module("NL01",
               {{"PNTS", "1600;&POINT-NODE|MODN!RCID!OBRP|(A,I,A)"},
                {"SADR", "1600;&SPATIAL ADDRESS|X!Y|(2B(32))"},
                {"ATID", "1600;&ATTRIBUTE ID|MODN!RCID|(A,I)"},
                {"PAID", "1600;&PRIMARY ATTRIBUTE ID|MODN!RCID!ATLB|(A,I,A)"}},
               points);
  write_module("AN01",
               {{"ATPR", "1600;&ATTRIBUTE PRIMARY|MODN!RCID|(A,I)"},
                {"ATTP", "1600;&ATTRIBUTES|TEXT!SUBCLASS|(A,A)"}},
               texts);
  write_module("AT01",
               {{"ATPR", "1600;&ATTRIBUTE PRIMARY|MODN!RCID|(A,I)"},
                {"ATTP", "1600;&ATTRIBUTES|KIND!WIDTH|(A,I)"}},
               {{{"ATPR", "AT01|1"}, {"ATTP", "river|40"}},
                {{"ATPR", "AT01|2"}, {"ATTP", "lane|8"}},
                {{"ATPR", "AT01|3"}, {"ATTP", "avenue|30"}},
                {{"ATPR", "AT01|4"}, {"ATTP", "pond|0"}}});
  const Outcome outcome = zorexec({"sdts", "import", "in/tr01", "map"});
  ASSERT_EQ(outcome.status, 0) << outcome;
  const std::vector<Annotation> streets = all_of(ANNOPN("map", "STREETS"));
  ASSERT_EQ(streets.size(), 2U);
  EXPECT_EQ(streets[1].text, "Oak");
  // The third point was written as 15000 and 400003000. With a scale of 0.01 and an x origin of
  // 500000 that is 500150 and 4000030.
  EXPECT_EQ(streets[1].points.front(), (Point{500150, 4000030}));
  EXPECT_THAT(outcome.err, testing::Not(testing::HasSubstr("value mismatch")));
  // STREETS has the first and the third text, which refer to records 3 and 2. The rows follow the
  // texts, so avenue comes before lane although the module has them the other way round.
  EXPECT_THAT(texts_in("MAP.TATSTREETS", "KIND"), ElementsAre("avenue", "lane"));
  EXPECT_THAT(numbers_in("MAP.TATSTREETS", "WIDTH"), ElementsAre(30, 8));
  EXPECT_THAT(numbers_in("MAP.TATSTREETS", "STREETS#"), ElementsAre(1, 2));
  EXPECT_THAT(texts_in("MAP.TATRIVERS", "KIND"), ElementsAre("river"));
  EXPECT_THAT(texts_in("MAP.TAT", "KIND"), ElementsAre("pond"));
  // Features are numbered anew in each subclass, so the only text without one is number 1 and not
  // 4.
  EXPECT_THAT(numbers_in("MAP.TAT", "MAP#"), ElementsAre(1));
}

TEST_F(ForeignImport, RefusesATextWhoseSymbolLevelGapOrArrowCanNotBeRead) {
  struct Case {
    const char* name;
    const char* attributes;  // TEXT|SUBCLASS|SYMBOL|LEVEL|ARROW|GAP
    bool sound;
  };
  // The sound case has the same layout with good values, which shows that the refusals come from
  // the values. The others each spoil one: 1e30 and 99999999999 exceed a 32-bit integer, and -4e38
  // lies beyond the largest float, about 3.4e38 in size.
  const Case cases[] = {
      {"sound", "Main|STREETS|7|3|1 2 3 4|2.5", true},
      {"a symbol beyond 32 bits", "Main|STREETS|1e30|3||", false},
      {"a level beyond 32 bits", "Main|STREETS|7|99999999999||", false},
      {"an arrow that is not a number", "Main|STREETS|7|3|nan 2|", false},
      {"an endless arrow", "Main|STREETS|7|3|1 -inf|", false},
      {"a gap beyond a float", "Main|STREETS|7|3||1e300", false},
      {"a gap below a float", "Main|STREETS|7|3||-4e38", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all("in");
    static_cast<void>(CDELET("map"));
    write_transfer(1000, {{"NL01", "Point-Node", 1, "PARCELS"}, {"AN01", "Attribute Primary", 1}});
    write_module("NL01",
                 {{"PNTS", "1600;&POINT-NODE|MODN!RCID!OBRP|(A,I,A)"},
                  {"SADR", "1600;&SPATIAL ADDRESS|X!Y|(2B(32))"},
                  {"PAID", "1600;&PRIMARY ATTRIBUTE ID|MODN!RCID!ATLB|(A,I,A)"}},
                 {{{"PNTS", "NL01|5|NL"},
                   {"SADR", big_endian({1000, 400001000})},
                   {"PAID", "AN01|1|TEXT"}}});
    write_module("AN01",
                 {{"ATPR", "1600;&ATTRIBUTE PRIMARY|MODN!RCID|(A,I)"},
                  {"ATTP", "1600;&ATTRIBUTES|TEXT!SUBCLASS!SYMBOL!LEVEL!ARROW!GAP|(A,A,R,I,A,R)"}},
                 {{{"ATPR", "AN01|1"}, {"ATTP", c.attributes}}});
    const Outcome outcome = zorexec({"sdts", "import", "in/tr01", "map"});
    if (c.sound) {
      ASSERT_EQ(outcome.status, 0) << outcome;
      const std::vector<Annotation> texts = all_of(ANNOPN("map", "STREETS"));
      ASSERT_EQ(texts.size(), 1U);
      EXPECT_EQ(texts[0].symbol, 7);
      EXPECT_EQ(texts[0].level, 3);
      EXPECT_EQ(texts[0].gap, 2.5F);
      EXPECT_THAT(texts[0].arrow, ElementsAre(Point{1, 2}, Point{3, 4}));
      continue;
    }
    EXPECT_NE(outcome.status, 0) << outcome;
    EXPECT_THAT(outcome.err,
                testing::HasSubstr(
                    " Annotation 5 has a symbol, level, gap or arrow that can not be read.\n"));
    // One unreadable text fails the whole import, and the coverage must not stay behind.
    EXPECT_FALSE(CEXIST("map"));
  }
}

TEST_F(ForeignImport, TakesTheAttributeHeaderThatTheLayersCompositeNamesInADlg3Transfer) {
  write_transfer(1000, {{"FF09", "Composite", 2, "PARCELS"}, {"AHDR", "Attribute Primary", 2}});
  write_module("IDEN",
               {{"IDEN", "1600;&IDENTIFICATION|MODN!RCID!TITL!DAST!SCAL!COMT|(A,I,2A,I,A)"},
                {"CONF", "1600;&CONFORMANCE|FFYN!EXSP!FTLV|(A,2I)"}},
               {{{"IDEN", "IDEN|1|ROADS: Sample|DLG-3|24000|none"}, {"CONF", "N|1|2"}}});
  write_module("FF09",
               {{"COMP", "1600;&COMPOSITE|MODN!RCID!OBRP|(A,I,A)"},
                {"ATID", "1600;&ATTRIBUTE ID|MODN!RCID|(A,I)"},
                {"FRID", "2600;&FOREIGN ID|*MODN!RCID|(A,I)"}},
               // A record without members refers to nothing in the layer.
               {{{"COMP", "FF09|1|FF"}, {"ATID", "AHDR|1"}},
                {{"COMP", "FF09|2|FF"}, {"ATID", "AHDR|2"}, {"FRID", "LE01|1"}}});
  write_module("AHDR",
               {{"ATPR", "1600;&ATTRIBUTE PRIMARY|MODN!RCID|(A,I)"},
                {"ATTP", "1600;&ATTRIBUTES|BANNER|(A)"}},
               {{{"ATPR", "AHDR|1"}, {"ATTP", "first"}}, {{"ATPR", "AHDR|2"}, {"ATTP", "second"}}});
  // The reference from FF09 to AHDR lets the import find the header through the composite. The
  // other entries are those that the regions, sections and routes need.
  write_cross_references(
      {{"FF01", "PC01"}, {"FF01", "AR01"}, {"FF02", "LE01"}, {"FF03", "FF02"}, {"FF09", "AHDR"}});
  const Outcome outcome = zorexec({"sdts", "import", "in/tr01", "map"});
  ASSERT_EQ(outcome.status, 0) << outcome;
  // Only record 2 of AHDR is kept, because it belongs to the composite that has arc 1 as a member.
  // MAP.IDEN then holds the module and the id 2, which the relate checked last uses to reach the
  // row.
  EXPECT_EQ(rows_of("MAP.AHDR"), (Rows{{"2", "second"}}));
  EXPECT_THAT(texts_in("MAP.IDEN", "MODN"), ElementsAre("AHDR"));
  EXPECT_THAT(numbers_in("MAP.IDEN", "RCID"), ElementsAre(2));
  EXPECT_THAT(rows_of("MAP.RELX"),
              testing::Contains(std::vector<std::string>{"AHDR", "!MAP.IDEN", "!MAP.AHDR"}));
}

TEST_F(ForeignImport, TakesTicIdsFromTheirAttributesInStep) {
  write_transfer(1000, {{"NP01", "Point-Node", 3, "PARCELS"},
                        {"AT05", "Attribute Primary", 1},
                        {"AN05", "Attribute Primary", 1}});
  // AT05 gives the first tic its id and then ends; AN05 has no ids and becomes a table.
  std::vector<PlainFields> tics;
  // The first element names std::tuple, and the two in plain braces take their type from it.
  for (const auto& [id, x, attributes] :
       {std::tuple{11, 0, "AT05|1"}, {12, 20000, "AT05|2"}, {13, 10000, "AN05|1"}}) {
    tics.push_back({{"PNTS", fmt::format("NP01|{}|NP", id)},
                    {"SADR", big_endian({x, 400010000})},
                    {"ATID", attributes}});
  }
  write_module("NP01",
               {{"PNTS", "1600;&POINT-NODE|MODN!RCID!OBRP|(A,I,A)"},
                {"SADR", "1600;&SPATIAL ADDRESS|X!Y|(2B(32))"},
                {"ATID", "1600;&ATTRIBUTE ID|MODN!RCID|(A,I)"}},
               tics);
  write_module(
      "AT05",
      {{"ATPR", "1600;&ATTRIBUTE PRIMARY|MODN!RCID|(A,I)"}, {"ATTP", "1600;&ATTRIBUTES|IDTIC|(I)"}},
      {{{"ATPR", "AT05|1"}, {"ATTP", "77"}}});
  write_module("AN05",
               {{"ATPR", "1600;&ATTRIBUTE PRIMARY|MODN!RCID|(A,I)"},
                {"ATTP", "1600;&ATTRIBUTES|SURVEY|(A)"}},
               {{{"ATPR", "AN05|1"}, {"ATTP", "1998"}}});
  const Outcome outcome = zorexec({"sdts", "import", "in/tr01", "map"});
  ASSERT_EQ(outcome.status, 0) << outcome;
  // Only the first tic finds an id in its attributes, 77. The second refers to a record that AT05
  // does not have and the third to a module without IDTIC, so they keep their record ids 12 and
  // 13.
  EXPECT_THAT(all_of(TICOPN("map")),
              ElementsAre(Tic{77, {500000, 4000100}}, Tic{12, {500200, 4000100}},
                          Tic{13, {500100, 4000100}}));
  EXPECT_THAT(lines_of(outcome.err), testing::Contains(" Need to setup relate from TIC to AN05 "));
  EXPECT_THAT(texts_in("MAP.AN05", "SURVEY"), ElementsAre("1998"));
}

TEST_F(ForeignImport, ReportsADamagedFirstAreaPointOnce) {
  write_transfer(1000, {{"NA01", "Point-Node", 1, "PARCELS"}});
  write_area_point(15000, 400005000, 30, "AP01|2");
  // The leader of its first record says where its fields begin: no longer.
  std::string bytes = read_file("in/tr01na01.ddf");
  // A module starts with a definition record whose first five characters give its length in
  // decimal, so that number is where the first data record starts. Twelve bytes further on, its
  // leader holds the address of its fields.
  bytes.replace(std::stoul(bytes.substr(0, 5)) + 12, 4, "\xFF\xFF\xFF\x7F");
  write_file("in/tr01na01.ddf", bytes);
  const Outcome outcome = zorexec({"sdts", "import", "in/tr01", "map"});
  EXPECT_EQ(outcome.status, 1) << outcome;
  const std::string said = " imp_polab: Error Reading Data Record Subfield (rec 1, stat 0).";
  // Finding the message once and then searching from one character further on proves that it is
  // said exactly once.
  const std::size_t first = outcome.err.find(said);
  ASSERT_NE(first, std::string::npos) << outcome;
  EXPECT_EQ(outcome.err.find(said, first + 1), std::string::npos) << outcome;
  EXPECT_FALSE(CEXIST("map"));
}

// A failed import leaves nothing, unless it was asked to report its steps: then what it made is
// left to be looked at, tables and all, whether the arcs or the entity points failed.
TEST_F(ForeignImport, LeavesWhatAFailedImportMadeOnlyWhenVerbose) {
  struct Case {
    std::function<void()> damage;
    std::string complaint;
    std::string cover;
    std::vector<std::string> points;
  };
  // The first case cuts the chains short, so the arc coverage fails; the second has an entity
  // point module without records, so the points fail after the areas. The coverages have different
  // names, and what the first case leaves does not get in the way of the second.
  const std::vector<Case> cases{
      {[] { std::filesystem::resize_file("in/tr01le01.ddf", 300); },
       " Unable to create arc coverage  ",
       "lines",
       {}},
      {[] {
         write_module("NE01",
                      {{"PNTS", "1600;&ENTITY POINT|MODN!RCID!OBRP|(A,I,A)"},
                       {"SADR", "1600;&SPATIAL ADDRESS|X!Y|(2B(32))"}},
                      {});
       },
       " Unable to create point coverage  ",
       "areas",
       {"--points", "pts"}},
  };
  for (const Case& c : cases) {
    write_transfer();
    c.damage();
    // The quiet run comes first and must leave nothing, so the verbose run finds the names free.
    // Both read the same damaged transfer. The flag serves as the expected answer below: each
    // coverage and table exists just when the run was verbose.
    for (const bool verbose : {false, true}) {
      SCOPED_TRACE(c.complaint + (verbose ? "verbose" : ""));
      std::vector<std::string> words = {"sdts", "import", "in/tr01", c.cover};
      words.insert(words.end(), c.points.begin(), c.points.end());
      if (verbose) words.emplace_back("--verbose");
      const Outcome outcome = zorexec(words);
      EXPECT_NE(outcome.status, 0) << outcome;
      EXPECT_THAT(outcome.err, testing::HasSubstr(c.complaint));
      EXPECT_EQ(CEXIST(c.cover), verbose) << outcome;
      EXPECT_EQ(table_exists(DABZOR(c.cover).with_extension("IDEN")), verbose);
      if (!c.points.empty()) {
        EXPECT_EQ(CEXIST("pts"), verbose);
      }
    }
  }
}

TEST_F(ForeignImport, CutsAVeryLongChainIntoNineArcs) {
  write_transfer(4000);
  const Outcome outcome = zorexec({"sdts", "import", "in/tr01", "map"});
  ASSERT_EQ(outcome.status, 0) << outcome;
  // An arc of 500 points covers 499 segments, and neighbours share their end point. A chain of
  // 4000 points has 3999 segments: eight full arcs take 3992, and a ninth takes the last 7. The
  // other 2 arcs are the short chains.
  EXPECT_EQ(all_of(ARCOPN("map")).size(), 9U + 2U);
  EXPECT_THAT(numbers_in("MAP.PAT", "AREA"), ElementsAre(-20000, 10000, 10000));
}

}  // namespace
}  // namespace zor::test
