/*
 * Drives tables as files in a dabl directory: their names and byte layout, records, definitions,
 * sorting, searching and the tables that belong to coverages. The fixture gives each test its own
 * temporary workspace; tables mostly come from make_table and are compared through rows_of or as a
 * snapshot of file bytes. Several tests cut or alter files, limit file sizes or fork processes,
 * and expect a status, with the remaining data intact.
 */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include <gmock/gmock.h>

#include "harness/memory_limit.h"
#include "harness/workspace.h"
#include "platform/vkbase/staging.h"
#include "platform/vkfeat/library.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/ordering.h"
#include "platform/vkfeat/tables/sample_tables.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using enum ItemType;
using testing::ElementsAre;

// A record of these items takes 14 bytes, 4 for the number and 10 for the name; several tests
// below count on that.
const std::vector<ItemDefinition> id_and_name = {{"id", binary, 4, 5}, {"Name", character, 10, 10}};

/// Stands in for a full disk while it lives.
class FileSizeLimit {
 public:
  // Writing past the limit raises SIGXFSZ, which would end the process. Once it is ignored the
  // write fails with an error instead, as the tests need. The signal stays ignored after the limit
  // is lifted.
  explicit FileSizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &before_);
    // Only the soft limit is lowered. The hard limit stays, because an ordinary process could not
    // raise it again in the destructor.
    const rlimit limit{bytes, before_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before_); }

 private:
  rlimit before_{};
};

class Tables : public testing::Test {
 protected:
  // Relative paths in the tests resolve inside it, so they can be mixed with workspace.path().
  TempWorkspace workspace;
};

TEST_F(Tables, SpecificationsNameTheSameTableInEveryForm) {
  // The directory name contains the separator "!" itself, so only the last ones in a specification
  // may be taken as separators.
  fs::create_directories("Sub!Dir/dabl");
  const std::string directory = workspace.path() / "Sub!Dir/dabl";
  const TableName expected{directory, "ZOR", "ROADS.AAT"};
  // Case and a trailing blank do not matter, but the directory comes back as it is spelled on
  // disk.
  EXPECT_EQ(DABPTH("sub!dir/roads.aat "), expected);
  EXPECT_EQ(DABPTH(directory + "!zor!Roads.Aat"), expected);
  EXPECT_EQ(DABPTH(DABFUL(expected)), expected);
  EXPECT_EQ(DABNAM(DABZOR("Sub!Dir/Roads/"), TableKind::arc), expected);
  EXPECT_EQ(DABPTH("!t"), DABPTH("T"));
  EXPECT_EQ(DABPTH("maps!t"), DABPTH("maps/t"));

  CALL_SetCall(managed_table_slot, [](std::string_view) {
    return std::optional(TableName{"/managed", "ZOR", "T"});
  });
  EXPECT_EQ(DABPTH("db@lib.t").directory, "/managed");
  EXPECT_NE(DABPTH("t").directory, "/managed");
  CALL_SetCall(managed_table_slot, nullptr);
}

TEST_F(Tables, FilesHaveTheDocumentedLayout) {
  // A directory counts as a workspace only once it holds tables, as the same call after they are
  // made shows.
  EXPECT_FALSE(WRKEXI("."));
  // Takes the first entry and file number 0000. Once it is erased its files are gone, but its
  // entry stays, marked as deleted, so ROADS.AAT keeps the second entry and number 0001.
  make_table("gone", id_and_name);
  make_table("roads.aat", id_and_name, {{"258", "Main"}});
  fs::create_directory("roads");
  ASSERT_EQ(DABXTN(*DABOPN(DABPTH("ROADS.AAT"), TableAccess::write), "roads/aat.adf"), Status::ok);
  ASSERT_EQ(DABERS(DABPTH("gone")), Status::ok);

  EXPECT_TRUE(WRKEXI("."));
  EXPECT_THAT(names_in("dabl"), ElementsAre("zor.dir", "zor0001.dat", "zor0001.nit"));
  const std::string directory = read_file("dabl/zor.dir");
  // Two entries of 380 bytes; the checks at offset 380 and beyond look at the second.
  ASSERT_EQ(directory.size(), 760);
  EXPECT_EQ(directory.substr(62, 2), "\0\1"s);
  EXPECT_EQ(directory.substr(380, 40), "ROADS.AAT" + std::string(23, ' ') + "ZOR0001 ");
  EXPECT_EQ(directory.substr(380 + 62, 18), std::string(16, '\0') + "XX");
  // For external rows the data file holds only their path, relative to the dabl directory and
  // padded with blanks to 500 bytes.
  EXPECT_EQ(read_file("dabl/zor0001.dat"), "../roads/aat.adf" + std::string(484, ' '));
  EXPECT_EQ(fs::file_size("dabl/zor0001.nit"), 288);
  // 258 is 0x102 and is stored with the low byte first, as 2, 1, 0, 0; the name is padded to ten
  // bytes.
  EXPECT_EQ(read_file("roads/aat.adf"), "\2\1\0\0Main      "s);
  EXPECT_EQ(DABEXF(DABPTH("roads.aat")), TableExistence::external);
  EXPECT_TRUE(IRDDIR(*DABOD0(DABBD0(DABPTH("*"))), 1)->deleted);
}

