/*
 * Runs one named scenario against the database slots and prints the statuses and texts it gets
 * back, leaving it to the reader of the output to judge them. run_scenario() finds the function in
 * a table and hands it the Setting. The function usually opens "sales" with connect() and passes
 * the cursor numbers it gets from one slot on to the next. Table definitions, collected keys and
 * server records live outside these functions, so the order of the slot calls matters. Some
 * scenarios read or write the shared memory directly through the layout offsets, and some fork
 * processes or have a server killed.
 */
#include <semaphore.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "database/channels/server_channels.h"
#include "database/cursors/cursor_area.h"
#include "database/statements/loading.h"
#include "driver.h"
#include "harness/waiting.h"
#include "platform/vkbase/database_poll.h"
#include "platform/vkbase/process.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;
namespace layout = database::layout;

// These items describe the parcels columns that load() defines: column index from 0, width, kind,
// decimals (-1 for none) and a last width. Width, kind and decimals must agree with the
// db_column_def_slot calls there; AREA, for instance, is 8, 4, 2 in both places.
constexpr DbItemDef name_item{0, 20, 2, -1, 20};
constexpr DbItemDef code_item{1, 5, 3, -1, 5};
constexpr DbItemDef area_item{2, 8, 4, 2, 8};
constexpr DbItemDef day_item{3, 8, 1, -1, 10};
constexpr DbItemDef flag_item{4, 2, 5, -1, 2};
constexpr DbItemDef price_item{5, 8, 6, -1, 18};

// The object names carry the key in hexadecimal without leading zeros, so key 255 gives "ff". The
// joiner is given the same key in decimal.
std::string key_hex() { return fmt::format("{:x}", CHRPNO()); }

/// The objects of this process's key under /dev/shm, with their modes.
std::vector<std::string> shared_objects() {
  std::vector<std::string> found;
  // Named semaphores show up under /dev/shm with the prefix "sem.". The underscore after the key
  // keeps key 1a from also matching the semaphores of key 1ab.
  const std::string memory = "SHM_" + key_hex();
  const std::string semaphores = "sem.SEM_" + key_hex() + "_";
  for (const auto& entry : fs::directory_iterator("/dev/shm")) {
    const std::string name = entry.path().filename().string();
    if (name != memory && !name.starts_with(semaphores)) continue;
    // Zeroed first, so an object that vanishes between the listing and the stat is printed with
    // mode 0 and not with stray bytes.
    struct stat status {};
    ::stat(entry.path().c_str(), &status);
    found.push_back(fmt::format("{} {:o}", name, status.st_mode & 0777));
  }
  // A directory is listed in no set order; sorting keeps the output the same from run to run.
  std::ranges::sort(found);
  return found;
}

// Reads until end of file and not by size, which also works for files under /proc, whose reported
// size is 0. A file that cannot be opened gives an empty string.
std::string read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Channels count from 0, and the first database a scenario connects is looked up here as channel
// 0. The answer is only what the record holds now, so take it before the server is killed.
pid_t server_process(int channel) {
  return database::shared_memory().word(layout::server_record(channel) + layout::server_pid);
}

// Reads the statement back from the cursor's record in shared memory, at most statement_size
// characters, so it shows what was stored and not what the caller passed.
std::string statement_of(int cursor) {
  return database::shared_memory().text(layout::table_record(cursor) + layout::cursor_statement,
                                        layout::statement_size);
}

/// Runs SQL of the caller through slot 32 and says how it went.
std::int32_t execute(std::string_view database, std::string_view statement) {
  // Status 100 comes with a cursor that is still open, as after a SELECT, so it is closed here.
  // The caller gets the status alone and cannot fetch any rows.
  const DbOpened opened = call(db_execute_slot, database, statement);
  if (opened.status == 100) call(db_close_select_slot, opened.cursor);
  return opened.status;
}

/// Kills the server `process` from a thread of its own once it is at work on what it was asked,
/// while this one waits for its reply; the thread is joined after the reply.
std::jthread kill_at_work(pid_t process) {
  // The process number is captured by value because this function returns while the thread still
  // runs.
  return std::jthread([process] {
    // The kill follows even when the server was never seen at work; otherwise the caller would sit
    // through the whole slow query.
    if (!testing::at_work(process, std::chrono::milliseconds(100)))
      fmt::print(stderr, "dbowner: server {} never set to work\n", process);
    ::kill(process, SIGKILL);
  });
}

// The recursion counts from 1 to 300000000 and returns a single row, so no reply can come before
// all of it is done. That leaves time to kill the server in the middle of the request.
constexpr std::string_view slow_query =
    "with recursive c(x) as (select 1 union all select x + 1 from c where x < 300000000) "
    "select count(*) from c";

// Follows a connection from its start to the shutdown: the objects it makes, the server's command
// line, the listed databases, a repeated name, and more names than one.
void connect_scenario(const Setting& setting) {
  say("connect", "{}", connect(setting, "sales"));
  for (const std::string& object : shared_objects())
    say("object", "{}", object);
  // The kernel separates the arguments in cmdline with NUL bytes and ends the last with one. They
  // become spaces, and the trailing one is cut off. For an empty text find_last_not_of gives npos,
  // and npos + 1 is 0, so the result is empty as well.
  const std::string line = read_whole(fmt::format("/proc/{}/cmdline", server_process(0)));
  std::string arguments(line);
  std::ranges::replace(arguments, '\0', ' ');
  say("server", "{}", arguments.substr(0, arguments.find_last_not_of(' ') + 1));
  const DbTextAnswer all = call(db_database_info_slot, "*");
  say("databases", "{} {}", all.result, all.text);
  say("sales", "{}", call(db_database_info_slot, "sales").text);
  // Looks through the whole shared memory for the path of the database file, to tell whether the
  // connect text is still there once the connection is made.
  const auto memory = database::shared_memory().bytes();
  const bool kept = std::search(memory.begin(), memory.end(), setting.database.begin(),
                                setting.database.end()) != memory.end();
  say("connect text kept", "{}", kept ? "yes" : "no");
  // The same name as the open connection but for its capital letter, so this also tries whether
  // case counts.
  say("duplicate", "{}", connect(setting, "Sales"));
  // Together with sales these make five names, and db5 below is the sixth. They all open the same
  // file, because connect() falls back to setting.database when no file is given.
  for (int i = 1; i <= 4; ++i)
    say("more", "{}", connect(setting, fmt::format("db{}", i)));
  say("sixth", "{}", connect(setting, "db5"));
  // Shut down here so that the objects left over can be counted. The main program calls this slot
  // again after the scenario, so a second call has to be harmless.
  call(db_shutdown_slot);
  say("left", "{}", shared_objects().size());
}

