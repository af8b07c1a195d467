/*
 * Serves shapefiles as a data source of the layer interface: it answers whether a file exists,
 * what it holds and how far it extends, and reads or changes its records through numbered cursors.
 * Opening a cursor opens the file; CursorFirst or CursorFirstUpdate then works out which records
 * qualify, from the layer's query, search and filter, and reads the first, and CursorNext goes on
 * from there. Shapes and values can be taken only while the cursor is positioned on a record. The
 * cursor table and the started flag are shared by the whole process, and Init must run before
 * files can be opened through the driver. Loading is handed on to the ShapeLayer_Load functions
 * once the started flag has been checked.
 */
#include "display/layers/shapefiles/shapefile_driver.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "display/layers/interface/cursors.h"
#include "display/layers/interface/definitions.h"
#include "display/layers/interface/layer_state.h"
#include "display/layers/shapefiles/shape_selection.h"
#include "display/layers/shapefiles/shapefile_loading.h"
#include "display/layers/shapes/relations.h"
#include "display/maps/conversions.h"
#include "display/maps/maps.h"
#include "platform/vkbase/messages.h"
#include "platform/vkshape/shape_files.h"
#include "support/text.h"

namespace zor::layers {
namespace {

using shapeio::ShapeFileHandle;

// The status values of the driver. The negative ones are failures, while no_record is positive and
// marks an ordinary outcome: the end of the records, or a column name that the file does not have.
// A caller that tests only for negative values must still handle 1.
constexpr LayerStatus not_started = -2;
constexpr LayerStatus bad_cursor = -3;
constexpr LayerStatus cannot_open_by_id = -4;
constexpr LayerStatus cannot_open = -13;
constexpr LayerStatus not_positioned = -14;
constexpr LayerStatus value_refused = -15;
constexpr LayerStatus no_shape = -22;
constexpr LayerStatus unreadable = -23;
constexpr LayerStatus no_condition_shape = -28;
constexpr LayerStatus query_refused = -29;
constexpr LayerStatus set_refused = -10;
constexpr LayerStatus no_record = 1;

// One open file with the state of its scan. The cursor owns the file handle and the record buffer.
// `selected` has a meaning only while `all` is off, and then holds one bit for each record of the
// file.
struct ShapeCursor {
  const LayerDef* layer = nullptr;  ///< none for a cursor opened by path
  std::string path;
  ShapeFileHandle file;
  bool writable = false;
  // The number of the record last read with success, from 1; CursorNext continues at the one after
  // it.
  std::int32_t current = 0;
  std::vector<std::int32_t> columns;  ///< selected, from 1
  shapeio::ShapeMetaData meta;
  std::unique_ptr<shapeio::ShapeRecord> record;
  bool all = true;
  std::vector<bool> selected;  ///< bit n - 1 for record n, while `all` is off
  // `positioned` is on only while `record` holds the record numbered `current`. `update` stays on
  // once a scan for update has been asked for, so later scans of the cursor keep the file
  // writable.
  bool positioned = false, near = false, update = false;
  shapeio::ColumnValue value;
  Point nearPoint{};
  double nearDistance = 0;
  // Filled by prepare_scan for the time of the selection, and emptied again at its end, so that no
  // shapes are held through the scan.
  std::optional<LayerShape> search, filter;
  bool window_set = false;
  Box window{};  ///< within the layer's extent; it restricts nothing

