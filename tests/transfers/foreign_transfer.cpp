/*
 * Writes a small SDTS transfer, module by module, as files under "in". The helpers build fields as
 * plain text with "|" between the values, and write_module turns descriptions and records into one
 * file. Modules refer to each other by name and record id, such as "PC01|20", so an id changed in
 * one must be changed in those that name it. write_transfer writes the modules and ends with the
 * global ones, whose list must agree with the record counts written before.
 */
#include "transfers/foreign_transfer.h"

#include <cstdint>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "harness/workspace.h"
#include "support/text.h"
#include "transfers/sample_transfer.h"

namespace zor::test {
namespace {

// Stored addresses are whole hundredths: y 400010000 stands for 4000100, and the x range of 0 to
// 20000 is 200 wide and starts at 500000.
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
    // Each reference is a list of one field, so it is spliced in rather than pushed back.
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
  // One point before the loop and three after it leave count - 4 to add, 10 units apart. For 1000
  // points the last of them lies at 10000 - 9960 = 40, still right of the corner at 0; from 1004
  // on they would reach it. A count below 4 still gives four points.
  for (int i = 1; i <= count - 4; ++i) {
    addresses.insert(addresses.end(), {middle_x - i * 10, low_y});
  }
  addresses.insert(addresses.end(), {left_x, low_y, left_x, high_y, middle_x, high_y});
  return addresses;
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
  // Record 2 comes before record 1 and names polygon 20 twice. No module XX01 is written, so a
  // reader has to cope with a member it cannot find.
  std::vector<PlainFields> regions = {composite("FF01", 2, "PC01|20|PC01|30|PC01|20|XX01|1"),
                                      composite("FF01", 1, "PC01|30|PC01|10")};
  regions[0].push_back(reference("ATID", "AR01", 1).front());
  regions[1].push_back(reference("ATID", "AR01", 2).front());
  write_module("FF01", fields, regions);

  std::vector<PlainFields> sections;
  // Each pair is a section and its route. A section takes the chain with its own id, and its CPID
  // must agree with the member lists of FF03 below: sections 1 and 2 in route 40, section 3 in
  // route 30.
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

}  // namespace

void write_module(std::string_view name, const PlainFields& descriptions,
                  const std::vector<PlainFields>& records, char leader) {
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

void write_area_point(std::int32_t x, std::int32_t y, int polygon, const std::string& attribute) {
  // write_transfer does not list NA01, so a caller that wants it in the catalogue passes it in the
  // additional modules. The attribute is a whole reference, such as "AP01|3".
  write_module("NA01",
               {{"PNTS", "1600;&AREA POINT|MODN!RCID!OBRP|(A,I,A)"},
                {"SADR", "1600;&SPATIAL ADDRESS|X!Y|(2B(32))"},
                {"ARID", "1600;&AREA ID|MODN!RCID|(A,I)"},
                {"ATID", "1600;&ATTRIBUTE ID|MODN!RCID|(A,I)"}},
               {{{"PNTS", "NA01|1|NA"},
                 {"SADR", big_endian({x, y})},
                 {"ARID", fmt::format("PC01|{}", polygon)},
                 {"ATID", attribute}}});
}

void write_entity_points(const std::vector<std::string>& attributes) {
  // The address is (17000, 400002000), which is (500170, 4000020) on the ground and lies in the
  // right parcel, polygon 30. Its id is 7 although it is the first record.
  PlainFields point{{"PNTS", "NE01|7|NE"}, {"SADR", big_endian({right_x - 3000, low_y + 2000})}};
  for (const std::string& attribute : attributes)
    point.emplace_back("ATID", attribute);
  write_module("NE01",
               {{"PNTS", "1600;&ENTITY POINT|MODN!RCID!OBRP|(A,I,A)"},
                {"SADR", "1600;&SPATIAL ADDRESS|X!Y|(2B(32))"},
                {"ATID", "1600;&ATTRIBUTE ID|MODN!RCID|(A,I)"}},
               {point});
}

void write_transfer(int long_chain, const std::vector<ListedModule>& more) {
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
  // In ISO 8211 the leader R lets later records reuse the first one's leader and directory, so
  // their fields must have equal sizes. Here each id has two digits, each kind two letters and
  // each attribute one digit.
  write_module("PC01", polygon_fields, polygons, 'R');

  const PlainFields line_fields{{"LINE", "1600;&LINE|MODN!RCID!OBRP|(A,I,A)"},
                                {"SNID", "1600;&START NODE|MODN!RCID|(A,I)"},
                                {"ENID", "1600;&END NODE|MODN!RCID|(A,I)"},
                                {"PIDL", "1600;&LEFT POLYGON|MODN!RCID|(A,I)"},
                                {"PIDR", "1600;&RIGHT POLYGON|MODN!RCID|(A,I)"},
                                {"ATID", "1600;&ATTRIBUTE ID|MODN!RCID|(A,I)"},
                                {"SADR", "2600;&SPATIAL ADDRESS|*X!Y|(2B(32))"}};
  // A chain must start and end at the addresses of its two nodes, and its sides follow from its
  // direction. Chain 1 goes from node 100 round the left parcel to node 200, with the outside
  // polygon 10 on its left and 20 on its right; chain 2 returns round the right parcel; chain 3
  // goes up the shared border. Chain 2 alone has attributes, three of them.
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
  // The number is the count of records in the module: three chains give 3 for LE01, and the four
  // pairs in write_composites give 4 for CATX. A record added above must be counted here too.
  std::vector<ListedModule> listed{{"NO01", "Point-Node", 2, "PARCELS"},
                                   {"NE01", "Entity point", 1, "PARCELS"},
                                   {"FF01", "Composite", 2, "PARCELS"},
                                   {"FF02", "Composite", 3, "PARCELS"},
                                   {"FF03", "Composite", 2, "PARCELS"},
                                   {"AR01", "Attribute Primary", 2},
                                   {"CATX", "Catalog/Cross-Reference", 4},
                                   {"PC01", "GT-polygon composed of chains", 3, "PARCELS"},
                                   {"LE01", "Complete chain", 3, "PARCELS"},
                                   {"AP01", "Attribute Primary", 3},
                                   {"AL01", "Attribute Primary", 3}};
  listed.insert(listed.end(), more.begin(), more.end());
  write_global_modules("in", std::move(listed), "SDTS TOPOLOGICAL VECTOR PROFILE");
}

}  // namespace zor::test
