// Converting workspaces between their two forms of file names, on workspaces that the MOSS import
// made and on table lists and TINs laid out by hand.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "workspace/workspace_conversion.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// The digit after q picks the first letter of a tile's new name, 0 giving w, 2 y and 3 z, and its
// two numbers are padded to three digits: q2x5y17x becomes y005017x.adf. A name ending in sec gets
// a dot before those letters, and the others shown take the ending .adf.
TEST(ConversionNames, BothWays) {
  struct Case {
    const char* old_name;
    const char* new_name;
  };
  // Each pair converts both ways.
  for (const auto& [old_name, new_name] : std::initializer_list<Case>{
           {"arc", "arc.adf"},
           {"bussec", "bus.sec"},
           {"flowsec", "flow.sec"},
           {"aat", "aat.adf"},
           {"pat", "pat.adf"},  // three characters: no dot to put back
           {"q2x5y17x", "y005017x.adf"},
           {"q0x12y345", "w012345.adf"},
           {"q3x0y0x", "z000000x.adf"},
       }) {
    EXPECT_EQ(cnv_name_to_new(old_name), new_name) << old_name;
    EXPECT_EQ(cnv_name_to_pre70(new_name), old_name) << new_name;
  }
  // An empty answer means that the name is the same in both forms and the file is to be left
  // alone.
  for (const char* stays : {"log", "tdenv", "denv.", "edit.ksl", "table.dbf"}) {
    EXPECT_EQ(cnv_name_to_new(stays), std::nullopt) << stays;
    EXPECT_EQ(cnv_name_to_pre70(stays), std::nullopt) << stays;
  }
  // Each number has just three places in the new name, so one with four digits cannot be carried
  // over.
  EXPECT_EQ(cnv_name_to_new("q1x1234y5"), std::nullopt) << "four digits";
  EXPECT_EQ(cnv_name_to_new("q1x12"), std::nullopt) << "one number";
  EXPECT_EQ(cnv_name_to_pre70("notes"), std::nullopt);
}

// One coverage of the MOSS samples, with the feature class that import and export must both be
// told.
struct Sample {
  const char* cover;
  const char* feature_class;
};
constexpr Sample samples[] = {{"roads", "line"}, {"stands", "poly"}, {"wells", "point"}};

// The length in bytes of one entry of the table list, the same in the old and the new form; tests
// find entry n at n times this.
constexpr std::size_t record_size = 380;

/// A record of the table list in the new form.
std::string table_record(std::string_view name, int number, bool erased) {
  // The name fills 32 bytes and the number field the next 8, so for number 7 that field reads
  // "ZOR0007 ". The rest is zero except byte 63, which marks an erased entry.
  std::string record = fmt::format("{:<32}ZOR{:04} ", name, number);
  record.resize(record_size, '\0');
  record[63] = erased ? 1 : 0;
  return record;
}