  ~ShapeCursor() {
    // Members are destroyed only after this body has run, so the explicit reset is what frees the
    // record while the file is still open.
    record.reset();
    if (file) static_cast<void>(shapeio::ShapeFile_Close(file));
  }
};

struct DriverState {
  bool started = false;
  EntryTable<ShapeCursor> cursors;
};

// The state is built at the first call, so it does not depend on the order in which other static
// objects are initialised.
DriverState& state() {
  static DriverState driver;
  return driver;
}

// Gives the cursor of a number, or null for a number that is negative, past the table or already
// closed. The table holds its cursors by pointer, so a reference to one stays good when another
// cursor is opened meanwhile.
ShapeCursor* cursor_of(std::int32_t number) {
  auto& entries = state().cursors.entries;
  if (number < 0 || std::cmp_greater_equal(number, entries.size())) return nullptr;
  return entries[static_cast<std::size_t>(number)].get();
}

/// The file's column of that name, from 1; 0 for none.
std::int32_t column_named(const shapeio::ShapeMetaData& meta, std::string_view name) {
  for (std::size_t i = 0; i < meta.columns.size(); ++i) {
    if (equal_ignoring_case(meta.columns[i].name, name)) return static_cast<std::int32_t>(i) + 1;
  }
  return 0;
}

// Keeps the name and width as stored; the type comes from column_type_of, which also weighs the
// width and the decimals.
LayerColumn layer_column(const shapeio::ColumnDescriptor& column) {
  return {column.name, column_type_of(column), column.width};
}

/// Opens the file of `cursor` in `mode`, with its attribute table when there is one.
LayerStatus open_file(ShapeCursor& cursor, std::int32_t mode) {
  // A cursor that turns to updating comes through here a second time, so the earlier handle is
  // closed before the same path is opened in the other mode.
  if (cursor.file) static_cast<void>(shapeio::ShapeFile_Close(cursor.file));
  cursor.record.reset();
  cursor.file = shapeio::ShapeFile_Open(cursor.path, mode);
  if (!cursor.file) {
    ShapeLayer_Error(shapeio::ShapeFile_ErrorCode());
    return cannot_open;
  }
  cursor.writable = mode == 2;
  // A shapefile without an attribute table opens all the same and simply offers no values; only a
  // table that is there and fails to open ends in cannot_open.
  if (shapeio::ShapeFile_Exists(cursor.path, 1) != 0) {
    if (const auto code = shapeio::ShapeAttribute_Open(cursor.file); code != 0) {
      ShapeLayer_Error(code);
      return cannot_open;
    }
  }
  static_cast<void>(shapeio::ShapeFile_MetaData(cursor.file, cursor.meta));
  cursor.record = shapeio::Shape_Allocate(cursor.file, 1, 1);
  return layer_ok;
}

/// Says what keeps a file from opening: what is wrong with it, or the library's code.
void report_unopened() {
  // The problem text is empty when the file is missing rather than damaged; the library's error
  // code is then all there is to report.
  if (const auto problem = shapeio::ShapeFile_OpenProblem(); !problem.empty()) {
    NONFTL("%1%.", problem);
  } else {
    ShapeLayer_Error(shapeio::ShapeFile_ErrorCode());
  }
}

/// The extent that the file's header gives; nothing when it does not open.
std::optional<Box> file_extent(std::string_view path) {
  const auto file = shapeio::ShapeFile_Open(path, 1);
  if (!file) return std::nullopt;
  shapeio::ShapeMetaData meta;
  static_cast<void>(shapeio::ShapeFile_MetaData(file, meta));
  static_cast<void>(shapeio::ShapeFile_Close(file));
  return Box{meta.extent.xMinimum, meta.extent.yMinimum, meta.extent.xMaximum,
             meta.extent.yMaximum};
}

// Opens the file for reading, turns the column names into positions and takes a number in the
// table. `layer` may be null, and is kept as a pointer, so it must outlive the cursor.
LayerStatus open_cursor(const LayerDef* layer, std::string_view path,
                        std::span<const std::string> columns, std::int32_t& number) {
  if (!state().started) return not_started;
  auto cursor = std::make_unique<ShapeCursor>();
  cursor->layer = layer;
  cursor->path = std::string(path);
  // On failure the unique pointer destroys the cursor, which closes whatever had been opened; a
  // number is taken only after success, so a failed open uses up no entry.
  if (const auto opened = open_file(*cursor, 1); opened != layer_ok) return opened;
  // The positions follow the order of the request, not of the file, and names that the file lacks
  // are passed over without a message. With file columns AREA, NAME and CODE, a request for code
  // and area gives 3 and 1.
  for (const auto& name : columns) {
    for (std::size_t i = 0; i < cursor->meta.columns.size(); ++i) {
      if (equal_ignoring_case(cursor->meta.columns[i].name, name))
        cursor->columns.push_back(static_cast<std::int32_t>(i) + 1);
    }
  }
  number = static_cast<std::int32_t>(state().cursors.take(std::move(cursor)));
  return layer_ok;
}

/// The closed five-point polygon of a box.
LayerShape box_polygon(double xmin, double ymin, double xmax, double ymax) {
  // The corners run clockwise from the lower left, and the first one is repeated to close the
  // ring.
  const std::array<Point, 5> corners{Point{xmin, ymin}, Point{xmin, ymax}, Point{xmax, ymax},
                                     Point{xmax, ymin}, Point{xmin, ymin}};
  return *LAYER_ShapeCreate(ShapeKind::polygon, corners);
}

/// The tolerance of buffers: a hundredth of the larger side of the current map's extent in
/// source units when it has one, else a tenth of `distance`.
double buffer_tolerance(double distance) {
  std::array<double, 4> box{drawing::maps::VALMAP(9), drawing::maps::VALMAP(10),
                            drawing::maps::VALMAP(11), drawing::maps::VALMAP(12)};
  // Written as a negation so that an empty or inverted box, or one with values that are not
  // numbers, falls back on the distance: a distance of 50 then gives 5.
  if (!(box[2] > box[0] && box[3] > box[1])) return distance / 10.0;
  // The map's extent is turned into source units first, since the distance to be buffered is in
  // them. A box of 2000 by 1000 source units gives a tolerance of 20.
  static_cast<void>(drawing::maps::TRNPRJ_box(box, drawing::maps::Direction::to_source));
  return std::max(box[2] - box[0], box[3] - box[1]) / 100.0;
}

/// The shape a search or filter selects by, a box as its polygon and buffered by its distance;
/// none without a condition. -28 when the shape cannot be had.
Result<std::optional<LayerShape>, LayerStatus> condition_shape(const SpatialCondition& condition,
                                                               std::optional<double>& tolerance) {
  if (condition.relation == SpatialRelation::none) return std::optional<LayerShape>{};
  std::optional<LayerShape> shape;
  // A feature number takes precedence over a shape given directly; a condition that has a relation
  // but neither of the two counts as no condition.
  if (condition.feature != 0) {
    if (LAYER_GetShapeById(condition.layer, condition.feature, shape) != layer_ok || !shape)
      return no_condition_shape;
  } else if (condition.shape) {
    shape = condition.shape;
  } else {
    return std::optional<LayerShape>{};
  }
  // A box is stored as two opposite corners, which as a polygon would enclose nothing, so it is
  // spelled out before it is buffered or tested.
  if (shape->type == ShapeType::box && shape->count() == 2)
    shape =
        box_polygon(shape->points[0].x, shape->points[0].y, shape->points[1].x, shape->points[1].y);
  if (condition.distance > 0.0) {
    // The tolerance is worked out only when a buffer is needed and handed back to the caller, so
    // the search and the filter of one scan share the same value.
    if (!tolerance) tolerance = buffer_tolerance(condition.distance);
    shape = LAYER_ShapeBuffer(*shape, condition.distance, *tolerance);
    if (!shape) return no_condition_shape;
  }
  return shape;
}

/// Reads record `n` into the cursor's record; -23 after the message when it cannot be read.
LayerStatus read_record(ShapeCursor& cursor, std::int32_t n) {
  if (const auto code = shapeio::ShapeFile_ReadRandom(cursor.file, n, *cursor.record); code != 0) {
    ShapeLayer_Error(code);
    return unreadable;
  }
  return layer_ok;
}

/// Marks the records whose shapes meet the near box.
LayerStatus select_near(ShapeCursor& cursor) {
  // The test uses a square around the point and not a circle: the point 10, 20 with a distance of
  // 5 gives the box from 5, 15 to 15, 25. A shape beyond the distance can thus be selected near a
  // corner.
  const double d = cursor.nearDistance;
  const LayerShape box = box_polygon(cursor.nearPoint.x - d, cursor.nearPoint.y - d,
                                     cursor.nearPoint.x + d, cursor.nearPoint.y + d);
  cursor.selected.assign(static_cast<std::size_t>(cursor.meta.shapeCount), false);
  for (std::int32_t n = 1; n <= cursor.meta.shapeCount; ++n) {
    if (const auto read = read_record(cursor, n); read != layer_ok) return read;
    const auto shape = ShapeLayer_ConvertShape(*cursor.record);
    // A record whose shape cannot be converted is left out rather than ending the selection.
    cursor.selected[static_cast<std::size_t>(n - 1)] =
        shape && LAYER_RelationTest(box, *shape, SpatialRelation::area_intersect, 0.0, true) == 1;
  }
  cursor.all = false;
  return layer_ok;
}

/// Whether a shape passes the cursor's search and filter.
bool passes(const ShapeCursor& cursor, const std::optional<LayerShape>& shape) {
  // Without conditions even a record with no shape passes; with one, such a record fails. This
  // comes before the layer is dereferenced, which is sound because prepare_scan sets conditions
  // only for cursors that have a layer.
  if (!cursor.search && !cursor.filter) return true;
  if (!shape) return false;
  const LayerDef& layer = *cursor.layer;
  // The search is tested as one that includes, while the filter carries its own flag for whether
  // matching shapes are kept or dropped. A shape must satisfy both when both are set.
  if (cursor.search &&
      LAYER_RelationTest(*cursor.search, *shape, layer.search.relation, 0.0, true) != 1)
    return false;
  return !cursor.filter || LAYER_RelationTest(*cursor.filter, *shape, layer.filter.relation, 0.0,
                                              layer.filter.include) == 1;
}

/// Applies the search and filter to the records selected so far, or to all.
LayerStatus select_spatially(ShapeCursor& cursor, bool queried) {
  const auto count = static_cast<std::size_t>(cursor.meta.shapeCount);
  // After a query the bits already hold its result, and this pass can only clear them, so the
  // outcome is the records that satisfy query, search and filter together. Without a query it
  // starts from every record.
  if (!queried) cursor.selected.assign(count, true);
  for (std::int32_t n = 1; std::cmp_less_equal(n, count); ++n) {
    const auto bit = static_cast<std::size_t>(n - 1);
    // Records that the query has ruled out are not read again, which spares the reading and the
    // costlier spatial test.
    if (!cursor.selected[bit]) continue;
    if (const auto read = read_record(cursor, n); read != layer_ok) {
      cursor.selected.clear();
      return read;
    }
    cursor.selected[bit] = passes(cursor, ShapeLayer_ConvertShape(*cursor.record));
  }
  cursor.all = false;
  return layer_ok;
}

/// Works out which records the next scan delivers.
LayerStatus prepare_scan(ShapeCursor& cursor, bool update) {
  // The position is dropped before anything can fail, so that after a failed preparation
  // CursorNext answers not_positioned instead of going on with a half-built selection.
  cursor.selected.clear();
  cursor.positioned = false;
  cursor.all = true;
  cursor.search.reset();
  cursor.filter.reset();
  cursor.update = cursor.update || update;
  // The file is first opened for reading and reopened for writing only at the first scan for
  // update. That replaces the handle, the record and the metadata, and so must come before any
  // record is read.
  if (cursor.update && !cursor.writable) {
    if (const auto opened = open_file(cursor, 2); opened != layer_ok) return opened;
  }
  // A cursor opened by path has no layer and so no conditions: it delivers every record.
  if (cursor.layer == nullptr) return layer_ok;
  // A near scan selects by its box alone; the layer's query, search and filter are not consulted.
  if (cursor.near) return select_near(cursor);
  std::optional<double> tolerance;
  auto search = condition_shape(cursor.layer->search, tolerance);
  if (!search) return search.error();
  auto filter = condition_shape(cursor.layer->filter, tolerance);
  if (!filter) return filter.error();
  cursor.search = std::move(*search);
  cursor.filter = std::move(*filter);
  bool queried = false;
  if (!cursor.layer->query.empty()) {
    // SHPSEL only sets the bits of records that satisfy the expression, so they must all be off
    // beforehand. It is passed -1 for the cursor because the spatial conditions are applied
    // afterwards, to the records that remain.
    cursor.selected.assign(static_cast<std::size_t>(cursor.meta.shapeCount), false);
    if (SHPSEL(cursor.path, -1, cursor.layer->query, cursor.selected) != 0) return query_refused;
    cursor.all = false;
    queried = true;
  }
  auto outcome = layer_ok;
  if (cursor.search || cursor.filter) outcome = select_spatially(cursor, queried);
  cursor.search.reset();
  cursor.filter.reset();
  return outcome;
}

/// The first candidate at or after `from`; 0 for none.
std::int32_t candidate(const ShapeCursor& cursor, std::int32_t from) {
  // Record numbers start at 1 and the bits at 0. With bits off, on, off, on, a start at 1 gives
  // record 2, a start at 3 gives record 4 and a start at 5 gives 0.
  for (std::int32_t n = std::max(from, 1); n <= cursor.meta.shapeCount; ++n) {
    if (cursor.all || cursor.selected[static_cast<std::size_t>(n - 1)]) return n;
  }
  return 0;
}

/// Reads the candidate at or after `from` and positions the cursor on it: 1 past the last
/// candidate, -23 after the message for one that cannot be read, which is no end of the records.
LayerStatus move_to(ShapeCursor& cursor, std::int32_t from, std::int32_t& feature) {
  const std::int32_t n = candidate(cursor, from);
  if (n == 0) return no_record;
  if (const auto read = read_record(cursor, n); read != layer_ok) return read;
  // Set only after the record has been read, so a failed read leaves `current` and the caller's
  // `feature` as they were.
  cursor.current = feature = n;
  cursor.positioned = true;
  return layer_ok;
}

// Common path of the three ways to start a scan. The selection is worked out anew each time, so
// calling it again picks up changes to the layer's conditions.
LayerStatus first(std::int32_t number, bool update, std::int32_t& feature) {
  ShapeCursor* cursor = cursor_of(number);
  if (cursor == nullptr) return bad_cursor;
  if (!state().started) return not_started;
  if (const auto prepared = prepare_scan(*cursor, update); prepared != layer_ok) return prepared;
  return move_to(*cursor, 1, feature);
}

/// The value record of a column set from a layer value.
shapeio::ColumnValue value_for(ColumnType type, double number, std::string_view text) {
  shapeio::ColumnValue value;
  value.nil = false;
  if (type == ColumnType::text) {
    value.type = 'C';
    // Text is cut to 255 bytes, the longest value passed on to a character column.
    value.text = std::string(text.substr(0, 255));
  } else if (type == ColumnType::date) {
    const LayerDate date = LayerDate::of(number);
    // Layer dates count years from 1900 and months from 0, while the file has the full year and
    // months from 1: year 99, month 2, day 15 becomes 1999, 3, 15. A date of number 0 is written
    // with year and month 0, and must not be shifted to January 1900.
    const bool dated = date.number() != 0;
    value.type = 'D';
    value.year = static_cast<std::int16_t>(dated ? date.year + 1900 : 0);
    value.month = static_cast<std::uint8_t>(dated ? date.month + 1 : 0);
    value.day = static_cast<std::uint8_t>(date.day);
  } else {
    value.type = 'N';
    value.number = number;
  }
  return value;
}

// The object has no data of its own: cursors and the started flag are in the shared state, so any
// instance sees the same cursors. The methods on an open cursor check its number first, so after
// End they report a bad cursor rather than a driver that is not started.
class ShapefileDriver final : public LayerDriver {
 public:
  // The answer has three values: before Init it is -2, which a plain test for nonzero would take
  // for yes.
  std::int32_t Exists(std::string_view datasource) override {
    if (!state().started) return not_started;
    return shapeio::ShapeFile_Exists(datasource, 0) != 0 ? 1 : 0;
  }

