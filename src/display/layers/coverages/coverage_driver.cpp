/*
 * Serves coverages through the LayerDriver interface: existence checks, cursors over the features
 * of a class, attribute values, shapes, extents and column lists. A caller runs Init, opens a
 * cursor, positions it with one of the first calls, and then reads values or shapes and steps with
 * CursorNext. Each first call runs select, which turns query, search and filter into a bitmap of
 * qualifying feature numbers, and position then walks the numbers or the bitmap. A single driver
 * instance holds the cursors, and the free functions at the end use that same instance. Negative
 * statuses are failures, while 1 means there is nothing to return, such as the end of a scan or an
 * unknown column.
 */
#include "display/layers/coverages/coverage_driver.h"

#include <memory>
#include <optional>
#include <utility>

#include "display/channels/manager/editing_hooks.h"
#include "display/layers/coverages/class_channels.h"
#include "display/layers/interface/cursors.h"
#include "display/layers/interface/definitions.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkbase/message_text.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paging.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/expressions/expression.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "support/text.h"

namespace zor::layers {
namespace {

// These codes must stay negative: scanned_extent tells a failed scan from a finished one by the
// sign, a finished one being 1.
constexpr LayerStatus not_started = -2;
constexpr LayerStatus bad_cursor = -3;
constexpr LayerStatus class_not_opened = -4;
constexpr LayerStatus no_table = -13;
constexpr LayerStatus not_positioned = -14;
constexpr LayerStatus value_failed = -15;
constexpr LayerStatus no_shape = -22;
constexpr LayerStatus shape_missing = -28;
constexpr LayerStatus query_refused = -29;

/// Whether an item kept as digits (a date, an integer, a number) is blank: it holds no value.
bool is_blank_digits(ItemType type, const ItemValue& decoded) {
  // Other item types are never reported blank, even when their decoded text is empty.
  return (type == ItemType::date || type == ItemType::integer || type == ItemType::numeric) &&
         decoded.text.empty();
}

/// The coverage's stored boundary; nothing, after naming the file, when it cannot be read.
std::optional<Box> stored_boundary(const LayerDef& layer) {
  const auto box = BNDGET(layer.resolved_datasource);
  if (!box) {
    NONFTL("%1% of coverage %2% cannot be read.",
           EFILE(coverage_file(layer.resolved_datasource, CoverageFile::boundary)),
           layer.datasource);
  }
  return box;
}

/// The file that holds the features of a class, as the class channels open it; none for a type
/// of no class.
std::optional<std::string> class_file(std::string_view cover, std::int32_t type,
                                      std::string_view subclass) {
  switch (type) {
    case 1: return coverage_file(cover, CoverageFile::labels);
    case 2:
    case 4:
    case 7:
    case 8: return coverage_file(cover, CoverageFile::arcs);
    case 3: return coverage_file(cover, CoverageFile::polygons);
    case 11: return coverage_file(cover, CoverageFile::polygons, subclass);
    case 5:
      // The double precision tic file wins when the coverage has one; the single precision name is
      // the fallback, also when neither exists.
      return coverage_file(cover, has_coverage_file(cover, CoverageFile::double_tics)
                                      ? CoverageFile::double_tics
                                      : CoverageFile::single_tics);
    case 6: return coverage_file(cover, CoverageFile::annotation, subclass);
    case 9: return coverage_file(cover, CoverageFile::links);
    default: return std::nullopt;
  }
}

/// Names the file of a class whose features cannot be opened.
void report_unopened(std::string_view cover, std::int32_t type, std::string_view subclass) {
  // A type without a file, such as 0 for an unknown class name, prints no message; the caller
  // still gets class_not_opened.
  if (const auto file = class_file(cover, type, subclass))
    NONFTL("%1% of coverage %2% cannot be read.", EFILE(*file), cover);
}

struct SelectedColumn {
  std::string name;  ///< as the table spells it
  ItemDescriptor item;
};

// The state of one open scan. `layer` is borrowed, so the definition must outlive the cursor; it
// is null for a cursor opened by name, which then has no query or spatial condition. `bitmap` is
// consulted only while all_records is false. `current` counts as a feature to read only while
// `positioned` is true.
struct CoverCursor {
  const LayerDef* layer = nullptr;
  std::string cover;
  std::int32_t current = 0;
  std::vector<SelectedColumn> columns;
  bool all_records = true;
  Owned<Bitmap> bitmap;
  bool positioned = false;
  bool near = false;
  bool update = false;
  ClassChannels channels;
  std::string text;
  std::string record;
  Point near_point{};
  double near_distance = 0.0;
  bool window_set = false;
  Box window{};
};

/// Where the layer's search or filter shape comes from, and the shape itself.
struct TestShape {
  std::optional<LayerShape> shape;
  bool failed = false;
};

/// A box becomes the closed polygon of its corners, so that its whole area counts.
std::optional<LayerShape> as_polygon(const LayerShape& box) {
  const Box& e = box.extent;
  const std::vector<Point> corners = {
      {e.xmin, e.ymin}, {e.xmin, e.ymax}, {e.xmax, e.ymax}, {e.xmax, e.ymin}, {e.xmin, e.ymin}};
  return LAYER_ShapeCreate(ShapeKind::polygon, corners);
}

// A condition with a relation takes its shape from the feature of another layer when a feature
// number is given, and otherwise from the shape it carries. An empty result without `failed` means
// that nothing restricts the scan, while `failed` means that the named feature gave no shape and
// the scan must not start.
TestShape condition_shape(const SpatialCondition& condition) {
  if (condition.relation == SpatialRelation::none) return {};
  if (condition.feature != 0) {
    TestShape other;
    if (LAYER_GetShapeById(condition.layer, condition.feature, other.shape) != layer_ok ||
        !other.shape)
      return {.failed = true};
    if (other.shape->type == ShapeType::box) other.shape = as_polygon(*other.shape);
    return other;
  }
  if (!condition.shape) return {};
  if (condition.shape->type == ShapeType::box) return {as_polygon(*condition.shape)};
  return {condition.shape};
}

// A cursor number is an index into cursors_, and an empty slot is a closed cursor. The driver
// calls answer not_started before Init and after End.
class CoverageDriver final : public LayerDriver {
 public:
  // Answers 1 or 0, but a negative status before Init, so a caller must test for a value above 0
  // and not merely for nonzero.
  std::int32_t Exists(std::string_view datasource) override {
    if (!started_) return not_started;
    return CEXIST(datasource) ? 1 : 0;
  }

