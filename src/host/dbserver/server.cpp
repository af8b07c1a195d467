#include "host/dbserver/server.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "database/channels/kernel_objects.h"
#include "database/channels/layout.h"
#include "database/text/blob_files.h"
#include "host/dbserver/column_types.h"
#include "host/dbserver/statements.h"

namespace zor::dbserver {
namespace {

namespace layout = database::layout;
using database::CsaReply;
using database::DbTypeCode;
using database::SharedView;

constexpr int owner_check_seconds = 1;
constexpr int most_rows = 50;
constexpr int least_rows = 2;
constexpr std::int16_t indicator_null = -1;

struct Column {
  std::string name;
  ColumnType type;
  bool nullable = true;
  std::size_t values = 0;
  std::size_t indicators = 0;
  [[nodiscard]] int code() const { return static_cast<int>(type.code); }
};

/// A column block as written into the table channel.
struct Block {
  std::size_t at = 0;
  std::vector<Column> columns;
  int visible = 0;
  int rows = 0;
};

struct Cursor {
  sqlite3_stmt* statement = nullptr;
  std::int32_t kind = 0;
  bool updatable = false;
  bool hidden_rowid = false;  ///< Each row carries its rowid as a last column that is not shown.
  std::string table;
  std::vector<std::string> update_columns;
  std::vector<std::string> parameters;
  Block columns;
  Block parameter_block;
  Block insert_block;
  std::size_t blobs = 0;
  std::vector<int> blob_columns;
  std::vector<std::vector<std::string>> blob_contents;  ///< Per row slot, per blob column.
  bool row_waiting = false;  ///< The statement stands on a row that is not delivered yet.
  bool finished = false;

