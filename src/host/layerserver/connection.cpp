#include "host/layerserver/connection.h"

#include <unistd.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/layerserver/attributes.h"
#include "host/layerserver/datasets.h"
#include "host/layerserver/searches.h"
#include "host/layerserver/session.h"
#include "host/layerserver/sqlite.h"
#include "platform/server_client/feature_checks.h"
#include "platform/server_client/frames.h"
#include "platform/server_client/wire.h"
#include "support/text.h"

namespace zor::layerserver {

std::int32_t IdBlocks::reserve(const std::string& dataset, std::int32_t layer, std::int32_t count,
                               std::int64_t known_last) {
  const std::scoped_lock lock(mutex_);
  std::int64_t& next = next_[{dataset, layer}];
  next = std::max(next, known_last + 1);
  if (next > std::numeric_limits<std::int32_t>::max() - count) return 0;
  const std::int64_t first = next;
  next += count;
  return static_cast<std::int32_t>(first);
}

void IdBlocks::forget(const std::string& dataset, std::int32_t layer) {
  const std::scoped_lock lock(mutex_);
  next_.erase({dataset, layer});
}

std::vector<std::string> read_names(ByteReader& in, bool& none) {
  const auto count = in.read<std::int32_t>();
  none = count < 0;
  std::vector<std::string> names;
  if (none || !in.holds(count, sizeof(std::uint32_t))) {
    if (!none) in.fail();
    return names;
  }
  names.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count && in.ok(); ++i)
    names.emplace_back(in.counted());
  return names;
}

const std::array<Session::Entry, 40> Session::handlers{{
    {ServerOperation::connect, &Session::connect, false},
    {ServerOperation::disconnect, &Session::disconnect, false},
    {ServerOperation::describe_dataset, &Session::describe_dataset, true},
    {ServerOperation::get_version, &Session::get_version, true},
    {ServerOperation::layer_by_number, &Session::layer_by_number, true},
    {ServerOperation::layer_by_name, &Session::layer_by_name, true},
    {ServerOperation::list_layers, &Session::list_layers, true},
    {ServerOperation::layer_statistics, &Session::layer_statistics, true},
    {ServerOperation::set_load_only, &Session::set_load_only, true},
    {ServerOperation::lock_layer, &Session::lock_layer, true},
    {ServerOperation::lock_area, &Session::lock_area, true},
    {ServerOperation::unlock_layer, &Session::unlock_layer, true},
    {ServerOperation::create_layer, &Session::create_layer, true},
    {ServerOperation::create_attribute_table, &Session::create_attribute_table, true},
    {ServerOperation::delete_layer, &Session::delete_layer, true},
    {ServerOperation::describe_columns, &Session::describe_columns, true},
    {ServerOperation::set_attribute_mask, &Session::set_attribute_mask, true},
    {ServerOperation::feature_buffer, &Session::feature_buffer, true},
    {ServerOperation::get_feature, &Session::get_feature, true},
    {ServerOperation::delete_feature, &Session::delete_feature, true},
    {ServerOperation::update_attributes, &Session::update_attributes, true},
    {ServerOperation::insert, &Session::insert, true},
    {ServerOperation::search_first, &Session::search_first, true},
    {ServerOperation::search_more, &Session::search_more, true},
    {ServerOperation::query_first, &Session::query_first, true},
    {ServerOperation::query_more, &Session::query_more, true},
    {ServerOperation::log_open, &Session::log_open, true},
    {ServerOperation::log_close, &Session::log_close, true},
    {ServerOperation::log_delete, &Session::log_delete, true},
    {ServerOperation::log_count, &Session::log_count, true},
    {ServerOperation::log_query, &Session::log_query, true},
    {ServerOperation::log_search, &Session::log_search, true},
    {ServerOperation::log_add, &Session::log_add, true},
    {ServerOperation::log_open_read, &Session::log_open_read, true},
    {ServerOperation::delete_logged, &Session::delete_logged, true},
    {ServerOperation::begin_transaction, &Session::begin_transaction, true},
    {ServerOperation::commit, &Session::commit, true},
    {ServerOperation::stream_load_start, &Session::stream_load_start, true},
    {ServerOperation::stream_insert, &Session::stream_insert, true},
    {ServerOperation::stream_load_end, &Session::stream_load_end, true},
}};