  std::int32_t TypeExists(std::string_view datasource, std::int32_t type,
                          std::string_view subclass) override {
    if (!started_) return not_started;
    return static_cast<int>(CFCEXI(datasource, static_cast<FeatureClass>(type), subclass)) > 0;
  }

  LayerStatus Init() override {
    // Starting again drops cursors that are still open, so numbers handed out earlier no longer
    // lead to their old cursors.
    cursors_.clear();
    cursors_.resize(5);
    started_ = true;
    return layer_ok;
  }

  LayerStatus End() override {
    cursors_.clear();
    started_ = false;
    return layer_ok;
  }

  // Common to cursors with a layer definition and those opened by name. The slot is taken last, so
  // a class that fails to open leaves `number` unchanged and uses up no cursor. A missing table is
  // no failure: the features can still be scanned, but the cursor has no columns.
  LayerStatus open(const LayerDef* layer, std::string_view cover, std::int32_t type,
                   std::string_view subclass, std::span<const std::string> names,
                   std::int32_t& number) {
    if (!started_) return not_started;
    auto cursor = std::make_unique<CoverCursor>(CoverCursor{
        .layer = layer,
        .cover = std::string(cover),
        .channels = CoverLayer_OpenChannels(cover, type, subclass),
    });
    // A class that cannot be opened is no empty layer.
    if (!cursor->channels.opened) {
      report_unopened(cover, type, subclass);
      return class_not_opened;
    }
    if (cursor->channels.table) {
      // The buffer has the length of a whole table record, because DABGET fills it and DABPUT
      // writes it back as one piece.
      cursor->record.assign(static_cast<std::size_t>(record_length(*cursor->channels.table)), ' ');
      cursor->columns = selected_columns(*cursor->channels.table, names);
    }
    number = take(std::move(cursor));
    return layer_ok;
  }

