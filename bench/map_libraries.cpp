// Map-library scans: a tiled library of 64 tiles holding label points; a scan pre-selected by a box
// reads the points of the tiles it meets, against a bare loop that reads the same label files
// with fread and decodes the points itself.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "display/layers/libraries/library_scans.h"
#include "display/layers/libraries/library_table.h"
#include "harness.h"
#include "library_files.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/table.h"
#include "zorlib/libraries/tilings.h"

namespace zor::bench {
namespace {

namespace fs = std::filesystem;

// Ordered xmin, ymin, xmax, ymax. The upper ends stop at 399.5, short of the middle of the 800 by
// 800 extent, so tiles that begin at 400 are not met and 16 of the 64 remain.
constexpr std::array<double, 4> query{0.5, 0.5, 399.5, 399.5};

// Points on an edge count as inside. Both the scan and the bare loop use this test, which is what
// makes their counts comparable.
bool inside(double x, double y) {
  return x >= query[0] && x <= query[2] && y >= query[1] && y <= query[3];
}

void require(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(std::string("map-library bench: ") + what);
}

/// Beside the current directory, since a database's location may hold no blank.
fs::path library_root() { return fs::current_path().parent_path() / "bench_library"; }

/// Library GRID of database BENCH, `points` spread over its tiles.
fs::path make_library(std::int32_t points) {
  const fs::path root = library_root();
  // Clears the library of an earlier call or a broken-off run, so the two sizes built by the bench
  // never mix.
  fs::remove_all(root);
  const fs::path location = root / "managed" / "grid";
  define_database(root);
  fs::create_directories(location);
  require(CCREAT((location / "points").string()) == Status::ok, "template");
  // Its table makes the location a workspace.
  require(static_cast<bool>(DABCAT((location / "points").string(), FeatureClass::point)),
          "template table");
  // The tile count given here must agree with the number of tiles in the tiling made below.
  make_index_coverage(location, {0, 0, 800, 800}, 64);
  make_points_layer(location);
  require(Tiling_Default((location / "tiles.ts").string(), "tiles", {0, 0, 800, 800}, 6) ==
              TilingCode::ok,
          "tiling");
  const auto tiling = Tiling_Load((location / "tiles.ts").string());
  // The fixed seed gives the same sequence on each call, so repeated runs work on the same points.
  std::mt19937 random(64);
  for (std::int32_t tile = 1; tile <= tiling->tile_count; ++tile) {
    const Box box = *Tiling_TileBox(*tiling, tile);
    const fs::path cover = location / ("tile_" + std::to_string(tile)) / "points";
    fs::create_directories(cover.parent_path());
    require(CCREAT(cover.string()) == Status::ok, "tile coverage");
    auto labels = LABCRE(cover.string());
    std::uniform_real_distribution<double> x(box.xmin, box.xmax);
    std::uniform_real_distribution<double> y(box.ymin, box.ymax);
    // Whole division: 4,000,000 points give 62,500 a tile and 1,000,000 give 15,625. A total that
    // 64 does not divide would lose its remainder.
    for (std::int32_t n = 0; n < points / tiling->tile_count; ++n) {
      require(LABWT(*labels, Label::at(n + 1, 0, {x(random), y(random)})).has_value(), "label");
    }
    require(labels.close() == Status::ok, "labels written");
  }
  ::setenv("ZORHOME", (root / "home").c_str(), 1);
  return location;
}

/// Through the library scan: pre-selected tiles, every point read and tested.
std::int64_t scanned_points() {
  // Needs ZORHOME set, as make_library leaves it. The calls nest: the library set is opened, a
  // scan is started on one layer, the box is set before the first step, and the scan is ended
  // before the set.
  layers::LIBINI();
  const std::array names{std::string("BENCH.GRID")};
  require(layers::LIBOPN(names) == layers::OpenStatus::ok, "library set");
  require(layers::LIBSTA("bench.grid.points") == layers::ScanStatus::started, "scan");
  layers::LIBBXS(query);
  std::int64_t found = 0;
  for (auto step = layers::LIBNXT(); !step.at_end; step = layers::LIBNXT()) {
    // Asked for the tile that LIBNXT has just reached; tiles outside the selection are passed over
    // without opening their label file.
    if (!layers::QLIBSL()) continue;
    auto labels = LABOPN(step.path);
    Label label;
    // Records count from 1, and any result but ok ends the tile, so a failed read looks like the
    // end. The comparison with the bare loop's count would show the missing points.
    for (std::int32_t n = 1; LABRDR(*labels, n, label) == FeatureRead::ok; ++n)
      found += inside(label.point.x, label.point.y) ? 1 : 0;
  }
  layers::LIBEND();
  layers::LIBFIN();
  return found;
}

// Builds the value byte by byte, so neither alignment nor the host's byte order matters: bytes 01
// 02 give 0x0201, or 513. At most 8 bytes fit.
std::uint64_t little(const unsigned char* at, std::size_t bytes) {
  std::uint64_t value = 0;
  for (std::size_t n = 0; n < bytes; ++n)
    value |= static_cast<std::uint64_t>(at[n]) << (8 * n);
  return value;
}

double little_double(const unsigned char* at) {
  const std::uint64_t bits = little(at, 8);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

/// The label files of the tiles that meet the box.
std::vector<fs::path> files_met(const fs::path& location) {
  const auto tiling = Tiling_Load((location / "tiles.ts").string());
  std::vector<fs::path> files;
  for (int tile = 1; tile <= tiling->tile_count; ++tile) {
    const Box box = *Tiling_TileBox(*tiling, tile);
    // Comparing the tiles' lower edges is enough because the query starts at 0.5, inside the first
    // tiles. A query starting further in would also need tests against xmax and ymax.
    if (box.xmin > query[2] || box.ymin > query[3]) continue;
    files.push_back(location / ("tile_" + std::to_string(tile)) / "points" / "lab.adf");
  }
  return files;
}

/// Those files read whole and decoded by hand.
std::int64_t bare_points(const std::vector<fs::path>& files) {
  std::int64_t found = 0;
  std::vector<unsigned char> bytes;
  for (const fs::path& file : files) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) continue;
    bytes.resize(fs::file_size(file));
    const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), in);
    std::fclose(in);
    // The header fields used below end at byte 24. A skipped file lowers the count, and the
    // caller's comparison then fails.
    if (read != bytes.size() || bytes.size() < 28) continue;
    const auto highest = little(bytes.data() + 12, 4);
    const auto index = little(bytes.data() + 16, 8);
    for (std::uint64_t n = 0; n < highest; ++n) {
      // The index is a run of 8-byte offsets, so label 3 (n = 2) has its offset 16 bytes into it.
      // Zero marks a slot without a record.
      const auto offset = little(bytes.data() + index + 8 * n, 8);
      if (offset == 0) continue;
      // Skips 8 bytes at the offset; x and y then lie 16 and 24 bytes from the offset itself.
      const unsigned char* record = bytes.data() + offset + 8;
      found += inside(little_double(record + 8), little_double(record + 16)) ? 1 : 0;
    }
  }
  return found;
}

