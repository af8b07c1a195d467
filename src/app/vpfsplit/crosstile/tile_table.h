// The edge table of one coverage in one tile, and the cross-tile references that wait to be written
// into it. A reference changes nothing that matching reads, so they are gathered for the whole run
// and the table is rewritten once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/vpfsplit/tables/replacement.h"
#include "app/vpfsplit/tables/table.h"

namespace zor::vpf {

enum class ReferenceColumn : std::uint8_t { left_edge, right_edge, left_face, right_face };
inline constexpr std::size_t reference_column_count = 4;

/// As the header of an edge table names it: "LEFT_EDGE" and so on.
[[nodiscard]] std::string_view column_name(ReferenceColumn which);

/// The tile and external id for one triplet of one row; the id within the tile stays as it is.
struct Reference {
  std::int32_t edge;
  ReferenceColumn column;
  std::int32_t other_tile;
  std::int32_t other_id;
};

class TileTable {
 public:
  TileTable(const Table& table, std::int32_t tile);

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] std::int32_t tile() const { return tile_; }

  [[nodiscard]] bool has(ReferenceColumn which) const;
  [[nodiscard]] bool has_coordinates() const;
  /// The type of the COORDINATES column, if the table has one.
  [[nodiscard]] std::optional<ColumnType> coordinates_type() const { return coordinates_type_; }
  [[nodiscard]] bool has_edge_columns() const;
  [[nodiscard]] bool has_face_columns() const;

  /// Takes a reference for a column that the table has; a later one for the same field wins. One
  /// for a column that is not a single triplet id, or for a row that the table did not have when
  /// it was read, is reported as a failed write.
  void add(const Reference& reference);

  /// Writes the table again with the references, for `batch` to put in place; `batch_place` is
  /// then the table's place in the batch.
  Status write_references(ReplacementBatch& batch);
  /// Whether a reference given to `add` was refused, and so will not be in the table.
  [[nodiscard]] bool refused_any() const { return refused_any_; }
  /// The table's place in the batch given to `write_references`, if it went there.
  [[nodiscard]] std::optional<std::size_t> batch_place() const { return batch_place_; }
  /// Reports the references as not written, for a table that the batch could not put in place.
  void report_unwritten() const;

 private:
  struct Column {
    std::size_t field;
    bool holds_triplet;
  };

  [[nodiscard]] const std::optional<Column>& column(ReferenceColumn which) const;
  void report_failed_write(const Reference& reference) const;
  Status rewrite(Table& table, ReplacementBatch& batch);

  std::string path_;
  std::int32_t tile_;
  std::int32_t rows_;
  std::array<std::optional<Column>, reference_column_count> columns_;
  std::optional<ColumnType> coordinates_type_;
  /// In the order they came. A table of a large tile gathers a great many, which grow in blocks
  /// rather than by moving all of them into room twice as large.
  std::deque<Reference> references_;
  std::optional<Reference> first_written_;
  std::optional<std::size_t> batch_place_;
  bool refused_any_ = false;
};

/// Reports a column of `table` whose type cannot hold what the join reads from it.
void report_unfit_column(std::string_view column, std::string_view table, ColumnType type);

/// An edge of a tile, by its row number.
struct TileEdge {
  TileTable* table = nullptr;  ///< Null for an edge of the tile reference, which is in tile 0.
  std::int32_t id = 0;

  [[nodiscard]] std::int32_t tile() const { return table ? table->tile() : 0; }
};

/// The width that a part of a cross-tile reference is stored in. Unlike `natural_width` it never
/// drops a part, and keeps to what a reader that takes two bytes as signed can read.
[[nodiscard]] PartWidth crosstile_width(std::int32_t value);

}  // namespace zor::vpf