  LayerStatus CursorOpen(const LayerDef& layer, std::span<const std::string> names,
                         std::int32_t& number) override {
    return open(&layer, layer.resolved_datasource, layer.feature_type, layer.feature_subclass,
                names, number);
  }

  LayerStatus CursorClose(std::int32_t number) override {
    if (!started_) return not_started;
    if (at(number) == nullptr) return bad_cursor;
    // Frees the slot, which `take` may hand to the next cursor under the same number.
    cursors_[static_cast<std::size_t>(number)].reset();
    return layer_ok;
  }

  // Gives null for a negative number, one past the slots, or a closed cursor, so callers need just
  // the one check.
  CoverCursor* at(std::int32_t number) {
    if (number < 0 || static_cast<std::size_t>(number) >= cursors_.size()) return nullptr;
    return cursors_[static_cast<std::size_t>(number)].get();
  }

  LayerStatus CursorColumns(std::int32_t number, std::vector<LayerColumn>& columns) override {
    if (!started_) return not_started;
    const CoverCursor* cursor = at(number);
    if (cursor == nullptr) return bad_cursor;
    columns.clear();
    for (const SelectedColumn& column : cursor->columns)
      columns.push_back({column.name, CoverLayer_ColumnType(column.item.type, column.item.width),
                         column.item.width});
    return layer_ok;
  }

  LayerStatus CursorSetWindow(std::int32_t number, const Box& window) override {
    if (!started_) return not_started;
    CoverCursor* cursor = at(number);
    if (cursor == nullptr) return bad_cursor;
    cursor->window_set = false;
    auto* layer = const_cast<LayerDef*>(cursor->layer);
    if (layer == nullptr) return layer_ok;
    if (const auto within =
            window_within_extent(*layer, window, [&] { return BNDGET(cursor->cover); })) {
      cursor->window = *within;
      cursor->window_set = true;
    }
    return layer_ok;
  }

  LayerStatus CursorFirst(std::int32_t number, std::int32_t& feature) override {
    return first(number, false, feature);
  }

  LayerStatus CursorFirstUpdate(std::int32_t number, std::int32_t& feature) override {
    return first(number, true, feature);
  }

  LayerStatus CursorFirstNear(std::int32_t number, Point point, double distance,
                              std::int32_t& feature) override {
    if (!started_) return not_started;
    CoverCursor* cursor = at(number);
    if (cursor == nullptr) return bad_cursor;
    // The flag stays set on the cursor, so a later CursorFirst selects again around the same point
    // and distance.
    cursor->near = true;
    cursor->near_point = point;
    cursor->near_distance = distance;
    return first(number, false, feature);
  }

  LayerStatus CursorNext(std::int32_t number, std::int32_t& feature) override {
    if (!started_) return not_started;
    CoverCursor* cursor = at(number);
    if (cursor == nullptr) return bad_cursor;
    if (!cursor->positioned) return not_positioned;
    // Cleared before the step, and set again only if position finds a feature. With a count of 5
    // and current at 5, the candidate 6 gives 1, and one more call gives not_positioned until a
    // new first call.
    cursor->positioned = false;
    if (cursor->current < 1 || cursor->current > cursor->channels.count) return 1;
    return position(*cursor, cursor->current + 1, feature);
  }

