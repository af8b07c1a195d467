// Cursors: the layer's query, search, filter, window and nearness turned into one server stream.
#include "display/layers/server/server_cursors.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/layers/interface/cursors.h"
#include "display/layers/server/server_driver.h"
#include "display/layers/server/server_messages.h"
#include "display/layers/server/server_state.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"

namespace zor::layers {

using namespace server_detail;

namespace {

// The cursor operations below return 0 for success, 1 when there is nothing to give (the stream
// has ended, or no column has the name) and a negative code for a failure. Callers have to tell 1
// from an error.
constexpr std::int32_t not_connected = -2;
constexpr std::int32_t bad_cursor = -3;
// Returned when no fetch has left a feature to work on, and also by ServerLayer_CursorSetValue
// when the cursor has no column bound for writing.
constexpr std::int32_t no_current_feature = -14;

/// The cursor of a number, when the number names an open cursor.
ServerCursor* cursor_at(std::int32_t number) {
  auto& cursors = state().cursors;
  if (number < 0 || static_cast<std::size_t>(number) >= cursors.size()) return nullptr;
  // A slot in range may still be empty, after a close or because the table grew ahead of need;
  // get() then gives null, so a closed number is treated like one that was never given out.
  return cursors[static_cast<std::size_t>(number)].get();
}

/// Ends the cursor's stream, when one runs.
void end_stream(ServerCursor& cursor) {
  if (!cursor.stream_active) return;
  // query_mode must still describe the stream that is running, because it picks the matching end
  // call. ServerLayer_CursorPrepare therefore calls this before it sets query_mode again.
  if (cursor.query_mode) {
    client().RVX_StreamEnd();
  } else {
    client().RVX_SearchEnd();
  }
  cursor.stream_active = false;
}

/// Clamps each coordinate of the envelope into the limits.
void clamp_into(SystemEnvelope& envelope, const SystemEnvelope& limits) {
  // std::clamp needs its low bound not to exceed its high one, so limits that are the wrong way
  // round have their high bound raised. With xmin 50 and xmax 40 both bounds are 50, and each x
  // becomes 50.
  envelope.xmin = std::clamp(envelope.xmin, limits.xmin, std::max(limits.xmin, limits.xmax));
  envelope.xmax = std::clamp(envelope.xmax, limits.xmin, std::max(limits.xmin, limits.xmax));
  envelope.ymin = std::clamp(envelope.ymin, limits.ymin, std::max(limits.ymin, limits.ymax));
  envelope.ymax = std::clamp(envelope.ymax, limits.ymin, std::max(limits.ymin, limits.ymax));
}

/// Widens by d on every side, held to 32 bits.
std::int32_t widened(std::int32_t value, std::int64_t by) {
  // The sum is made in 64 bits, so a value near the edge of the 32-bit range stops at that edge
  // instead of wrapping: 2147483640 widened by 10 gives 2147483647.
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(value + by, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()));
}

/// What a search or filter condition becomes: the feature to send, before any buffer.
struct ConditionFeature {
  std::int32_t status = 0;
  bool from_server_layer = false;
};

/// The condition's feature from another layer, into `target`. The codes are those of the
/// condition: `undefined` when the other layer is not defined.
ConditionFeature other_layer_feature(const SpatialCondition& condition, std::int32_t undefined,
                                     ServerFeature& target) {
  // Layers are looked up by name on each call. A layer on the server has its feature fetched
  // directly; any other kind goes through the general shape lookup and is then converted to a
  // server feature.
  const LayerDef* other = LAYER_Find(condition.layer);
  if (other == nullptr) return {undefined};
  if (other->kind == DatasourceKind::server) {
    ServerLayerInfo info;
    std::int32_t code = ServerLayer_LayerInfo(*other, info);
    if (reported(code)) return {-5, true};
    code = client().RVX_GetFeature(info.number, condition.feature, target);
    // The second member stays true on failures here too, since condition_feature picks its buffer
    // failure code by where the feature came from.
    if (reported(code)) return {-23, true};
    return {0, true};
  }
  std::optional<LayerShape> shape;
  // A lookup that succeeds but yields no shape counts as a failure, which also keeps the
  // dereference below valid.
  if (LAYER_GetShapeById(condition.layer, condition.feature, shape) != 0 || !shape) return {-3};
  return {ServerLayer_ShapeToFeature(*shape, target)};
}

/// Buffers `source` by d into `target`, or copies it when its type cannot be buffered; the
/// server's answer.
std::int32_t buffered(const ServerFeature& source, std::int32_t d, ServerFeature& target) {
  std::int32_t code = client().RVX_FeatureBuffer(source, d, target);
  // The two calls take their arguments in opposite order: the buffer call has the source first,
  // the copy has the target first.
  if (code == server_code::cannot_buffer) code = client().RVX_FeatureCopy(target, source);
  return code;
}

/// Builds the search or filter feature of a condition that is not a box: 0 or the failure code.
/// `buffer_failure` is the code of a buffer that fails.
std::int32_t condition_feature(const SpatialCondition& condition, std::int32_t undefined,
                               std::int32_t buffer_failure, ServerFeature& target, bool as_filter) {
  // The distance is in system units here. Below 1 there is nothing to buffer, so the feature is
  // built straight in the target; from 1 up it is built in scratch, and the buffered result goes
  // to the target.
  const std::int32_t d = system_distance(condition.distance);
  ServerFeature scratch;
  ServerFeature& into = d >= 1 ? scratch : target;
  static_cast<void>(client().RVX_FeatureAlloc(into));
  ConditionFeature made;
  // A feature number other than 0 takes precedence over a shape given in the same condition.
  if (condition.feature != 0) {
    made = other_layer_feature(condition, undefined, into);
  } else if (condition.shape) {
    const LayerShape& shape = *condition.shape;
    // Only a filter turns a box into a feature from its two corners. For a search, set_search
    // sends a plain box as an envelope before this function is reached.
    made.status = as_filter && shape.type == ShapeType::box && shape.points.size() >= 2
                      ? ServerLayer_BoxToFeature(into, shape.points[0], shape.points[1])
                      : ServerLayer_ShapeToFeature(shape, into);
  } else {
    made.status = -10;
  }
  // With d below 1 the feature already lies in the target, so a zero status here means the work is
  // complete.
  if (made.status != 0 || d < 1) return made.status;
  const std::int32_t code = buffered(scratch, d, target);
  // Scratch is released before the code is looked at, so success and failure of the buffer both
  // free it.
  client().RVX_FeatureFree(scratch);
  if (code == server_code::ok) return 0;
  ServerLayer_ReportError(code);
  // A filter taken from a layer of another kind fails as a search buffer does.
  return as_filter && condition.feature != 0 && !made.from_server_layer ? -24 : buffer_failure;
}

/// The box search of the layer: its corners widened by d and held to the window and extent.
std::int32_t set_box_search(ServerCursor& cursor, const LayerDef& layer, bool& window_applied) {
  const LayerShape& box = *layer.search.shape;
  // The box is read from its first two points, so fewer than two cannot describe one.
  if (box.points.size() < 2) return -26;
  const auto envelope =
      envelope_to_system({box.points[0].x, box.points[0].y, box.points[1].x, box.points[1].y});
  // No server call was made that could supply a code, so a box that cannot be put into system
  // coordinates is reported as a bad parameter.
  if (!envelope) {
    ServerLayer_ReportError(server_code::bad_parameter);
    return -26;
  }
  // Held in 64 bits so that it can be negated for the low sides and added to a coordinate without
  // overflow.
  const std::int64_t d = system_distance(layer.search.distance);
  cursor.search_envelope = {widened(envelope->xmin, -d), widened(envelope->ymin, -d),
                            widened(envelope->xmax, d), widened(envelope->ymax, d)};
  // The widened box is cut to the window, so the one envelope carries both conditions. An x range
  // of 10 to 20 with d 5 becomes 5 to 25, and a window of 0 to 22 leaves 5 to 22. The flag tells
  // prepare_conditions not to send the window again.
  if (cursor.window) {
    clamp_into(cursor.search_envelope, cursor.window_envelope);
    window_applied = true;
  }
  // The extent is used only if an earlier call stored it in the layer; it is not fetched here. An
  // extent that does not convert is passed over, as the cut is not needed for the search to be
  // valid.
  if (layer.extent_known) {
    if (const auto extent = envelope_to_system(layer.extent))
      clamp_into(cursor.search_envelope, *extent);
  }
  const std::int32_t code = client().RVX_SetSearchEnvelope(cursor.search_envelope);
  if (reported(code)) return -26;
  return 0;
}

// Sends the layer's search condition and switches the cursor to the search calls. A box given
// directly, with no feature number, goes as an envelope; anything else becomes a feature kept in
// the cursor. window_applied is set only on the envelope path, as a feature search does not take
// in the window.
std::int32_t set_search(ServerCursor& cursor, const LayerDef& layer, bool& window_applied) {
  const SpatialCondition& search = layer.search;
  const bool is_box = search.feature == 0 && search.shape && search.shape->type == ShapeType::box;
  cursor.query_mode = false;
  if (is_box) return set_box_search(cursor, layer, window_applied);
  const std::int32_t status = condition_feature(search, -28, -24, cursor.search_feature, false);
  if (status != 0) return status;
  const std::int32_t code = client().RVX_SetSearchFeature(cursor.search_feature);
  if (code != server_code::ok) {
    // The feature was built but refused, so it is released here before the failure is returned.
    client().RVX_FeatureFree(cursor.search_feature);
    ServerLayer_ReportError(code);
    return -26;
  }
  return 0;
}

// Builds the filter feature in the cursor and sends it with the relation's method and the include
// flag. query_mode is left alone, so a filter can accompany either the query calls or the search
// calls.
std::int32_t set_filter(ServerCursor& cursor, const LayerDef& layer) {
  const SpatialCondition& filter = layer.filter;
  const std::int32_t status = condition_feature(filter, -29, -25, cursor.filter_feature, true);
  if (status != 0) return status;
  const std::int32_t code = client().RVX_SetFilterFeature(
      cursor.filter_feature, ServerLayer_SearchMethod(filter.relation), filter.include ? 1 : 0);
  if (code != server_code::ok) {
    client().RVX_FeatureFree(cursor.filter_feature);
    ServerLayer_ReportError(code);
    return -27;
  }
  return 0;
}

/// The window as an envelope filter, when nothing else sent it.
std::int32_t set_window_filter(ServerCursor& cursor) {
  // The window is stored in system coordinates, but the box conversion takes world points, so it
  // is turned back first. The final 1 in the filter call is the value that set_filter passes for a
  // filter that includes.
  const Box window = envelope_to_world(cursor.window_envelope);
  static_cast<void>(client().RVX_FeatureAlloc(cursor.filter_feature));
  const std::int32_t status = ServerLayer_BoxToFeature(
      cursor.filter_feature, {window.xmin, window.ymin}, {window.xmax, window.ymax});
  if (status != 0) return status;
  const std::int32_t code = client().RVX_SetFilterFeature(cursor.filter_feature, 0, 1);
  if (code != server_code::ok) {
    client().RVX_FeatureFree(cursor.filter_feature);
    ServerLayer_ReportError(code);
    return -27;
  }
  return 0;
}

/// Describes the first named column and binds it as the write mask.
std::int32_t bind_update_column(ServerCursor& cursor) {
  ServerColumnList list;
  // Only the first read column becomes writable, with its name cut to 63 characters. The caller
  // must have checked that read_columns exists and is not empty.
  const std::vector<std::string> name{cursor.read_columns->columns.front().name.substr(0, 63)};
  std::int32_t code =
      resolved_code(client().RVX_DescribeNamedColumns(cursor.layer.number, list, name));
  if (code != server_code::ok) return code == server_code::no_attribute_table ? -9 : -13;
  clear_values(list);
  // The list moves into the cursor before it is bound, so the address given to the client is that
  // of storage that lives as long as the cursor. A local list would be gone by the time
  // ServerLayer_CursorSetValue fills it in.
  cursor.update_columns = std::move(list);
  code = client().RVX_SetAttributeMask(cursor.layer.number, &*cursor.update_columns,
                                       AttributeMask::write);
  if (code != server_code::ok) {
    // Dropping the list keeps ServerLayer_CursorSetValue from writing through a column that was
    // not bound, and lets the next prepare for update try again.
    cursor.update_columns.reset();
    ServerLayer_ReportError(code);
    return -13;
  }
  return 0;
}

// Searches a square around the near point. For the point (100, 50) and a half size of 5 the
// envelope runs from 95 to 105 in x and from 45 to 55 in y.
std::int32_t set_near_box(ServerCursor& cursor) {
  const double h = cursor.near_half_size;
  const auto envelope = envelope_to_system({cursor.near_point.x - h, cursor.near_point.y - h,
                                            cursor.near_point.x + h, cursor.near_point.y + h});
  if (!envelope) {
    ServerLayer_ReportError(server_code::bad_parameter);
    return -26;
  }
  cursor.search_envelope = *envelope;
  const std::int32_t code = client().RVX_SetSearchEnvelope(cursor.search_envelope);
  if (reported(code)) return -26;
  // Prepare left the cursor in query mode; it changes to the search calls only once the server has
  // accepted the envelope.
  cursor.query_mode = false;
  return 0;
}

// Chooses how the layer's conditions and the window reach the server. A search goes first; without
// one, the window itself becomes the search envelope. The window is sent as a filter only when no
// envelope has taken it in and the layer has no filter of its own. With neither search nor window,
// query_mode stays true and the plain query calls are used.
std::int32_t prepare_conditions(ServerCursor& cursor, const LayerDef& layer) {
  bool window_applied = false;
  if (layer.search.relation != SpatialRelation::none) {
    const std::int32_t status = set_search(cursor, layer, window_applied);
    if (status != 0) return status;
  } else if (cursor.window) {
    const std::int32_t code = client().RVX_SetSearchEnvelope(cursor.window_envelope);
    if (reported(code)) return -26;
    window_applied = true;
    cursor.query_mode = false;
  }
  if (layer.filter.relation != SpatialRelation::none) return set_filter(cursor, layer);
  if (cursor.window && !window_applied) return set_window_filter(cursor);
  return 0;
}

/// The definition behind a cursor; it stays defined while the cursor is open.
const LayerDef* layer_of(const ServerCursor& cursor) { return LAYER_Find(cursor.layer_name); }

/// A first fetch of any kind after `prepare`.
std::int32_t first_fetch(std::int32_t number, bool for_update, std::int32_t& id) {
  // The table holds owning pointers, so this address stays valid even if the table grows while the
  // cursor is in use.
  ServerCursor* cursor = cursor_at(number);
  if (cursor == nullptr) return bad_cursor;
  if (!state().connected) return not_connected;
  // Preparing ends any stream still running on this cursor and settles query_mode, which decides
  // between the two fetch calls below.
  const std::int32_t prepared = ServerLayer_CursorPrepare(number, for_update);
  if (prepared != 0) return prepared;
  const LayerDef* layer = layer_of(*cursor);
  // Prepare refuses a missing layer except for a near cursor, which returns before looking it up.
  // That is the case in which the query is empty here.
  const std::string_view query = layer == nullptr ? std::string_view{} : layer->query;
  std::fill(cursor->converted.begin(), cursor->converted.end(), false);
  std::int32_t code = 0;
  if (cursor->query_mode) {
    code = client().RVX_QueryFirst(cursor->layer.number, cursor->feature, query);
    // An empty result returns 1 while stream_active is still false, so operations on the current
    // feature keep answering that there is none.
    if (code == server_code::stream_end) return 1;
  } else {
    // A near cursor ignores the layer's own relation and searches with its fixed method.
    const std::int32_t method =
        cursor->near ? 6
                     : ServerLayer_SearchMethod(layer == nullptr ? SpatialRelation::none
                                                                 : layer->search.relation);
    code = client().RVX_SearchFirst(cursor->layer.number, method, cursor->feature, query);
    if (code == server_code::search_end) return 1;
  }
  if (reported(code)) return -32;
  cursor->stream_active = true;
  id = cursor->feature.id;
  return 0;
}

/// The cursor of an operation on the current feature, or the operation's code.
ServerCursor* current(std::int32_t number, std::int32_t& status) {
  ServerCursor* cursor = cursor_at(number);
  // The checks go from cursor to connection to feature, and the first that fails gives the code.
  // The status is written on every path, so callers can return it whenever the result is null.
  status = cursor == nullptr ? bad_cursor : !state().connected ? not_connected : 0;
  if (status == 0 && !cursor->stream_active) status = no_current_feature;
  return status == 0 ? cursor : nullptr;
}

/// The number truncated toward zero and held to 32 bits; 0 for one that is no number.
std::int32_t whole_of(double number) {
  if (std::isnan(number)) return 0;
  // Clamping comes before the cast because converting a double outside the 32-bit range is
  // undefined. 3.9 gives 3, -3.9 gives -3 and 1e12 gives 2147483647.
  return static_cast<std::int32_t>(std::clamp(std::trunc(number), -2147483648.0, 2147483647.0));
}

/// Widens a range by another, or starts it there.
void widen(ValueRange& range, const ValueRange& by, bool& started) {
  // The first range replaces whatever the target holds. Merging it with a zeroed range would pull
  // 0 into the result: 5 to 9 would become 0 to 9.
  if (!started) {
    range = by;
    started = true;
    return;
  }
  range.minimum = std::min(range.minimum, by.minimum);
  range.maximum = std::max(range.maximum, by.maximum);
}

/// The extent of the features that a layer's search and filter select, feature by feature.
std::int32_t extent_of_selection(const LayerDef& layer, LayerExtent& extent) {
  // Walks the selection through the same public calls a client uses, with no columns, so search,
  // filter and query apply exactly as in an ordinary fetch.
  std::int32_t number = 0;
  std::int32_t status = ServerLayer_CursorOpen(layer, {}, number);
  if (status != 0) return status;
  std::int32_t id = 0;
  status = ServerLayer_CursorFirst(number, id);
  // Remembers that at least one feature was found, because status 1 means an empty selection from
  // the first fetch but a normal end from a later one.
  const bool walked = status == 0;
  bool boxed = false;
  bool first_range = false;
  bool second_range = false;
  while (status == 0) {
    std::optional<LayerShape> shape;
    status = ServerLayer_CursorShape(number, shape);
    if (status != 0) break;
    // A shape without points has no place, so its extent must not widen the box; its value ranges
    // still count.
    if (!shape->points.empty()) {
      if (boxed) {
        boxmaxC(shape->extent, extent.box);
      } else {
        extent.box = shape->extent;
        boxed = true;
      }
    }
    if (shape->first_values) widen(extent.first_range, shape->first_range, first_range);
    if (shape->second_values) widen(extent.second_range, shape->second_range, second_range);
    status = ServerLayer_CursorNext(number, id);
  }
  // The close result is dropped so that it cannot hide the status of the walk.
  static_cast<void>(ServerLayer_CursorClose(number));
  // For two features the statuses run 0, 0, 1 and the result is 0. For none, the first fetch gives
  // 1 and that is returned. A failure keeps its own code.
  return status == 1 && walked ? 0 : status;
}

}  // namespace

