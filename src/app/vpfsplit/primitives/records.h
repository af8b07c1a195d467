// The rows of a coverage's primitive tables as records. Each kind is read by row number, where a
// number outside the table gives the nearest row, or as the next row of the table; there is no
// record at the end of the table or for a damaged row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/vpfsplit/primitives/geometry.h"
#include "app/vpfsplit/tables/rows.h"
#include "app/vpfsplit/tables/table.h"

namespace zor::vpf {

/// The face that surrounds all others.
inline constexpr std::int32_t universe_face = 1;

/// Applied, when set, to every point that is read.
using PointTransform = std::function<void(Point&)>;

/// Of a reference that is a triplet id, only the id within the tile is kept.
struct EdgeRecord {
  std::int32_t id = 0;
  std::int32_t start_node = 0;
  std::int32_t end_node = 0;
  std::int32_t right_face = universe_face;
  std::int32_t left_face = universe_face;
  std::int32_t right_edge = 0;
  std::int32_t left_edge = 0;
  std::vector<Point> coordinates;
  /// The point last given by `edge_coord_first` and its kin.
  std::optional<std::size_t> current_index;
};

struct NodeRecord {
  std::int32_t id = 0;
  std::int32_t containing_face = 0;
  std::int32_t first_edge = 0;
  Point point;
};

struct TextRecord {
  std::int32_t id = 0;
  std::string text;
  std::vector<Point> shape_line;
};

struct FaceRecord {
  std::int32_t id = 0;
  std::int32_t ring_pointer = 0;
};

struct RingRecord {
  std::int32_t id = 0;
  std::int32_t face_id = 0;
  std::int32_t start_edge = 0;
};

/// Where the columns of an edge table are, looked up once for all of its rows.
struct EdgeColumns {
  explicit EdgeColumns(const Table& table);

  std::optional<std::size_t> id, start_node, end_node;
  std::optional<std::size_t> right_face, left_face, right_edge, left_edge;
  std::optional<std::size_t> coordinates;
};

/// Appends the points of a coordinate field of the type, without their heights.
void append_points(const RowField& field, ColumnType type, std::vector<Point>& points);
/// The same for the coordinates of an edge: none, after a diagnostic, for a column of another type.
void append_edge_points(const RowField& field, ColumnType type, std::vector<Point>& points);
/// The same for the field of a located row, read straight from its bytes.
void append_edge_points(const RowLayout& row, std::size_t field, std::vector<Point>& points);

/// Whether every coordinate is a finite number; a null is, being the largest value of its type.
[[nodiscard]] bool all_finite(std::span<const Point> points);

/// The id within the tile that a reference field holds: that of a triplet id, or a number of type
/// I; none for any other field.
[[nodiscard]] std::optional<std::int32_t> reference_id(const RowField& field);
/// Whether a column of the type holds what `reference_id` reads.
[[nodiscard]] constexpr bool holds_reference(ColumnType type) {
  return type == ColumnType::triplet || type == ColumnType::int32;
}

/// A face or edge column that is absent, or neither of type I nor K, leaves the record's default.
[[nodiscard]] EdgeRecord edge_record_from_row(const TableRow& row, const Table& table,
                                              const EdgeColumns& columns,
                                              const PointTransform& transform = {});

[[nodiscard]] std::optional<EdgeRecord> edge_record_at(std::int32_t number, Table& table,
                                                       const PointTransform& transform = {});
[[nodiscard]] std::optional<EdgeRecord> edge_record_next(Table& table,
                                                         const PointTransform& transform = {});
[[nodiscard]] std::optional<NodeRecord> node_record_at(std::int32_t number, Table& table,
                                                       const PointTransform& transform = {});
[[nodiscard]] std::optional<NodeRecord> node_record_next(Table& table,
                                                         const PointTransform& transform = {});
[[nodiscard]] std::optional<TextRecord> text_record_at(std::int32_t number, Table& table,
                                                       const PointTransform& transform = {});
[[nodiscard]] std::optional<TextRecord> text_record_next(Table& table,
                                                         const PointTransform& transform = {});

/// A column that the table lacks reads as 0, which is no row.
[[nodiscard]] std::optional<FaceRecord> face_record_at(std::int32_t number, Table& table);
[[nodiscard]] std::optional<FaceRecord> face_record_next(Table& table);
[[nodiscard]] std::optional<RingRecord> ring_record_at(std::int32_t number, Table& table);
[[nodiscard]] std::optional<RingRecord> ring_record_next(Table& table);

/// The points of an edge one at a time. Before the first there is the first again and after the
/// last the last; an edge without points gives none.
[[nodiscard]] std::optional<Point> edge_coord_first(EdgeRecord& edge);
[[nodiscard]] std::optional<Point> edge_coord_next(EdgeRecord& edge);
[[nodiscard]] std::optional<Point> edge_coord_at(EdgeRecord& edge, std::int64_t index);

/// The edges of a table by row number, each read once.
class EdgeCache {
 public:
  explicit EdgeCache(Table& table, PointTransform transform = {});

  [[nodiscard]] std::int32_t count() const { return table_.row_count(); }
  [[nodiscard]] const std::string& path() const { return table_.path(); }
  /// Null for a number outside the table and for a damaged row; else valid while the cache is.
  [[nodiscard]] const EdgeRecord* at(std::int32_t number);

 private:
  Table& table_;
  EdgeColumns columns_;
  PointTransform transform_;
  std::unordered_map<std::int32_t, EdgeRecord> edges_;
};

}  // namespace zor::vpf