  LayerStatus CursorShape(std::int32_t number, std::optional<LayerShape>& shape) override {
    if (!started_) return not_started;
    CoverCursor* cursor = at(number);
    if (cursor == nullptr) return bad_cursor;
    if (!cursor->positioned) return not_positioned;
    // For classes without shapes this gives no_shape on each feature, although the scan itself
    // works and attribute values can be read.
    shape = CoverLayer_BuildShape(cursor->channels, cursor->current);
    return shape ? layer_ok : no_shape;
  }

  LayerStatus CursorGetValue(std::int32_t number, std::string_view name,
                             LayerValue& value) override {
    CoverCursor* cursor = nullptr;
    // The record is read anew for each value, so asking for several columns of a feature reads its
    // record several times.
    if (const LayerStatus status = current_record(number, cursor); status != layer_ok)
      return status;
    const SelectedColumn* column = find_column(*cursor, name);
    if (column == nullptr) return 1;
    const ItemValue decoded = DABDEC(cursor->record, column->item);
    if (!decoded) return CoverLayer_Error(static_cast<std::int32_t>(decoded.status));
    // Blank digits are flagged through `empty`; the number or date is filled in all the same, so a
    // caller must look at the flag first.
    value = {.type = CoverLayer_ColumnType(column->item.type, column->item.width),
             .empty = is_blank_digits(column->item.type, decoded)};
    if (value.type == ColumnType::text) {
      cursor->text.assign(decoded.text);
      value.text = cursor->text;
    } else if (value.type == ColumnType::date) {
      value.date = LayerDate::of(decoded.number);
    } else if (value.type != ColumnType::unknown) {
      value.number = decoded.number;
    }
    return layer_ok;
  }

  // Writes one item of the current feature, which needs a scan begun with CursorFirstUpdate. The
  // checks run before anything is encoded, so a refused call leaves the table as it was.
  LayerStatus CursorSetValue(std::int32_t number, std::string_view name, double given,
                             std::string_view text) override {
    if (!started_) return not_started;
    CoverCursor* cursor = at(number);
    if (cursor == nullptr) return bad_cursor;
    if (!cursor->positioned || !cursor->update) return not_positioned;
    const SelectedColumn* column = find_column(*cursor, name);
    if (!cursor->channels.table || column == nullptr) return 1;
    CoverCursor* reading = nullptr;
    // Rereading the record first means that the write puts back the other items as the table holds
    // them now, with just this one changed in the buffer.
    if (const LayerStatus status = current_record(number, reading); status != layer_ok)
      return status;
    const EncodeStatus encoded = DABENC(cursor->record, column->item, given, text);
    // Text that was cut to fit is accepted and written in its shortened form; the caller gets
    // layer_ok for it.
    if (encoded != EncodeStatus::ok && encoded != EncodeStatus::text_cut)
      return CoverLayer_Error(static_cast<std::int32_t>(encoded));
    if (DABPUT(*cursor->channels.table, cursor->current, cursor->record) != Status::ok)
      return CoverLayer_Error(static_cast<std::int32_t>(ReadStatus::failed));
    return layer_ok;
  }

  // Opens the channels of the class for this one call, so no cursor is needed and none is
  // disturbed. A success may still come with an empty `shape`, for a class without shapes or an
  // unreadable record, which is why condition_shape tests both.
  LayerStatus GetShapeById(const LayerDef& layer, std::int32_t feature,
                           std::optional<LayerShape>& shape) override {
    if (!started_) return not_started;
    ClassChannels channels = CoverLayer_OpenChannels(layer.resolved_datasource, layer.feature_type,
                                                     layer.feature_subclass);
    if (!channels.opened) {
      report_unopened(layer.resolved_datasource, layer.feature_type, layer.feature_subclass);
      return class_not_opened;
    }
    // For polygons the range begins at 2, so asking for feature 1 gives bad_cursor just as a
    // number above the count does.
    if (feature < channels.first_feature() || feature > channels.count) return bad_cursor;
    shape = CoverLayer_BuildShape(channels, feature);
    return layer_ok;
  }

