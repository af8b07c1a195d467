/*
 * Reads the tables of a history archive to describe it, tell its type, delete it or pick out its
 * closed transactions, and turns the text of a query time into a time_t. Reads go through
 * ArchiveTable, which opens one table by archive and name and gives its items by name. The type
 * test asks the log reader first and looks at other signs only when that fails, and deletion goes
 * ahead only when the type test accepts the archive.
 */
#include "workspace/history_archives.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include <fmt/format.h>

#include "platform/vkbase/dates.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/text.h"

namespace zor {
namespace {

constexpr int bad_time = -17;
constexpr int not_opened = -40;
constexpr int not_an_archive = -33;
constexpr int not_deleted = -15;
constexpr std::size_t longest_message = 256;

HistoryStatus failure(int code, std::string message) {
  if (message.size() > longest_message) message.resize(longest_message);
  return {code, std::move(message)};
}

TableName archive_table(std::string_view archive, std::string_view table) {
  // Workspace, user and table are joined by exclamation marks: "a1 " and "archive.log" give
  // "a1!zor!archive.log". Trailing blanks would otherwise end up inside the workspace part.
  return DABPTH(fmt::format("{}!zor!{}", trim_right(archive), table));
}

/// A table of the archive open for reading, with its items looked up by name.
class ArchiveTable {
 public:
  ArchiveTable(std::string_view archive, std::string_view name)
      : table_(DABOPN(archive_table(archive, name))) {}

  // Must hold before any other member is called, since each of them dereferences the table.
  [[nodiscard]] explicit operator bool() const { return static_cast<bool>(table_); }
  [[nodiscard]] int records() const { return record_count(*table_); }

  /// Record `number`; nothing when it cannot be read or is deleted.
  [[nodiscard]] std::optional<Record> read(int number) const {
    Record record = DABIBF(*table_);
    if (DABGET(*table_, number, record.bytes()) != ReadStatus::ok) return std::nullopt;
    return record;
  }
  // An item that the table lacks reads as 0, and in text() as an empty string, so callers cannot
  // tell it from a stored 0 or blank.
  [[nodiscard]] std::int32_t integer(const Record& record, std::string_view item) const {
    const auto descriptor = DABEXI(*table_, item);
    return descriptor ? record.integer(*descriptor) : 0;
  }
  [[nodiscard]] std::string text(const Record& record, std::string_view item) const {
    const auto descriptor = DABEXI(*table_, item);
    return descriptor ? std::string(trim_right(record.text(*descriptor))) : std::string();
  }

