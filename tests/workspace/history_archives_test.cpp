/*
 * Checks the reading of history times, the queries over an archive folder and its deletion. The
 * archive is built by hand from three tables: a log in the folder itself, and closed transactions
 * with their data sources in its dabl folder, linked by equal ids. Reading the log or the
 * transactions gives a status whose code is 0 on success and negative on failure. Deletion is also
 * tried on a plain folder, which has to survive.
 */
#include "workspace/history_archives.h"

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/workspace.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"

namespace zor {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

TEST(HistoryTimes, NowDatesAndRefusals) {
  for (const char* now : {"now", "NOW", "#", " ", ""}) {
    // The clock may tick during the call, so the result is held between a reading before it and
    // one after it.
    const std::time_t before = std::time(nullptr);
    const ParsedTime parsed = qlh_parse_time(now);
    EXPECT_EQ(parsed.status, 0) << now;
    EXPECT_GE(parsed.time, before) << now;
    EXPECT_LE(parsed.time, std::time(nullptr)) << now;
  }
  std::tm moment{};
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 mean January 2024.
  moment.tm_year = 124;
  moment.tm_mon = 0;
  moment.tm_mday = 15;
  moment.tm_hour = 10;
  moment.tm_min = 30;
  // -1 leaves it to mktime whether daylight saving applies; the expected value is thus local time,
  // as the parser must read it.
  moment.tm_isdst = -1;
  const std::time_t half_past_ten = std::mktime(&moment);
  EXPECT_EQ(qlh_parse_time("2024-01-15 10:30").time, half_past_ten);
  EXPECT_EQ(qlh_parse_time("2024-01-15T10:30:00").time, half_past_ten);
  EXPECT_EQ(qlh_parse_time("2024-01-15 10:30:07").time, half_past_ten + 7);
  // Garbage, month 13, hour 25 and a trailing letter: a wrong tail refuses the time as a whole
  // instead of giving the part before it.
  for (const char* bad : {"garbage", "2024-13-01", "2024-01-15 25:00", "2024-01-15 10:30x"}) {
    const ParsedTime parsed = qlh_parse_time(bad);
    EXPECT_EQ(parsed.status, -17) << bad;
    EXPECT_EQ(parsed.time, 0) << bad;
  }
}

using Value = std::variant<int, std::string>;

/// A table of the archive with these items (binary or text by the first row) and rows.
void write_table(const std::string& archive, const std::string& name,
                 const std::vector<std::string>& items,
                 const std::vector<std::vector<Value>>& rows) {
  // The first row decides the item types, so there must be at least one row, and each row needs a
  // value of the same kind for every item.
  std::vector<ItemDefinition> definitions;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const bool number = std::holds_alternative<int>(rows.front()[i]);
    definitions.push_back(number ? ItemDefinition{items[i], ItemType::binary, 4, 10}
                                 : ItemDefinition{items[i], ItemType::character, 24, 24});
  }
  Table table = DABDEF(DABPTH(archive + "!zor!" + name), definitions);
  ASSERT_TRUE(table);
  // One buffer serves all rows; as each row sets every item, nothing of the previous row remains.
  Record record = DABIBF(*table);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      const auto item = DABEXI(*table, items[i]).value();
      const auto set = std::visit(
          [&](const auto& value) {
            // Only the branch for the held type is compiled, since an int must go in as a double
            // and text as a view.
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, int>)
              return record.set(item, double(value));
            else
              return record.set(item, std::string_view(value));
          },
          rows[row][i]);
      ASSERT_EQ(set, EncodeStatus::ok);
    }
    ASSERT_EQ(DABPUT(*table, int(row) + 1, record), Status::ok);
  }
  ASSERT_EQ(table.close(), Status::ok);
}

