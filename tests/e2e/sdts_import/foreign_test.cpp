// A transfer as another producer might write it: lower-case file names, its own field orders and
// entry-map widths, record ids that are not 1 to n, a chain too long for one arc.

#include <filesystem>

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
#include "transfers/plain_modules.h"
#include "transfers/sample_transfer.h"

namespace zor::test {
namespace {

using testing::ElementsAre;

constexpr std::int32_t left_x = 0, middle_x = 10000, right_x = 20000;
constexpr std::int32_t low_y = 400000000, high_y = 400010000;

PlainFields reference(std::string_view tag, std::string_view module, int record) {
  return {{std::string(tag), std::string(module) + "|" + std::to_string(record)}};
}

/// A chain: its own fields, then its references, then the addresses.
PlainFields chain(int id, std::pair<int, int> nodes, std::pair<int, int> sides,
                  const std::vector<std::int32_t>& addresses, const std::vector<int>& attributes) {
  PlainFields fields{{"LINE", "LE01|" + std::to_string(id) + "|LE"}};
  for (const auto& field :
       {reference("SNID", "NO01", nodes.first), reference("ENID", "NO01", nodes.second),
        reference("PIDL", "PC01", sides.first), reference("PIDR", "PC01", sides.second)}) {
    fields.insert(fields.end(), field.begin(), field.end());
  }
  for (const int record : attributes)
    fields.push_back(reference("ATID", "AL01", record).front());
  fields.push_back({"SADR", big_endian(addresses)});
  return fields;
}

/// Round the left parcel from the lower middle node to the upper one, in `count` points.
std::vector<std::int32_t> long_way(int count) {
  std::vector<std::int32_t> addresses{middle_x, low_y};
  for (int i = 1; i <= count - 4; ++i) {
    addresses.insert(addresses.end(), {middle_x - i * 10, low_y});
  }
  addresses.insert(addresses.end(), {left_x, low_y, left_x, high_y, middle_x, high_y});
  return addresses;
}

void write_module(std::string_view name, const PlainFields& descriptions,
                  const std::vector<PlainFields>& records, char leader = 'D') {
  write_file("in/tr01" + lower(std::string(name)) + ".ddf",
             foreign_module(descriptions, records, leader));
}

void write_cross_references(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::vector<PlainFields> rows;
  for (const auto& [from, to] : pairs) {
    rows.push_back(
        {{"CATX", fmt::format("CATX|{}|{}|Composite|{}|Other", rows.size() + 1, from, to)}});
  }
  write_module("CATX", {{"CATX", "1600;&CATX|MODN!RCID!NAM1!TYP1!NAM2!TYP2|(A,I,4A)"}}, rows);
}

/// Regions out of order, with a polygon twice and a member of no module; sections whose routes
/// are named by ids that are not their places.
void write_composites() {
  const PlainFields fields{{"COMP", "1600;&COMPOSITE|MODN!RCID!OBRP|(A,I,A)"},
                           {"ATID", "1600;&ATTRIBUTE ID|MODN!RCID|(A,I)"},
                           {"CPID", "1600;&COMPOSITE ID|MODN!RCID|(A,I)"},
                           {"FRID", "2600;&FOREIGN ID|*MODN!RCID|(A,I)"}};
  const auto composite = [](std::string_view module, int id, const std::string& members) {
    return PlainFields{{"COMP", std::string(module) + "|" + std::to_string(id) + "|FF"},
                       {"FRID", members}};
  };
  std::vector<PlainFields> regions = {composite("FF01", 5, "PC01|20|PC01|30|PC01|20|XX01|1"),
                                      composite("FF01", 2, "PC01|30|PC01|10")};
  regions[0].push_back(reference("ATID", "AR01", 1).front());
  regions[1].push_back(reference("ATID", "AR01", 2).front());
  write_module("FF01", fields, regions);

  std::vector<PlainFields> sections;
  for (const auto& [id, route] : {std::pair{1, 40}, {2, 40}, {3, 30}}) {
    sections.push_back(composite("FF02", id, "LE01|" + std::to_string(id)));
    sections.back().push_back(reference("CPID", "FF03", route).front());
  }
  write_module("FF02", fields, sections);
  write_module("FF03", fields,
               {composite("FF03", 40, "FF02|1|FF02|2"), composite("FF03", 30, "FF02|3")});

  const PlainFields attribute_fields{{"ATPR", "1600;&ATTRIBUTE PRIMARY|MODN!RCID|(A,I)"},
                                     {"ATTP", "1600;&ATTRIBUTES|USE|(A)"}};
  write_module("AR01", attribute_fields,
               {{{"ATPR", "AR01|1"}, {"ATTP", "farm"}}, {{"ATPR", "AR01|2"}, {"ATTP", "yard"}}});

  write_cross_references({{"FF01", "PC01"}, {"FF01", "AR01"}, {"FF02", "LE01"}, {"FF03", "FF02"}});
}

/// One entity point, in polygon 30, with these attribute references.
void write_entity_points(const std::vector<std::string>& attributes) {
  PlainFields point{{"PNTS", "NE01|7|NE"}, {"SADR", big_endian({right_x - 3000, low_y + 2000})}};
  for (const std::string& attribute : attributes)
    point.emplace_back("ATID", attribute);
  write_module("NE01",
               {{"PNTS", "1600;&ENTITY POINT|MODN!RCID!OBRP|(A,I,A)"},
                {"SADR", "1600;&SPATIAL ADDRESS|X!Y|(2B(32))"},
                {"ATID", "1600;&ATTRIBUTE ID|MODN!RCID|(A,I)"}},
               {point});
}

void write_transfer(int long_chain = 1000) {
  const PlainFields point_fields{{"PNTS", "1600;&POINT-NODE|MODN!RCID!OBRP|(A,I,A)"},
                                 {"SADR", "1600;&SPATIAL ADDRESS|X!Y|(2B(32))"}};
  write_module("NO01", point_fields,
               {{{"PNTS", "NO01|100|NO"}, {"SADR", big_endian({middle_x, low_y})}},
                {{"PNTS", "NO01|200|NO"}, {"SADR", big_endian({middle_x, high_y})}}});

  const PlainFields polygon_fields{{"POLY", "1600;&POLYGON|MODN!RCID!OBRP|(A,I,A)"},
                                   {"ATID", "1600;&ATTRIBUTE ID|MODN!RCID|(A,I)"}};
  std::vector<PlainFields> polygons;
  for (const auto& [id, kind, attribute] :
       {std::tuple{10, "PW", 1}, {20, "PC", 2}, {30, "PC", 3}}) {
    polygons.push_back({{"POLY", "PC01|" + std::to_string(id) + "|" + kind},
                        reference("ATID", "AP01", attribute).front()});
  }
  write_module("PC01", polygon_fields, polygons, 'R');

  const PlainFields line_fields{{"LINE", "1600;&LINE|MODN!RCID!OBRP|(A,I,A)"},
                                {"SNID", "1600;&START NODE|MODN!RCID|(A,I)"},
                                {"ENID", "1600;&END NODE|MODN!RCID|(A,I)"},
                                {"PIDL", "1600;&LEFT POLYGON|MODN!RCID|(A,I)"},
                                {"PIDR", "1600;&RIGHT POLYGON|MODN!RCID|(A,I)"},
                                {"ATID", "1600;&ATTRIBUTE ID|MODN!RCID|(A,I)"},
                                {"SADR", "2600;&SPATIAL ADDRESS|*X!Y|(2B(32))"}};
  write_module(
      "LE01", line_fields,
      {chain(1, {100, 200}, {10, 20}, long_way(long_chain), {}),
       chain(2, {200, 100}, {10, 30},
             {middle_x, high_y, right_x, high_y, right_x, low_y, middle_x, low_y}, {1, 2, 3}),
       chain(3, {100, 200}, {20, 30}, {middle_x, low_y, middle_x, high_y}, {})});

  const PlainFields attribute_fields{{"ATPR", "1600;&ATTRIBUTE PRIMARY|MODN!RCID|(A,I)"},
                                     {"ATTP", "1600;&ATTRIBUTES|NAME|(A)"}};
  write_module("AP01", attribute_fields,
               {{{"ATPR", "AP01|1"}, {"ATTP", "Outside"}},
                {{"ATPR", "AP01|2"}, {"ATTP", "Ames"}},
                {{"ATPR", "AP01|3"}, {"ATTP", "Birch"}}});
  write_module("AL01", attribute_fields,
               {{{"ATPR", "AL01|1"}, {"ATTP", "Ring"}},
                {{"ATPR", "AL01|2"}, {"ATTP", "Lane"}},
                {{"ATPR", "AL01|3"}, {"ATTP", "Fence"}}});

  write_entity_points({"AP01|3"});
  write_composites();
  write_global_modules("in",
                       {{"NO01", "Point-Node", 2, "PARCELS"},
                        {"NE01", "Entity point", 1, "PARCELS"},
                        {"FF01", "Composite", 2, "PARCELS"},
                        {"FF02", "Composite", 3, "PARCELS"},
                        {"FF03", "Composite", 2, "PARCELS"},
                        {"AR01", "Attribute Primary", 2},
                        {"CATX", "Catalog/Cross-Reference", 4},
                        {"PC01", "GT-polygon composed of chains", 3, "PARCELS"},
                        {"LE01", "Complete chain", 3, "PARCELS"},
                        {"AP01", "Attribute Primary", 3},
                        {"AL01", "Attribute Primary", 3}},
                       "SDTS TOPOLOGICAL VECTOR PROFILE");
}

class ForeignImport : public testing::Test {
 protected:
  TempWorkspace workspace_;
};

TEST_F(ForeignImport, ResolvesIdsAndSplitsLongChains) {
  write_transfer();
  const Outcome outcome = zorexec({"sdts", "import", "in/tr01", "map"});
  ASSERT_EQ(outcome.status, 0) << outcome;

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

  EXPECT_THAT(numbers_in("MAP.PAT", "MAP-ID"), ElementsAre(0, 20, 30));
  EXPECT_THAT(numbers_in("MAP.PAT", "MODN_ID"), ElementsAre(1, 2, 3));
  EXPECT_THAT(numbers_in("MAP.PAT", "AREA"), ElementsAre(-20000, 10000, 10000));
  EXPECT_THAT(texts_in("MAP.AP01", "NAME"), ElementsAre("Outside", "Ames", "Birch"));
  EXPECT_THAT(numbers_in("MAP.AJOIN", "MAP-ID"), ElementsAre(2, 2, 2));
  EXPECT_THAT(numbers_in("MAP.AJOIN", "MODN_ID"), ElementsAre(1, 2, 3));
  EXPECT_THAT(numbers_in("MAP.AAT", "MAP-ID"), ElementsAre(1, 2, 3, 1, 1));
  EXPECT_THAT(numbers_in("MAP.AAT", "TNODE#"), ElementsAre(3, 1, 2, 4, 2));
  EXPECT_THAT(texts_in("MAP.AL01", "NAME"), ElementsAre("Ring", "Lane", "Fence"));

  EXPECT_THAT(all_of(TICOPN("map")),
              ElementsAre(Tic{1, {500000, 4000000}}, Tic{2, {500200, 4000000}},
                          Tic{3, {500200, 4000100}}, Tic{4, {500000, 4000100}}));
}

TEST_F(ForeignImport, ReadsRegionsSectionsAndRoutes) {
  write_transfer();
  const Outcome outcome = zorexec({"sdts", "import", "in/tr01", "map"});
  ASSERT_EQ(outcome.status, 0) << outcome;
  EXPECT_THAT(outcome.err, testing::HasSubstr("Can not resolved FRID XX01 1"));
  EXPECT_THAT(outcome.err, testing::HasSubstr("duplicate PC ID 2"));

  EXPECT_EQ(all_of(PALOPN3("map", "FF01")).size(), 2U);
  EXPECT_THAT(numbers_in("MAP.PATFF01", "AREA"), ElementsAre(20000, 10000));
  EXPECT_THAT(numbers_in("MAP.PATFF01", "MODN_ID"), ElementsAre(1, 2));
  EXPECT_THAT(texts_in("MAP.AR01", "USE"), ElementsAre("farm", "yard"));

  // The sections go into the subclass of the routes that list them.
  EXPECT_THAT(numbers_in("MAP.SECFF03", "ARCLINK#"), ElementsAre(1, 2, 3));
  EXPECT_THAT(numbers_in("MAP.SECFF03", "ROUTELINK#"), ElementsAre(1, 1, 2));
  EXPECT_THAT(numbers_in("MAP.SECFF03", "T-POS"), ElementsAre(100, 100, 100));
  EXPECT_FALSE(table_exists(DABPTH("MAP.SECFF02")));
  EXPECT_THAT(numbers_in("MAP.RATFF03", "FF03-ID"), ElementsAre(40, 30));
}

TEST_F(ForeignImport, MakesPointsThatShareTheAreaCoveragesTables) {
  struct Case {
    std::vector<std::string> attributes;
    std::vector<std::string> relates;  // RELATION FROM_TABLE > TO_TABLE
    std::string name;                  // of the point through the relates
  };
  const Case cases[] = {
      {{"AP01|3"}, {"AP01 !PITS.PAT > !MAP.AP01"}, "AP01//NAME"},
      {{"AL01|2", "AP01|3"},
       {"XJOIN !PITS.PAT > !PITS.XJOIN", "AL01 !PITS.XJOIN > !MAP.AL01",
        "AP01 !PITS.XJOIN > !MAP.AP01"},
       "XJOIN//AL01//NAME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all("in");
    for (const char* cover : {"map", "pits"})
      static_cast<void>(CDELET(cover));
    write_transfer();
    write_entity_points(c.attributes);
    const Outcome outcome = zorexec({"sdts", "import", "in/tr01", "map", "--points", "pits"});
    ASSERT_EQ(outcome.status, 0) << outcome;
    const std::vector<Label> pits = all_of(LABOPN("pits"));
    ASSERT_EQ(pits.size(), 1U);
    EXPECT_EQ(pits[0].user_id, 7);
    EXPECT_EQ(pits[0].point, (Point{500170, 4000020}));
    EXPECT_THAT(numbers_in("PITS.PAT", "PITS-ID"), ElementsAre(7));
    EXPECT_FALSE(table_exists(DABPTH("PITS.AP01")));
    EXPECT_FALSE(table_exists(DABPTH("PITS.AL01")));

    const std::vector<std::string> names = texts_in("PITS.RELX", "RELATION");
    const std::vector<std::string> from = texts_in("PITS.RELX", "FROM_TABLE");
    const std::vector<std::string> to = texts_in("PITS.RELX", "TO_TABLE");
    std::vector<std::string> relates;
    for (std::size_t i = 0; i < names.size(); ++i)
      relates.push_back(names[i] + " " + from.at(i) + " > " + to.at(i));
    EXPECT_THAT(relates, testing::UnorderedElementsAreArray(c.relates));

    ASSERT_EQ(relsetC("pits.rel"), Status::ok);
    const Table points = DABOPN(DABPTH("PITS.PAT"));
    Record row = DABIBF(*points);
    ASSERT_EQ(DABGET(*points, 1, row), ReadStatus::ok);
    const ItemLookup name = DABEX2(*points, c.name);
    ASSERT_TRUE(name) << c.name;
    EXPECT_EQ(row.text(name.item), c.attributes.front() == "AL01|2" ? "Lane" : "Birch");
  }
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
  EXPECT_THAT(outcome.err, testing::HasSubstr("Do not support one to many relation"));
  EXPECT_THAT(outcome.err, testing::HasSubstr(" Region subclass FF01 is left out."));
  EXPECT_FALSE(PALEXI("map") && PALOPN3("map", "FF01"));
  EXPECT_THAT(numbers_in("MAP.SECFF03", "ARCLINK#"), ElementsAre(1, 2, 3));
}

TEST_F(ForeignImport, GoesOutAgainWithItsRelates) {
  write_transfer();
  ASSERT_EQ(zorexec({"sdts", "import", "in/tr01", "map"}).status, 0);
  const Outcome exported = zorexec({"sdts", "export", "map", "out/TR01"});
  ASSERT_EQ(exported.status, 0) << exported;
  const Outcome imported = zorexec({"sdts", "import", "out/TR01", "copy"});
  ASSERT_EQ(imported.status, 0) << imported;

  const auto relates = [](const std::string& cover) {
    const std::string table = upper(cover) + ".RELX";
    const std::vector<std::string> names = texts_in(table, "RELATION");
    const std::vector<std::string> from = texts_in(table, "FROM_TABLE");
    const std::vector<std::string> to = texts_in(table, "TO_TABLE");
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < names.size(); ++i) {
      lines.push_back(names[i] + " " + from.at(i).substr(from[i].find('.')) + " > " +
                      to.at(i).substr(to[i].find('.')));
    }
    return lines;
  };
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
  EXPECT_EQ(row.text(name.item), "Ring");
}

TEST_F(ForeignImport, PointsGoOutAgainWithTheirJoinTable) {
  write_transfer();
  write_entity_points({"AL01|2", "AP01|3"});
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
    EXPECT_THAT(numbers_in("MAP.SREF", "SFAX"), ElementsAre(0.01));
    EXPECT_THAT(numbers_in("MAP.SREF", "XORG"), ElementsAre(500000));
  }
}

TEST_F(ForeignImport, ReportsItsStepsOnlyWhenVerbose) {
  write_transfer();
  const std::vector<std::string> steps = {
      " Creating arc file from LE01... ", " Creating polygon topology...",
      " Creating PAT scan from PC01... ", " Attribute primary module AP01 as DABL MAP.AP01."};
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

TEST_F(ForeignImport, CutsAVeryLongChainIntoNineArcs) {
  write_transfer(4000);
  const Outcome outcome = zorexec({"sdts", "import", "in/tr01", "map"});
  ASSERT_EQ(outcome.status, 0) << outcome;
  EXPECT_EQ(all_of(ARCOPN("map")).size(), 9U + 2U);
  EXPECT_THAT(numbers_in("MAP.PAT", "AREA"), ElementsAre(-20000, 10000, 10000));
}

}  // namespace
}  // namespace zor::test
