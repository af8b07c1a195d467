// The database client end to end: the owner driver runs each scenario through the slots against
// the stand-in server, and sqlite3 judges what reached the database.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

/// The lines "label: value" of a run, by label.
std::multimap<std::string, std::string> lines_by_label(const std::string& out) {
  // A line is split at its first ": ", so the value may hold more of them, and lines without one
  // are dropped. Equal labels keep the order in which they were printed, which the tests on
  // repeated labels depend on.
  std::multimap<std::string, std::string> found;
  for (const std::string& line : lines_of(out)) {
    const auto colon = line.find(": ");
    if (colon != std::string::npos) found.emplace(line.substr(0, colon), line.substr(colon + 2));
  }
  return found;
}

/// Removes what a run may have left under its key, whatever became of it.
void remove_objects_of(int key) {
  ::unlink(fmt::format("/dev/shm/SHM_{:x}", key).c_str());
  // The seven indexes are the same seven that the connect test expects. Results of unlink are
  // ignored, since an object that is already gone is the normal case.
  for (int index = 0; index < 7; ++index)
    ::unlink(fmt::format("/dev/shm/sem.SEM_{:x}_{:x}", key, index).c_str());
}

// Each test gets its own workspace and so its own database file. That file stays between several
// calls of owner() in one test, so later runs find what earlier ones stored unless the test
// removes it.
class Owner : public ::testing::Test {
 protected:
  // Sweeps once more, for a run that left owner() by an exception before its own sweep.
  ~Owner() override {
    for (const int key : keys_)
      remove_objects_of(key);
  }

  struct Run {
    Outcome outcome;
    std::multimap<std::string, std::string> lines;
    [[nodiscard]] std::string one(const std::string& label) const {
      const auto found = lines.find(label);
      return found == lines.end() ? "<none>" : found->second;
    }
    [[nodiscard]] std::vector<std::string> all(const std::string& label) const {
      std::vector<std::string> values;
      for (auto [at, end] = lines.equal_range(label); at != end; ++at)
        values.push_back(at->second);
      return values;
    }
  };

  Run owner(std::vector<std::string> scenario) {
    std::vector<std::string> command = {(program_directory() / "dbowner").string(), server(),
                                        database()};
    command.insert(command.end(), scenario.begin(), scenario.end());
    RunOptions options;
    // The number handed to this callback is the key that the shared objects are named after, so it
    // is kept for the sweeps below and in the destructor.
    options.meddle = [this](int group) {
      keys_.push_back(group);
      return true;
    };
    Run run{run_program(command, options), {}};
    for (const int key : keys_)
      remove_objects_of(key);
    run.lines = lines_by_label(run.outcome.out);
    return run;
  }

  /// What sqlite3 answers, a line per row.
  std::vector<std::string> judge(const std::string& sql) {
    // sqlite3 separates columns with a bar and prints null as nothing, which is why some queries
    // ask for typeof or "is null". It also creates a missing database file, so judge() can prepare
    // a table before the first run.
    const Outcome answer = run_program({"sqlite3", database(), sql});
    EXPECT_EQ(answer.status, 0) << answer;
    return lines_of(answer.out);
  }

  [[nodiscard]] std::string server() const {
    return (program_directory() / "zordbserver").string();
  }
  [[nodiscard]] std::string database() const { return (workspace_.path() / "sales.db").string(); }

 private:
  TempWorkspace workspace_;
  std::vector<int> keys_;
};

TEST_F(Owner, ConnectsThroughItsOwnObjectsAndLeavesNothingBehind) {
  const Run run = owner({"connect"});
  ASSERT_EQ(run.outcome.status, 0) << run.outcome;
  const int key = std::stoi(run.one("key"));
  const std::string hex = fmt::format("{:x}", key);
  std::vector<std::string> expected = {fmt::format("SHM_{} 600", hex)};
  for (int index = 0; index < 7; ++index)
    expected.push_back(fmt::format("sem.SEM_{}_{} 600", hex, index));
  EXPECT_EQ(run.all("object"), expected);
  EXPECT_EQ(run.one("server"), fmt::format("{} 0 {}", server(), key));
  EXPECT_EQ(run.one("databases"), "1 sales");
  EXPECT_EQ(run.one("sales"), fmt::format("sales,{},", server()));
  EXPECT_EQ(run.one("connect text kept"), "no");
  EXPECT_EQ(run.one("duplicate"), "-5");
  EXPECT_THAT(run.outcome.err, HasSubstr("Server identifier already in use."));
  EXPECT_EQ(run.one("sixth"), "-9");
  EXPECT_THAT(run.outcome.err, HasSubstr("No free server channels."));
  // The driver counts this itself during the run, before the sweep in owner() could hide a
  // leftover object.
  EXPECT_EQ(run.one("left"), "0");
}