  std::int32_t TypeExists(std::string_view datasource, std::int32_t feature_type,
                          std::string_view /*subclass*/) override {
    if (!state().started) return not_started;
    const auto file = shapeio::ShapeFile_Open(datasource, 1);
    if (!file) {
      // A file that is there but cannot be read is told from one that is missing.
      if (const auto problem = shapeio::ShapeFile_OpenProblem(); !problem.empty())
        NONFTL("%1%.", problem);
      return 0;
    }
    shapeio::ShapeMetaData meta;
    static_cast<void>(shapeio::ShapeFile_MetaData(file, meta));
    static_cast<void>(shapeio::ShapeFile_Close(file));
    using shapeio::ShapeType;
    // Feature type 1 stands for points, single or multiple, 2 for arcs and 3 for polygons. A
    // multipoint file asked about 1 answers 1, and about 3 answers 0.
    const ShapeType type = meta.shapeType;
    return (feature_type == 1 && (type == ShapeType::point || type == ShapeType::multipoint)) ||
                   (feature_type == 2 && type == ShapeType::arc) ||
                   (feature_type == 3 && type == ShapeType::polygon)
               ? 1
               : 0;
  }

  LayerStatus Init() override {
    SHPINI();
    state().cursors.reset();
    state().started = true;
    return layer_ok;
  }