/// Whether the column's type can hold the number: finite, and, for whole and single numbers,
/// within their range once truncated.
bool holds_number(ServerColumnType type, double number) {
  if (!std::isfinite(number)) return false;
  // Truncating first lets a fraction past the limit through: 32767.9 fits a smallint as 32767,
  // while 32768 does not.
  const double whole = std::trunc(number);
  switch (type) {
    case ServerColumnType::smallint:
      return whole >= std::numeric_limits<std::int16_t>::min() &&
             whole <= std::numeric_limits<std::int16_t>::max();
    case ServerColumnType::integer:
    case ServerColumnType::date:
      return whole >= std::numeric_limits<std::int32_t>::min() &&
             whole <= std::numeric_limits<std::int32_t>::max();
    case ServerColumnType::real: return std::abs(number) <= std::numeric_limits<float>::max();
    default: return true;
  }
}

// Puts a number or a text into the column's buffer, according to the column's type. False means
// that the number does not fit the type or is not a date.
bool set_column_value(ServerColumn& column, double number, std::string_view text) {
  ServerValue& value = column.value;
  column.indicator = 0;
  // String and binary columns do not use the number, so it is not checked for them.
  const bool text_only =
      column.type == ServerColumnType::string || column.type == ServerColumnType::binary;
  if (!text_only && !holds_number(column.type, number)) return false;
  switch (column.type) {
    case ServerColumnType::smallint:
      value.smallint = static_cast<std::int16_t>(whole_of(number));
      break;
    case ServerColumnType::integer: value.integer = whole_of(number); break;
    case ServerColumnType::real: value.real = static_cast<float>(number); break;
    case ServerColumnType::double_precision: value.double_precision = number; break;
    case ServerColumnType::string:
      // Text is cut to the column's width; a negative width counts as 0 and gives an empty text,
      // where a plain cast would give a huge length.
      value.text = std::string(
          text.substr(0, static_cast<std::size_t>(std::max<std::int16_t>(column.width, 0))));
      break;
    case ServerColumnType::date: {
      // 0 is no date: the column is cleared. Any other number must spell one.
      if (whole_of(number) == 0) {
        value.date = {};
        // A negative indicator marks a column without a value; ServerLayer_CursorGetValue reads it
        // back as empty.
        column.indicator = -1;
        break;
      }
      // The check has to come before calendar_of, which splits the digits without testing them.
      if (LayerDate::of(number).number() == 0) return false;
      value.date = calendar_of(number);
      break;
    }
    case ServerColumnType::binary:
    case ServerColumnType::none: break;
  }
  return true;
}