TEST_F(Tables, RecordsKeepTheirNumbersThroughGapsAndDeletions) {
  make_table("t", id_and_name, {{"1", "one"}});
  {
    // Opened before the writer changes anything, yet it must see the writer's records while both
    // are open.
    const Table reader = DABOPN(DABPTH("t"));
    Table writer = DABOPN(DABPTH("t"), TableAccess::write);
    Record record = DABIBF(*writer);
    ASSERT_EQ(DABGET(*writer, 1, record), ReadStatus::ok);
    EXPECT_EQ(DABPUT(*reader, 2, record), Status::failed);
    EXPECT_EQ(DABPUT(*writer, 2, "short"), Status::failed);
    // The table has one record, so writing number 4 also creates blank records 2 and 3. The next
    // line deletes 2, while 3 stays as a record with 0 and an empty text.
    EXPECT_EQ(DABPUT(*writer, 4, record), Status::ok);
    EXPECT_EQ(DABDEL(*writer, 2), Status::ok);
    EXPECT_EQ(DABGET(*reader, 4, record), ReadStatus::ok);
    EXPECT_EQ(DABGET(*reader, 2, record), ReadStatus::deleted);
    // Numbers past the end and below 1 give the same status, unlike a deleted record.
    EXPECT_EQ(DABGET(*reader, 5, record), ReadStatus::no_record);
    EXPECT_EQ(DABGET(*reader, 0, record), ReadStatus::no_record);
    EXPECT_EQ(writer.close(), Status::ok);
  }
  const Rows expected = {{"1", "one"}, {}, {"0", ""}, {"1", "one"}};
  EXPECT_EQ(rows_of("t"), expected);
  EXPECT_EQ(CPYDAB(DABPTH("t"), DABPTH("copy")), CopyTableStatus::ok);
  EXPECT_EQ(CPYDAB(DABPTH("t"), DABPTH("copy")), CopyTableStatus::target_exists);
  // A rename never replaces a table that is already there.
  EXPECT_EQ(DABRNF(DABPTH("copy"), DABPTH("t")), Status::failed);
  EXPECT_EQ(DABRNF(DABPTH("copy"), DABPTH("renamed")), Status::ok);
  fs::create_directory("other");
  EXPECT_EQ(DABRNF(DABPTH("renamed"), DABPTH("other/moved")), Status::ok);
  // The rows have been copied, renamed and moved to another workspace by now, and the deleted
  // record is still a gap.
  EXPECT_EQ(rows_of("other/moved"), expected);
  EXPECT_FALSE(table_exists(DABPTH("renamed")));
}