  LayerStatus End() override {
    // Clearing the entries destroys the cursors, which closes their files.
    state().cursors.entries.clear();
    state().started = false;
    return layer_ok;
  }

  LayerStatus GetColumns(const LayerDef& layer, std::vector<LayerColumn>& columns) override {
    if (!state().started) return not_started;
    return ShapeLayer_FileColumns(layer.datasource, columns);
  }

  LayerStatus GetShapeById(const LayerDef& layer, std::int32_t feature,
                           std::optional<LayerShape>& shape) override {
    if (!state().started) return not_started;
    const auto file = shapeio::ShapeFile_Open(layer.datasource, 1);
    if (!file) {
      ShapeLayer_Error(shapeio::ShapeFile_ErrorCode());
      return cannot_open_by_id;
    }
    shapeio::ShapeMetaData meta;
    static_cast<void>(shapeio::ShapeFile_MetaData(file, meta));
    // The same -3 that marks a bad cursor is returned for a feature number outside the file.
    LayerStatus outcome = bad_cursor;
    if (feature >= 0 && feature <= meta.shapeCount) {
      auto record = shapeio::Shape_Allocate(file, 1, 1);
      const auto code = shapeio::ShapeFile_ReadRandom(file, feature, *record);
      if (code != 0) ShapeLayer_Error(code);
      shape = code == 0 ? ShapeLayer_ConvertShape(*record) : std::nullopt;
      outcome = code == 0 ? layer_ok : unreadable;
    }
    static_cast<void>(shapeio::ShapeFile_Close(file));
    return outcome;
  }

