#include <string>
#include <string_view>
#include <utility>

#include "platform/server_client/requests.h"
#include "platform/server_client/socket_client.h"
#include "platform/server_client/wire.h"

namespace zor {

using client_requests::request;

void SocketClient::write_search_setup(ByteWriter& out) const {
  if (search_envelope_) {
    out.write(std::int32_t{1});
    write_envelope(out, *search_envelope_);
  } else if (search_feature_) {
    out.write(std::int32_t{2});
    write_feature(out, *search_feature_);
  } else {
    out.write(std::int32_t{0});
  }
  out.write(static_cast<std::int32_t>(filters_.size()));
  for (const Filter& filter : filters_) {
    out.write(filter.method);
    out.write(filter.include);
    write_feature(out, filter.feature);
  }
}

std::int32_t SocketClient::open_stream(Stream& stream, std::string frame, std::int32_t layer,
                                       bool ids_only) {
  stream = {};
  std::string reply;
  const std::int32_t code = exchange(std::move(frame), reply);
  if (code != server_code::ok) return code;
  ByteReader in(reply, wire_order);
  const auto count = in.read<std::int32_t>();
  const auto more = in.read<std::int32_t>();
  if (!in.ok() || count < 0) return broken();
  stream = {.active = true,
            .ids_only = ids_only,
            .more = more != 0,
            .layer = layer,
            .left = count,
            .batch = std::move(reply),
            .position = in.position()};
  return server_code::ok;
}

std::int32_t SocketClient::next_item(Stream& stream, const StreamItem& item) {
  if (!stream.active) return server_code::out_of_context;
  while (stream.left == 0) {
    if (!stream.more) {
      stream.active = false;
      return item.end_code;
    }
    const Stream kept = stream;
    const std::int32_t code = open_stream(stream, request(item.more), kept.layer, kept.ids_only);
    if (code != server_code::ok) return code;
  }
  ByteReader in(std::string_view(stream.batch).substr(stream.position), wire_order);
  bool read = true;
  if (stream.ids_only) {
    const auto item_layer = in.read<std::int32_t>();
    const auto item_id = in.read<std::int32_t>();
    if (item.layer != nullptr) *item.layer = item_layer;
    if (item.id != nullptr) *item.id = item_id;
  } else {
    read = item.feature != nullptr && read_feature(in, *item.feature) &&
           read_mask_values(in, stream.layer);
  }
  if (!read || !in.ok()) return broken();
  stream.position += in.position();
  --stream.left;
  return server_code::ok;
}

std::int32_t SocketClient::start_search(std::int32_t layer, std::int32_t method, bool ids_only,
                                        std::string_view where) {
  std::string frame =
      request(ServerOperation::search_first, layer, method, std::int32_t{ids_only ? 1 : 0}, where);
  ByteWriter out(frame, wire_order);
  write_search_setup(out);
  return open_stream(search_, std::move(frame), layer, ids_only);
}

std::int32_t SocketClient::RVX_SearchFirst(std::int32_t layer, std::int32_t method,
                                           ServerFeature& out, std::string_view where) {
  const std::int32_t code = start_search(layer, method, false, where);
  return code != server_code::ok ? code : RVX_SearchNext(out);
}

std::int32_t SocketClient::RVX_SearchNext(ServerFeature& out) {
  if (search_.ids_only) return server_code::out_of_context;
  return next_item(
      search_,
      {.more = ServerOperation::search_more, .end_code = server_code::search_end, .feature = &out});
}

std::int32_t SocketClient::RVX_SearchFirstId(std::int32_t layer, std::int32_t method,
                                             std::int32_t& id, std::string_view where) {
  const std::int32_t code = start_search(layer, method, true, where);
  return code != server_code::ok ? code : RVX_SearchNextId(id);
}

std::int32_t SocketClient::RVX_SearchNextId(std::int32_t& id) {
  if (!search_.ids_only) return server_code::out_of_context;
  return next_item(
      search_,
      {.more = ServerOperation::search_more, .end_code = server_code::search_end, .id = &id});
}

void SocketClient::RVX_SearchEnd() { search_ = {}; }

void SocketClient::RVX_SearchReset() {
  search_envelope_.reset();
  search_feature_.reset();
  filters_.clear();
}

std::int32_t SocketClient::RVX_QueryFirst(std::int32_t layer, ServerFeature& out,
                                          std::string_view where) {
  const std::int32_t code = open_stream(
      query_, request(ServerOperation::query_first, layer, std::int32_t{0}, where), layer, false);
  return code != server_code::ok ? code : RVX_QueryNext(out);
}

std::int32_t SocketClient::RVX_QueryNext(ServerFeature& out) {
  if (query_.ids_only) return server_code::out_of_context;
  return next_item(
      query_,
      {.more = ServerOperation::query_more, .end_code = server_code::stream_end, .feature = &out});
}

std::int32_t SocketClient::RVX_QueryFirstId(std::int32_t layer, std::int32_t& id,
                                            std::string_view where) {
  const std::int32_t code = open_stream(
      query_, request(ServerOperation::query_first, layer, std::int32_t{1}, where), layer, true);
  std::int32_t ignored = 0;
  return code != server_code::ok ? code : RVX_StreamNextId(ignored, id);
}

std::int32_t SocketClient::RVX_StreamNextId(std::int32_t& layer, std::int32_t& id) {
  if (!query_.ids_only) return server_code::out_of_context;
  return next_item(query_, {.more = ServerOperation::query_more,
                            .end_code = server_code::stream_end,
                            .layer = &layer,
                            .id = &id});
}

void SocketClient::RVX_StreamEnd() { query_ = {}; }

std::int32_t SocketClient::RVX_LogOpen(std::string_view name, std::int32_t mode,
                                       std::int32_t& handle) {
  std::int32_t opened = 0;
  const std::int32_t code =
      ask(request(ServerOperation::log_open, name, mode), [&](ByteReader& in) {
        opened = in.read<std::int32_t>();
        return true;
      });
  if (code == server_code::ok) handle = opened;
  return code;
}

void SocketClient::RVX_LogClose(std::int32_t handle) {
  static_cast<void>(call(request(ServerOperation::log_close, handle)));
}

void SocketClient::RVX_LogDelete(std::string_view name) {
  static_cast<void>(call(request(ServerOperation::log_delete, name)));
}

std::int32_t SocketClient::RVX_LogCount(std::int32_t handle) {
  return call(request(ServerOperation::log_count, handle));
}

std::int32_t SocketClient::RVX_LogQuery(std::int32_t handle, std::int32_t layer,
                                        std::string_view where) {
  return call(request(ServerOperation::log_query, handle, layer, where));
}

std::int32_t SocketClient::RVX_LogSearch(std::int32_t handle, std::int32_t layer,
                                         std::int32_t method, std::string_view where) {
  std::string frame = request(ServerOperation::log_search, handle, layer, method, where);
  ByteWriter out(frame, wire_order);
  write_search_setup(out);
  return call(std::move(frame));
}

std::int32_t SocketClient::RVX_LogAdd(std::int32_t handle, std::int32_t layer, std::int32_t id) {
  return call(request(ServerOperation::log_add, handle, layer, id));
}

std::int32_t SocketClient::RVX_LogOpenRead(std::string_view name, std::int32_t& layer,
                                           std::int32_t& first_id) {
  const std::int32_t code =
      open_stream(query_, request(ServerOperation::log_open_read, name), 0, true);
  return code != server_code::ok ? code : RVX_StreamNextId(layer, first_id);
}

std::int32_t SocketClient::RVX_DeleteLogged(std::string_view name) {
  return call(request(ServerOperation::delete_logged, name));
}

}  // namespace zor
