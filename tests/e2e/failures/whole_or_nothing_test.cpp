// Damaged input, a failed step in the middle of a conversion and a failed hand-over to a program:
// each run says what stopped it, exits with status 1, and leaves every file of the workspace as it
// was, byte for byte.

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

/// Every file and directory below the current one, with the bytes of each file.
std::map<std::string, std::string> every_file() {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(".")) {
    const std::string name = entry.path().lexically_relative(".");
    files[name] = entry.is_directory() ? "(directory)" : read_file(entry.path());
  }
  return files;
}

/// Makes the current directory hold what `every_file` gave, and nothing else.
void restore(const std::map<std::string, std::string>& files) {
  for (const auto& entry : fs::directory_iterator("."))
    fs::remove_all(entry.path());
  for (const auto& [name, bytes] : files) {
    if (bytes == "(directory)") {
      fs::create_directories(name);
    } else {
      write_file(name, bytes);
    }
  }
}

void must_run(std::vector<std::string> command) {
  const Outcome run = zorexec(std::move(command));
  ASSERT_EQ(run.status, 0) << run;
}

void must_run_program(std::vector<std::string> command) {
  const Outcome run = run_program(std::move(command));
  ASSERT_EQ(run.status, 0) << run;
}

class WholeOrNothing : public testing::Test {
 protected:
  /// Runs the command, which must fail with `message` and change nothing.
  void expect_refused(std::vector<std::string> command, std::string_view message,
                      const RunOptions& options = {}) {
    const auto before = every_file();
    const Outcome run = zorexec(std::move(command), options);
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_THAT(run.err, HasSubstr(message)) << run;
    EXPECT_EQ(every_file(), before) << run;
    for (const auto& entry : fs::recursive_directory_iterator(workspace_.scratch_path()))
      EXPECT_TRUE(entry.is_directory()) << entry.path() << " is left";
  }

  /// The lakes of the examples as a transfer "out/LK01", with a point module when `points`.
  static void lakes_transfer() {
    for (const char* file : {"lakes.moss", "lakes.ctl", "utm17.prj"})
      write_file(file, read_file(source_path(fmt::format("examples/sdts/{}", file))));
    must_run({"moss", "import", "lakes.moss", "lakes", "--class", "poly"});
    must_run({"topology", "lakes", "--class", "poly"});
    must_run({"projection", "lakes", "utm17.prj"});
    must_run({"sdts", "export", "lakes", "out/LK01", "--control", "lakes.ctl"});
  }

  TempWorkspace workspace_;
};

TEST_F(WholeOrNothing, AMossFileCutInsideARecordIsARecordThatCannotBeRead) {
  write_file("roads.moss", read_file(source_path("examples/moss/roads.moss")).substr(0, 260));
  write_file("wells.moss", read_file(source_path("examples/moss/wells.moss")).substr(0, 150));
  expect_refused({"moss", "import", "roads.moss", "roads", "--class", "line"},
                 "Error reading point 3 for arc #102 at line 9.");
  expect_refused({"moss", "import", "wells.moss", "wells", "--class", "point"},
                 "Error reading MOSS file record.");
}