// Splits a number written as year, month, day into calendar fields that count years from 1900 and
// months from 0, as the C library's tm does. 19991231 gives year 99, month 11 and day 31. The
// digits are taken as they are: 20231345 would give month 12 and day 45.
ServerCalendar calendar_of(double number) {
  const std::int32_t date = whole_of(number);
  const std::int32_t year = date / 10000;
  const std::int32_t month = (date - year * 10000) / 100;
  const std::int32_t day = date - year * 10000 - month * 100;
  ServerCalendar calendar;
  calendar.year = year - 1900;
  calendar.month = month - 1;
  calendar.day = day;
  return calendar;
}

// Opens a cursor on a server layer and hands out its slot index as the number. Nothing is fetched
// yet. The slot is filled last, so a failure on the way leaves it empty for the next open.
std::int32_t ServerLayer_CursorOpen(const LayerDef& layer, std::span<const std::string> columns,
                                    std::int32_t& number) {
  ServerState& s = state();
  if (!s.connected) return not_connected;
  auto empty = std::find(s.cursors.begin(), s.cursors.end(), nullptr);
  if (empty == s.cursors.end()) {
    // Growing the table invalidates the iterator, so the search is repeated; it finds the first of
    // the five new slots. On an empty table that gives number 0.
    s.cursors.resize(s.cursors.size() + 5);
    empty = std::find(s.cursors.begin(), s.cursors.end(), nullptr);
  }
  auto cursor = std::make_unique<ServerCursor>();
  cursor->layer_name = layer.name;
  std::int32_t code = ServerLayer_LayerInfo(layer, cursor->layer);
  if (reported(code)) return -5;
  if (!columns.empty()) {
    ServerColumnList list;
    code = resolved_code(client().RVX_DescribeNamedColumns(cursor->layer.number, list, columns));
    if (code != server_code::ok) return code == server_code::no_attribute_table ? -9 : -13;
    clear_values(list);
    // One flag for each read column, at the same index, tells whether that column's binary value
    // has been converted since the last fetch.
    cursor->converted.assign(list.columns.size(), false);
    cursor->read_columns = std::move(list);
  }
  code = client().RVX_FeatureAlloc(cursor->feature);
  if (code != server_code::ok) {
    NONFTL("Unable to allocate feature memory.");
    client().RVX_Disconnect();
    // Failing to allocate a feature gives up the whole connection, not just this cursor: other
    // open cursors then answer that they are not connected.
    s.connected = false;
    ServerLayer_ReportError(code);
    return -11;
  }
  number = static_cast<std::int32_t>(empty - s.cursors.begin());
  *empty = std::move(cursor);
  return 0;
}