TEST_F(Tables, RunsOfRecordsAreReadAndWrittenAsOneRecordAfterAnother) {
  const Rows rows = {{"1", "one"}, {"2", "two"}, {"3", "three"}, {"4", "four"}, {"5", "five"}};
  make_table("source", id_and_name, rows);
  const Table source = DABOPN(DABPTH("source"), TableAccess::write);
  ASSERT_EQ(DABDEL(*source, 3), Status::ok);
  const std::size_t length = DABIBF(*source).size();
  std::string all(rows.size() * length, '\0');
  for (int number = 1; number <= 5; ++number) {
    // Record 3 is deleted, which is not a failure here. Its slot keeps the other records at their
    // offsets, and no run compared below covers it.
    ASSERT_NE(DABGET(*source, number, std::span(all).subspan((number - 1) * length)),
              ReadStatus::failed);
  }

  // Each run stops before a deleted record, at the end, or where the room ends.
  struct Run {
    int first;
    std::size_t room;  ///< in records
    int read;
  };
  for (const auto& [first, room, read] :
       {Run{1, 10, 2}, Run{3, 10, 0}, Run{4, 10, 2}, Run{4, 1, 1}, Run{5, 1, 1}, Run{6, 10, 0},
        Run{0, 10, 0}, Run{1, 0, 0}}) {
    // Half a record of extra room must not be used: with room for one and a half records from
    // record 4, just one is read.
    std::string bytes(room * length + length / 2, '*');
    ASSERT_EQ(read_records(*source, first, bytes), read) << first << " " << room;
    if (read > 0) {
      EXPECT_EQ(bytes.substr(0, read * length), all.substr((first - 1) * length, read * length));
    }
  }

  // Written as runs, records fill a gap with blanks and bring a deleted one back, as one by one.
  for (const std::string_view name : {"singly", "in_runs"}) {
    make_table(name, id_and_name, {{"9", "nine"}, {"8", "eight"}, {"7", "seven"}});
    Table table = DABOPN(DABPTH(name), TableAccess::write);
    ASSERT_EQ(DABDEL(*table, 2), Status::ok);
    const std::string_view some(all.data(), 2 * length);
    if (name == "singly") {
      for (int number : {2, 3, 6, 7}) {
        // Even numbers take the first record of the pair and odd ones the second, so 2 and 6
        // become "one" while 3 and 7 become "two", as the two runs below also write them.
        ASSERT_EQ(DABPUT(*table, number, some.substr(number % 2 * length, length)), Status::ok);
      }
    } else {
      ASSERT_EQ(write_records(*table, 2, some), Status::ok);
      ASSERT_EQ(write_records(*table, 6, some), Status::ok);
      // An empty run is accepted and changes nothing.
      ASSERT_EQ(write_records(*table, 6, {}), Status::ok);
      // One byte short of two whole records, so nothing may be written.
      EXPECT_EQ(write_records(*table, 6, some.substr(1)), Status::failed);
      EXPECT_EQ(write_records(*table, 0, some), Status::failed);
      EXPECT_EQ(write_records(*DABOPN(DABPTH("singly")), 1, some), Status::failed);
    }
    ASSERT_EQ(table.close(), Status::ok);
  }
  const Rows expected = {{"9", "nine"}, {"1", "one"}, {"2", "two"}, {"0", ""},
                         {"0", ""},     {"1", "one"}, {"2", "two"}};
  EXPECT_EQ(rows_of("singly"), expected);
  EXPECT_EQ(rows_of("in_runs"), expected);
  // The source table has file number 0000, "singly" 0001 and "in_runs" 0002. Comparing bytes also
  // covers what rows_of does not show, such as how the gap is filled.
  EXPECT_EQ(read_file("dabl/zor0002.dat"), read_file("dabl/zor0001.dat"));
}

TEST_F(Tables, DefinitionsSurviveWholeAndRowsGrowWithNewItems) {
  // Overlays the first byte of Name, which starts at byte 5 after the four bytes of ID, and so
  // adds nothing to the record length.
  ItemDefinition initial{.name = "INITIAL",
                         .type = character,
                         .width = 1,
                         .output_width = 3,
                         .redefined = true,
                         .position = 5,
                         .alternate_name = "FIRST",
                         .protect_level = 2,
                         .read_only = 1,
                         .key_level = 3,
                         .key_type = 4,
                         .index_number = 5,
                         .occurrence_count = 6};
  make_table("t", {id_and_name[0], id_and_name[1], initial}, {{"7", "Main"}});
  const TableName name = DABPTH("t");
  EXPECT_EQ(additC(name, {"LANES", integer, 2}), AddItemStatus::ok);
  EXPECT_EQ(additC(name, {"lanes", integer, 3}), AddItemStatus::exists);
  EXPECT_EQ(additC(name, {"ODD", binary, 3}), AddItemStatus::bad_definition);
  // With LANES the record has 16 bytes, and four bytes from position 14 would end at 17.
  EXPECT_EQ(additC(name, {"BEYOND", binary, 4, 5, -1, true, 14}), AddItemStatus::bad_definition);
  // The new item gets 0 in the existing row and comes before the redefined one, which thereby
  // becomes item 4 and reads the "M" of "Main".
  EXPECT_EQ(rows_of("t"), (Rows{{"7", "Main", "0", "M"}}));

  const Table table = DABOPN(name, TableAccess::update);
  initial.logical_number = -1;
  EXPECT_EQ(IRDITM(*table, 4), initial);
  // Found by its alternate name.
  EXPECT_EQ(DABORD(*table, "first"), 4);
  // Redefined items are not counted, so ID, Name and LANES make three.
  EXPECT_EQ(DABINF(*table, TableFact::item_count), 3);

  const Table wider = DABDEF(DABPTH("wider"), std::vector<ItemDefinition>{{"ID", floating, 8}});
  ASSERT_EQ(DABHCP(*table, *wider), Status::ok);
  // ID is eight bytes wide in this table and is kept, so Name starts at 9 and the item laid over
  // it moves along.
  EXPECT_EQ(DABEXI(*wider, "INITIAL")->position, 9);

  int added = 0;
  while (DABADI(*table, {fmt::format("T{}", added), character, 255}) == AddItemStatus::ok)
    ++added;
  // The record starts at 16 bytes, so sixteen items of 255 fill it exactly to 4096 and the next
  // one is refused.
  EXPECT_EQ(record_length(*table), 4096);
}