// Tables that cannot be listed could be neither found again nor taken back: no verb writes over a
// workspace whose table list is damaged, and each says which file stopped it.
TEST_F(WholeOrNothing, AVerbOverADamagedTableListNamesItAndWritesNothing) {
  must_run({"moss", "import", source_path("examples/moss/roads.moss").string(), "roads", "--class",
            "line"});
  must_run({"moss", "import", source_path("examples/moss/stands.moss").string(), "stands",
            "--class", "poly"});
  write_file("wells.moss", read_file(source_path("examples/moss/wells.moss")));
  const std::string list = read_file("dabl/zor.dir");
  write_file("dabl/zor.dir", list.substr(0, list.size() - 1));
  const std::vector<std::vector<std::string>> verbs = {
      {"moss", "import", "wells.moss", "wells", "--class", "point"},
      {"topology", "stands", "--class", "poly"},
      {"topology", "roads", "--class", "line"},
      {"describe", "roads"},
  };
  for (const auto& verb : verbs) {
    SCOPED_TRACE(verb.front() + " " + verb[1]);
    expect_refused(verb, "dabl/zor.dir of the workspace cannot be read.");
  }
  write_file("m.ksl", "&type [COPY . ../copy -WORKSPACE]\n");
  const Outcome copy = zorexec({"run", "m"});
  EXPECT_THAT(copy.err, HasSubstr("dabl/zor.dir of the workspace cannot be read.")) << copy;
  EXPECT_FALSE(fs::exists("../copy"));
  write_file("dabl/zor.dir", list);
  // Rows cut inside a row.
  write_file("roads/aat.adf", read_file("roads/aat.adf").substr(0, 31));
  expect_refused({"topology", "roads", "--class", "line"},
                 "roads/aat.adf of the workspace cannot be read.");
}

/// The grid "elev" of 2 x 2 cells with a value table of three classes, its rows beside the cells,
/// and the stack "stk" of it with an index table of one row.
void grid_with_tables() {
  must_run_program({"gridmake", "layer", "elev", "INTEGER", "VALUES", "2", "2", "2", "2", "10",
                    "1000", "2000", "RAMP"});
  must_run_program({"gridmake", "stack", "stk", "elev"});
  const ItemDefinition value{"VALUE", ItemType::binary, 4, 8};
  Table table = DABDEF(DABPTH("elev.vat"),
                       std::array{value, ItemDefinition{"COUNT", ItemType::binary, 4, 8}});
  ASSERT_TRUE(table);
  const Record row = DABIBF(*table);  // zeros
  for (int number = 1; number <= 3; ++number)
    ASSERT_EQ(DABPUT(*table, number, row.bytes()), Status::ok);
  ASSERT_EQ(DABXTN(*table, "elev/vat.adf"), Status::ok);
  ASSERT_EQ(table.close(), Status::ok);
  Table index = DABDEF(DABPTH("stk.index"), std::array{value});
  ASSERT_TRUE(index);
  const Record index_row = DABIBF(*index);
  ASSERT_EQ(DABPUT(*index, 1, index_row.bytes()), Status::ok);
  ASSERT_EQ(index.close(), Status::ok);
}