  LayerStatus GetExtent(const LayerDef& layer, LayerExtent& extent) override {
    extent = LayerExtent{};
    if (!state().started) return not_started;
    // With nothing to select by, the extent in the file's header is enough and no record is read;
    // otherwise the records have to be scanned.
    if (layer.search.relation == SpatialRelation::none &&
        layer.filter.relation == SpatialRelation::none && layer.query.empty()) {
      // A file that cannot be read has no extent to give, which zeros would pass for.
      const auto box = file_extent(layer.datasource);
      if (!box) {
        report_unopened();
        extent.box = {0.0, 0.0, 0.0, 0.0};
        return cannot_open_by_id;
      }
      extent.box = *box;
      return layer_ok;
    }
    return union_of_features(layer, extent);
  }

  LayerStatus CursorOpen(const LayerDef& layer, std::span<const std::string> columns,
                         std::int32_t& cursor) override {
    return open_cursor(&layer, layer.datasource, columns, cursor);
  }

  LayerStatus CursorClose(std::int32_t cursor) override {
    if (cursor_of(cursor) == nullptr) return bad_cursor;
    if (!state().started) return not_started;
    // The entry is emptied but not removed, so the numbers of the other cursors do not shift, and
    // a later use of this one finds null.
    state().cursors.entries[static_cast<std::size_t>(cursor)].reset();
    return layer_ok;
  }

  LayerStatus CursorColumns(std::int32_t number, std::vector<LayerColumn>& columns) override {
    const ShapeCursor* cursor = cursor_of(number);
    if (cursor == nullptr) return bad_cursor;
    if (!state().started) return not_started;
    columns.clear();
    for (const auto column : cursor->columns)
      columns.push_back(layer_column(cursor->meta.columns[static_cast<std::size_t>(column - 1)]));
    return layer_ok;
  }

  LayerStatus CursorSetWindow(std::int32_t number, const Box& window) override {
    ShapeCursor* cursor = cursor_of(number);
    if (cursor == nullptr) return bad_cursor;
    if (!state().started) return not_started;
    // Cleared first, so that when no window within the extent results the cursor is left with
    // none; that is still reported as success.
    cursor->window_set = false;
    // The layer definitions are the interface's to keep; the driver fills in their extent.
    auto* layer = const_cast<LayerDef*>(cursor->layer);
    if (layer == nullptr) return layer_ok;
    if (const auto within =
            window_within_extent(*layer, window, [&] { return file_extent(layer->datasource); })) {
      cursor->window = *within;
      cursor->window_set = true;
    }
    return layer_ok;
  }

  LayerStatus CursorFirst(std::int32_t cursor, std::int32_t& feature) override {
    return first(cursor, false, feature);
  }

