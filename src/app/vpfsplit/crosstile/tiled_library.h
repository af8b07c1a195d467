// The tiles of a library's coverages, each found, read and written at most once. Whatever fails
// here has been reported with NONFTL. The edge tables of one coverage must all have the columns
// that any of them has for references, each found by its name in the table's own header; when one
// lacks a column, nothing is written.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/vpfsplit/crosstile/tile_edges.h"
#include "app/vpfsplit/crosstile/tile_reference.h"

namespace zor::vpf {

class TiledLibrary {
 public:
  /// One coverage in one face of the tile reference.
  struct Tile {
    std::string coverage;
    std::int32_t face;
    std::int32_t id;
    /// The path of its edge table; none when the coverage has none in this tile.
    std::optional<std::string> edge_table;
    std::unique_ptr<TileEdges> edges;
    /// The borders with a tile of an edge table beyond them that it is yet to be matched along.
    int borders_to_match = 0;
  };

  TiledLibrary(std::string path, TileReference& reference, int digits);

  /// The coverages of `names` in their order, each but the first of those that lead to one
  /// directory left out: its tables would otherwise be matched, and written, once for each name.
  [[nodiscard]] std::vector<std::string> distinct_coverages(std::vector<std::string> names);
  /// Null after a failure, such as a name that would lead out of the library, or one that leads to
  /// the edge table of another tile.

  [[nodiscard]] Tile* find_tile(const std::string& coverage, std::int32_t face);
  /// The edges of a tile that has an edge table; null after a failure, such as a column that the
  /// coverage's other tables have and this one lacks.
  [[nodiscard]] TileEdges* edges_of(Tile& tile);

  /// Writes what has been matched, unless a table lacked a column. A table that cannot be written
  /// keeps every other as it was; references that a column cannot hold are reported, and do not
  /// keep the rest from being written.
  Status write_references();

 private:
  std::string path_;
  TileReference& reference_;
  int digits_;
  /// The reference columns of the first edge table read of a coverage.
  struct CoverageColumns {
    std::array<bool, reference_column_count> present;
    std::string table;
  };

  [[nodiscard]] bool check_columns(const std::string& coverage, const TileTable& table);
  struct CoverageDirectory {
    std::string path;  ///< Spelt as on disk where it is there.
    /// Found not to be there, so that none of its tiles has an edge table.
    bool missing;
  };
  [[nodiscard]] const CoverageDirectory& coverage_directory(const std::string& coverage_name);

  std::map<std::pair<std::string, std::int32_t>, Tile> tiles_;
  std::map<std::string, CoverageColumns, std::less<>> columns_;
  std::map<std::string, CoverageDirectory, std::less<>> coverage_directories_;
  /// The tile whose edge table each is.
  std::map<std::string, std::int32_t, std::less<>> tile_of_table_;
  bool lacks_column_ = false;
};

}  // namespace zor::vpf
