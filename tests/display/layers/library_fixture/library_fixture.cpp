/*
 * Builds two tiled libraries under the current directory, with the home directory through which
 * the library routines find them. Boxes and object ids from the layout become MOSS text, which
 * external programs turn into coverages. The features are then read back and matched to their
 * boxes by position, and the feature numbers found this way tie the ids to attribute records and
 * keyed indexes. Order matters: coverages are made while ZORHOME is unset, and INDEX records must
 * exist before the cross-tile indexes that point at them. A failed step throws and leaves on disk
 * what was already written.
 */
#include "display/layers/library_fixture/library_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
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

// A failure is also recorded with GoogleTest, so a test that catches the exception still fails.
void require(bool condition, const std::string& what) {
  if (condition) return;
  ADD_FAILURE() << "library fixture: " << what;
  throw std::runtime_error("library fixture: " + what);
}

// Lays out 55 columns and a newline: 5 for the id, 10 blank, 30 for the name, 5 blank, 5 for the
// point count. The name is padded or cut to fit, but an id or count of more than five digits would
// shift what follows.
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

// Repeats the first corner to close the ring: {0, 0, 10, 5} gives (0,0), (0,5), (10,5), (10,0),
// (0,0).
std::vector<std::array<double, 2>> ring(const std::array<double, 4>& box) {
  return {{box[0], box[1]}, {box[0], box[3]}, {box[2], box[3]}, {box[2], box[1]}, {box[0], box[1]}};
}

// Both sides of the box must be longer than twice `by`, or opposite edges meet or cross.
std::array<double, 4> inset(const std::array<double, 4>& box, double by) {
  return {box[0] + by, box[1] + by, box[2] - by, box[3] - by};
}

