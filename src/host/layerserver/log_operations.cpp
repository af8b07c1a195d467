/*
 * Serves the requests about logs, which are named lists of layer and id pairs kept as rows of the
 * logs table. Opening a name gives a handle, held in logs_, by which the log is then counted,
 * added to and closed; deleting a log, reading it back and deleting its features go by the name.
 * Queries, searches and single ids meet in log_found, which appends them through add_to_log. A log
 * exists only as its rows, so by name an empty one is the same as none. A request that cannot be
 * read in full returns std::nullopt before anything is changed.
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

// Mode 1 empties the log and gives the handle that add_to_log accepts; mode 2 opens a log that has
// rows and leaves them as they are.
Served Session::log_open(ByteReader& in) {
  const std::string name(in.counted());
  const auto mode = in.read<std::int32_t>();
  if (!in.ok()) return std::nullopt;
  if (name.empty() || (mode != 1 && mode != 2)) return answer(server_code::bad_parameter);
  if (mode == 1) {
    Statement clear = database_.prepare("DELETE FROM logs WHERE name = ?");
    if (clear.bind_text(1, name).run() != SQLITE_DONE) return database_failure();
  } else {
    // A log opened in mode 1 but never added to has no row, so mode 2 answers no_log for it.
    Statement exists = database_.prepare("SELECT 1 FROM logs WHERE name = ? LIMIT 1");
    if (exists.bind_text(1, name).step() != SQLITE_ROW) return answer(server_code::no_log);
  }
  // Taking the next number, not a freed one, keeps a closed handle from naming a later log.
  const std::int32_t handle = next_log_++;
  logs_[handle] = {name, mode};
  Reply out;
  ByteWriter(out.payload, wire_order).write(handle);
  return out;
}

Served Session::log_close(ByteReader& in) {
  const auto handle = in.read<std::int32_t>();
  if (!in.ok()) return std::nullopt;
  // Only the handle goes; the rows stay and can still be read by name.
  return answer(logs_.erase(handle) > 0 ? server_code::ok : -45);
}

Served Session::log_delete(ByteReader& in) {
  const std::string name(in.counted());
  if (!in.ok()) return std::nullopt;
  Statement clear = database_.prepare("DELETE FROM logs WHERE name = ?");
  if (clear.bind_text(1, name).run() != SQLITE_DONE) return database_failure();
  // The count of changes is that of the last completed statement, so it is read right after the
  // DELETE.
  return answer(sqlite3_changes(database_.handle()) > 0 ? server_code::ok : server_code::no_log);
}

Served Session::log_count(ByteReader& in) {
  const auto handle = in.read<std::int32_t>();
  if (!in.ok()) return std::nullopt;
  const auto log = logs_.find(handle);
  if (log == logs_.end()) return answer(-45);
  Statement count = database_.prepare("SELECT count(*) FROM logs WHERE name = ?");
  if (count.bind_text(1, log->second.first).step() != SQLITE_ROW) return database_failure();
  // The count travels where other replies have their code: 0 for a log without rows.
  return answer(static_cast<std::int32_t>(count.integer(0)));
}

// Appends the ids in the order given, behind the rows already there: after position 7, the ids 4
// and 9 get positions 8 and 9. The handle must be open in mode 1, else the result is -45. An empty
// list writes nothing and is ok.
std::int32_t Session::add_to_log(std::int32_t handle, std::int32_t layer, const Ids& ids) {
  const auto log = logs_.find(handle);
  if (log == logs_.end() || log->second.second != 1) return -45;
  // max over no rows is NULL; coalesce makes it 0, so a log's first row gets position 1.
  Statement last = database_.prepare("SELECT coalesce(max(position), 0) FROM logs WHERE name = ?");
  if (last.bind_text(1, log->second.first).step() != SQLITE_ROW)
    return server_code::database_failed;
  std::int64_t position = last.integer(0);
  Statement add = database_.prepare("INSERT INTO logs VALUES(?, ?, ?, ?)");
  for (const std::int32_t id : ids) {
    // SQLite takes no new bindings on a statement that has run until it is reset.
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
  // The handle is checked only in add_to_log, after the query, so a request with both wrong
  // answers no_layer.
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
  // Neither the layer nor the id is looked up here, so a log can name features that do not exist.
  return log_found(handle, layer, Ids{id});
}

Reply Session::log_found(std::int32_t handle, std::int32_t layer,
                         const std::variant<Ids, std::int32_t>& found) {
  // A search that failed holds its code in place of ids; it is passed on and the log is not
  // touched.
  if (const auto* code = std::get_if<std::int32_t>(&found)) return answer(*code);
  const std::int32_t code = add_to_log(handle, layer, std::get<Ids>(found));
  return code == server_code::database_failed ? database_failure() : answer(code);
}

std::optional<LogItems> Session::log_items(const std::string& name) {
  Statement read = database_.prepare("SELECT layer, id FROM logs WHERE name = ? ORDER BY position");
  if (!read.ready()) return std::nullopt;
  read.bind_text(1, name);
  LogItems items;
  int result = SQLITE_ROW;
  while ((result = read.step()) == SQLITE_ROW)
    items.emplace_back(static_cast<std::int32_t>(read.integer(0)),
                       static_cast<std::int32_t>(read.integer(1)));
  // A read that breaks off gives nothing, so that a partial list is not taken for the whole log.
  if (result != SQLITE_DONE) return std::nullopt;
  return items;
}

Served Session::log_open_read(ByteReader& in) {
  const std::string name(in.counted());
  if (!in.ok()) return std::nullopt;
  // Any earlier stream is dropped first, so a failed or empty open leaves none to read from.
  query_ = {};
  auto items = log_items(name);
  if (!items) return database_failure();
  if (items->empty()) return answer(server_code::stream_end);
  // The items are held in memory, so later changes to the log do not alter this stream. Layer is 0
  // because each item carries its own.
  query_ = {.active = true, .ids_only = true, .layer = 0, .items = std::move(*items), .next = 0};
  return next_batch(query_);
}

Served Session::delete_logged(ByteReader& in) {
  const std::string name(in.counted());
  if (!in.ok()) return std::nullopt;
  const auto items = log_items(name);
  if (!items) return database_failure();
  if (items->empty()) return answer(server_code::no_log);
  // The savepoint makes the deletions one unit: all of them stand, or none.
  if (database_.execute("SAVEPOINT logged") != SQLITE_OK) return database_failure();
  for (const auto& [layer, id] : *items) {
    // Items of a layer that is gone are passed over and do not fail the request.
    if (layer_record(layer) && delete_one(layer, id) != server_code::ok) {
      // The reply is made before the rollback, whose own statements would replace the error that
      // SQLite holds for the connection.
      const Reply failed = database_failure();
      // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE then ends it.
      static_cast<void>(database_.execute("ROLLBACK TO logged; RELEASE logged"));
      return failed;
    }
  }
  return database_.execute("RELEASE logged") == SQLITE_OK ? answer(server_code::ok)
                                                          : database_failure();
}

}  // namespace zor::layerserver
