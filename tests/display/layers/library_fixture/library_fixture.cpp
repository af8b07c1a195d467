#include "display/layers/library_fixture/library_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/names.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/keyed_tables.h"
#include "platform/vkfeat/tables/ordering.h"
#include "platform/vkfeat/tables/table.h"
#include "zorlib/libraries/tilings.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

void require(bool condition, const std::string& what) {
  if (condition) return;
  ADD_FAILURE() << "library fixture: " << what;
  throw std::runtime_error("library fixture: " + what);
}

std::string moss_header(int id, std::string_view name, std::size_t count) {
  char line[96];
  std::snprintf(line, sizeof line, "%5d          %-30.30s     %5zu\n", id,
                std::string(name).c_str(), count);
  return line;
}

std::string moss_point(const std::array<double, 2>& p) {
  char line[96];
  std::snprintf(line, sizeof line, "%11.2f%11.2f        \n", p[0], p[1]);
  return line;
}

std::vector<std::array<double, 2>> ring(const std::array<double, 4>& box) {
  return {{box[0], box[1]}, {box[0], box[3]}, {box[2], box[3]}, {box[2], box[1]}, {box[0], box[1]}};
}

std::array<double, 4> inset(const std::array<double, 4>& box, double by) {
  return {box[0] + by, box[1] + by, box[2] - by, box[3] - by};
}

/// Opens the attribute table for writing and adds the items that are not there yet.
Table table_with(const fs::path& cover, FeatureClass feature_class,
                 const std::vector<ItemDefinition>& items) {
  auto table = DABOAT(cover.string(), feature_class, {}, TableAccess::update);
  require(static_cast<bool>(table), "attribute table of " + cover.string());
  for (const auto& item : items) {
    if (!DABEXI(*table, item.name)) {
      require(DABADI(*table, item) == AddItemStatus::ok, "item " + item.name);
    }
  }
  return table;
}

ItemDescriptor item_of(TableHandle table, std::string_view name) {
  const auto item = DABEXI(table, name);
  require(item.has_value(), std::string(name));
  return *item;
}

/// Sets OBJECT__ID of the parcel (record 2, after the universe polygon) and writes the keyed
/// index of OBJECT__ID to record numbers beside the table.
void mark_parcel(const fs::path& cover, int object_id) {
  auto table =
      table_with(cover, FeatureClass::polygon, {{"OBJECT__ID", ItemType::binary, 4, 11, 0}});
  const auto item = item_of(*table, "OBJECT__ID");
  Record row = DABIBF(*table);
  require(record_count(*table) == 2, "one parcel in " + cover.string());
  require(DABGET(*table, 2, row) == ReadStatus::ok &&
              row.set(item, object_id) == EncodeStatus::ok &&
              DABPUT(*table, 2, std::string_view(row.data(), row.size())) == Status::ok,
          "parcel of " + cover.string());
  auto index = MTCRE(DABCNM(*table, DABORD(*table, "OBJECT__ID")), item);
  require(index && MTADD(*index, {static_cast<double>(object_id), {}}, 2) == Status::ok &&
              MTCLS(index.release()) == Status::ok,
          "mapsection index of " + cover.string());
}

/// The template's keyed index of OBJECT__ID to the INDEX records of the tiles holding each object.
void write_cross_tile_index(const fs::path& cover, const std::vector<int>& record_of_tile) {
  auto table =
      table_with(cover, FeatureClass::polygon, {{"OBJECT__ID", ItemType::binary, 4, 11, 0}});
  const auto item = item_of(*table, "OBJECT__ID");
  auto index = MTCRE(DABCNM(*table, DABORD(*table, "OBJECT__ID")), item);
  require(static_cast<bool>(index), "cross-tile index of " + cover.string());
  for (std::size_t tile = 0; tile < LibraryFixture::object_ids.size(); ++tile) {
    require(MTADD(*index, {static_cast<double>(LibraryFixture::object_ids[tile]), {}},
                  record_of_tile.at(tile)) == Status::ok,
            "cross-tile entry");
  }
  require(MTCLS(index.release()) == Status::ok, "cross-tile index written");
}

void make_layer_coverages(const fs::path& directory, const std::array<double, 4>& box,
                          bool with_wells) {
  make_coverage(directory / "parcels", "poly", {ring(inset(box, 10))});
  make_coverage(directory / "roads", "line",
                {{{box[0] + 5, (box[1] + box[3]) / 2}, {box[2] - 5, (box[1] + box[3]) / 2}}});
  if (with_wells) {
    make_coverage(directory / "wells", "point", {{{(box[0] + box[2]) / 2, box[1] + 5}}});
  }
}