// Damage that the sizes of the files cannot show: a name in the table list that no table has, a
// link that leads to no file, a list that no longer names the rows that a coverage or a grid
// holds, a table of a grid or a stack that cannot be read, a tic or link file with a remainder.
// Each is named, the describe fails, and a verb over the table says which file stopped it.
TEST_F(WholeOrNothing, DamageTheSizesCannotShowIsNamed) {
  must_run({"moss", "import", source_path("examples/moss/roads.moss").string(), "roads", "--class",
            "line"});
  must_run({"moss", "import", source_path("examples/moss/stands.moss").string(), "stands",
            "--class", "poly"});
  must_run({"topology", "stands", "--class", "poly"});
  grid_with_tables();
  const std::string roads_link = table_file("ROADS.AAT", ".dat");
  const std::string stands_link = table_file("STANDS.PAT", ".dat");
  const std::string value_link = table_file("ELEV.VAT", ".dat");
  const std::string index_rows = table_file("STK.INDEX", ".dat");
  const auto not_listed = [](std::string_view rows, std::string_view table) {
    return fmt::format(
        "{} of the workspace holds the rows of {}, which dabl/zor.dir does not list.", rows, table);
  };
  const std::vector<std::string> export_roads = {"moss",    "export", "roads",  "r.moss",
                                                 "--class", "line",   "--item", "DATA"};
  const std::vector<std::string> export_stands = {"moss",    "export", "stands", "s.moss",
                                                  "--class", "poly",   "--item", "DATA"};
  const struct {
    std::string file;
    std::size_t at;  ///< Where `bytes` go; the file is cut there when they are empty.
    std::string bytes;
    std::string message;
    std::vector<std::vector<std::string>> verbs;
  } cases[] = {
      // Inside "ROADS.AAT", the second entry: a byte no name has, or bytes of a name no table has.
      {"dabl/zor.dir",
       384,
       std::string(4, '\0'),
       "dabl/zor.dir of the workspace cannot be read.",
       {{"describe", "roads"}, export_roads}},
      {"dabl/zor.dir",
       384,
       "\xFF\xFF\xFF\x7F",
       "dabl/zor.dir of the workspace cannot be read.",
       {{"describe", "roads"}}},
      {"dabl/zor.dir",
       384,
       "\xFF\xFF\xFF\xFF",
       not_listed("roads/aat.adf", "ROADS.AAT"),
       {{"describe", "roads"}, export_roads}},
      // Within the blanks after the path.
      {roads_link,
       100,
       "\xFF\xFF\xFF\xFF",
       roads_link + " of the workspace cannot be read.",
       {{"describe", "roads"}, export_roads}},
      {stands_link,
       100,
       "\xFF\xFF\xFF\xFF",
       stands_link + " of the workspace cannot be read.",
       {{"describe", "stands"}, export_stands}},
      // Whole entries gone: the tables of stands, or all of them.
      {"dabl/zor.dir",
       380 * 6,
       "",
       not_listed("stands/pat.adf", "STANDS.PAT"),
       {{"describe", "stands"}, export_stands}},
      {"dabl/zor.dir",
       0,
       "",
       not_listed("roads/aat.adf", "ROADS.AAT"),
       {{"describe", "roads"}, export_roads}},
      {"dabl/zor.dir", 0, "", not_listed("elev/vat.adf", "ELEV.VAT"), {{"describe", "elev"}}},
      {value_link,
       100,
       "\xFF\xFF\xFF\xFF",
       value_link + " of the workspace cannot be read.",
       {{"describe", "elev"}}},
      {"elev/vat.adf",
       20,
       "",
       "elev/vat.adf of the workspace cannot be read.",
       {{"describe", "elev"}}},
      {index_rows, 3, "", index_rows + " of the workspace cannot be read.", {{"describe", "stk"}}},
      // Records of 20 bytes.
      {"roads/dbltic.adf",
       0,
       std::string(16, '\0'),
       "dbltic.adf of coverage roads cannot be read.",
       {{"describe", "roads"}}},
      {"roads/lnk.adf",
       0,
       "ZORFEAT1LNK ",
       "lnk.adf of coverage roads cannot be read.",
       {{"describe", "roads"}}},
  };
  for (const auto& [file, at, bytes, message, verbs] : cases) {
    const bool existed = fs::exists(file);
    const std::string sound = existed ? read_file(file) : "";
    std::string damaged = sound.substr(0, bytes.empty() ? at : sound.size());
    if (!bytes.empty()) damaged.resize(std::max(damaged.size(), at + bytes.size()), '\0');
    if (!bytes.empty()) damaged.replace(at, bytes.size(), bytes);
    write_file(file, damaged);
    for (const auto& verb : verbs) {
      SCOPED_TRACE(
          fmt::format("{} with {} bytes at {}: {} {}", file, bytes.size(), at, verb[0], verb[1]));
      expect_refused(verb, message);
    }
    if (existed) {
      write_file(file, sound);
    } else {
      fs::remove(file);
    }
  }
  for (const char* name : {"roads", "stands", "elev", "stk"}) {
    const Outcome sound = zorexec({"describe", name});
    EXPECT_EQ(sound.status, 0) << sound;
  }
  EXPECT_THAT(zorexec({"describe", "elev"}).out, HasSubstr("Number of Classes =           3"));
}