  void close() {
    if (statement != nullptr) sqlite3_finalize(statement);
    *this = {};
  }
};

std::string quoted_name(std::string_view name) {
  std::string quoted = "\"";
  for (const char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted += '"';
}

bool same_name(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b,
                            [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

/// Places blocks one after another inside one table channel record.
class Arena {
 public:
  Arena(std::size_t start, std::size_t end) : next_(start), end_(end) {}
  [[nodiscard]] std::optional<std::size_t> take(std::size_t bytes) {
    const std::size_t at = (next_ + 7) / 8 * 8;
    if (at > end_ || bytes > end_ - at) return std::nullopt;
    next_ = at + bytes;
    return at;
  }
  [[nodiscard]] std::size_t left() const { return next_ >= end_ ? 0 : end_ - next_; }

 private:
  std::size_t next_;
  std::size_t end_;
};

class Server {
 public:
  Server(int channel, std::int32_t key, SharedView view, database::SemaphoreSet semaphores)
      : channel_(channel), key_(key), view_(view), semaphores_(std::move(semaphores)) {}
  ~Server() {
    for (Cursor& cursor : cursors_)
      cursor.close();
    if (database_ != nullptr) sqlite3_close(database_);
  }

  int run() {
    view_.set_word(layout::server_record(channel_) + layout::server_base, 0);
    while (true) {
      const auto waited = database::semwtC(semaphores_, channel_, owner_check_seconds);
      if (waited == database::WaitResult::failed) return 1;
      if (waited == database::WaitResult::timed_out) {
        if (!database::process_runs(key_)) return 1;
        continue;
      }
      const auto request = view_.word(layout::request_code);
      const CsaReply reply = answer(request);
      if (damaged_ && request >= 2) damage(view_.word(layout::request_table));
      database::write_reply(view_, layout::reply, reply);
      if (database::semrlC(semaphores_, layout::reply_semaphore) != 0) return 1;
      if (request == 1) return 0;
    }
  }

 private:
  CsaReply answer(std::int32_t request) {
    if (request == 0) return connect();
    if (request == 1) return end();
    if (database_ == nullptr) return {-1, "Not connected"};
    const int table = view_.word(layout::request_table);
    if (table < 0 || table >= layout::table_channel_count) return {-1, "No such table channel"};
    switch (request) {
      case 2: return execute(table);
      case 3: return fetch(table);
      case 4: return update(table);
      case 5: return insert(table);
      case 6: return remove(table);
      case 7: cursors_[static_cast<std::size_t>(table)].close(); return {};
      case 8: return refresh_blobs(table);
      default: return {-1, fmt::format("Unknown request {}", request)};
    }
  }

  // Connection.

  CsaReply connect() {
    const std::size_t at =
        layout::server_record(channel_) + layout::server_description + layout::description_connect;
    const std::string text = view_.text(at, layout::connect_size);
    std::string_view lines = text;
    const std::string path(lines.substr(0, lines.find('\n')));
    damaged_ = lines.find("\ntest:damaged\n") != std::string_view::npos;
    if (path.empty()) return {-1, "No database named in the connect text"};
    if (sqlite3_open_v2(path.c_str(), &database_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
      CsaReply failure{-1,
                       fmt::format("Cannot open database {}: {}", path, sqlite3_errmsg(database_))};
      sqlite3_close(database_);
      database_ = nullptr;
      return failure;
    }
    // A commit costs no flush to disk until the log is copied back, and the file stays whole
    // whatever happens to the process.
    static_cast<void>(run_sql("pragma journal_mode = wal; pragma synchronous = normal"));
    return {};
  }

  CsaReply end() {
    if (database_ != nullptr && sqlite3_get_autocommit(database_) == 0) {
      for (Cursor& cursor : cursors_)
        cursor.close();
      const bool keep = disconnect_commits_;
      if (!run_sql(keep ? "commit" : "rollback")) return {-1, sqlite3_errmsg(database_)};
    }
    return {};
  }

  bool run_sql(const std::string& sql) {
    return sqlite3_exec(database_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }

  /// Changes wait for a commit while automatic commit is off.
  bool begin_if_manual() {
    if (autocommit_ || sqlite3_get_autocommit(database_) == 0) return true;
    return run_sql("begin");
  }

  CsaReply failure() const { return {-1, sqlite3_errmsg(database_)}; }

  // Statements.

  CsaReply execute(int table) {
    Cursor& cursor = cursors_[static_cast<std::size_t>(table)];
    cursor.close();
    const std::size_t record = layout::table_record(table);
    const std::string text = view_.text(record + layout::cursor_statement, layout::statement_size);
    const Statement statement = classify(text);
    view_.set_word(record + layout::cursor_kind, 0);
    view_.set_word(record + layout::cursor_updatable, 0);
    switch (statement.kind) {
      case StatementKind::autocommit:
        autocommit_ = statement.on;
        if (autocommit_ && sqlite3_get_autocommit(database_) == 0 && !run_sql("commit"))
          return failure();
        return {};
      case StatementKind::disconnect_action: disconnect_commits_ = statement.on; return {};
      case StatementKind::commit:
      case StatementKind::rollback: return end_transaction(statement.kind == StatementKind::commit);
      case StatementKind::registry_probe: return probe_registry(statement.sql);
      case StatementKind::direct:
        if (!begin_if_manual() || !run_sql(statement.sql)) return failure();
        return {};
      case StatementKind::sql: return prepare(table, cursor, statement);
    }
    return {-1, "Unknown statement"};
  }

  CsaReply end_transaction(bool commit) {
    bool closed = false;
    for (Cursor& cursor : cursors_) {
      closed = closed || cursor.statement != nullptr;
      cursor.close();
    }
    if (sqlite3_get_autocommit(database_) == 0 && !run_sql(commit ? "commit" : "rollback")) {
      return failure();
    }
    if (closed)
      return {database::cursors_closed_status, "Every cursor of the connection was closed."};
    return {};
  }

  CsaReply probe_registry(const std::string& table) {
    sqlite3_stmt* probe = nullptr;
    const char* sql = "select 1 from registered_tables where lower(name) = lower(?1)";
    if (sqlite3_prepare_v2(database_, sql, -1, &probe, nullptr) != SQLITE_OK) return {};
    sqlite3_bind_text(probe, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    const bool registered = sqlite3_step(probe) == SQLITE_ROW;
    sqlite3_finalize(probe);
    if (registered) return {-1, fmt::format("{} is registered", table)};
    return {};
  }

  CsaReply prepare(int table, Cursor& cursor, const Statement& statement) {
    if (auto failed = compile(cursor, statement)) return *failed;
    cursor.updatable = statement.updatable;
    cursor.table = statement.table;
    cursor.update_columns = statement.update_columns;
    name_parameters(cursor);
    const int columns = sqlite3_column_count(cursor.statement);
    if (columns == 0 && cursor.parameters.empty()) return run_at_once(cursor);
    return describe(table, cursor, statement, columns);
  }

  /// Compiles the one statement of `statement`; a reply only when that fails.
  std::optional<CsaReply> compile(Cursor& cursor, const Statement& statement) {
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(database_, statement.sql.c_str(), -1, &cursor.statement, &tail) !=
        SQLITE_OK) {
      cursor.close();
      return failure();
    }
    if (tail != nullptr &&
        std::string_view(tail).find_first_not_of(" \t\n;") != std::string_view::npos) {
      cursor.close();
      return CsaReply{-1, "Only one statement at a time"};
    }
    // Blob values are read when the client asks for them, by the row's rowid.
    if (!statement.updatable && !statement.sql_with_rowid.empty() && has_blob_column(cursor)) {
      sqlite3_finalize(std::exchange(cursor.statement, nullptr));
      if (sqlite3_prepare_v2(database_, statement.sql_with_rowid.c_str(), -1, &cursor.statement,
                             nullptr) != SQLITE_OK) {
        cursor.close();
        return failure();
      }
      cursor.hidden_rowid = true;
    }
    return std::nullopt;
  }

  static void name_parameters(Cursor& cursor) {
    for (int i = 1; i <= sqlite3_bind_parameter_count(cursor.statement); ++i) {
      const char* name = sqlite3_bind_parameter_name(cursor.statement, i);
      cursor.parameters.emplace_back(name == nullptr ? "" : name + 1);
    }
  }

  /// Runs a statement that neither answers rows nor takes values, and closes its cursor.
  CsaReply run_at_once(Cursor& cursor) {
    if (!begin_if_manual()) return failure();
    const int result = sqlite3_step(cursor.statement);
    cursor.close();
    if (result != SQLITE_DONE) return failure();
    return {};
  }

  /// Lays out the cursor's column, parameter and blob blocks in its table channel.
  CsaReply describe(int table, Cursor& cursor, const Statement& statement, int columns) {
    // The blocks follow the statement text, which stays for the client to read.
    const std::size_t text_end =
        layout::table_record(table) + layout::cursor_statement +
        view_.text(layout::table_record(table) + layout::cursor_statement, layout::statement_size)
            .size() +
        1;
    Arena arena(text_end, layout::table_record(table) + layout::table_record_size);
    const auto declared = declared_types(statement.table);
    if (columns > 0) {
      cursor.kind = cursor.parameters.empty() ? 500 : 511;
      if (!describe_columns(cursor, arena)) return too_large(cursor);
      if (!cursor.parameters.empty() &&
          !describe_parameters(cursor, cursor.parameter_block, 1, arena, declared)) {
        return too_large(cursor);
      }
      if (!place_blobs(cursor, arena)) return too_large(cursor);
    } else {
      cursor.kind = 501;
      if (!describe_parameters(cursor, cursor.insert_block, most_rows, arena, declared)) {
        return too_large(cursor);
      }
    }
    write_head(table, cursor);
    return {};
  }

  static bool has_blob_column(const Cursor& cursor) {
    for (int i = 0; i < sqlite3_column_count(cursor.statement); ++i) {
      const char* declared = sqlite3_column_decltype(cursor.statement, i);
      if (declared != nullptr &&
          database::is_blob_type(static_cast<int>(column_type(declared).code))) {
        return true;
      }
    }
    return false;
  }

  CsaReply too_large(Cursor& cursor) {
    cursor.close();
    return {-1, "The statement's rows do not fit in a table channel"};
  }

  /// Declared types of the columns of a table, by lower-case name.
  std::vector<std::pair<std::string, std::string>> declared_types(const std::string& table) {
    std::vector<std::pair<std::string, std::string>> types;
    if (table.empty()) return types;
    sqlite3_stmt* info = nullptr;
    const std::string sql = "select name, type from pragma_table_info(?1)";
    if (sqlite3_prepare_v2(database_, sql.c_str(), -1, &info, nullptr) != SQLITE_OK) return types;
    sqlite3_bind_text(info, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(info) == SQLITE_ROW) {
      const auto text = [info](int i) {
        const auto* value = sqlite3_column_text(info, i);
        return value == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(value));
      };
      types.emplace_back(text(0), text(1));
    }
    sqlite3_finalize(info);
    return types;
  }

  bool describe_columns(Cursor& cursor, Arena& arena) {
    const int count = sqlite3_column_count(cursor.statement);
    Block& block = cursor.columns;
    for (int i = 0; i < count; ++i) {
      const char* declared = sqlite3_column_decltype(cursor.statement, i);
      Column column{
          sqlite3_column_name(cursor.statement, i),
          declared == nullptr ? ColumnType{DbTypeCode::double_, 8} : column_type(declared)};
      block.columns.push_back(column);
    }
    const bool hidden = cursor.updatable || cursor.hidden_rowid;
    block.visible = hidden ? count - 1 : count;
    if (hidden) block.columns.back() = {"rowid", {DbTypeCode::double_, 8}, false};
    for (int i = 0; i < block.visible; ++i) {
      if (database::is_blob_type(block.columns[static_cast<std::size_t>(i)].code())) {
        cursor.blob_columns.push_back(i);
      }
    }
    return place_block(block, most_rows, arena, 4 * 1024);
  }

  bool describe_parameters(Cursor& cursor, Block& block, int rows, Arena& arena,
                           const std::vector<std::pair<std::string, std::string>>& declared) {
    for (const std::string& name : cursor.parameters) {
      ColumnType type;
      const auto found = std::ranges::find_if(
          declared, [&](const auto& entry) { return same_name(entry.first, name); });
      if (found != declared.end()) type = column_type(found->second);
      block.columns.push_back({name, type});
    }
    block.visible = static_cast<int>(block.columns.size());
    return place_block(block, rows, arena, 0);
  }

  /// Gives a block its descriptors and as many row slots, up to `rows`, as fit beside `reserve`.
  bool place_block(Block& block, int rows, Arena& arena, std::size_t reserve) {
    const std::size_t head = layout::block_columns + layout::column_size * block.columns.size();
    std::size_t per_row = 0;
    for (const Column& column : block.columns)
      per_row += value_bytes(column.type) + 8 + (column.nullable ? 2 + 8 : 0);
    const std::size_t room = arena.left() > head + reserve ? arena.left() - head - reserve : 0;
    const int least = std::min(rows, least_rows);
    block.rows =
        static_cast<int>(std::min<std::size_t>(rows, per_row == 0 ? rows : room / per_row));
    if (block.rows < least) return false;
    const auto at = arena.take(head);
    if (!at) return false;
    block.at = *at;
    for (Column& column : block.columns) {
      const auto values =
          arena.take(value_bytes(column.type) * static_cast<std::size_t>(block.rows));
      const auto indicators = column.nullable ? arena.take(2 * static_cast<std::size_t>(block.rows))
                                              : std::optional<std::size_t>(0);
      if (!values || !indicators) return false;
      column.values = *values;
      column.indicators = *indicators;
    }
    view_.set_half(block.at + layout::block_descriptors,
                   static_cast<std::int16_t>(block.columns.size()));
    view_.set_half(block.at + layout::block_visible, static_cast<std::int16_t>(block.visible));
    for (std::size_t i = 0; i < block.columns.size(); ++i) {
      const Column& column = block.columns[i];
      const std::size_t at_column = block.at + layout::block_columns + layout::column_size * i;
      view_.set_text(at_column + layout::column_name, layout::column_name_size, column.name);
      const int code = column.nullable ? -column.code() : column.code();
      view_.set_half(at_column + layout::column_type, static_cast<std::int16_t>(code));
      view_.set_half(at_column + layout::column_width, column.type.size);
      view_.set_word(at_column + layout::column_values, static_cast<std::int32_t>(column.values));
      view_.set_word(at_column + layout::column_indicators,
                     static_cast<std::int32_t>(column.indicators));
    }
    for (int row = 0; row < block.rows; ++row)
      blank(block, row);
    return true;
  }

  bool place_blobs(Cursor& cursor, Arena& arena) {
    const std::size_t count = cursor.blob_columns.size();
    const auto at = arena.take(layout::blob_entry_first + layout::blob_entry_size * count);
    if (!at) return false;
    cursor.blobs = *at;
    view_.set_half(cursor.blobs + layout::blob_entries, static_cast<std::int16_t>(count));
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t entry =
          cursor.blobs + layout::blob_entry_first + layout::blob_entry_size * k;
      const Column& column =
          cursor.columns.columns[static_cast<std::size_t>(cursor.blob_columns[k])];
      view_.set_half(entry + layout::blob_entry_column,
                     static_cast<std::int16_t>(cursor.blob_columns[k]));
      view_.set_text(entry + layout::blob_entry_locator, layout::locator_size,
                     database::blobdsC(column.name, column.code() == 12 ? 0 : 1));
    }
    cursor.blob_contents.assign(static_cast<std::size_t>(cursor.columns.rows),
                                std::vector<std::string>(count));
    return true;
  }

  void write_head(int table, const Cursor& cursor) {
    const std::size_t record = layout::table_record(table);
    view_.set_word(record + layout::cursor_kind, cursor.kind);
    view_.set_word(record + layout::cursor_updatable, cursor.updatable ? 1 : 0);
    view_.set_word(record + layout::cursor_parameters,
                   static_cast<std::int32_t>(cursor.parameter_block.at));
    view_.set_word(record + layout::cursor_columns, static_cast<std::int32_t>(cursor.columns.at));
    view_.set_word(record + layout::cursor_insert_data,
                   static_cast<std::int32_t>(cursor.insert_block.at));
    view_.set_word(record + layout::cursor_blobs, static_cast<std::int32_t>(cursor.blobs));
    view_.set_half(record + layout::cursor_current_row, 0);
    view_.set_half(record + layout::cursor_row_count, 0);
    view_.set_half(record + layout::insert_capacity,
                   static_cast<std::int16_t>(cursor.insert_block.rows));
  }

  // Values in row slots.

  void blank(const Block& block, int row) {
    for (const Column& column : block.columns) {
      view_.clear(column.values + value_bytes(column.type) * static_cast<std::size_t>(row),
                  value_bytes(column.type));
      if (column.nullable)
        view_.set_half(column.indicators + 2 * static_cast<std::size_t>(row), indicator_null);
    }
  }

  void store_value(const Column& column, int row, sqlite3_stmt* from, int index) {
    const std::size_t bytes = value_bytes(column.type);
    const std::size_t at = column.values + bytes * static_cast<std::size_t>(row);
    const bool null = sqlite3_column_type(from, index) == SQLITE_NULL;
    if (column.nullable)
      view_.set_half(column.indicators + 2 * static_cast<std::size_t>(row),
                     null ? indicator_null : 0);
    view_.clear(at, bytes);
    if (null) return;
    const int code = column.code();
    if (code == 1) {
      const int type = sqlite3_column_type(from, index);
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(from, index));
      view_.set_real(at,
                     type == SQLITE_TEXT ? date_number(text) : sqlite3_column_double(from, index));
    } else if (database::is_double_type(code)) {
      view_.set_real(at, sqlite3_column_double(from, index));
    } else if (database::is_integer_type(code)) {
      const auto value = sqlite3_column_int64(from, index);
      view_.set_word(
          at, static_cast<std::int32_t>(std::clamp<sqlite3_int64>(value, INT32_MIN, INT32_MAX)));
    } else if (!database::is_blob_type(code)) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(from, index));
      view_.set_text(at, bytes, text == nullptr ? "" : text);
    }
  }

  /// Binds the value of `column` in `row` to parameter `index` of `to`.
  bool bind_value(const Column& column, int row, sqlite3_stmt* to, int index) {
    const std::size_t bytes = value_bytes(column.type);
    const std::size_t at = column.values + bytes * static_cast<std::size_t>(row);
    if (column.nullable && view_.half(column.indicators + 2 * static_cast<std::size_t>(row)) < 0) {
      return sqlite3_bind_null(to, index) == SQLITE_OK;
    }
    const int code = column.code();
    if (code == 1) {
      return sqlite3_bind_text(to, index, iso_date(view_.real(at)).c_str(), -1, SQLITE_TRANSIENT) ==
             SQLITE_OK;
    }
    if (database::is_double_type(code))
      return sqlite3_bind_double(to, index, view_.real(at)) == SQLITE_OK;
    if (database::is_integer_type(code))
      return sqlite3_bind_int(to, index, view_.word(at)) == SQLITE_OK;
    std::string text = view_.text(at, bytes);
    if (database::is_blob_type(code)) text = file_contents(text);
    return sqlite3_bind_text(to, index, text.c_str(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
  }

  static std::string file_contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Requests on cursors.

  CsaReply fetch(int table) {
    Cursor& cursor = cursors_[static_cast<std::size_t>(table)];
    if (cursor.statement == nullptr || cursor.columns.columns.empty())
      return {-1, "No open cursor"};
    const std::size_t record = layout::table_record(table);
    if (view_.word(record + layout::cursor_fetch_argument) == -1) {
      sqlite3_reset(cursor.statement);
      sqlite3_clear_bindings(cursor.statement);
      for (std::size_t i = 0; i < cursor.parameter_block.columns.size(); ++i) {
        if (!bind_value(cursor.parameter_block.columns[i], 0, cursor.statement,
                        static_cast<int>(i) + 1)) {
          return failure();
        }
      }
      cursor.row_waiting = false;
      cursor.finished = false;
    }
    int rows = 0;
    while (rows < cursor.columns.rows && !cursor.finished) {
      if (!cursor.row_waiting && !step(cursor)) break;
      deliver(cursor, rows++);
      cursor.row_waiting = false;
    }
    if (!cursor.finished && !cursor.row_waiting) cursor.row_waiting = step(cursor);
    if (last_error_) return std::exchange(last_error_, std::nullopt).value();
    view_.set_half(record + layout::cursor_current_row, 0);
    view_.set_half(record + layout::cursor_row_count, static_cast<std::int16_t>(rows));
    if (cursor.blobs != 0) view_.set_half(cursor.blobs + layout::blob_row_state, 0);
    if (cursor.row_waiting) return {101, ""};
    return {100, rows == 0 ? "End of Selected set reached" : ""};
  }

  /// Steps to the next row; false at the end or on failure, which `last_error_` then holds.
  bool step(Cursor& cursor) {
    const int result = sqlite3_step(cursor.statement);
    if (result == SQLITE_ROW) return true;
    cursor.finished = true;
    if (result != SQLITE_DONE) last_error_ = failure();
    return false;
  }

  void deliver(Cursor& cursor, int row) {
    const Block& block = cursor.columns;
    for (std::size_t i = 0; i < block.columns.size(); ++i)
      store_value(block.columns[i], row, cursor.statement, static_cast<int>(i));
    for (std::size_t k = 0; k < cursor.blob_columns.size(); ++k) {
      const int index = cursor.blob_columns[k];
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(cursor.statement, index));
      const int size = sqlite3_column_bytes(cursor.statement, index);
      cursor.blob_contents[static_cast<std::size_t>(row)][k] =
          bytes == nullptr ? std::string() : std::string(bytes, static_cast<std::size_t>(size));
    }
    if (cursor.blobs != 0 && view_.half(cursor.blobs + layout::blob_caller_located) == 1) {
      static_cast<void>(write_blobs(cursor, row));
    }
  }

  CsaReply refresh_blobs(int table) {
    Cursor& cursor = cursors_[static_cast<std::size_t>(table)];
    if (cursor.statement == nullptr) return {-1, "No open cursor"};
    const int row = view_.half(layout::table_record(table) + layout::cursor_current_row);
    if (row < 0 || row >= cursor.columns.rows) return {-1, "No current row"};
    return write_blobs(cursor, row);
  }

  /// The blob value of blob column `k` of a row slot: from the table by the row's rowid where the
  /// rows carry it, as the client may have put another row in the slot; else as it was fetched.
  std::optional<std::string> blob_of(const Cursor& cursor, int row, std::size_t k) {
    if (!cursor.updatable && !cursor.hidden_rowid) {
      return cursor.blob_contents[static_cast<std::size_t>(row)][k];
    }
    const Column& rowid = cursor.columns.columns.back();
    const Column& column = cursor.columns.columns[static_cast<std::size_t>(cursor.blob_columns[k])];
    const std::string sql = fmt::format("select {} from {} where rowid = ?1",
                                        quoted_name(column.name), quoted_name(cursor.table));
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(database_, sql.c_str(), -1, &read, nullptr) != SQLITE_OK)
      return std::nullopt;
    sqlite3_bind_int64(
        read, 1,
        static_cast<sqlite3_int64>(view_.real(rowid.values + 8 * static_cast<std::size_t>(row))));
    std::string contents;
    if (sqlite3_step(read) == SQLITE_ROW) {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(read, 0));
      if (bytes != nullptr)
        contents.assign(bytes, static_cast<std::size_t>(sqlite3_column_bytes(read, 0)));
    }
    sqlite3_finalize(read);
    return contents;
  }