/// The tile that holds `point`, from 1; 0 for none.
int tile_at(const std::vector<std::array<double, 4>>& boxes, Point point) {
  for (std::size_t n = 0; n < boxes.size(); ++n) {
    const auto& b = boxes[n];
    if (point.x > b[0] && point.x < b[2] && point.y > b[1] && point.y < b[3]) {
      return static_cast<int>(n) + 1;
    }
  }
  return 0;
}

struct IndexRecord {
  bool blank_location = false;
  std::array<bool, 3> present{true, true, true};
};

/// The INDEX coverage: one polygon per tile, with its items filled by where its label lies.
/// Answers the INDEX record of each tile.
std::vector<int> make_index(const fs::path& location,
                            const std::vector<std::array<double, 4>>& boxes,
                            const std::vector<IndexRecord>& records) {
  const fs::path index = location / "database" / "index";
  std::vector<std::vector<std::array<double, 2>>> rings;
  for (const auto& box : boxes)
    rings.push_back(ring(box));
  make_coverage(index, "poly", rings);
  auto table = table_with(index, FeatureClass::polygon,
                          {{"INDEX-ID", ItemType::binary, 4, 11, 0},
                           {"LOCATION", ItemType::character, 128, 128},
                           {"TILE-NAME", ItemType::character, 32, 32},
                           {"PARCELS", ItemType::character, 1, 1},
                           {"ROADS", ItemType::character, 1, 1},
                           {"WELLS", ItemType::character, 1, 1}});
  const std::array<ItemDescriptor, 3> presence{item_of(*table, "PARCELS"), item_of(*table, "ROADS"),
                                               item_of(*table, "WELLS")};
  auto labels = LABOPN(index.string());
  require(static_cast<bool>(labels), "labels of the INDEX coverage");
  Label label;
  std::int32_t number = 0;
  std::vector<int> record_of_tile(boxes.size(), 0);
  while (FeatureFile<Label>::read_next(*labels, number, label) == FeatureRead::ok) {
    const int tile = tile_at(boxes, label.point);
    require(tile != 0 && label.polygon >= 2, "INDEX label inside a tile");
    const IndexRecord& wanted = records.at(static_cast<std::size_t>(tile) - 1);
    Record row = DABIBF(*table);
    require(DABGET(*table, label.polygon, row) == ReadStatus::ok, "INDEX record");
    const std::string name = "tile_" + std::to_string(tile);
    bool encoded = row.set(item_of(*table, "INDEX-ID"), tile) == EncodeStatus::ok &&
                   row.set(item_of(*table, "LOCATION"), wanted.blank_location ? "" : name) ==
                       EncodeStatus::ok &&
                   row.set(item_of(*table, "TILE-NAME"), name) == EncodeStatus::ok;
    for (std::size_t layer = 0; layer < presence.size(); ++layer) {
      encoded =
          encoded && row.set(presence[layer], wanted.present[layer] ? "P" : "") == EncodeStatus::ok;
    }
    require(encoded && DABPUT(*table, label.polygon, std::string_view(row.data(), row.size())) ==
                           Status::ok,
            "INDEX record written");
    record_of_tile.at(static_cast<std::size_t>(tile) - 1) = label.polygon;
  }
  require(std::ranges::count(record_of_tile, 0) == 0, "every INDEX polygon labelled");
  return record_of_tile;
}

void make_layers_table(const fs::path& location) {
  const TableName name{(location / "database" / "dabl").string(), "zor", "layers"};
  const std::vector<ItemDefinition> items{{"NAME", ItemType::character, 16, 16},
                                          {"COVERAGE", ItemType::character, 32, 32}};
  auto table = DABDEF(name, items);
  require(static_cast<bool>(table), "layers table");
  const auto layer = item_of(*table, "NAME");
  const auto coverage = item_of(*table, "COVERAGE");
  int number = 0;
  for (const auto& [n, c] :
       {std::pair{"PARCELS", "parcels"}, {"ROADS", "roads"}, {"WELLS", "wells"}}) {
    Record row = DABIBF(*table);
    require(row.set(layer, n) == EncodeStatus::ok && row.set(coverage, c) == EncodeStatus::ok &&
                DABPUT(*table, ++number, std::string_view(row.data(), row.size())) == Status::ok,
            "layers record");
  }
}

