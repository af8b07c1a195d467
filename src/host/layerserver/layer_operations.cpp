/*
 * Keeps the layers of a dataset: it creates, describes, lists, locks and deletes them, makes their
 * attribute tables and chooses the columns that feature requests read and write. A layer is a row
 * with an encoded record in `layers`, a set of tables named after its number and, once it has
 * attributes, rows in `columns`. layer_record and columns_of read these afresh on each call and
 * serve the handlers as existence checks. Creating and deleting run in a savepoint, and a change
 * to a layer's columns or masks also drops the session's cached inserts.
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

// Gives nothing for an unknown number, but also when the query fails or the stored record cannot
// be read, so a no_layer answer can stand for all three.
std::optional<ServerLayerInfo> Session::layer_record(std::int32_t number) {
  Statement read = database_.prepare("SELECT record FROM layers WHERE number = ?");
  if (!read.ready() || read.bind(1, std::int64_t{number}).step() != SQLITE_ROW) return std::nullopt;
  ByteReader in(read.blob(0), wire_order);
  ServerLayerInfo layer;
  if (!read_layer(in, layer)) return std::nullopt;
  return layer;
}

// Writes the whole record, so a change has to start from a layer read through layer_record. Number
// and name also have columns of their own, by which layer_by_name and create_layer search without
// decoding records.
bool Session::store_layer(const ServerLayerInfo& layer) {
  std::string record;
  ByteWriter out(record, wire_order);
  write_layer(out, layer);
  Statement write = database_.prepare("INSERT OR REPLACE INTO layers VALUES(?, ?, ?)");
  write.bind(1, std::int64_t{layer.number}).bind_text(2, layer.name).bind_blob(3, record);
  return write.ready() && write.run() == SQLITE_DONE;
}

namespace {

Reply layer_reply(const std::optional<ServerLayerInfo>& layer) {
  if (!layer) return answer(server_code::no_layer);
  Reply out;
  ByteWriter writer(out.payload, wire_order);
  write_layer(writer, *layer);
  return out;
}

}  // namespace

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

Served Session::list_layers(ByteReader& /*in*/) {
  Statement all = database_.prepare("SELECT record FROM layers ORDER BY number");
  if (!all.ready()) return database_failure();
  std::string records;
  ByteWriter writer(records, wire_order);
  std::int32_t count = 0;
  while (all.step() == SQLITE_ROW) {
    ByteReader record(all.blob(0), wire_order);
    ServerLayerInfo layer;
    // One unreadable record fails the whole list, where layer_record would treat it as a missing
    // layer.
    if (!read_layer(record, layer)) return database_failure();
    write_layer(writer, layer);
    ++count;
  }
  Reply out;
  ByteWriter(out.payload, wire_order).write(count);
  out.payload += records;
  return out;
}

Served Session::layer_statistics(ByteReader& in) {
  const auto layer = in.read<std::int32_t>();
  const auto whole = in.read<std::int32_t>();
  const std::string where(in.counted());
  if (!in.ok()) return std::nullopt;
  if (!layer_record(layer)) return answer(server_code::no_layer);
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
  // Aggregates without GROUP BY give one row even when no feature is selected; its values are then
  // NULL, which SQLite converts to 0.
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
  // Only the load_only bit changes, so the entity bits in the same mask survive, and setting it
  // twice is the same as setting it once.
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
  // Locks are noted by layer number alone: the mode is checked but not kept, and a single
  // unlock_layer clears the layer however often it was locked.
  locked_.insert(layer);
  return answer(server_code::ok);
}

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