/// Creates parcels with six items and loads `rows` rows.
void load(const Setting& setting, int rows) {
  // The definition is built up over several calls: a start, one call per column, then the end. The
  // texts printed below are read only after db_end_columns_slot, and db_create_table_slot takes
  // just the database name, so no other definition may be started in between.
  call(db_create_slot, "parcels");
  call(db_column_def_slot, "NAME", 2, 20, -1, "", "", "");
  call(db_column_def_slot, "CODE", 3, 5, -1, "", "", "");
  call(db_column_def_slot, "AREA", 4, 8, 2, "", "", "");
  call(db_column_def_slot, "DAY", 1, 8, -1, "", "", "");
  call(db_column_def_slot, "FLAG", 5, 2, -1, "", "", "");
  call(db_column_def_slot, "PRICE", 6, 8, -1, "", "", "");
  call(db_end_columns_slot, "");
  say("create", "{}", database::load_texts().create);
  say("insert", "{}", database::load_texts().insert);
  // The database file can still hold parcels from an earlier run, so the table is dropped before
  // it is created. The lookups scenario depends on such a table being left in the file.
  call(db_drop_for_load_slot, "sales", "parcels");
  say("created", "{}", call(db_create_table_slot, "sales"));
  const DbOpened insert = call(db_prepare_insert_slot, "sales");
  say("prepared", "{}", insert.status);
  // A view of the cursor's own area in shared memory, used below to read how many rows are waiting
  // to be sent.
  const database::CursorArea area(insert.cursor);
  std::vector<int> batches;
  for (int row = 1; row <= rows; ++row) {
    // The first name contains a quote, to take one through the encoding. The others are P2, P3 and
    // so on, which the text scan of cache_scenario looks up.
    const std::string name = row == 1 ? "O'Brien" : fmt::format("P{}", row);
    // Parameters count from 1 here, while the item's own index and the columns of
    // db_set_value_slot count from 0. A text item takes its value from the last argument and a
    // numeric item from the double before it.
    call(db_encode_slot, insert.cursor, 1, name_item, 0.0, name);
    call(db_encode_slot, insert.cursor, 2, code_item, static_cast<double>(row), "");
    call(db_encode_slot, insert.cursor, 3, area_item, 12.25, "");
    call(db_encode_slot, insert.cursor, 4, day_item, 19970305.0, "");
    call(db_encode_slot, insert.cursor, 5, flag_item, 1.0, "");
    // Only a double can hold 1.0e300; passing through a float would overflow.
    call(db_encode_slot, insert.cursor, 6, price_item, 1.0e300, "");
    const int before = area.half(layout::insert_count);
    if (call(db_insert_row_slot, insert.cursor) != 0) say("row failed", "{}", row);
    // A count that is back at 0 after a row means the batch went out with that row in it. With a
    // batch of 50, the count is 49 before and 0 after, and 49 + 1 is recorded; 120 rows then give
    // "50,50" and leave 20.
    if (area.half(layout::insert_count) == 0) batches.push_back(before + 1);
  }
  say("batches", "{}", fmt::join(batches, ","));
  // These rows fill no batch and are left to db_end_load_slot, so the count has to be read before
  // that call.
  say("left for the end", "{}", area.half(layout::insert_count));
  say("loaded", "{}", call(db_end_load_slot, insert.cursor));
  static_cast<void>(setting);
}

void load_scenario(const Setting& setting) {
  connect(setting, "sales");
  // Without an argument 120 rows are loaded. An argument must be a number, since std::stoi throws
  // on anything else.
  load(setting, setting.arguments.empty() ? 120 : std::stoi(setting.arguments[0]));
}

// Covers what needs care on the way into SQL: a column name that is no plain identifier, a suffix
// with a quote in it, a column type given as text, and numbers too large for an integer column.
void coding_scenario(const Setting& setting) {
  connect(setting, "sales");
  call(db_create_slot, "suffixed");
  call(db_column_def_slot, "a-b c", 2, 10, -1, "", "", "");
  call(db_end_columns_slot, "x'y");
  say("suffixed", "{}", database::load_texts().create);
  // Starts a new definition in place of "suffixed", which was only printed and never created as a
  // table.
  call(db_create_slot, "coded");
  call(db_column_def_slot, "a-b c", 2, 10, -1, "", "", "");
  // AREA is of the numeric kind 4 but is given the type text char(10), so the 3.25 encoded for it
  // below is a number meant for a text column.
  call(db_column_def_slot, "AREA", 4, 8, 2, "", "char(10)", "");
  call(db_column_def_slot, "CODE", 3, 5, -1, "", "", "");
  call(db_end_columns_slot, "");
  say("create", "{}", database::load_texts().create);
  say("created", "{}", call(db_create_table_slot, "sales"));
  const DbOpened insert = call(db_prepare_insert_slot, "sales");
  call(db_encode_slot, insert.cursor, 1, name_item, 0.0, "hello");
  call(db_encode_slot, insert.cursor, 2, area_item, 3.25, "");
  // 3e9 lies above 2147483647, the largest signed 32-bit integer.
  call(db_encode_slot, insert.cursor, 3, code_item, 3e9, "");
  say("row", "{}", call(db_insert_row_slot, insert.cursor));
  // Two whole batches, and after them a row whose code does not fit, in a slot that held one.
  for (int code = 1; code <= 100; ++code) {
    // Only parameters 1 and 3 are encoded again for these rows; parameter 2 is not given a new
    // value after the first row.
    call(db_encode_slot, insert.cursor, 1, name_item, 0.0, fmt::format("r{}", code));
    call(db_encode_slot, insert.cursor, 3, code_item, code, "");
    static_cast<void>(call(db_insert_row_slot, insert.cursor));
  }
  call(db_encode_slot, insert.cursor, 1, name_item, 0.0, "late");
  // -3e9 lies below -2147483648. With batches of 50, "hello" and r1 to r49 fill the first and r50
  // to r99 the second. r100 and "late" open the third, so "late" goes where r51 was before it, and
  // an old code left there would show up in the table.
  call(db_encode_slot, insert.cursor, 3, code_item, -3e9, "");
  static_cast<void>(call(db_insert_row_slot, insert.cursor));
  say("loaded", "{}", call(db_end_load_slot, insert.cursor));
}