  // A layer without search, filter and query takes the stored boundary and reads no features. With
  // one of them set, the boundary could be too large, so the qualifying shapes are scanned
  // instead.
  LayerStatus GetExtent(const LayerDef& layer, LayerExtent& extent) override {
    if (!started_) return not_started;
    extent = {};
    if (layer.search.relation == SpatialRelation::none &&
        layer.filter.relation == SpatialRelation::none && layer.query.empty()) {
      const auto box = stored_boundary(layer);
      if (!box) return class_not_opened;
      // An empty boundary is a success that leaves the extent at its default.
      if (!box->empty()) extent.box = *box;
      return layer_ok;
    }
    return scanned_extent(layer, extent);
  }

  LayerStatus GetColumns(const LayerDef& layer, std::vector<LayerColumn>& columns) override {
    if (!started_) return not_started;
    return CoverLayer_TableColumns(layer.resolved_datasource, layer.feature_class, columns);
  }

  [[nodiscard]] bool started() const { return started_; }

  // Gives the item type of a selected column as a number, 0 when the cursor did not select that
  // column, and a negative status for a driver not started or a bad cursor.
  std::int32_t item_type(std::int32_t number, std::string_view name) {
    if (!started_) return not_started;
    const CoverCursor* cursor = at(number);
    if (cursor == nullptr) return bad_cursor;
    const SelectedColumn* column = find_column(*cursor, name);
    return column == nullptr ? 0 : static_cast<std::int32_t>(column->item.type);
  }

 private:
  // Folds the different read, decode and encode codes into value_failed; the original code
  // survives only in the message.
  static LayerStatus CoverLayer_Error(std::int32_t code) {
    NONFTL("COVER Error(%1%) ", code);
    return value_failed;
  }

  // Takes the lowest free slot and adds five when none is free: with 0 to 4 in use, the list grows
  // to 10 and the result is 5. Growing moves the owning pointers but not the cursors, so a
  // CoverCursor pointer from `at` stays valid.
  std::int32_t take(std::unique_ptr<CoverCursor> cursor) {
    for (std::size_t index = 0;; ++index) {
      if (index == cursors_.size()) cursors_.resize(cursors_.size() + 5);
      if (!cursors_[index]) {
        cursors_[index] = std::move(cursor);
        return static_cast<std::int32_t>(index);
      }
    }
  }

  // Keeps the order of the requested names and compares them trimmed and without regard to case.
  // Names that the table lacks are dropped silently, so the result can be shorter than the
  // request, and an empty request selects no columns.
  static std::vector<SelectedColumn> selected_columns(TableHandle table,
                                                      std::span<const std::string> names) {
    std::vector<SelectedColumn> selected;
    const std::vector<std::string> items = ITMALL(table);
    for (const std::string& name : names) {
      for (const std::string& item : items) {
        if (!equal_ignoring_case(trim(item), trim(name))) continue;
        if (const auto found = channels::DABITM(table, item)) selected.push_back({item, *found});
      }
    }
    return selected;
  }

  static const SelectedColumn* find_column(const CoverCursor& cursor, std::string_view name) {
    for (const SelectedColumn& column : cursor.columns) {
      if (equal_ignoring_case(column.name, trim(name))) return &column;
    }
    return nullptr;
  }

  /// Reads the current feature's attribute record into the cursor: 1 without a table.
  LayerStatus current_record(std::int32_t number, CoverCursor*& cursor) {
    if (!started_) return not_started;
    cursor = at(number);
    if (cursor == nullptr) return bad_cursor;
    if (!cursor->positioned) return not_positioned;
    if (!cursor->channels.table) return 1;
    // A failed read is reported as bad_cursor, the same status as for an unknown cursor number.
    if (DABGET(*cursor->channels.table, cursor->current, cursor->record) != ReadStatus::ok)
      return bad_cursor;
    return layer_ok;
  }

