// How the socket client builds its requests: a frame of an operation and its fields in order,
// and the reading of a reply's payload. Private to the client.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/server_client/socket_client.h"
#include "platform/server_client/wire.h"
#include "support/bytes.h"

namespace zor {
namespace client_requests {

inline void write_names(ByteWriter& out, std::span<const std::string> names) {
  out.write(static_cast<std::int32_t>(names.size()));
  for (const std::string& name : names)
    out.counted(name);
}

inline void put(ByteWriter& out, std::int32_t value) { out.write(value); }
inline void put(ByteWriter& out, double value) { out.write(value); }
inline void put(ByteWriter& out, AttributeMask mode) { out.write(mode); }
inline void put(ByteWriter& out, std::string_view text) { out.counted(text); }
inline void put(ByteWriter& out, const SystemEnvelope& envelope) { write_envelope(out, envelope); }
inline void put(ByteWriter& out, const ServerLayerInfo& layer) { write_layer(out, layer); }
inline void put(ByteWriter& out, const ServerFeature& feature) { write_feature(out, feature); }

/// A request frame of `operation` with its fields in order.
template <class... Fields>
std::string request(ServerOperation operation, const Fields&... fields) {
  std::string frame = begin_frame(operation);
  ByteWriter out(frame, wire_order);
  (put(out, fields), ...);
  return frame;
}

}  // namespace client_requests

template <class Read>
std::int32_t SocketClient::ask(std::string frame, Read read) {
  std::string reply;
  const std::int32_t code = exchange(std::move(frame), reply);
  if (code != server_code::ok) return code;
  ByteReader in(reply, wire_order);
  return read(in) && in.ok() ? server_code::ok : broken();
}

}  // namespace zor