 private:
  Table table_;
};

}  // namespace

ParsedTime qlh_parse_time(std::string_view given) {
  const std::string_view text = trim(given);
  if (text.empty() || text == "#" || equal_ignoring_case(text, "now"))
    return {0, std::time(nullptr)};
  auto moment = vk_getdate(text);
  if (!moment) return {bad_time, 0};
  // mktime takes the fields as local time and may adjust them in place, which is why moment is not
  // const. It gives -1 when it cannot represent the time.
  const std::time_t time = std::mktime(&*moment);
  if (time == static_cast<std::time_t>(-1)) {
    NONFTL("Invalid datetime value or format: %1%.", text);
    return {bad_time, 0};
  }
  return {0, time};
}

ArchiveLog qlh_read_archive_log(std::string_view archive) {
  ArchiveLog log;
  const ArchiveTable table(archive, "archive.log");
  const std::string path = fmt::format("{}/archive.log", trim_right(archive));
  if (!table) {
    log.status = failure(not_opened, fmt::format("Unable to open {}", path));
    return log;
  }
  const auto record = table.read(1);
  if (!record) {
    log.status = failure(bad_time, fmt::format("Unable to read {}", path));
    return log;
  }
  log.id = table.integer(*record, "id");
  log.database_id = table.integer(*record, "db_id");
  log.type = table.integer(*record, "type");
  log.object = table.text(*record, "object");
  log.library = table.text(*record, "library");
  log.purge_time = table.integer(*record, "purge_t");
  log.start_time = table.integer(*record, "start_t");
  log.end_time = table.integer(*record, "end_t");
  return log;
}

// A readable log settles the type. Without one the log table must at least exist, and the type is
// then inferred: an expected 1 is taken as it stands, a tiles.ts file means 2, anything else 0. So
// with an unreadable log and no tiles.ts, expecting 0 is accepted, while expecting 2 gives type 0
// and is not.
ArchiveType qlh_archive_type(std::string_view archive, int expected) {
  ArchiveType answer;
  if (const ArchiveLog log = qlh_read_archive_log(archive); log.status.code == 0) {
    answer.type = log.type;
  } else if (!table_exists(archive_table(archive, "archive.log"))) {
    return answer;
  } else if (expected == 1) {
    answer.type = 1;
  } else if (mexistC(EJOIN(archive, "tiles.ts"))) {
    if (expected == 0) return answer;
    answer.type = 2;
  } else {
    answer.type = 0;
  }
  answer.accepted = expected == any_archive_type || expected == answer.type;
  return answer;
}

int qlh_delete_archive(std::string_view archive) {
  // With any_archive_type the test fails only when the log cannot be read and its table does not
  // exist, so an archive whose log table is there but unreadable can still be deleted.
  if (!qlh_archive_type(archive, any_archive_type).accepted) {
    NONFTL("Archive %1% not found.", archive);
    return not_an_archive;
  }
  if (DDELET(ANAME(archive, PathCode::directory)) != Status::ok) {
    NONFTL("Unable to delete archive %1%.", archive);
    return not_deleted;
  }
  return 0;
}

namespace {

/// The transactions that a data source of the query's name and type took part in.
std::unordered_set<std::int32_t> transactions_of_source(const ArchiveTable& sources,
                                                        const TransactionQuery& query) {
  const std::string wanted_name = lower(query.name), second_name = lower(query.second_name);
  // Types above 1 count as 1 on both sides: a query for 3 matches records of type 1 or 2, while 0
  // and -1 match only themselves.
  const int wanted_type = std::min(query.source_type, 1);
  std::unordered_set<std::int32_t> marked;
  for (int number = 1; number <= sources.records(); ++number) {
    const auto record = sources.read(number);
    if (!record || lower(sources.text(*record, "name")) != wanted_name ||
        std::min(sources.integer(*record, "type"), 1) != wanted_type)
      continue;
    if (query.source_type == -1 && lower(sources.text(*record, "name2")) != second_name) continue;
    marked.insert(sources.integer(*record, "id"));
  }
  return marked;
}

/// Whether a transaction was completed within the query's bounds; equal bounds hold every time,
/// and a bound of 0 is open.
bool completed_within(std::int32_t completed, const TransactionQuery& query) {
  // Bounds 50 and 0 take everything from 50 on, and 0 and 50 everything up to 50; 50 and 50 select
  // every time, not the single moment 50.
  if (query.completed_from == query.completed_to) return true;
  return (query.completed_from == 0 || completed >= query.completed_from) &&
         (query.completed_to == 0 || completed <= query.completed_to);
}

}  // namespace

ClosedTransactions qlh_closed_transactions(std::string_view archive,
                                           const TransactionQuery& query) {
  ClosedTransactions result;
  // The log lies in the archive's own directory, the closed transactions in its "dabl".
  const std::string closed = EJOIN(archive, "dabl");
  const ArchiveTable transactions(closed, "transactions.closed");
  const ArchiveTable sources(closed, "data_sources.closed");
  // Both tables must open even when the query names no source, so a missing data_sources.closed
  // also fails a query for "*".
  for (const auto& [table, name] :
       {std::pair{&transactions, "transactions.closed"}, {&sources, "data_sources.closed"}}) {
    if (!*table) {
      result.status = failure(not_opened, fmt::format("Unable to open {} table for archive {} .",
                                                      name, trim_right(archive)));
      return result;
    }
  }
  const std::string library = lower(query.library);
  const bool by_source = lower(query.name) != "*";
  // The sources are scanned once, ahead of the transactions, so that each transaction then needs
  // just a set lookup.
  const auto marked =
      by_source ? transactions_of_source(sources, query) : std::unordered_set<std::int32_t>{};
  for (int number = 1; number <= transactions.records(); ++number) {
    const auto record = transactions.read(number);
    if (!record) continue;
    if (library != "*" && lower(transactions.text(*record, "library")) != library) continue;
    const std::int32_t id = transactions.integer(*record, "id");
    if (by_source && !marked.contains(id)) continue;
    if (completed_within(transactions.integer(*record, "completed"), query))
      result.numbers.push_back(id);
  }
  return result;
}

}  // namespace zor