std::int32_t ServerLayer_CursorClose(std::int32_t number) {
  ServerCursor* cursor = cursor_at(number);
  if (cursor == nullptr) return bad_cursor;
  if (!state().connected) return not_connected;
  if (cursor->stream_active) {
    end_stream(*cursor);
    client().RVX_SearchReset();
  }
  // Both masks are taken off while the lists they point to still exist; the reset further down
  // destroys the cursor together with its column lists.
  if (cursor->read_columns) {
    static_cast<void>(
        client().RVX_SetAttributeMask(cursor->layer.number, nullptr, AttributeMask::read));
    static_cast<void>(
        client().RVX_SetAttributeMask(cursor->layer.number, nullptr, AttributeMask::write));
  }
  client().RVX_FeatureFree(cursor->feature);
  // The search and filter features are built only for some conditions; having points is the sign
  // that there is one to free.
  if (!cursor->search_feature.points.empty()) client().RVX_FeatureFree(cursor->search_feature);
  if (!cursor->filter_feature.points.empty()) client().RVX_FeatureFree(cursor->filter_feature);
  // The slot is kept and reused, so the same number may later name a different cursor.
  state().cursors[static_cast<std::size_t>(number)].reset();
  return 0;
}

std::int32_t ServerLayer_CursorColumns(std::int32_t number, std::vector<LayerColumn>& columns) {
  const ServerCursor* cursor = cursor_at(number);
  if (cursor == nullptr) return bad_cursor;
  if (!state().connected) return not_connected;
  columns =
      cursor->read_columns ? layer_columns(*cursor->read_columns) : std::vector<LayerColumn>{};
  return 0;
}