  /// Writes the blob values of a row into new files at their locators, and names the files in
  /// the row.
  CsaReply write_blobs(Cursor& cursor, int row) {
    for (std::size_t k = 0; k < cursor.blob_columns.size(); ++k) {
      const std::size_t entry =
          cursor.blobs + layout::blob_entry_first + layout::blob_entry_size * k;
      const std::string path = database::blobpnC(
          view_.text(entry + layout::blob_entry_locator, layout::locator_size), false);
      if (path.empty()) return {-1, "Cannot create a blob file at the locator"};
      const auto contents = blob_of(cursor, row, k);
      if (!contents) return failure();
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << *contents;
      if (!out.flush()) return {-1, fmt::format("Cannot write blob file {}", path)};
      const Column& column =
          cursor.columns.columns[static_cast<std::size_t>(cursor.blob_columns[k])];
      view_.set_text(column.values + value_bytes(column.type) * static_cast<std::size_t>(row),
                     value_bytes(column.type), path);
      view_.set_half(column.indicators + 2 * static_cast<std::size_t>(row), 0);
    }
    return {};
  }

  std::optional<int> row_slot(int table, std::size_t field, const Block& block) {
    const int row = view_.half(layout::table_record(table) + field);
    if (row < 0 || row >= block.rows) return std::nullopt;
    return row;
  }