class Archives : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory("arch");
    write_table("arch", "archive.log",
                {"id", "db_id", "object", "library", "type", "purge_t", "start_t", "end_t"},
                {{7, 12, "roads", "county", 1, 0, 1700000000, 1700086400}});
    // The log in the archive's own directory, the closed transactions in its "dabl".
    write_table("arch/dabl", "transactions.closed", {"id", "user", "library", "completed"},
                {{1, "ann", "Roads", 100}, {2, "bob", "roads", 200}, {3, "cy", "parcels", 300}});
    write_table("arch/dabl", "data_sources.closed", {"id", "type", "name", "name2"},
                {{1, 0, "Streets", "a"}, {2, 3, "streets", "x"}, {3, 1, "parcels", "b"}});
  }
  test::TempWorkspace workspace;
};

TEST_F(Archives, LogAndType) {
  const ArchiveLog log = qlh_read_archive_log("arch");
  EXPECT_EQ(log.status.code, 0) << log.status.message;
  EXPECT_EQ(log.id, 7);
  EXPECT_EQ(log.database_id, 12);
  EXPECT_EQ(log.object, "roads");
  EXPECT_EQ(log.library, "county");
  EXPECT_EQ(log.type, 1);
  EXPECT_EQ(log.start_time, 1700000000);
  EXPECT_EQ(log.end_time, 1700086400);
  EXPECT_TRUE(qlh_archive_type("arch", any_archive_type).accepted);
  EXPECT_TRUE(qlh_archive_type("arch", 1).accepted);
  EXPECT_FALSE(qlh_archive_type("arch", 2).accepted);

  const ArchiveLog missing = qlh_read_archive_log("nowhere");
  EXPECT_EQ(missing.status.code, -40);
  EXPECT_EQ(missing.status.message, "Unable to open nowhere/archive.log");
}

TEST_F(Archives, ClosedTransactions) {
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in a
  // lambda that returns the numbers.
  const auto numbers = [](const TransactionQuery& query) {
    const ClosedTransactions found = qlh_closed_transactions("arch", query);
    EXPECT_EQ(found.status.code, 0) << found.status.message;
    return found.numbers;
  };
  // Equal bounds do not filter: no transaction completed at 150, the times being 100, 200 and 300,
  // yet the three are found.
  EXPECT_THAT(numbers({.completed_from = 150, .completed_to = 150}), ElementsAre(1, 2, 3));
  EXPECT_THAT(numbers({.library = "ROADS"}), ElementsAre(1, 2));
  // Types above 1 count as 1; names in any case.
  EXPECT_THAT(numbers({.source_type = 1, .name = "STREETS"}), ElementsAre(2));
  EXPECT_THAT(numbers({.source_type = 0, .name = "streets"}), ElementsAre(1));
  EXPECT_THAT(numbers({.source_type = -1, .name = "streets", .second_name = "X"}), ElementsAre());
  // With one bound given the other side is open: from 150 keeps 200 and 300, up to 250 keeps 100
  // and 200.
  EXPECT_THAT(numbers({.completed_from = 150}), ElementsAre(2, 3));
  EXPECT_THAT(numbers({.completed_to = 250}), ElementsAre(1, 2));

  fs::create_directory("plain");
  const ClosedTransactions none = qlh_closed_transactions("plain", {});
  EXPECT_EQ(none.status.code, -40);
  EXPECT_EQ(none.status.message, "Unable to open transactions.closed table for archive plain .");
}

TEST_F(Archives, DeleteOnlyArchives) {
  // A file of its own lets the test see that the refused folder kept its contents.
  test::write_file("plain/keep.txt", "kept");
  testing::internal::CaptureStderr();
  EXPECT_EQ(qlh_delete_archive("plain"), -33);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Archive plain not found."));
  EXPECT_EQ(test::read_file("plain/keep.txt"), "kept");

  EXPECT_EQ(qlh_delete_archive("arch"), 0);
  EXPECT_FALSE(fs::exists("arch"));
}

}  // namespace
}  // namespace zor
