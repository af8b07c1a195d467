// A transfer as another producer might write it: lower-case file names, its own field orders and
// entry-map widths, record ids that are not 1 to n, a chain too long for one arc.

#include <gmock/gmock.h>

#include "coverages/drawing.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkfeat/features/feature_files.h"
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

  write_global_modules("in",
                       {{"NO01", "Point-Node", 2, "PARCELS"},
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

TEST_F(ForeignImport, CutsAVeryLongChainIntoNineArcs) {
  write_transfer(4000);
  const Outcome outcome = zorexec({"sdts", "import", "in/tr01", "map"});
  ASSERT_EQ(outcome.status, 0) << outcome;
  EXPECT_EQ(all_of(ARCOPN("map")).size(), 9U + 2U);
  EXPECT_THAT(numbers_in("MAP.PAT", "AREA"), ElementsAre(-20000, 10000, 10000));
}

}  // namespace
}  // namespace zor::test
