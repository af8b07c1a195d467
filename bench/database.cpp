/*
 * Times an owner program driving a database server against the sqlite3 shell on rows of the same
 * shape, and its requests against a semaphore ping-pong. The jobs depend on their order: the load
 * leaves whole.db and quarter.db behind, and the join, lookups and requests then read them. Work
 * is repeated at a quarter of its size so that growth can be judged.
 */
#include <filesystem>
#include <iterator>

#include <fmt/format.h>

#include "harness.h"
#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::bench {
namespace {

namespace fs = std::filesystem;

constexpr int row_count = 100'000;
constexpr int request_count = 20'000;

std::string owner() { return (test::program_directory() / "dbowner").string(); }
std::string server() { return (test::program_directory() / "zordbserver").string(); }

/// The rows that the owner loads, as CSV for the sqlite3 shell.
void write_rows(const std::string& file, int rows) {
  std::string text;
  // Row 7 becomes "P7,7,12.25,1997-03-05,1,1e300", in the column order of the table that `import`
  // creates.
  for (int row = 1; row <= rows; ++row)
    fmt::format_to(std::back_inserter(text), "P{},{},12.25,1997-03-05,1,1e300\n", row, row);
  test::write_file(file, text);
}

// The old database is removed before a run, so that each load starts from no file.
Cost load(const std::string& database, int rows) {
  return measure({owner(), server(), fs::absolute(database).string(), "load", std::to_string(rows)},
                 [&] { fs::remove(database); });
}

Cost import(const std::string& csv) {
  const std::string script = fmt::format(
      "create table parcels (NAME char(20),CODE integer,AREA decimal(7,2),DAY date,FLAG smallint,"
      "PRICE double precision);\nbegin;\n.mode csv\n.import {} parcels\ncommit;\n",
      csv);
  test::write_file("import.sql", script);
  // The shell is needed for the `<` redirection; removing judge.db first keeps `create table` from
  // meeting an existing table.
  return measure({"sh", "-c", "sqlite3 judge.db < import.sql"}, [] { fs::remove("judge.db"); });
}

Cost lookups(const std::string& database, int rows) {
  return measure(
      {owner(), server(), fs::absolute(database).string(), "lookups", std::to_string(rows)});
}

const Benchmark registered("database", [](Report& report) {
  write_rows("whole.csv", row_count);
  write_rows("quarter.csv", row_count / 4);
  const Cost imported = import("whole.csv");
  report.add({"database load", load("whole.db", row_count), "sqlite3 .import", imported, 4, 64,
              load("quarter.db", row_count / 4)});

  const Cost join = measure(
      {"sqlite3", "whole.db",
       "select count(*), sum(length(q.NAME)) from parcels p join parcels q on q.CODE = p.CODE"});
  report.add({"database scan and lookups", lookups("whole.db", row_count), "sqlite3 join", join, 5,
              64, lookups("quarter.db", row_count / 4)});

  const std::string count = std::to_string(request_count);
  const Cost ping_pong = measure({owner(), server(), "none.db", "ping-pong", count});
  // Both request counts, 20,000 and 5,000, use whole.db, so only the number of requests changes.
  const auto requests = [&](int n) {
    return measure(
        {owner(), server(), fs::absolute("whole.db").string(), "requests", std::to_string(n)});
  };
  report.add({"database request and reply", requests(request_count), "semaphore ping-pong",
              ping_pong, 4, 64, requests(request_count / 4)});
});

}  // namespace
}  // namespace zor::bench
