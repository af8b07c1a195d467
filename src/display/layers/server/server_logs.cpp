// Server logs of feature ids, and the deletion of features.
#include <cstdint>
#include <string_view>

#include "display/layers/server/server_cursors.h"
#include "display/layers/server/server_driver.h"
#include "display/layers/server/server_state.h"
#include "platform/vkbase/messages.h"

namespace zor::layers {

using namespace server_detail;

namespace {

constexpr std::int32_t not_connected = -2;

/// A log being created: closed, and removed unless it is kept.
class LogInCreation {
 public:
  // Keeps a view of the name, so the caller's characters have to outlive this object.
  LogInCreation(std::string_view name, std::int32_t handle) : name_(name), handle_(handle) {}
  LogInCreation(const LogInCreation&) = delete;
  LogInCreation& operator=(const LogInCreation&) = delete;
  ~LogInCreation() {
    // The close comes before the removal, so that the log is no longer open when it is deleted.
    client().RVX_LogClose(handle_);
    if (!kept_) client().RVX_LogDelete(name_);
  }
  // To be called after the last step that can fail; any return before it removes the log.
  void keep() { kept_ = true; }

 private:
  std::string_view name_;
  std::int32_t handle_;
  bool kept_ = false;
};

/// A cursor without columns, closed on every way out.
class ScratchCursor {
 public:
  explicit ScratchCursor(const LayerDef& layer)
      : status_(ServerLayer_CursorOpen(layer, {}, number_)) {}
  ScratchCursor(const ScratchCursor&) = delete;
  ScratchCursor& operator=(const ScratchCursor&) = delete;
  ~ScratchCursor() {
    // Status 0 stands for an open cursor that this object still has to close; a failed open leaves
    // nothing to do.
    if (status_ == 0) static_cast<void>(ServerLayer_CursorClose(number_));
  }
  [[nodiscard]] std::int32_t status() const { return status_; }
  [[nodiscard]] std::int32_t number() const { return number_; }
  /// Closes it now; the answer of the close.
  std::int32_t close() {
    // Set before the call, so that the destructor does not close the cursor a second time, even
    // when this close fails.
    status_ = -1;
    return ServerLayer_CursorClose(number_);
  }