  LayerStatus CursorFirstUpdate(std::int32_t cursor, std::int32_t& feature) override {
    return first(cursor, true, feature);
  }

  LayerStatus CursorFirstNear(std::int32_t number, Point point, double distance,
                              std::int32_t& feature) override {
    ShapeCursor* cursor = cursor_of(number);
    if (cursor == nullptr) return bad_cursor;
    // Set before the scan is prepared, since prepare_scan chooses the near selection by this flag.
    cursor->near = true;
    cursor->nearPoint = point;
    cursor->nearDistance = distance;
    return first(number, false, feature);
  }

  LayerStatus CursorNext(std::int32_t number, std::int32_t& feature) override {
    ShapeCursor* cursor = cursor_of(number);
    if (cursor == nullptr) return bad_cursor;
    if (!state().started) return not_started;
    if (!cursor->positioned) return not_positioned;
    // move_to sets the position again only when it succeeds. After the last of three records the
    // next call gives 1 and the one after that -14, until a scan is started again.
    cursor->positioned = false;
    return move_to(*cursor, cursor->current + 1, feature);
  }

  LayerStatus CursorShape(std::int32_t number, std::optional<LayerShape>& shape) override {
    const ShapeCursor* cursor = cursor_of(number);
    if (cursor == nullptr) return bad_cursor;
    if (!state().started) return not_started;
    if (!cursor->positioned) return not_positioned;
    // The caller's shape keeps its room for the next feature.
    if (!shape) shape.emplace();
    // Fails for a shape type that has no layer counterpart; the half-filled shape is then
    // discarded, while the cursor stays on its record and can go on.
    if (ShapeLayer_ConvertShape(*cursor->record, *shape)) return layer_ok;
    shape.reset();
    return no_shape;
  }

  LayerStatus CursorGetValue(std::int32_t number, std::string_view column,
                             LayerValue& value) override {
    ShapeCursor* cursor = cursor_of(number);
    if (cursor == nullptr) return bad_cursor;
    if (!state().started) return not_started;
    if (!cursor->positioned) return not_positioned;
    const std::int32_t index = column_named(cursor->meta, column);
    if (index == 0) return no_record;
    if (const auto code = shapeio::ShapeAttribute_GetColumn(*cursor->record, index, cursor->value);
        code != 0) {
      ShapeLayer_Error(code);
      return value_refused;
    }
    value = LayerValue{};
    value.type = column_type_of(cursor->meta.columns[static_cast<std::size_t>(index - 1)]);
    const shapeio::ColumnValue& read = cursor->value;
    value.empty = read.nil;
    // A column of no layer type, a logical one, gives its value as it is stored: T, F or ?.
    if (value.type == ColumnType::text || value.type == ColumnType::unknown) {
      value.text = read.text;
    } else if (value.type == ColumnType::date) {
      // Turns a stored date into the layer's form: 29 February 2004 becomes day 29, month 1, year
      // 104. A year of 0 means no date and leaves the value's default, and a month of 0 is held at
      // 0 instead of going negative.
      if (read.year != 0) value.date = {read.day, std::max(read.month - 1, 0), read.year - 1900};
      value.number = value.date.number();
    } else {
      value.number = read.number;
    }
    return layer_ok;
  }

  LayerStatus CursorSetValue(std::int32_t number, std::string_view column, double value,
                             std::string_view text) override {
    ShapeCursor* cursor = cursor_of(number);
    if (cursor == nullptr) return bad_cursor;
    if (!state().started) return not_started;
    // Being positioned is not enough: the scan must have been started for update, which is what
    // opened the file for writing.
    if (!cursor->positioned || !cursor->update) return not_positioned;
    const std::int32_t index = column_named(cursor->meta, column);
    if (index == 0) return no_record;
    const ColumnType type =
        column_type_of(cursor->meta.columns[static_cast<std::size_t>(index - 1)]);
    if (type == ColumnType::unknown) return set_refused;
    // A date of 0 clears the field; any other number must spell a date.
    if (type == ColumnType::date && value != 0 && LayerDate::of(value).number() == 0)
      return set_refused;
    if (const auto code =
            shapeio::ShapeAttribute_SetColumn(*cursor->record, index, value_for(type, value, text));
        code != 0) {
      ShapeLayer_Error(code);
      return set_refused;
    }
    return layer_ok;
  }