// Limits the cursor to a window in world coordinates. The window is only stored here; it takes
// effect at the next prepare and does not change a stream already running.
std::int32_t ServerLayer_CursorSetWindow(std::int32_t number, const Box& window) {
  ServerCursor* cursor = cursor_at(number);
  if (cursor == nullptr) return bad_cursor;
  if (!state().connected) return not_connected;
  // The former window is dropped first, so after a failure, or a window that covers the whole
  // layer, the cursor has none.
  cursor->window = false;
  LayerDef* layer = LAYER_Find(cursor->layer_name);
  if (layer == nullptr) return -5;
  if (!layer->extent_known) {
    ServerLayerInfo info;
    std::int32_t code = ServerLayer_LayerInfo(*layer, info);
    if (reported(code)) return -5;
    SystemEnvelope envelope;
    std::int32_t low = 0;
    std::int32_t high = 0;
    code = client().RVX_LayerStatistics(info.number, 1, envelope, low, high, {});
    if (reported(code)) return -18;
    // The extent is kept in the layer's definition, so later windows skip the server call and box
    // searches can be cut to it.
    layer->extent = envelope_to_world(envelope);
    layer->extent_known = true;
  }
  const Box& extent = layer->extent;
  // A window that covers the whole extent excludes nothing, so no condition is stored for it.
  if (window.xmin <= extent.xmin && window.ymin <= extent.ymin && window.xmax >= extent.xmax &&
      window.ymax >= extent.ymax)
    return 0;
  // Only the part inside the extent is kept: with x from 0 to 100, a window from 50 to 200 becomes
  // 50 to 100.
  const auto clipped =
      envelope_to_system({std::max(window.xmin, extent.xmin), std::max(window.ymin, extent.ymin),
                          std::min(window.xmax, extent.xmax), std::min(window.ymax, extent.ymax)});
  if (!clipped) {
    ServerLayer_ReportError(server_code::bad_parameter);
    return -18;
  }
  cursor->window_envelope = *clipped;
  cursor->window = true;
  return 0;
}