// Checks the request before it changes the database, then makes both tables and the layer's row in
// one savepoint, so that a failure leaves none of them behind.
Served Session::create_layer(ByteReader& in) {
  ServerLayerInfo layer;
  const bool read = read_layer(in, layer);
  static_cast<void>(in.read<std::int32_t>());
  static_cast<void>(in.read<std::int32_t>());
  if (!read || !in.ok()) return std::nullopt;
  if (layer.number < 1 || layer.number > highest_layer)
    return answer(server_code::layer_number_range);
  if ((layer.entity_mask & entity_bits) == 0 || (layer.entity_mask & ~known_flags) != 0)
    return answer(server_code::bad_entity_mask);
  if (layer.grid_size < 0) return answer(-33);
  if (layer.name.empty()) return answer(empty_layer_name);
  Statement taken = database_.prepare("SELECT 1 FROM layers WHERE number = ? OR name = ?");
  taken.bind(1, std::int64_t{layer.number}).bind_text(2, layer.name);
  if (!taken.ready()) return database_failure();
  if (taken.step() == SQLITE_ROW) return answer(server_code::layer_exists);
  const std::int32_t n = layer.number;
  // A savepoint, unlike BEGIN, also works within a transaction that is already open, as during a
  // streamed load.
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
    // The failure reply is made first, because the statements of the rollback replace SQLite's
    // last error. ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE has to
    // follow.
    const Reply failed = database_failure();
    static_cast<void>(database_.execute("ROLLBACK TO create_layer; RELEASE create_layer"));
    return failed;
  }
  ids_.forget(dataset_path_, n);
  return answer(server_code::ok);
}

// The handlers take a layer to have an attribute table when `columns` holds rows for it; without
// rows, or when the query fails, the result is nothing. Sorting by position gives the order in
// which the table was defined.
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
    // The table has its own id column, and SQLite compares column names without regard to case, so
    // "ID" or "Id" would clash with it. Nothing has been written yet, so this return needs no
    // rollback.
    if (equal_ignoring_case(column.name, "id")) return answer(server_code::bad_parameter);
    create += ", " + quoted_name(column.name) + " " + std::string(stored_type(column.type));
  }
  create += ")";
  // The savepoint stays open past this call, so that the table and its rows in `columns` appear
  // together or not at all.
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
  // The cached entry may still say that the layer has no attributes, and insert_one would then go
  // on leaving the values out.
  inserts_.erase(layer);
  return answer(server_code::ok);
}

// Drops what is kept for a layer number, so that a later layer with the same number does not meet
// the old one's masks, statements or id state.
void Session::forget_layer(std::int32_t layer) {
  inserts_.erase(layer);
  read_masks_.erase(layer);
  write_masks_.erase(layer);
  ids_.forget(dataset_path_, layer);
}

// With `whole` set, the tables and the layer's descriptions go; otherwise only the rows go, and
// the layer, its columns and the masks stay.
Served Session::delete_layer(ByteReader& in) {
  const auto layer = in.read<std::int32_t>();
  const auto whole = in.read<std::int32_t>();
  if (!in.ok()) return std::nullopt;
  if (!layer_record(layer)) return answer(server_code::no_layer);
  inserts_.erase(layer);
  // Dropping a table that does not exist is an error and would undo the whole request, so the
  // attribute table is looked up first.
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
  // Columns come back in the order asked for, and a name asked for twice comes back twice; one
  // unknown name refuses the request.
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

// The mask fixes which columns travel and in which order: append_feature sends values by the read
// mask, and read_values takes them by the write mask.
Served Session::set_attribute_mask(ByteReader& in) {
  const auto layer = in.read<std::int32_t>();
  const auto mode = in.read<AttributeMask>();
  bool none = false;
  const std::vector<std::string> names = read_names(in, none);
  if (!in.ok()) return std::nullopt;
  if (mode != AttributeMask::read && mode != AttributeMask::write) return answer(bad_mask_mode);
  auto& masks = mode == AttributeMask::read ? read_masks_ : write_masks_;
  // The cached attribute insert names the columns of the old write mask, so it has to go. Dropping
  // it for a read mask as well only costs preparing it again.
  inserts_.erase(layer);
  // Clearing a mask comes before the layer check, so it also succeeds for a layer that no longer
  // exists.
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
  // Stored only after every name has been found, so a refused request leaves the old mask in
  // force.
  masks[layer] = std::move(mask);
  return answer(server_code::ok);
}

}  // namespace zor::layerserver
