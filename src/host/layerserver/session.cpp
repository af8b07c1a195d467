/*
 * Serves one client connection of the layer server: it reads request frames from a socket, runs
 * each against the SQLite dataset the client has opened, and sends back a reply code with an
 * optional payload. The loop looks up an operation in a table of handlers; a handler decodes its
 * arguments, works on the database and returns a reply, or nothing, which ends the connection.
 * Between requests the session keeps the attribute masks, prepared inserts, open logs, two result
 * cursors and the state of a stream load, so most operations depend on what came before: connect
 * first, start a load before streaming into it, open a selection before asking for more of it.
 * Feature ids come from a counter that is shared with other sessions, guarded by a mutex and keyed
 * by dataset path and layer.
 */
#include "host/layerserver/session.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <set>
#include <string_view>
#include <variant>
#include <vector>

#include "host/layerserver/attributes.h"
#include "host/layerserver/datasets.h"
#include "host/layerserver/searches.h"
#include "host/layerserver/sqlite.h"
#include "platform/server_client/feature_checks.h"
#include "platform/server_client/frames.h"
#include "platform/server_client/wire.h"
#include "support/text.h"

namespace zor::layerserver {

// Hands out `count` consecutive ids and returns the first, or 0 when they would not fit in 32
// bits. The counter is first raised past `known_last`: with a fresh counter, a known last id of
// 250 and a count of 100, the answer is 251 and the next call starts at 351. Ids are not given
// back, so an insert that fails afterwards leaves a gap.
std::int32_t IdBlocks::reserve(const std::string& dataset, std::int32_t layer, std::int32_t count,
                               std::int64_t known_last) {
  // Held across the whole read, raise and advance, so two sessions that insert into the same layer
  // cannot be given overlapping blocks.
  const std::scoped_lock lock(mutex_);
  std::int64_t& next = next_[{dataset, layer}];
  next = std::max(next, known_last + 1);
  // The count is subtracted from the limit rather than added to the counter. For a count of 1 the
  // highest id given out is 2147483646; at 2147483647 the call fails and the counter does not
  // advance.
  if (next > std::numeric_limits<std::int32_t>::max() - count) return 0;
  const std::int64_t first = next;
  next += count;
  return static_cast<std::int32_t>(first);
}

// Drops the counter, so the next reservation starts from the last id that its caller finds in the
// table. It belongs to creating or dropping a layer; after a mere emptying the counter stays and
// numbering goes on upwards.
void IdBlocks::forget(const std::string& dataset, std::int32_t layer) {
  const std::scoped_lock lock(mutex_);
  next_.erase({dataset, layer});
}

namespace {

constexpr std::int32_t highest_layer = 65535;
// One bit for each of the entity types 1 to 7, type t at bit t - 1. insert_one tests a feature's
// type against these bits.
constexpr std::uint32_t entity_bits = 0x7fU;
constexpr std::uint32_t known_flags =
    entity_bits | layer_flag::three_d | layer_flag::network | layer_flag::load_only;
constexpr std::int32_t entity_not_allowed = -35;
constexpr std::int32_t bad_lock_mode = -34;
constexpr std::int32_t no_locks = -48;
constexpr std::int32_t empty_layer_name = -86;
constexpr std::int32_t table_exists = -62;
constexpr std::int32_t transaction_open = -68;
constexpr std::int32_t bad_mask_mode = -56;
/// Replies of a search or query stay well inside the frame limit.
constexpr std::size_t batch_bytes = max_frame / 4;

// What goes into one reply frame. The payload is already in wire order and is appended as it
// stands.
struct Reply {
  std::int32_t code = server_code::ok;
  std::string payload;
};

Reply answer(std::int32_t code) { return {code, {}}; }

/// What a handler gives: a reply, or nothing when the request broke the protocol.
using Served = std::optional<Reply>;

/// Layers and ids, in order.
using LogItems = std::vector<std::pair<std::int32_t, std::int32_t>>;

// A cursor over a finished selection. The items are fixed when it is opened and `next` is the
// index of the first one not yet sent, so later inserts do not appear in it. Each item carries its
// own layer because a log can mix layers.
struct Results {
  bool active = false;
  bool ids_only = false;
  std::int32_t layer = 0;
  LogItems items;
  std::size_t next = 0;
};

/// What inserts into one layer need, prepared at the first and kept until the layer, its
/// attribute table or its write mask changes.
struct InsertStatements {
  // Set last, after both the feature and the envelope statement are ready. `attributes` is not
  // covered by it: write_attributes prepares that one at the first insert that has values to
  // store.
  bool prepared = false;
  std::uint32_t entity_mask = 0;
  bool has_attributes = false;
  Statement feature;
  Statement envelope;
  Statement attributes;
};

// Reads a counted list of names. A negative count is no error but a separate signal, passed out in
// `none`: describe_columns takes it as a request for all columns, set_attribute_mask as an order
// to drop the mask. A count of 0 is an ordinary empty list.
std::vector<std::string> read_names(ByteReader& in, bool& none) {
  const auto count = in.read<std::int32_t>();
  none = count < 0;
  std::vector<std::string> names;
  // The count is checked against the bytes left in the request, at four for the length of each
  // name, before it sizes the vector. Without this a short frame could ask for a huge allocation.
  if (none || !in.holds(count, sizeof(std::uint32_t))) {
    if (!none) in.fail();
    return names;
  }
  names.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count && in.ok(); ++i)
    names.emplace_back(in.counted());
  return names;
}

// The state of one connection and the handlers that work on it. A handler returns std::nullopt for
// a malformed request and a Reply for everything else, refusals included; serve and run rely on
// that difference to decide whether the connection goes on.
class Session {
 public:
  Session(ServerSettings& settings, IdBlocks& ids, int socket)
      : settings_(settings), ids_(ids), socket_(socket) {}

  void run();

 private:
  using Handler = Served (Session::*)(ByteReader&);
  // One row of the dispatch table. `needs_connection` makes serve refuse the operation before its
  // handler runs, so handlers marked true can use the database without testing `connected_`.
  struct Entry {
    ServerOperation operation;
    Handler handler;
    bool needs_connection;
  };
  static const std::array<Entry, 40> handlers;

  [[nodiscard]] bool reply(const Reply& reply);
  [[nodiscard]] Served serve(ServerOperation operation, ByteReader& in);
  [[nodiscard]] Reply database_failure();

  Served connect(ByteReader& in);
  Served disconnect(ByteReader& in);
  Served describe_dataset(ByteReader& in);
  Served get_version(ByteReader& in);
  Served layer_by_number(ByteReader& in);
  Served layer_by_name(ByteReader& in);
  Served list_layers(ByteReader& in);
  Served layer_statistics(ByteReader& in);
  Served set_load_only(ByteReader& in);
  Served lock_layer(ByteReader& in);
  Served lock_area(ByteReader& in);
  Served unlock_layer(ByteReader& in);
  Served create_layer(ByteReader& in);
  Served create_attribute_table(ByteReader& in);
  Served delete_layer(ByteReader& in);
  Served describe_columns(ByteReader& in);
  Served set_attribute_mask(ByteReader& in);
  Served feature_buffer(ByteReader& in);
  Served get_feature(ByteReader& in);
  Served delete_feature(ByteReader& in);
  Served update_attributes(ByteReader& in);
  Served insert(ByteReader& in);
  Served search_first(ByteReader& in);
  Served search_more(ByteReader& in);
  Served query_first(ByteReader& in);
  Served query_more(ByteReader& in);
  Served log_open(ByteReader& in);
  Served log_close(ByteReader& in);
  Served log_delete(ByteReader& in);
  Served log_count(ByteReader& in);
  Served log_query(ByteReader& in);
  Served log_search(ByteReader& in);
  Served log_add(ByteReader& in);
  Served log_open_read(ByteReader& in);
  Served delete_logged(ByteReader& in);
  Served begin_transaction(ByteReader& in);
  Served commit(ByteReader& in);
  Served stream_load_start(ByteReader& in);
  Served stream_insert(ByteReader& in);
  Served stream_load_end(ByteReader& in);