  // The loading methods use no cursor of the driver; each passes its arguments on unchanged once
  // the driver has been started.
  LayerStatus LoadStart(const LayerDef& layer, bool with_attributes) override {
    return state().started ? ShapeLayer_LoadStart(layer, with_attributes) : not_started;
  }
  LayerStatus LoadEnd() override { return state().started ? ShapeLayer_LoadEnd() : not_started; }
  LayerStatus LoadItems(TableHandle table, std::span<const std::string> items,
                        std::span<const std::string> columns) override {
    return state().started ? ShapeLayer_LoadItems(table, items, columns) : not_started;
  }
  LayerStatus LoadAttributes(TableHandle table, std::int32_t record) override {
    return state().started ? ShapeLayer_LoadAttributes(table, record) : not_started;
  }
  LayerStatus LoadPoint(LabelChannel labels, std::int32_t number, std::int32_t& feature) override {
    return state().started ? ShapeLayer_LoadPoint(labels, number, feature) : not_started;
  }
  LayerStatus LoadLine(ArcChannel arcs, std::int32_t number, std::int32_t& feature) override {
    return state().started ? ShapeLayer_LoadLine(arcs, number, feature) : not_started;
  }
  LayerStatus LoadPolygon(PolygonChannel polygons, ArcChannel arcs, std::int32_t number,
                          std::int32_t& feature) override {
    return state().started ? ShapeLayer_LoadPolygon(polygons, arcs, number, feature) : not_started;
  }
  LayerStatus LoadShape(std::span<const char> arc_record, std::int32_t& feature) override {
    return state().started ? ShapeLayer_LoadShape(arc_record, feature) : not_started;
  }
  LayerStatus LoadRegion(std::span<const std::int32_t> arcs, ArcChannel channel,
                         std::int32_t& feature) override {
    return state().started ? ShapeLayer_LoadRegion(arcs, channel, feature) : not_started;
  }
  LayerStatus LoadNode(TableHandle nodes, ArcChannel arcs, std::int32_t record,
                       std::int32_t& feature) override {
    return state().started ? ShapeLayer_LoadNode(nodes, arcs, record, feature) : not_started;
  }
  LayerStatus LoadTic(TicChannel tics, std::int32_t number, std::int32_t& feature) override {
    return state().started ? ShapeLayer_LoadTic(tics, number, feature) : not_started;
  }