/// Runs `body` while SIGINT is sent to this process again and again; SIGINT is ignored meanwhile
/// except where a conversion catches it.
template <class Body>
auto under_interrupts(Body body) {
  struct sigaction ignore {
  }, previous{};
  // Set before the sender starts, since the default action of SIGINT would end the test process.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGINT, &ignore, &previous);
  // Atomic because one thread writes it while the other reads it.
  std::atomic<bool> done = false;
  std::thread sender([&] {
    while (!done) {
      ::kill(::getpid(), SIGINT);
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });
  const auto result = body();
  done = true;
  // The sender must have stopped before the old handling comes back, or a late SIGINT could still
  // end the process.
  sender.join();
  ::sigaction(SIGINT, &previous, nullptr);
  return result;
}

// Builds workspaces of several kinds, converts them in this process or in a child with fewer
// rights, and gives back the answer together with what was printed. The tests then compare files
// and snapshots from before and after.
class Conversion : public testing::Test {
 protected:
  /// "ws1" with the three sample coverages, stands with its polygon topology.
  static void make_ws1() {
    fs::create_directory("ws1");
    for (const auto& [cover, feature_class] : samples) {
      const std::string moss = fmt::format("examples/moss/{}.moss", cover);
      ASSERT_EQ(zorexec({"moss", "import", source_path(moss).string(), fmt::format("ws1/{}", cover),
                         "--class", feature_class})
                    .status,
                0);
    }
    // Needs the imported stands coverage, so it comes after the loop.
    ASSERT_EQ(zorexec({"topology", "ws1/stands", "--class", "poly"}).status, 0);
  }

  // The exported text of each sample, in the order of the table, so that the results for two
  // workspaces can be compared as whole vectors whatever their files are called.
  static std::vector<std::string> exports(const std::string& workspace) {
    std::vector<std::string> files;
    for (const auto& [cover, feature_class] : samples) {
      const std::string out = fmt::format("{}-{}.moss", workspace, cover);
      const Outcome run = zorexec({"moss", "export", fmt::format("{}/{}", workspace, cover), out,
                                   "--class", feature_class, "--item", "DATA"});
      EXPECT_EQ(run.status, 0) << run;
      files.push_back(read_file(out));
    }
    return files;
  }

  // The call is wrapped in &type, so its value is printed and can be read from the output: "0\n"
  // after a copy that worked, "101\n" after one that failed.
  static Outcome macro(const std::string& call) {
    write_file("m.ksl", "&severity &error &ignore\n&type " + call + "\n");
    return zorexec({"run", "m"});
  }

  /// Converts, giving the result and what was said on both streams.
  struct Said {
    int result;
    std::string err, out;
  };
  static Said convert(NamingConversion code, const std::string& workspace) {
    // The test library allows one capture for each stream at a time, so both are ended before this
    // returns; otherwise the next conversion could not start its own.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int result = WRKCNV(code, workspace);
    std::string out = testing::internal::GetCapturedStdout();
    return {result, testing::internal::GetCapturedStderr(), std::move(out)};
  }

  /// Converts in a child process that may write everything in `workspace` but the file `read_only`
  /// (root hands the workspace to nobody), giving the result and what it said on standard error.
  static Said convert_unable_to_write(NamingConversion code, const std::string& workspace,
                                      const std::string& read_only) {
    constexpr uid_t nobody = 65534;
    // Root may write to files whatever their mode, so under root the conversion has to run as
    // another user for the read-only file to matter.
    const bool root = ::geteuid() == 0;
    if (root) {
      for (const auto& entry : fs::recursive_directory_iterator(workspace))
        EXPECT_EQ(::chown(entry.path().c_str(), nobody, nobody), 0);
      EXPECT_EQ(::chown(workspace.c_str(), nobody, nobody), 0);
      // Goes back to root after the loop above gave it away, because an owner could simply make
      // the file writable again.
      EXPECT_EQ(::chown(read_only.c_str(), 0, 0), 0);
    }
    fs::permissions(read_only,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    // Output still buffered here would be copied into the child and might be written twice.
    std::fflush(nullptr);
    // A child is used because a process that has given up root with setuid cannot take it back,
    // and the later tests still need their rights.
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(ends[1], STDERR_FILENO);
      ::close(ends[0]);
      // Status 100 marks a failed setuid; it would come back as result 90, which no test expects.
      // The usual status is the result plus 10, since an exit status cannot hold -1: -1 travels as
      // 9 and 0 as 10.
      if (root && ::setuid(nobody) != 0) ::_exit(100);
      ::_exit(WRKCNV(code, workspace) + 10);
    }
    ::close(ends[1]);
    std::string said;
    char buffer[4096];
    // Reads to the end of the pipe, which comes only because the parent closed its own writing end
    // first. Waiting for the child before reading could hang if its messages filled the pipe.
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
      said.append(buffer, static_cast<std::size_t>(got));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    return {WEXITSTATUS(status) - 10, said, ""};
  }

  /// A workspace whose table list has `count` tables in use and no files.
  static void make_table_list(const std::string& workspace, int count) {
    // The tables are called T0, T1 and so on, and each one's number equals its place in the list,
    // with no gaps.
    std::string list;
    for (int number = 0; number < count; ++number)
      list += table_record(fmt::format("T{}", number), number, false);
    write_file(workspace + "/dabl/zor.dir", list);
  }

  // Built anew for each test, as the test library makes a new fixture object every time, so names
  // such as "most" can be used by more than one test.
  TempWorkspace workspace;
};

TEST_F(Conversion, RoundTripThroughTheOldFormAndACopy) {
  make_ws1();
  // Taken before any conversion; the final check exports the copy and expects the very same text.
  const std::vector<std::string> before = exports("ws1");
  fs::copy("ws1", "wsA", fs::copy_options::recursive);

  // Besides the coverages: a TIN, an image with its world file, files of the odd kinds, a list
  // of deleted records beside a coverage's table.
  for (const char* file : {"tdenv.adf", "tedg.adf", "tnxy.adf", "tnz.adf", "thul.adf"})
    write_file(fmt::format("wsA/surface/{}", file), file);
  write_file("photo.pgm", "P5\n2 2\n255\n\x01\x02\x03\x04");
  write_file("wsA/photo.tif", run_program({"pamtotiff", "photo.pgm"}).out);
  write_file("wsA/photo.tfw", "1\n0\n0\n-1\n100\n200\n");
  write_file("wsA/roads/bus.sec", "sections");
  write_file("wsA/roads/y005017x.adf", "tile");
  write_file("wsA/stands/pat.adf.del", "");  // no record deleted, but the list is there
  write_file("wsA/roads/log", "a log");

  // Three more tables: the middle one erased, so the last takes its number. The import left
  // erased entries of its own, so tables after them move too.
  std::string list = read_file("wsA/dabl/zor.dir");
  // The size must be a whole number of entries, or the count and the offsets below would be wrong.
  ASSERT_EQ(list.size() % record_size, 0u);
  const int first = static_cast<int>(list.size() / record_size);
  std::map<int, int> place_of;  // old number to place among the entries in use
  for (std::size_t at = 0; at < list.size(); at += record_size) {
    ASSERT_EQ(list.substr(at + 32, 8), fmt::format("ZOR{:04} ", at / record_size));
    // The place is the number of entries kept so far. With entries 0 and 2 in use and 1 erased,
    // the map becomes 0 to 0 and 2 to 1.
    if (list[at + 63] != 1) place_of.emplace(at / record_size, place_of.size());
  }
  const int in_use = static_cast<int>(place_of.size());
  ASSERT_LT(in_use, first) << "the fixture should renumber tables of the import";
  place_of.emplace(first, in_use);
  // The entry between the two is erased and takes no place, so number first + 2 moves down to
  // in_use + 1.
  place_of.emplace(first + 2, in_use + 1);
  list += table_record("EXTRA.ONE", first, false) + table_record("EXTRA.TWO", first + 1, true) +
          table_record("EXTRA.THREE", first + 2, false);
  write_file("wsA/dabl/zor.dir", list);
  const auto dabl = [](int number, std::string_view ending) {
    return fmt::format("wsA/dabl/zor{:04}{}", number, ending);
  };
  // Each file has its own content or length, so that after the renumbering a file that ended up
  // under the wrong table can be told from the right one.
  write_file(dabl(first, ".dat"), "one");
  write_file(dabl(first, ".dat.del"), "one deleted");
  write_file(dabl(first, ".nit"), std::string(144, 'i'));
  write_file(dabl(first, "r.001"), "one index");
  write_file(dabl(first + 2, ".dat"), "three");
  write_file(dabl(first + 2, ".nit"), std::string(288, 'i'));
  write_file(dabl(first + 2, "r.001"), "three index 1");
  write_file(dabl(first + 2, "r.002"), "three index 2");
  write_file(dabl(first + 2, "h.002"), "three history 2");
  // Taken once all the additions are in place; the expected state of the copy is derived from it.
  const Snapshot new_form = snapshot("wsA");

  const Said old = convert(NamingConversion::to_old_names, "wsA");
  EXPECT_EQ(old.result, 0) << old.err;
  EXPECT_THAT(old.err,
              HasSubstr("Converting \"wsA\" from NEW file format to PRE-7.0 file format."));
  EXPECT_THAT(old.err, HasSubstr("INFO : Workspace \"wsA\" successfully converted..."));
  EXPECT_EQ(old.out, "");
  for (const char* gone : {"roads/arc.adf", "roads/bus.sec", "roads/y005017x.adf",
                           "surface/tdenv.adf", "photo.tfw", "dabl/zor.dir"})
    EXPECT_FALSE(fs::exists(fs::path("wsA") / gone)) << gone;
  EXPECT_EQ(read_file("wsA/roads/log"), "a log");
  for (const char* there :
       {"roads/arc", "roads/bussec", "roads/q2x5y17x", "surface/tdenv", "surface/tedg", "photo.tif",
        "photo.tifw", "stands/pat", "stands/pat.del", "roads/aat", "wells/pat"})
    EXPECT_TRUE(fs::exists(fs::path("wsA") / there)) << there;

  const std::string old_list = read_file("wsA/dabl/zordr9");
  // Erased entries are left out of the old list: the imported tables in use and the two extra ones
  // remain.
  ASSERT_EQ(old_list.size(), (in_use + 2) * record_size);
  for (int place = 0; place < in_use + 2; ++place) {
    const std::string record = old_list.substr(place * record_size, record_size);
    // Three digits and two blanks fill the same 8 bytes that four digits and one blank fill in the
    // new form.
    EXPECT_EQ(record.substr(32, 8), fmt::format("ZOR{:03}  ", place));
    EXPECT_EQ(record[63], 0);
    // The letters XX at bytes 78 and 79 mark an external table, whose dat file holds a path
    // instead of data. That path is padded with blanks to 500 bytes, so it is read up to the first
    // blank.
    if (record.substr(78, 2) != "XX") continue;
    // The link of an external table names the renamed file, from the table directory.
    const std::string link = read_file(fmt::format("wsA/dabl/zor{:03}dat", place));
    ASSERT_EQ(link.size(), 500u);
    const std::string path = link.substr(0, link.find(' '));
    EXPECT_FALSE(path.ends_with(".adf")) << path;
    EXPECT_TRUE(path.starts_with("../")) << path;
    EXPECT_TRUE(fs::exists(fs::path("wsA/dabl") / path)) << path;
  }
  EXPECT_EQ(old_list.substr((in_use + 1) * record_size, 11), "EXTRA.THREE");
  const auto old_dabl = [](int number, std::string_view ending) {
    return fmt::format("wsA/dabl/zor{:03}{}", number, ending);
  };
  EXPECT_EQ(read_file(old_dabl(in_use, "dat.del")), "one deleted");
  // An index ending r.001 becomes 0001 in the old form, and a history file h.002 becomes 0002h.
  EXPECT_EQ(read_file(old_dabl(in_use, "0001")), "one index");
  EXPECT_EQ(read_file(old_dabl(in_use + 1, "dat")), "three");
  EXPECT_EQ(read_file(old_dabl(in_use + 1, "0002")), "three index 2");
  EXPECT_EQ(read_file(old_dabl(in_use + 1, "0002h")), "three history 2");
  EXPECT_FALSE(fs::exists(dabl(first + 2, ".dat")));

  // The copy of the old-form workspace is converted back; nothing is found to mark external in
  // the old form, so the logs stay as they were.
  const Outcome copy = macro("[COPY wsA wsB -WORKSPACE]");
  EXPECT_EQ(copy.out, "0\n") << copy;
  // Its messages name the copy as it is to be called, not the hidden directory it is made in.
  EXPECT_THAT(copy.err, HasSubstr(fmt::format("Processing \"{}\"", fs::absolute("wsB").string())));
  EXPECT_THAT(copy.err, HasSubstr(fmt::format("INFO : Workspace \"{}\" successfully converted...",
                                              fs::absolute("wsB").string())));
  EXPECT_THAT(copy.err, Not(HasSubstr("staging"))) << copy;
  // The copy should hold the files of the first snapshot, with the table numbers closed up. The
  // list is left out here and compared on its own below, since its entries change too.
  Snapshot expected;
  for (const auto& [path, bytes] : new_form) {
    std::string renamed = path;
    // The text "dabl/zor" is 8 characters long, so the four digits of the number start at offset
    // 8. The at() call throws for a file whose number belongs to no table in use.
    if (path.starts_with("dabl/zor") && path != "dabl/zor.dir")
      renamed.replace(8, 4, fmt::format("{:04}", place_of.at(std::stoi(path.substr(8, 4)))));
    if (path != "dabl/zor.dir") expected[renamed] = bytes;
  }
  Snapshot copied = snapshot("wsB");
  const std::string new_list = copied["dabl/zor.dir"];
  copied.erase("dabl/zor.dir");
  EXPECT_EQ(copied, expected);
  std::string expected_list;
  // The map runs in order of the old numbers, which is also the order in which the kept entries
  // must stand in the new list.
  for (const auto& [number, place] : place_of) {
    std::string record = list.substr(number * record_size, record_size);
    record.replace(32, 8, fmt::format("ZOR{:04} ", place));
    expected_list += record;
  }
  EXPECT_EQ(new_list, expected_list);
  EXPECT_EQ(exports("wsB"), before);
}

TEST_F(Conversion, RefusalsChangeNothing) {
  make_table_list("mixed", 2);
  // Even an empty list of the old form beside the new one is enough to make the workspace a
  // mixture.
  write_file("mixed/dabl/zordr9", "");
  const Snapshot mixed = snapshot("mixed");
  const Said mixture = convert(NamingConversion::to_new_names, "mixed");
  // A refusal answers 0, not an error; a directory that does not exist answers -1. The messages
  // and the unchanged snapshot are what show the refusal.
  EXPECT_EQ(mixture.result, 0);
  EXPECT_THAT(mixture.err,
              HasSubstr("ERROR: Workspace \"mixed\" has a mixture of pre-70 and new coverages"));
  EXPECT_THAT(mixture.err, HasSubstr("       You will have to remove the pre-70 coverages and "
                                     "re-run CONVERTWORKSPACE"));
  EXPECT_THAT(mixture.err, HasSubstr("ERROR: \"mixed\" not eligible for conversion."));
  EXPECT_EQ(snapshot("mixed"), mixed);

  make_table_list("new", 1);
  const Said again = convert(NamingConversion::to_new_names, "new");
  EXPECT_EQ(again.result, 0);
  EXPECT_THAT(again.err, HasSubstr("INFO : Workspace \"new\" is already a new workspace"));

  // A list cut inside an entry, which would lose that table; a copy of it is refused whole.
  make_table_list("cut", 2);
  ASSERT_EQ(convert(NamingConversion::to_old_names, "cut").result, 0);
  // Two entries take 760 bytes and 759 are kept, so the second one lacks its last byte.
  write_file("cut/dabl/zordr9", read_file("cut/dabl/zordr9").substr(0, 380 + 379));
  const Snapshot cut = snapshot("cut");
  const Said damaged = convert(NamingConversion::to_new_names, "cut");
  EXPECT_EQ(damaged.result, 0);
  EXPECT_THAT(damaged.err, HasSubstr("ERROR: \"cut/dabl/zordr9\" is cut inside an entry"));
  EXPECT_THAT(damaged.err, HasSubstr("ERROR: \"cut\" not eligible for conversion."));
  EXPECT_EQ(snapshot("cut"), cut);
  const Outcome copy = macro("[COPY cut copied -WORKSPACE]");
  // The copy answers 101 and leaves no directory behind, and the source keeps the damaged list as
  // it was.
  EXPECT_EQ(copy.out, "101\n") << copy;
  EXPECT_FALSE(fs::exists("copied"));
  EXPECT_EQ(snapshot("cut"), cut);

  // Coverages alone make no workspace that can be converted.
  write_file("bare/roads/arc.adf", "arcs");
  EXPECT_THAT(convert(NamingConversion::to_old_names, "bare").err,
              HasSubstr("ERROR: \"bare\" not eligible for conversion."));
  EXPECT_TRUE(fs::exists("bare/roads/arc.adf"));

  const Said missing = convert(NamingConversion::to_old_names, "nosuch");
  EXPECT_EQ(missing.result, -1);
  EXPECT_THAT(missing.err, HasSubstr("ERROR: Directory \"nosuch\" does not exist."));
}

TEST_F(Conversion, AFileThatCannotBeWrittenRefusesTheWorkspace) {
  struct Case {
    const char* directory;
    const char* marker;
    const char* kind;
  };
  // For each kind of directory the file held back is one the conversion checks for write access,
  // so a single protected file must be enough to refuse the whole workspace.
  for (const auto& [directory, marker, kind] : std::initializer_list<Case>{
           {"roads", "tic.adf", "coverage"},
           {"surface", "tdenv.adf", "tin"},
           {"plot", "env.dat", "map composition"},
       }) {
    const std::string workspace = fmt::format("ws-{}", directory);
    make_table_list(workspace, 1);
    const std::string held = fmt::format("{}/{}/{}", workspace, directory, marker);
    write_file(held, "marker");
    // This file could be renamed without trouble; that it keeps its name shows that the check
    // comes before any renaming.
    write_file(fmt::format("{}/{}/other.adf", workspace, directory), "free");
    const Snapshot before = snapshot(workspace);
    const Said refused = convert_unable_to_write(NamingConversion::to_old_names, workspace, held);
    EXPECT_EQ(refused.result, 0) << refused.err;
    // The whole text is compared, so an added or reordered message fails the test. The numbered
    // fields let the workspace name be used several times.
    EXPECT_EQ(refused.err,
              fmt::format("Processing \"{0}\"\n"
                          "ERROR: You lack write access to the file \"{1}\"\n"
                          "ERROR: You lack write access to the {2} directory \"{0}/{3}\"\n"
                          "ERROR: \"{0}\" not eligible for conversion.\n",
                          workspace, held, kind, directory));
    EXPECT_EQ(snapshot(workspace), before) << kind;
  }
}

TEST_F(Conversion, ThreeDigitNumbersHoldAtMost999Tables) {
  // Numbers 0 to 999 would fit three digits, yet 1000 tables are refused; the limit is 999, whose
  // last number is 998.
  make_table_list("full", 1000);
  const std::string list = read_file("full/dabl/zor.dir");
  const Said refused = convert(NamingConversion::to_old_names, "full");
  EXPECT_EQ(refused.result, 0);
  EXPECT_THAT(refused.err, HasSubstr("ERROR: There are too many dabl files in \"full/dabl\""));
  EXPECT_EQ(read_file("full/dabl/zor.dir"), list);
  EXPECT_FALSE(fs::exists("full/dabl/zordr9"));

  make_table_list("most", 999);
  const Said done = convert(NamingConversion::to_old_names, "most");
  EXPECT_EQ(done.result, 0);
  // The tables have no data files; that brings a warning for the table and the conversion still
  // answers 0.
  EXPECT_THAT(done.err, HasSubstr("WARN : \"T998\" is missing \"zor0998.dat\"."));
  const std::string old_list = read_file("most/dabl/zordr9");
  ASSERT_EQ(old_list.size(), 999 * record_size);
  // Forty bytes cover the name and the number field; the last table was number 998 and keeps it,
  // as nothing was erased before it.
  EXPECT_EQ(old_list.substr(998 * record_size, 40), fmt::format("{:<32}ZOR998  ", "T998"));
  EXPECT_FALSE(fs::exists("most/dabl/zor.dir"));
}

TEST_F(Conversion, EveryFileOfALargeCoverageIsConverted) {
  make_table_list("big", 1);
  write_file("big/cover/tic.adf", "tics");
  for (int file = 0; file < 1200; ++file)
    write_file(fmt::format("big/cover/f{:04}.adf", file), "");
  ASSERT_EQ(convert(NamingConversion::to_old_names, "big").result, 0);
  const std::vector<std::string> names = names_in("big/cover");
  // The 1200 numbered files and tic.adf must all appear under their old names, with none lost and
  // none left over.
  ASSERT_EQ(names.size(), 1201u);
  EXPECT_EQ(names.front(), "f0000");
  EXPECT_EQ(names[1199], "f1199");
  EXPECT_EQ(names.back(), "tic");
}

TEST_F(Conversion, AFullDiskKeepsTheListOfTables) {
  make_table_list("most", 999);
  const std::string list = read_file("most/dabl/zor.dir");
  // No file may grow past 200000 bytes: the old list of 999 entries needs 379620.
  struct sigaction ignore {
  }, previous{};
  // Passing the size limit sends SIGXFSZ, which would end the process; once it is ignored, the
  // write fails with an error that the conversion can report.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &previous);
  rlimit limit{}, before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  limit = before;
  // Lowers the soft limit alone, so the old value can be put back without special rights.
  limit.rlim_cur = 200000;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const Said full = convert(NamingConversion::to_old_names, "most");
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_EQ(full.result, -1);
  EXPECT_THAT(full.err, HasSubstr("ERROR: write failed."));
  EXPECT_EQ(full.out, "ERROR: Process failed - data must be restored from backup\n");
  // The new-form list must survive when its replacement could not be written, and the unfinished
  // old list must be gone; otherwise the tables could not be found again.
  EXPECT_EQ(read_file("most/dabl/zor.dir"), list);
  EXPECT_FALSE(fs::exists("most/dabl/zordr9"));
}

TEST_F(Conversion, NoRenameReplacesAFile) {
  // An old-form coverage that holds a stray file of the new form.
  make_ws1();
  fs::copy("ws1", "old", fs::copy_options::recursive);
  ASSERT_EQ(convert(NamingConversion::to_old_names, "old").result, 0);
  write_file("old/roads/arc.adf", "stray");
  const std::string arcs = read_file("old/roads/arc");
  // The second copy is made now because the conversion below changes "old" even though it fails.
  fs::copy("old", "old2", fs::copy_options::recursive);

  const Said stray = convert(NamingConversion::to_new_names, "old");
  EXPECT_EQ(stray.result, -1);
  EXPECT_THAT(stray.err, HasSubstr("ERROR: rename arc to arc.adf failed."));
  EXPECT_THAT(stray.err, testing::Not(HasSubstr("successfully converted")));
  EXPECT_EQ(stray.out, "ERROR: Process failed - data must be restored from backup\n");
  // The blocked file keeps its name and content, and the conversion goes on with the other files
  // after the failed rename.
  EXPECT_EQ(read_file("old/roads/arc"), arcs);
  // The stray, an old-form name to this conversion, takes its new-form name in turn.
  EXPECT_EQ(read_file("old/roads/arc.adf.adf"), "stray");

  // A copy of it fails in its conversion and leaves nothing; the source is as it was.
  const Snapshot source = snapshot("old2");
  const Outcome copy = macro("[COPY old2 copied -WORKSPACE]");
  EXPECT_EQ(copy.out, "ERROR: Process failed - data must be restored from backup\n101\n") << copy;
  EXPECT_FALSE(fs::exists("copied"));
  EXPECT_EQ(snapshot("old2"), source);
  // The copy is put together in a hidden directory beside its target, and a failed one must not
  // leave that behind.
  for (const auto& entry : fs::directory_iterator("."))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".copied")) << entry.path();

  // An image with a world file of each form: the old one keeps its name, and that is said.
  write_file("pictures/dabl/zordr9", "");
  write_file("photo.pgm", "P5\n2 2\n255\n\x01\x02\x03\x04");
  write_file("pictures/photo.tif", run_program({"pamtotiff", "photo.pgm"}).out);
  write_file("pictures/photo.tifw", "1\n0\n0\n-1\n100\n200\n");
  write_file("pictures/photo.tfw", "2\n0\n0\n-2\n100\n200\n");
  const Said worlds = convert(NamingConversion::to_new_names, "pictures");
  EXPECT_THAT(worlds.err,
              HasSubstr("ERROR: rename pictures/photo.tifw to pictures/photo.tfw failed."));
  EXPECT_EQ(read_file("pictures/photo.tifw"), "1\n0\n0\n-1\n100\n200\n");
  EXPECT_EQ(read_file("pictures/photo.tfw"), "2\n0\n0\n-2\n100\n200\n");

  // Two old TIN names that both become "tdenv.adf".
  write_file("tins/surface/denv.", "old header");
  write_file("tins/surface/tdenv", "newer header");
  const Said tin = convert(NamingConversion::to_new_names, "tins");
  EXPECT_EQ(tin.result, -1);
  EXPECT_THAT(tin.err, HasSubstr("ERROR: RENAME FAILED"));
  EXPECT_THAT(tin.err, HasSubstr("Bad tin Convert (-1)"));
  EXPECT_EQ(read_file("tins/surface/tdenv.adf"), "old header");
  EXPECT_EQ(read_file("tins/surface/tdenv"), "newer header");
}

TEST_F(Conversion, AnInterruptLetsTheConversionFinishAndFailsIt) {
  // With 999 tables the conversion has enough work for a signal to arrive while it runs. The
  // second workspace is converted after the signals have stopped.
  make_table_list("a", 999);
  make_table_list("b", 999);
  const Said interrupted =
      under_interrupts([] { return convert(NamingConversion::to_old_names, "a"); });
  // The answer is -1 although the list was written in full: the interrupt is reported once the
  // current workspace is finished, not in the middle of it.
  EXPECT_EQ(interrupted.result, -1);
  EXPECT_THAT(interrupted.err,
              HasSubstr("BREAK: Command will terminate upon complete conversion of current "
                        "workspace."));
  EXPECT_EQ(read_file("a/dabl/zordr9").size(), 999 * record_size) << "finished all the same";
  // The next conversion of the process is not taken for interrupted.
  EXPECT_EQ(convert(NamingConversion::to_old_names, "b").result, 0);
}

}  // namespace
}  // namespace zor::test