TEST_F(Tables, ADroppedItemTakesItsBytesAndAnAddedOneLeavesNothingBehind) {
  make_table("t", {{"id", binary, 4, 5}, {"Name", character, 10, 10}, {"code", integer, 3}},
             {{"7", "Main", "12"}, {"8", "Side", "3"}});
  const TableName name = DABPTH("t");
  const Snapshot before = snapshot("dabl");
  ASSERT_EQ(additC(name, {"create__id", binary, 4, 10}), AddItemStatus::ok);
  ASSERT_EQ(dropitC(name, "CREATE__ID"), Status::ok);
  // Adding an item and dropping it again must restore the files byte for byte, so no trace of it
  // may stay in the definitions or the rows.
  EXPECT_EQ(snapshot("dabl"), before);

  EXPECT_EQ(dropitC(name, "name"), Status::ok);
  EXPECT_EQ(rows_of("t"), (Rows{{"7", "12"}, {"8", "3"}}));
  {
    const Table table = DABOPN(name);
    // Ten of the 17 bytes went with Name, so CODE moves from position 15 to 5.
    EXPECT_EQ(record_length(*table), 7);
    EXPECT_EQ(DABEXI(*table, "CODE")->position, 5);
  }
  EXPECT_EQ(dropitC(name, "name"), Status::failed);

  // An item that a redefined one overlays, or one with an index, stays.
  make_table("r", {{"A", character, 2}, {"B", character, 2}, {"AB", character, 3, 3, -1, true, 2}},
             {{"xy", "zw"}});
  const Snapshot kept = snapshot("dabl");
  EXPECT_EQ(dropitC(DABPTH("r"), "A"), Status::failed);
  EXPECT_EQ(dropitC(DABPTH("r"), "B"), Status::failed);
  EXPECT_EQ(snapshot("dabl"), kept);
}

TEST_F(Tables, SortsAreStableAndSearchesNeedNoOrder) {
  make_table("t", {{"N", floating, 8}, {"S", character, 10}, {"ROW", binary, 2}},
             {{"2", "longname_a", "1"},
              {"-1.5", "x", "2"},
              {"2", "longname_b", "3"},
              {"10", "", "4"},
              {"2", "longname_a", "5"},
              {"-3", "y", "6"}});
  const auto row_order = [](std::string_view name) {
    std::string order;
    for (const auto& row : rows_of(name))
      order += row.at(2);
    return order;
  };
  const Table table = DABOPN(DABPTH("t"));
  const std::vector<SortKey> keys = {{"n"}, {"s", SortOrder::descending}};
  ASSERT_EQ(DABSRT(*table, *DABDEF(DABPTH("sorted"), *table), keys), Status::ok);
  // Rows 6 and 2 have the smallest numbers. Among the three rows with 2, "longname_b" comes first
  // as S descends, and rows 1 and 5, equal in both keys, keep their order; row 4 with 10 ends the
  // list.
  EXPECT_EQ(row_order("sorted"), "623154");

  const auto search = [&](std::string_view item, const ItemValue& key) {
    const auto [found, number] = DABBIN(*table, *DABEXI(*table, item), key);
    // A missing key gives the record holding the next greater value, made negative here: for -2
    // that is record 2 with -1.5. Where nothing is greater it is one past the last record, as 7
    // for 11. Of several equal values the first record counts.
    return found ? number : -number;
  };
  EXPECT_EQ(search("N", {.number = 2}), 1);
  EXPECT_EQ(search("N", {.number = -2}), -2);
  EXPECT_EQ(search("N", {.number = 11}), -7);
  EXPECT_EQ(search("S", {.text = "longname_b"}), 3);
  EXPECT_EQ(search("S", {.text = "longname_ax"}), -3);

  ASSERT_EQ(inxitmC(*table, "S"), Status::ok);
  EXPECT_TRUE(dabxxfC(*table, 2));
  EXPECT_TRUE(fs::exists(DABCNM(*table, 2)));
  // An unknown key is refused before the sort that follows, which replaces the table's own rows.
  EXPECT_EQ(dabsrtC(DABPTH("t"), std::vector<SortKey>{{"missing"}}), Status::failed);
  ASSERT_EQ(dabsrtC(DABPTH("t"), std::vector<SortKey>{{"N", SortOrder::descending}}), Status::ok);
  EXPECT_EQ(row_order("t"), "413526");
  EXPECT_EQ(search("S", {.text = "x"}), 5) << "the index is stale now and must not mislead";
}