// Brings the server to a fresh state for this cursor. The order matters: the old stream ends under
// its old mode, then the mode returns to plain query, then the search state is reset, and only
// then are masks and conditions set. The first fetches call this themselves.
std::int32_t ServerLayer_CursorPrepare(std::int32_t number, bool for_update) {
  ServerCursor* cursor = cursor_at(number);
  if (cursor == nullptr) return bad_cursor;
  if (!state().connected) return not_connected;
  end_stream(*cursor);
  cursor->query_mode = true;
  client().RVX_SearchReset();
  std::int32_t code = client().RVX_SetAttributeMask(
      cursor->layer.number, cursor->read_columns ? &*cursor->read_columns : nullptr,
      AttributeMask::read);
  if (reported(code)) return -21;
  // The write column is bound once for each cursor; a later prepare finds update_columns set and
  // skips this.
  if (for_update && cursor->read_columns && !cursor->read_columns->columns.empty() &&
      !cursor->update_columns) {
    code = bind_update_column(*cursor);
    if (code != 0) return code;
  }
  // A near search stands in for the layer's search and filter and for the window, none of which is
  // sent.
  if (cursor->near) return set_near_box(*cursor);
  const LayerDef* layer = layer_of(*cursor);
  if (layer == nullptr) return -5;
  return prepare_conditions(*cursor, *layer);
}

