/*
 * Routes each layer operation to the driver registered for the layer's kind, and keeps the table
 * of open cursors that stands between callers and the drivers' own cursors. Calls by layer name go
 * through on_layer, most calls by cursor number through on_cursor; both settle the refusals before
 * a driver is reached. A cursor number is an index into the shared layer state, and its entry
 * holds the driver's separate number. Columns written as relate//item are served here: the driver
 * is asked for the key column, and the related table's value replaces the key on reading.
 */
#include "display/layers/interface/cursors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>

#include "display/layers/interface/layer_state.h"
#include "display/layers/interface/relates.h"
#include "support/text.h"

namespace zor::layers {
namespace {

// One slot per kind, indexed by the kind's number and null until registered. The function-local
// static is built on first use, so a registration made early in start-up finds it ready.
std::array<LayerDriver*, 7>& drivers() {
  static std::array<LayerDriver*, 7> registered{};
  return registered;
}

// A kind needs both a place in this list and a registered driver. A driver registered for a kind
// outside the list is not called by layer or cursor operations.
bool has_driver_kind(DatasourceKind kind) {
  return kind == DatasourceKind::server || kind == DatasourceKind::shapefile ||
         kind == DatasourceKind::coverage;
}

/// Which kinds serve an operation.
enum class Served { all, server, loading };

bool serves(Served served, DatasourceKind kind) {
  switch (served) {
    case Served::all: return has_driver_kind(kind);
    case Served::server: return kind == DatasourceKind::server;
    case Served::loading:
      return kind == DatasourceKind::server || kind == DatasourceKind::shapefile;
  }
  return false;
}

/// Whether an operation that a kind does not serve answers -10 for it, as an operation that only
/// some drivers have does for the other kinds of the interface; every other kind has no driver.
bool refuses(Served served, DatasourceKind kind) {
  // Decides between -10 and -2. Lock on a coverage layer is refused with -10, since other kinds
  // have that operation; GetColumns on a managed layer gives -2, because an operation served to
  // all is never refused this way.
  const bool interface_kind =
      has_driver_kind(kind) || kind == DatasourceKind::managed || kind == DatasourceKind::library;
  return served != Served::all && interface_kind;
}

/// The rule of every operation on a layer.
template <class Call>
LayerStatus on_layer(std::string_view name, Served served, Call&& call) {
  // The checks run in a fixed order: the layer must exist, then its kind must serve the operation,
  // then a driver must be registered. The caller's output arguments stay untouched when any of
  // them fails.
  const LayerDef* layer = LAYER_Find(name);
  if (layer == nullptr) return unknown_layer;
  if (!serves(served, layer->kind)) return refuses(served, layer->kind) ? not_supported : no_driver;
  LayerDriver* driver = layer_driver(layer->kind);
  return driver == nullptr ? no_driver : call(*driver, *layer);
}

// Gives null for a negative number, one past the end, and a closed cursor, whose slot remains but
// holds nothing. The sign is tested first because the cast would turn a negative number into a
// huge index.
LayerCursor* cursor_at(std::int32_t cursor) {
  auto& entries = layer_state().cursors.entries;
  if (cursor < 0 || static_cast<std::size_t>(cursor) >= entries.size()) return nullptr;
  return entries[static_cast<std::size_t>(cursor)].get();
}

/// The rule of every operation on a cursor.
template <class Call>
LayerStatus on_cursor(std::int32_t number, Call&& call) {
  const LayerCursor* cursor = cursor_at(number);
  // A cursor whose layer was dropped answers like one that is not open. Only LAYER_CursorClose,
  // which does not come through here, still works on it.
  if (cursor == nullptr || cursor->layer == nullptr) return unknown_layer;
  LayerDriver* driver = layer_driver(cursor->kind);
  if (driver == nullptr || !has_driver_kind(cursor->kind)) return no_driver;
  // A cursor the driver refused to open has no cursor of the driver's to pass on.
  if (!cursor->driver_open) return unknown_layer;
  // The driver gets its own cursor number, which need not equal the interface's.
  return call(*driver, cursor->driver_cursor);
}

/// The longest relate name, item and whole column that a relate column takes.
constexpr std::size_t max_relate_name = 63;
constexpr std::size_t max_related_item = 31;
constexpr std::size_t max_column_spec = 127;

/// The relate column a name stands for, its related table open and its item found.
std::optional<RelateColumn> relate_column(const std::string& spec,
                                          std::span<const LayerColumn> layer_columns) {
  // The first // splits the name: owners//NAME gives relate owners and item NAME. Any failure from
  // here on returns no value, and the caller then treats the name as a plain column.
  const std::size_t split = spec.find("//");
  if (split == std::string::npos || spec.size() > max_column_spec) return std::nullopt;
  const std::string_view relate = std::string_view(spec).substr(0, split);
  const std::string_view item = std::string_view(spec).substr(split + 2);
  if (relate.size() > max_relate_name || item.size() > max_related_item) return std::nullopt;
  const OpenedRelate opened = LAYERRELATE(relate, 1, layer_columns);
  if (opened.status != 0) return std::nullopt;
  // The related table is open from here on. It must be closed on the failing path; on success it
  // passes to the RelateColumn, and close_relates closes it later.
  const auto found = LAYRELEXI(opened.table, item);
  if (!found) {
    LAYRELCLS(opened.table);
    return std::nullopt;
  }
  return RelateColumn{.spec = spec,
                      .key_column = std::string(trim(opened.key_column)),
                      .related_table = opened.table,
                      .item = *found};
}

/// The names the driver is asked for: the key columns in place of the relate columns kept.
std::vector<std::string> driver_columns(LayerDriver& driver, LayerCursor& cursor,
                                        std::span<const std::string> columns) {
  // Names keep the order and count of the requested columns. With a relate owners keyed on
  // OWNER_ID, AREA and owners//NAME become AREA and OWNER_ID, and the relate is recorded in the
  // cursor.
  std::vector<std::string> names;
  std::vector<LayerColumn> layer_columns;
  // The layer's columns are fetched only when some name contains //, as only relates need them. A
  // failure here is not reported: the relate lookup then works with whatever columns were filled
  // in.
  if (std::any_of(columns.begin(), columns.end(),
                  [](const std::string& c) { return c.find("//") != std::string::npos; }))
    static_cast<void>(driver.GetColumns(*cursor.layer, layer_columns));
  for (const std::string& column : columns) {
    auto relate = relate_column(column, layer_columns);
    names.push_back(relate ? relate->key_column : column);
    if (relate) cursor.relates.push_back(std::move(*relate));
  }
  return names;
}

// Clearing the list after closing the tables makes a second call do nothing, so no table is closed
// twice.
void close_relates(LayerCursor& cursor) {
  for (const RelateColumn& relate : cursor.relates)
    LAYRELCLS(relate.related_table);
  cursor.relates.clear();
}

/// The related item's value for the key the driver gave.
LayerStatus related_value(RelateColumn& relate, LayerValue& value) {
  // An empty key relates to nothing, not to the record whose key is 0 or blank.
  if (value.empty) {
    // The value stays empty but takes the related item's type, so the caller does not see the key
    // column's type instead.
    value = {.type = item_column_type(relate.item.type, relate.item.width), .empty = true};
    return layer_ok;
  }
  // The key goes over either as text with a number of 0, or as a number with empty text. It has to
  // be read before the value is overwritten with the result below.
  const bool text_key = value.type == ColumnType::text;
  const RelatedValue found = LAYRELGET(relate.related_table, text_key ? 0.0 : value.number,
                                       text_key ? value.text : std::string_view(), relate.item);
  if (found.status != 0) return found.status;
  value = {.type = item_column_type(relate.item.type, relate.item.width)};
  if (value.type == ColumnType::text) {
    // The found text is stored in the relate column and handed on from there; the next text read
    // through the same relate column replaces it.
    relate.value = found.text;
    value.text = relate.value;
  } else if (value.type == ColumnType::date) {
    value.date = LayerDate::of(found.number);
  } else {
    value.number = found.number;
  }
  return layer_ok;
}

}  // namespace

// Keeps the driver's address, so the driver must outlive its use here. Registering a kind again
// replaces its driver, and a kind outside the seven slots makes at() throw std::out_of_range.
void register_layer_driver(DatasourceKind kind, LayerDriver& driver) {
  drivers().at(static_cast<std::size_t>(kind)) = &driver;
}

LayerDriver* layer_driver(DatasourceKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  return index < drivers().size() ? drivers()[index] : nullptr;
}

// Splits a number written as year, month and day digits: 20240315 gives day 15, month 2 (counted
// from 0) and year 124 (counted from 1900). Non-finite or out-of-range numbers give a default
// date; testing them first also keeps the cast to 32 bits in range. A fraction is cut off, and the
// day is held to 1 to 31 whatever the month.
LayerDate LayerDate::of(double number) {
  if (!std::isfinite(number) || number < 10101.0 || number > 99991231.0) return {};
  const auto whole = static_cast<std::int32_t>(number);
  const std::int32_t day = whole % 100;
  const std::int32_t month = whole / 100 % 100;
  if (day < 1 || day > 31 || month < 1 || month > 12) return {};
  return {.day = day, .month = month - 1, .year = whole / 10000 - 1900};
}

// Closes the related tables before the entries that hold their handles are destroyed. No driver is
// called, and every cursor number given out so far stops being valid.
void drop_cursors() {
  for (auto& cursor : layer_state().cursors.entries) {
    if (cursor) close_relates(*cursor);
  }
  layer_state().cursors.entries.clear();
}

// Entries are marked, not removed, so their numbers stay taken and their related tables stay open
// until each cursor is closed.
void driver_cursors_ended(DatasourceKind kind) {
  for (const auto& cursor : layer_state().cursors.entries) {
    if (cursor && cursor->kind == kind) cursor->driver_open = false;
  }
}

// Clears the pointers to a layer that is going away, so that no cursor follows them afterwards.
// The kind stays in the entry, which lets a later close still reach the right driver.
void orphan_cursors(const LayerDef& layer) {
  for (const auto& cursor : layer_state().cursors.entries) {
    if (cursor && cursor->layer == &layer) cursor->layer = nullptr;
  }
}

LayerStatus LAYER_GetColumns(std::string_view name, std::vector<LayerColumn>& columns) {
  return on_layer(name, Served::all, [&](LayerDriver& driver, const LayerDef& layer) {
    return driver.GetColumns(layer, columns);
  });
}

LayerStatus LAYER_GetShapeById(std::string_view name, std::int32_t feature,
                               std::optional<LayerShape>& shape) {
  return on_layer(name, Served::all, [&](LayerDriver& driver, const LayerDef& layer) {
    return driver.GetShapeById(layer, feature, shape);
  });
}

LayerStatus LAYER_GetExtent(std::string_view name, LayerExtent& extent) {
  return on_layer(name, Served::all, [&](LayerDriver& driver, const LayerDef& layer) {
    return driver.GetExtent(layer, extent);
  });
}

LayerStatus LAYER_CursorOpen(std::string_view name, std::span<const std::string> columns,
                             std::int32_t& cursor) {
  LayerDef* layer = LAYER_Find(name);
  if (layer == nullptr) return unknown_layer;
  // The kind is copied because the cursor may outlive its layer. An unknown layer has already
  // returned above, taking no entry and leaving the caller's number unchanged.
  auto record = std::make_unique<LayerCursor>(LayerCursor{.layer = layer, .kind = layer->kind});
  // The reference stays valid after the move below, since only ownership of the heap object
  // changes hands.
  LayerCursor& opened = *record;
  // The number is handed out before anything else can fail, so the caller can always close the
  // entry.
  cursor = static_cast<std::int32_t>(layer_state().cursors.take(std::move(record)));
  LayerDriver* driver = layer_driver(layer->kind);
  if (driver == nullptr || !has_driver_kind(layer->kind)) return no_driver;
  // Related tables are opened before the driver's cursor. If the driver then refuses, they stay
  // open in the entry until LAYER_CursorClose releases them.
  const std::vector<std::string> names = driver_columns(*driver, opened, columns);
  const LayerStatus status = driver->CursorOpen(*layer, names, opened.driver_cursor);
  opened.driver_open = status == layer_ok;
  return status;
}

// Does its own checks instead of using on_cursor, which would answer -1 for a dropped layer and
// leave the driver's cursor open. The driver is called only if its cursor is still open; otherwise
// the result is 0, or -2 without a driver.
LayerStatus LAYER_CursorClose(std::int32_t number) {
  LayerCursor* cursor = cursor_at(number);
  if (cursor == nullptr) return unknown_layer;
  LayerDriver* driver = layer_driver(cursor->kind);
  LayerStatus result = layer_ok;
  if (driver == nullptr || !has_driver_kind(cursor->kind)) {
    result = no_driver;
  } else if (cursor->driver_open) {
    result = driver->CursorClose(cursor->driver_cursor);
  }
  close_relates(*cursor);
  // The slot is emptied rather than erased, because erasing it would shift the numbers of the
  // cursors after it.
  layer_state().cursors.entries[static_cast<std::size_t>(number)].reset();
  return result;
}

LayerStatus LAYER_CursorColumns(std::int32_t number, std::vector<LayerColumn>& columns) {
  const LayerStatus status = on_cursor(number, [&](LayerDriver& driver, std::int32_t own) {
    return driver.CursorColumns(own, columns);
  });
  if (status != layer_ok) return status;
  const LayerCursor& cursor = *cursor_at(number);
  // Marks the relates already matched, so each one renames at most one driver column. If two
  // relates share the key OWNER_ID and the driver lists it twice, the first listing takes the
  // first relate and the second takes the other.
  std::vector<bool> named(cursor.relates.size());
  for (LayerColumn& column : columns) {
    for (std::size_t r = 0; r < cursor.relates.size(); ++r) {
      const RelateColumn& relate = cursor.relates[r];
      if (named[r] || !equal_ignoring_case(column.name, relate.key_column)) continue;
      column = {relate.spec, item_column_type(relate.item.type, relate.item.width),
                relate.item.width};
      named[r] = true;
      // Stops here because the column now carries the relate's name and must not be matched again.
      break;
    }
  }
  return layer_ok;
}

LayerStatus LAYER_CursorSetWindow(std::int32_t cursor, const Box& window) {
  return on_cursor(cursor, [&](LayerDriver& driver, std::int32_t own) {
    return driver.CursorSetWindow(own, window);
  });
}

LayerStatus LAYER_CursorFirst(std::int32_t cursor, std::int32_t& feature) {
  return on_cursor(cursor, [&](LayerDriver& driver, std::int32_t own) {
    return driver.CursorFirst(own, feature);
  });
}

LayerStatus LAYER_CursorFirstUpdate(std::int32_t cursor, std::int32_t& feature) {
  return on_cursor(cursor, [&](LayerDriver& driver, std::int32_t own) {
    return driver.CursorFirstUpdate(own, feature);
  });
}

LayerStatus LAYER_CursorFirstNear(std::int32_t cursor, Point point, double distance,
                                  std::int32_t& feature) {
  return on_cursor(cursor, [&](LayerDriver& driver, std::int32_t own) {
    return driver.CursorFirstNear(own, point, distance, feature);
  });
}

LayerStatus LAYER_CursorNext(std::int32_t cursor, std::int32_t& feature) {
  return on_cursor(cursor, [&](LayerDriver& driver, std::int32_t own) {
    return driver.CursorNext(own, feature);
  });
}

LayerStatus LAYER_CursorShape(std::int32_t cursor, std::optional<LayerShape>& shape) {
  return on_cursor(cursor, [&](LayerDriver& driver, std::int32_t own) {
    return driver.CursorShape(own, shape);
  });
}

// Looks the column up among the cursor's relates by its full relate//item name, ignoring case. For
// a match the driver is asked for the key column, and related_value turns that key into the
// related item's value; other columns return the driver's value as it is.
LayerStatus LAYER_CursorGetValue(std::int32_t number, std::string_view column, LayerValue& value) {
  LayerCursor* cursor = cursor_at(number);
  RelateColumn* relate = nullptr;
  if (cursor != nullptr) {
    for (RelateColumn& candidate : cursor->relates) {
      if (equal_ignoring_case(candidate.spec, column)) {
        relate = &candidate;
        break;
      }
    }
  }
  // A bad cursor number is left for on_cursor to answer, so the search above only has to skip a
  // null cursor.
  const LayerStatus status = on_cursor(number, [&](LayerDriver& driver, std::int32_t own) {
    return driver.CursorGetValue(own, relate != nullptr ? relate->key_column : column, value);
  });
  if (relate == nullptr || status != layer_ok) return status;
  return related_value(*relate, value);
}

LayerStatus LAYER_CursorSetValue(std::int32_t number, std::string_view column, double value,
                                 std::string_view text) {
  const LayerCursor* cursor = cursor_at(number);
  // Tested before on_cursor, which would answer -2 for these two kinds. A cursor that is closed or
  // whose layer is dropped falls through and still gets -1.
  if (cursor != nullptr && cursor->layer != nullptr &&
      (cursor->kind == DatasourceKind::managed || cursor->kind == DatasourceKind::library))
    return not_supported;
  return on_cursor(number, [&](LayerDriver& driver, std::int32_t own) {
    return driver.CursorSetValue(own, column, value, text);
  });
}

std::int32_t LAYER_CursorKind(std::int32_t number) {
  const LayerCursor* cursor = cursor_at(number);
  if (cursor == nullptr || cursor->layer == nullptr) return -1;
  return static_cast<std::int32_t>(cursor->kind);
}

LayerStatus LAYER_Lock(std::string_view name, LockKind kind, const Box& box, std::int32_t flag) {
  return on_layer(name, Served::server, [&](LayerDriver& driver, const LayerDef& layer) {
    return driver.Lock(layer, kind, box, flag);
  });
}

LayerStatus LAYER_DeleteSelected(std::string_view name) {
  return on_layer(name, Served::server, [&](LayerDriver& driver, const LayerDef& layer) {
    return driver.DeleteSelected(layer);
  });
}

LayerStatus LAYER_DeleteByLog(std::string_view name, std::string_view log) {
  return on_layer(name, Served::server, [&](LayerDriver& driver, const LayerDef& layer) {
    return driver.DeleteByLog(layer, log);
  });
}

LayerStatus LAYER_DeleteById(std::string_view name, std::int32_t feature) {
  return on_layer(name, Served::server, [&](LayerDriver& driver, const LayerDef& layer) {
    return driver.DeleteById(layer, feature);
  });
}

LayerStatus LAYER_LoadAnno(std::string_view name, AnnotationChannel channel, std::int32_t number,
                           std::int32_t& feature) {
  return on_layer(name, Served::server, [&](LayerDriver& driver, const LayerDef&) {
    return driver.LoadAnno(channel, number, feature);
  });
}

// Hands the driver the layer and column. LAYER_AnnoInsert and LAYER_AnnoEnd pass no layer on, so
// the name given to them only selects the driver.
LayerStatus LAYER_AnnoStart(std::string_view name, std::string_view column) {
  return on_layer(name, Served::server, [&](LayerDriver& driver, const LayerDef& layer) {
    return driver.AnnoStart(layer, column);
  });
}

LayerStatus LAYER_AnnoEnd(std::string_view name) {
  return on_layer(name, Served::server,
                  [&](LayerDriver& driver, const LayerDef&) { return driver.AnnoEnd(); });
}

LayerStatus LAYER_AnnoInsert(std::string_view name, std::span<const std::int32_t> record,
                             std::int32_t& feature) {
  return on_layer(name, Served::server, [&](LayerDriver& driver, const LayerDef&) {
    return driver.AnnoInsert(record, feature);
  });
}

// Of the loading calls only this one gives the driver the layer. The others use their name just to
// choose a driver, so naming another layer of the same kind there reaches the same driver with the
// same arguments.
LayerStatus LAYER_LoadStart(std::string_view name, bool with_attributes) {
  return on_layer(name, Served::loading, [&](LayerDriver& driver, const LayerDef& layer) {
    return driver.LoadStart(layer, with_attributes);
  });
}

LayerStatus LAYER_LoadEnd(std::string_view name) {
  return on_layer(name, Served::loading,
                  [&](LayerDriver& driver, const LayerDef&) { return driver.LoadEnd(); });
}

LayerStatus LAYER_LoadItems(std::string_view name, TableHandle table,
                            std::span<const std::string> items,
                            std::span<const std::string> columns) {
  return on_layer(name, Served::loading, [&](LayerDriver& driver, const LayerDef&) {
    return driver.LoadItems(table, items, columns);
  });
}

// Passes only the table and record; the choice of items and columns reaches the driver through
// LAYER_LoadItems alone.
LayerStatus LAYER_LoadAttributes(std::string_view name, TableHandle table, std::int32_t record) {
  return on_layer(name, Served::loading, [&](LayerDriver& driver, const LayerDef&) {
    return driver.LoadAttributes(table, record);
  });
}

// Here, as in the load calls below, the driver is what sets the feature number; a refusal before
// the driver is reached leaves the caller's variable as it was.
LayerStatus LAYER_LoadPoint(std::string_view name, LabelChannel labels, std::int32_t number,
                            std::int32_t& feature) {
  return on_layer(name, Served::loading, [&](LayerDriver& driver, const LayerDef&) {
    return driver.LoadPoint(labels, number, feature);
  });
}

LayerStatus LAYER_LoadLine(std::string_view name, ArcChannel arcs, std::int32_t number,
                           std::int32_t& feature) {
  return on_layer(name, Served::loading, [&](LayerDriver& driver, const LayerDef&) {
    return driver.LoadLine(arcs, number, feature);
  });
}

LayerStatus LAYER_LoadPolygon(std::string_view name, PolygonChannel polygons, ArcChannel arcs,
                              std::int32_t number, std::int32_t& feature) {
  return on_layer(name, Served::loading, [&](LayerDriver& driver, const LayerDef&) {
    return driver.LoadPolygon(polygons, arcs, number, feature);
  });
}

LayerStatus LAYER_LoadShape(std::string_view name, std::span<const char> arc_record,
                            std::int32_t& feature) {
  return on_layer(name, Served::loading, [&](LayerDriver& driver, const LayerDef&) {
    return driver.LoadShape(arc_record, feature);
  });
}

LayerStatus LAYER_LoadRegion(std::string_view name, std::span<const std::int32_t> arcs,
                             ArcChannel channel, std::int32_t& feature) {
  return on_layer(name, Served::loading, [&](LayerDriver& driver, const LayerDef&) {
    return driver.LoadRegion(arcs, channel, feature);
  });
}

LayerStatus LAYER_LoadNode(std::string_view name, TableHandle nodes, ArcChannel arcs,
                           std::int32_t record, std::int32_t& feature) {
  return on_layer(name, Served::loading, [&](LayerDriver& driver, const LayerDef&) {
    return driver.LoadNode(nodes, arcs, record, feature);
  });
}

LayerStatus LAYER_LoadTic(std::string_view name, TicChannel tics, std::int32_t number,
                          std::int32_t& feature) {
  return on_layer(name, Served::loading, [&](LayerDriver& driver, const LayerDef&) {
    return driver.LoadTic(tics, number, feature);
  });
}

}  // namespace zor::layers