TEST_F(Tables, LargeSortsAgreeWithAnIndependentOrder) {
  // Few distinct keys among many rows, so that most comparisons tie on the first eight bytes of
  // the key and the rest of it, or the row number, decides.
  struct Row {
    double n;
    std::string s;
    int number;
  };
  std::vector<Row> expected;
  Rows rows;
  for (int number = 1; number <= 3000; ++number) {
    // This gives 41 different numbers in steps of a quarter, which survive being written as text
    // exactly, and 37 different names of ten characters that all begin with "common_1".
    const Row& row =
        expected.emplace_back(number * 7919 % 41 / 4.0 - 5,
                              "common_" + std::to_string(100 + number * 104729 % 37), number);
    rows.push_back({std::to_string(row.n), row.s, std::to_string(number)});
  }
  // Wide rows, so that the sorted table is put together in more than one stretch of memory.
  make_table(
      "t", {{"N", floating, 8}, {"S", character, 10}, {"ROW", binary, 4}, {"PAD", character, 250}},
      rows);
  // Table and expected rows are both sorted from the order the previous call left, so ties are
  // settled alike on both sides. Resetting only one of them between calls would break the
  // comparison.
  const auto sorted_by = [&](std::vector<SortKey> keys, auto before) {
    EXPECT_EQ(dabsrtC(DABPTH("t"), keys), Status::ok);
    std::ranges::stable_sort(expected, before);
    std::vector<int> wanted;
    std::vector<int> found;
    for (const Row& row : expected)
      wanted.push_back(row.number);
    for (const auto& row : rows_of("t"))
      found.push_back(std::stoi(row.at(2)));
    return found == wanted;
  };
  EXPECT_TRUE(sorted_by({{"S"}}, [](const Row& a, const Row& b) { return a.s < b.s; }));
  EXPECT_TRUE(sorted_by({{"N"}, {"S", SortOrder::descending}}, [](const Row& a, const Row& b) {
    return a.n != b.n ? a.n < b.n : a.s > b.s;
  }));
  EXPECT_TRUE(sorted_by({{"N", SortOrder::descending}},
                        [](const Row& a, const Row& b) { return a.n > b.n; }));
}

TEST_F(Tables, DamagedFilesGiveAStatus) {
  make_table("t", id_and_name, {{"1", "one"}, {"2", "two"}});
  // The bytes are taken once, before any damage, and each file is restored from them before the
  // next is touched.
  for (const auto& [path, bytes] : snapshot()) {
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      write_file(path, bytes.substr(0, size));
      // The only cut that may go unnoticed leaves whole records in the data file: 0 or 14 of its
      // 28 bytes.
      const bool whole_rows = path.ends_with(".dat") && size % 14 == 0;
      EXPECT_EQ(static_cast<bool>(DABOPN(DABPTH("t"))), whole_rows) << path << " cut to " << size;
    }
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      std::string scrambled = bytes;
      scrambled[at] = static_cast<char>(~scrambled[at]);
      write_file(path, scrambled);
      // A changed byte may keep the table from opening. If it does open, it must still have two
      // records, though their contents may differ or be unreadable.
      if (DABOPN(DABPTH("t"))) {
        EXPECT_EQ(rows_of("t").size(), 2) << path << " at " << at;
      }
    }
    write_file(path, bytes);
  }
}