/// Opens the attribute table for writing and adds the items that are not there yet.
Table table_with(const fs::path& cover, FeatureClass feature_class,
                 const std::vector<ItemDefinition>& items) {
  auto table = DABOAT(cover.string(), feature_class, {}, TableAccess::update);
  require(static_cast<bool>(table), "attribute table of " + cover.string());
  for (const auto& item : items) {
    // An item already there keeps its definition, which is not compared with the one asked for.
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

/// The boxes of `count` features laid out in rows of four inside `box`, inset from each other.
std::vector<std::array<double, 4>> cells(const std::array<double, 4>& box, std::size_t count) {
  // Fewer than four features share the full width. Five in {0, 0, 100, 50} need (5 + 3) / 4 = 2
  // rows, so a cell is 25 by 25; n = 4 falls in column 0 of row 1, {0, 25, 25, 50}, and the inset
  // makes it {2, 27, 23, 48}. A count of 0 gives an empty list.
  constexpr std::size_t columns = 4;
  const std::size_t rows = (count + columns - 1) / columns;
  const double width = (box[2] - box[0]) / static_cast<double>(std::min(count, columns));
  const double height = (box[3] - box[1]) / static_cast<double>(rows);
  std::vector<std::array<double, 4>> found;
  for (std::size_t n = 0; n < count; ++n) {
    const double x = box[0] + width * static_cast<double>(n % columns);
    const double y = box[1] + height * static_cast<double>(n / columns);
    // The inset leaves a gap of 4 between neighbours, so cells must be wider and taller than 4.
    found.push_back(inset({x, y, x + width, y + height}, 2));
  }
  return found;
}

/// The cell that holds `point`, from 0; none when no cell does.
std::optional<std::size_t> cell_at(const std::vector<std::array<double, 4>>& boxes, Point point) {
  for (std::size_t n = 0; n < boxes.size(); ++n) {
    const auto& b = boxes[n];
    // Strict comparisons: a point on an edge belongs to no cell.
    if (point.x > b[0] && point.x < b[2] && point.y > b[1] && point.y < b[3]) return n;
  }
  return std::nullopt;
}

/// Each feature's number with the point that places it: a polygon's label, a point, the middle
/// of an arc's first segment.
std::vector<std::pair<int, Point>> placed_features(const fs::path& cover,
                                                   FeatureClass feature_class) {
  std::vector<std::pair<int, Point>> found;
  std::int32_t number = 0;
  if (feature_class == FeatureClass::arc) {
    auto arcs = ARCOPN(cover.string());
    require(static_cast<bool>(arcs), "arcs of " + cover.string());
    // The reader advances `number`; nothing in the loop does. Any answer but ok ends the loop, and
    // the count check in mark_features catches marked features that were not reached.
    for (Arc arc; ARCRD(*arcs, number, arc) == FeatureRead::ok;) {
      require(arc.points.size() >= 2, "an arc of two points");
      // The ends of a marked arc lie on the left and right edges of its cell, where cell_at finds
      // nothing, so the midpoint identifies the cell.
      found.emplace_back(number, Point{(arc.points[0].x + arc.points[1].x) / 2,
                                       (arc.points[0].y + arc.points[1].y) / 2});
    }
    return found;
  }
  auto labels = LABOPN(cover.string());
  require(static_cast<bool>(labels), "labels of " + cover.string());
  for (Label label; LABRD(*labels, number, label) == FeatureRead::ok;) {
    // A polygon goes by the polygon number its label carries, not by the label's own number.
    found.emplace_back(feature_class == FeatureClass::polygon ? label.polygon : number,
                       label.point);
  }
  return found;
}

/// Sets OBJECT__ID of each feature of `cover` laid out in `boxes` to the id of its box, and writes
/// the keyed index of OBJECT__ID to feature numbers beside the table. Answers the feature number
/// of each id.
std::map<int, int> mark_features(const fs::path& cover, FeatureClass feature_class,
                                 const std::vector<std::array<double, 4>>& boxes,
                                 const std::vector<int>& ids) {
  auto table = table_with(cover, feature_class, {{"OBJECT__ID", ItemType::binary, 4, 11, 0}});
  const auto item = item_of(*table, "OBJECT__ID");
  auto index = MTCRE(DABCNM(*table, DABORD(*table, "OBJECT__ID")), item);
  require(static_cast<bool>(index), "keyed index of " + cover.string());
  std::map<int, int> feature_of;
  // One buffer serves every feature, because DABGET refills it before each change; starting from
  // the stored record keeps its other items.
  Record row = DABIBF(*table);
  for (const auto& [number, point] : placed_features(cover, feature_class)) {
    const auto cell = cell_at(boxes, point);
    if (!cell) continue;  // the universe polygon
    const int id = ids.at(*cell);
    // The chain stops at the first failure, so an index entry is added only after its record was
    // written.
    require(DABGET(*table, number, row) == ReadStatus::ok &&
                row.set(item, id) == EncodeStatus::ok &&
                DABPUT(*table, number, std::string_view(row.data(), row.size())) == Status::ok &&
                MTADD(*index, {static_cast<double>(id), {}}, number) == Status::ok,
            "feature of " + cover.string());
    // A repeated id keeps its first feature, so the check below fails: ids {7, 7, 9} leave two
    // entries against three. Ids must be distinct within a tile's layer.
    feature_of.emplace(id, number);
  }
  // release gives up ownership so that MTCLS can close the index and its status can be tested.
  // When the count is wrong, the index is not released and stays with its owner.
  require(feature_of.size() == ids.size() && MTCLS(index.release()) == Status::ok,
          "every feature of " + cover.string() + " marked");
  return feature_of;
}

/// The template's keyed index of OBJECT__ID to the INDEX records of the tiles holding each object.
void write_cross_tile_index(const fs::path& cover, FeatureClass feature_class,
                            const TileIds& ids_of_tile, const std::vector<int>& record_of_tile) {
  auto table = table_with(cover, feature_class, {{"OBJECT__ID", ItemType::binary, 4, 11, 0}});
  const auto item = item_of(*table, "OBJECT__ID");
  auto index = MTCRE(DABCNM(*table, DABORD(*table, "OBJECT__ID")), item);
  require(static_cast<bool>(index), "cross-tile index of " + cover.string());
  for (std::size_t tile = 0; tile < ids_of_tile.size(); ++tile) {
    for (const int id : ids_of_tile[tile]) {
      // The stored value is the tile's INDEX record, not its number, and an id in several tiles
      // gets an entry for each: ids {{7}, {7, 8}} with records {3, 2} store 7 to 3, 7 to 2 and 8
      // to 2.
      require(MTADD(*index, {static_cast<double>(id), {}}, record_of_tile.at(tile)) == Status::ok,
              "cross-tile entry");
    }
  }
  require(MTCLS(index.release()) == Status::ok, "cross-tile index written");
}

/// A layer's coverage class, its name in the import and in the library.
struct LayerKind {
  std::string_view name;
  std::string_view moss_class;
  FeatureClass feature_class;
};
// IndexRecord::present, the presence items in make_index and the feature arrays use these same
// positions, so a row cannot move alone. make_library also takes position 2 to be wells.
constexpr std::array<LayerKind, 3> layer_kinds{{{"parcels", "poly", FeatureClass::polygon},
                                                {"roads", "line", FeatureClass::arc},
                                                {"wells", "point", FeatureClass::point}}};

/// The features of one layer in `box`: one plain feature, or one marked feature for each id.
std::vector<std::vector<std::array<double, 2>>> layer_features(const LayerKind& kind,
                                                               const std::array<double, 4>& box,
                                                               std::size_t marked) {
  const double middle = (box[1] + box[3]) / 2;
  if (marked == 0) {
    // make_layer_coverages repeats this inset of 10 to find a single marked parcel; the two must
    // stay equal.
    if (kind.feature_class == FeatureClass::polygon) return {ring(inset(box, 10))};
    if (kind.feature_class == FeatureClass::arc)
      return {{{box[0] + 5, middle}, {box[2] - 5, middle}}};
    return {{{(box[0] + box[2]) / 2, box[1] + 5}}};
  }
  std::vector<std::vector<std::array<double, 2>>> features;
  // mark_features later searches these same cells, so both sides must call cells with the same box
  // and count.
  for (const auto& cell : cells(box, marked)) {
    const double y = (cell[1] + cell[3]) / 2;
    if (kind.feature_class == FeatureClass::polygon) {
      features.push_back(ring(cell));
    } else if (kind.feature_class == FeatureClass::arc) {
      features.push_back({{cell[0], y}, {cell[2], y}});
    } else {
      features.push_back({{(cell[0] + cell[2]) / 2, y}});
    }
  }
  return features;
}

/// The ids of each layer, from the layout; parcels always carry theirs.
const TileIds& ids_of(const LibraryLayout& layout, FeatureClass feature_class) {
  if (feature_class == FeatureClass::polygon) return layout.parcels;
  return feature_class == FeatureClass::arc ? layout.roads : layout.wells;
}

/// Makes the coverages of one tile (from 1; 0 the template, laid out as tile 1 without marks) and
/// marks their features; answers the feature numbers of each layer's ids.
std::array<std::map<int, int>, 3> make_layer_coverages(const fs::path& directory,
                                                       const LibraryLayout& layout,
                                                       std::size_t tile, bool with_wells) {
  // The template borrows the first tile's box; without the test, tile - 1 would wrap round to a
  // huge index.
  const auto& box = LibraryFixture::tile_boxes[tile == 0 ? 0 : tile - 1];
  std::array<std::map<int, int>, 3> features;
  for (std::size_t layer = 0; layer < layer_kinds.size(); ++layer) {
    const auto& kind = layer_kinds[layer];
    if (kind.feature_class == FeatureClass::point && !with_wells) continue;
    const std::vector<int> none;
    const auto& ids = tile == 0 ? none : ids_of(layout, kind.feature_class)[tile - 1];
    // A parcel is one polygon for one id; more ids lie in cells of their own.
    const bool one_parcel = kind.feature_class == FeatureClass::polygon && ids.size() == 1;
    // Zero asks layer_features for its one plain polygon, so a single parcel is inset by 10 where
    // a cell would be inset by 2.
    const auto count = one_parcel ? 0 : ids.size();
    make_coverage(directory / kind.name, kind.moss_class, layer_features(kind, box, count));
    // Without ids, the coverage gets no OBJECT__ID or keyed index here. The template always leaves
    // by this path and gets both from write_cross_tile_index if its layer has ids.
    if (ids.empty()) continue;
    const auto boxes = one_parcel ? std::vector{inset(box, 10)} : cells(box, count);
    features[layer] = mark_features(directory / kind.name, kind.feature_class, boxes, ids);
  }
  return features;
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

// `present` follows the order of layer_kinds. Clearing position 2 also stops make_library from
// making that tile's wells coverage, while clearing position 0 or 1 changes only the INDEX item.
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
  // Indexed by tile less one. Accepted polygon numbers start at 2, so a 0 left at the end marks a
  // tile without a label.
  std::vector<int> record_of_tile(boxes.size(), 0);
  while (FeatureFile<Label>::read_next(*labels, number, label) == FeatureRead::ok) {
    // Polygon numbers are not assumed to follow the order of the boxes, so the label's position
    // decides the tile. A label at (210, 10) lies in {200, 0, 220, 20}; if that is the fifth box,
    // records[4] fills the record numbered label.polygon.
    const int tile = tile_at(boxes, label.point);
    require(tile != 0 && label.polygon >= 2, "INDEX label inside a tile");
    const IndexRecord& wanted = records.at(static_cast<std::size_t>(tile) - 1);
    Record row = DABIBF(*table);
    require(DABGET(*table, label.polygon, row) == ReadStatus::ok, "INDEX record");
    const std::string name = "tile_" + std::to_string(tile);
    // Once one item fails, here or in the loop below, no later one is tried and the record is not
    // written.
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

// The COVERAGE values must match the directory names in layer_kinds.
void make_layers_table(const fs::path& location) {
  const TableName name{(location / "database" / "dabl").string(), "zor", "layers"};
  const std::vector<ItemDefinition> items{{"NAME", ItemType::character, 16, 16},
                                          {"COVERAGE", ItemType::character, 32, 32}};
  auto table = DABDEF(name, items);
  require(static_cast<bool>(table), "layers table");
  const auto layer = item_of(*table, "NAME");
  const auto coverage = item_of(*table, "COVERAGE");
  int number = 0;
  // The first pair is spelt out so that the list has an element type to deduce; the bare braces
  // take that type.
  for (const auto& [n, c] :
       {std::pair{"PARCELS", "parcels"}, {"ROADS", "roads"}, {"WELLS", "wells"}}) {
    Record row = DABIBF(*table);
    require(row.set(layer, n) == EncodeStatus::ok && row.set(coverage, c) == EncodeStatus::ok &&
                DABPUT(*table, ++number, std::string_view(row.data(), row.size())) == Status::ok,
            "layers record");
  }
}

// Records are numbered from 1 in the order of `rows`. Locations are stored without checking that
// they exist.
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

// `records` needs an entry for each of `boxes`. The INDEX comes before the cross-tile indexes,
// which store the record numbers that make_index answers.
std::vector<int> make_library(const fs::path& location, const LibraryLayout& layout,
                              const std::vector<std::array<double, 4>>& boxes,
                              const std::vector<IndexRecord>& records,
                              std::array<TileFeatures, 3>* features = nullptr) {
  fs::create_directories(location);
  // The template lies in the library directory itself and has the three layers even where a tile
  // lacks wells. Its answer is dropped because none of its features are marked.
  static_cast<void>(make_layer_coverages(location, layout, 0, true));
  // Runs over the fixed tile boxes, not `boxes`: an extra box gets an INDEX record but no tile
  // directory.
  for (std::size_t tile = 1; tile <= LibraryFixture::tile_boxes.size(); ++tile) {
    const fs::path directory = location / ("tile_" + std::to_string(tile));
    fs::create_directories(directory);
    auto made = make_layer_coverages(directory, layout, tile, records[tile - 1].present[2]);
    for (std::size_t layer = 0; features != nullptr && layer < made.size(); ++layer)
      (*features)[layer][tile - 1] = std::move(made[layer]);
  }
  auto record_of_tile = make_index(location, boxes, records);
  for (const auto& kind : layer_kinds) {
    const auto& ids = ids_of(layout, kind.feature_class);
    // A layer with no ids in any tile gets no cross-tile index, and its template table is left
    // alone.
    if (std::ranges::any_of(ids, [](const auto& tile) { return !tile.empty(); })) {
      write_cross_tile_index(location / kind.name, kind.feature_class, ids, record_of_tile);
    }
  }
  make_layers_table(location);
  return record_of_tile;
}

}  // namespace

// Feature ids count from 1 in the order given. The text file sits beside the cover and is removed
// after the import; a failed import throws first and leaves it there. Only the class poly gets the
// topology step.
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

// An unset variable leaves previous_ empty, which is kept apart from one set to an empty string.
// The guard must be made before build_library_fixture, which changes ZORHOME and does not restore
// it.
HomeGuard::HomeGuard() {
  if (const char* home = std::getenv("ZORHOME")) previous_ = home;
}

HomeGuard::~HomeGuard() {
  if (previous_) {
    ::setenv("ZORHOME", previous_->c_str(), 1);
  } else {
    ::unsetenv("ZORHOME");
  }
}

// Changes ZORHOME for the whole process. If a step throws before the end, the variable stays
// unset.
LibraryFixture build_library_fixture(const LibraryLayout& layout) {
  const fs::path root = fs::current_path();
  ::unsetenv("ZORHOME");  // the programs are found through it, so not in a fixture built before
  const fs::path managed = root / "managed";
  LibraryFixture fixture{root / "home", managed / "towns", root / "plain"};
  fs::create_directories(fixture.home / "quillary");
  // TOWNS is not in the catalogue; what is written here is the path of the directory above it.
  write_file(fixture.home / "quillary" / "db",
             "LOCATION " + managed.string() + "\nNODE local\nDATABASE# 1\n");
  // GONE points at a directory that is not created here, so its entry has no library behind it.
  make_catalogue(fixture.home, {{"PLAIN", fixture.plain}, {"GONE", root / "gone"}});

  const std::vector<std::array<double, 4>> four(LibraryFixture::tile_boxes.begin(),
                                                LibraryFixture::tile_boxes.end());
  std::array<TileFeatures, 3> features;
  // One default record for each of the four boxes: a location and three layers present.
  fixture.towns_records =
      make_library(fixture.towns, layout, four, std::vector<IndexRecord>(4), &features);
  fixture.parcels = std::move(features[0]);
  fixture.roads = std::move(features[1]);
  fixture.wells = std::move(features[2]);
  const Box extent{0, 0, 200, 100};
  require(
      Tiling_Default((fixture.towns / "tiles.ts").string(), "tiles", extent, 2) == TilingCode::ok,
      "tiling of TOWNS");

  auto five = four;
  five.push_back({200, 0, 220, 20});
  std::vector<IndexRecord> plain(5);
  // Position 2 of `plain` is tile 3 and position 2 of `present` is wells, so tile_3 has no wells
  // coverage and its WELLS item is blank.
  plain[2].present[2] = false;
  // Tile 5 is the extra box, which gets no directory, and its INDEX record names none.
  plain[4].blank_location = true;
  fixture.plain_records = make_library(fixture.plain, LibraryLayout{}, five, plain);
  // Last, since the programs that made the coverages are found through it.
  ::setenv("ZORHOME", fixture.home.c_str(), 1);
  return fixture;
}

}  // namespace zor::test