std::int32_t ServerLayer_CursorFirst(std::int32_t number, std::int32_t& id) {
  return first_fetch(number, false, id);
}

std::int32_t ServerLayer_CursorFirstUpdate(std::int32_t number, std::int32_t& id) {
  return first_fetch(number, true, id);
}

std::int32_t ServerLayer_CursorFirstNear(std::int32_t number, Point point, double half_size,
                                         std::int32_t& id) {
  ServerCursor* cursor = cursor_at(number);
  // The near settings are stored before first_fetch prepares the cursor, which reads them. A bad
  // number is left for first_fetch to report.
  if (cursor != nullptr) {
    cursor->near = true;
    cursor->near_point = point;
    cursor->near_half_size = half_size;
  }
  return first_fetch(number, false, id);
}

std::int32_t ServerLayer_CursorNext(std::int32_t number, std::int32_t& id) {
  std::int32_t status = 0;
  ServerCursor* cursor = current(number, status);
  if (cursor == nullptr) return status;
  // Cleared before the fetch and set again only on success, so after the end or an error the
  // cursor has no current feature, and asking for its shape gives -14.
  cursor->stream_active = false;
  // The fetch brings new values, so the flags of the previous feature no longer apply.
  std::fill(cursor->converted.begin(), cursor->converted.end(), false);
  const std::int32_t code = cursor->query_mode ? client().RVX_QueryNext(cursor->feature)
                                               : client().RVX_SearchNext(cursor->feature);
  if (code == (cursor->query_mode ? server_code::stream_end : server_code::search_end)) return 1;
  if (reported(code)) return -33;
  cursor->stream_active = true;
  id = cursor->feature.id;
  return 0;
}

std::int32_t ServerLayer_CursorShape(std::int32_t number, std::optional<LayerShape>& shape) {
  std::int32_t status = 0;
  const ServerCursor* cursor = current(number, status);
  if (cursor == nullptr) return status;
  shape = ServerLayer_FeatureToShape(cursor->feature);
  return shape ? 0 : -22;
}

