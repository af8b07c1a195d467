/*
 * Waits on a channel's semaphore, reads a request code from shared memory, runs it against one
 * SQLite connection and writes the reply back before the client is signalled. Request 0 must open
 * the database before the codes from 2 up are accepted. Execute compiles a statement into the
 * cursor of a table channel and lays out its row slots; fetch, update, insert and delete then work
 * on that cursor and move values between the slots and SQLite. The cursors share the connection's
 * transaction, so commit work and rollback work close them all.
 */
#include "host/dbserver/server.h"

#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "database/channels/kernel_objects.h"
#include "database/channels/layout.h"
#include "host/dbserver/cursor_blobs.h"
#include "host/dbserver/cursors.h"
#include "host/dbserver/damage_mode.h"
#include "host/dbserver/row_slots.h"
#include "host/dbserver/statements.h"

namespace zor::dbserver {
namespace {

namespace layout = database::layout;
using database::CsaReply;
using database::SharedView;

// Length of one wait for a request. After a wait that times out, the loop checks that the process
// behind the key still runs, so a vanished client is noticed without any signal from it.
constexpr int owner_check_seconds = 1;

/// How long a statement waits for a lock that another connection to the same file holds before it
/// fails with "database is locked", unless a connect string "lock_wait:<milliseconds>" says.
constexpr int default_lock_wait_ms = 10'000;

/// The wait that the connect strings after the file name ask for; none when one is no number of
/// milliseconds.
std::optional<int> lock_wait_of(std::string_view strings) {
  // The leading newline keeps the first line, the file name, from being read as an option: a file
  // called "lock_wait:5" does not match, while "a.db\nlock_wait:500" gives 500.
  constexpr std::string_view option = "\nlock_wait:";
  const auto at = strings.find(option);
  if (at == std::string_view::npos) return default_lock_wait_ms;
  std::string_view value = strings.substr(at + option.size());
  value = value.substr(0, value.find('\n'));
  int wait = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), wait);
  // The whole value must be a number: 500 passes, 500ms stops before the end, an empty value or
  // one too large for an int is an error, and -1 parses but is negative. Connect refuses the last
  // four.
  if (error != std::errc{} || end != value.data() + value.size() || wait < 0) return std::nullopt;
  return wait;
}

}  // namespace

/// The channel's connection, its cursors and its modes.
class Connection {
 public:
  Connection(int channel, SharedView view) : channel_(channel), view_(view) {
    view_.set_word(layout::server_record(channel_) + layout::server_base, 0);
  }
  ~Connection() {
    // SQLite refuses to close a connection that still has unfinalized statements, so the cursors
    // go first.
    for (Cursor& cursor : cursors_)
      cursor.close();
    // Rolls back a transaction that is still open, which is what becomes of uncommitted changes
    // when the client goes away without an end request.
    if (database_ != nullptr) sqlite3_close(database_);
  }

  std::int32_t answer_request() {
    const auto request = view_.word(layout::request_code);
    const CsaReply reply = answer(request);
    // In this test mode the table channel is altered after the handler has filled it and before
    // the reply is written. Connect and end use no table channel and are left out.
    if (damaged_ && request >= 2) damage_channel(view_.word(layout::request_table));
    database::write_reply(view_, layout::reply, reply);
    return request;
  }

