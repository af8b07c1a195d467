// Selections over library layers: a tiled layer of four tiles whose features carry OBJECT__ID keys
// in no order across the tiles, with its cross-tile index. A feature-ID scan of a layer whose keys
// are all selected, against a bare loop that reads the same index files' entries; and the capture
// of a tile's selection into the layer's key list, against a bare loop over the bitmap's set bits
// that looks each feature's key up in an array and sorts the keys.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "display/layers/libraries/installation.h"
#include "display/layers/libraries/library_table.h"
#include "display/selections/fid_scans.h"
#include "display/selections/keylists/keylists.h"
#include "display/selections/layer_scans.h"
#include "display/selections/layer_sets.h"
#include "display/selections/selection_state.h"
#include "display/selections/set_maintenance.h"
#include "harness.h"
#include "library_files.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/keyed_tables.h"
#include "platform/vkfeat/tables/ordering.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "zorlib/libraries/tilings.h"
#include "zorlib/selection/selection.h"

namespace zor::bench {
namespace {

namespace fs = std::filesystem;
using namespace drawing::selections;

constexpr std::int32_t tiles = 4;
constexpr std::int32_t point_class = 1;
constexpr std::string_view layer = "bench.grid.points";
constexpr Box extent{0, 0, 800, 800};
/// The points of each tile but the captured one.
constexpr std::int32_t small_tile = 1000;

void require(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(std::string("layer-selection bench: ") + what);
}

/// Beside the current directory, since a database's location may hold no blank.
fs::path library_root() { return fs::current_path().parent_path() / "bench_layer_library"; }
fs::path library_location() { return library_root() / "managed" / "grid"; }

const ItemDefinition object_id{"OBJECT__ID", ItemType::binary, 4, 11, 0};

/// A point table with OBJECT__ID, and the keyed index file of that item beside it.
struct KeyedPoints {
  Table table;
  ItemDescriptor item;
  std::string index_file;
};

KeyedPoints keyed_points(const fs::path& cover) {
  require(static_cast<bool>(DABCAT(cover.string(), FeatureClass::point)), "point table");
  auto table = DABOAT(cover.string(), FeatureClass::point, {}, TableAccess::update);
  require(static_cast<bool>(table) && DABADI(*table, object_id) == AddItemStatus::ok,
          "OBJECT__ID item");
  const auto item = DABEXI(*table, "OBJECT__ID");
  std::string index_file = DABCNM(*table, DABORD(*table, "OBJECT__ID"));
  return {std::move(table), *item, std::move(index_file)};
}

/// One tile's points, feature n keyed `keys[n - 1]`, and its index of keys to feature numbers.
void make_tile(const fs::path& cover, const Box& box, std::span<const std::int32_t> keys) {
  fs::create_directories(cover.parent_path());
  require(CCREAT(cover.string()) == Status::ok, "tile coverage");
  {
    auto labels = LABCRE(cover.string());
    const auto side = static_cast<std::int32_t>(std::ceil(std::sqrt(keys.size())));
    const double step = (box.xmax - box.xmin) / (side + 1);
    for (std::int32_t n = 0; std::cmp_less(n, keys.size()); ++n) {
      const std::int32_t row = n / side;
      const Point at{box.xmin + step * (n % side + 1), box.ymin + step * (row + 1)};
      require(LABWT(*labels, Label::at(n + 1, 0, at)).has_value(), "label");
    }
    require(labels.close() == Status::ok, "labels written");
  }
  auto points = keyed_points(cover);
  auto index = MTCRE(points.index_file, points.item);
  require(static_cast<bool>(index), "mapsection index");
  Record row = DABIBF(*points.table);
  for (std::int32_t n = 1; std::cmp_less_equal(n, keys.size()); ++n) {
    const auto key = keys[static_cast<std::size_t>(n - 1)];
    require(row.set(points.item, key) == EncodeStatus::ok &&
                DABPUT(*points.table, n, std::string_view(row.data(), row.size())) == Status::ok &&
                MTADD(*index, {static_cast<double>(key), {}}, n) == Status::ok,
            "tile point");
  }
  require(MTCLS(index.release()) == Status::ok && points.table.close() == Status::ok,
          "tile written");
}

/// The library BENCH.GRID of four tiles holding `sizes` points; the keys 1 to their sum are
/// dealt out to the points at random. Answers each tile's keys in feature order.
std::vector<std::vector<std::int32_t>> make_library(const std::array<std::int32_t, tiles>& sizes) {
  const fs::path root = library_root();
  fs::remove_all(root);
  const fs::path location = library_location();
  define_database(root);
  fs::create_directories(location);
  require(CCREAT((location / "points").string()) == Status::ok &&
              LABCRE((location / "points").string()).close() == Status::ok,
          "template");
  make_index_coverage(location, extent, tiles);
  make_points_layer(location);
  require(Tiling_Default((location / "tiles.ts").string(), "tiles", extent, 2) == TilingCode::ok,
          "tiling");
  const auto tiling = Tiling_Load((location / "tiles.ts").string());
  require(tiling && tiling->tile_count == tiles, "four tiles");

  std::vector<std::int32_t> keys(static_cast<std::size_t>(std::reduce(sizes.begin(), sizes.end())));
  std::iota(keys.begin(), keys.end(), 1);
  std::mt19937 random(53);
  std::ranges::shuffle(keys, random);
  std::vector<std::vector<std::int32_t>> tile_keys;
  auto cross = keyed_points(location / "points");
  auto index = MTCRE(cross.index_file, cross.item);
  require(static_cast<bool>(index), "cross-tile index");
  std::size_t first = 0;
  for (std::int32_t tile = 1; tile <= tiles; ++tile) {
    const auto count = static_cast<std::size_t>(sizes[static_cast<std::size_t>(tile - 1)]);
    const std::span<const std::int32_t> dealt(keys.data() + first, count);
    first += count;
    make_tile(location / ("tile_" + std::to_string(tile)) / "points",
              *Tiling_TileBox(*tiling, tile), dealt);
    // The index's values are the tiles' INDEX records, the outside one first.
    for (const auto key : dealt)
      require(MTADD(*index, {static_cast<double>(key), {}}, tile + 1) == Status::ok, "entry");
    tile_keys.emplace_back(dealt.begin(), dealt.end());
  }
  require(MTCLS(index.release()) == Status::ok && cross.table.close() == Status::ok,
          "cross-tile index written");
  ::setenv("ZORHOME", (root / "home").c_str(), 1);
  return tile_keys;
}

void open_library() {
  layers::install_map_libraries();
  layers::LIBINI();
  const std::array names{std::string("BENCH.GRID")};
  require(layers::LIBOPN(names) == layers::OpenStatus::ok, "library set");
}

void close_library() {
  lslclrallC();
  SELEND();
  layers::LIBFIN();
}

/// Every key of the library selected, stored as keys.
void select_every_key(std::int32_t count) {
  const int keys = KEYLIST_Create();
  for (std::int32_t key = 1; key <= count; ++key)
    static_cast<void>(KEYLIST_AddKey(keys, key));
  require(lslsetkeysC(layer, point_class, "", VALSEL(SelectionItem::set_number), keys, count) == 0,
          "keys selected");
  static_cast<void>(KEYLIST_Destroy(keys));
}

/// A feature-ID scan by option 2, each key once: the keys delivered.
std::int64_t scan_keys() {
  const auto channel = lslfidstaC(layer, point_class, "", VALSEL(SelectionItem::set_number), 2);
  require(channel >= 1, "feature-ID scan");
  std::int64_t delivered = 0;
  for (auto next = lslfidnxtC(channel); next.status == 0; next = lslfidnxtC(channel))
    delivered += next.key > 0 && next.feature > 0 ? 1 : 0;
  lslfidendC(channel);
  return delivered;
}

Cost fid_scan(std::int32_t per_tile) {
  static_cast<void>(make_library({per_tile, per_tile, per_tile, per_tile}));
  open_library();
  SELINI();
  select_every_key(tiles * per_tile);
  std::int64_t delivered = 0;
  const Cost cost = measure_here([&] { delivered = scan_keys(); });
  require(delivered == std::int64_t{tiles} * per_tile, "every key delivered once");
  close_library();
  return cost;
}

/// A big-endian value of a keyed index file.
template <typename Value>
Value big_endian(const unsigned char* at) {
  std::uint64_t bits = 0;
  for (std::size_t n = 0; n < sizeof(Value); ++n)
    bits = bits << 8 | at[n];
  return std::bit_cast<Value>(
      static_cast<std::conditional_t<sizeof(Value) == 8, std::uint64_t, std::uint32_t>>(bits));
}

/// The cross-tile index files of the layer: its own and each tile's.
std::vector<fs::path> index_files() {
  std::vector<fs::path> files;
  for (std::int32_t tile = 0; tile <= tiles; ++tile) {
    const fs::path cover = tile == 0
                               ? library_location() / "points"
                               : library_location() / ("tile_" + std::to_string(tile)) / "points";
    const auto table = DABOAT(cover.string(), FeatureClass::point);
    require(static_cast<bool>(table), "point table");
    files.emplace_back(DABCNM(*table, DABORD(*table, "OBJECT__ID")));
  }
  return files;
}

/// Those files read with fread and every entry decoded: a sum of their keys and values.
std::int64_t bare_entries(const std::vector<fs::path>& files) {
  constexpr std::size_t head = 20;
  constexpr std::size_t entry = 12;
  std::int64_t sum = 0;
  std::vector<unsigned char> bytes;
  for (const fs::path& file : files) {
    bytes.resize(fs::file_size(file));
    std::FILE* in = std::fopen(file.c_str(), "rb");
    require(in != nullptr && std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size(),
            "index file read");
    std::fclose(in);
    for (std::size_t at = head; at + entry <= bytes.size(); at += entry) {
      sum += static_cast<std::int64_t>(big_endian<double>(bytes.data() + at)) +
             big_endian<std::int32_t>(bytes.data() + at + 8);
    }
  }
  return sum;
}

/// Every feature of `count` but each eleventh.
Owned<Bitmap> most_features(std::int32_t count) {
  auto chosen = BITCRE();
  for (std::int32_t feature = 1; feature <= count; ++feature)
    static_cast<void>(BITSET(*chosen, feature, feature % 11 != 0));
  return chosen;
}

std::int32_t chosen_count(std::int32_t count) { return count - count / 11; }

/// A scan that replaces the layer's selection, stopped at its last tile with most of that tile's
/// features selected there and none in the tiles before; the tile's index is first read by the
/// capture.
void scan_to_last_tile(std::int32_t count, Bitmap chosen) {
  // Each run starts from a new list, which stands for every key.
  static_cast<void>(
      lslclrC(static_cast<std::int32_t>(ClearOption::current_set), layer, point_class, "", 0));
  require(lslcntC(layer, point_class, "").first == 0, "every key selected");
  lslsetopC(5);
  require(lslstaC(layer, point_class, "", 1) == 0, "layer scan");
  const auto none = BITCRE();
  std::string tile;
  for (std::int32_t visited = 1; visited < tiles; ++visited) {
    require(lslnxtC(tile) == 0, "a tile of the scan");
    SELUBM(tile, point_class, "", *none, {0, small_tile});
  }
  require(lslnxtC(tile) == 0 && tile.ends_with("tile_4/points"), "the last tile");
  SELUBM(tile, point_class, "", chosen, {chosen_count(count), count});
}

/// The capture of the last tile's selection and the commit: the cost of the end of the scan.
Cost capture(std::int32_t count) {
  static_cast<void>(make_library({small_tile, small_tile, small_tile, count}));
  open_library();
  SELINI();
  const auto chosen = most_features(count);
  const Cost cost = measure_here(
      [] {
        std::string tile;
        require(lslnxtC(tile) == 1, "the end of the scan");
        lslendC();
      },
      [&] { scan_to_last_tile(count, *chosen); });
  const auto counted = lslcntC(layer, point_class, "");
  require(counted.first == chosen_count(count) && counted.second == -1, "the keys captured");
  close_library();
  return cost;
}

/// The same bitmap's set bits, each feature's key looked up in an array, and the keys sorted.
Cost bare_capture(std::int32_t count) {
  std::vector<std::uint64_t> bits(static_cast<std::size_t>(count) / 64 + 1);
  for (std::int32_t feature = 1; feature <= count; ++feature) {
    if (feature % 11 != 0) bits[static_cast<std::size_t>(feature) / 64] |= 1ULL << (feature % 64);
  }
  std::vector<std::int32_t> key_of(static_cast<std::size_t>(count) + 1);
  std::iota(key_of.begin() + 1, key_of.end(), 1);
  std::ranges::shuffle(key_of, std::mt19937(11));
  std::size_t found = 0;
  const Cost cost = measure_here([&] {
    std::vector<std::int32_t> keys;
    for (std::size_t word = 0; word < bits.size(); ++word) {
      for (auto left = bits[word]; left != 0; left &= left - 1) {
        keys.push_back(key_of[word * 64 + static_cast<std::size_t>(std::countr_zero(left))]);
      }
    }
    std::ranges::sort(keys);
    found = keys.size();
  });
  require(std::cmp_equal(found, chosen_count(count)), "the bare loop's keys");
  return cost;
}

const Benchmark captures("layer_captures", [](Report& report) {
  constexpr std::int32_t features = 275'000;
  const Cost quarter = capture(features / 4);
  const Cost cost = capture(features);
  report.add({.job = "capture of 250,000 selected features of a tile",
              .cost = cost,
              .yardstick = "set bits, keys from an array, sorted",
              .yardstick_cost = bare_capture(features),
              .most_ratio = 3,
              .quarter_cost = quarter,
              .growth_allowance =
                  std::log(chosen_count(features)) / std::log(chosen_count(features / 4))});
  ::unsetenv("ZORHOME");
  fs::remove_all(library_root());
});

const Benchmark fid_scans("layer_fid_scans", [](Report& report) {
  constexpr std::int32_t per_tile = 250'000;
  const Cost quarter = fid_scan(per_tile / 4);
  const Cost cost = fid_scan(per_tile);
  const auto files = index_files();
  std::int64_t sum = 0;
  const Cost bare = measure_here([&] { sum = bare_entries(files); });
  require(sum > 0, "entries decoded");
  report.add({.job = "feature-ID scan of 1,000,000 keys in 4 tiles",
              .cost = cost,
              .yardstick = "fread of the index files, decoded",
              .yardstick_cost = bare,
              .most_ratio = 3,
              .quarter_cost = quarter,
              .growth_allowance = std::log(tiles * per_tile) / std::log(per_tile)});
  ::unsetenv("ZORHOME");
  fs::remove_all(library_root());
});

}  // namespace
}  // namespace zor::bench