  [[nodiscard]] std::optional<ServerLayerInfo> layer_record(std::int32_t number);
  [[nodiscard]] bool store_layer(const ServerLayerInfo& layer);
  [[nodiscard]] std::optional<std::vector<ServerColumn>> columns_of(std::int32_t layer);
  // Reads the attribute values that follow the feature in the request, then stores the feature.
  // Callers must look at the reader before the returned code, since a malformed value list shows
  // up there.
  [[nodiscard]] std::int32_t insert_one(std::int32_t id, ServerFeature& feature,
                                        bool with_attributes, ByteReader& in);
  [[nodiscard]] std::int32_t prepare_inserts(std::int32_t layer, InsertStatements& cached);
  // Decodes into `columns` itself, whose names and types come from the mask.
  [[nodiscard]] bool read_values(ByteReader& in, std::vector<ServerColumn>& columns);
  [[nodiscard]] std::int32_t write_attributes(std::int32_t layer, std::int32_t id,
                                              const std::vector<ServerColumn>& values,
                                              bool replace);
  [[nodiscard]] std::int32_t append_feature(ByteWriter& out, std::int32_t layer, std::int32_t id);
  [[nodiscard]] std::int64_t last_id(std::int32_t layer);
  [[nodiscard]] std::optional<SearchSetup> read_setup(ByteReader& in);
  [[nodiscard]] Reply open_results(Results& results, std::variant<Ids, std::int32_t> found,
                                   std::int32_t layer, bool ids_only, std::int32_t none_code);
  [[nodiscard]] Reply next_batch(Results& results);
  [[nodiscard]] std::int32_t add_to_log(std::int32_t handle, std::int32_t layer, const Ids& ids);
  /// Adds what a selection found to the log, or answers its failure.
  [[nodiscard]] Reply log_found(std::int32_t handle, std::int32_t layer,
                                const std::variant<Ids, std::int32_t>& found);
  [[nodiscard]] std::int32_t delete_one(std::int32_t layer, std::int32_t id);
  [[nodiscard]] std::optional<LogItems> log_items(const std::string& name);
  void forget_layer(std::int32_t layer);

