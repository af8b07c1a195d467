#include "display/layers/export/shape_export.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "display/layers/interface/cursors.h"
#include "platform/vkbase/messages.h"
#include "platform/vkshape/shape_files.h"
#include "support/text.h"

namespace zor::layers {
namespace {

using shapeio::ColumnDescriptor;
using shapeio::ShapeFileHandle;
using shapeio::ShapeRecord;

constexpr std::int32_t no_memory = 5;
constexpr std::int32_t bad_column = 21;
constexpr std::int32_t own_file = 12;
constexpr std::size_t widest_text = 254;
/// The drivers' answer for a feature whose shape is not built, a null shape of a shapefile.
constexpr LayerStatus shape_not_built = -22;

/// The shapefile's name as the file system resolves it.
std::filesystem::path resolved(std::string_view path) {
  std::string name(path);
  if (!ends_with_ignoring_case(name, ".shp")) name += ".shp";
  std::error_code ignored;
  return std::filesystem::weakly_canonical(name, ignored);
}

std::string lowered(std::string_view name) {
  std::string text(name.substr(0, 10));
  for (char& c : text)
    c = lower(c);
  return text;
}

/// The descriptor of a layer column; 21 after the message for one that cannot be written.
Result<ColumnDescriptor, std::int32_t> descriptor_of(const LayerColumn& column) {
  ColumnDescriptor out{lowered(column.name), 'N', 0, 0};
  switch (column.type) {
    case ColumnType::small_integer: out.width = 6; return out;
    case ColumnType::integer: out.width = 11; return out;
    case ColumnType::single: out.width = 14, out.decimals = 6; return out;
    case ColumnType::double_: out.width = 19, out.decimals = 9; return out;
    case ColumnType::date: out.type = 'D', out.width = 8; return out;
    case ColumnType::binary:
      NONFTL("Column %1% is a BLOB, can not be converted.", column.name);
      return bad_column;
    default: break;
  }
  // Text, and columns of a type no driver names, written as the text their driver gives.
  out.type = 'C';
  const auto width = static_cast<std::size_t>(std::max(column.width, 1));
  if (width > widest_text)
    WARN("Truncating column %1% to a width of 254 from %2%.", column.name, column.width);
  out.width = static_cast<std::uint8_t>(std::min(width, widest_text));
  return out;
}

Result<std::vector<ColumnDescriptor>, std::int32_t> descriptors_of(
    const std::vector<LayerColumn>& columns) {
  std::vector<ColumnDescriptor> out;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    auto descriptor = descriptor_of(columns[i]);
    if (!descriptor) return descriptor.error();
    for (std::size_t j = i + 1; j < columns.size(); ++j) {
      if (lowered(columns[j].name) == descriptor->name) {
        NONFTL("Column %1% and %2% will have identical names when truncated.", columns[i].name,
               columns[j].name);
        return bad_column;
      }
    }
    out.push_back(std::move(*descriptor));
  }
  return out;
}

/// The new file, its record and the cursor it is written from; what is left at the end is closed
/// and, unless the export succeeded, the new file removed.
struct Export {
  std::string path;
  std::int32_t cursor = -1;
  ShapeFileHandle file;
  std::unique_ptr<ShapeRecord> record;
  std::vector<LayerColumn> columns;
  std::vector<ColumnDescriptor> descriptors;
  bool succeeded = false;