TEST_F(Tables, NoNumberInATablesFilesTakesMoreMemoryThanTheyCanJustify) {
  make_table("t", id_and_name, {{"1", "one"}, {"2", "two"}});
  for (const auto& [path, bytes] : snapshot()) {
    // Each word made huge in either byte order.
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
      std::string damaged = bytes;
      // The four bytes read the same from either end, so they make 2147483519 in both byte orders.
      damaged.replace(at, 4, "\x7f\xff\xff\x7f");
      write_file(path, damaged);
      // Whether the table opens does not matter here, only that the process returns normally
      // within its memory limit.
      const LimitedEnd end = run_within_memory([] {
        if (DABOPN(DABPTH("t"))) static_cast<void>(rows_of("t"));
        return 0;
      });
      EXPECT_EQ(end, LimitedEnd::returned(0)) << path << " at " << at;
    }
    write_file(path, bytes);
  }
}

TEST_F(Tables, ExternalRowsCannotLieOutsideTheWorkspace) {
  // Exactly as long as one record, so its size gives no reason to refuse it and only its place
  // can.
  write_file("secret", std::string(14, 's'));
  fs::create_directory("maps");
  {
    const Table table = DABDEF(DABPTH("maps/t"), id_and_name);
    // The file lies beside the table's directory, maps, and not in it.
    EXPECT_EQ(DABXTN(*table, "secret"), Status::failed);
    ASSERT_EQ(DABXTN(*table, "maps/rows"), Status::ok);
  }
  // The links are written straight into the data file, past the check in DABXTN, so opening the
  // table has to check them too. The first climbs from maps/dabl to the directory above maps; the
  // second is an absolute path.
  for (const std::string& link : {"../x/../../secret"s, fs::absolute("secret").string()}) {
    write_file("maps/dabl/zor0000.dat", fmt::format("{:500}", link));
    EXPECT_FALSE(DABOPN(DABPTH("maps/t")));
  }
  // The link still names the outside file, so erasing external data along with the table must
  // leave that file alone.
  EXPECT_EQ(DABERS(DABPTH("maps/t"), ExternalData::erase), Status::ok);
  EXPECT_TRUE(fs::exists("secret"));
}

TEST_F(Tables, AFullDiskIsReportedAndChangesNothing) {
  // A hundred rows of 14 bytes make 1400, so rewriting them cannot succeed under a limit of 1000.
  make_table("t", id_and_name, Rows(100, {"1", "one"}));
  const Snapshot before = snapshot();
  {
    const FileSizeLimit limit(1000);
    EXPECT_EQ(additC(DABPTH("t"), {"MORE", binary, 4}), AddItemStatus::write_failed);
    EXPECT_EQ(dabsrtC(DABPTH("t"), std::vector<SortKey>{{"ID"}}), Status::failed);
  }
  {
    // A list of two tables needs 760 bytes, so the second table cannot be entered.
    const FileSizeLimit limit(500);
    EXPECT_FALSE(DABDEF(DABPTH("second"), id_and_name));
  }
  // The snapshot also shows any new file that a failed call left behind.
  EXPECT_EQ(snapshot(), before);

  const FileSizeLimit limit(1000);
  EXPECT_EQ(CPYDAB(DABPTH("t"), DABPTH("copy")), CopyTableStatus::failed);
  EXPECT_FALSE(table_exists(DABPTH("copy")));
  Table table = DABDEF(DABPTH("big"), id_and_name);
  // The result is ignored because the failure may show here or only later; close must report it in
  // either case.
  static_cast<void>(DABPUT(*table, 100, DABIBF(*table)));
  EXPECT_EQ(table.close(), Status::failed);
}

TEST_F(Tables, ASnapshotReadsADirectoryOnceUntilThisProcessWritesIt) {
  make_table("a", {{"N", integer, 2, 2}});
  const std::string saved = read_file("dabl/zor.dir");
  {
    // While this object lives, the list is kept from the first lookup, so changes made to the file
    // from outside go unseen.
    const TableDirectorySnapshot snapshot;
    EXPECT_TRUE(table_exists(DABPTH("a")));
    write_file("dabl/zor.dir", "");  // as another process might
    EXPECT_TRUE(table_exists(DABPTH("a")));
    // The saved list is put back before the next table is made, since making one writes the list.
    write_file("dabl/zor.dir", saved);
    // A write by this process must show in the kept list at once.
    make_table("b", {{"N", integer, 2, 2}});
    EXPECT_TRUE(table_exists(DABPTH("b")));
    write_file("dabl/zor.dir", "");
  }
  // With the snapshot gone the file is read again, and it is empty now.
  EXPECT_FALSE(table_exists(DABPTH("a")));
}