  ServerSettings& settings_;
  IdBlocks& ids_;
  int socket_;
  // Declared ahead of `inserts_`. Members are destroyed in reverse order, so the cached statements
  // go before the database they were prepared on; keep this order when adding members that hold
  // statements.
  Database database_;
  // Part of the key into the shared id counters, so it has to name the same dataset the same way
  // in each session. It is the path that dataset_file gives, not the name the client sent.
  std::string dataset_path_;
  bool connected_ = false;
  // The database error that reply sends along with database_failed. It is kept apart from the
  // database because a rollback after the failure would change the error there.
  std::int32_t database_error_ = 0;
  // Columns, by layer, that go out with each feature. The entries double as buffers:
  // append_feature overwrites their values and indicators for every feature it writes.
  std::map<std::int32_t, std::vector<ServerColumn>> read_masks_;
  // Columns, by layer, that inserts and updates take values for, in the order the client sends
  // them. read_values overwrites their values with each request.
  std::map<std::int32_t, std::vector<ServerColumn>> write_masks_;
  // Any change to a layer's attribute table or masks must erase its entry here, or inserts would
  // go on with statements made for the old columns.
  std::map<std::int32_t, InsertStatements> inserts_;
  // Layers this session has locked. Being a set, it needs just one unlock for a layer that was
  // locked twice.
  std::set<std::int32_t> locked_;
  // Open logs by handle, each with its name and mode: 1 for adding, 2 for an existing log. The
  // logged ids themselves are rows of the dataset's `logs` table, found by name.
  std::map<std::int32_t, std::pair<std::string, std::int32_t>> logs_;
  std::int32_t next_log_ = 1;
  // Searches and queries have a cursor each, so a client can step through one of each at the same
  // time. Reading a log uses the query cursor and ends a query that is still open.
  Results search_;
  Results query_;
  // True from the BEGIN of a stream load until its COMMIT succeeds. While it is set, commit
  // refuses, so the load's transaction is ended through stream_load_end.
  bool loading_ = false;
  std::int32_t load_layer_ = 0;
  // Number of ids reserved for the client with each reply of the load, between 1 and
  // `frame_batch`.
  std::int32_t load_block_ = 0;
};

// A new operation needs a row here and a larger size both here and in the declaration. Too small a
// size does not compile, but too large a one leaves a zeroed row whose handler is a null member
// pointer.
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

// Answers requests strictly one after another until the peer goes away, a request breaks the
// protocol, a reply cannot be sent, or a disconnect has been answered. Each frame gets its own
// reader, so bytes a handler leaves unread cannot spill into the next request.
void Session::run() {
  std::string request;
  while (receive_frame(socket_, request)) {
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
    // Asked before the connection test and the handler, so a refused request counts as well and a
    // request that draws a fault changes nothing.
    const Fault fault = settings_.faults.next(operation);
    if (fault == Fault::close) return std::nullopt;
    if (fault == Fault::fail) return answer(server_code::log_io);
  }
  if (entry->needs_connection && !connected_) return answer(server_code::out_of_context);
  Served served = (this->*entry->handler)(in);
  // A reader that has run short or been failed by the handler outweighs the answer the handler
  // gave. Handlers use this: calling in.fail() is enough to end the connection, whatever they
  // return.
  if (served && !in.ok()) return std::nullopt;
  return served;
}

// Sends the code, then for database_failed the stored error number ahead of the payload, and lets
// finish_frame complete the frame once its content is known.
bool Session::reply(const Reply& reply) {
  std::string frame = begin_frame(reply.code);
  if (reply.code == server_code::database_failed)
    ByteWriter(frame, wire_order).write(database_error_);
  frame += reply.payload;
  finish_frame(frame);
  return send_all(socket_, frame);
}

// Takes the error from the database as it stands now, so it must be called before any other
// statement runs. That is why the handlers build this reply first and roll back afterwards.
Reply Session::database_failure() {
  database_error_ = database_.error();
  return answer(server_code::database_failed);
}

// Opens the dataset, checks the login and answers with the dataset's description. A session
// connects once; after a refusal the client may try again on the same socket.
Served Session::connect(ByteReader& in) {
  const std::string dataset(in.counted());
  const std::string user(in.counted());
  const std::string password(in.counted());
  if (!in.ok()) return std::nullopt;
  if (connected_) return answer(server_code::out_of_context);
  const auto file = dataset_file(settings_.datasets, dataset);
  if (!file) return answer(-26);
  // The overload with an error code keeps an unreadable path from throwing; it counts as no
  // dataset.
  std::error_code error;
  if (!std::filesystem::is_regular_file(*file, error)) return answer(server_code::no_dataset);
  if (database_.open(file->string(), false) != SQLITE_OK) return database_failure();
  if (check_login(database_, user, password) != server_code::ok)
    return answer(server_code::bad_login);
  const auto described = read_dataset_settings(database_);
  if (!described) return database_failure();
  // Set only after the login and the settings have both succeeded. Until then serve turns away the
  // operations that need a connection, even though the database is already open.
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

// Decodes the stored record of a layer. It gives nothing for an unknown number, for a failed read
// and for a record that does not decode, and most handlers call it first because the table names
// they build next are only meaningful for a layer that exists.
std::optional<ServerLayerInfo> Session::layer_record(std::int32_t number) {
  Statement read = database_.prepare("SELECT record FROM layers WHERE number = ?");
  if (!read.ready() || read.bind(1, std::int64_t{number}).step() != SQLITE_ROW) return std::nullopt;
  ByteReader in(read.blob(0), wire_order);
  ServerLayerInfo layer;
  if (!read_layer(in, layer)) return std::nullopt;
  return layer;
}

// Writes the record in the same wire encoding that layer_record reads, with number and name beside
// it as columns for lookup. The insert replaces an existing row, which is how set_load_only
// updates a layer; create_layer therefore checks for a taken number or name beforehand.
bool Session::store_layer(const ServerLayerInfo& layer) {
  std::string record;
  ByteWriter out(record, wire_order);
  write_layer(out, layer);
  Statement write = database_.prepare("INSERT OR REPLACE INTO layers VALUES(?, ?, ?)");
  write.bind(1, std::int64_t{layer.number}).bind_text(2, layer.name).bind_blob(3, record);
  return write.ready() && write.run() == SQLITE_DONE;
}

Reply layer_reply(const std::optional<ServerLayerInfo>& layer) {
  if (!layer) return answer(server_code::no_layer);
  Reply out;
  ByteWriter writer(out.payload, wire_order);
  write_layer(writer, *layer);
  return out;
}

Served Session::layer_by_number(ByteReader& in) {
  const auto number = in.read<std::int32_t>();
  if (!in.ok()) return std::nullopt;
  return layer_reply(layer_record(number));
}

Served Session::layer_by_name(ByteReader& in) {
  const std::string name(in.counted());
  if (!in.ok()) return std::nullopt;
  Statement find = database_.prepare("SELECT number FROM layers WHERE name = ?");
  if (!find.ready() || find.bind_text(1, name).step() != SQLITE_ROW)
    return answer(server_code::no_layer);
  return layer_reply(layer_record(static_cast<std::int32_t>(find.integer(0))));
}

// The records are gathered in a string of their own because their count goes out in front of them
// and is known only at the end. Each is decoded and encoded again, so a damaged record gives a
// failure instead of reaching the client.
Served Session::list_layers(ByteReader& /*in*/) {
  Statement all = database_.prepare("SELECT record FROM layers ORDER BY number");
  if (!all.ready()) return database_failure();
  std::string records;
  ByteWriter writer(records, wire_order);
  std::int32_t count = 0;
  while (all.step() == SQLITE_ROW) {
    ByteReader record(all.blob(0), wire_order);
    ServerLayerInfo layer;
    if (!read_layer(record, layer)) return database_failure();
    write_layer(writer, layer);
    ++count;
  }
  Reply out;
  ByteWriter(out.payload, wire_order).write(count);
  out.payload += records;
  return out;
}

// Answers with the outer bounds and the outer range of a layer's features, for the whole layer or
// for those a where-clause selects. A nonzero `whole` or a blank clause skips the selection.
Served Session::layer_statistics(ByteReader& in) {
  const auto layer = in.read<std::int32_t>();
  const auto whole = in.read<std::int32_t>();
  const std::string where(in.counted());
  if (!in.ok()) return std::nullopt;
  if (!layer_record(layer)) return answer(server_code::no_layer);
  // The six columns are sent in just this order: xmin, ymin, xmax, ymax, range minimum, range
  // maximum.
  const std::string sums =
      "SELECT min(xmin), min(ymin), max(xmax), max(ymax), min(range_min), max(range_max) FROM " +
      feature_table(layer);
  Statement statistics;
  if (whole != 0 || is_blank(where)) {
    statistics = database_.prepare(sums);
  } else {
    auto found = query_ids(database_, layer, columns_of(layer).has_value(), where);
    if (auto* code = std::get_if<std::int32_t>(&found)) return answer(*code);
    // The selected ids go through a temporary table of this connection, never into the text.
    if (database_.execute("CREATE TEMP TABLE IF NOT EXISTS selected(id INTEGER PRIMARY KEY);"
                          "DELETE FROM temp.selected") != SQLITE_OK)
      return database_failure();
    Statement add = database_.prepare("INSERT INTO temp.selected VALUES(?)");
    for (const std::int32_t id : std::get<Ids>(found)) {
      add.reset();
      if (add.bind(1, std::int64_t{id}).run() != SQLITE_DONE) return database_failure();
    }
    statistics = database_.prepare(sums + " WHERE id IN (SELECT id FROM temp.selected)");
  }
  // An aggregate without GROUP BY gives one row even when no feature matches, so the absence of a
  // row here is a failure and not an empty layer.
  if (!statistics.ready() || statistics.step() != SQLITE_ROW) return database_failure();
  Reply out;
  ByteWriter writer(out.payload, wire_order);
  for (int i = 0; i < 6; ++i)
    writer.write(static_cast<std::int32_t>(statistics.integer(i)));
  return out;
}

Served Session::set_load_only(ByteReader& in) {
  const auto number = in.read<std::int32_t>();
  const auto on = in.read<std::int32_t>();
  if (!in.ok()) return std::nullopt;
  auto layer = layer_record(number);
  if (!layer) return answer(server_code::no_layer);
  // The flag lives in the layer's entity mask, so just that bit is set or cleared and the
  // permitted entity types stay as they were.
  layer->entity_mask = on != 0 ? layer->entity_mask | layer_flag::load_only
                               : layer->entity_mask & ~layer_flag::load_only;
  return store_layer(*layer) ? answer(server_code::ok) : database_failure();
}

Served Session::lock_layer(ByteReader& in) {
  const auto layer = in.read<std::int32_t>();
  const auto mode = in.read<std::int32_t>();
  if (!in.ok()) return std::nullopt;
  if (mode != 1 && mode != 2) return answer(bad_lock_mode);
  if (!layer_record(layer)) return answer(server_code::no_layer);
  locked_.insert(layer);
  return answer(server_code::ok);
}

// Checks the area but records the lock for the layer, so unlock_layer ends it just as it does one
// from lock_layer. An area whose minimum equals its maximum is accepted; only a reversed one gives
// -58.
Served Session::lock_area(ByteReader& in) {
  const auto layer = in.read<std::int32_t>();
  const auto mode = in.read<std::int32_t>();
  const SystemEnvelope area = read_envelope(in);
  if (!in.ok()) return std::nullopt;
  if (mode != 1 && mode != 2) return answer(bad_lock_mode);
  if (area.xmin > area.xmax || area.ymin > area.ymax) return answer(-58);
  if (!layer_record(layer)) return answer(server_code::no_layer);
  locked_.insert(layer);
  return answer(server_code::ok);
}

Served Session::unlock_layer(ByteReader& in) {
  const auto layer = in.read<std::int32_t>();
  if (!in.ok()) return std::nullopt;
  return answer(locked_.erase(layer) > 0 ? server_code::ok : no_locks);
}

// Creates the feature table, the R*Tree of envelopes and the layer's record as one step.
// Attributes come later, through create_attribute_table.
Served Session::create_layer(ByteReader& in) {
  ServerLayerInfo layer;
  const bool read = read_layer(in, layer);
  // Two numbers follow the layer in the request. Their values are not used, but they must be
  // present, because a read past the end fails the reader.
  static_cast<void>(in.read<std::int32_t>());
  static_cast<void>(in.read<std::int32_t>());
  if (!read || !in.ok()) return std::nullopt;
  if (layer.number < 1 || layer.number > highest_layer)
    return answer(server_code::layer_number_range);
  // At least one entity type must be allowed and no bit outside the known flags may be set. A mask
  // of 0x05 allows types 1 and 3; a mask with flags but no entity bit is refused.
  if ((layer.entity_mask & entity_bits) == 0 || (layer.entity_mask & ~known_flags) != 0)
    return answer(server_code::bad_entity_mask);
  if (layer.grid_size < 0) return answer(-33);
  if (layer.name.empty()) return answer(empty_layer_name);
  Statement taken = database_.prepare("SELECT 1 FROM layers WHERE number = ? OR name = ?");
  taken.bind(1, std::int64_t{layer.number}).bind_text(2, layer.name);
  if (!taken.ready()) return database_failure();
  if (taken.step() == SQLITE_ROW) return answer(server_code::layer_exists);
  const std::int32_t n = layer.number;
  // A savepoint works both on its own and inside a transaction the client has begun, where BEGIN
  // would fail. The rtree_i32 form keeps coordinates as 32-bit integers instead of rounding them
  // to floats. An R*Tree wants each minimum next to its maximum, so its column order differs from
  // that of the feature table.
  const std::string tables =
      "SAVEPOINT create_layer;"
      "CREATE TABLE " +
      feature_table(n) +
      "(id INTEGER PRIMARY KEY, entity INTEGER NOT NULL, xmin INTEGER, ymin INTEGER, "
      "xmax INTEGER, ymax INTEGER, range_min INTEGER, range_max INTEGER, record BLOB NOT NULL);"
      "CREATE VIRTUAL TABLE " +
      envelope_table(n) + " USING rtree_i32(id, xmin, xmax, ymin, ymax);";
  if (database_.execute(tables) != SQLITE_OK || !store_layer(layer) ||
      database_.execute("RELEASE create_layer") != SQLITE_OK) {
    const Reply failed = database_failure();
    // ROLLBACK TO undoes the changes but leaves the savepoint open; the RELEASE is needed to end
    // it and, outside a transaction, to let go of the database.
    static_cast<void>(database_.execute("ROLLBACK TO create_layer; RELEASE create_layer"));
    return failed;
  }
  // A counter left over from an earlier layer of the same number would make the new layer start at
  // a high id.
  ids_.forget(dataset_path_, n);
  return answer(server_code::ok);
}

// Lists the attribute columns in the order of their definition. Rows in `columns` are what tells
// the session that an attribute table exists, so an empty result comes back as nothing and callers
// use has_value() as that test.
std::optional<std::vector<ServerColumn>> Session::columns_of(std::int32_t layer) {
  Statement read =
      database_.prepare("SELECT name, type, width FROM columns WHERE layer = ? ORDER BY position");
  read.bind(1, std::int64_t{layer});
  std::vector<ServerColumn> columns;
  while (read.ready() && read.step() == SQLITE_ROW) {
    ServerColumn column;
    column.name = std::string(read.text(0));
    column.type = static_cast<ServerColumnType>(read.integer(1));
    column.width = static_cast<std::int16_t>(read.integer(2));
    columns.push_back(std::move(column));
  }
  if (columns.empty()) return std::nullopt;
  return columns;
}

// Creates the attribute table and its rows in `columns` under one savepoint, so the description
// and the table appear together or not at all.
Served Session::create_attribute_table(ByteReader& in) {
  const auto layer = in.read<std::int32_t>();
  const std::string definitions(in.counted());
  if (!in.ok()) return std::nullopt;
  if (!layer_record(layer)) return answer(server_code::no_layer);
  if (columns_of(layer)) return answer(table_exists);
  auto parsed = parse_definitions(definitions, settings_.version.description);
  if (auto* code = std::get_if<std::int32_t>(&parsed)) return answer(*code);
  const auto& columns = std::get<std::vector<ServerColumn>>(parsed);
  std::string create = "CREATE TABLE " + attribute_table(layer) + "(\"id\" INTEGER PRIMARY KEY";
  for (const ServerColumn& column : columns) {
    // The table has its own "id" key that ties a row to its feature. SQLite compares column names
    // without regard to case, so "ID" would clash as well.
    if (equal_ignoring_case(column.name, "id")) return answer(server_code::bad_parameter);
    create += ", " + quoted_name(column.name) + " " + std::string(stored_type(column.type));
  }
  create += ")";
  if (database_.execute("SAVEPOINT attributes;" + create) != SQLITE_OK) {
    const Reply failed = database_failure();
    static_cast<void>(database_.execute("ROLLBACK TO attributes; RELEASE attributes"));
    return failed;
  }
  Statement add = database_.prepare("INSERT INTO columns VALUES(?, ?, ?, ?, ?)");
  for (std::size_t i = 0; i < columns.size(); ++i) {
    add.reset();
    add.bind(1, std::int64_t{layer}).bind(2, static_cast<std::int64_t>(i));
    add.bind_text(3, columns[i].name)
        .bind(4, std::int64_t{static_cast<std::int16_t>(columns[i].type)});
    add.bind(5, std::int64_t{column_width(columns[i].type, columns[i].width)});
    if (add.run() != SQLITE_DONE) {
      const Reply failed = database_failure();
      static_cast<void>(database_.execute("ROLLBACK TO attributes; RELEASE attributes"));
      return failed;
    }
  }
  if (database_.execute("RELEASE attributes") != SQLITE_OK) return database_failure();
  // A cached entry may still say that the layer has no attributes, and inserts would then drop the
  // values they are sent.
  inserts_.erase(layer);
  return answer(server_code::ok);
}

// Drops what the session and the shared counter remember about a layer number, so that a new layer
// of that number does not inherit the masks of the old one.
void Session::forget_layer(std::int32_t layer) {
  inserts_.erase(layer);
  read_masks_.erase(layer);
  write_masks_.erase(layer);
  ids_.forget(dataset_path_, layer);
}

// With a nonzero `whole` the layer goes altogether: tables, record, column descriptions, masks and
// id counter. With zero just the rows go, and the layer keeps its definition, its masks and its
// place in the numbering.
Served Session::delete_layer(ByteReader& in) {
  const auto layer = in.read<std::int32_t>();
  const auto whole = in.read<std::int32_t>();
  if (!in.ok()) return std::nullopt;
  if (!layer_record(layer)) return answer(server_code::no_layer);
  // The prepared inserts refer to tables that are about to be dropped or emptied, so they are let
  // go before the SQL runs.
  inserts_.erase(layer);
  const bool attributes = columns_of(layer).has_value();
  std::string sql = "SAVEPOINT remove;";
  if (whole != 0) {
    sql += "DROP TABLE " + feature_table(layer) + "; DROP TABLE " + envelope_table(layer) + ";";
    if (attributes) sql += "DROP TABLE " + attribute_table(layer) + ";";
  } else {
    sql += "DELETE FROM " + feature_table(layer) + "; DELETE FROM " + envelope_table(layer) + ";";
    if (attributes) sql += "DELETE FROM " + attribute_table(layer) + ";";
  }
  if (database_.execute(sql) != SQLITE_OK) {
    const Reply failed = database_failure();
    static_cast<void>(database_.execute("ROLLBACK TO remove; RELEASE remove"));
    return failed;
  }
  if (whole != 0) {
    Statement rows = database_.prepare("DELETE FROM layers WHERE number = ?");
    Statement described = database_.prepare("DELETE FROM columns WHERE layer = ?");
    if (rows.bind(1, std::int64_t{layer}).run() != SQLITE_DONE ||
        described.bind(1, std::int64_t{layer}).run() != SQLITE_DONE) {
      const Reply failed = database_failure();
      static_cast<void>(database_.execute("ROLLBACK TO remove; RELEASE remove"));
      return failed;
    }
    forget_layer(layer);
  }
  return database_.execute("RELEASE remove") == SQLITE_OK ? answer(server_code::ok)
                                                          : database_failure();
}

// Describes the named columns in the order asked for, a repeated name twice, or all columns in
// table order for a negative count. One unknown name refuses the whole request.
Served Session::describe_columns(ByteReader& in) {
  const auto layer = in.read<std::int32_t>();
  bool all = false;
  const std::vector<std::string> names = read_names(in, all);
  if (!in.ok()) return std::nullopt;
  if (!layer_record(layer)) return answer(server_code::no_layer);
  const auto columns = columns_of(layer);
  if (!columns) return answer(server_code::no_attribute_table);
  std::vector<ServerColumn> chosen;
  if (all) chosen = *columns;
  for (const std::string& name : names) {
    const auto found = std::ranges::find_if(
        *columns, [&](const ServerColumn& c) { return equal_ignoring_case(c.name, name); });
    if (found == columns->end()) return answer(server_code::no_column);
    chosen.push_back(*found);
  }
  Reply out;
  ByteWriter writer(out.payload, wire_order);
  writer.write(static_cast<std::int32_t>(chosen.size()));
  for (const ServerColumn& column : chosen)
    write_column_head(writer, column);
  return out;
}

// Chooses the columns that travel with features when they are read, or that are expected when they
// are written. A negative count drops the mask.
Served Session::set_attribute_mask(ByteReader& in) {
  const auto layer = in.read<std::int32_t>();
  const auto mode = in.read<AttributeMask>();
  bool none = false;
  const std::vector<std::string> names = read_names(in, none);
  if (!in.ok()) return std::nullopt;
  if (mode != AttributeMask::read && mode != AttributeMask::write) return answer(bad_mask_mode);
  auto& masks = mode == AttributeMask::read ? read_masks_ : write_masks_;
  // The cached attribute insert lists the columns of the write mask. Erasing it also when the
  // request is then refused costs no more than preparing it again.
  inserts_.erase(layer);
  if (none) {
    masks.erase(layer);
    return answer(server_code::ok);
  }
  if (!layer_record(layer)) return answer(server_code::no_layer);
  const auto columns = columns_of(layer);
  if (!columns) return answer(server_code::no_attribute_table);
  std::vector<ServerColumn> mask;
  for (const std::string& name : names) {
    const auto found = std::ranges::find_if(
        *columns, [&](const ServerColumn& c) { return equal_ignoring_case(c.name, name); });
    if (found == columns->end()) return answer(server_code::no_column);
    mask.push_back(*found);
  }
  // Assigned only after every name has been found, so a refused request leaves the earlier mask in
  // force.
  masks[layer] = std::move(mask);
  return answer(server_code::ok);
}

Served Session::feature_buffer(ByteReader& in) {
  ServerFeature source;
  const bool read = read_feature(in, source);
  const auto distance = in.read<double>();
  if (!read || !in.ok()) return std::nullopt;
  auto buffered = buffer_feature(source, distance);
  if (auto* code = std::get_if<std::int32_t>(&buffered)) return answer(*code);
  Reply out;
  ByteWriter writer(out.payload, wire_order);
  write_feature(writer, std::get<ServerFeature>(buffered));
  return out;
}

// Writes one feature as its stored record followed by a count of attribute values and the values.
// The record was stored in wire order and is copied unchanged. A missing feature returns before
// anything is written, which lets next_batch skip it without leaving stray bytes.
std::int32_t Session::append_feature(ByteWriter& out, std::int32_t layer, std::int32_t id) {
  Statement read =
      database_.prepare("SELECT record FROM " + feature_table(layer) + " WHERE id = ?");
  if (!read.ready()) return server_code::database_failed;
  if (read.bind(1, std::int64_t{id}).step() != SQLITE_ROW) return server_code::no_feature;
  out.bytes(read.blob(0));
  const auto mask = read_masks_.find(layer);
  // Without a read mask the client still gets a count, of zero, so the layout of a feature stays
  // the same.
  if (mask == read_masks_.end() || mask->second.empty()) {
    out.write(std::int32_t{0});
    return server_code::ok;
  }
  std::vector<ServerColumn>& columns = mask->second;
  std::string select = "SELECT ";
  for (std::size_t i = 0; i < columns.size(); ++i)
    select += (i > 0 ? ", " : "") + quoted_name(columns[i].name);
  select += " FROM " + attribute_table(layer) + " WHERE \"id\" = ?";
  Statement values = database_.prepare(select);
  if (!values.ready()) return server_code::database_failed;
  // A feature may have no attribute row, for example when it was inserted without values. The
  // masked columns are still sent, each with an empty value and the indicator -1, so their number
  // always matches the mask.
  const bool found = values.bind(1, std::int64_t{id}).step() == SQLITE_ROW;
  out.write(static_cast<std::int32_t>(columns.size()));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (found) {
      read_value(values, static_cast<int>(i), columns[i]);
    } else {
      columns[i].value = {};
      columns[i].indicator = -1;
    }
    write_column_value(out, columns[i]);
  }
  return server_code::ok;
}

Served Session::get_feature(ByteReader& in) {
  const auto layer = in.read<std::int32_t>();
  const auto id = in.read<std::int32_t>();
  if (!in.ok()) return std::nullopt;
  if (!layer_record(layer)) return answer(server_code::no_layer);
  Reply out;
  ByteWriter writer(out.payload, wire_order);
  const std::int32_t code = append_feature(writer, layer, id);
  if (code == server_code::database_failed) return database_failure();
  if (code != server_code::ok) return answer(code);
  return out;
}

// Removes the feature's rows from the feature table, the envelope tree and, where there is one,
// the attribute table. Deleting an id that is not there counts as success; a caller that must tell
// the client about a missing feature has to look first, as delete_feature does.
std::int32_t Session::delete_one(std::int32_t layer, std::int32_t id) {
  const bool attributes = columns_of(layer).has_value();
  for (const std::string& table :
       {feature_table(layer), envelope_table(layer), attributes ? attribute_table(layer) : ""}) {
    if (table.empty()) continue;
    Statement remove = database_.prepare("DELETE FROM " + table + " WHERE id = ?");
    if (!remove.ready() || remove.bind(1, std::int64_t{id}).run() != SQLITE_DONE)
      return server_code::database_failed;
  }
  return server_code::ok;
}

Served Session::delete_feature(ByteReader& in) {
  const auto layer = in.read<std::int32_t>();
  const auto id = in.read<std::int32_t>();
  if (!in.ok()) return std::nullopt;
  if (!layer_record(layer)) return answer(server_code::no_layer);
  Statement exists = database_.prepare("SELECT 1 FROM " + feature_table(layer) + " WHERE id = ?");
  if (!exists.ready() || exists.bind(1, std::int64_t{id}).step() != SQLITE_ROW)
    return answer(server_code::no_feature);
  return delete_one(layer, id) == server_code::ok ? answer(server_code::ok) : database_failure();
}

bool Session::read_values(ByteReader& in, std::vector<ServerColumn>& columns) {
  const auto count = in.read<std::int32_t>();
  // The client must send exactly one value for each column of the mask. With any other count the
  // values could not be matched to their types, so the reader is failed and the connection ends.
  if (count != static_cast<std::int32_t>(columns.size())) {
    in.fail();
    return false;
  }
  for (ServerColumn& column : columns)
    if (!read_column_value(in, column)) return false;
  return in.ok();
}

// Stores one attribute row through a statement cached for the layer. The verb and the column list
// are fixed when it is prepared, so later calls must bring the same columns and the same `replace`
// until the entry in `inserts_` is erased.
std::int32_t Session::write_attributes(std::int32_t layer, std::int32_t id,
                                       const std::vector<ServerColumn>& values, bool replace) {
  InsertStatements& cached = inserts_[layer];
  Statement& statement = cached.attributes;
  if (!statement.ready()) {
    std::string names = "\"id\"";
    std::string marks = "?";
    for (const ServerColumn& column : values) {
      names += ", " + quoted_name(column.name);
      marks += ", ?";
    }
    statement = database_.prepare(std::string(replace ? "INSERT OR REPLACE" : "INSERT") + " INTO " +
                                  attribute_table(layer) + "(" + names + ") VALUES(" + marks + ")");
    if (!statement.ready()) return server_code::database_failed;
  }
  statement.reset();
  statement.bind(1, std::int64_t{id});
  // Parameter 1 is the id and parameters count from 1, so the value at index 0 binds to parameter
  // 2.
  for (std::size_t i = 0; i < values.size(); ++i)
    bind_value(statement, static_cast<int>(i) + 2, values[i]);
  return statement.run() == SQLITE_DONE ? server_code::ok : server_code::database_failed;
}

// Changes the attributes of one existing row, limited to the columns of the write mask; it does
// not add a row for a feature that has none.
Served Session::update_attributes(ByteReader& in) {
  const auto layer = in.read<std::int32_t>();
  const auto id = in.read<std::int32_t>();
  if (!in.ok()) return std::nullopt;
  const auto mask = write_masks_.find(layer);
  if (mask == write_masks_.end()) {
    // Without a mask the only valid list is an empty one, answered with -41. A nonzero count fails
    // the reader, and serve then ends the connection instead of sending that answer.
    if (in.read<std::int32_t>() != 0) in.fail();
    return answer(-41);
  }
  if (!read_values(in, mask->second)) return std::nullopt;
  std::string assignments;
  for (const ServerColumn& column : mask->second)
    assignments += (assignments.empty() ? "" : ", ") + quoted_name(column.name) + " = ?";
  Statement update = database_.prepare("UPDATE " + attribute_table(layer) + " SET " + assignments +
                                       " WHERE \"id\" = ?");
  if (!update.ready()) return database_failure();
  for (std::size_t i = 0; i < mask->second.size(); ++i)
    bind_value(update, static_cast<int>(i) + 1, mask->second[i]);
  // The id comes after the assigned values: with three columns in the mask it is parameter 4.
  update.bind(static_cast<int>(mask->second.size()) + 1, std::int64_t{id});
  if (update.run() != SQLITE_DONE) return database_failure();
  // SQLite counts the rows an UPDATE matches even when their values stay the same, so zero means
  // that this id has no attribute row.
  if (sqlite3_changes(database_.handle()) == 0) return answer(-39);
  return answer(server_code::ok);
}

// The maximum over an empty table is still one row, holding NULL, which SQLite reads as the
// integer 0; the first id is then 1.
std::int64_t Session::last_id(std::int32_t layer) {
  Statement last = database_.prepare("SELECT max(id) FROM " + feature_table(layer));
  return last.ready() && last.step() == SQLITE_ROW ? last.integer(0) : 0;
}

std::int32_t Session::insert_one(std::int32_t id, ServerFeature& feature, bool with_attributes,
                                 ByteReader& in) {
  const std::int32_t layer = feature.layer;
  std::vector<ServerColumn>* values = nullptr;
  // The values are read before any check of the feature, so a malformed list ends the connection
  // even when the feature itself would have been refused. Without a write mask the list must be
  // empty, and no attribute row is written.
  if (with_attributes) {
    const auto mask = write_masks_.find(layer);
    if (mask != write_masks_.end()) {
      if (!read_values(in, mask->second)) return server_code::failure;
      values = &mask->second;
    } else if (in.read<std::int32_t>() != 0) {
      in.fail();
      return server_code::failure;
    }
  }
  // If prepare_inserts fails it erases this very entry and the reference is left dangling, so the
  // code must be returned at once without touching `cached` again.
  InsertStatements& cached = inserts_[layer];
  if (!cached.prepared) {
    const std::int32_t code = prepare_inserts(layer, cached);
    if (code != server_code::ok) return code;
  }
  const auto type = static_cast<std::uint32_t>(feature.entity_type);
  // Type t needs bit t - 1 of the layer's mask: type 3 tests 1 << 2, or 0x04. The range check
  // comes first because a type of 0 would shift by a huge amount.
  if (type < 1 || type > 7 || (cached.entity_mask & (1U << (type - 1))) == 0)
    return entity_not_allowed;
  if (verify_feature(feature) != server_code::ok) return server_code::not_verified;
  // The id, the envelope and the reference point are set by the server, whatever the client sent,
  // and before the record is encoded, so the stored record agrees with the columns and the
  // envelope tree.
  feature.id = id;
  feature.envelope = envelope_of(feature.points);
  // The middle of the envelope. The sum is taken in 64 bits: bounds of 2000000000 and 2100000000
  // add up to 4100000000, too much for 32 bits, while their half, 2050000000, fits again.
  feature.reference = {
      static_cast<std::int32_t>((std::int64_t{feature.envelope.xmin} + feature.envelope.xmax) / 2),
      static_cast<std::int32_t>((std::int64_t{feature.envelope.ymin} + feature.envelope.ymax) / 2)};
  std::string bytes;
  ByteWriter out(bytes, wire_order);
  write_feature(out, feature);
  Statement& row = cached.feature;
  Statement& box = cached.envelope;
  const SystemEnvelope& e = feature.envelope;
  row.reset();
  row.bind(1, std::int64_t{id})
      .bind(2, std::int64_t{static_cast<std::int16_t>(feature.entity_type)});
  row.bind(3, std::int64_t{e.xmin}).bind(4, std::int64_t{e.ymin});
  row.bind(5, std::int64_t{e.xmax}).bind(6, std::int64_t{e.ymax});
  row.bind(7, std::int64_t{feature.range_min}).bind(8, std::int64_t{feature.range_max});
  row.bind_blob(9, bytes);
  box.reset();
  // The order here is xmin, xmax, ymin, ymax, as the R*Tree was created, unlike the xmin, ymin,
  // xmax, ymax of the row above. Swapping them would make searches miss features.
  box.bind(1, std::int64_t{id}).bind(2, std::int64_t{e.xmin}).bind(3, std::int64_t{e.xmax});
  box.bind(4, std::int64_t{e.ymin}).bind(5, std::int64_t{e.ymax});
  if (row.run() != SQLITE_DONE || box.run() != SQLITE_DONE) return server_code::database_failed;
  if (values != nullptr && cached.has_attributes)
    return write_attributes(layer, id, *values, false);
  return server_code::ok;
}

// Fills the layer's cache entry with its entity mask, whether it has attributes, and the two
// statements each insert runs. On failure the entry is erased, so the next insert starts afresh.
std::int32_t Session::prepare_inserts(std::int32_t layer, InsertStatements& cached) {
  const auto record = layer_record(layer);
  if (!record) {
    inserts_.erase(layer);
    return server_code::no_layer;
  }
  cached.entity_mask = record->entity_mask;
  cached.has_attributes = columns_of(layer).has_value();
  cached.feature = database_.prepare("INSERT INTO " + feature_table(layer) +
                                     " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
  cached.envelope =
      database_.prepare("INSERT INTO " + envelope_table(layer) + " VALUES(?, ?, ?, ?, ?)");
  if (!cached.feature.ready() || !cached.envelope.ready()) {
    inserts_.erase(layer);
    return server_code::database_failed;
  }
  cached.prepared = true;
  return server_code::ok;
}

// Stores one feature under a new id and answers with that id. The layer is checked before the
// reservation, so an unknown layer number does not start a counter.
Served Session::insert(ByteReader& in) {
  ServerFeature feature;
  if (!read_feature(in, feature)) return std::nullopt;
  const bool with_attributes = in.read<std::int32_t>() != 0;
  if (!in.ok()) return std::nullopt;
  if (!layer_record(feature.layer)) return answer(server_code::no_layer);
  const std::int32_t id = ids_.reserve(dataset_path_, feature.layer, 1, last_id(feature.layer));
  if (id == 0) return answer(-36);
  const std::int32_t code = insert_one(id, feature, with_attributes, in);
  // Tested before the code, because insert_one reports a malformed value list with a code of its
  // own that is not meant for the client.
  if (!in.ok()) return std::nullopt;
  if (code == server_code::database_failed) return database_failure();
  if (code != server_code::ok) return answer(code);
  Reply out;
  ByteWriter(out.payload, wire_order).write(id);
  return out;
}

// Reads what a search selects by: kind 0 for nothing, 1 for an envelope, 2 for a feature; any
// other kind breaks the protocol. A counted list of filters follows.
std::optional<SearchSetup> Session::read_setup(ByteReader& in) {
  SearchSetup setup;
  const auto kind = in.read<std::int32_t>();
  if (kind == 1) {
    setup.envelope = read_envelope(in);
  } else if (kind == 2) {
    ServerFeature feature;
    if (!read_feature(in, feature)) return std::nullopt;
    setup.feature = std::move(feature);
  } else if (kind != 0) {
    return std::nullopt;
  }
  const auto filters = in.read<std::int32_t>();
  // Each filter takes at least two numbers and a feature record, so a count the rest of the
  // request cannot hold is refused before the loop.
  if (!in.holds(filters, 2 * sizeof(std::int32_t) + feature_record_size)) return std::nullopt;
  for (std::int32_t i = 0; i < filters; ++i) {
    SearchFilter filter;
    filter.method = in.read<std::int32_t>();
    filter.include = in.read<std::int32_t>() != 0;
    if (!read_feature(in, filter.feature)) return std::nullopt;
    setup.filters.push_back(std::move(filter));
  }
  if (!in.ok()) return std::nullopt;
  return setup;
}

// Turns a selection into a cursor and answers with its first batch. `none_code` is the answer for
// an empty selection, which differs between searches and queries.
Reply Session::open_results(Results& results, std::variant<Ids, std::int32_t> found,
                            std::int32_t layer, bool ids_only, std::int32_t none_code) {
  // Cleared first, so a selection that fails or finds nothing also ends the one before it, and a
  // later request for more cannot continue the old results.
  results = {};
  if (auto* code = std::get_if<std::int32_t>(&found)) {
    if (*code == server_code::database_failed) return database_failure();
    return answer(*code);
  }
  const Ids& ids = std::get<Ids>(found);
  if (ids.empty()) return answer(none_code);
  results = {.active = true, .ids_only = ids_only, .layer = layer, .items = {}, .next = 0};
  results.items.reserve(ids.size());
  for (const std::int32_t id : ids)
    results.items.emplace_back(layer, id);
  return next_batch(results);
}

// Sends the next part of a cursor as a count, a flag for whether more follows, and the items.
// After the last part the cursor is inactive, and another request gets out_of_context.
Reply Session::next_batch(Results& results) {
  if (!results.active) return answer(server_code::out_of_context);
  std::string items;
  ByteWriter writer(items, wire_order);
  std::int32_t count = 0;
  // The size is tested before an item is added, so a batch can run past `batch_bytes` by one
  // feature. That limit is a quarter of a frame, which leaves room for it.
  while (results.next < results.items.size() && count < frame_batch && items.size() < batch_bytes) {
    const auto [layer, id] = results.items[results.next++];
    if (results.ids_only) {
      writer.write(layer);
      writer.write(id);
    } else {
      const std::int32_t code = append_feature(writer, layer, id);
      if (code == server_code::no_feature) continue;  // removed since the selection was made
      if (code != server_code::ok) return database_failure();
    }
    ++count;
  }
  // Skipped features do not count, so the last batch may hold fewer items than the selection had
  // left, or none at all.
  const bool more = results.next < results.items.size();
  if (!more) results.active = false;
  Reply out;
  ByteWriter head(out.payload, wire_order);
  head.write(count);
  head.write(std::int32_t{more ? 1 : 0});
  out.payload += items;
  return out;
}

// The whole selection is made here, and search_more just steps through it. The setup comes after
// the where-clause in the request and has to be read before the layer is checked, so that a
// malformed one is noticed.
Served Session::search_first(ByteReader& in) {
  const auto layer = in.read<std::int32_t>();
  const auto method = in.read<std::int32_t>();
  const bool ids_only = in.read<std::int32_t>() != 0;
  const std::string where(in.counted());
  const auto setup = read_setup(in);
  if (!setup || !in.ok()) return std::nullopt;
  if (!layer_record(layer)) return answer(server_code::no_layer);
  return open_results(
      search_, search_ids(database_, layer, columns_of(layer).has_value(), method, where, *setup),
      layer, ids_only, server_code::search_end);
}

Served Session::search_more(ByteReader& /*in*/) { return next_batch(search_); }

Served Session::query_first(ByteReader& in) {
  const auto layer = in.read<std::int32_t>();
  const bool ids_only = in.read<std::int32_t>() != 0;
  const std::string where(in.counted());
  if (!in.ok()) return std::nullopt;
  if (!layer_record(layer)) return answer(server_code::no_layer);
  return open_results(query_, query_ids(database_, layer, columns_of(layer).has_value(), where),
                      layer, ids_only, server_code::stream_end);
}

Served Session::query_more(ByteReader& /*in*/) { return next_batch(query_); }

// Mode 1 starts the log afresh by removing what is stored under the name; mode 2 needs a log that
// exists. A log is nothing but its rows, so one opened in mode 1 and never added to is not found
// in mode 2.
Served Session::log_open(ByteReader& in) {
  const std::string name(in.counted());
  const auto mode = in.read<std::int32_t>();
  if (!in.ok()) return std::nullopt;
  if (name.empty() || (mode != 1 && mode != 2)) return answer(server_code::bad_parameter);
  if (mode == 1) {
    Statement clear = database_.prepare("DELETE FROM logs WHERE name = ?");
    if (clear.bind_text(1, name).run() != SQLITE_DONE) return database_failure();
  } else {
    Statement exists = database_.prepare("SELECT 1 FROM logs WHERE name = ? LIMIT 1");
    if (exists.bind_text(1, name).step() != SQLITE_ROW) return answer(server_code::no_log);
  }
  // Handles start at 1 and are not used again within a session, so a closed handle cannot come to
  // mean another log.
  const std::int32_t handle = next_log_++;
  logs_[handle] = {name, mode};
  Reply out;
  ByteWriter(out.payload, wire_order).write(handle);
  return out;
}

Served Session::log_close(ByteReader& in) {
  const auto handle = in.read<std::int32_t>();
  if (!in.ok()) return std::nullopt;
  return answer(logs_.erase(handle) > 0 ? server_code::ok : -45);
}

Served Session::log_delete(ByteReader& in) {
  const std::string name(in.counted());
  if (!in.ok()) return std::nullopt;
  Statement clear = database_.prepare("DELETE FROM logs WHERE name = ?");
  if (clear.bind_text(1, name).run() != SQLITE_DONE) return database_failure();
  return answer(sqlite3_changes(database_.handle()) > 0 ? server_code::ok : server_code::no_log);
}

// The count is sent as the reply code itself, with no payload; negative codes remain the errors.
Served Session::log_count(ByteReader& in) {
  const auto handle = in.read<std::int32_t>();
  if (!in.ok()) return std::nullopt;
  const auto log = logs_.find(handle);
  if (log == logs_.end()) return answer(-45);
  Statement count = database_.prepare("SELECT count(*) FROM logs WHERE name = ?");
  if (count.bind_text(1, log->second.first).step() != SQLITE_ROW) return database_failure();
  return answer(static_cast<std::int32_t>(count.integer(0)));
}

// Appends ids to a log opened in mode 1; an unknown handle or another mode gives -45. Positions go
// on from the highest stored one: after position 4 the ids 7 and 9 get 5 and 6. This keeps the
// order of several additions for log_items.
std::int32_t Session::add_to_log(std::int32_t handle, std::int32_t layer, const Ids& ids) {
  const auto log = logs_.find(handle);
  if (log == logs_.end() || log->second.second != 1) return -45;
  Statement last = database_.prepare("SELECT coalesce(max(position), 0) FROM logs WHERE name = ?");
  if (last.bind_text(1, log->second.first).step() != SQLITE_ROW)
    return server_code::database_failed;
  std::int64_t position = last.integer(0);
  Statement add = database_.prepare("INSERT INTO logs VALUES(?, ?, ?, ?)");
  for (const std::int32_t id : ids) {
    add.reset();
    add.bind_text(1, log->second.first).bind(2, ++position);
    add.bind(3, std::int64_t{layer}).bind(4, std::int64_t{id});
    if (add.run() != SQLITE_DONE) return server_code::database_failed;
  }
  return server_code::ok;
}

Served Session::log_query(ByteReader& in) {
  const auto handle = in.read<std::int32_t>();
  const auto layer = in.read<std::int32_t>();
  const std::string where(in.counted());
  if (!in.ok()) return std::nullopt;
  if (!layer_record(layer)) return answer(server_code::no_layer);
  return log_found(handle, layer,
                   query_ids(database_, layer, columns_of(layer).has_value(), where));
}

Served Session::log_search(ByteReader& in) {
  const auto handle = in.read<std::int32_t>();
  const auto layer = in.read<std::int32_t>();
  const auto method = in.read<std::int32_t>();
  const std::string where(in.counted());
  const auto setup = read_setup(in);
  if (!setup || !in.ok()) return std::nullopt;
  if (!layer_record(layer)) return answer(server_code::no_layer);
  return log_found(
      handle, layer,
      search_ids(database_, layer, columns_of(layer).has_value(), method, where, *setup));
}

Served Session::log_add(ByteReader& in) {
  const auto handle = in.read<std::int32_t>();
  const auto layer = in.read<std::int32_t>();
  const auto id = in.read<std::int32_t>();
  if (!in.ok()) return std::nullopt;
  // A single id goes the same way as a selection, as a list of one. Neither the layer nor the
  // feature is looked up, so a log may hold entries that do not exist.
  return log_found(handle, layer, Ids{id});
}

Reply Session::log_found(std::int32_t handle, std::int32_t layer,
                         const std::variant<Ids, std::int32_t>& found) {
  if (const auto* code = std::get_if<std::int32_t>(&found)) return answer(*code);
  const std::int32_t code = add_to_log(handle, layer, std::get<Ids>(found));
  return code == server_code::database_failed ? database_failure() : answer(code);
}

// Loads a log in the order it was written. Nothing means the read failed, while an empty list
// means there is no such log; callers answer the two differently.
std::optional<LogItems> Session::log_items(const std::string& name) {
  Statement read = database_.prepare("SELECT layer, id FROM logs WHERE name = ? ORDER BY position");
  if (!read.ready()) return std::nullopt;
  read.bind_text(1, name);
  LogItems items;
  int result = SQLITE_ROW;
  while ((result = read.step()) == SQLITE_ROW)
    items.emplace_back(static_cast<std::int32_t>(read.integer(0)),
                       static_cast<std::int32_t>(read.integer(1)));
  // The loop ends at the first result that is not a row. Only SQLITE_DONE is the true end;
  // anything else would pass off a partial log as the whole.
  if (result != SQLITE_DONE) return std::nullopt;
  return items;
}

// Opens a log as the query cursor, so query_more fetches the rest. Only layer and id pairs are
// sent, each with the layer from its own log entry, and the cursor's own layer stays 0.
Served Session::log_open_read(ByteReader& in) {
  const std::string name(in.counted());
  if (!in.ok()) return std::nullopt;
  query_ = {};
  auto items = log_items(name);
  if (!items) return database_failure();
  if (items->empty()) return answer(server_code::stream_end);
  query_ = {.active = true, .ids_only = true, .layer = 0, .items = std::move(*items), .next = 0};
  return next_batch(query_);
}

// Deletes the features a log names, all of them or none, and leaves the log itself in place. The
// entries are loaded before the first delete, so no read is still open while the tables change.
Served Session::delete_logged(ByteReader& in) {
  const std::string name(in.counted());
  if (!in.ok()) return std::nullopt;
  const auto items = log_items(name);
  if (!items) return database_failure();
  if (items->empty()) return answer(server_code::no_log);
  if (database_.execute("SAVEPOINT logged") != SQLITE_OK) return database_failure();
  for (const auto& [layer, id] : *items) {
    // Entries of layers that are gone are passed over, since there is no table to delete from. An
    // id that was logged twice does no harm, because deleting a missing row succeeds.
    if (layer_record(layer) && delete_one(layer, id) != server_code::ok) {
      const Reply failed = database_failure();
      static_cast<void>(database_.execute("ROLLBACK TO logged; RELEASE logged"));
      return failed;
    }
  }
  return database_.execute("RELEASE logged") == SQLITE_OK ? answer(server_code::ok)
                                                          : database_failure();
}

Served Session::begin_transaction(ByteReader& /*in*/) {
  if (database_.in_transaction()) return answer(transaction_open);
  return database_.execute("BEGIN") == SQLITE_OK ? answer(server_code::ok) : database_failure();
}

Served Session::commit(ByteReader& /*in*/) {
  // A stream load holds a transaction of its own. Committing it here would leave `loading_` set
  // with no transaction behind it.
  if (loading_) return answer(-52);
  if (!database_.in_transaction()) return answer(server_code::ok);
  // A commit that meets a reader's lock leaves the transaction open for a later try.
  return database_.execute("COMMIT") == SQLITE_OK ? answer(server_code::ok) : database_failure();
}

// Begins a load: it opens a transaction that lasts until stream_load_end and answers with the
// first id and the size of a block for the client to number its features from. An open transaction
// is refused, since the load needs its own.
Served Session::stream_load_start(ByteReader& in) {
  const auto layer = in.read<std::int32_t>();
  static_cast<void>(in.read<std::int32_t>());
  const auto per_frame = in.read<std::int32_t>();
  if (!in.ok()) return std::nullopt;
  if (loading_ || database_.in_transaction()) return answer(transaction_open);
  if (!layer_record(layer)) return answer(server_code::no_layer);
  if (database_.execute("BEGIN") != SQLITE_OK) return database_failure();
  loading_ = true;
  load_layer_ = layer;
  // A request for 0 or fewer ids per frame becomes 1, and one above `frame_batch` becomes
  // `frame_batch`, the most features stream_insert takes in a frame.
  load_block_ = std::clamp(per_frame, 1, frame_batch);
  const std::int32_t first = ids_.reserve(dataset_path_, layer, load_block_, last_id(layer));
  if (first == 0) return answer(-36);
  Reply out;
  ByteWriter writer(out.payload, wire_order);
  writer.write(first);
  writer.write(load_block_);
  return out;
}

// Stores a frame of features under the ids the client gives them and answers with a fresh block.
// With a block of 100 and a last id of 40 at the start, the first block begins at 41 and the next
// at 141, even if not all of the first was used.
Served Session::stream_insert(ByteReader& in) {
  const auto layer = in.read<std::int32_t>();
  const auto count = in.read<std::int32_t>();
  if (!in.ok() || count < 0 || count > frame_batch ||
      !in.holds(count, sizeof(std::int32_t) + feature_record_size))
    return std::nullopt;
  if (!loading_ || layer != load_layer_) return answer(server_code::out_of_context);
  for (std::int32_t i = 0; i < count; ++i) {
    // Drawn once for each feature, so a fault can strike in the middle of a frame. serve leaves
    // this operation out so that it is not counted twice.
    const Fault fault = settings_.faults.next(ServerOperation::stream_insert);
    if (fault == Fault::close) return std::nullopt;
    const auto id = in.read<std::int32_t>();
    ServerFeature feature;
    if (!read_feature(in, feature)) return std::nullopt;
    const bool with_attributes = in.read<std::int32_t>() != 0;
    if (fault == Fault::fail) return answer(server_code::log_io);
    if (!in.ok() || feature.layer != layer) return std::nullopt;
    const std::int32_t code = insert_one(id, feature, with_attributes, in);
    if (!in.ok()) return std::nullopt;
    if (code == server_code::database_failed) return database_failure();
    // The first refused feature ends the frame. Those before it stay in the open transaction, and
    // the load goes on until it is ended.
    if (code != server_code::ok) return answer(code);
  }
  const std::int32_t first = ids_.reserve(dataset_path_, layer, load_block_, last_id(layer));
  if (first == 0) return answer(-36);
  Reply out;
  ByteWriter writer(out.payload, wire_order);
  writer.write(first);
  writer.write(load_block_);
  return out;
}

Served Session::stream_load_end(ByteReader& /*in*/) {
  if (!loading_) return answer(server_code::out_of_context);
  // If the commit fails, `loading_` stays set and the transaction stays with the load, so the
  // client can send the same request again.
  if (database_.execute("COMMIT") != SQLITE_OK) return database_failure();
  loading_ = false;
  return answer(server_code::ok);
}

}  // namespace

// Runs a session on a connected socket and closes the socket at the end, so the caller must not
// use or close it afterwards. The inner block destroys the session first: its statements and
// database are gone before the peer sees the connection close.
void serve_connection(ServerSettings& settings, IdBlocks& ids, int socket) {
  {
    Session session(settings, ids, socket);
    session.run();
  }
  ::close(socket);
}

}  // namespace zor::layerserver
