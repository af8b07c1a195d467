// Shape records: the geometry and attribute values of one shapefile record, as the shapefile
// calls fill and write them, and the check that makes a record fit to be written.
//
//   auto shape = Shape_Allocate(file, 1, 1);
//   ... fill points and parts ...;  if (Shape_Verify(file, *shape, 0, 1) == 0) write it;
//   Shape_Free(shape);
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/handle.h"

namespace zor::shapeio {

/// An open shapefile; 0 is none.
using ShapeFileHandle = Handle<struct ShapeFileTag>;

/// The shape types of the format that this library reads and writes.
enum class ShapeType : std::int32_t { none = 0, point = 1, arc = 3, polygon = 5, multipoint = 8 };

/// The failure codes of the library; 0 is success.
enum class ShapeError : std::int32_t {
  ok = 0,
  no_file = 1,             ///< missing, of the wrong type or not accessible
  wrong_shape_type = 2,    ///< writing a record of another type than the file's
  end_of_file = 4,         ///< a read past the end, or a record cut short
  no_memory = 5,           ///< a count too large to hold
  not_a_shapefile = 6,     ///< a header or record header that contradicts the file
  write_failed = 7,        ///< no write access, bad path or disk full
  delete_failed = 10,      ///< the shapefile could not be removed
  table_not_deleted = 11,  ///< the shapefile was removed, its attribute table not
  name_taken = 12,         ///< the new file's name is that of a file being read
  no_write_access = 14,
  bad_table_header = 16,
  row_count = 17,        ///< attribute rows differ from the shape count
  table_open = 18,       ///< the attribute table is already open
  table_read_only = 19,  ///< a table created for a file opened to read
  table_not_empty = 20,  ///< a table created for a file that holds shapes
  bad_column = 21,
  column_count = 22,  ///< more than 1023 or fewer than 1 column
  value_type = 23,    ///< a value of another type than its column
  column_number = 24,
  not_convertible = 25,     ///< a number too wide for its column, or text that is no number
  point_count = 26,         ///< more points than room, or a point of more than one
  part_count = 27,          ///< more parts than room, or parts in a point shape
  no_parts = 28,            ///< an arc or polygon of no part
  negative_count = 29,      ///< a negative count of points or parts
  part_past_points = 30,    ///< a part that starts beyond the points or out of order
  open_ring = 31,           ///< a ring whose first and last points differ
  unknown_shape_type = 32,  ///< a shape type other than 0, 1, 3, 5, 8
  bounds = 33,              ///< a box that does not hold the points
  coordinate = 34,          ///< a coordinate that is not finite
  no_attributes = 35,
  table_not_opened = 36,  ///< writing to a file whose attribute table is there but not open
  collapsed_ring = 37,    ///< a ring of no area
  crossing_rings = 38,    ///< two rings that cross
  hole_outside = 39,      ///< an inner ring in no outer ring
  outer_in_outer = 40,    ///< an outer ring directly inside another outer ring
};

/// The code as the calls answer it.
[[nodiscard]] constexpr std::int32_t code_of(ShapeError error) {
  return static_cast<std::int32_t>(error);
}

struct ShapePoint {
  double x = 0, y = 0;
  friend bool operator==(const ShapePoint&, const ShapePoint&) = default;
};

struct ShapeBox {
  double xMinimum = 0, yMinimum = 0, xMaximum = 0, yMaximum = 0;
};

/// A column of the attribute table as the library describes it.
struct ColumnDescriptor {
  std::string name;  ///< at most 10 characters
  char type = 'C';   ///< 'C', 'N', 'F', 'L' or 'D'
  std::uint8_t width = 0;
  std::uint8_t decimals = 0;
};

/// One attribute value. `type` is the letter of the column it came from or goes to; a value that
/// is `nil` is written blank.
struct ColumnValue {
  char type = 0;
  bool nil = true;
  double number = 0;
  std::string text;  ///< 'C' values; at most 254 characters are written
  std::int16_t year = 0;
  std::uint8_t month = 0, day = 0;
};

/// One record. `points` and `parts` are sized to the record's capacities; the counts say how
/// many are in use. Part starts index `points`.
struct ShapeRecord {
  ShapeFileHandle file;           ///< the file the record was allocated for
  std::int32_t recordNumber = 0;  ///< from 1, once read or written; 0 for a new record
  ShapeType shapeType = ShapeType::none;
  std::int32_t pointCount = 0;
  std::vector<ShapePoint> points;
  std::int32_t partCount = 0;
  std::vector<std::int32_t> parts;
  ShapeBox extent;
  std::vector<ColumnValue> attributes;  ///< one per column of the file's attribute table
};

/// A record of room for `points` points and `parts` parts, of the file's shape type, its
/// attributes nil; none for a file that is not open or capacities below 1 or above 2^28.
[[nodiscard]] std::unique_ptr<ShapeRecord> Shape_Allocate(ShapeFileHandle handle,
                                                          std::int32_t points, std::int32_t parts);
/// Enlarges `record` to at least the capacities given, keeping what it holds; false (and
/// `record` unchanged) for capacities above 2^28.
[[nodiscard]] bool Shape_Resize(ShapeRecord& record, std::int32_t points, std::int32_t parts);
/// Releases the record.
inline void Shape_Free(std::unique_ptr<ShapeRecord>& record) { record.reset(); }

/// Whether `record` may be written to the file of `handle`, as a code: counts and part starts (26 to 30), the
/// shape type (2, 32), finite coordinates (34), rings closed (31), of area (37), not crossing
/// (38) and nested as outer and inner rings (39, 40). `checkBounds` 0 works the record's box
/// out from its points, else the box must hold them (33). `orient` 1 decides the rings' roles by
/// nesting and turns outer rings clockwise and inner ones counterclockwise, as the format keeps
/// them; 0 takes the roles from the directions the rings have.
[[nodiscard]] std::int32_t Shape_Verify(ShapeFileHandle handle, ShapeRecord& record,
                                        std::int32_t checkBounds, std::int32_t orient);

/// The checks of `Shape_Verify` that need no file, for a record of type `fileType`.
[[nodiscard]] ShapeError verify_shape(ShapeType fileType, ShapeRecord& record, bool checkBounds,
                                      bool orient);

/// The checks of `verify_shape` but those of rings: type, counts, part starts, coordinates and
/// box, which is worked out from the points unless `checkBounds`.
[[nodiscard]] ShapeError check_layout(ShapeType fileType, ShapeRecord& record, bool checkBounds);

/// Whether `code` is one of the format's shape types.
[[nodiscard]] bool known_shape_type(std::int32_t code);

}  // namespace zor::shapeio