// Walks one keyed cursor through find, change, update, insert and delete, then commits or rolls
// back, so that the table can be compared after either ending.
void keyed_scenario(const Setting& setting) {
  connect(setting, "sales");
  load(setting, 10);
  // The 3 is the kind of the key CODE. The 2 after it is passed wherever these scenarios change
  // rows through a keyed cursor; cursors that only read pass 1.
  const DbOpened keyed = call(db_open_key_slot, "sales", "parcels", "CODE", 3, 2, "");
  say("opened", "{}", keyed.status);
  say("statement", "{}", statement_of(keyed.cursor));
  say("find", "{}", call(db_scan_find_slot, 7.0, keyed.cursor, ""));
  // Column 0 is NAME. The value goes to the row the cursor stands on, so a find has to come first,
  // and db_update_slot comes after it.
  say("set", "{}", call(db_set_value_slot, 0.0, keyed.cursor, 0, "Changed"));
  say("update", "{}", call(db_update_slot, keyed.cursor));
  say("new row", "{}", call(db_insert_slot, keyed.cursor, 9.0, ""));
  // No db_update_slot follows this change. The next step moves the cursor to row 3, which covers a
  // new row left without an explicit update.
  say("set new", "{}", call(db_set_value_slot, 0.0, keyed.cursor, 0, "New"));
  say("find other", "{}", call(db_scan_find_slot, 3.0, keyed.cursor, ""));
  say("delete", "{}", call(db_delete_slot, keyed.cursor));
  // No argument means commit; any word other than "commit" rolls back.
  const bool commit = setting.arguments.empty() || setting.arguments[0] == "commit";
  say("end", "{}", commit ? call(db_commit_slot, "sales") : call(db_rollback_slot, "sales"));
  call(db_close_key_slot, keyed.cursor);
}

/// A value refused for a column that holds NULL, then a change of another column written.
void refused_value_scenario(const Setting& setting) {
  connect(setting, "sales");
  execute("sales", "create table n (CODE integer, NUM integer, NAME char(10))");
  execute("sales", "insert into n values(1, null, 'a')");
  // Committed before the keyed cursor is opened, so the row is no longer part of an open change
  // when the cursor works on it.
  call(db_commit_slot, "sales");
  const DbOpened keyed = call(db_open_key_slot, "sales", "n", "CODE", 3, 2, "");
  say("find", "{}", call(db_scan_find_slot, 1.0, keyed.cursor, ""));
  // Columns count from 0, so 1 is NUM, which is NULL in this row. 3e9 does not fit a 32-bit
  // integer. The cursor is used on after this, so a refused value must not spoil the change of
  // NAME that follows.
  say("too big", "{}", call(db_set_value_slot, 3e9, keyed.cursor, 1, ""));
  say("name", "{}", call(db_set_value_slot, 0.0, keyed.cursor, 2, "b"));
  say("update", "{}", call(db_update_slot, keyed.cursor));
  say("end", "{}", call(db_commit_slot, "sales"));
  call(db_close_key_slot, keyed.cursor);
}

/// Opens a keyed cursor with the columns wanted and lays out its cached record.
DbOpened keyed_cache(std::string_view table, std::string_view key, int key_kind,
                     std::vector<std::string_view> wanted, int rows, int mode) {
  const DbOpened keyed = call(db_open_key_slot, "sales", table, key, key_kind, 1, "");
  // The wanted columns are asked for before the cache is laid out, because the layout call takes
  // only sizes and must already know which columns a row needs.
  for (const std::string_view name : wanted)
    static_cast<void>(call(db_find_column_slot, keyed.cursor, name));
  // A text key takes 20 bytes, the width of NAME, and a numeric key 8. Twelve rows therefore need
  // 240 or 96 bytes. A longer text key would need the 20 raised.
  const int key_bytes = key_kind == 2 ? 20 * rows : 8 * rows;
  say("layout", "{}", call(db_key_cache_slot, keyed.cursor, key_bytes, rows, mode));
  return keyed;
}