// A table that a damaged list no longer names, or whose link leads nowhere, is still there: a
// verb that would make the coverage's table afresh must not take its place, nor remove its files.
TEST_F(WholeOrNothing, ATableThatADamagedListHidesIsNeitherReplacedNorRemoved) {
  must_run({"moss", "import", source_path("examples/moss/wells.moss").string(), "wells", "--class",
            "point"});
  must_run({"moss", "import", source_path("examples/moss/stands.moss").string(), "stands",
            "--class", "poly"});
  must_run({"topology", "wells", "--class", "point"});
  must_run({"topology", "stands", "--class", "poly"});
  const std::string sound_list = read_file("dabl/zor.dir");
  // The entry in use is the last of its name: a build leaves the old entries deleted.
  const auto inside_name = [&](std::string_view table) {
    return sound_list.rfind(table) + 4;  // past the first word of the name
  };
  const auto not_listed = [](std::string_view rows, std::string_view table) {
    return fmt::format(
        "{} of the workspace holds the rows of {}, which dabl/zor.dir does not list.", rows, table);
  };
  const std::vector<std::string> points = {"topology", "wells", "--class", "point"};
  const std::vector<std::string> polygons = {"topology", "stands", "--class", "poly"};
  const std::string wells_link = table_file("WELLS.PAT", ".dat");
  const std::string stands_link = table_file("STANDS.PAT", ".dat");
  const struct {
    std::string file;
    std::size_t at;  ///< Where `bytes` go; the file is cut there when they are empty.
    std::string bytes;
    std::string message;
    std::vector<std::string> verb;
  } cases[] = {
      // A name of bytes that name no table of the coverage.
      {"dabl/zor.dir", inside_name("WELLS.PAT"), "\xFF\xFF\xFF\xFF",
       not_listed("wells/pat.adf", "WELLS.PAT"), points},
      {"dabl/zor.dir", inside_name("STANDS.PAT"), "\xFF\xFF\xFF\xFF",
       not_listed("stands/pat.adf", "STANDS.PAT"), polygons},
      // A name of bytes that no name has, and a list cut inside an entry.
      {"dabl/zor.dir", inside_name("WELLS.PAT"), "\xFF\xFF\xFF\x7F",
       "dabl/zor.dir of the workspace cannot be read.", points},
      {"dabl/zor.dir", sound_list.size() - 1, "", "dabl/zor.dir of the workspace cannot be read.",
       polygons},
      // The list cut to nothing.
      {"dabl/zor.dir", 0, "", not_listed("wells/pat.adf", "WELLS.PAT"), points},
      {"dabl/zor.dir", 0, "", not_listed("stands/pat.adf", "STANDS.PAT"), polygons},
      // A link whose blanks hold bytes of a path, or bytes no path has.
      {wells_link, 100, "\xFF\xFF\xFF\xFF", wells_link + " of the workspace cannot be read.",
       points},
      {wells_link, 100, std::string(4, '\0'), wells_link + " of the workspace cannot be read.",
       points},
      {stands_link, 100, "\xFF\xFF\xFF\xFF", stands_link + " of the workspace cannot be read.",
       polygons},
  };
  const auto sound_workspace = every_file();
  for (const auto& [file, at, bytes, message, verb] : cases) {
    const std::string sound = read_file(file);
    std::string damaged = sound.substr(0, bytes.empty() ? at : sound.size());
    if (!bytes.empty()) damaged.replace(at, bytes.size(), bytes);
    write_file(file, damaged);
    SCOPED_TRACE(
        fmt::format("{} with {} bytes at {}: {} {}", file, bytes.size(), at, verb[0], verb[1]));
    expect_refused(verb, message);
    restore(sound_workspace);
  }
  // A macro's table functions answer for it to test, and say why.
  write_file("m.ksl",
             "&type [COPY wells.pat copy.pat -DABL] [RENAME wells.bnd other.bnd -DABL] "
             "[DELETE wells.tic -DABL]\n");
  write_file("dabl/zor.dir", sound_list.substr(0, sound_list.size() - 1));
  const auto before = every_file();
  const Outcome macro = zorexec({"run", "m"});
  EXPECT_EQ(macro.status, 0) << macro;
  EXPECT_THAT(macro.out, HasSubstr("101 101 100")) << macro;
  EXPECT_EQ(
      lines_of(macro.err),
      std::vector<std::string>(3, "KSL WARNING - dabl/zor.dir of the workspace cannot be read."))
      << macro;
  EXPECT_EQ(every_file(), before);
  // A coverage made beside the tables that a list cut to nothing has lost takes none of their
  // numbers, and so none of their files.
  write_file("dabl/zor.dir", "");
  const auto lost = every_file();
  must_run({"moss", "import", source_path("examples/moss/roads.moss").string(), "roads", "--class",
            "line"});
  const auto after = every_file();
  for (const auto& [name, bytes] : lost) {
    if (name == "dabl/zor.dir") continue;
    EXPECT_TRUE(after.contains(name) && after.at(name) == bytes) << name;
  }
  restore(sound_workspace);
  must_run(points);
  must_run(polygons);
}

