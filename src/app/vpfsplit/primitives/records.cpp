/*
 * Builds edge, node, text, face and ring records from table rows, finding the fields by column
 * name. The readers by number and the readers of the next row differ only in how they obtain the
 * row; both hand it to one shared builder per kind, which passes on a missing row as no record.
 * Coordinates are gathered as points without heights and then run through the caller's transform.
 * `EdgeCache` keeps finished edge records and resolves the columns once, and the `edge_coord_*`
 * functions move a cursor stored in the record itself.
 */
#include "app/vpfsplit/primitives/records.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <concepts>
#include <string_view>
#include <utility>

#include "app/vpfsplit/tables/diagnostics.h"
#include "app/vpfsplit/tables/elements.h"
#include "app/vpfsplit/tables/rows.h"

namespace zor::vpf {
namespace {

using Column = std::optional<std::size_t>;

// Stands in for a place that the table does not give.
constexpr Point unknown_point{null_float, null_float};

std::int32_t integer_in(Column column, const TableRow& row, const Table& table) {
  return column ? element_as_int(*column, row, table) : 0;
}

std::int32_t integer_in(std::string_view column, const TableRow& row, const Table& table) {
  return integer_in(table.column_number(column), row, table);
}

// Unlike `integer_in`, this tells an absent or unsuitable column from a stored 0, so the caller
// can choose its own default.
std::optional<std::int32_t> reference_in(Column column, const TableRow& row) {
  return column ? reference_id(row[*column]) : std::nullopt;
}

bool holds_coordinates(Column column, const Table& table) {
  return column && is_coordinate(table.columns()[*column].type);
}

std::vector<Point> points_in(std::size_t column, const TableRow& row, const Table& table) {
  std::vector<Point> points;
  append_points(row[column], table.columns()[column].type, points);
  return points;
}

// An empty `std::function` throws when called, so it is tested first. `std::cref` spares the
// algorithm a copy of the function, and the points are changed in place.
std::vector<Point> transformed(std::vector<Point> points, const PointTransform& transform) {
  if (transform) std::ranges::for_each(points, std::cref(transform));
  return points;
}

// A column that is absent or of another type gives one unknown point, while a coordinate field
// without elements gives an empty list. Callers apply the transform afterwards, so it is also run
// on the unknown point.
std::vector<Point> points_or_unknown(std::string_view name, const TableRow& row,
                                     const Table& table) {
  const Column column = table.column_number(name);
  if (!holds_coordinates(column, table)) return {unknown_point};
  return points_in(*column, row, table);
}

// Looks up the columns again for each row. Code that reads many rows can make one `EdgeColumns`
// and call `edge_record_from_row`, as `EdgeCache` does.
std::optional<EdgeRecord> edge_from(const std::optional<TableRow>& row, const Table& table,
                                    const PointTransform& transform) {
  if (!row) return std::nullopt;
  return edge_record_from_row(*row, table, EdgeColumns(table), transform);
}

std::optional<NodeRecord> node_from(const std::optional<TableRow>& row, const Table& table,
                                    const PointTransform& transform) {
  if (!row) return std::nullopt;
  // The first column is the row id, whatever it is called.
  const auto link = [&](std::string_view name) {
    const Column column = table.column_number(name);
    // An empty optional compares less than any number, so this one test rules out both an absent
    // column and column 0, and `*column` is read only when there is one.
    const bool present = column > 0U && table.columns()[*column].type != ColumnType::null;
    return present ? integer_in(column, *row, table) : 0;
  };
  auto points = points_or_unknown("COORDINATE", *row, table);
  // Leaves exactly one point: surplus points are dropped, and an empty field gets the unknown
  // point, so `front()` below has something to return.
  points.resize(1, unknown_point);
  return NodeRecord{integer_in("ID", *row, table), link("CONTAINING_FACE"), link("FIRST_EDGE"),
                    transformed(std::move(points), transform).front()};
}

// A table without a STRING column gives an empty text, not a missing record.
std::optional<TextRecord> text_from(const std::optional<TableRow>& row, const Table& table,
                                    const PointTransform& transform) {
  if (!row) return std::nullopt;
  const Column text = table.column_number("STRING");
  return TextRecord{integer_in("ID", *row, table),
                    std::string(text ? element_as_text(*text, *row) : ""),
                    transformed(points_or_unknown("SHAPE_LINE", *row, table), transform)};
}

std::optional<FaceRecord> face_from(const std::optional<TableRow>& row, const Table& table) {
  if (!row) return std::nullopt;
  return FaceRecord{integer_in("ID", *row, table), integer_in("RING_PTR", *row, table)};
}

std::optional<RingRecord> ring_from(const std::optional<TableRow>& row, const Table& table) {
  if (!row) return std::nullopt;
  return RingRecord{integer_in("ID", *row, table), integer_in("FACE_ID", *row, table),
                    integer_in("START_EDGE", *row, table)};
}

}  // namespace

// The type must have at least two values per element, since the loop reads x and y from each;
// `points_in` and the edge overload rely on a check for a coordinate type made beforehand. Fields
// that do not hold a list of floating-point values add nothing.
void append_points(const RowField& field, ColumnType type, std::vector<Point>& points) {
  const std::size_t axes = values_per_element(type);
  const auto convert =
      Overloaded{[](const auto&) {},
                 [&]<std::floating_point T>(const std::vector<T>& values) {
                   points.reserve(points.size() + values.size() / axes);
                   // Steps by whole elements and takes the first two values of each. Six values
                   // with three axes give the points (0th, 1st) and (3rd, 4th). An incomplete
                   // element at the end is ignored.
                   for (std::size_t i = 0; i + axes <= values.size(); i += axes) {
                     points.push_back({from_stored(values[i]), from_stored(values[i + 1])});
                   }
                 }};
  std::visit(convert, field);
}

// Another type leaves `points` as it was, so the edge record is still made, with no coordinates.
void append_edge_points(const RowField& field, ColumnType type, std::vector<Point>& points) {
  if (is_coordinate(type)) return append_points(field, type, points);
  diagnose("Invalid coordinate type: {}", type_letter(type));
}

namespace {

/// The first two values of each element of `axes` values of type `T`, as `append_points` gives
/// them once the field is decoded.
template <std::floating_point T>
void append_stored_points(std::string_view bytes, std::size_t axes, std::endian order,
                          std::vector<Point>& points) {
  // An element of three floats takes 12 bytes, so 24 bytes give points at offsets 0 and 12, the
  // third value being skipped. Bytes left over at the end that do not fill an element are ignored.
  const std::size_t step = axes * sizeof(T);
  points.reserve(points.size() + bytes.size() / step);
  for (std::size_t at = 0; at + step <= bytes.size(); at += step) {
    const char* element = bytes.data() + at;
    points.push_back(
        {from_stored(load<T>(element, order)), from_stored(load<T>(element + sizeof(T), order))});
  }
}

}  // namespace

void append_edge_points(const RowLayout& row, std::size_t field, std::vector<Point>& points) {
  const ColumnType type = row.header().columns.at(field).type;
  const std::endian order = row.header().byte_order;
  // The template argument has to match the stored width of the type, because both the step and the
  // offset of y are derived from its size.
  switch (type) {
    case ColumnType::float32_xy:
    case ColumnType::float32_xyz:
      return append_stored_points<float>(row.elements(field), values_per_element(type), order,
                                         points);
    case ColumnType::float64_xy:
    case ColumnType::float64_xyz:
      return append_stored_points<double>(row.elements(field), values_per_element(type), order,
                                          points);
    default: diagnose("Invalid coordinate type: {}", type_letter(type));
  }
}

// True for an empty list, so an edge without points passes.
bool all_finite(std::span<const Point> points) {
  return std::ranges::all_of(
      points, [](const Point& point) { return std::isfinite(point.x) && std::isfinite(point.y); });
}

// A triplet is tried first; a field that holds neither kind ends with the empty result of the
// second attempt.
std::optional<std::int32_t> reference_id(const RowField& field) {
  if (const auto triplet = first_value<TripletId>(field)) return triplet->id;
  return first_value<std::int32_t>(field);
}

// The numbers are positions in this table's rows, so they must not be used with rows of a table
// laid out differently. A name that is not found leaves its member empty, which the readers of the
// fields accept.
EdgeColumns::EdgeColumns(const Table& table)
    : id(table.column_number("ID")),
      start_node(table.column_number("START_NODE")),
      end_node(table.column_number("END_NODE")),
      right_face(table.column_number("RIGHT_FACE")),
      left_face(table.column_number("LEFT_FACE")),
      right_edge(table.column_number("RIGHT_EDGE")),
      left_edge(table.column_number("LEFT_EDGE")),
      coordinates(table.column_number("COORDINATES")) {}

// `row`, `table` and `columns` must belong together, as the column numbers index both the row and
// the table's column list.
EdgeRecord edge_record_from_row(const TableRow& row, const Table& table, const EdgeColumns& columns,
                                const PointTransform& transform) {
  EdgeRecord edge{.id = integer_in(columns.id, row, table),
                  .start_node = integer_in(columns.start_node, row, table),
                  .end_node = integer_in(columns.end_node, row, table),
                  .right_face = reference_in(columns.right_face, row).value_or(universe_face),
                  .left_face = reference_in(columns.left_face, row).value_or(universe_face),
                  .right_edge = reference_in(columns.right_edge, row).value_or(0),
                  .left_edge = reference_in(columns.left_edge, row).value_or(0)};
  // Without the column the edge simply has no points; no unknown point is put in, unlike for nodes
  // and texts.
  if (const Column column = columns.coordinates) {
    append_edge_points(row[*column], table.columns()[*column].type, edge.coordinates);
    edge.coordinates = transformed(std::move(edge.coordinates), transform);
  }
  return edge;
}

std::optional<EdgeRecord> edge_record_at(std::int32_t number, Table& table,
                                         const PointTransform& transform) {
  return edge_from(table.fetch_row(number), table, transform);
}

std::optional<EdgeRecord> edge_record_next(Table& table, const PointTransform& transform) {
  return edge_from(table.read_next_row(), table, transform);
}

std::optional<NodeRecord> node_record_at(std::int32_t number, Table& table,
                                         const PointTransform& transform) {
  return node_from(table.fetch_row(number), table, transform);
}

std::optional<NodeRecord> node_record_next(Table& table, const PointTransform& transform) {
  return node_from(table.read_next_row(), table, transform);
}

std::optional<TextRecord> text_record_at(std::int32_t number, Table& table,
                                         const PointTransform& transform) {
  return text_from(table.fetch_row(number), table, transform);
}

std::optional<TextRecord> text_record_next(Table& table, const PointTransform& transform) {
  return text_from(table.read_next_row(), table, transform);
}

std::optional<FaceRecord> face_record_at(std::int32_t number, Table& table) {
  return face_from(table.fetch_row(number), table);
}

std::optional<FaceRecord> face_record_next(Table& table) {
  return face_from(table.read_next_row(), table);
}

std::optional<RingRecord> ring_record_at(std::int32_t number, Table& table) {
  return ring_from(table.fetch_row(number), table);
}

std::optional<RingRecord> ring_record_next(Table& table) {
  return ring_from(table.read_next_row(), table);
}

std::optional<Point> edge_coord_first(EdgeRecord& edge) { return edge_coord_at(edge, 0); }

// Starts at the first point if none has been given yet. At the last point it gives that point
// again, so a loop has to stop by count or by `current_index` and cannot wait for an empty result.
std::optional<Point> edge_coord_next(EdgeRecord& edge) {
  return edge_coord_at(edge,
                       edge.current_index ? static_cast<std::int64_t>(*edge.current_index) + 1 : 0);
}

// The cursor stores the clamped index: with three points, 7 becomes 2 and -1 becomes 0.
std::optional<Point> edge_coord_at(EdgeRecord& edge, std::int64_t index) {
  // Must come before the clamp, whose upper bound would be -1 here, below its lower bound, which
  // `std::clamp` does not allow.
  if (edge.coordinates.empty()) return std::nullopt;
  edge.current_index = std::clamp<std::int64_t>(index, 0, std::ssize(edge.coordinates) - 1);
  return edge.coordinates[*edge.current_index];
}

// Keeps a reference to the table, which therefore has to outlive the cache, and moves that table's
// reading along as edges are asked for.
EdgeCache::EdgeCache(Table& table, PointTransform transform)
    : table_(table), columns_(table), transform_(std::move(transform)) {}

const EdgeRecord* EdgeCache::at(std::int32_t number) {
  // Elements of an `unordered_map` stay in place when it grows, and nothing is erased here, so
  // pointers given out earlier remain valid. The stored edge has already been transformed and is
  // not transformed again.
  if (const auto known = edges_.find(number); known != edges_.end()) return &known->second;
  TableRow row;
  // The number is checked first so that one outside the table gives null instead of a neighbouring
  // row. A failure is not remembered, so asking again for a damaged row reads it again.
  if (!table_.has_row(number) || table_.read_row_at(number, row) != Status::ok) return nullptr;
  return &(edges_[number] = edge_record_from_row(row, table_, columns_, transform_));
}

}  // namespace zor::vpf