  CsaReply run_bound(const std::string& sql,
                     const std::vector<std::pair<const Column*, int>>& values) {
    if (!begin_if_manual()) return failure();
    sqlite3_stmt* change = nullptr;
    if (sqlite3_prepare_v2(database_, sql.c_str(), -1, &change, nullptr) != SQLITE_OK)
      return failure();
    bool bound = true;
    for (std::size_t i = 0; i < values.size(); ++i)
      bound =
          bound && bind_value(*values[i].first, values[i].second, change, static_cast<int>(i) + 1);
    const int result = bound ? sqlite3_step(change) : SQLITE_ERROR;
    sqlite3_finalize(change);
    if (result != SQLITE_DONE) return failure();
    return {};
  }

  const Column* visible_column(const Cursor& cursor, std::string_view name) {
    for (int i = 0; i < cursor.columns.visible; ++i) {
      if (same_name(cursor.columns.columns[static_cast<std::size_t>(i)].name, name)) {
        return &cursor.columns.columns[static_cast<std::size_t>(i)];
      }
    }
    return nullptr;
  }

  CsaReply update(int table) {
    Cursor& cursor = cursors_[static_cast<std::size_t>(table)];
    if (!cursor.updatable || cursor.statement == nullptr) return {-1, "Cursor is not updatable"};
    const auto row = row_slot(table, layout::update_row, cursor.columns);
    if (!row) return {-1, "No such row slot"};
    std::string sql = "update " + quoted_name(cursor.table) + " set ";
    std::vector<std::pair<const Column*, int>> values;
    for (const std::string& name : cursor.update_columns) {
      const Column* column = visible_column(cursor, name);
      if (column == nullptr) return {-1, fmt::format("No column {} to update", name)};
      if (!values.empty()) sql += ',';
      sql += quoted_name(column->name) + "=?";
      values.emplace_back(column, *row);
    }
    sql += " where rowid=?";
    values.emplace_back(&cursor.columns.columns.back(), *row);
    return run_bound(sql, values);
  }

