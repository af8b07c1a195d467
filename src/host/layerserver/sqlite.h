// Thin owners of an SQLite connection and its prepared statements, with values bound by position
// and every failure given as SQLite's primary result code.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace zor::layerserver {

class Statement {
 public:
  Statement() = default;
  explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}
  Statement(Statement&& other) noexcept : statement_(other.statement_) {
    other.statement_ = nullptr;
  }
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(statement_); }

  [[nodiscard]] bool ready() const { return statement_ != nullptr; }
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, double value);
  Statement& bind_text(int index, std::string_view value);
  Statement& bind_blob(int index, std::string_view value);
  Statement& bind_null(int index);
  /// SQLITE_ROW, SQLITE_DONE or a failure.
  [[nodiscard]] int step();
  /// Steps to the end; SQLITE_DONE or a failure.
  [[nodiscard]] int run();
  void reset();

  [[nodiscard]] std::int64_t integer(int column) const;
  [[nodiscard]] double real(int column) const;
  [[nodiscard]] std::string_view text(int column) const;
  [[nodiscard]] std::string_view blob(int column) const;
  [[nodiscard]] bool null(int column) const;

 private:
  sqlite3_stmt* statement_ = nullptr;
};

class Database {
 public:
  Database() = default;
  Database(Database&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() { sqlite3_close_v2(handle_); }

  /// Opens an existing file (or creates it when `create`); SQLITE_OK or a failure.
  [[nodiscard]] int open(const std::string& path, bool create);
  [[nodiscard]] sqlite3* handle() const { return handle_; }
  /// A statement of our own text; not ready, with `error()` set, on failure.
  [[nodiscard]] Statement prepare(std::string_view sql);
  /// Runs statements of our own text; SQLITE_OK or a failure.
  [[nodiscard]] int execute(const std::string& sql);
  [[nodiscard]] int error() const {
    return handle_ == nullptr ? SQLITE_CANTOPEN : sqlite3_errcode(handle_) & 0xff;
  }
  /// SQLite's words for the last failure, with the system's reason when there is one.
  [[nodiscard]] std::string message() const;
  [[nodiscard]] bool in_transaction() const { return sqlite3_get_autocommit(handle_) == 0; }

 private:
  sqlite3* handle_ = nullptr;
};

/// `name` as an SQL identifier: in double quotes, each inner quote doubled.
[[nodiscard]] std::string quoted_name(std::string_view name);

}  // namespace zor::layerserver