TEST_F(WholeOrNothing, AnSdtsModuleCutInsideARecordFailsTheImportAndTheListing) {
  lakes_transfer();
  for (const auto& [module, size] : std::vector<std::pair<std::string, std::size_t>>{
           {"out/LK01AIDF.DDF", 486}, {"out/LK01APID.DDF", 100}, {"out/LK01NA01.DDF", 380}}) {
    SCOPED_TRACE(module);
    const std::string whole = read_file(module);
    write_file(module, whole.substr(0, size));
    expect_refused({"sdts", "import", "out/LK01", "copy"}, module + ": cut short");
    write_file(module, whole);
  }
  write_file("out/LK01NA01.DDF", read_file("out/LK01NA01.DDF").substr(0, 380));
  const Outcome listing = zorexec({"sdts", "list", "out/LK01NA01.DDF"});
  EXPECT_EQ(listing.status, 1) << listing;
  EXPECT_THAT(listing.out, HasSubstr("RCID     =      2"));
  EXPECT_THAT(listing.err, HasSubstr("SDTS module listing failed."));
}

/// Where record `number` of an SDTS module begins, its records each with a leader of its own.
std::size_t record_start(const std::string& module, int number) {
  std::size_t at = 0;
  for (int record = 0; record < number; ++record)
    at += std::stoul(module.substr(at, 5));
  return at;
}

// A module cut between two records is a well-formed module of fewer: only the count that the
// statistics module gives shows what is missing. That module counts its own records too.
TEST_F(WholeOrNothing, AnSdtsModuleCutBetweenRecordsFallsShortOfItsStatedCount) {
  const struct {
    std::string module;
    int records;
    bool shared_leader;      // the records after the first share its leader
    bool described = false;  // the transfer's description reads the module too
  } cases[] = {
      {"NA01", 3, true}, {"STAT", 24, true, true}, {"CATS", 24, false, true}, {"DDDF", 17, false}};
  lakes_transfer();
  for (const auto& [module, records, shared_leader, described] : cases) {
    const std::string file = fmt::format("out/LK01{}.DDF", module);
    SCOPED_TRACE(file);
    const std::string whole = read_file(file);
    // A record without a leader of its own begins with its id, then its module's name.
    const std::size_t last = shared_leader ? whole.find(fmt::format("{:6}\036{}", records, module))
                                           : record_start(whole, records);
    ASSERT_NE(last, std::string::npos);
    write_file(file, whole.substr(0, last));
    const std::string message =
        fmt::format("{} ends after {} of its {} records.", file, records - 1, records);
    expect_refused({"sdts", "import", "out/LK01", "copy"}, message);
    if (described) expect_refused({"sdts", "describe", "out/LK01"}, message);
    write_file(file, whole);
  }
}