  // Selection is done again on each first call, so a restarted scan reflects the present query and
  // conditions of the layer.
  LayerStatus first(std::int32_t number, bool update, std::int32_t& feature) {
    if (!started_) return not_started;
    CoverCursor* cursor = at(number);
    if (cursor == nullptr) return bad_cursor;
    if (const LayerStatus status = select(*cursor, update); status != layer_ok) return status;
    return position(*cursor, cursor->channels.first_feature(), feature);
  }

  // Moves to the first qualifying feature from `candidate` on. Callers pass the next number to
  // try, never the current one, or the scan would stay in place. When nothing qualifies, `current`
  // and `positioned` are left alone, and both callers have already cleared `positioned`.
  static LayerStatus position(CoverCursor& cursor, std::int32_t candidate, std::int32_t& feature) {
    if (!cursor.all_records) candidate = BITNXT(*cursor.bitmap, candidate);
    if (candidate < 1 || candidate > cursor.channels.count) return 1;
    cursor.current = candidate;
    cursor.positioned = true;
    feature = candidate;
    return layer_ok;
  }

  /// Prepares a scan: which features qualify.
  LayerStatus select(CoverCursor& cursor, bool update) {
    // Wipes the previous selection first, so a failure further down leaves the cursor unpositioned
    // and not on a feature of the old scan.
    cursor.bitmap = {};
    cursor.positioned = false;
    cursor.all_records = true;
    if (update && !cursor.update) open_for_update(cursor);
    if (cursor.layer == nullptr) return layer_ok;
    // A near search stands on its own: the query, search and filter of the layer are not applied
    // to it.
    if (cursor.near) return select_near(cursor);
    // Both shapes are fetched before the query runs, so a missing shape ends the call before any
    // table work.
    const TestShape search = condition_shape(cursor.layer->search);
    const TestShape filter = condition_shape(cursor.layer->filter);
    if (search.failed || filter.failed) return shape_missing;
    // The query goes first because select_spatially then builds shapes only for the records it
    // chose, and building shapes is what reads the feature files.
    if (!cursor.layer->query.empty()) {
      if (const LayerStatus status = select_query(cursor); status != layer_ok) return status;
    }
    if (search.shape || filter.shape) select_spatially(cursor, search.shape, filter.shape);
    return layer_ok;
  }

  // Runs once per cursor, since `update` stays true afterwards. If the second opening yields no
  // table, the cursor keeps the one it had and the scan goes on.
  static void open_for_update(CoverCursor& cursor) {
    cursor.update = true;
    if (!cursor.channels.table) return;
    Table updating =
        DABOAT(cursor.cover, static_cast<FeatureClass>(cursor.channels.feature_type),
               cursor.layer != nullptr ? cursor.layer->feature_subclass : "", TableAccess::update);
    if (updating) cursor.channels.table = std::move(updating);
  }

  static LayerStatus select_query(CoverCursor& cursor) {
    if (!cursor.channels.table) return query_refused;
    cursor.bitmap = BITCRE();
    const auto chosen =
        DABRES(*cursor.channels.table, cursor.layer->query, cursor.channels.count, *cursor.bitmap);
    if (!chosen) {
      // Drops the half-made bitmap; all_records is still true at this point, and the refused
      // status keeps `first` from positioning the cursor.
      cursor.bitmap = {};
      return query_refused;
    }
    cursor.all_records = false;
    return layer_ok;
  }

  // Marks the features that meet a square around the point, not a circle. For the point (10, 20)
  // and distance 2, the square runs from (8, 18) to (12, 22), so a label at (11.9, 21.9) lies
  // inside although it is about 2.69 away. The shape of each feature in the class is built for
  // this.
  static LayerStatus select_near(CoverCursor& cursor) {
    const double d = cursor.near_distance;
    const Point p = cursor.near_point;
    const LayerShape box = *LAYER_ShapeCreate(
        ShapeKind::polygon,
        std::vector<Point>{
            {p.x - d, p.y - d}, {p.x - d, p.y + d}, {p.x + d, p.y + d}, {p.x + d, p.y - d}});
    cursor.bitmap = BITCRE();
    for (std::int32_t n = cursor.channels.first_feature(); n <= cursor.channels.count; ++n) {
      const auto shape = CoverLayer_BuildShape(cursor.channels, n);
      if (shape && LAYER_RelationTest(box, *shape, SpatialRelation::area_intersect, 0.0, true) != 0)
        static_cast<void>(BITSET(*cursor.bitmap, n, true));
    }
    cursor.all_records = false;
    return layer_ok;
  }