// Compares the ways to look up rows by key: from a cache filled by number or by text, through the
// server row by row, and from a cache whose keys were collected by a scan before it.
void cache_scenario(const Setting& setting) {
  connect(setting, "sales");
  load(setting, 12);
  execute("sales", "create table owners (CODE integer, PERSON char(20))");
  // Code 5 appears twice, for stepping through equal keys, and 20 has no parcel, since load() made
  // only codes 1 to 12.
  for (const auto& [code, person] : std::vector<std::pair<int, std::string>>{
           {3, "Ann"}, {5, "Bob"}, {5, "Bea"}, {7, "Cy"}, {11, "Di"}, {12, "Ed"}, {20, "Fay"}}) {
    execute("sales", fmt::format("insert into owners values({}, '{}')", code, person));
  }
  say("committed", "{}", call(db_commit_slot, "sales"));

  // Ranges and their conditions.
  DbOpened keyed = keyed_cache("parcels", "CODE", 3, {"NAME"}, 12, 1);
  DbKeyTable keys;
  // The keys are 5 to 10, and the bounds below name the same range with the upper end first, as
  // {10, 5}.
  for (int code = 5; code <= 10; ++code)
    keys.numbers.insert(code);
  DbOpened scan =
      call(db_open_scan_slot, keyed.cursor, DbScanBounds{10, 5, "", ""}, keys, 2, DbItemDef{});
  say("numeric scan", "{} [{}]", scan.status, statement_of(scan.cursor));
  // Asks for all twelve codes although only 5 to 10 were keys, so a line for any other code would
  // show that the cache holds rows it was not asked for.
  for (int code = 1; code <= 12; ++code) {
    if (call(db_scan_find_slot, static_cast<double>(code), scan.cursor, "") != 0) continue;
    say("cached", "{} {}", code, call(db_scan_value_slot, scan.cursor, 0).text);
  }
  call(db_close_scan_slot, scan.cursor);

  keyed = keyed_cache("parcels", "NAME", 2, {"CODE"}, 12, 1);
  DbKeyTable names;
  // P2 and P3 lie between the bounds, again upper first: "Z", then "A'x". The quote in the lower
  // bound has to survive being put into the condition of the statement.
  names.texts = {"P2", "P3"};
  scan =
      call(db_open_scan_slot, keyed.cursor, DbScanBounds{0, 0, "Z", "A'x"}, names, 2, DbItemDef{});
  say("text scan", "{} [{}]", scan.status, statement_of(scan.cursor));
  call(db_close_scan_slot, scan.cursor);

  // Uncached lookups through the server.
  keyed = call(db_open_key_slot, "sales", "owners", "code", 3, 1, "");
  // Code 5 has two owners, 7 has one and 8 has none. The find gives the first row and each
  // db_scan_next_slot the next, until a status other than 0. For 8 the loop is never entered, and
  // "after" shows the status of the find itself.
  for (int code : {5, 7, 8}) {
    int status = call(db_scan_find_slot, static_cast<double>(code), keyed.cursor, "");
    while (status == 0) {
      say("uncached", "{} {}", code, call(db_scan_value_slot, keyed.cursor, 1).text);
      status = call(db_scan_next_slot, keyed.cursor);
    }
    say("after", "{} {}", code, status);
  }
  call(db_close_key_slot, keyed.cursor);

  // A chain: the parcels of the caller's keys collect their codes, which pick the owners.
  keyed = keyed_cache("parcels", "CODE", 3, {"NAME"}, 12, 1);
  DbKeyTable picked;
  picked.numbers = {3, 5, 11, 12};
  // With 4 and code_item the scan also collects the CODE of the rows it reads. They are passed on
  // outside the arguments, so this scan must be opened before the chained one, and the codes must
  // outlive the close below.
  scan = call(db_open_scan_slot, keyed.cursor, DbScanBounds{12, 3, "", ""}, picked, 4, code_item);
  say("collecting scan", "{}", scan.status);
  call(db_close_scan_slot, scan.cursor);
  // Seven is the number of rows inserted into owners above; change the two together.
  keyed = keyed_cache("owners", "CODE", 3, {"PERSON"}, 7, 1);
  // Empty bounds and an empty key table: the keys are the collected codes 3, 5, 11 and 12. They
  // pick Ann, Bob, Bea, Di and Ed, and leave out Cy with 7 and Fay with 20.
  scan = call(db_open_scan_slot, keyed.cursor, DbScanBounds{}, DbKeyTable{}, 1, DbItemDef{});
  say("chained scan", "{} [{}]", scan.status, statement_of(scan.cursor));
  for (int code = 1; code <= 20; ++code) {
    int status = call(db_scan_find_slot, static_cast<double>(code), scan.cursor, "");
    while (status == 0) {
      say("chained", "{} {}", code, call(db_scan_value_slot, scan.cursor, 1).text);
      status = call(db_scan_next_slot, scan.cursor);
    }
    // The loop has already stepped past both owners of code 5, so this is the status of the step
    // that found no third one.
    if (code == 5) say("next after last", "{}", status);
  }
  // Fetches another column for a key in one call. The item describes PERSON, column 1 with a text
  // width of 20; the owner with code 12 was inserted as Ed.
  const DbValue lookup =
      call(db_key_lookup_slot, scan.cursor, 12.0, "", DbItemDef{1, 20, 2, -1, 20}, 2);
  say("lookup", "{} {}", lookup.status, lookup.text);
  call(db_close_scan_slot, scan.cursor);
}

void kill_scenario(const Setting& setting) {
  connect(setting, "sales");
  const DbOpened slow = call(db_execute_cursor_slot, "sales", slow_query);
  // Taken before the kill, as the record may hold something else afterwards.
  const pid_t server = server_process(0);
  std::jthread killer = kill_at_work(server);
  const auto start = std::chrono::steady_clock::now();
  // Waits for a reply that the killed server can no longer send. The seconds printed below show
  // how long it took to notice.
  say("fetch", "{}", call(db_cursor_fetch_slot, slow.cursor));
  killer.join();
  say("seconds", "{}",
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
          .count());
  say("server", "{}", server);
  // Asks the channel layer directly, because its reply carries a message besides the status, while
  // the fetch slot returns only a number.
  const database::CsaReply next = database::CsaFetch(slow.cursor, 0);
  say("next", "{} {}", next.status, next.message);
}

// Uses a cursor after its database was disconnected, then asks for a free table and lists the
// databases when none is connected.
void end_scenario(const Setting& setting) {
  connect(setting, "sales");
  const DbOpened cursor = call(db_execute_cursor_slot, "sales", "select 1");
  call(db_disconnect_slot, "sales");
  say("cursor after", "{}", call(db_cursor_fetch_slot, cursor.cursor));
  say("table channel", "{}", database::CsaFindFreeTable().status);
  say("after", "{}", call(db_database_info_slot, "*").result);
}