/// Puts `to` over the first `from` in `file`, which must hold it; the two are of one length.
void patch(const std::string& file, std::string_view from, std::string_view to) {
  std::string bytes = read_file(file);
  const std::size_t at = bytes.find(from);
  ASSERT_NE(at, std::string::npos) << file;
  ASSERT_EQ(from.size(), to.size());
  bytes.replace(at, from.size(), to);
  write_file(file, bytes);
}

// A description whose labels are not those of the values, a value holding bytes that no value of
// its format has, or a spatial reference no coordinate can be decoded by, would give a coverage whose every value
// could be wrong.
TEST_F(WholeOrNothing, AnSdtsModuleWhoseRecordsCannotBeTakenAsTheyStandIsRefused) {
  using namespace std::string_literals;
  const struct {
    std::string module, from, to, message;
    bool described = false;  // the transfer's description reads the module too
  } cases[] = {
      {"IREF", "RCID!COMT", "RCI\0\0\0\0MT"s,
       "out/LK01IREF.DDF: subfield label 2 of its field IREF holds bytes that no label has", true},
      {"IREF", "RCID!COMT", "RCIDXCOMT",
       "out/LK01IREF.DDF: its field IREF has 12 subfield labels for 13 formats", true},
      {"APPC", "   22040000", "   2204\0\0\0\0"s,
       "out/LK01APPC.DDF: a field tag of its description holds bytes that no tag has"},
      {"APPC", ";&LK01APPC", ";&LK01\0PPC"s,
       "out/LK01APPC.DDF: the name of its field 0000 holds a control character"},
      {"XREF", "REFERENCE\037MODN", "REFERENCEXMODN",
       "out/LK01XREF.DDF: its field XREF is described as a vector of subfields without labels",
       true},
      {"LE01", "STARTNODE ID\037MODN!RCID", "STARTNODE ID\037MODN!\0\0\0\0"s,
       "out/LK01LE01.DDF: subfield label 2 of its field SNID holds bytes that no label has"},
      {"LE01", "ENDNODE ID\037MODN!RCID", "ENDNODE ID\037MODN!\xff\xff\xff\xff",
       "out/LK01LE01.DDF: subfield label 2 of its field ENID holds bytes that no label has"},
      {"LE01", "STARTNODE ID\037MODN!RCID", "STARTNODE ID\037MODN!RCIX",
       " Module out/LK01LE01.DDF lacks the subfield RCID of its field SNID, which the import "
       "needs."},
      {"PC01", "MODN!RCID!OBRP", "MODN!RCIX!OBRP",
       " Module out/LK01PC01.DDF lacks the subfield RCID of its field POLY, which the import "
       "needs."},
      {"NO01", "MODN!RCID!OBRP", "MODN!RCIX!OBRP",
       " Module out/LK01NO01.DDF lacks the subfield RCID of its field PNTS, which the import "
       "needs."},
      {"APPC", "LONG POND", "LONG\0POND"s,
       "out/LK01APPC.DDF: record 2 holds a value that its format does not allow in its field ATTP"},
      {"DDDF", "Spheroid name", "Spheroid\x7fname",
       "out/LK01DDDF.DDF: record 1 holds a value that its format does not allow in its field DDDF"},
      {"APID", "-1.000000", "-1.0\377\377\377\3770",
       "out/LK01APID.DDF: record 1 holds a value that its format does not allow in its field ATTP"},
      {"IREF", "\0370.000010000000000\0370.", "\0370.000000000000000\0370.",
       "out/LK01IREF.DDF: the scale factor SFAX is 0.", true},
      {"IREF", "\0370.000001000000000\0376", "\0371.00000000000E999\0376",
       "out/LK01IREF.DDF: SFAY is no finite number: <1.00000000000E999>.", true},
      {"IREF", "\0370.000010000000000\0370.", "\0371.00000000000E305\0370.",
       " rd_spdm: record 1 of out/LK01SPDM.DDF has a domain address that can not be read."},
  };
  lakes_transfer();
  for (const auto& [module, from, to, message, described] : cases) {
    const std::string file = fmt::format("out/LK01{}.DDF", module);
    SCOPED_TRACE(file + " with " + to);
    const std::string whole = read_file(file);
    patch(file, from, to);
    expect_refused({"sdts", "import", "out/LK01", "copy"}, message);
    if (described) expect_refused({"sdts", "describe", "out/LK01"}, message);
    write_file(file, whole);
  }
}