// A list cut short by another process, or cut to nothing, still stood for tables: their files
// stay, whether a run that made a table of its own is given up or a new table needs a number.
TEST_F(Tables, TheFilesOfTablesThatADamagedListHidesStay) {
  make_table("a", id_and_name, {{"1", "kept"}});
  const std::string list = read_file("dabl/zor.dir");
  const Snapshot before = snapshot("dabl");
  const pid_t child = fork();
  // The staged run happens in a child, so its state does not reach later tests. The child ends
  // with _exit, which runs no destructors, so the workspace stays for the parent, and its exit
  // status carries the failures that the parent's test record cannot see.
  if (child == 0) {
    begin_staged_run();
    FEATINIT();
    make_table("b", id_and_name, {{"2", "own"}});
    write_file("dabl/zor.dir", list.substr(0, list.size() - 1));
    // Passing false gives the run up, which must remove no files but its own.
    _exit(!HasFailure() && finish_staged_run(false) == Status::ok ? 0 : 1);
  }
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
  write_file("dabl/zor.dir", list);
  for (const auto& [name, bytes] : before)
    EXPECT_EQ(read_file(fs::path("dabl") / name), bytes) << name;

  // No entry is left to tell which file numbers are taken, yet the new table must not overwrite
  // files already there.
  write_file("dabl/zor.dir", "");
  make_table("c", id_and_name, {{"3", "new"}});
  for (const auto& [name, bytes] : before) {
    if (name == "zor.dir") continue;
    EXPECT_EQ(read_file(fs::path("dabl") / name), bytes) << name;
  }
  EXPECT_EQ(rows_of("c"), (Rows{{"3", "new"}}));
}

TEST_F(Tables, ProcessesCreatingTablesAtOnceDoNotCollide) {
  constexpr int processes = 4;
  constexpr int tables_each = 40;
  for (int p = 0; p < processes; ++p) {
    // Only the parent goes on with the loop, so a child never forks children of its own.
    if (fork() != 0) continue;
    for (int t = 0; t < tables_each; ++t) {
      const std::string name = fmt::format("T{}_{}", p, t);
      make_table(name, id_and_name, {{"1", name}});
    }
    _exit(HasFailure() ? 1 : 0);
  }
  // Collects children until wait reports that none are left; a child whose assertions failed ends
  // with status 1.
  for (int status = 0; wait(&status) > 0;)
    EXPECT_EQ(status, 0);
  const auto entries = DABOD0("dabl/zor.dir").value();
  // Four processes with 40 tables each make 160 entries; fewer would mean that one process
  // overwrote another's entry.
  EXPECT_EQ(entries.size(), processes * tables_each);
  // The row holds the table's own name, so two tables sharing a data file would show here.
  for (const auto& entry : entries)
    EXPECT_EQ(rows_of(entry.name), (Rows{{"1", entry.name}}));
}