 private:
  /// The union of the boxes of the features the layer selects; 1 when it selects none.
  static LayerStatus union_of_features(const LayerDef& layer, LayerExtent& extent) {
    std::int32_t cursor = 0;
    if (const auto opened = open_cursor(&layer, layer.datasource, {}, cursor); opened != layer_ok)
      return opened;
    // A second object serves as well as the caller's, because the cursors are shared, and it lets
    // this static method use the cursor methods.
    ShapefileDriver driver;
    Box box;
    std::int32_t feature = 0;
    LayerStatus status = driver.CursorFirst(cursor, feature);
    // Kept apart because `status` is not layer_ok once the loop has ended. The outcome of the
    // first move tells whether anything was selected at all: 1 when nothing was, or a failure to
    // prepare the scan.
    const LayerStatus outcome = status;
    for (; status == layer_ok; status = driver.CursorNext(cursor, feature)) {
      std::optional<LayerShape> shape;
      if (driver.CursorShape(cursor, shape) == layer_ok) box.add(shape->extent);
    }
    static_cast<void>(driver.CursorClose(cursor));
    if (outcome != layer_ok) return outcome;
    if (!box.empty()) extent.box = box;
    return layer_ok;
  }
};

}  // namespace

LayerDriver& shapefile_driver() {
  static ShapefileDriver driver;
  return driver;
}

ColumnType column_type_of(const shapeio::ColumnDescriptor& column) {
  switch (column.type) {
    case 'N':
    case 'n':
    case 'F':
    case 'f':
      // Decimals decide before the width: a numeric column of width 11 is an integer with no
      // decimals, but a double with 2. Without decimals only the widths 6, 11 and 14 map to
      // narrower types, and any other width gives a double.
      if (column.decimals > 0) return ColumnType::double_;
      return column.width == 6    ? ColumnType::small_integer
             : column.width == 11 ? ColumnType::integer
             : column.width == 14 ? ColumnType::single
                                  : ColumnType::double_;
    case 'C':
    case 'c': return ColumnType::text;
    case 'D':
    case 'd': return ColumnType::date;
    default: return ColumnType::unknown;
  }
}

// Fills the caller's shape in place, so that a scan can reuse the room of its point list. On false
// the extent and label have already been overwritten, and the shape must not be used.
bool ShapeLayer_ConvertShape(const shapeio::ShapeRecord& record, LayerShape& shape) {
  using shapeio::ShapeType;
  // Only the first pointCount points belong to the record; the buffer is reused from one read to
  // the next and its size is not relied on.
  const auto points =
      std::span(record.points).first(static_cast<std::size_t>(std::max(record.pointCount, 0)));
  shape.extent = {record.extent.xMinimum, record.extent.yMinimum, record.extent.xMaximum,
                  record.extent.yMaximum};
  // The label point is the centre of the extent, which for a bent or hollow shape can lie outside
  // it.
  shape.label = {(record.extent.xMinimum + record.extent.xMaximum) / 2.0,
                 (record.extent.yMinimum + record.extent.yMaximum) / 2.0};
  shape.first_range = shape.second_range = {};
  shape.first_ring_count = 0;
  shape.first_values.reset();
  shape.second_values.reset();
  shape.points.clear();
  // A donut takes one more point for each inner ring.
  shape.points.reserve(points.size() + static_cast<std::size_t>(std::max(record.partCount, 0)));
  auto add = [&shape](std::span<const shapeio::ShapePoint> from) {
    for (const auto& p : from)
      shape.points.push_back({p.x, p.y});
  };
  switch (record.shapeType) {
    case ShapeType::point:
    case ShapeType::multipoint:
      shape.type = layers::ShapeType::point;
      add(points);
      return true;
    case ShapeType::arc:
      shape.type = layers::ShapeType::line;
      add(points);
      return true;
    case ShapeType::polygon: break;
    default: return false;
  }
  if (record.partCount <= 1 || points.empty()) {
    shape.type = layers::ShapeType::polygon;
    add(points);
    return true;
  }
  shape.type = layers::ShapeType::donut;
  const auto parts = static_cast<std::size_t>(record.partCount);
  for (std::size_t i = 0; i < parts; ++i) {
    const auto start = static_cast<std::size_t>(record.parts[i]);
    // A part ends where the next begins, and the last one at the end of the points.
    const auto end =
        static_cast<std::size_t>(i + 1 < parts ? record.parts[i + 1] : record.pointCount);
    add(points.subspan(start, end - start));
    if (i == 0) shape.first_ring_count = static_cast<std::int32_t>(end);
    // After each inner ring the path returns to the first point of the outer ring. With parts
    // starting at 0 and 5 and 9 points in all, the result is 5 outer points, 4 inner ones and the
    // first point again: 10 points, with a first ring of 5.
    if (i > 0) add(points.first(1));
  }
  return true;
}

std::optional<LayerShape> ShapeLayer_ConvertShape(const shapeio::ShapeRecord& record) {
  LayerShape shape;
  if (!ShapeLayer_ConvertShape(record, shape)) return std::nullopt;
  return shape;
}

// With no layer behind it the cursor delivers every record and has no selected columns; values are
// still read by column name.
std::int32_t ShapeLayer_OpenByName(std::string_view path, std::int32_t& cursor) {
  return open_cursor(nullptr, path, {}, cursor);
}

std::int32_t ShapeLayer_ColumnTypeByName(std::int32_t cursor, std::string_view column) {
  const ShapeCursor* open = cursor_of(cursor);
  if (open == nullptr) return bad_cursor;
  const std::int32_t index = column_named(open->meta, column);
  // 0 means that the file has no such column, while a bad cursor gives a negative status.
  return index == 0 ? 0
                    : static_cast<std::int32_t>(
                          column_type_of(open->meta.columns[static_cast<std::size_t>(index - 1)]));
}

std::int32_t ShapeLayer_FileColumns(std::string_view path, std::vector<LayerColumn>& columns) {
  columns.clear();
  const auto file = shapeio::ShapeFile_Open(path, 1);
  // A missing file has no columns; one that is there but cannot be read is named.
  if (!file && shapeio::ShapeFile_OpenProblem().empty()) return layer_ok;
  if (!file) {
    report_unopened();
    return cannot_open;
  }
  // A table that fails to open is noted and not returned at once, so that the file is closed on a
  // single path below.
  LayerStatus outcome = layer_ok;
  if (shapeio::ShapeFile_Exists(path, 1) != 0) {
    if (const auto code = shapeio::ShapeAttribute_Open(file); code != 0) {
      ShapeLayer_Error(code);
      outcome = cannot_open;
    }
  }
  shapeio::ShapeMetaData meta;
  static_cast<void>(shapeio::ShapeFile_MetaData(file, meta));
  for (const auto& column : meta.columns)
    columns.push_back(layer_column(column));
  static_cast<void>(shapeio::ShapeFile_Close(file));
  return outcome;
}

std::int32_t ShapeLayer_Summary(std::string_view path, std::string& text) {
  if (!state().started) return not_started;
  if (shapeio::ShapeFile_Exists(path, 0) == 0) return 1;
  const auto file = shapeio::ShapeFile_Open(path, 1);
  if (!file) return 1;
  shapeio::ShapeMetaData meta;
  static_cast<void>(shapeio::ShapeFile_MetaData(file, meta));
  static_cast<void>(shapeio::ShapeFile_Close(file));
  // Each kind of shape has its own places among the eight flags: a polygon file gives "----PD--
  // 2D", an arc file "-slr---- 2D" and a point file "p------- 2D".
  std::string flags = "--------";
  using shapeio::ShapeType;
  if (meta.shapeType == ShapeType::point) flags[0] = 'p';
  if (meta.shapeType == ShapeType::arc) flags.replace(1, 3, "slr");
  if (meta.shapeType == ShapeType::polygon) flags.replace(4, 2, "PD");
  if (meta.shapeType == ShapeType::multipoint) flags[6] = 'C';
  text = flags + " 2D";
  return layer_ok;
}

std::int32_t ShapeLayer_SearchTest(std::int32_t a, std::int32_t b) {
  // Tests the record that cursor `a` has read against the conditions held by cursor `b`. Where
  // there is nothing to test with, such as a bad number or a holder without conditions, the answer
  // is 1, so the record is not ruled out.
  const ShapeCursor* tested = cursor_of(a);
  const ShapeCursor* holder = cursor_of(b);
  if (tested == nullptr || holder == nullptr || !state().started ||
      (!holder->search && !holder->filter) || holder->layer == nullptr || !tested->record)
    return 1;
  return passes(*holder, ShapeLayer_ConvertShape(*tested->record)) ? 1 : 0;
}

}  // namespace zor::layers
