// Map libraries laid out as users have them, for the tests of library layers, their scans,
// selections and choices. Built in the current directory:
//
//   home/                    ZORHOME while the fixture lives
//     quillary/db            managed database DB, whose libraries lie in managed
//     tables/                the catalogue LIBRARIES: PLAIN, and GONE whose location is missing
//   managed/towns/           library DB.TOWNS, tiled at level 2 over (0, 0)-(200, 100): tiles.ts
//   plain/                   library PLAIN, the same tiles, no WELLS in tile 3, and a fifth
//                            INDEX record whose LOCATION is blank
//
// Each library location holds the template coverages parcels, roads and wells, the tile
// directories tile_1 to tile_4 with the same coverages, and the workspace database/ with the
// "layers" table and the INDEX coverage (INDEX-ID the tile number, LOCATION, TILE-NAME and one
// presence item per layer). Each parcels coverage has one polygon whose OBJECT__ID is 17 in
// tiles 2 and 4 and 10 + the tile number elsewhere; each tile's parcels table has a keyed index
// of OBJECT__ID to record numbers, and the template's one of OBJECT__ID to the INDEX records
// of the tiles. A `LibraryLayout` gives DB.TOWNS other ids: a tile's features then lie in a grid
// of cells inside it, one for each id, and roads and wells given ids get their indexes too.
//
//   const test::LibraryFixture fixture = test::build_library_fixture();
//   ... LIBOPN({"DB.TOWNS", "PLAIN"}) ...
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zor::test {

/// The OBJECT__ID values of the features of tile 1 to 4 of one layer.
using TileIds = std::array<std::vector<int>, 4>;
/// For tile 1 to 4 of one layer, the feature number of each OBJECT__ID.
using TileFeatures = std::array<std::map<int, int>, 4>;

/// What the tiles of DB.TOWNS hold; an empty tile list of roads or wells is one unmarked feature.
struct LibraryLayout {
  TileIds parcels{{{11}, {17}, {13}, {17}}};
  TileIds roads{};
  TileIds wells{};
};

struct LibraryFixture {
  std::filesystem::path home;
  std::filesystem::path towns;
  std::filesystem::path plain;
  /// The INDEX record of tile 1 to 4 (and of PLAIN's fifth tile), as the topology numbered them.
  std::vector<int> towns_records;
  std::vector<int> plain_records;
  /// Tile boxes, tile 1 to 4: minimum x, minimum y, maximum x, maximum y.
  static constexpr std::array<std::array<double, 4>, 4> tile_boxes{
      {{100, 50, 200, 100}, {100, 0, 200, 50}, {0, 50, 100, 100}, {0, 0, 100, 50}}};
  /// OBJECT__ID of the parcel of tile 1 to 4 in the default layout.
  static constexpr std::array<int, 4> object_ids{11, 17, 13, 17};
  /// The features of DB.TOWNS's marked layers.
  TileFeatures parcels;
  TileFeatures roads;
  TileFeatures wells;
};

/// Puts ZORHOME back as it was when the guard was made: a test that builds the fixture holds one,
/// so that the tests after it find the programs where they did before.
class HomeGuard {
 public:
  HomeGuard();
  ~HomeGuard();
  HomeGuard(const HomeGuard&) = delete;
  HomeGuard& operator=(const HomeGuard&) = delete;

 private:
  std::optional<std::string> previous_;
};

/// Builds the libraries and points ZORHOME at `home`, which the fixture does not undo (a
/// `HomeGuard` does): build it inside a `TempWorkspace`. Fails the test and throws when a step
/// fails.
[[nodiscard]] LibraryFixture build_library_fixture(const LibraryLayout& layout = {});

/// Runs `zorexec moss import` of polygons, lines or points written here, and the topology of
/// polygons. `features` holds for each feature its points as x, y pairs.
void make_coverage(const std::filesystem::path& cover, std::string_view feature_class,
                   const std::vector<std::vector<std::array<double, 2>>>& features);

}  // namespace zor::test