TEST_F(Tables, AttributeTablesHaveTheirStandardItemsAndFiles) {
  // The tic file decides the width of some measures: with dbltic.adf AREA and PERIMETER take eight
  // bytes each, with tic.adf four, hence lengths of 24 and 16 below. The 40 zero bytes also make
  // two tic records of 20.
  write_file("roads/dbltic.adf", std::string(40, '\0'));
  write_file("arc/tic.adf", "");
  struct Case {
    std::string_view cover;
    FeatureClass feature_class;
    std::string_view subclass, table, file, items;
    int length;
  };
  using enum FeatureClass;
  for (const Case& c : std::initializer_list<Case>{
           {"roads", arc, "", "ROADS.AAT", "aat.adf",
            "FNODE# TNODE# LPOLY# RPOLY# LENGTH ROADS# ROADS-ID", 32},
           {"arc", point, "", "ARC.PAT", "pat.adf", "AREA PERIMETER ARC# ARC-ID", 16},
           {"arc", node, "", "ARC.NAT", "nat.adf", "ARC# ARC_# ARC-ID", 12},
           {"roads", region, "Zone", "ROADS.PATZONE", "zone.pat", "AREA PERIMETER ZONE# ZONE-ID",
            24},
           {"roads", section, "bus", "ROADS.SECBUS", "bus.sec",
            "ROUTELINK# ARCLINK# F-MEAS T-MEAS F-POS T-POS BUS# BUS-ID", 32},
           {"roads", route, "bus", "ROADS.RATBUS", "bus.rat", "BUS# BUS-ID", 8},
           {"roads", annotation, "", "ROADS.TAT", "tat.adf", "ROADS# ROADS-ID", 8},
           {"roads", tic, "", "ROADS.TIC", "dbltic.adf", "IDTIC XTIC YTIC", 20},
       }) {
    const Table table = DABCAT(c.cover, c.feature_class, c.subclass);
    EXPECT_EQ(fmt::format("{}", fmt::join(ITMALL(*table), " ")), c.items);
    EXPECT_EQ(record_length(*table), c.length);
    EXPECT_EQ(record_count(*table), c.feature_class == tic ? 2 : 0);
    EXPECT_EQ(DABLOC(DABPTH(c.table)), (workspace.path() / c.cover / c.file).string());
  }
  // A subclass becomes part of a file name, so one that contains a path is refused.
  EXPECT_FALSE(DABCAT("roads", route, "../bus"));
  EXPECT_FALSE(DABCAT("nowhere", arc));
}

TEST_F(Tables, ACoveragesTablesFollowItAndGoWithIt) {
  for (const char* file : {"roads/dbltic.adf", "temp/dbltic.adf"})
    write_file(file, "");
  append_rows(*DABCAT("roads", FeatureClass::point), {{"0", "0", "1", "7"}});
  // Of these three only the first belongs to the coverage roads: the second starts with a longer
  // name, and the third has a further dot.
  for (const char* name : {"roads.rates", "roads2.codes", "roads.old.pat"}) {
    make_table(name, id_and_name);
  }
  EXPECT_TRUE(ATTEXI("roads", TableKind::point));
  EXPECT_FALSE(ATTEXI("roads", TableKind::polygon));

  ASSERT_EQ(copy_attribute_table("roads", "temp", FeatureClass::point), Status::ok);
  // The items named after the coverage are renamed in the copy.
  EXPECT_TRUE(DABEXI(*DABOAT("temp", FeatureClass::point), "TEMP-ID"));
  // The extra item marks this table, so that it can be told from the former ROADS.PAT after the
  // rename.
  ASSERT_EQ(additC(DABPTH("temp.pat"), {"NEW", character, 2}), AddItemStatus::ok);
  // The rows lie in the coverage's directory, so the table no longer counts as existing although
  // its files in dabl remain.
  fs::remove_all("roads");
  EXPECT_FALSE(DABEAT("roads", FeatureClass::point));
  fs::rename("temp", "roads");
  // The directory was moved first; now the tables follow and take the place of the old ROADS.PAT.
  ASSERT_EQ(rename_coverage_tables("temp", "roads"), Status::ok);
  EXPECT_EQ(rows_of("roads.pat"), (Rows{{"0", "0", "1", "7", ""}}));
  EXPECT_TRUE(DABEXI(*DABOAT("roads", FeatureClass::point), "ROADS#"));

  std::vector<std::string> listed;
  // The result is held in the loop's initializer because the entries are read from it while the
  // loop runs.
  for (const auto tables = dabmatC(DABZOR("roads")); const auto& entry : tables.value()) {
    listed.push_back(entry.table.name + (entry.is_attribute_table ? "*" : ""));
  }
  EXPECT_THAT(listed, ElementsAre("ROADS.RATES", "ROADS.PAT*"));

  Table still_open = DABOAT("roads", FeatureClass::point, "", TableAccess::write);
  ASSERT_EQ(KLDABL("roads"), Status::ok);
  // A handle opened before the tables were erased must refuse to write and not bring the file
  // back.
  EXPECT_EQ(DABPUT(*still_open, 1, DABIBF(*still_open)), Status::failed);
  EXPECT_THAT(dabmatC(DABZOR("roads")).value(), testing::IsEmpty());
  EXPECT_TRUE(table_exists(DABPTH("roads2.codes")) && table_exists(DABPTH("roads.old.pat")));
}

}  // namespace
}  // namespace zor::test