// Building the library stays outside the measured work. The count is assigned, not added to, so
// repeating the work would not inflate it.
Cost through_scan(std::int32_t points, std::int64_t& found) {
  make_library(points);
  return measure_here([&] { found = scanned_points(); });
}

const Benchmark registered("map_libraries", [](Report& report) {
  std::int64_t quarter_found = 0;
  const Cost quarter = through_scan(1'000'000, quarter_found);
  std::int64_t found = 0;
  // Comes after the quarter run because each call replaces the library on disk; the files listed
  // next must be those of the full one.
  const Cost cost = through_scan(4'000'000, found);
  std::int64_t bare_found = 0;
  const auto files = files_met(library_root() / "managed" / "grid");
  require(files.size() == 16, "16 tiles met");
  const Cost bare = measure_here([&] { bare_found = bare_points(files); });
  // Guards against a fast but wrong result. Each loop reads 16 times 62,500, or 1,000,000 points,
  // and leaves out those beyond the box's edges.
  require(found == bare_found && quarter_found > 0, "both loops count the same points");
  report.add(
      {.job = "a library scan of 4,000,000 label points in 64 tiles, 16 pre-selected by a box",
       .cost = cost,
       .yardstick = "fread of the 16 tiles' label files, decoded by hand",
       .yardstick_cost = bare,
       .most_ratio = 2,
       .quarter_cost = quarter});
  ::unsetenv("ZORHOME");
  fs::remove_all(library_root());
});

}  // namespace
}  // namespace zor::bench
