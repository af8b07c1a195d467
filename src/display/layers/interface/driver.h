// What a datasource driver offers the layer interface: one operation for each layer operation it
// serves, on the definition or on a cursor number of its own. The interface finds the layer or the
// cursor and hands the call to the driver registered for the layer's kind; a kind without a driver
// answers -2, and an operation a driver does not serve answers -10 as these defaults do.
//
//   class CoverageDriver final : public LayerDriver { ... };
//   register_layer_driver(DatasourceKind::coverage, coverage_driver());
//
// Every driver answers 0 for success and negative codes of its own for failures; First, FirstNear
// and Next answer 1 when no (further) feature qualifies, GetValue 1 for a column it does not have.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/layers/interface/definitions.h"
#include "display/layers/shapes/shapes.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::layers {

/// The column types of layer columns.
enum class ColumnType : std::int32_t {
  unknown = 0,
  small_integer = 1,
  integer = 2,
  single = 3,
  double_ = 4,
  text = 5,
  binary = 6,
  date = 7,
};

/// The column type of an item of the tabular library: binary items of 2 bytes are small integers,
/// floating ones of 4 bytes single precision, numeric ones doubles.
[[nodiscard]] constexpr ColumnType item_column_type(ItemType type, std::int32_t width) {
  switch (type) {
    case ItemType::date: return ColumnType::date;
    case ItemType::character: return ColumnType::text;
    case ItemType::integer: return ColumnType::integer;
    case ItemType::numeric: return ColumnType::double_;
    case ItemType::binary: return width == 2 ? ColumnType::small_integer : ColumnType::integer;
    case ItemType::floating: return width == 4 ? ColumnType::single : ColumnType::double_;
  }
  return ColumnType::unknown;
}

struct LayerColumn {
  std::string name;
  ColumnType type = ColumnType::unknown;
  std::int32_t width = 0;

  friend bool operator==(const LayerColumn&, const LayerColumn&) = default;
};

/// A date as layer values carry it.
struct LayerDate {
  std::int32_t day = 0;
  std::int32_t month = 0;  ///< from 0
  std::int32_t year = 0;   ///< from 1900

  /// year * 10000 + month * 100 + day, as DABL and shapefile dates are written; 0 for none.
  [[nodiscard]] std::int32_t number() const {
    return day == 0 && month == 0 && year == 0 ? 0
                                               : (year + 1900) * 10000 + (month + 1) * 100 + day;
  }
  /// The date of a number written so; all zero for 0 or a number that is no date.
  [[nodiscard]] static LayerDate of(double number);

  friend bool operator==(const LayerDate&, const LayerDate&) = default;
};

/// One value of a column of the current feature: a number for types 1 to 4, the text (trailing
/// blanks removed) for 5, the bytes for 6, the date for 7; for a column of type 0 a driver may give
/// the stored text. Texts and bytes are the driver's and last until the next value is read on that
/// cursor. `empty` marks a field that holds no value (a blank number of a shapefile or of a
/// coverage's item, a null of a server layer); its number is then 0 and its text empty.
struct LayerValue {
  ColumnType type = ColumnType::unknown;
  double number = 0.0;
  std::string_view text{};
  LayerDate date{};
  bool empty = false;
};

/// The extent of a layer: its box, then the ranges of the two value arrays of its shapes.
struct LayerExtent {
  Box box{0.0, 0.0, 0.0, 0.0};
  ValueRange first_range{};
  ValueRange second_range{};
};

/// The lock kinds of `LAYER_Lock`.
enum class LockKind : std::int32_t { layer = 1, area = 2, release = 3 };

/// The result of every driver operation that gives nothing else: 0 or the driver's code.
using LayerStatus = std::int32_t;

inline constexpr LayerStatus layer_ok = 0;
inline constexpr LayerStatus unknown_layer = -1;  ///< also an unknown or closed cursor
inline constexpr LayerStatus no_driver = -2;
inline constexpr LayerStatus not_supported = -10;

class LayerDriver {
 public:
  LayerDriver() = default;
  LayerDriver(const LayerDriver&) = delete;
  LayerDriver& operator=(const LayerDriver&) = delete;
  virtual ~LayerDriver() = default;

  // Existence, as definitions are made and checked: above 0 when present, else 0 or negative.
  virtual std::int32_t Exists(std::string_view datasource) = 0;
  virtual std::int32_t TypeExists(std::string_view datasource, std::int32_t feature_type,
                                  std::string_view subclass) = 0;
  /// The server's current dataset; empty for other drivers.
  virtual std::string Dataset(std::string_view /*datasource*/) { return {}; }

  virtual LayerStatus Init() { return layer_ok; }
  virtual LayerStatus End() { return layer_ok; }

  virtual LayerStatus GetColumns(const LayerDef& layer, std::vector<LayerColumn>& columns) = 0;
  virtual LayerStatus GetShapeById(const LayerDef& layer, std::int32_t feature,
                                   std::optional<LayerShape>& shape) = 0;
  virtual LayerStatus GetExtent(const LayerDef& layer, LayerExtent& extent) = 0;

