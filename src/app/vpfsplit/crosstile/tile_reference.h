// The tile reference coverage of a library, in which every tile is a face. Each of its tables is
// read once, when it is first needed; whatever fails here has been reported with NONFTL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/vpfsplit/crosstile/along_boundary.h"
#include "app/vpfsplit/primitives/records.h"

namespace zor::vpf {

/// An edge of the tile reference that has different faces on its two sides.
struct TileBorder {
  std::int32_t edge;
  RoundedLine line;  ///< Never empty.
};

struct TileBoundary {
  TileOutline outline;
  std::vector<TileBorder> borders;
};

class TileReference {
 public:
  /// `edges` is the table "edg" of `directory`.
  TileReference(std::string directory, Table& edges, int digits);

  /// Reads the edges; nothing else works before this has.
  Status load_edges();
  [[nodiscard]] std::int32_t edge_count() const { return edges_.count(); }
  [[nodiscard]] const EdgeRecord& edge(std::int32_t number) { return *edges_.at(number); }

  /// The number of the row of tileref.aft that has this FAC_ID, or without that column the face
  /// itself. FATAL when there is no such row or the column is not of type I, K or S.
  [[nodiscard]] std::optional<std::int32_t> tileref_face_tile(std::int32_t face);

  /// The directory of a tile below that of a coverage, with slashes.
  [[nodiscard]] std::optional<std::string> tileref_tile_name(std::int32_t tile);

  /// Null after a failure; else valid as long as this object.
  [[nodiscard]] const TileBoundary* tileref_face_boundary(std::int32_t face);

  /// The path of tileref.aft.
  [[nodiscard]] std::string attribute_table_path() const;

 private:
  struct Attributes {
    std::optional<std::unordered_map<std::int32_t, std::int32_t>> tile_of_face;
    std::optional<std::vector<std::string>> tile_names;
  };

  Status load_attributes();
  Status open_once(std::optional<Table>& table, std::string_view name) const;

  std::string directory_;
  int digits_;
  EdgeCache edges_;
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> edges_of_face_;
  std::optional<Attributes> attributes_;
  std::optional<Table> faces_;
  std::optional<Table> rings_;
  std::unordered_map<std::int32_t, TileBoundary> boundaries_;
};

/// `name` without trailing blanks, and with a slash for every backslash.
[[nodiscard]] std::string to_forward_slashes(std::string_view name);

}  // namespace zor::vpf