  CsaReply insert(int table) {
    Cursor& cursor = cursors_[static_cast<std::size_t>(table)];
    if (cursor.statement == nullptr) return {-1, "No open cursor"};
    const std::size_t record = layout::table_record(table);
    const int first = view_.half(record + layout::insert_first);
    const int count = view_.half(record + layout::insert_count);
    if (cursor.kind == 501) return insert_batch(cursor, first, count);
    if (!cursor.updatable) return {-1, "Cursor is not updatable"};
    if (first < 0 || first >= cursor.columns.rows || count != 1) return {-1, "No such row slot"};
    std::string names, markers;
    std::vector<std::pair<const Column*, int>> values;
    for (int i = 0; i < cursor.columns.visible; ++i) {
      const Column& column = cursor.columns.columns[static_cast<std::size_t>(i)];
      names += (i > 0 ? "," : "") + quoted_name(column.name);
      markers += i > 0 ? ",?" : "?";
      values.emplace_back(&column, first);
    }
    return run_bound(
        fmt::format("insert into {} ({}) values ({})", quoted_name(cursor.table), names, markers),
        values);
  }

  CsaReply insert_batch(Cursor& cursor, int first, int count) {
    const Block& block = cursor.insert_block;
    if (first < 0 || count < 0 || first > block.rows || count > block.rows - first) {
      return {-1, "The batch does not lie in the insert buffer"};
    }
    if (!begin_if_manual()) return failure();
    // A batch goes in whole or not at all.
    if (!run_sql("savepoint batch")) return failure();
    for (int row = first; row < first + count; ++row) {
      sqlite3_reset(cursor.statement);
      bool bound = true;
      for (std::size_t i = 0; i < block.columns.size(); ++i)
        bound =
            bound && bind_value(block.columns[i], row, cursor.statement, static_cast<int>(i) + 1);
      if (!bound || sqlite3_step(cursor.statement) != SQLITE_DONE) {
        CsaReply failed = failure();
        sqlite3_reset(cursor.statement);
        static_cast<void>(run_sql("rollback to batch; release batch"));
        return failed;
      }
    }
    sqlite3_reset(cursor.statement);
    if (!run_sql("release batch")) return failure();
    return {};
  }