  virtual LayerStatus CursorOpen(const LayerDef& layer, std::span<const std::string> columns,
                                 std::int32_t& cursor) = 0;
  virtual LayerStatus CursorClose(std::int32_t cursor) = 0;
  virtual LayerStatus CursorColumns(std::int32_t cursor, std::vector<LayerColumn>& columns) = 0;
  virtual LayerStatus CursorSetWindow(std::int32_t cursor, const Box& window) = 0;
  virtual LayerStatus CursorFirst(std::int32_t cursor, std::int32_t& feature) = 0;
  virtual LayerStatus CursorFirstUpdate(std::int32_t cursor, std::int32_t& feature) = 0;
  virtual LayerStatus CursorFirstNear(std::int32_t cursor, Point point, double distance,
                                      std::int32_t& feature) = 0;
  virtual LayerStatus CursorNext(std::int32_t cursor, std::int32_t& feature) = 0;
  virtual LayerStatus CursorShape(std::int32_t cursor, std::optional<LayerShape>& shape) = 0;
  virtual LayerStatus CursorGetValue(std::int32_t cursor, std::string_view column,
                                     LayerValue& value) = 0;
  virtual LayerStatus CursorSetValue(std::int32_t cursor, std::string_view column, double number,
                                     std::string_view text) = 0;

  // Server layers only.
  virtual LayerStatus SetIoMode(const LayerDef&, std::int32_t) { return not_supported; }
  virtual LayerStatus GetIoMode(const LayerDef&, std::int32_t&) { return not_supported; }
  virtual LayerStatus Lock(const LayerDef&, LockKind, const Box&, std::int32_t) {
    return not_supported;
  }
  virtual LayerStatus DeleteSelected(const LayerDef&) { return not_supported; }
  virtual LayerStatus DeleteByLog(const LayerDef&, std::string_view) { return not_supported; }
  virtual LayerStatus DeleteById(const LayerDef&, std::int32_t) { return not_supported; }
  /// Log files kept by the datasource itself; the interface writes those of the other kinds.
  virtual LayerStatus LogCreate(const LayerDef&, std::string_view) { return not_supported; }
  virtual LayerStatus LogDelete(std::string_view) { return not_supported; }
  virtual LayerStatus LogRead(std::string_view, std::int32_t, std::int32_t&) {
    return not_supported;
  }
  virtual LayerStatus LogCount(std::string_view, std::int32_t&) { return not_supported; }

  // Loading, into the layer of the last LoadStart until LoadEnd.
  virtual LayerStatus LoadStart(const LayerDef&, bool /*with_attributes*/) { return not_supported; }
  virtual LayerStatus LoadEnd() { return not_supported; }
  virtual LayerStatus LoadItems(TableHandle, std::span<const std::string> /*items*/,
                                std::span<const std::string> /*columns*/) {
    return not_supported;
  }
  virtual LayerStatus LoadAttributes(TableHandle, std::int32_t /*record*/) { return not_supported; }
  virtual LayerStatus LoadPoint(LabelChannel, std::int32_t, std::int32_t&) { return not_supported; }
  virtual LayerStatus LoadLine(ArcChannel, std::int32_t, std::int32_t&) { return not_supported; }
  virtual LayerStatus LoadPolygon(PolygonChannel, ArcChannel, std::int32_t, std::int32_t&) {
    return not_supported;
  }
  /// A line given as an arc record of the feature library: five 32-bit integers, the point count
  /// at byte 20, the points as x, y doubles from byte 24, in the machine's order.
  virtual LayerStatus LoadShape(std::span<const char> /*arc_record*/, std::int32_t&) {
    return not_supported;
  }
  virtual LayerStatus LoadRegion(std::span<const std::int32_t> /*arcs*/, ArcChannel,
                                 std::int32_t&) {
    return not_supported;
  }
  virtual LayerStatus LoadNode(TableHandle /*nodes*/, ArcChannel, std::int32_t, std::int32_t&) {
    return not_supported;
  }
  virtual LayerStatus LoadTic(TicChannel, std::int32_t, std::int32_t&) { return not_supported; }
  virtual LayerStatus LoadAnno(AnnotationChannel, std::int32_t, std::int32_t&) {
    return not_supported;
  }
  virtual LayerStatus AnnoStart(const LayerDef&, std::string_view) { return not_supported; }
  virtual LayerStatus AnnoEnd() { return not_supported; }
  virtual LayerStatus AnnoInsert(std::span<const std::int32_t>, std::int32_t&) {
    return not_supported;
  }
};

/// Puts `driver`, which lives as long as the process, behind the layers of `kind`; the display's
/// start-up registers every driver.
void register_layer_driver(DatasourceKind kind, LayerDriver& driver);

/// The driver of a kind; none for a kind without one.
[[nodiscard]] LayerDriver* layer_driver(DatasourceKind kind);

}  // namespace zor::layers