std::int32_t ServerLayer_CursorGetValue(std::int32_t number, std::string_view name,
                                        LayerValue& value) {
  std::int32_t status = 0;
  ServerCursor* cursor = current(number, status);
  if (cursor == nullptr) return status;
  // A cursor opened without columns answers like an unknown name: 1, not a failure.
  if (!cursor->read_columns) return 1;
  auto& columns = cursor->read_columns->columns;
  const auto found = std::ranges::find_if(columns, [name](const ServerColumn& column) {
    return equal_ignoring_case(column.name, name);
  });
  if (found == columns.end()) return 1;
  const auto index = static_cast<std::size_t>(found - columns.begin());
  ServerValue& buffer = found->value;
  const auto type = static_cast<std::int32_t>(found->type);
  value = {};
  // The type number is checked before the cast, so one outside 1 to 7 becomes unknown instead of
  // an enumerator that does not exist.
  value.type = type >= 1 && type <= 7 ? static_cast<ColumnType>(type) : ColumnType::unknown;
  if (found->indicator < 0) {
    // The type is already filled in, so the caller learns what kind of column is empty.
    value.empty = true;
    return 0;
  }
  switch (found->type) {
    case ServerColumnType::smallint: value.number = buffer.smallint; break;
    case ServerColumnType::integer: value.number = buffer.integer; break;
    case ServerColumnType::real: value.number = buffer.real; break;
    case ServerColumnType::double_precision: value.number = buffer.double_precision; break;
    case ServerColumnType::string: {
      std::string_view text =
          std::string_view(buffer.text)
              .substr(0, static_cast<std::size_t>(std::max<std::int16_t>(found->width, 0)));
      // Padding of blanks and zero characters is stripped from the end only, after the cut to the
      // width; blanks inside or in front remain.
      while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.remove_suffix(1);
      value.text = text;
      break;
    }
    case ServerColumnType::binary: {
      std::string& data = buffer.blob.data;
      // An annotation is put into the machine's order once a fetch; every read gives it untagged.
      if (!cursor->converted[index] && is_stored_annotation(data)) {
        ServerLayer_AnnoByteOrder(ByteOrderDirection::to_native, data);
        // The conversion changes the fetched buffer in place, so the flag keeps a second read of
        // the same feature from converting it again.
        cursor->converted[index] = true;
      }
      // The flag decides here, not the data: a converted annotation is given without its first
      // four bytes, other binary data whole.
      value.text =
          cursor->converted[index] ? std::string_view(data).substr(4) : std::string_view(data);
      break;
    }
    case ServerColumnType::date:
      value.date = {buffer.date.day, buffer.date.month, buffer.date.year};
      break;
    case ServerColumnType::none: break;
  }
  return 0;
}

// Writes one column of the current feature. The cursor must have been started with
// ServerLayer_CursorFirstUpdate, which binds the column.
std::int32_t ServerLayer_CursorSetValue(std::int32_t number, std::string_view name, double value,
                                        std::string_view text) {
  std::int32_t status = 0;
  ServerCursor* cursor = current(number, status);
  if (cursor == nullptr) return status;
  if (!cursor->update_columns) return no_current_feature;
  for (ServerColumn& column : cursor->update_columns->columns) {
    if (!equal_ignoring_case(column.name, name)) continue;
    if (!set_column_value(column, value, text)) return -10;
    // The call passes only the layer and the feature number; the new value is the one just placed
    // in the column list bound as the write mask.
    const std::int32_t code =
        client().RVX_UpdateAttributes(cursor->feature.layer, cursor->feature.id);
    if (reported(code)) return -10;
    return 0;
  }
  // Nothing is written for a column the cursor cannot set: no success to report.
  return 1;
}

std::int32_t ServerLayer_GetExtent(const LayerDef& layer, LayerExtent& extent) {
  extent = {};
  if (!state().connected) return not_connected;
  // Without a spatial condition the server's own statistics answer in one call. With one, each
  // selected feature has to be fetched and measured, which costs far more on a large layer.
  if (layer.search.relation == SpatialRelation::none &&
      layer.filter.relation == SpatialRelation::none) {
    ServerLayerInfo info;
    std::int32_t code = ServerLayer_LayerInfo(layer, info);
    if (reported(code)) return -5;
    SystemEnvelope envelope;
    std::int32_t low = 0;
    std::int32_t high = 0;
    code = client().RVX_LayerStatistics(info.number, layer.query.empty() ? 1 : 0, envelope, low,
                                        high, layer.query);
    if (reported(code)) return -18;
    extent.box = envelope_to_world(envelope);
    // Only the first range comes from the statistics; the second keeps the value it was reset to
    // at the start.
    extent.first_range = {static_cast<double>(low), static_cast<double>(high)};
    return 0;
  }
  return extent_of_selection(layer, extent);
}

}  // namespace zor::layers
