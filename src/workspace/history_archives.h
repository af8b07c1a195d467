// The archives of a managed database's history, and the times of history queries. An archive is
// a workspace whose tables, of user "zor", are "archive.log" (record 1 describes the archive),
// "transactions.closed" and "data_sources.closed".
//
//   const ArchiveLog log = qlh_read_archive_log("archives/a1");
//   if (log.status.code == 0) ... log.start_time ...
//   const auto kept = qlh_closed_transactions("archives/a1", {.name = "*", .library = "*"});
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace zor {

/// A code, 0 for success, and the message that goes with a failure.
struct HistoryStatus {
  int code = 0;
  std::string message;
};

struct ParsedTime {
  int status = 0;  ///< 0, or -17 for a text that is no date and time.
  std::time_t time = 0;
};

/// "", " ", "#" and "now" in any case are the current time; otherwise "YYYY-MM-DD" with an
/// optional " hh:mm[:ss]", in local time.
[[nodiscard]] ParsedTime qlh_parse_time(std::string_view given);

struct ArchiveLog {
  HistoryStatus status;
  std::int32_t id = 0, database_id = 0, type = 0;
  std::string object, library;
  std::int32_t purge_time = 0, start_time = 0, end_time = 0;
};

/// Record 1 of the archive's "archive.log": -40 when the table does not open, -17 when the record
/// cannot be read.
[[nodiscard]] ArchiveLog qlh_read_archive_log(std::string_view archive);

inline constexpr int any_archive_type = -2;

struct ArchiveType {
  bool accepted = false;
  int type = any_archive_type;
};

/// The type of the archive and whether it is `expected` (or `expected` is `any_archive_type`).
[[nodiscard]] ArchiveType qlh_archive_type(std::string_view archive, int expected);

/// Deletes an archive with its contents: 0, -33 when it is no archive, -15 when it stays.
[[nodiscard]] int qlh_delete_archive(std::string_view archive);

struct TransactionQuery {
  int source_type = 0;     ///< -1: the second name must match too.
  std::string name = "*";  ///< Of the data source; "*" for any.
  std::string second_name;
  std::string library = "*";                          ///< "*" for any.
  std::int32_t completed_from = 0, completed_to = 0;  ///< Equal: no bounds; 0: that side open.
};

struct ClosedTransactions {
  HistoryStatus status;
  std::vector<std::int32_t> numbers;
};

/// The closed transactions of the archive that the query selects, in table order.
[[nodiscard]] ClosedTransactions qlh_closed_transactions(std::string_view archive,
                                                         const TransactionQuery& query);

}  // namespace zor