  Export() = default;
  Export(const Export&) = delete;
  Export& operator=(const Export&) = delete;
  ~Export() {
    record.reset();
    if (cursor >= 0) LAYER_CursorClose(cursor);
    if (!file) return;
    if (!succeeded) static_cast<void>(shapeio::ShapeFile_Delete(path, 1));
    static_cast<void>(shapeio::ShapeFile_Close(file));
  }
};

/// The record's attributes from the current feature's values.
void set_attributes(Export& out) {
  shapeio::ShapeAttribute_MakeNil(*out.record);
  for (std::size_t i = 0; i < out.columns.size(); ++i) {
    LayerValue value;
    // A value that cannot be read, or that the feature does not hold, leaves its field empty.
    if (LAYER_CursorGetValue(out.cursor, out.columns[i].name, value) != layer_ok || value.empty)
      continue;
    const ColumnDescriptor& column = out.descriptors[i];
    shapeio::ColumnValue set;
    set.type = column.type;
    set.nil = false;
    if (column.type == 'N') {
      set.number = value.number;
    } else if (column.type == 'D') {
      // Only a date wholly unset is written blank: years before 1900 count from it below zero.
      const bool dated = value.date.number() != 0;
      set.year = static_cast<std::int16_t>(dated ? value.date.year + 1900 : 0);
      set.month = static_cast<std::uint8_t>(dated ? value.date.month + 1 : 0);
      set.day = static_cast<std::uint8_t>(dated ? value.date.day : 0);
    } else {
      set.text = std::string(value.text.substr(0, column.width));
    }
    static_cast<void>(
        shapeio::ShapeAttribute_SetColumn(*out.record, static_cast<std::int32_t>(i) + 1, set));
  }
}

/// The rings of a shape as parts: a donut's outer ring, then each inner ring without the point
/// that joins it back to the outer ring's start.
std::vector<std::pair<std::size_t, std::size_t>> rings_of(const LayerShape& shape) {
  const std::size_t count = shape.points.size();
  if (shape.type != ShapeType::donut) return {{0, count}};
  const auto outer = std::clamp<std::size_t>(
      static_cast<std::size_t>(std::max(shape.first_ring_count, 0)), 0, count);
  std::vector<std::pair<std::size_t, std::size_t>> rings{{0, outer}};
  for (std::size_t start = outer; start < count;) {
    std::size_t end = start + 1;
    while (end < count && shape.points[end] != shape.points[start])
      ++end;
    end = std::min(end + 1, count);
    rings.emplace_back(start, end);
    start = end + 1;  // the return to the outer ring's first point
  }
  return rings;
}

/// Verifies and writes the record as it stands; 0 also for a record that fails verification,
/// which is skipped after its warning.
std::int32_t write_record(Export& out) {
  if (const auto code = shapeio::Shape_Verify(out.file, *out.record, 0, 1); code != 0) {
    WARN("Feature failed verification: %1% (%2%).", shapeio::ShapeIO_Message(code), code);
    return 0;
  }
  std::int32_t number = 0;
  return shapeio::ShapeFile_WriteSequential(out.file, number, *out.record);
}

/// Puts `points` into the record as parts starting at `parts`.
bool fill(ShapeRecord& record, std::span<const Point> points,
          const std::vector<std::pair<std::size_t, std::size_t>>& parts) {
  if (!shapeio::Shape_Resize(record, static_cast<std::int32_t>(points.size()),
                             static_cast<std::int32_t>(parts.size())))
    return false;
  for (std::size_t i = 0; i < points.size(); ++i)
    record.points[i] = {points[i].x, points[i].y};
  record.pointCount = static_cast<std::int32_t>(points.size());
  record.partCount = 0;
  for (const auto& part : parts) {
    if (part.second > part.first)
      record.parts[static_cast<std::size_t>(record.partCount++)] =
          static_cast<std::int32_t>(part.first);
  }
  return true;
}

/// Writes the feature's shape as the file's type takes it; shapes of other types are skipped.
std::int32_t write_shape(Export& out, const LayerShape& shape, shapeio::ShapeType type) {
  ShapeRecord& record = *out.record;
  record.shapeType = type;
  if (type == shapeio::ShapeType::point) {
    if (shape.type != ShapeType::point) return 0;
    for (const auto& p : shape.points) {
      if (!fill(record, std::span(&p, 1), {})) return no_memory;
      if (const auto code = write_record(out); code != 0) return code;
    }
    return 0;
  }
  const bool takes =
      shape.is_polygon() || (type == shapeio::ShapeType::arc && shape.type == ShapeType::line);
  if (!takes || shape.points.empty()) return 0;
  auto rings = rings_of(shape);
  std::vector<Point> points;
  for (auto& ring : rings) {
    const std::size_t first = points.size();
    points.insert(points.end(), shape.points.begin() + static_cast<std::ptrdiff_t>(ring.first),
                  shape.points.begin() + static_cast<std::ptrdiff_t>(ring.second));
    ring = {first, points.size()};
  }
  if (!fill(record, points, rings)) {
    NONFTL("Unable to allocate shape memory.");
    return no_memory;
  }
  return write_record(out);
}

/// Writes a feature without a shape as the format's null shape, so that its attributes are kept.
std::int32_t write_null_shape(Export& out) {
  ShapeRecord& record = *out.record;
  record.shapeType = shapeio::ShapeType::none;
  record.pointCount = record.partCount = 0;
  record.extent = {};
  return write_record(out);
}

std::int32_t write_features(Export& out, shapeio::ShapeType type) {
  std::int32_t feature = 0;
  auto status = LAYER_CursorFirst(out.cursor, feature);
  if (status == 1) NONFTL("No features found.");
  if (status != layer_ok) return status;
  // One shape for all features, its room kept from one to the next.
  std::optional<LayerShape> shape;
  for (; status == layer_ok; status = LAYER_CursorNext(out.cursor, feature)) {
    set_attributes(out);
    const auto got = LAYER_CursorShape(out.cursor, shape);
    if (got == shape_not_built) {
      if (const auto written = write_null_shape(out); written != 0) return written;
      continue;
    }
    if (got != layer_ok) return got;
    if (!shape) continue;
    if (const auto written = write_shape(out, *shape, type); written != 0) return written;
  }
  return status == 1 ? layer_ok : status;
}

std::optional<shapeio::ShapeType> file_type_of(std::int32_t feature_type) {
  switch (feature_type) {
    case 1: return shapeio::ShapeType::point;
    case 2: return shapeio::ShapeType::arc;
    case 3: return shapeio::ShapeType::polygon;
    default: return std::nullopt;
  }
}

/// Creates the file and its table; the code of a failure after its message.
std::int32_t create_file(Export& out, shapeio::ShapeType type) {
  out.file = shapeio::ShapeFile_Create(out.path, type);
  if (!out.file) {
    const auto code = shapeio::ShapeFile_ErrorCode();
    NONFTL("Unable to create shape file %1%: %2%", out.path, shapeio::ShapeIO_Message(code));
    return code;
  }
  static_cast<void>(shapeio::ShapeFile_Delete(out.path, 2));
  if (const auto got = LAYER_CursorColumns(out.cursor, out.columns); got != layer_ok) {
    NONFTL("Error getting list of attributes.");
    return got;
  }
  auto descriptors = descriptors_of(out.columns);
  if (!descriptors) return descriptors.error();
  out.descriptors = std::move(*descriptors);
  if (!out.descriptors.empty()) {
    if (const auto code = shapeio::ShapeAttribute_Create(out.file, out.descriptors, 0); code != 0) {
      NONFTL("Unable to create attribute table: %1%", shapeio::ShapeIO_Message(code));
      return code;
    }
  }
  out.record = shapeio::Shape_Allocate(out.file, 1, 1);
  if (!out.record) {
    NONFTL("Unable to allocate shape memory.");
    return no_memory;
  }
  return 0;
}

}  // namespace

