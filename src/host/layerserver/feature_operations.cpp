/*
 * Serves the feature requests: it reads, searches, inserts, updates and deletes features in the
 * tables of a layer. A handler takes its arguments from the reader in wire order and gives back
 * nothing when they cannot be read, else a reply or a refusal code. Searches keep their hits in a
 * cursor on the session, which later calls page through. Single and streamed inserts both end in
 * insert_one, which uses statements cached for each layer. A streamed load has to be started first
 * and holds one transaction open until its end call commits.
 */
#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/layerserver/attributes.h"
#include "host/layerserver/connection.h"
#include "host/layerserver/datasets.h"
#include "host/layerserver/searches.h"
#include "host/layerserver/sqlite.h"
#include "platform/server_client/feature_checks.h"
#include "platform/server_client/wire.h"
#include "support/text.h"

namespace zor::layerserver {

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

// Writes the stored record, then a column count and the values of the layer's read mask. On
// no_feature nothing has been written, which next_batch relies on; on database_failed the record
// may already be in the buffer, so the caller has to discard it.
std::int32_t Session::append_feature(ByteWriter& out, std::int32_t layer, std::int32_t id) {
  Statement read =
      database_.prepare("SELECT record FROM " + feature_table(layer) + " WHERE id = ?");
  if (!read.ready()) return server_code::database_failed;
  if (read.bind(1, std::int64_t{id}).step() != SQLITE_ROW) return server_code::no_feature;
  out.bytes(read.blob(0));
  const auto mask = read_masks_.find(layer);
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
  const bool found = values.bind(1, std::int64_t{id}).step() == SQLITE_ROW;
  out.write(static_cast<std::int32_t>(columns.size()));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // The mask's own columns serve as the buffer and still hold the values of the feature read
    // before. A feature without an attribute row has to clear them, or it would be sent with that
    // feature's values.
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

// Takes the id out of each table, so that the R*Tree keeps no envelope without a feature. A DELETE
// that matches no row also ends in SQLITE_DONE, so delete_feature looks for the feature first.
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

// Fills the columns of a write mask in place. Values are matched to columns by position, so a
// count that differs from the mask's size marks the reader as failed.
bool Session::read_values(ByteReader& in, std::vector<ServerColumn>& columns) {
  const auto count = in.read<std::int32_t>();
  if (count != static_cast<std::int32_t>(columns.size())) {
    in.fail();
    return false;
  }
  for (ServerColumn& column : columns)
    if (!read_column_value(in, column)) return false;
  return in.ok();
}

// Prepares the insert on first use and keeps it in the layer's cache entry. Its column names come
// from the mask of that moment, so set_attribute_mask has to drop the entry when the mask changes.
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
  for (std::size_t i = 0; i < values.size(); ++i)
    bind_value(statement, static_cast<int>(i) + 2, values[i]);
  return statement.run() == SQLITE_DONE ? server_code::ok : server_code::database_failed;
}

Served Session::update_attributes(ByteReader& in) {
  const auto layer = in.read<std::int32_t>();
  const auto id = in.read<std::int32_t>();
  if (!in.ok()) return std::nullopt;
  const auto mask = write_masks_.find(layer);
  // Without a write mask there is nothing to update, but the count is still read, and a count
  // other than 0 marks the request as malformed.
  if (mask == write_masks_.end()) {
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
  // The id comes last in the UPDATE text: with three masked columns the values take parameters 1
  // to 3 and the id takes 4.
  for (std::size_t i = 0; i < mask->second.size(); ++i)
    bind_value(update, static_cast<int>(i) + 1, mask->second[i]);
  update.bind(static_cast<int>(mask->second.size()) + 1, std::int64_t{id});
  if (update.run() != SQLITE_DONE) return database_failure();
  // An UPDATE that finds no row is no error to SQLite, so only the change count tells that the
  // feature has no attribute row.
  if (sqlite3_changes(database_.handle()) == 0) return answer(-39);
  return answer(server_code::ok);
}

// max over an empty table still yields one row, holding NULL, which SQLite converts to 0; a failed
// read gives 0 as well.
std::int64_t Session::last_id(std::int32_t layer) {
  Statement last = database_.prepare("SELECT max(id) FROM " + feature_table(layer));
  return last.ready() && last.step() == SQLITE_ROW ? last.integer(0) : 0;
}

// Shared by insert and stream_insert. It reads the attribute values from the request itself, so
// callers have to test in.ok() before they use the code. Whatever id, envelope and reference point
// the feature came with is overwritten.
std::int32_t Session::insert_one(std::int32_t id, ServerFeature& feature, bool with_attributes,
                                 ByteReader& in) {
  const std::int32_t layer = feature.layer;
  std::vector<ServerColumn>* values = nullptr;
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
  InsertStatements& cached = inserts_[layer];
  if (!cached.prepared) {
    const std::int32_t code = prepare_inserts(layer, cached);
    if (code != server_code::ok) return code;
  }
  // Entity type t needs bit t - 1 of the layer's mask, so type 3 needs the value 4. A negative
  // type becomes a large unsigned number and is refused, and the range test comes first to keep
  // the shift within bounds.
  const auto type = static_cast<std::uint32_t>(feature.entity_type);
  if (type < 1 || type > 7 || (cached.entity_mask & (1U << (type - 1))) == 0)
    return entity_not_allowed;
  if (verify_feature(feature) != server_code::ok) return server_code::not_verified;
  feature.id = id;
  feature.envelope = envelope_of(feature.points);
  // The middle of the envelope, summed in 64 bits because two 32-bit coordinates can overflow. The
  // division drops the fraction towards zero: 10 and 15 give 12, -15 and 10 give -2.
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
  // The R*Tree takes both x bounds before the y bounds, while the feature table takes xmin, ymin,
  // xmax, ymax, so the two lists of values cannot be shared.
  box.bind(1, std::int64_t{id}).bind(2, std::int64_t{e.xmin}).bind(3, std::int64_t{e.xmax});
  box.bind(4, std::int64_t{e.ymin}).bind(5, std::int64_t{e.ymax});
  if (row.run() != SQLITE_DONE || box.run() != SQLITE_DONE) return server_code::database_failed;
  if (values != nullptr && cached.has_attributes)
    return write_attributes(layer, id, *values, false);
  return server_code::ok;
}

// Fills the layer's cache entry. On failure the entry is erased, which leaves `cached` dangling,
// so the caller has to return at once without touching it. The attribute insert is left to
// write_attributes, since its columns depend on the write mask.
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

Served Session::insert(ByteReader& in) {
  ServerFeature feature;
  if (!read_feature(in, feature)) return std::nullopt;
  const bool with_attributes = in.read<std::int32_t>() != 0;
  if (!in.ok()) return std::nullopt;
  if (!layer_record(feature.layer)) return answer(server_code::no_layer);
  const std::int32_t id = ids_.reserve(dataset_path_, feature.layer, 1, last_id(feature.layer));
  if (id == 0) return answer(-36);
  const std::int32_t code = insert_one(id, feature, with_attributes, in);
  if (!in.ok()) return std::nullopt;
  if (code == server_code::database_failed) return database_failure();
  if (code != server_code::ok) return answer(code);
  Reply out;
  ByteWriter(out.payload, wire_order).write(id);
  return out;
}

// Reads what limits a search: kind 0 brings no shape, 1 an envelope and 2 a whole feature, and
// another kind makes the request unreadable. The list of filters follows in each case.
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

// Starts a cursor over `found`. The old cursor is cleared first, so after a failed or empty
// selection a follow-up call answers out_of_context rather than going on with older hits.
// `none_code` lets searches and queries report an empty result in their own way.
Reply Session::open_results(Results& results, std::variant<Ids, std::int32_t> found,
                            std::int32_t layer, bool ids_only, std::int32_t none_code) {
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

// Sends a count, a flag for more, and the items, which are gathered apart because the count is
// known only at the end. When whole features are sent and the second of three hits has since been
// deleted, a frame can carry count 2 and flag 0.
Reply Session::next_batch(Results& results) {
  if (!results.active) return answer(server_code::out_of_context);
  std::string items;
  ByteWriter writer(items, wire_order);
  std::int32_t count = 0;
  // The size is tested before an item is added, so a frame can pass batch_bytes by up to one item,
  // and a large feature still gets through.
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
  const bool more = results.next < results.items.size();
  if (!more) results.active = false;
  Reply out;
  ByteWriter head(out.payload, wire_order);
  head.write(count);
  head.write(std::int32_t{more ? 1 : 0});
  out.payload += items;
  return out;
}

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

Served Session::stream_load_start(ByteReader& in) {
  const auto layer = in.read<std::int32_t>();
  static_cast<void>(in.read<std::int32_t>());
  const auto per_frame = in.read<std::int32_t>();
  if (!in.ok()) return std::nullopt;
  // SQLite has no nested BEGIN, so a load cannot start within another load or open transaction.
  if (loading_ || database_.in_transaction()) return answer(transaction_open);
  if (!layer_record(layer)) return answer(server_code::no_layer);
  if (database_.execute("BEGIN") != SQLITE_OK) return database_failure();
  loading_ = true;
  load_layer_ = layer;
  // A frame size of 0 or less becomes 1, and one above frame_batch becomes frame_batch, so that a
  // full block still passes the count limit of stream_insert.
  load_block_ = std::clamp(per_frame, 1, frame_batch);
  return next_id_block();
}

// Reserves the ids for the next frame in place of the current range. A first id of 101 and a block
// of 5 give 101 to 105; the end is worked out in 64 bits, since the sum may pass the 32-bit range.
Reply Session::next_id_block() {
  const std::int32_t first =
      ids_.reserve(dataset_path_, load_layer_, load_block_, last_id(load_layer_));
  if (first == 0) return answer(-36);
  load_next_id_ = first;
  load_last_id_ = std::int64_t{first} + load_block_ - 1;
  Reply out;
  ByteWriter writer(out.payload, wire_order);
  writer.write(first);
  writer.write(load_block_);
  return out;
}

Served Session::stream_insert(ByteReader& in) {
  const auto layer = in.read<std::int32_t>();
  const auto count = in.read<std::int32_t>();
  if (!in.ok() || count < 0 || count > frame_batch ||
      !in.holds(count, sizeof(std::int32_t) + feature_record_size))
    return std::nullopt;
  if (!loading_ || layer != load_layer_) return answer(server_code::out_of_context);
  for (std::int32_t i = 0; i < count; ++i) {
    const Fault fault = settings_.faults.next(ServerOperation::stream_insert);
    if (fault == Fault::close) return std::nullopt;
    const auto id = in.read<std::int32_t>();
    ServerFeature feature;
    if (!read_feature(in, feature)) return std::nullopt;
    const bool with_attributes = in.read<std::int32_t>() != 0;
    if (fault == Fault::fail) return answer(server_code::log_io);
    // The ids are the block's, in order: a client numbers nothing else.
    if (!in.ok() || feature.layer != layer || id != load_next_id_ || id > load_last_id_)
      return std::nullopt;
    // Moved on before the insert, so a feature that insert_one refuses uses up its id.
    ++load_next_id_;
    const std::int32_t code = insert_one(id, feature, with_attributes, in);
    if (!in.ok()) return std::nullopt;
    if (code == server_code::database_failed) return database_failure();
    if (code != server_code::ok) return answer(code);
  }
  return next_id_block();
}

Served Session::stream_load_end(ByteReader& /*in*/) {
  if (!loading_) return answer(server_code::out_of_context);
  if (database_.execute("COMMIT") != SQLITE_OK) return database_failure();
  // Cleared only once COMMIT has succeeded; after a failure the session still counts as loading,
  // and the end call can be sent again.
  loading_ = false;
  return answer(server_code::ok);
}

}  // namespace zor::layerserver