TEST_F(WholeOrNothing, AFailedPointImportTakesTheAreaCoverageWithIt) {
  lakes_transfer();
  fs::remove("out/README");
  expect_refused({"sdts", "import", "out/LK01", "cov", "--points", "pts"},
                 "NE module not in transfer, point coverage not created.");
}

// A file where the workspace's table directory belongs is no table directory: an import refuses it
// before it makes anything, where it would have made a coverage whose tables it could not put in
// place.
TEST_F(WholeOrNothing, AFileWhereTheTableDirectoryBelongsIsRefused) {
  lakes_transfer();
  fs::remove_all("lakes");
  fs::remove_all("dabl");
  write_file("dabl", "");
  expect_refused({"sdts", "import", "out/LK01", "copy"}, " Can not import coverage. ");
}

// An empty directory where the workspace's table directory belongs, left by hand or by a tool
// that copies directories, is made the table directory; a failed run leaves it empty.
TEST_F(WholeOrNothing, AnEmptyTableDirectoryIsMadeTheWorkspacesOwn) {
  write_file("roads.moss", read_file(source_path("examples/moss/roads.moss")));
  write_file("cut.moss", read_file(source_path("examples/moss/roads.moss")).substr(0, 260));
  fs::create_directory("dabl");
  expect_refused({"moss", "import", "cut.moss", "cut", "--class", "line"},
                 "Error reading point 3 for arc #102 at line 9.");
  must_run({"moss", "import", "roads.moss", "roads", "--class", "line"});
  EXPECT_TRUE(fs::is_regular_file("dabl/zor.dir"));
  const Outcome described = zorexec({"describe", "roads"});
  EXPECT_EQ(described.status, 0) << described;
  // A directory of that name that holds something else is not taken for one.
  fs::remove_all("dabl");
  fs::create_directory("dabl");
  write_file("dabl/notes.txt", "mine\n");
  expect_refused({"moss", "import", "roads.moss", "other", "--class", "line"},
                 "Unable to create coverage other.");
}

TEST_F(WholeOrNothing, AFailedTopologyBuildChangesNoTable) {
  // Two lines that cross where neither has a vertex.
  const auto line = [](int id, std::string_view points) {
    return fmt::format("{:5}{:10}{:30}{:5}{:5}\n{}", id, "", "", "", 2, points);
  };
  write_file("cross.moss", line(1, "       0.00       0.00\n      10.00      10.00\n") +
                               line(2, "       0.00      10.00\n      10.00       0.00\n"));
  must_run({"moss", "import", "cross.moss", "cross", "--class", "line"});
  expect_refused({"topology", "cross", "--class", "poly"}, "cross, touch or overlap");
}

TEST_F(WholeOrNothing, AnArgumentFileThatCannotBeWrittenIsReportedAsSuch) {
  write_file("wells.moss", read_file(source_path("examples/moss/wells.moss")));
  expect_refused({"moss", "import", "wells.moss", "wells", "--class", "point"},
                 "Error writing argument file", {.file_size_limit = 16});
  const Outcome run = zorexec({"moss", "import", "wells.moss", "wells", "--class", "point"},
                              {.file_size_limit = 16});
  EXPECT_THAT(run.err, HasSubstr("File too large"));
  EXPECT_THAT(run.err, testing::Not(HasSubstr("failed to start or was killed")));
}

}  // namespace
}  // namespace zor::test