 private:
  CsaReply answer(std::int32_t request) {
    if (request == 0) return connect();
    if (request == 1) return end();
    // Connect and end are answered above because they must work without a database; the handlers
    // below may rely on an open one.
    if (database_ == nullptr) return {-1, "Not connected"};
    const int table = view_.word(layout::request_table);
    // The number comes from shared memory and indexes cursors_ in the handlers below, so it is
    // checked before the cast, which would turn a negative number into a huge index.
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
    // A second connection would leave the first one's transaction open and unreachable.
    if (database_ != nullptr) return {-1, "The server is connected already"};
    const std::size_t at =
        layout::server_record(channel_) + layout::server_description + layout::description_connect;
    const std::string text = view_.text(at, layout::connect_size);
    std::string_view lines = text;
    const std::string path(lines.substr(0, lines.find('\n')));
    // The option counts only as a whole line, with a newline on both sides.
    damaged_ = lines.find("\ntest:damaged\n") != std::string_view::npos;
    if (path.empty()) return {-1, "No database named in the connect text"};
    const auto lock_wait = lock_wait_of(lines);
    if (!lock_wait) return {-1, "The lock wait is no number of milliseconds"};
    if (sqlite3_open_v2(path.c_str(), &database_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
      // A failed open normally still hands back a handle. The message is read from it before it is
      // closed, and database_ returns to null so that later requests answer "Not connected" and
      // the client can try to connect again.
      CsaReply failure{-1,
                       fmt::format("Cannot open database {}: {}", path, sqlite3_errmsg(database_))};
      sqlite3_close(database_);
      database_ = nullptr;
      return failure;
    }
    sqlite3_busy_timeout(database_, *lock_wait);
    // A commit costs no flush to disk until the log is copied back, and the file stays whole
    // whatever happens to the process.
    static_cast<void>(run_sql("pragma journal_mode = wal; pragma synchronous = normal"));
    return {};
  }

  // Settles an open transaction by the disconnect action, which is commit unless the client chose
  // rollback. sqlite3_get_autocommit answers 0 while a transaction is open; without one, or
  // without a database, there is nothing to settle and the request succeeds. The database itself
  // is closed by the destructor.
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

  /// Changes wait for a commit while automatic commit is off. The transaction takes the write lock
  /// at once, waiting for it as any lock, so that it cannot find later that another writer has
  /// gone ahead of what it read.
  bool begin_if_manual() {
    // Two different switches: autocommit_ is the mode the client asked for, while
    // sqlite3_get_autocommit tells whether a transaction is open now. A second call inside a
    // transaction therefore does nothing, and the first change after a commit opens the next one.
    if (autocommit_ || sqlite3_get_autocommit(database_) == 0) return true;
    return run_sql("begin immediate");
  }

  CsaReply failure() const { return {-1, sqlite3_errmsg(database_)}; }

  // Statements.

  CsaReply execute(int table) {
    Cursor& cursor = cursors_[static_cast<std::size_t>(table)];
    // The previous statement goes first, whatever the new text turns out to be, so even a mode
    // switch or a failed statement leaves this table channel without its old cursor.
    cursor.close();
    const std::size_t record = layout::table_record(table);
    const std::string text = view_.text(record + layout::cursor_statement, layout::statement_size);
    const Statement statement = classify(text);
    // Cleared before the kinds part ways, so that a statement returning without a described cursor
    // does not leave the previous cursor's values in the record.
    view_.set_word(record + layout::cursor_kind, 0);
    view_.set_word(record + layout::cursor_updatable, 0);
    switch (statement.kind) {
      case StatementKind::autocommit:
        autocommit_ = statement.on;
        // Commits what manual mode has collected. Left open, the transaction would also take in
        // the later changes, and with automatic commit on nothing here would commit them one by
        // one.
        if (autocommit_ && sqlite3_get_autocommit(database_) == 0 && !run_sql("commit"))
          return failure();
        return {};
      case StatementKind::disconnect_action: disconnect_commits_ = statement.on; return {};
      case StatementKind::commit:
      case StatementKind::rollback: return end_transaction(statement.kind == StatementKind::commit);
      case StatementKind::registry_probe: return probe_registry(statement.sql);
      case StatementKind::direct:
        // sqlite3_exec accepts several statements separated by semicolons, so bracketed text is
        // not bound by the single-statement rule of compile. Without a callback, rows it produces
        // are dropped.
        if (!begin_if_manual() || !run_sql(statement.sql)) return failure();
        return {};
      case StatementKind::sql: return prepare(table, cursor, statement);
    }
    return {-1, "Unknown statement"};
  }

  // Closes the cursors before the commit or rollback, because their statements run inside the
  // transaction that ends. The reply has cursors_closed_status only if at least one cursor was
  // open; a failed commit or rollback is answered instead, with the cursors closed already.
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

  // Answers through the status: -1 when the name stands in registered_tables, whatever its letter
  // case, and the default reply when it does not. If the query cannot be prepared, as in a
  // database without that table, the name counts as not registered.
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

  // Compiles the statement, keeps in the cursor what update, insert and remove need later, and has
  // the row slots laid out. A cursor whose slots do not fit is closed again, so no half-described
  // one stays open.
  CsaReply prepare(int table, Cursor& cursor, const Statement& statement) {
    if (auto failed = compile(cursor, statement)) return *failed;
    cursor.updatable = statement.updatable;
    cursor.table = statement.table;
    cursor.update_columns = statement.update_columns;
    name_parameters(cursor);
    const int columns = sqlite3_column_count(cursor.statement);
    // With no columns to fetch and no values to bind, the client has nothing more to ask, so
    // "create table t(a)" runs now. "insert into t values (:a)" has a parameter and stays open for
    // the values to come.
    if (columns == 0 && cursor.parameters.empty()) return run_at_once(cursor);
    if (!describe_cursor(database_, view_, table, cursor, statement, columns)) {
      cursor.close();
      return {-1, "The statement's rows do not fit in a table channel"};
    }
    return {};
  }

  /// Compiles the one statement of `statement`; a reply only when that fails.
  std::optional<CsaReply> compile(Cursor& cursor, const Statement& statement) {
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(database_, statement.sql.c_str(), -1, &cursor.statement, &tail) !=
        SQLITE_OK) {
      cursor.close();
      return failure();
    }
    // sqlite3_prepare_v2 compiles the first statement only and points tail at the rest. Blanks and
    // semicolons there are harmless, but in "select 1; select 2" the second statement would be
    // dropped silently, so the text is refused.
    if (tail != nullptr &&
        std::string_view(tail).find_first_not_of(" \t\n;") != std::string_view::npos) {
      cursor.close();
      return CsaReply{-1, "Only one statement at a time"};
    }
    // Blob values are read when the client asks for them, by the row's rowid.
    if (!statement.updatable && !statement.sql_with_rowid.empty() && has_blob_column(cursor)) {
      // The blob check needs a compiled statement, hence a second compile with the rowid added.
      // The exchange leaves the pointer null, so the finalized statement cannot be finalized
      // again.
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

  /// Runs a statement that neither answers rows nor takes values, and closes its cursor.
  CsaReply run_at_once(Cursor& cursor) {
    if (!begin_if_manual()) return failure();
    const int result = sqlite3_step(cursor.statement);
    cursor.close();
    if (result != SQLITE_DONE) return failure();
    return {};
  }

  CsaReply too_large(Cursor& cursor) {
    cursor.close();
    return {-1, "The statement's rows do not fit in a table channel"};
  }

  // Values in row slots.

  // Requests on cursors.

  CsaReply fetch(int table) {
    Cursor& cursor = cursors_[static_cast<std::size_t>(table)];
    if (cursor.statement == nullptr || cursor.columns.columns.empty())
      return {-1, "No open cursor"};
    const std::size_t record = layout::table_record(table);
    // An argument of -1 starts the selection over; any other goes on where the last fetch stopped.
    // The reset must come first, since SQLite does not accept bindings on a statement that is
    // still running. Values come from slot 0 of the parameter block, and i + 1 is used because
    // SQLite counts parameters from 1.
    if (view_.word(record + layout::cursor_fetch_argument) == -1) {
      sqlite3_reset(cursor.statement);
      sqlite3_clear_bindings(cursor.statement);
      for (std::size_t i = 0; i < cursor.parameter_block.columns.size(); ++i) {
        if (!bind_value(view_, cursor.parameter_block.columns[i], 0, cursor.statement,
                        static_cast<int>(i) + 1)) {
          return failure();
        }
      }
      cursor.row_waiting = false;
      cursor.finished = false;
    }
    int rows = 0;
    while (rows < cursor.columns.rows && !cursor.finished) {
      // A row that the previous fetch already stepped to is delivered as it stands; another step
      // would lose it.
      if (!cursor.row_waiting && !step(cursor)) break;
      deliver(cursor, rows++);
      cursor.row_waiting = false;
    }
    // Looks one row ahead so that the reply can say whether more follows. With 3 slots and 4
    // result rows, the first fetch fills 3, steps to the fourth and answers 101; the second
    // delivers that row, finds the end and answers 100 with a row count of 1.
    if (!cursor.finished && !cursor.row_waiting) cursor.row_waiting = step(cursor);
    // A failed step sets finished too and would otherwise pass for a normal end. The exchange
    // empties last_error_, so that the next fetch does not answer the same error.
    if (last_error_) return std::exchange(last_error_, std::nullopt).value();
    view_.set_half(record + layout::cursor_current_row, 0);
    view_.set_half(record + layout::cursor_row_count, static_cast<std::int16_t>(rows));
    if (cursor.blobs != 0) view_.set_half(cursor.blobs + layout::blob_row_state, 0);
    if (cursor.row_waiting) return {101, ""};
    // 100 can come together with rows, when they were the last; the message is added only if this
    // fetch brought none.
    return {100, rows == 0 ? "End of Selected set reached" : ""};
  }

  /// Steps to the next row; false at the end or on failure, which `last_error_` then holds.
  bool step(Cursor& cursor) {
    const int result = sqlite3_step(cursor.statement);
    if (result == SQLITE_ROW) return true;
    // Stops further steps until the selection is started over; after SQLITE_DONE another step
    // would run the statement again from its beginning.
    cursor.finished = true;
    if (result != SQLITE_DONE) last_error_ = failure();
    return false;
  }

  // Must run before the next step, which invalidates the current row's values. If
  // blob_caller_located is 1 already, the blob values are written out at once, and a failure there
  // does not fail the fetch.
  void deliver(Cursor& cursor, int row) {
    const Block& block = cursor.columns;
    for (std::size_t i = 0; i < block.columns.size(); ++i)
      store_value(view_, block.columns[i], row, cursor.statement, static_cast<int>(i));
    keep_blobs(cursor, row);
    if (cursor.blobs != 0 && view_.half(cursor.blobs + layout::blob_caller_located) == 1) {
      static_cast<void>(write_blobs(database_, view_, cursor, row));
    }
  }

  CsaReply refresh_blobs(int table) {
    Cursor& cursor = cursors_[static_cast<std::size_t>(table)];
    if (cursor.statement == nullptr) return {-1, "No open cursor"};
    // Fetch sets the current row to 0; whatever the record holds by now is checked against the
    // slots before use.
    const int row = view_.half(layout::table_record(table) + layout::cursor_current_row);
    if (row < 0 || row >= cursor.columns.rows) return {-1, "No current row"};
    return write_blobs(database_, view_, cursor, row);
  }

  // Reads a slot number from the table record; none unless it lies in the block. With 50 slots, 0
  // to 49 pass.
  std::optional<int> row_slot(int table, std::size_t field, const Block& block) {
    const int row = view_.half(layout::table_record(table) + field);
    if (row < 0 || row >= block.rows) return std::nullopt;
    return row;
  }

  // Prepares `sql`, binds pair i to parameter i + 1 and runs the statement once. A pair names a
  // column and the row slot to read, and its pointer must stay valid during the call, as pointers
  // into an open cursor's columns do. After a failed bind the other values are skipped and the
  // statement is not run.
  CsaReply run_bound(const std::string& sql,
                     const std::vector<std::pair<const Column*, int>>& values) {
    if (!begin_if_manual()) return failure();
    sqlite3_stmt* change = nullptr;
    if (sqlite3_prepare_v2(database_, sql.c_str(), -1, &change, nullptr) != SQLITE_OK)
      return failure();
    bool bound = true;
    for (std::size_t i = 0; i < values.size(); ++i)
      bound = bound && bind_value(view_, *values[i].first, values[i].second, change,
                                  static_cast<int>(i) + 1);
    const int result = bound ? sqlite3_step(change) : SQLITE_ERROR;
    sqlite3_finalize(change);
    if (result != SQLITE_DONE) return failure();
    return {};
  }

  // Looks only among the first `visible` columns, so a column placed after them is not found.
  const Column* visible_column(const Cursor& cursor, std::string_view name) {
    for (int i = 0; i < cursor.columns.visible; ++i) {
      if (same_name(cursor.columns.columns[static_cast<std::size_t>(i)].name, name)) {
        return &cursor.columns.columns[static_cast<std::size_t>(i)];
      }
    }
    return nullptr;
  }

  // Writes one row slot back to its table. For update columns a and b of table t it builds: update
  // "t" set "a"=?,"b"=? where rowid=?. The values are collected in the order of the markers.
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
    // classify puts rowid at the end of an updatable select list, so the last column tells which
    // row to change.
    values.emplace_back(&cursor.columns.columns.back(), *row);
    return run_bound(sql, values);
  }

  CsaReply insert(int table) {
    Cursor& cursor = cursors_[static_cast<std::size_t>(table)];
    if (cursor.statement == nullptr) return {-1, "No open cursor"};
    const std::size_t record = layout::table_record(table);
    const int first = view_.half(record + layout::insert_first);
    const int count = view_.half(record + layout::insert_count);
    // Two uses share this request: a change statement takes a batch of rows from its insert block,
    // while an updatable select takes a single row from its own column slots, for which the insert
    // is built below.
    if (cursor.kind == change_kind) return insert_batch(cursor, first, count);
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
    // With 50 slots and first at 48, a count of 2 passes and 3 does not. Checking first against
    // rows beforehand keeps the difference from going below zero. An empty batch is accepted.
    if (first < 0 || count < 0 || first > block.rows || count > block.rows - first) {
      return {-1, "The batch does not lie in the insert buffer"};
    }
    // In manual mode the savepoint lies inside the open transaction. If none is open, the
    // savepoint starts one itself and its release commits the batch.
    if (!begin_if_manual()) return failure();
    // A batch goes in whole or not at all.
    if (!run_sql("savepoint batch")) return failure();
    for (int row = first; row < first + count; ++row) {
      sqlite3_reset(cursor.statement);
      bool bound = true;
      for (std::size_t i = 0; i < block.columns.size(); ++i)
        bound = bound &&
                bind_value(view_, block.columns[i], row, cursor.statement, static_cast<int>(i) + 1);
      if (!bound || sqlite3_step(cursor.statement) != SQLITE_DONE) {
        // The message is copied first, because the statements that follow would replace it.
        // Rolling back to a savepoint leaves it on the stack, so it is released as well.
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

  // Deletes by the rowid in the last column of the slot, as update does, so it needs an updatable
  // cursor.
  CsaReply remove(int table) {
    Cursor& cursor = cursors_[static_cast<std::size_t>(table)];
    if (!cursor.updatable || cursor.statement == nullptr) return {-1, "Cursor is not updatable"};
    const auto row = row_slot(table, layout::delete_row, cursor.columns);
    if (!row) return {-1, "No such row slot"};
    return run_bound("delete from " + quoted_name(cursor.table) + " where rowid=?",
                     {{&cursor.columns.columns.back(), *row}});
  }

  // Runs even after answer has refused the table number, so the range is checked again before the
  // number is used as an index.
  void damage_channel(int table) {
    if (table < 0 || table >= layout::table_channel_count) return;
    damage(view_, table, cursors_[static_cast<std::size_t>(table)], damage_round_++);
  }

  int channel_;
  SharedView view_;
  sqlite3* database_ = nullptr;
  // Indexed by table channel number; an entry without a statement is closed.
  std::array<Cursor, layout::table_channel_count> cursors_;
  // Off at first: changes wait in a transaction until the client commits or switches the mode.
  bool autocommit_ = false;
  bool disconnect_commits_ = true;
  bool damaged_ = false;
  std::int32_t damage_round_ = 0;
  // Set by step, whose result only says whether there is a row, and taken out by fetch.
  std::optional<CsaReply> last_error_;
};

RequestAnswerer::RequestAnswerer(int channel, SharedView memory)
    : connection_(std::make_unique<Connection>(channel, memory)) {}

// Defined here because unique_ptr needs the complete Connection to destroy it, and the header only
// declares that class.
RequestAnswerer::~RequestAnswerer() = default;

std::int32_t RequestAnswerer::answer_request() { return connection_->answer_request(); }

namespace {

/// Answers each request the client signals until the end request; 0, or 1 when the client has
/// gone or a semaphore fails.
int answer_until_ended(RequestAnswerer& answerer, int channel, std::int32_t key,
                       const database::SemaphoreSet& semaphores) {
  while (true) {
    const auto waited = database::semwtC(semaphores, channel, owner_check_seconds);
    if (waited == database::WaitResult::failed) return 1;
    if (waited == database::WaitResult::timed_out) {
      if (!database::process_runs(key)) return 1;
      continue;
    }
    // The reply is in memory before the semaphore is raised, so the client does not wake to an
    // unfinished one. The end request gets its signal too before the loop stops.
    const std::int32_t request = answerer.answer_request();
    if (database::semrlC(semaphores, layout::reply_semaphore) != 0) return 1;
    if (request == 1) return 0;
  }
}

}  // namespace

int serve(int channel, std::int32_t key) {
  const auto refuse = [](std::string_view why) {
    fmt::print(stderr, "zordbserver: {}\n{}\n", why, usage_line);
    return 2;
  };
  // Checked before the memory is attached, since the number selects both the server record and the
  // semaphore to wait on.
  if (channel < 0 || channel >= layout::server_channel_count) {
    return refuse(
        fmt::format("channel {} is not one of 0 to {}", channel, layout::server_channel_count - 1));
  }
  auto memory = database::shmopC(key);
  auto semaphores = database::semopC(key, layout::semaphore_count);
  if (!memory || !semaphores) {
    return refuse(fmt::format("no database client shares memory and semaphores under key {}", key));
  }
  const auto bytes = database::shmatC(*memory, layout::memory_size);
  if (bytes.empty()) return refuse(fmt::format("the memory of key {} cannot be mapped", key));
  RequestAnswerer answerer(channel, SharedView(bytes));
  const int status = answer_until_ended(answerer, channel, key, *semaphores);
  static_cast<void>(database::shmdtC(bytes));
  return status;
}

}  // namespace zor::dbserver