TEST_F(Owner, LoadsRowsInBatchesThatTheJudgeReadsBack) {
  const Run run = owner({"load", "120"});
  ASSERT_EQ(run.outcome.status, 0) << run.outcome;
  EXPECT_EQ(
      run.one("create"),
      "create table parcels (NAME char(20),CODE integer,AREA decimal(7,2),DAY date,FLAG smallint,"
      "PRICE double precision)");
  EXPECT_EQ(run.one("insert"),
            "insert into  parcels (NAME,CODE,AREA,DAY,FLAG,PRICE) "
            "values(?NAME,?CODE,?AREA,?DAY,?FLAG,?PRICE)");
  // Of 120 rows, two batches of 50 go out while loading and 20 remain for the end. The run with
  // 100 rows below is the edge case, where the last batch is exactly full and nothing remains.
  EXPECT_EQ(run.one("batches"), "50,50");
  EXPECT_EQ(run.one("left for the end"), "20");
  EXPECT_EQ(run.one("loaded"), "0");
  // The distinct count would fall below the plain one if a batch were sent twice in place of
  // another.
  EXPECT_THAT(judge("select count(*), count(distinct CODE) from parcels"), ElementsAre("120|120"));
  EXPECT_THAT(judge("select NAME, AREA, DAY, FLAG, PRICE from parcels where CODE = 1"),
              ElementsAre("O'Brien|12.25|1997-03-05|1|1.0e+300"));

  // This load meets the database file of the first one, yet the judge must count 100 and not 220,
  // so the rows of the earlier load may not survive.
  const Run exact = owner({"load", "100"});
  EXPECT_EQ(exact.one("batches"), "50,50");
  EXPECT_EQ(exact.one("left for the end"), "0");
  EXPECT_THAT(judge("select count(*) from parcels"), ElementsAre("100"));
}

TEST_F(Owner, CodesValuesByTheTypeOfTheirColumn) {
  const Run run = owner({"coding"});
  ASSERT_EQ(run.outcome.status, 0) << run.outcome;
  EXPECT_EQ(run.one("suffixed"), "create table suffixed (a_b_c char(10)) 'x''y'");
  EXPECT_EQ(run.one("create"), "create table coded (a_b_c char(10),AREA char(10),CODE integer)");
  // 3000000000 is above 2147483647, the largest 32-bit signed integer. The row is stored all the
  // same, with null in CODE, as the next query shows.
  EXPECT_THAT(run.outcome.err, HasSubstr("Value 3000000000 does not fit column CODE"));
  EXPECT_THAT(judge("select a_b_c, AREA, typeof(CODE) from coded where a_b_c = 'hello'"),
              ElementsAre("hello|3.25|null"));
  EXPECT_THAT(judge("select a_b_c, typeof(CODE) from coded where CODE is null or a_b_c = 'late'"),
              ElementsAre("hello|null", "late|null"));
  // The rows "hello" and "late" have a null CODE, which sum skips. The other 100 rows add up to
  // 5050, the sum of 1 to 100, so the refused value did not disturb them.
  EXPECT_THAT(judge("select count(*), sum(CODE) from coded"), ElementsAre("102|5050"));
}

TEST_F(Owner, KeyedChangesWaitForTheEndOfTheTransaction) {
  const std::string untouched = "1 O'Brien,2 P2,3 P3,4 P4,5 P5,6 P6,7 P7,8 P8,9 P9,10 P10";
  // After a commit row 3 is gone, row 7 is renamed and a second row with CODE 9 exists; after a
  // rollback all ten rows are as loaded. The steps report 0 in both cases, so it takes the judge
  // to tell the endings apart.
  for (const auto& [ending, rows] : std::vector<std::pair<std::string, std::string>>{
           {"commit", "1 O'Brien,2 P2,4 P4,5 P5,6 P6,7 Changed,8 P8,9 P9,9 New,10 P10"},
           {"rollback", untouched}}) {
    // Without this the rollback case would start from the file that the commit case changed.
    fs::remove(database());
    const Run run = owner({"keyed", ending});
    ASSERT_EQ(run.outcome.status, 0) << run.outcome;
    EXPECT_EQ(
        run.one("statement"),
        "select * from parcels where CODE = ?CODE for update of NAME,CODE,AREA,DAY,FLAG,PRICE");
    for (const char* step :
         {"opened", "find", "set", "update", "new row", "set new", "find other", "delete", "end"})
      EXPECT_EQ(run.one(step), "0") << ending << " " << step;
    // The inner select puts the rows in order before they are joined to one line, and rowid
    // settles the order of the two rows with CODE 9.
    EXPECT_THAT(judge("select group_concat(CODE || ' ' || NAME) from (select * from parcels order "
                      "by CODE, rowid)"),
                ElementsAre(rows))
        << ending;
  }
}