void Session::run() {
  // Until the login, every frame is small and all of them must come within the time limit; after
  // it, a client may sit idle between requests, but not halfway through one.
  const auto login_by = FrameLimits::Clock::now() + settings_.time_limit;
  const auto limits = [&] {
    return connected_ ? FrameLimits{.to_finish = settings_.time_limit}
                      : FrameLimits{.largest = login_frame_limit, .by = login_by};
  };
  std::string request;
  while (receive_frame(socket_, request, limits())) {
    ByteReader in(request, wire_order);
    const auto operation = in.read<ServerOperation>();
    const Served served = serve(operation, in);
    if (!served || !reply(*served) || operation == ServerOperation::disconnect) return;
  }
}

Served Session::serve(ServerOperation operation, ByteReader& in) {
  const auto entry = std::ranges::find(handlers, operation, &Entry::operation);
  if (entry == handlers.end()) return std::nullopt;
  // A stream frame counts its inserts one by one as it stores them.
  if (operation != ServerOperation::stream_insert) {
    const Fault fault = settings_.faults.next(operation);
    if (fault == Fault::close) return std::nullopt;
    if (fault == Fault::fail) return answer(server_code::log_io);
  }
  if (entry->needs_connection && !connected_) return answer(server_code::out_of_context);
  Served served = (this->*entry->handler)(in);
  if (served && !in.ok()) return std::nullopt;
  return served;
}

bool Session::reply(const Reply& reply) {
  std::string frame = begin_frame(reply.code);
  if (reply.code == server_code::database_failed)
    ByteWriter(frame, wire_order).write(database_error_);
  frame += reply.payload;
  finish_frame(frame);
  return send_all(socket_, frame);
}

Reply Session::database_failure() {
  database_error_ = database_.error();
  return answer(server_code::database_failed);
}

Served Session::connect(ByteReader& in) {
  const std::string dataset(in.counted());
  const std::string user(in.counted());
  const std::string password(in.counted());
  if (!in.ok()) return std::nullopt;
  if (connected_) return answer(server_code::out_of_context);
  const auto file = dataset_file(settings_.datasets, dataset);
  if (!file) return answer(-26);
  std::error_code error;
  if (!std::filesystem::is_regular_file(*file, error)) return answer(server_code::no_dataset);
  if (database_.open(file->string(), false) != SQLITE_OK) return database_failure();
  if (check_login(database_, user, password) != server_code::ok)
    return answer(server_code::bad_login);
  const auto described = read_dataset_settings(database_);
  if (!described) return database_failure();
  connected_ = true;
  dataset_path_ = file->string();
  Reply out;
  ByteWriter writer(out.payload, wire_order);
  write_dataset(writer, *described);
  return out;
}

Served Session::disconnect(ByteReader& /*in*/) {
  connected_ = false;
  return answer(server_code::ok);
}

Served Session::describe_dataset(ByteReader& /*in*/) {
  const auto described = read_dataset_settings(database_);
  if (!described) return database_failure();
  Reply out;
  ByteWriter writer(out.payload, wire_order);
  write_dataset(writer, *described);
  return out;
}

Served Session::get_version(ByteReader& /*in*/) {
  Reply out;
  ByteWriter writer(out.payload, wire_order);
  write_version(writer, settings_.version);
  return out;
}

Served Session::begin_transaction(ByteReader& /*in*/) {
  if (database_.in_transaction()) return answer(transaction_open);
  return database_.execute("BEGIN") == SQLITE_OK ? answer(server_code::ok) : database_failure();
}

Served Session::commit(ByteReader& /*in*/) {
  if (loading_) return answer(-52);
  if (!database_.in_transaction()) return answer(server_code::ok);
  // A commit that meets a reader's lock leaves the transaction open for a later try.
  return database_.execute("COMMIT") == SQLITE_OK ? answer(server_code::ok) : database_failure();
}

void serve_connection(ServerSettings& settings, IdBlocks& ids, int socket) {
  {
    Session session(settings, ids, socket);
    session.run();
  }
  ::close(socket);
}

}  // namespace zor::layerserver