 private:
  // Has to stay declared before status_. Members are initialized in this order, and the open that
  // gives status_ its value writes the cursor number here; the other way round, the 0 would
  // overwrite it.
  std::int32_t number_ = 0;
  std::int32_t status_;
};

/// Fills the log id by id from the prepared stream: 0, or -33 after the message.
std::int32_t add_ids(const LayerDef& layer, const ServerLayerInfo& info, bool query_mode,
                     std::int32_t handle) {
  std::int32_t id = 0;
  // The first id comes from the call that matches the way the cursor was prepared, and the loop
  // steps on with the partner of that call.
  std::int32_t code = query_mode ? client().RVX_QueryFirstId(info.number, id, layer.query)
                                 : client().RVX_SearchFirstId(
                                       info.number, ServerLayer_SearchMethod(layer.search.relation),
                                       id, layer.query);
  while (code == server_code::ok) {
    code = client().RVX_LogAdd(handle, info.number, id);
    // A refused addition leaves the loop with its own code, which is reported below as -33.
    if (code != server_code::ok) break;
    std::int32_t stream_layer = 0;
    // For ids 7 and 9 the loop adds 7, fetches 9, adds it, and then gets the end code.
    code = query_mode ? client().RVX_StreamNextId(stream_layer, id) : client().RVX_SearchNextId(id);
  }
  // Either end code is the normal finish. When the first call already gives it, nothing is added
  // and the log stays empty, which is a success.
  if (code == server_code::search_end || code == server_code::stream_end) return 0;
  ServerLayer_ReportError(code);
  return -33;
}

}  // namespace

std::int32_t ServerLayer_LogCreate(const LayerDef& layer, std::string_view log) {
  if (!state().connected) return not_connected;
  // Declared before the log guard, so on a return the log is closed and, if need be, removed
  // first, and the cursor is closed after it.
  ScratchCursor cursor(layer);
  if (cursor.status() != 0) return -1;
  std::int32_t handle = 0;
  std::int32_t code = client().RVX_LogOpen(log, 1, handle);
  if (reported(code)) return -7;
  // From here on, each return before keep() deletes the log again.
  LogInCreation created(log, handle);
  const std::int32_t prepared = ServerLayer_CursorPrepare(cursor.number(), false);
  if (prepared != 0) return prepared;
  // Refers to the cursor held in the state, so it and info may be used only up to the close below.
  const ServerCursor& prepared_cursor = *state().cursors[static_cast<std::size_t>(cursor.number())];
  const ServerLayerInfo& info = prepared_cursor.layer;
  // Without a filter the server fills the log itself in one call. With one, the ids are fetched
  // from the prepared stream and added one at a time.
  if (layer.filter.relation == SpatialRelation::none) {
    code =
        prepared_cursor.query_mode
            ? client().RVX_LogQuery(handle, info.number, layer.query)
            : client().RVX_LogSearch(handle, info.number,
                                     ServerLayer_SearchMethod(layer.search.relation), layer.query);
    // Only negative answers are failures here, unlike the comparison with ok elsewhere.
    if (code < 0) {
      ServerLayer_ReportError(code);
      return -31;
    }
  } else {
    const std::int32_t added = add_ids(layer, info, prepared_cursor.query_mode, handle);
    if (added != 0) return added;
  }
  // Closed by hand rather than by the destructor to get the answer: a failed close is returned,
  // and the log is then not kept.
  const std::int32_t closed = cursor.close();
  if (closed != 0) return closed;
  created.keep();
  return 0;
}

std::int32_t ServerLayer_LogDelete(std::string_view log) {
  // Deleting is best effort: the answer is 0 without a connection too, and what the server says is
  // not looked at.
  if (state().connected) client().RVX_LogDelete(log);
  return 0;
}

std::int32_t ServerLayer_LogRead(std::string_view log, std::int32_t position, std::int32_t& id) {
  if (!state().connected) return not_connected;
  std::int32_t layer = 0;
  // Opening already delivers the first id, so position 1, or anything lower, needs no further
  // step.
  std::int32_t code = client().RVX_LogOpenRead(log, layer, id);
  if (reported(code)) return -6;
  // Position 3 takes two steps, n = 1 and n = 2. A position past the end makes a step fail and
  // gives -19, with id no longer meaningful.
  for (std::int32_t n = 1; n < position; ++n) {
    code = client().RVX_StreamNextId(layer, id);
    if (code != server_code::ok) {
      // The stream is ended on this way out as well as on the good one.
      client().RVX_StreamEnd();
      ServerLayer_ReportError(code);
      return -19;
    }
  }
  client().RVX_StreamEnd();
  return 0;
}

std::int32_t ServerLayer_LogCount(std::string_view log, std::int32_t& count) {
  if (!state().connected) return not_connected;
  std::int32_t handle = 0;
  const std::int32_t code = client().RVX_LogOpen(log, 2, handle);
  if (reported(code)) return -7;
  // A negative count is an error code. The log is closed before the test so that both outcomes
  // release the handle, and the caller then finds 0 in count.
  count = client().RVX_LogCount(handle);
  client().RVX_LogClose(handle);
  if (count < 0) {
    ServerLayer_ReportError(count);
    count = 0;
    return -20;
  }
  return 0;
}

std::int32_t ServerLayer_DeleteSelected(const LayerDef& layer) {
  if (!state().connected) return not_connected;
  // With no search, filter or query the selection is the whole layer, so one call on the layer
  // replaces the walk over its features.
  if (layer.search.relation == SpatialRelation::none &&
      layer.filter.relation == SpatialRelation::none && layer.query.empty()) {
    ServerLayerInfo info;
    std::int32_t code = ServerLayer_LayerInfo(layer, info);
    if (reported(code)) return -5;
    code = client().RVX_DeleteLayer(info.number, 0);
    if (reported(code)) return -10;
    return 0;
  }
  ScratchCursor cursor(layer);
  if (cursor.status() != 0) return cursor.status();
  const std::int32_t layer_number =
      state().cursors[static_cast<std::size_t>(cursor.number())]->layer.number;
  std::int32_t id = 0;
  std::int32_t status = ServerLayer_CursorFirst(cursor.number(), id);
  // A first status of 1 is returned as it is, whereas a 1 that comes after at least one deletion
  // means the end of the selection and becomes 0.
  if (status != 0) return status;
  while (status == 0) {
    const std::int32_t code = client().RVX_DeleteFeature(layer_number, id);
    // A refused deletion stops the walk with -70; the features before it have already been deleted
    // by then.
    if (reported(code)) return -70;
    status = ServerLayer_CursorNext(cursor.number(), id);
  }
  return status == 1 ? 0 : status;
}

std::int32_t ServerLayer_DeleteByLog(const LayerDef& layer, std::string_view log) {
  if (!state().connected) return not_connected;
  ServerLayerInfo info;
  std::int32_t code = ServerLayer_LayerInfo(layer, info);
  if (reported(code)) return -5;
  std::int32_t log_layer = 0;
  std::int32_t first = 0;
  code = client().RVX_LogOpenRead(log, log_layer, first);
  // A log without ids answers the first read with the stream's end: there is nothing to delete,
  // and that is a success.
  if (code == server_code::stream_end) return 0;
  if (reported(code)) return -6;
  // The log was opened just to learn its layer, and the stream is ended before the deletion is
  // asked for.
  client().RVX_StreamEnd();
  // RVX_DeleteLogged is given the log's name alone, so this comparison is what keeps ids of
  // another layer from being deleted.
  if (log_layer != info.number) {
    NONFTL("Logfile does not belong to given layer");
    return -100;
  }
  code = client().RVX_DeleteLogged(log);
  if (reported(code)) return -70;
  return 0;
}

std::int32_t ServerLayer_DeleteById(const LayerDef& layer, std::int32_t id) {
  if (!state().connected) return not_connected;
  ServerLayerInfo info;
  std::int32_t code = ServerLayer_LayerInfo(layer, info);
  if (reported(code)) return -5;
  // Deletes by the id alone; the search, filter and query of the layer definition play no part
  // here.
  code = client().RVX_DeleteFeature(info.number, id);
  if (reported(code)) return -70;
  return 0;
}

}  // namespace zor::layers