void make_catalogue(const fs::path& home,
                    const std::vector<std::pair<std::string, fs::path>>& rows) {
  fs::create_directories(home / "tables" / "dabl");
  const TableName name{(home / "tables" / "dabl").string(), "ZOR", "LIBRARIES"};
  auto table =
      DABDEF(name, std::vector<ItemDefinition>{{"NAME", ItemType::character, 32, 32},
                                               {"LOCATION", ItemType::character, 128, 128}});
  require(static_cast<bool>(table), "catalogue");
  int number = 0;
  for (const auto& [library, location] : rows) {
    Record row = DABIBF(*table);
    require(row.set(item_of(*table, "NAME"), library) == EncodeStatus::ok &&
                row.set(item_of(*table, "LOCATION"), location.string()) == EncodeStatus::ok &&
                DABPUT(*table, ++number, std::string_view(row.data(), row.size())) == Status::ok,
            "catalogue record");
  }
}

std::vector<int> make_library(const fs::path& location,
                              const std::vector<std::array<double, 4>>& boxes,
                              const std::vector<IndexRecord>& records) {
  fs::create_directories(location);
  make_layer_coverages(location, LibraryFixture::tile_boxes[0], true);
  for (std::size_t tile = 0; tile < LibraryFixture::tile_boxes.size(); ++tile) {
    const fs::path directory = location / ("tile_" + std::to_string(tile + 1));
    fs::create_directories(directory);
    make_layer_coverages(directory, LibraryFixture::tile_boxes[tile], records[tile].present[2]);
    mark_parcel(directory / "parcels", LibraryFixture::object_ids[tile]);
  }
  auto record_of_tile = make_index(location, boxes, records);
  write_cross_tile_index(location / "parcels", record_of_tile);
  make_layers_table(location);
  return record_of_tile;
}

}  // namespace

void make_coverage(const fs::path& cover, std::string_view feature_class,
                   const std::vector<std::vector<std::array<double, 2>>>& features) {
  std::string moss;
  int id = 0;
  for (const auto& points : features) {
    ++id;
    moss += moss_header(id, "FEATURE " + std::to_string(id), points.size());
    for (const auto& point : points)
      moss += moss_point(point);
  }
  const fs::path file = cover.string() + ".moss";
  write_file(file, moss);
  const Outcome imported = zorexec(
      {"moss", "import", file.string(), cover.string(), "--class", std::string(feature_class)});
  require(imported.status == 0,
          "moss import of " + cover.string() + ": " + imported.out + imported.err);
  fs::remove(file);
  if (feature_class == "poly") {
    const Outcome built = zorexec({"topology", cover.string(), "--class", "poly"});
    require(built.status == 0, "topology of " + cover.string() + ": " + built.err);
  }
}

LibraryFixture build_library_fixture() {
  const fs::path root = fs::current_path();
  ::unsetenv("ZORHOME");  // the programs are found through it, so not in a fixture built before
  const fs::path managed = root / "managed";
  LibraryFixture fixture{root / "home", managed / "towns", root / "plain"};
  fs::create_directories(fixture.home / "quillary");
  write_file(fixture.home / "quillary" / "db",
             "LOCATION " + managed.string() + "\nNODE local\nDATABASE# 1\n");
  make_catalogue(fixture.home, {{"PLAIN", fixture.plain}, {"GONE", root / "gone"}});

  const std::vector<std::array<double, 4>> four(LibraryFixture::tile_boxes.begin(),
                                                LibraryFixture::tile_boxes.end());
  fixture.towns_records = make_library(fixture.towns, four, std::vector<IndexRecord>(4));
  const Box extent{0, 0, 200, 100};
  require(
      Tiling_Default((fixture.towns / "tiles.ts").string(), "tiles", extent, 2) == TilingCode::ok,
      "tiling of TOWNS");

  auto five = four;
  five.push_back({200, 0, 220, 20});
  std::vector<IndexRecord> plain(5);
  plain[2].present[2] = false;
  plain[4].blank_location = true;
  fixture.plain_records = make_library(fixture.plain, five, plain);
  // Last, since the programs that made the coverages are found through it.
  ::setenv("ZORHOME", fixture.home.c_str(), 1);
  return fixture;
}

}  // namespace zor::test