TEST_F(Owner, ARefusedValueLeavesItsColumnAsItWas) {
  const Run run = owner({"refused value"});
  ASSERT_EQ(run.outcome.status, 0) << run.outcome;
  EXPECT_EQ(run.one("too big"), "-1");
  EXPECT_THAT(run.outcome.err, HasSubstr("does not fit column num"));
  for (const char* step : {"find", "name", "update", "end"})
    EXPECT_EQ(run.one(step), "0") << step;
  // Reads as CODE 1, NUM still null and NAME changed to b: the refused number does not reach its
  // column, and the update of the other column still goes through.
  EXPECT_THAT(judge("select CODE, NUM is null, NAME from n"), ElementsAre("1|1|b"));
}

TEST_F(Owner, ScansGiveTheRowsOfTheJudgesJoin) {
  const Run run = owner({"cache"});
  ASSERT_EQ(run.outcome.status, 0) << run.outcome;
  EXPECT_THAT(run.all("layout"), ::testing::Each("0"));
  // Both bounds are exclusive, so for whole numbers this is the same range as the judge's "between
  // 5 and 10" below.
  EXPECT_EQ(run.one("numeric scan"),
            "0 [select * from parcels where CODE > 4.000000 and CODE < 11.000000]");
  EXPECT_EQ(run.one("text scan"), "0 [select * from parcels where NAME >= 'A''x' and NAME <= 'Z']");
  std::vector<std::string> cached;
  for (const std::string& line :
       judge("select CODE, NAME from parcels where CODE between 5 and 10 order by CODE")) {
    const auto bar = line.find('|');
    // The client gives a char(20) value padded with blanks to its full width and sqlite3 prints it
    // without them, so the judge's text is padded before comparing. The uncached rows below are
    // compared unpadded.
    cached.push_back(fmt::format("{} {:<20}", line.substr(0, bar), line.substr(bar + 1)));
  }
  EXPECT_EQ(run.all("cached"), cached);
  std::vector<std::string> uncached;
  // Ordering by the rowid of owners makes the order of the joined rows part of what is checked.
  for (const std::string& line :
       judge("select o.CODE, PERSON from owners o join parcels p on p.CODE = o.CODE "
             "where o.CODE in (5, 7, 8) order by o.rowid")) {
    uncached.push_back(line.substr(0, line.find('|')) + " " + line.substr(line.find('|') + 1));
  }
  EXPECT_EQ(run.all("uncached"), uncached);
  EXPECT_THAT(run.all("after"), ElementsAre("5 -10", "7 -10", "8 100"));
  std::vector<std::string> chained;
  // A listed code counts only if parcels has it as well, so codes without a parcel drop out of the
  // expected rows. Several owners of one code stay in rowid order.
  for (const std::string& line : judge("select CODE, PERSON from owners where CODE in (select CODE "
                                       "from parcels where CODE in (3, 5, 11, 12)) "
                                       "order by CODE, rowid")) {
    const auto bar = line.find('|');
    chained.push_back(fmt::format("{} {:<20}", line.substr(0, bar), line.substr(bar + 1)));
  }
  EXPECT_EQ(run.all("chained"), chained);
  EXPECT_EQ(run.one("next after last"), "-10");
  EXPECT_EQ(run.one("lookup"), fmt::format("0 {:<20}", "Ed"));
}

TEST_F(Owner, NoticesAServerThatDiedWhileItWaited) {
  const Run run = owner({"kill"});
  ASSERT_EQ(run.outcome.status, 0) << run.outcome;
  EXPECT_EQ(run.one("fetch"), "-3");
  // Noticing the death is not enough: a client that waits longer than this before it gives up
  // fails the test.
  EXPECT_LE(std::stoi(run.one("seconds")), 6);
  // The process id comes from the driver's own "server" line, which ties the message to the server
  // of this run.
  EXPECT_THAT(run.outcome.err, HasSubstr(fmt::format("Server sales, pid: {} terminated abnormally",
                                                     run.one("server"))));
  // The fetch that meets the dead server gives -3; the call after it finds the channel already
  // inactive and gives -1.
  EXPECT_EQ(run.one("next"), "-1 Server channel 0 is not active");

  // The counterpart to the killed server: one that is ended in good order must not be reported as
  // terminated.
  const Run ended = owner({"end"});
  EXPECT_EQ(ended.one("after"), "0");
  EXPECT_EQ(ended.one("cursor after"), "-1");
  EXPECT_EQ(ended.one("table channel"), "0");
  EXPECT_THAT(ended.outcome.err, Not(HasSubstr("terminated")));
}