std::int32_t LAYER_ExportShape(std::string_view name, std::string_view path,
                               std::span<const std::string> columns) {
  const LayerDef* layer = LAYER_Find(name);
  if (layer == nullptr) {
    NONFTL("Cannot access %1%.", name);
    return -1;
  }
  // Writing over the file being read would destroy it.
  if (layer->kind == DatasourceKind::shapefile && resolved(layer->datasource) == resolved(path)) {
    NONFTL("Unable to create shape file %1%: %2%", path, shapeio::ShapeIO_Message(own_file));
    return own_file;
  }
  std::vector<std::string> names(columns.begin(), columns.end());
  if (names.empty()) {
    std::vector<LayerColumn> all;
    if (const auto got = LAYER_GetColumns(name, all); got != layer_ok) {
      NONFTL("Cannot get columns for %1%.", name);
      return got;
    }
    for (const auto& column : all)
      names.push_back(column.name);
  }
  Export out;
  out.path = std::string(path);
  std::int32_t cursor = 0;
  const auto opened = LAYER_CursorOpen(name, names, cursor);
  out.cursor = cursor;
  if (opened != layer_ok) {
    NONFTL("Cannot scan %1%.", name);
    return opened;
  }
  const auto type = file_type_of(layer->feature_type);
  if (!type) {
    NONFTL("%1% does not have a valid feature type.", name);
    return -1;
  }
  if (const auto created = create_file(out, *type); created != 0) return created;
  if (const auto written = write_features(out, *type); written != 0) return written;
  out.record.reset();
  LAYER_CursorClose(out.cursor);
  out.cursor = -1;
  const auto closed = shapeio::ShapeFile_Close(std::exchange(out.file, ShapeFileHandle{}));
  out.succeeded = closed == 0;
  return closed;
}

}  // namespace zor::layers
