/*
 * Turns each client call into one request frame, sends it over the TCP socket and waits for the
 * reply before returning. Requests pass through `exchange`: `call` keeps only the server's code,
 * while `ask` also parses the payload and drops the connection through `broken` when it does not
 * parse. Coordinate conversion, feature memory and the search set-up are handled locally without a
 * frame. A successful connect stores the dataset that conversion needs, and attribute masks tie a
 * layer to a column list owned by the caller. While a load stream is active, inserts into its
 * layer are queued in one growing frame and sent together.
 */
#include "platform/server_client/socket_client.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/server_client/feature_checks.h"
#include "platform/server_client/frames.h"
#include "platform/server_client/requests.h"
#include "platform/server_client/wire.h"

namespace zor {

using client_requests::request;
using client_requests::write_names;

namespace {

/// The room a feature record starts with, so that most features need no further allocation.
constexpr std::size_t usual_points = 1000;

/// The socket of a TCP connection to "host:port", or -1.
int connect_to(std::string_view server) {
  // The last colon splits the text, so a host that contains colons itself stays whole: "::1:5000"
  // gives host "::1" and port "5000".
  const std::size_t colon = server.rfind(':');
  if (colon == std::string_view::npos) return -1;
  const std::string host(server.substr(0, colon));
  const std::string port(server.substr(colon + 1));
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (host.empty() || port.empty() || ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found))
    return -1;
  int socket = -1;
  // A name can resolve to several addresses. They are tried in the resolver's order until one
  // accepts; a socket that fails to connect is closed and reset to -1, which keeps the loop going.
  for (const addrinfo* a = found; a != nullptr && socket < 0; a = a->ai_next) {
    socket = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (socket >= 0 && ::connect(socket, a->ai_addr, a->ai_addrlen) != 0) {
      ::close(socket);
      socket = -1;
    }
  }
  ::freeaddrinfo(found);
  if (socket >= 0) {
    // Each request waits for its reply, so holding back small frames to merge them would only add
    // delay.
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  return socket;
}

/// A world coordinate in system units, or nothing when it is not a finite 32-bit number.
std::optional<std::int32_t> to_system(double world, double origin, std::int32_t scale) {
  // With origin -180 and scale 1000, world 12.3456 becomes 192345.6 and rounds to 192346. The
  // range is tested while the value is still a double, because converting an out-of-range double
  // to an integer is undefined.
  const double system = std::round((world - origin) * scale);
  if (!std::isfinite(system) || system < std::numeric_limits<std::int32_t>::min() ||
      system > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(system);
}

}  // namespace

// Only closes the descriptor; unlike `RVX_Disconnect` it sends no disconnect request.
SocketClient::~SocketClient() {
  if (socket_ >= 0) ::close(socket_);
}

// After a failed send, receive or parse the position in the byte stream can't be relied on, so the
// socket is given up rather than reused. Everything tied to the connection's streams goes with it:
// open search and query batches, and a load with its queued inserts. Later requests then get
// `out_of_context` from `exchange` until a new connect.
std::int32_t SocketClient::broken() {
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  dataset_.reset();
  search_ = {};
  query_ = {};
  load_ = {};
  return server_code::network_failed;
}

// The frame stays open for appended fields until `finish_frame` runs here, which is why callers
// can add to the result of `request` first. The leading 32-bit code is cut off the reply, so
// readers start at the payload. A server code other than ok is returned as it is and leaves the
// connection open.
std::int32_t SocketClient::exchange(std::string frame, std::string& reply) {
  if (socket_ < 0) return server_code::out_of_context;
  finish_frame(frame);
  ++frames_sent_;
  if (!send_all(socket_, frame) || !receive_frame(socket_, reply)) return broken();
  const auto code = load<std::int32_t>(reply.data(), wire_order);
  reply.erase(0, sizeof(std::int32_t));
  // The database's own error number follows the code in this case. It is kept for
  // `RVX_DatabaseError`, and a later successful request does not reset it.
  if (code == server_code::database_failed) {
    ByteReader in(reply, wire_order);
    database_error_ = in.read<std::int32_t>();
  }
  return code;
}

std::int32_t SocketClient::call(std::string frame) {
  std::string reply;
  return exchange(std::move(frame), reply);
}

// Any existing connection is ended first, so state from one server is not carried to the next. The
// dataset description is accepted only with a positive scale, because `RVX_ToWorld` divides by it,
// and it is stored only once the whole reply has been accepted.
std::int32_t SocketClient::RVX_Connect(std::string_view server, std::string_view dataset,
                                       std::string_view user, std::string_view password) {
  RVX_Disconnect();
  socket_ = connect_to(server);
  if (socket_ < 0) return server_code::network_failed;
  frames_sent_ = 0;
  ServerDatasetInfo described;
  const std::int32_t code =
      ask(request(ServerOperation::connect, dataset, user, password),
          [&](ByteReader& in) { return read_dataset(in, described) && described.scale > 0; });
  if (code != server_code::ok) {
    // A refusal by the server leaves the socket open, whereas a broken exchange has already closed
    // it and set -1; the test covers both.
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    return code;
  }
  dataset_ = std::move(described);
  return server_code::ok;
}

// Does nothing when no connection is open, so `RVX_Connect` can call it unconditionally.
void SocketClient::RVX_Disconnect() {
  if (socket_ < 0) return;
  // The server rolls back whatever is not committed; its answer changes nothing here.
  static_cast<void>(call(request(ServerOperation::disconnect)));
  // The farewell request may itself have failed and closed the socket through `broken`, so it is
  // tested again to avoid closing the descriptor twice.
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  dataset_.reset();
  read_masks_.clear();
  write_masks_.clear();
  search_ = {};
  query_ = {};
  load_ = {};
  RVX_SearchReset();
}

std::int32_t SocketClient::RVX_DescribeDataset(ServerDatasetInfo& out) {
  return ask(request(ServerOperation::describe_dataset),
             [&](ByteReader& in) { return read_dataset(in, out); });
}

std::int32_t SocketClient::RVX_GetVersion(ServerVersion& out) {
  return ask(request(ServerOperation::get_version),
             [&](ByteReader& in) { return read_version(in, out); });
}

std::int32_t SocketClient::RVX_LayerInfoByNumber(std::int32_t layer, ServerLayerInfo& out) {
  return ask(request(ServerOperation::layer_by_number, layer),
             [&](ByteReader& in) { return read_layer(in, out); });
}

std::int32_t SocketClient::RVX_LayerInfoByName(std::string_view name, ServerLayerInfo& out) {
  return ask(request(ServerOperation::layer_by_name, name),
             [&](ByteReader& in) { return read_layer(in, out); });
}

std::int32_t SocketClient::RVX_ListLayers(std::vector<ServerLayerInfo>& out) {
  return ask(request(ServerOperation::list_layers), [&](ByteReader& in) {
    const auto count = in.read<std::int32_t>();
    // The count comes from the reply, so it is checked against the bytes present before it sizes
    // an allocation. `out` is replaced only after every layer has been read.
    if (!in.holds(count, layer_record_size)) return false;
    std::vector<ServerLayerInfo> layers(static_cast<std::size_t>(count));
    for (ServerLayerInfo& layer : layers)
      if (!read_layer(in, layer)) return false;
    out = std::move(layers);
    return true;
  });
}

std::int32_t SocketClient::RVX_LayerStatistics(std::int32_t layer, std::int32_t whole_layer,
                                               SystemEnvelope& envelope, std::int32_t& range_min,
                                               std::int32_t& range_max, std::string_view where) {
  return ask(request(ServerOperation::layer_statistics, layer, whole_layer, where),
             [&](ByteReader& in) {
               // The values go to locals first, so a reply that is cut short leaves the caller's
               // four results untouched.
               const SystemEnvelope box = read_envelope(in);
               const auto minimum = in.read<std::int32_t>();
               const auto maximum = in.read<std::int32_t>();
               if (!in.ok()) return false;
               envelope = box;
               range_min = minimum;
               range_max = maximum;
               return true;
             });
}

std::int32_t SocketClient::RVX_SetLoadOnly(std::int32_t layer, std::int32_t on) {
  return call(request(ServerOperation::set_load_only, layer, on));
}

std::int32_t SocketClient::RVX_LockLayer(std::int32_t layer, std::int32_t mode) {
  return call(request(ServerOperation::lock_layer, layer, mode));
}

std::int32_t SocketClient::RVX_LockArea(std::int32_t layer, std::int32_t mode,
                                        const SystemEnvelope& area) {
  return call(request(ServerOperation::lock_area, layer, mode, area));
}

std::int32_t SocketClient::RVX_UnlockLayer(std::int32_t layer) {
  return call(request(ServerOperation::unlock_layer, layer));
}

std::int32_t SocketClient::RVX_CreateLayer(const ServerLayerInfo& layer,
                                           std::int32_t estimated_features,
                                           std::int32_t stream_buffer) {
  return call(request(ServerOperation::create_layer, layer, estimated_features, stream_buffer));
}

std::int32_t SocketClient::RVX_CreateAttributeTable(std::int32_t layer,
                                                    std::string_view definitions) {
  return call(request(ServerOperation::create_attribute_table, layer, definitions));
}

std::int32_t SocketClient::RVX_DeleteLayer(std::int32_t layer, std::int32_t whole) {
  return call(request(ServerOperation::delete_layer, layer, whole));
}

// Shared by the three column calls. A count of -1 in the request stands for all columns, which
// keeps it distinct from an empty list of names, sent as count 0. `out` is replaced only when
// every column head has been read.
std::int32_t SocketClient::describe(std::int32_t layer, std::span<const std::string> names,
                                    bool all, ServerColumnList& out) {
  std::string frame = request(ServerOperation::describe_columns, layer);
  ByteWriter names_out(frame, wire_order);
  if (all)
    names_out.write(std::int32_t{-1});
  else
    write_names(names_out, names);
  return ask(std::move(frame), [&](ByteReader& in) {
    const auto count = in.read<std::int32_t>();
    // A column head takes at least its type, its width and the length of its name.
    if (!in.holds(count, 2 * sizeof(std::int16_t) + sizeof(std::uint32_t))) return false;
    ServerColumnList list;
    list.columns.resize(static_cast<std::size_t>(count));
    for (ServerColumn& column : list.columns)
      if (!read_column_head(in, column)) return false;
    out = std::move(list);
    return true;
  });
}

std::int32_t SocketClient::RVX_DescribeColumns(std::int32_t layer, ServerColumnList& out) {
  return describe(layer, {}, true, out);
}

std::int32_t SocketClient::RVX_DescribeNamedColumns(std::int32_t layer, ServerColumnList& out,
                                                    std::span<const std::string> names) {
  return describe(layer, names, false, out);
}

std::int32_t SocketClient::RVX_DescribeNamedColumn(std::int32_t layer, ServerColumnList& out,
                                                   std::string_view name) {
  // `describe` takes a span of strings, so the view is copied into one that lives until the call
  // returns.
  const std::string one(name);
  return describe(layer, {&one, 1}, false, out);
}

std::int32_t SocketClient::RVX_DatabaseError() { return database_error_; }

// Selects which columns travel with features of a layer, separately for reading and writing; a
// null list removes the selection. The pointer itself is stored, not a copy: the list must outlive
// the mask, and its columns must keep their number and order. Values to write are taken from that
// list when a request is built, and values read are put back into it.
std::int32_t SocketClient::RVX_SetAttributeMask(std::int32_t layer, ServerColumnList* columns,
                                                AttributeMask mode) {
  if (mode != AttributeMask::read && mode != AttributeMask::write) return -56;
  std::string frame = request(ServerOperation::set_attribute_mask, layer, mode);
  ByteWriter out(frame, wire_order);
  if (columns != nullptr) {
    std::vector<std::string> names;
    names.reserve(columns->columns.size());
    for (const ServerColumn& column : columns->columns)
      names.push_back(column.name);
    write_names(out, names);
  } else {
    out.write(std::int32_t{-1});
  }
  // The server is asked first and the local map changes only when it agrees, so both sides keep
  // the same idea of the columns to expect.
  const std::int32_t code = call(std::move(frame));
  if (code != server_code::ok) return code;
  auto& masks = mode == AttributeMask::read ? read_masks_ : write_masks_;
  if (columns == nullptr)
    masks.erase(layer);
  else
    masks[layer] = columns;
  return server_code::ok;
}

// Reserves capacity only; the number of points does not change.
std::int32_t SocketClient::RVX_FeatureAlloc(ServerFeature& feature) {
  feature.points.reserve(usual_points);
  return server_code::ok;
}

void SocketClient::RVX_FeatureFree(ServerFeature& feature) {
  // Clearing alone would keep the capacity, so the vector is also asked to give its memory back.
  feature.points.clear();
  feature.points.shrink_to_fit();
}

std::int32_t SocketClient::RVX_FeatureCopy(ServerFeature& target, const ServerFeature& source) {
  target = source;
  return server_code::ok;
}

std::int32_t SocketClient::RVX_FeatureVerify(ServerFeature& feature) {
  return verify_feature(feature);
}

std::int32_t SocketClient::RVX_FeatureBuffer(const ServerFeature& source, double distance,
                                             ServerFeature& result) {
  // The reply is read into a temporary, so `result` keeps its old content on any failure.
  ServerFeature buffered;
  const std::int32_t code = ask(request(ServerOperation::feature_buffer, source, distance),
                                [&](ByteReader& in) { return read_feature(in, buffered); });
  if (code == server_code::ok) result = std::move(buffered);
  return code;
}

// Needs a connected dataset for origin and scale. Both coordinates must convert before `out` is
// written, so it never holds just one new value.
std::int32_t SocketClient::RVX_ToSystem(SystemPoint& out, WorldPoint world) {
  if (!dataset_) return server_code::out_of_context;
  const auto x = to_system(world.x, dataset_->origin_x, dataset_->scale);
  const auto y = to_system(world.y, dataset_->origin_y, dataset_->scale);
  if (!x || !y) return server_code::bad_parameter;
  out = {*x, *y};
  return server_code::ok;
}

std::int32_t SocketClient::RVX_ToWorld(SystemPoint system, WorldPoint& out) {
  if (!dataset_) return server_code::out_of_context;
  out.x = dataset_->origin_x + static_cast<double>(system.x) / dataset_->scale;
  out.y = dataset_->origin_y + static_cast<double>(system.y) / dataset_->scale;
  return server_code::ok;
}

// Writes the column count and then the current value of each column in the layer's write mask. A
// layer without a mask still sends a count of 0, so the field is present in either case.
void SocketClient::write_mask_values(ByteWriter& out, std::int32_t layer) {
  const auto mask = write_masks_.find(layer);
  if (mask == write_masks_.end()) {
    out.write(std::int32_t{0});
    return;
  }
  out.write(static_cast<std::int32_t>(mask->second->columns.size()));
  for (const ServerColumn& column : mask->second->columns)
    write_column_value(out, column);
}

// The counterpart for replies: fills the caller's masked columns in place. The count must match
// the read mask exactly, so with three masked columns a reply carrying two values is rejected, and
// without a mask only 0 is accepted. Through `ask`, a false here closes the connection.
bool SocketClient::read_mask_values(ByteReader& in, std::int32_t layer) {
  const auto count = in.read<std::int32_t>();
  const auto mask = read_masks_.find(layer);
  if (mask == read_masks_.end()) return in.ok() && count == 0;
  std::vector<ServerColumn>& columns = mask->second->columns;
  if (!in.ok() || count != static_cast<std::int32_t>(columns.size())) return false;
  for (ServerColumn& column : columns)
    if (!read_column_value(in, column)) return false;
  return true;
}

std::int32_t SocketClient::RVX_GetFeature(std::int32_t layer, std::int32_t id, ServerFeature& out) {
  return ask(request(ServerOperation::get_feature, layer, id),
             [&](ByteReader& in) { return read_feature(in, out) && read_mask_values(in, layer); });
}

std::int32_t SocketClient::RVX_DeleteFeature(std::int32_t layer, std::int32_t id) {
  return call(request(ServerOperation::delete_feature, layer, id));
}

// Sends the values that the write mask's column list holds at this moment, so the caller fills
// that list before calling.
std::int32_t SocketClient::RVX_UpdateAttributes(std::int32_t layer, std::int32_t id) {
  std::string frame = request(ServerOperation::update_attributes, layer, id);
  ByteWriter out(frame, wire_order);
  write_mask_values(out, layer);
  return call(std::move(frame));
}

// An insert into the layer of the active load is queued; one into another layer is sent at once,
// even during a load. When sent at once, the feature gets its id only after the server has
// accepted it.
std::int32_t SocketClient::insert(ServerFeature& feature, bool with_attributes) {
  if (load_.active && load_.layer == feature.layer) return queue_insert(feature, with_attributes);
  std::string frame =
      request(ServerOperation::insert, feature, std::int32_t{with_attributes ? 1 : 0});
  ByteWriter out(frame, wire_order);
  if (with_attributes) write_mask_values(out, feature.layer);
  std::int32_t id = 0;
  const std::int32_t code = ask(std::move(frame), [&](ByteReader& in) {
    id = in.read<std::int32_t>();
    return true;
  });
  if (code == server_code::ok) feature.id = id;
  return code;
}

// The zero holds the place of the feature count, which `flush_load` overwrites once it is known.
std::string SocketClient::stream_frame_head() const {
  return request(ServerOperation::stream_insert, load_.layer, std::int32_t{0});
}

// The id is handed out locally from the reserved block, before the server has seen the feature. An
// error returned here can therefore concern features queued by earlier calls, since the whole
// frame is sent together.
std::int32_t SocketClient::queue_insert(ServerFeature& feature, bool with_attributes) {
  // The block of ids is used up. Flushing sends what is queued and brings a new block in the
  // reply; with nothing queued, a frame with count 0 goes out just to get ids.
  if (load_.next_id > load_.last_id) {
    const std::int32_t code = flush_load();
    if (code != server_code::ok) return code;
  }
  if (load_.queued == 0) load_.frame = stream_frame_head();
  feature.id = load_.next_id++;
  ByteWriter out(load_.frame, wire_order);
  out.write(feature.id);
  write_feature(out, feature);
  out.write(std::int32_t{with_attributes ? 1 : 0});
  if (with_attributes) write_mask_values(out, feature.layer);
  ++load_.queued;
  // Besides the count, the size triggers a flush: by sending once past half the frame limit, the
  // next feature starts with at least half of it free.
  if (load_.queued >= load_.per_frame || load_.frame.size() > max_frame / 2) return flush_load();
  return server_code::ok;
}

// A reply of first 101 and count 100 gives ids 101 to 200. The limit test keeps `first + count`
// within 32 bits, which also lets `next_id` step one past `last_id` without overflow.
bool SocketClient::take_id_block(ByteReader& in) {
  const auto first = in.read<std::int32_t>();
  const auto count = in.read<std::int32_t>();
  if (!in.ok() || count < 1 || first < 1 ||
      first > std::numeric_limits<std::int32_t>::max() - count)
    return false;
  load_.next_id = first;
  load_.last_id = first + count - 1;
  return true;
}

std::int32_t SocketClient::flush_load() {
  std::string frame = load_.queued > 0 ? std::move(load_.frame) : stream_frame_head();
  // The count stands after the length word, the operation and the layer.
  store(frame.data() + sizeof(std::uint32_t) + 2 * sizeof(std::int32_t), load_.queued, wire_order);
  // The queue is emptied before the exchange, so a failed flush is not sent again by the next one.
  // The moved-from string is cleared because its content is unspecified after the move.
  load_.queued = 0;
  load_.frame.clear();
  return ask(std::move(frame), [&](ByteReader& in) { return take_id_block(in); });
}

std::int32_t SocketClient::RVX_Insert(ServerFeature& feature) { return insert(feature, false); }

std::int32_t SocketClient::RVX_InsertWithAttributes(ServerFeature& feature) {
  return insert(feature, true);
}

// Stored locally with nothing sent. Envelope and feature exclude each other: setting one drops the
// other, so the last call decides the search area.
std::int32_t SocketClient::RVX_SetSearchEnvelope(const SystemEnvelope& envelope) {
  search_envelope_ = envelope;
  search_feature_.reset();
  return server_code::ok;
}

std::int32_t SocketClient::RVX_SetSearchFeature(const ServerFeature& feature) {
  search_feature_ = feature;
  search_envelope_.reset();
  return server_code::ok;
}

std::int32_t SocketClient::RVX_SetFilterFeature(const ServerFeature& feature, std::int32_t method,
                                                std::int32_t include) {
  // Filters add up in call order instead of replacing one another, and each keeps its own copy of
  // the feature.
  filters_.push_back({feature, method, include});
  return server_code::ok;
}

std::int32_t SocketClient::RVX_BeginTransaction() {
  return call(request(ServerOperation::begin_transaction));
}

std::int32_t SocketClient::RVX_Commit() { return call(request(ServerOperation::commit)); }

// One load can be active at a time. The reply already carries the first id block, which
// `take_id_block` puts into `load_`, so the fields below are set one by one; resetting the whole
// struct here would lose those ids.
std::int32_t SocketClient::RVX_StreamLoadStart(std::int32_t layer, std::int32_t per_buffer,
                                               std::int32_t per_frame) {
  if (load_.active) return server_code::out_of_context;
  const std::int32_t code =
      ask(request(ServerOperation::stream_load_start, layer, per_buffer, per_frame),
          [&](ByteReader& in) { return take_id_block(in); });
  if (code != server_code::ok) return code;
  load_.active = true;
  load_.layer = layer;
  // The server gets the caller's number unchanged, while the local limit is kept between 1 and
  // `frame_batch`. A request for 0 therefore gives 1, and each insert is sent in its own frame.
  load_.per_frame = std::clamp(per_frame, 1, frame_batch);
  load_.queued = 0;
  load_.frame.clear();
  return server_code::ok;
}

// Queued inserts have to reach the server before the end request, so they are flushed first and an
// error there is returned without ending the load.
std::int32_t SocketClient::RVX_StreamLoadEnd() {
  if (!load_.active) return server_code::out_of_context;
  if (load_.queued > 0) {
    const std::int32_t code = flush_load();
    if (code != server_code::ok) return code;
  }
  const std::int32_t code = call(request(ServerOperation::stream_load_end));
  // The load stays active when the server refuses to end it, and inserts into its layer go on
  // being queued.
  if (code == server_code::ok) load_ = {};
  return code;
}

}  // namespace zor