TEST_F(Owner, ServesTheServersOfAJoiningProgram) {
  const Run joined = owner({"join", "connect"});
  ASSERT_EQ(joined.outcome.status, 0) << joined.outcome;
  EXPECT_EQ(joined.one("joiner connect"), "0");
  EXPECT_EQ(joined.one("joiner channel"), "1");
  EXPECT_EQ(joined.one("joiner commit"), "0");
  EXPECT_EQ(joined.one("databases"), "sales");

  const Run killed = owner({"join", "kill"});
  EXPECT_EQ(killed.one("joiner fetch"), "-3");
  EXPECT_THAT(killed.outcome.err, HasSubstr("Server hr terminated abnormally"));

  const Run orphan = owner({"join", "orphan"});
  EXPECT_EQ(orphan.one("joiner connect"), "-6");
}

TEST_F(Owner, RefusesWhatItCannotServe) {
  const Run run = owner({"refusals"});
  ASSERT_EQ(run.outcome.status, 0) << run.outcome;
  // "eleventh" stands here twice because its one result goes with two messages. The second
  // contains the text of the first, so it is the stricter check. Messages are looked for anywhere
  // in the error output, whatever their order.
  const std::vector<std::pair<std::string, std::string>> refusals = {
      {"eleventh", "There are no table channels available"},
      {"eleventh", "commit work of database sales not done: There are no table channels available"},
      {"closed", "Scan cursor is no longer valid."},
      {"missing", "Server path name </nonexistent/srv> does not exist"},
      {"injected", "Invalid table name: t;drop table x"},
      {"long connect", "Connect strings longer than 1023 characters"},
      {"control", "Invalid control verb option (dbi_idbsctC)."},
      {"verb", "Invalid control verb (dbi_idbsctC)."}};
  for (const auto& [label, message] : refusals) {
    EXPECT_EQ(run.one(label), "-1") << label;
    EXPECT_THAT(run.outcome.err, HasSubstr(message));
  }
  EXPECT_EQ(run.one("quiet verb"), "0");
  // The table x must still be there, which shows that the drop inside the refused table name
  // "t;drop table x" was never carried out.
  EXPECT_THAT(judge("select name from sqlite_master where name = 'x'"), ElementsAre("x"));
}

TEST_F(Owner, BlobFilesAreWrittenWhenReadAndGoWhenLeft) {
  const Run run = owner({"blobs"});
  ASSERT_EQ(run.outcome.status, 0) << run.outcome;
  EXPECT_EQ(run.one("written"), "doc0.txb first text");
  EXPECT_EQ(run.one("removed"), "yes");
  EXPECT_EQ(run.one("replaced"), "0");
  // Replacing a blob removes the file written for its old value and leaves the file of the other
  // blob alone.
  EXPECT_EQ(run.one("old file"), "removed");
  EXPECT_EQ(run.one("other file"), "kept");
  EXPECT_THAT(judge("select DOC from pics order by ID"), ElementsAre("first text", "other"));
  EXPECT_EQ(run.one("blob layout"), "0");
  EXPECT_THAT(run.all("cached find"), ElementsAre("0", "0"));
  // The order is the reverse of the judge's order by ID above, so a find that merely stepped
  // through the rows by ID would fail here.
  EXPECT_THAT(run.all("cached blob"), ElementsAre("other", "first text"));
  EXPECT_EQ(run.one("long location"), "0");
  EXPECT_EQ(run.one("locator kept"), "yes");
  EXPECT_EQ(run.one("locator"), "blobs|doc|txb|");
  EXPECT_EQ(run.one("not a blob"), "-1");
}

TEST_F(Owner, ListsValuesAndDefinitionsInTheirColumns) {
  const Run run = owner({"listing"});
  ASSERT_EQ(run.outcome.status, 0) << run.outcome;
  EXPECT_EQ(run.one("query"), "100");
  // The number is set to the right in ten places, five blanks and "12.50". In the named form the
  // item name fills 16 places before the value, and the inner brackets belong to the value.
  EXPECT_EQ(run.one("area alone"), "[     12.50]");
  EXPECT_EQ(run.one("area named"), "[  AREA            [     12.50] ]");
  // The text is padded to ten characters, and its quote is not doubled as it would be in a
  // statement.
  EXPECT_EQ(run.one("name named"), "[  NAME            'O'Brien   ']");
  EXPECT_EQ(run.one("end"), "100");
  EXPECT_EQ(run.one("area definition"), fmt::format("[{:<32}   8,2   DECIMAL      YES]", "AREA"));
  EXPECT_EQ(run.one("name info"), "NAME 9 11 0 11");
  EXPECT_EQ(run.one("tables"), "1 alpha...");
  EXPECT_EQ(run.one("deleted"), "0");
  EXPECT_THAT(run.outcome.err, HasSubstr("DBMSEXECUTE successful"));
}