  CsaReply remove(int table) {
    Cursor& cursor = cursors_[static_cast<std::size_t>(table)];
    if (!cursor.updatable || cursor.statement == nullptr) return {-1, "Cursor is not updatable"};
    const auto row = row_slot(table, layout::delete_row, cursor.columns);
    if (!row) return {-1, "No such row slot"};
    return run_bound("delete from " + quoted_name(cursor.table) + " where rowid=?",
                     {{&cursor.columns.columns.back(), *row}});
  }

  /// The test mode: absurd addresses, counts, sizes and texts, so that the client's checks show.
  void damage(int table) {
    if (table < 0 || table >= layout::table_channel_count) return;
    const std::size_t record = layout::table_record(table);
    const Cursor& cursor = cursors_[static_cast<std::size_t>(table)];
    const std::int32_t round = damage_round_++;
    constexpr std::array<std::int32_t, 6> addresses = {-8,          0x7ffffff0,      9216,
                                                       0x52400 - 2, -2147483647 - 1, 3};
    const std::int32_t address = addresses[static_cast<std::size_t>(round) % addresses.size()];
    switch (round % 4) {
      case 0:
        view_.set_word(record + layout::cursor_columns, address);
        view_.set_word(record + layout::cursor_parameters, address);
        view_.set_word(record + layout::cursor_insert_data, address);
        view_.set_word(record + layout::cursor_blobs, address);
        break;
      case 1:
        view_.set_half(record + layout::cursor_current_row, static_cast<std::int16_t>(-5 - round));
        view_.set_half(record + layout::cursor_row_count, 32767);
        view_.set_half(record + layout::insert_capacity, -3);
        break;
      default:
        if (cursor.columns.at != 0) {
          view_.set_half(cursor.columns.at + layout::block_descriptors, 32000);
          view_.set_half(cursor.columns.at + layout::block_visible, round % 4 == 2 ? 300 : -1);
          const std::size_t first = cursor.columns.at + layout::block_columns;
          std::fill_n(view_.bytes().data() + first, layout::column_name_size, 'X');
          view_.set_half(first + layout::column_width, round % 4 == 2 ? 0 : -400);
          view_.set_word(first + layout::column_values, address);
        }
        if (cursor.blobs != 0) {
          view_.set_half(cursor.blobs + layout::blob_entries, 500);
          std::fill_n(view_.bytes().data() + cursor.blobs + layout::blob_entry_first +
                          layout::blob_entry_locator,
                      layout::locator_size, 'Y');
        }
        break;
    }
  }

  int channel_;
  std::int32_t key_;
  SharedView view_;
  database::SemaphoreSet semaphores_;
  sqlite3* database_ = nullptr;
  std::array<Cursor, layout::table_channel_count> cursors_;
  bool autocommit_ = false;
  bool disconnect_commits_ = true;
  bool damaged_ = false;
  std::int32_t damage_round_ = 0;
  std::optional<CsaReply> last_error_;
};

}  // namespace

int serve(int channel, std::int32_t key) {
  if (channel < 0 || channel >= layout::server_channel_count) return 2;
  auto memory = database::shmopC(key);
  auto semaphores = database::semopC(key, layout::semaphore_count);
  if (!memory || !semaphores) return 2;
  const auto bytes = database::shmatC(*memory, layout::memory_size);
  if (bytes.empty()) return 2;
  Server server(channel, key, SharedView(bytes), std::move(*semaphores));
  const int status = server.run();
  static_cast<void>(database::shmdtC(bytes));
  return status;
}

}  // namespace zor::dbserver