/// Starts the joining program and serves its call-backs until it ends.
void join_scenario(const Setting& setting) {
  connect(setting, "sales");
  // The joiner is expected beside the server program, and hr.db beside the database file. All the
  // texts are built before the fork, so the child has only to call exec.
  const std::string joiner = (fs::path(setting.server).parent_path() / "dbjoiner").string();
  const std::string key = std::to_string(CHRPNO());
  const std::string what = setting.arguments.empty() ? "connect" : setting.arguments[0];
  const std::string hr = (fs::path(setting.database).parent_path() / "hr.db").string();
  const pid_t child = ::fork();
  if (child == 0) {
    ::execl(joiner.c_str(), joiner.c_str(), key.c_str(), setting.server.c_str(), hr.c_str(),
            what.c_str(), nullptr);
    ::_exit(127);
  }
  // SIGKILL cannot be caught, so nothing below it runs, nor does the shutdown in the main program.
  // The joiner is left with the shared memory of an owner that is gone. Waiting for the busy state
  // makes sure that its request is already under way.
  if (what == "orphan") {
    // The owner goes while the joiner waits for it to start its server.
    if (!testing::eventually([] {
          return database::shared_memory().word(layout::callback_state) == layout::busy_state;
        }))
      fmt::print(stderr, "dbowner: the joiner never asked for a server\n");
    ::raise(SIGKILL);
  }
  // The owner serves the joiner's call-backs until it ends; one that never ends is stopped.
  int status = 0;
  if (!testing::eventually(
          [&] {
            // The poll has to come on every turn: the joiner waits for the owner to start its
            // server, so a plain waitpid() would leave both waiting for each other.
            call(db_callback_poll_slot);
            // With WNOHANG the result is 0 while the child still runs. Its process number, or -1
            // on an error, ends the wait.
            return ::waitpid(child, &status, WNOHANG) != 0;
          },
          std::chrono::milliseconds(5))) {
    // After the kill the child is waited for without WNOHANG, so it is reaped and status is filled
    // in before it is read below.
    fmt::print(stderr, "dbowner: the joiner did not end\n");
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  // The exit code has a meaning only after a normal exit; a joiner ended by a signal prints -1.
  // 127 means that the exec failed.
  say("joiner", "{}", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  say("databases", "{}", call(db_database_info_slot, "*").text);
}

void refusal_scenario(const Setting& setting) {
  connect(setting, "sales");
  execute("sales", "create table t (a integer)");
  execute("sales", "create table x (a integer)");
  say("committed", "{}", call(db_commit_slot, "sales"));
  std::vector<int> cursors;
  // Fills the ten cursors, so the next open meets a full table.
  for (int i = 0; i < 10; ++i)
    cursors.push_back(call(db_execute_cursor_slot, "sales", "select * from t").cursor);
  say("eleventh", "{}", call(db_execute_cursor_slot, "sales", "select * from t").status);
  call(db_commit_all_slot);
  // The last cursor is fetched from after its close, and the loop below closes it a second time
  // along with the others.
  call(db_cursor_close_slot, cursors.back());
  say("closed", "{}", call(db_cursor_fetch_slot, cursors.back()));
  for (const int cursor : cursors)
    call(db_cursor_close_slot, cursor);
  // Calls the slot directly because connect() always passes setting.server, and a server program
  // that does not exist is wanted here.
  say("missing", "{}",
      call(db_connect_slot, std::vector<std::string>{"other", "/nonexistent/srv", "x.db"}));
  // The extra texts alone come to 1200 characters, on top of the name, the server program and the
  // file.
  say("long connect", "{}",
      connect(setting, "other", "",
              {std::string(300, 'a'), std::string(300, 'b'), std::string(300, 'c'),
               std::string(300, 'd')}));
  // The table name brings a second statement with it. Table x was created above so that the drop
  // would have something to remove.
  say("injected", "{}", call(db_select_slot, "sales", "t;drop table x", "*", "", ""));
  say("control", "{}", call(db_control_slot, "sales", 1, 2));
  say("verb", "{}", call(db_control_slot, "sales", 4, 0));
  say("quiet verb", "{}", call(db_control_slot, "sales", 2, 0));
}

// Follows the files that stand for blob values: when they are written, when they are removed, and
// what happens to a file that the caller supplied.
void blob_scenario(const Setting& setting) {
  connect(setting, "sales");
  execute("sales", "create table pics (ID integer, DOC textblob)");
  execute("sales", "insert into pics values(1, 'first text')");
  execute("sales", "insert into pics values(2, 'second text')");
  say("committed", "{}", call(db_commit_slot, "sales"));
  const DbOpened keyed = call(db_open_key_slot, "sales", "pics", "ID", 3, 2, "");
  static_cast<void>(call(db_find_column_slot, keyed.cursor, "DOC"));
  say("find", "{}", call(db_scan_find_slot, 1.0, keyed.cursor, ""));
  // For a blob column the value is the path of a file holding the content, so the path is kept
  // here to look at the file again after the cursor has moved.
  const std::string written = call(db_scan_value_slot, keyed.cursor, 1).text;
  say("written", "{} {}", written, read_whole(written));
  say("find", "{}", call(db_scan_find_slot, 2.0, keyed.cursor, ""));
  // Checked after the find of row 2, to see whether moving on removed the file written for row 1.
  say("removed", "{}", fs::exists(written) ? "no" : "yes");
  const std::string second = call(db_scan_value_slot, keyed.cursor, 1).text;
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // slot is given the file's name.
  std::ofstream("other.txt") << "other";
  say("replaced", "{}", call(db_set_value_slot, 0.0, keyed.cursor, 1, "other.txt"));
  say("old file", "{}", fs::exists(second) ? "kept" : "removed");
  say("find", "{}", call(db_scan_find_slot, 1.0, keyed.cursor, ""));
  // other.txt belongs to the caller and not to the cursor, so unlike the files written for a row
  // it must not go when the cursor moves on.
  say("other file", "{}", fs::exists("other.txt") ? "kept" : "removed");
  call(db_close_key_slot, keyed.cursor);

  // A cached row's blob is written from the table, by the rowid the cache kept for it.
  const DbOpened cached = call(db_open_key_slot, "sales", "pics", "ID", 3, 1, "");
  static_cast<void>(call(db_find_column_slot, cached.cursor, "DOC"));
  // Two numeric keys of 8 bytes make the 16, as in keyed_cache().
  say("blob layout", "{}", call(db_key_cache_slot, cached.cursor, 16, 2, 1));
  DbKeyTable ids;
  ids.numbers = {1, 2};
  const DbOpened scan =
      call(db_open_scan_slot, cached.cursor, DbScanBounds{2, 1, "", ""}, ids, 2, DbItemDef{});
  // Asked for in the opposite order to the inserts, so a blob matched by position and not by the
  // rowid of its row would show the wrong text.
  for (const double id : {2.0, 1.0}) {
    say("cached find", "{}", call(db_scan_find_slot, id, scan.cursor, ""));
    const std::string file = call(db_scan_value_slot, scan.cursor, 1).text;
    say("cached blob", "{}", read_whole(file));
  }
  call(db_close_scan_slot, scan.cursor);

  const DbOpened cursor = call(db_execute_cursor_slot, "sales", "select * from pics");
  const database::CursorArea area(cursor.cursor);
  // Used without a check below, which relies on the query having a blob column; pics has DOC.
  const auto blobs = area.blobs();
  // Reads the first blob entry anew on each call, so the text before and after a change of
  // location can be compared.
  const auto locator = [&] {
    return area.memory().text(blobs->at + layout::blob_entry_first + layout::blob_entry_locator,
                              layout::locator_size);
  };
  const std::string before = locator();
  // 131 letters and a slash make 132 characters. The comparison below tells whether a refused
  // location left the old locator whole.
  const std::string long_place = std::string(131, 'd') + "/";
  say("long location", "{}",
      call(db_blob_location_slot, cursor.cursor, 1, "blobloc " + long_place));
  say("locator kept", "{}", locator() == before ? "yes" : "no");
  say("location", "{}", call(db_blob_location_slot, cursor.cursor, 1, "BLOBLOC blobs/"));
  std::string shown = locator();
  // The locator has several lines; the bars keep it on one line of output.
  std::ranges::replace(shown, '\n', '|');
  say("locator", "{}", shown);
  // Column 0 is ID, an integer, so there is no locator to change.
  say("not a blob", "{}", call(db_blob_location_slot, cursor.cursor, 0, "blobloc blobs/"));
  call(db_cursor_close_slot, cursor.cursor);
}

void listing_scenario(const Setting& setting) {
  connect(setting, "sales");
  for (const std::string_view statement : {"create table t8 (AREA decimal(8,2), NAME char(10))",
                                           "insert into t8 values(12.5, 'O''Brien')"}) {
    // Closes the cursor of each statement at once, even though neither returns rows, so that none
    // stays taken.
    call(db_cursor_close_slot, call(db_execute_cursor_slot, "sales", statement).cursor);
  }
  const DbOpened query = call(db_execute_slot, "sales", "SELECT * FROM t8");
  say("query", "{}", query.status);
  say("fetch", "{}", call(db_fetch_slot, query.cursor));
  // The last argument chooses between the value alone (1) and the value with its column name (0).
  // The brackets make leading and trailing blanks visible.
  say("area alone", "[{}]", call(db_list_row_slot, query.cursor, 0, 1));
  say("area named", "[{}]", call(db_list_row_slot, query.cursor, 0, 0));
  say("name named", "[{}]", call(db_list_row_slot, query.cursor, 1, 0));
  // The table has one row, so this second fetch shows the status at the end.
  say("end", "{}", call(db_fetch_slot, query.cursor));
  call(db_close_select_slot, query.cursor);
  const DbOpened described = call(db_describe_slot, "sales", "t8");
  say("describe", "{} {}", described.status, described.columns);
  say("area definition", "[{}]", call(db_list_columns_slot, described.cursor, 0));
  const DbColumnInfo info = call(db_column_info_slot, described.cursor, 1);
  say("name info", "{} {} {} {} {}", info.name, info.type, info.width, info.decimals,
      info.display_width);
  call(db_close_describe_slot, described.cursor);
  execute("sales", "create table alpha (a integer)");
  execute("sales", "create table beta (a integer)");
  const DbTextAnswer tables = call(db_list_tables_slot, "sales", "*", 10);
  say("tables", "{} {}", tables.result, tables.text);
  say("deleted", "{}", call(db_execute_slot, "sales", "DELETE FROM t8").status);
}

/// Every slot given what a caller must not give, and a server that writes nonsense.
void damaged_scenario(const Setting& setting) {
  connect(setting, "sales");
  execute("sales", "create table d (NAME char(10), CODE integer, DOC textblob)");
  execute("sales", "insert into d values('a', 1, 'x')");
  call(db_commit_slot, "sales");
  // The extra connect text puts this server into its damaging mode. It opens the same file as
  // sales, so table d, committed above, is there for it.
  connect(setting, "bad", "", {"test:damaged"});
  std::vector<int> statuses;
  // Cursors run from 0 to 9: -1 is just below them, 10 just above and 99 far above.
  for (const int cursor : {-1, 10, 99}) {
    statuses.push_back(call(db_cursor_fetch_slot, cursor));
    statuses.push_back(call(db_set_value_slot, 1.0, cursor, 0, "x"));
    statuses.push_back(call(db_scan_find_slot, 1.0, cursor, ""));
    statuses.push_back(call(db_scan_next_slot, cursor));
    statuses.push_back(call(db_update_slot, cursor));
    statuses.push_back(call(db_delete_slot, cursor));
    statuses.push_back(call(db_insert_slot, cursor, 1.0, ""));
    statuses.push_back(call(db_key_cache_slot, cursor, 8, 1, 1));
    statuses.push_back(call(db_insert_row_slot, cursor));
    statuses.push_back(call(db_end_load_slot, cursor));
    statuses.push_back(call(db_blob_location_slot, cursor, 0, "blobloc x/"));
    statuses.push_back(call(db_scan_value_slot, cursor, 0).status);
    statuses.push_back(call(db_key_next_slot, cursor).status);
    statuses.push_back(call(db_column_info_slot, cursor, 0).status);
    // These calls give no status to collect; they pass if the program is still running afterwards.
    static_cast<void>(call(db_list_row_slot, cursor, 0, 0));
    static_cast<void>(call(db_list_columns_slot, cursor, 300));
    static_cast<void>(call(db_cursor_column_slot, cursor, 0));
    static_cast<void>(call(db_cursor_value_slot, cursor, 0, name_item));
    call(db_encode_slot, cursor, 1, name_item, 1.0, "x");
    call(db_cursor_close_slot, cursor);
  }
  // Each cursor adds 14 statuses, 42 in all, and every one must be negative. If not, the whole
  // list is printed: entry 16, counted from 0, belongs to cursor 10 (16 / 14 = 1) and is its third
  // call (16 % 14 = 2), the find.
  say("bad cursors", "{}",
      std::ranges::all_of(statuses, [](int s) { return s < 0; })
          ? "refused"
          : fmt::format("{}", fmt::join(statuses, ",")));
  for (int round = 0; round < 8; ++round) {
    const DbOpened opened = call(db_execute_cursor_slot, "bad", "select * from d");
    // The calls below go on even if this open failed, so they may also get a bad cursor. Column
    // 300 is far beyond the three columns of d.
    std::vector<int> seen{opened.status};
    seen.push_back(call(db_cursor_fetch_slot, opened.cursor));
    static_cast<void>(call(db_cursor_value_slot, opened.cursor, 0, name_item));
    static_cast<void>(call(db_cursor_value_slot, opened.cursor, 300, name_item));
    static_cast<void>(call(db_list_row_slot, opened.cursor, 0, 0));
    static_cast<void>(call(db_list_columns_slot, opened.cursor, 2));
    static_cast<void>(call(db_cursor_column_slot, opened.cursor, 300));
    seen.push_back(call(db_blob_location_slot, opened.cursor, 2, "blobloc x/"));
    seen.push_back(call(db_cursor_fetch_slot, opened.cursor));
    call(db_cursor_close_slot, opened.cursor);
    const DbOpened keyed = call(db_open_key_slot, "bad", "d", "CODE", 3, 2, "");
    seen.push_back(keyed.status);
    // A round prints 5 numbers when the keyed cursor was refused and 12 when it opened, so the
    // length of the line tells which way it went.
    if (keyed.status == 0) {
      seen.push_back(call(db_scan_find_slot, 1.0, keyed.cursor, ""));
      seen.push_back(call(db_set_value_slot, 1.0, keyed.cursor, 300, "x"));
      seen.push_back(call(db_set_value_slot, 1.0, keyed.cursor, 2, "other"));
      seen.push_back(call(db_update_slot, keyed.cursor));
      seen.push_back(call(db_insert_slot, keyed.cursor, 4.0, ""));
      seen.push_back(call(db_delete_slot, keyed.cursor));
      seen.push_back(call(db_scan_value_slot, keyed.cursor, 2).status);
      call(db_close_key_slot, keyed.cursor);
    }
    say("damaged round", "{} {}", round, fmt::join(seen, ","));
  }
  // 5032 characters in all. The size printed below is that of the statement as stored in the
  // cursor's record, which shows where it was cut.
  const std::string long_statement =
      "select * from d where NAME <> '" + std::string(5000, 'q') + "'";
  const DbOpened cut = call(db_execute_cursor_slot, "sales", long_statement);
  say("cut statement", "{} {}", cut.status, statement_of(cut.cursor).size());
  call(db_cursor_close_slot, cut.cursor);
  call(db_create_slot, "wide");
  // The 200 column names alone take 3290 characters: 200 times 14 for the common part and 490 for
  // the digits. This tests the room for the create and insert texts.
  for (int column = 0; column < 200; ++column)
    call(db_column_def_slot, fmt::format("COLUMN_NUMBER_{}", column), 2, 10, -1, "", "", "");
  call(db_end_columns_slot, "");
  say("wide create", "{}", call(db_create_table_slot, "sales"));
  say("wide insert", "{}", call(db_prepare_insert_slot, "sales").status);
  // Zero rows is the edge case here. The function is called on the spot so that the cursor is
  // closed before the status is printed.
  say("key cache of no rows", "{}", [&] {
    const DbOpened keyed = call(db_open_key_slot, "sales", "d", "CODE", 3, 1, "");
    const int status = call(db_key_cache_slot, keyed.cursor, 8, 0, 1);
    call(db_close_key_slot, keyed.cursor);
    return status;
  }());
  // This line appears only if the program got through everything above without crashing or being
  // aborted.
  say("done", "yes");
}

// 1000 when no count is given; a given one must be a number.
int count_argument(const Setting& setting) {
  return setting.arguments.empty() ? 1000 : std::stoi(setting.arguments[0]);
}

/// A scan cursor over every row of parcels, and a cached lookup of each.
void lookup_scenario(const Setting& setting) {
  // Nothing is loaded here: parcels must already be in the file with the codes 1 to the given
  // count, as a load of that many rows leaves it.
  connect(setting, "sales");
  const int rows = count_argument(setting);
  const DbOpened keyed = keyed_cache("parcels", "CODE", 3, {"NAME"}, rows, 1);
  DbKeyTable keys;
  for (int code = 1; code <= rows; ++code)
    keys.numbers.insert(code);
  const DbOpened scan =
      call(db_open_scan_slot, keyed.cursor, DbScanBounds{static_cast<double>(rows), 1, "", ""},
           keys, 2, DbItemDef{});
  std::size_t found = 0;
  for (int code = 1; code <= rows; ++code) {
    if (call(db_scan_find_slot, static_cast<double>(code), scan.cursor, "") == 0) {
      // Counts only rows whose NAME came back with text, so the total equals the number of rows
      // only if every lookup gave a real value.
      found += call(db_scan_value_slot, scan.cursor, 0).text.empty() ? 0 : 1;
    }
  }
  call(db_close_scan_slot, scan.cursor);
  say("found", "{}", found);
}

/// Requests that the server answers at once.
void request_scenario(const Setting& setting) {
  connect(setting, "sales");
  const DbOpened cursor = call(db_execute_cursor_slot, "sales", "select 1");
  int failed = 0;
  // The same cursor is closed again and again, so after the first time there is nothing left to
  // close and the cost is mostly that of the request and its reply.
  for (int i = count_argument(setting); i > 0; --i)
    failed += database::CsaCloseCursor(cursor.cursor).status == 0 ? 0 : 1;
  say("failed", "{}", failed);
}

/// The yardstick of a request: a semaphore passed to another process and back.
void ping_pong_scenario(const Setting& setting) {
  // Mapped as shared before the fork, so both processes see the same semaphores; private memory
  // would give each its own copy and both would wait forever. Each starts at 0: the first wakes
  // the child, the second the parent.
  auto* pair = static_cast<sem_t*>(::mmap(nullptr, 2 * sizeof(sem_t), PROT_READ | PROT_WRITE,
                                          MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ::sem_init(&pair[0], 1, 0);
  ::sem_init(&pair[1], 1, 0);
  // Read before the fork so that both sides run the same number of rounds. With unequal counts one
  // of them would wait without end.
  const int rounds = count_argument(setting);
  const pid_t child = ::fork();
  if (child == 0) {
    for (int i = 0; i < rounds; ++i) {
      ::sem_wait(&pair[0]);
      ::sem_post(&pair[1]);
    }
    ::_exit(0);
  }
  for (int i = 0; i < rounds; ++i) {
    ::sem_post(&pair[0]);
    ::sem_wait(&pair[1]);
  }
  ::waitpid(child, nullptr, 0);
  say("rounds", "{}", rounds);
}

/// A second connect sent to the server of a connection whose insert waits for its commit.
void reconnect_scenario(const Setting& setting) {
  connect(setting, "sales");
  say("create", "{}", execute("sales", "create table kept (x integer)"));
  say("created", "{}", call(db_commit_slot, "sales"));
  say("insert", "{}", execute("sales", "insert into kept values (1)"));
  // Puts the connect text into the record of channel 0 by hand, so the request goes to the running
  // server and no new one is started as connect() would do.
  database::shared_memory().set_text(
      layout::server_record(0) + layout::server_description + layout::description_connect,
      layout::connect_size, setting.database + "\n");
  say("again", "{}", database::CsaCall(0, database::Request::connect).status);
  // Tells whether the waiting insert can still be committed after the second connect.
  say("commit", "{}", call(db_commit_slot, "sales"));
  // The extra text gives the lock wait as a word where a number is expected.
  say("bad wait", "{}", connect(setting, "other", {}, {"lock_wait:soon"}));
}

/// One client of a crowd, the owner of its own server: inserts `rows` rows into the table crowd,
/// each committed on its own, and says which of them were acknowledged.
void insert_as_client(const Setting& setting, int client, int rows) {
  // A forked client has to make itself the owner before it connects, and shuts down what it
  // started itself, because it never returns to the main program.
  call(db_event_slot);
  connect(setting, "sales");
  std::vector<int> acknowledged;
  for (int row = 1; row <= rows; ++row) {
    const auto insert = fmt::format("insert into crowd values ({}, {})", client, row);
    // The commit is tried only if the insert succeeded, and a row counts only if both gave 0. If
    // row 3 of 5 fails, client 1 prints "1 1 1,2,4,5": the client, the number not acknowledged,
    // then the acknowledged rows.
    if (execute("sales", insert) == 0 && call(db_commit_slot, "sales") == 0)
      acknowledged.push_back(row);
  }
  say("client", "{} {} {}", client, rows - acknowledged.size(), fmt::join(acknowledged, ","));
  call(db_shutdown_slot);
}

/// Clients in processes of their own insert into one database file at once.
void crowd_scenario(const Setting& setting) {
  // Both arguments are required; at() throws if one is missing. The table crowd is not created
  // here and must already exist.
  const int clients = std::stoi(setting.arguments.at(0));
  const int rows = std::stoi(setting.arguments.at(1));
  std::vector<pid_t> children;
  for (int client = 1; client <= clients; ++client) {
    const pid_t child = ::fork();
    if (child == 0) {
      // An abort is caught here because otherwise it would reach the handler in the main program
      // and the child would carry on there as if it were the parent.
      try {
        insert_as_client(setting, client, rows);
      } catch (const CommandAborted&) {
        say("client aborted", "{}", client);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  // All clients are waited for, so the shutdown in the main program comes only after the last one
  // has printed its line.
  for (const pid_t child : children)
    ::waitpid(child, nullptr, 0);
}

// Ties the name given on the command line to its function. Names must be unique, since the search
// takes the first match, and one with a space, such as "refused value", has to be passed as a
// single argument.
struct Scenario {
  std::string_view name;
  void (*run)(const Setting&);
};

// The size follows from the entries, so a new scenario needs only its line here.
constexpr std::array scenarios = {
    Scenario{"connect", connect_scenario},
    Scenario{"load", load_scenario},
    Scenario{"coding", coding_scenario},
    Scenario{"keyed", keyed_scenario},
    Scenario{"refused value", refused_value_scenario},
    Scenario{"cache", cache_scenario},
    Scenario{"kill", kill_scenario},
    Scenario{"end", end_scenario},
    Scenario{"join", join_scenario},
    Scenario{"refusals", refusal_scenario},
    Scenario{"blobs", blob_scenario},
    Scenario{"listing", listing_scenario},
    Scenario{"damaged", damaged_scenario},
    Scenario{"lookups", lookup_scenario},
    Scenario{"requests", request_scenario},
    Scenario{"ping-pong", ping_pong_scenario},
    Scenario{"reconnect", reconnect_scenario},
    Scenario{"crowd", crowd_scenario},
};

}  // namespace

std::int32_t connect(const Setting& setting, std::string_view name, std::string_view file,
                     std::vector<std::string> more) {
  // The slot expects the name, the server program and the file in this order, then any further
  // connect texts. An empty file name stands for the one in the setting.
  std::vector<std::string> strings = {std::string(name), setting.server,
                                      std::string(file.empty() ? setting.database : file)};
  strings.insert(strings.end(), more.begin(), more.end());
  return call(db_connect_slot, strings);
}

bool run_scenario(std::string_view name, const Setting& setting) {
  const auto found = std::ranges::find(scenarios, name, &Scenario::name);
  // False means only that the name is unknown. A scenario whose slots fail still gives true; its
  // failures are in what it prints.
  if (found == scenarios.end()) return false;
  found->run(setting);
  return true;
}

}  // namespace zor::test