TEST_F(Owner, RefusesNonsenseFromCallersAndFromTheServer) {
  const Run run = owner({"damaged"});
  ASSERT_EQ(run.outcome.status, 0) << run.outcome;
  EXPECT_EQ(run.one("bad cursors"), "refused");
  // Counts the rounds whatever they report, so a driver that stops partway through the damaged
  // answers is noticed. The "done" line at the end serves the same purpose for the whole scenario.
  EXPECT_EQ(run.all("damaged round").size(), 8u);
  EXPECT_THAT(run.outcome.err, HasSubstr("is damaged"));
  EXPECT_EQ(run.one("cut statement"), "-3 4098");
  EXPECT_EQ(run.one("wide create"), "-1");
  EXPECT_EQ(run.one("wide insert"), "-1");
  EXPECT_THAT(run.outcome.err, HasSubstr("longer than 4095 characters"));
  EXPECT_EQ(run.one("key cache of no rows"), "-1");
  EXPECT_EQ(run.one("done"), "yes");
}

// A server that serves a connection already refuses a second connect, which would leave the
// first one's transaction open where no commit can reach it.
TEST_F(Owner, KeepsTheConnectionThatAServerServes) {
  const Run run = owner({"reconnect"});
  ASSERT_EQ(run.outcome.status, 0) << run.outcome;
  EXPECT_EQ(run.one("insert"), "0");
  EXPECT_EQ(run.one("again"), "-1");
  EXPECT_EQ(run.one("commit"), "0");
  // The judge looks after the driver has ended, when an insert that was never committed would be
  // lost. One row therefore means that the commit reached the transaction of the first connection,
  // despite the refused connect in between.
  EXPECT_THAT(judge("select count(*) from kept"), ElementsAre("1"));
  EXPECT_EQ(run.one("bad wait"), "-1");
  EXPECT_THAT(run.outcome.err, HasSubstr("The lock wait is no number of milliseconds"));
}

// Clients of one file take turns at its lock: a change waits for another's commit in place of
// failing at once, and every row that was acknowledged is in the file.
TEST_F(Owner, ClientsOfOneFileWaitForEachOthersLocks) {
  constexpr int clients = 8;
  constexpr int rows = 100;
  // Write-ahead logging is recorded in the database file itself, so setting it here also holds for
  // the clients that open the file later.
  judge("pragma journal_mode = wal; create table crowd (client integer, row integer)");
  const Run run = owner({"crowd", std::to_string(clients), std::to_string(rows)});
  ASSERT_EQ(run.outcome.status, 0) << run.outcome;
  const std::vector<std::string> reports = run.all("client");
  // Without this count a client that never reported would simply be missing from the loop below.
  ASSERT_EQ(reports.size(), std::size_t{clients}) << run.outcome;
  int refused = 0;
  for (const std::string& report : reports) {
    std::istringstream words(report);
    int client = 0;
    int failures = 0;
    std::string acknowledged;
    // A report such as "3 1 1,2,4" reads as client 3, one failure and rows 1, 2 and 4
    // acknowledged. The list is a single word without blanks, so it can go into the query as it
    // stands; with nothing acknowledged the string stays empty.
    words >> client >> failures >> acknowledged;
    refused += failures;
    // The acknowledged list is both the filter and the expected answer, so it has to be in
    // ascending order. A lost row makes the answer shorter and a row stored twice makes it longer,
    // while rows stored without being acknowledged are left out of the comparison.
    const std::vector<std::string> stored = judge(fmt::format(
        "select group_concat(row) from (select row from crowd where client = {0} and row in ({1}) "
        "order by row)",
        client, acknowledged.empty() ? "0" : acknowledged));
    EXPECT_THAT(stored, ElementsAre(acknowledged)) << "client " << client;
  }
  // Some refusals are tolerated under load: 8 clients with 100 rows each may fail on at most 40 of
  // the 800 rows, one in twenty.
  EXPECT_LE(refused, clients * rows / 20) << run.outcome.err;
}

}  // namespace
}  // namespace zor::test
