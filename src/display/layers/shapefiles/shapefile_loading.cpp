/*
 * Appends shapes to an open shapefile, one per call, around a single process-wide state that holds
 * the file, its column descriptions, one reusable shape record and the table item chosen for each
 * column. Starting a load fills that state; choosing items and then loading attributes puts values
 * into the record. The feature loaders turn a label, arc, polygon, region, node or tic into points
 * and parts of that same record and pass it to one routine that verifies and appends it. Values
 * must therefore be loaded before the shape that is to carry them, and items chosen before the
 * values.
 */
#include "display/layers/shapefiles/shapefile_loading.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "display/layers/shapefiles/shapefile_driver.h"
#include "platform/vkbase/messages.h"
#include "platform/vkshape/shape_files.h"
#include "support/bytes.h"
#include "support/text.h"

namespace zor::layers {
namespace {

using shapeio::ShapeRecord;

constexpr LayerStatus no_load = -3;
constexpr LayerStatus unreadable = -4;
constexpr LayerStatus refused = -10;
constexpr LayerStatus cannot_open = -13;
// Longer item texts are cut to this length by load_value, not refused.
constexpr std::size_t widest_text = 255;
// Bounds the count that ShapeLayer_LoadShape accepts, so a garbled count cannot ask for a huge
// vector.
constexpr std::int32_t most_points = 500;

// `file` tells whether a load is in progress: the loading calls test it before they touch
// `record`, which the start allocates and the end releases. `items` stays empty until
// ShapeLayer_LoadItems sizes it to the columns, so attributes loaded before that come out without
// values.
struct LoadState {
  shapeio::ShapeFileHandle file;
  shapeio::ShapeMetaData meta;
  std::unique_ptr<ShapeRecord> record;
  std::vector<std::optional<ItemDescriptor>> items;  ///< for each column, the item that fills it
};

// The state is built at the first call and shared by every caller, so there is one load per
// process, not one per layer.
LoadState& load() {
  static LoadState state;
  return state;
}

/// Room in the load record for `points` points and `parts` parts.
bool make_room(std::int32_t points, std::int32_t parts) {
  ShapeRecord& record = *load().record;
  // The vector sizes are the room held, while pointCount and partCount say how much of it the
  // current shape uses. The std::cmp functions compare the unsigned sizes with signed requests by
  // value.
  if (std::cmp_greater_equal(record.points.size(), points) &&
      std::cmp_greater_equal(record.parts.size(), parts))
    return true;
  // Taking the larger of request and present size keeps growth in one from shrinking the other:
  // with 10 points and 3 parts held, a request for 20 and 1 resizes to 20 and 3.
  return shapeio::Shape_Resize(record,
                               std::max(points, static_cast<std::int32_t>(record.points.size())),
                               std::max(parts, static_cast<std::int32_t>(record.parts.size())));
}

/// Verifies the load record and appends it: the record number written, or -10 after the
/// library's message.
LayerStatus write(std::int32_t& feature) {
  LoadState& state = load();
  if (const auto code = shapeio::Shape_Verify(state.file, *state.record, 0, 1); code != 0) {
    ShapeLayer_Error(code);
    return refused;
  }
  std::int32_t number = 0;
  if (const auto code = shapeio::ShapeFile_WriteSequential(state.file, number, *state.record);
      code != 0) {
    ShapeLayer_Error(code);
    return refused;
  }
  // Set only after a successful write, so a refused shape leaves the caller's `feature` as it was.
  feature = number;
  return layer_ok;
}

// Writes element 0 without asking for room: the record is allocated for one point and one part,
// and make_room never asks for less than is held.
LayerStatus write_point(Point point, std::int32_t& feature) {
  ShapeRecord& record = *load().record;
  record.points[0] = {point.x, point.y};
  record.pointCount = 1;
  return write(feature);
}

/// `points` as the one part of a line; -4 when the record cannot take them.
LayerStatus write_line(std::span<const Point> points, std::int32_t& feature) {
  ShapeRecord& record = *load().record;
  if (!make_room(static_cast<std::int32_t>(points.size()), 1)) return unreadable;
  for (std::size_t i = 0; i < points.size(); ++i)
    record.points[i] = {points[i].x, points[i].y};
  // A part is given by the index of its first point, so a single part begins at 0.
  record.parts[0] = 0;
  record.pointCount = static_cast<std::int32_t>(points.size());
  record.partCount = 1;
  return write(feature);
}

/// The points of a ring entry in walking order: backwards for a negative one.
std::vector<Point> walked(std::int32_t entry, ArcChannel arcs, bool& bounds) {
  Arc arc;
  // The sign of an entry gives only the direction, so -12 reads arc 12 and walks it from its last
  // point to its first.
  if (ARCRDR(arcs, std::abs(entry), arc) != FeatureRead::ok) FATAL("Error in reading ARC");
  // An arc with one polygon on both sides separates nothing and so belongs to no ring.
  bounds = arc.left_polygon != arc.right_polygon;
  if (entry < 0) std::ranges::reverse(arc.points);
  return std::move(arc.points);
}

/// Each entry's points, empty for a separator; arcs with the same polygon on both sides are left
/// out.
std::vector<std::vector<Point>> ring_arcs(std::span<const std::int32_t> entries, ArcChannel arcs) {
  std::vector<std::vector<Point>> out;
  out.reserve(entries.size());
  for (const std::int32_t entry : entries) {
    if (entry == 0) {
      out.emplace_back();
      continue;
    }
    bool bounds = true;
    auto points = walked(entry, arcs, bounds);
    // An arc without points must be dropped here, because write_rings would take the empty vector
    // for a separator and split the ring.
    if (bounds && !points.empty()) out.push_back(std::move(points));
  }
  return out;
}

/// The rings of `entries` as parts, a separator starting the next; where an arc begins at the
/// point the part ends on, that point is written once.
LayerStatus write_rings(std::span<const std::int32_t> entries, ArcChannel arcs,
                        std::int32_t& feature) {
  const auto pieces = ring_arcs(entries, arcs);
  // Counts the room for rings whose arcs join: each arc adds its points less the shared one, and
  // each ring one more. Arcs of 3 and 4 points, a separator and an arc of 5 give 1 + 2 + 3 + 1 + 4
  // = 11 points and 2 parts. The sums are 64-bit so that they can be checked before they are
  // narrowed.
  std::int64_t parts = 1;
  std::int64_t points = 1;
  for (const auto& piece : pieces) {
    parts += piece.empty() ? 1 : 0;
    points += piece.empty() ? 1 : static_cast<std::int64_t>(piece.size()) - 1;
  }
  if (parts > INT32_MAX || points > INT32_MAX ||
      !make_room(static_cast<std::int32_t>(points), static_cast<std::int32_t>(parts)))
    return refused;
  ShapeRecord& record = *load().record;
  std::int32_t count = 0;
  std::int32_t part = 0;
  record.parts[0] = 0;
  for (const auto& piece : pieces) {
    if (piece.empty()) {
      // The next ring begins at the first index not yet filled.
      record.parts[static_cast<std::size_t>(++part)] = count;
      continue;
    }
    std::size_t from = 0;
    // The first test holds only once the current part has a point, so a new ring never loses its
    // start to the last point of the ring before. Arcs (0,0)-(1,0) and (1,0)-(1,1) become three
    // points; the comparison is exact, so ends that differ slightly are both kept.
    if (count > record.parts[static_cast<std::size_t>(part)] &&
        record.points[static_cast<std::size_t>(count - 1)] ==
            shapeio::ShapePoint{piece.front().x, piece.front().y})
      from = 1;
    // Rings whose arcs do not join need more room than was counted.
    if (!make_room(count + static_cast<std::int32_t>(piece.size() - from), part + 1))
      return refused;
    for (std::size_t i = from; i < piece.size(); ++i)
      record.points[static_cast<std::size_t>(count++)] = {piece[i].x, piece[i].y};
  }
  record.pointCount = count;
  record.partCount = part + 1;
  return write(feature);
}

/// The number an item holds; none for a blank or unreadable one, or a text that spells none.
std::optional<double> number_of(const ItemDescriptor& item, const ItemValue& decoded) {
  if (!decoded) return std::nullopt;
  std::optional<double> number = decoded.number;
  switch (item.type) {
    case ItemType::binary:
    case ItemType::floating: break;
    case ItemType::character: number = parse_double(trim(decoded.text)); break;
    default:
      // For the remaining item types an empty text marks a blank, whose number must not pass for a
      // value.
      if (decoded.text.empty()) number.reset();
      break;
  }
  if (number && !std::isfinite(*number)) number.reset();
  return number;
}

/// The column's value record with the item's value of `row`: numbers, texts and dates; a value
/// that is blank or cannot be read leaves the field empty rather than becoming 0.
void load_value(std::int32_t column, std::string_view row, const ItemDescriptor& item) {
  LoadState& state = load();
  shapeio::ColumnValue value;
  // `column` counts from 1 in the library calls, while meta.columns counts from 0, hence the - 1
  // below.
  if (shapeio::ShapeAttribute_GetColumn(*state.record, column, value) != 0) return;
  const ItemValue decoded = DABDEC(row, item);
  if (!decoded) return;
  // The column's type decides, not the item's, so a character item that spells a number can fill a
  // numeric column.
  switch (column_type_of(state.meta.columns[static_cast<std::size_t>(column - 1)])) {
    case ColumnType::small_integer:
    case ColumnType::integer:
    case ColumnType::single:
    case ColumnType::double_: {
      const auto number = number_of(item, decoded);
      if (!number) return;
      value.number = *number;
      break;
    }
    case ColumnType::text: value.text = std::string(decoded.text.substr(0, widest_text)); break;
    case ColumnType::date: {
      // A date is kept as the field's year, month and day; none that spells no date.
      const auto number = number_of(item, decoded);
      const LayerDate date = LayerDate::of(number.value_or(0.0));
      if (date.number() == 0) return;
      // LayerDate counts years from 1900 and months from 0: year 95, month 11, day 31 is stored as
      // 1995, 12, 31.
      value.year = static_cast<std::int16_t>(date.year + 1900);
      value.month = static_cast<std::uint8_t>(date.month + 1);
      value.day = static_cast<std::uint8_t>(date.day);
      break;
    }
    default: return;
  }
  // Reached only with a usable value; the returns above leave the column in the nil state that
  // ShapeLayer_LoadAttributes gave it.
  value.nil = false;
  if (const auto code = shapeio::ShapeAttribute_SetColumn(*state.record, column, value); code != 0)
    ShapeLayer_Error(code);
}

/// The column that item `name` goes to: its rename or its own name, with "#" and "-" as "_";
/// empty when a rename drops it.
std::string target_of(std::string_view name, std::span<const std::string> items,
                      std::span<const std::string> columns) {
  std::string target(name);
  // Names without a partner in the other list are ignored.
  const std::size_t pairs = std::min(items.size(), columns.size());
  for (std::size_t i = 0; i < pairs; ++i) {
    if (equal_ignoring_case(trim_right(items[i]), name)) {
      target = std::string(trim_right(columns[i]));
      break;
    }
  }
  // Applies to renames and own names alike, so item "ROAD-ID" finds a column "ROAD_ID" without any
  // rename.
  std::ranges::replace(target, '#', '_');
  std::ranges::replace(target, '-', '_');
  return target;
}

}  // namespace

LayerStatus ShapeLayer_LoadStart(const LayerDef& layer, bool with_attributes) {
  // Also clears the item choice, so the new load does not inherit one made for another table. A
  // failure to close the old file is reported by message but does not stop the new load.
  static_cast<void>(ShapeLayer_LoadEnd());
  LoadState& state = load();
  state.file = shapeio::ShapeFile_Open(layer.datasource, 2);
  if (!state.file) {
    ShapeLayer_Error(shapeio::ShapeFile_ErrorCode());
    return cannot_open;
  }
  if (with_attributes && shapeio::ShapeFile_Exists(layer.datasource, 1) != 0) {
    if (const auto code = shapeio::ShapeAttribute_Open(state.file); code != 0) {
      ShapeLayer_Error(code);
      // Emptying the handle makes the load count as not begun, so later loading calls answer -3.
      static_cast<void>(shapeio::ShapeFile_Close(std::exchange(state.file, {})));
      return cannot_open;
    }
  }
  static_cast<void>(shapeio::ShapeFile_MetaData(state.file, state.meta));
  // The smallest record, enough for a point; it is kept from shape to shape and grows when a
  // longer one needs it.
  state.record = shapeio::Shape_Allocate(state.file, 1, 1);
  return layer_ok;
}

LayerStatus ShapeLayer_LoadEnd() {
  LoadState& state = load();
  state.items.clear();
  state.record.reset();
  if (!state.file) return layer_ok;
  // The handle is emptied even when closing fails, so the load is over either way and a second
  // call answers success.
  if (const auto code = shapeio::ShapeFile_Close(std::exchange(state.file, {})); code != 0) {
    ShapeLayer_Error(code);
    return refused;
  }
  return layer_ok;
}

LayerStatus ShapeLayer_LoadItems(TableHandle table, std::span<const std::string> items,
                                 std::span<const std::string> columns) {
  LoadState& state = load();
  if (!state.file) return no_load;
  // Starting from no items makes a second call replace the earlier choice instead of adding to it.
  state.items.assign(state.meta.columns.size(), std::nullopt);
  for (const std::string& name : ITMALL(table)) {
    const std::string target = target_of(name, items, columns);
    if (target.empty()) continue;
    for (std::size_t c = 0; c < state.meta.columns.size(); ++c) {
      if (!equal_ignoring_case(target, state.meta.columns[c].name)) continue;
      // When two items lead to the same column, the later one in the order of ITMALL takes it.
      if (auto item = DABEXI(table, name)) state.items[c] = item;
    }
  }
  return layer_ok;
}

LayerStatus ShapeLayer_LoadAttributes(TableHandle table, std::int32_t record) {
  LoadState& state = load();
  if (!state.file) return no_load;
  if (state.meta.columns.empty()) return layer_ok;
  // Done before the row is read, so that a failed read does not carry the previous record's values
  // into the next shape.
  shapeio::ShapeAttribute_MakeNil(*state.record);
  Record row = DABIBF(table);
  if (row.size() == 0 || DABGET(table, record, row) != ReadStatus::ok) return unreadable;
  for (std::size_t c = 0; c < state.items.size(); ++c) {
    if (state.items[c]) load_value(static_cast<std::int32_t>(c) + 1, row, *state.items[c]);
  }
  return layer_ok;
}

LayerStatus ShapeLayer_LoadPoint(LabelChannel labels, std::int32_t number, std::int32_t& feature) {
  if (!load().file) return no_load;
  Label label;
  if (LABRDR(labels, number, label) != FeatureRead::ok) FATAL("Error in reading LAB");
  return write_point(label.point, feature);
}

LayerStatus ShapeLayer_LoadLine(ArcChannel arcs, std::int32_t number, std::int32_t& feature) {
  if (!load().file) return no_load;
  Arc arc;
  if (ARCRDR(arcs, number, arc) != FeatureRead::ok) FATAL("Error in reading ARC");
  return write_line(arc.points, feature);
}

LayerStatus ShapeLayer_LoadPolygon(PolygonChannel polygons, ArcChannel arcs, std::int32_t number,
                                   std::int32_t& feature) {
  if (!load().file) return no_load;
  Polygon polygon;
  std::vector<std::int32_t> entries;
  // A polygon that cannot be read has no entries.
  if (PALRDR(polygons, number, polygon) == FeatureRead::ok) {
    entries.reserve(polygon.arcs.size());
    for (const PolygonArc& entry : polygon.arcs)
      entries.push_back(entry.arc);
  }
  // Without entries the record has one part and no points, and the verification decides on it.
  return write_rings(entries, arcs, feature);
}

LayerStatus ShapeLayer_LoadShape(std::span<const char> arc_record, std::int32_t& feature) {
  if (!load().file) return no_load;
  ByteReader in(std::string_view(arc_record.data(), arc_record.size()), std::endian::native);
  in.skip(20);
  const auto count = in.read<std::int32_t>();
  // A point takes two doubles, 16 bytes, so a count of 3 needs 48 more bytes. All of this is
  // tested before the vector is allocated.
  if (!in.ok() || count < 1 || count > most_points || !in.holds(count, 16)) return unreadable;
  std::vector<Point> points(static_cast<std::size_t>(count));
  for (Point& p : points) {
    p.x = in.read<double>();
    p.y = in.read<double>();
  }
  return write_line(points, feature);
}

LayerStatus ShapeLayer_LoadRegion(std::span<const std::int32_t> arcs, ArcChannel channel,
                                  std::int32_t& feature) {
  if (!load().file) return no_load;
  return write_rings(arcs, channel, feature);
}

LayerStatus ShapeLayer_LoadNode(TableHandle nodes, ArcChannel arcs, std::int32_t record,
                                std::int32_t& feature) {
  if (!load().file) return no_load;
  Record row = DABIBF(nodes);
  const auto arc_item = DABEXI(nodes, "ARC#");
  if (!arc_item || DABGET(nodes, record, row) != ReadStatus::ok) return unreadable;
  Arc arc;
  // Only the absolute value names the arc; the end is chosen by comparing the arc's from-node with
  // the record number.
  if (ARCRDR(arcs, std::abs(std::as_const(row).integer(*arc_item)), arc) != FeatureRead::ok ||
      arc.points.empty())
    FATAL("Error in reading ARC");
  // An arc that does not start at this node is taken to end there. For a loop that does both, the
  // first point is used.
  return write_point(arc.from_node == record ? arc.points.front() : arc.points.back(), feature);
}

LayerStatus ShapeLayer_LoadTic(TicChannel tics, std::int32_t number, std::int32_t& feature) {
  if (!load().file) return no_load;
  Tic tic;
  // Unlike an unreadable label or arc, a tic that cannot be read is answered with a status and
  // raises no FATAL.
  if (TICRDR(tics, number, tic) != FeatureRead::ok) return unreadable;
  return write_point(tic.point, feature);
}

}  // namespace zor::layers