  // Narrows the selection to features that pass the search and the filter, where both are given.
  // After a query its bitmap is reused and failing bits are cleared; otherwise a new bitmap is
  // filled. A feature without a shape fails, so for a class without shapes the scan comes out
  // empty.
  static void select_spatially(CoverCursor& cursor, const std::optional<LayerShape>& search,
                               const std::optional<LayerShape>& filter) {
    const bool from_query = !cursor.all_records;
    if (!from_query) cursor.bitmap = BITCRE();
    const LayerDef& layer = *cursor.layer;
    for (std::int32_t n = cursor.channels.first_feature(); n <= cursor.channels.count; ++n) {
      if (from_query && !BITGET(*cursor.bitmap, n)) continue;
      const auto shape = CoverLayer_BuildShape(cursor.channels, n);
      bool passes = shape.has_value();
      if (passes && search)
        passes = LAYER_RelationTest(*search, *shape, layer.search.relation, layer.search.distance,
                                    true) != 0;
      if (passes && filter)
        passes = LAYER_RelationTest(*filter, *shape, layer.filter.relation, layer.filter.distance,
                                    layer.filter.include) != 0;
      static_cast<void>(BITSET(*cursor.bitmap, n, passes));
    }
    cursor.all_records = false;
  }

  // Joins the extents of the qualifying features by running an ordinary scan on a cursor of its
  // own, opened without columns. The cursor points at `layer`, so it must be closed before this
  // returns; an opening that fails has taken no slot.
  LayerStatus scanned_extent(const LayerDef& layer, LayerExtent& extent) {
    std::int32_t number = 0;
    if (const LayerStatus opened = CursorOpen(layer, {}, number); opened != layer_ok) return opened;
    std::int32_t feature = 0;
    LayerStatus status = CursorFirst(number, feature);
    bool any = false;
    for (; status == layer_ok; status = CursorNext(number, feature)) {
      std::optional<LayerShape> shape;
      if (const LayerStatus built = CursorShape(number, shape); built != layer_ok) {
        // Puts the failure into the scan status, so the code after the loop still closes the
        // cursor and reports it.
        status = built;
        break;
      }
      // Passes over polygons that could not be read, whose extent holds no real coordinates.
      if (!shape || shape->points.empty()) continue;
      // The first shape seeds the box; joining it to the default box instead could stretch the
      // result towards coordinates that no feature has.
      if (!any) extent.box = shape->extent;
      BOXMAX(shape->extent, extent.box);
      any = true;
    }
    static_cast<void>(CursorClose(number));
    if (!any || status < 0) extent.box = {0.0, 0.0, 0.0, 0.0};
    // A finished scan leaves status 1, which becomes layer_ok if a shape was found and stays 1 if
    // none was. Negative statuses pass through, with the box set to zeros.
    return status == 1 && !any ? 1 : (status < 0 ? status : layer_ok);
  }

  bool started_ = false;
  std::vector<std::unique_ptr<CoverCursor>> cursors_;
};

// The one instance, created on first use. Cursors opened through the interface and through
// CoverLayer_OpenByName share its slots, so their numbers never clash while open.
CoverageDriver& driver() {
  static CoverageDriver instance;
  return instance;
}

// Text columns are not covered and would come out as question marks; CoverLayer_ListColumns writes
// those itself, because their width belongs in the name.
std::string_view type_text(ColumnType type) {
  switch (type) {
    case ColumnType::small_integer: return "SMALLINT";
    case ColumnType::integer: return "INTEGER";
    case ColumnType::single: return "FLOAT";
    case ColumnType::double_: return "DOUBLE";
    case ColumnType::binary: return "BLOB";
    case ColumnType::date: return "DATE";
    default: return "????";
  }
}

}  // namespace

ColumnType CoverLayer_ColumnType(ItemType type, std::int32_t width) {
  return item_column_type(type, width);
}

LayerDriver& coverage_driver() { return driver(); }

// Opens a cursor without a layer definition, so scans from CursorFirst visit all records of the
// class, and without column names, so it has no columns. An unknown class name becomes type 0,
// which no channel serves, and ends as class_not_opened.
LayerStatus CoverLayer_OpenByName(std::string_view cover, std::string_view feature_class,
                                  std::int32_t& cursor) {
  const auto type = FC2COD(feature_class);
  return driver().open(nullptr, cover, type ? static_cast<std::int32_t>(type->feature_class) : 0,
                       type ? std::string_view(type->subclass) : std::string_view(), {}, cursor);
}

std::int32_t CoverLayer_ItemType(std::int32_t cursor, std::string_view column) {
  return driver().item_type(cursor, column);
}

LayerStatus CoverLayer_TableColumns(std::string_view cover, std::string_view feature_class,
                                    std::vector<LayerColumn>& columns) {
  const auto type = FC2COD(feature_class);
  if (!type) return bad_cursor;
  const Table table = DABOAT(cover, type->feature_class, type->subclass);
  if (!table) return bad_cursor;
  // Cleared only once the table is open, so a failed call leaves the caller's list as it was.
  columns.clear();
  for (const std::string& name : ITMALL(*table)) {
    const auto item = channels::DABITM(*table, name);
    if (!item) continue;
    columns.push_back(
        {std::string(trim(name)), CoverLayer_ColumnType(item->type, item->width), item->width});
  }
  return layer_ok;
}

LayerStatus CoverLayer_ListColumns(std::string_view cover, std::string_view feature_class) {
  std::vector<LayerColumn> columns;
  // Done before P23INI, so a missing table returns without starting any paged output.
  if (CoverLayer_TableColumns(cover, feature_class, columns) != layer_ok) return no_table;
  P23INI();
  // A table without columns still prints this single blank line and counts as a success.
  std::vector<std::string> lines = {" "};
  if (!columns.empty()) {
    lines.emplace_back("NAME                                      TYPE");
    lines.emplace_back("----------------------------------------------");
    for (const LayerColumn& column : columns) {
      const std::string type = column.type == ColumnType::text
                                   ? MESSUB("STRING[%1%]", column.width)
                                   : std::string(type_text(column.type));
      // Long names cannot push a line past 80 characters; the type at the end is what gets cut.
      lines.push_back(MESSUB("%1,40% %2%", column.name, type).substr(0, 80));
    }
    lines.emplace_back(" ");
  }
  for (const std::string& line : lines) {
    // A status other than ok stops the listing early, yet P23END still runs to match P23INI, and
    // the result stays layer_ok.
    if (P23WRT(line) != Status::ok) break;
  }
  P23END();
  return layer_ok;
}

// Builds a short line with a fixed position for each class found, so the order of the entries does
// not matter. A coverage with arcs and polygons but no points gives "-slrPD-- 2D". The last two
// positions stay dashes, and 1 means the coverage could not be opened.
LayerStatus CoverLayer_Summary(std::string_view cover, std::string& summary) {
  if (!driver().started()) return not_started;
  const auto entries = COPEN(cover);
  if (!entries) return 1;
  std::string flags = "--------";
  for (const CoverageEntry& entry : *entries) {
    if (entry.feature_class == FeatureClass::point) flags[0] = 'p';
    if (entry.feature_class == FeatureClass::arc) flags.replace(1, 3, "slr");
    if (entry.feature_class == FeatureClass::polygon) flags.replace(4, 2, "PD");
  }
  summary = MESSUB("%1% %2%", flags, "2D").substr(0, 30);
  return layer_ok;
}

}  // namespace zor::layers
