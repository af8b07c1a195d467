// Copying and renaming workspaces through the macro functions, on workspaces that the MOSS import
// made, judged by the files left on disk and by exports.

#include "harness/workspace.h"

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;

struct Sample {
  const char* cover;
  const char* feature_class;
};
constexpr Sample samples[] = {{"roads", "line"}, {"stands", "poly"}, {"wells", "point"}};

class WorkspaceCopies : public testing::Test {
 protected:
  /// "ws1" with the three sample coverages, stands with its polygon topology.
  void SetUp() override {
    fs::create_directory("ws1");
    for (const auto& [cover, feature_class] : samples) {
      const std::string moss = fmt::format("examples/moss/{}.moss", cover);
      ASSERT_EQ(zorexec({"moss", "import", source_path(moss).string(), fmt::format("ws1/{}", cover),
                         "--class", feature_class})
                    .status,
                0);
    }
    ASSERT_EQ(zorexec({"topology", "ws1/stands", "--class", "poly"}).status, 0);
  }

  /// Runs each line as a macro function and gives the answers, one a line.
  static Outcome answers(std::initializer_list<std::string> calls) {
    std::string macro = "&severity &error &ignore\n";
    for (const std::string& call : calls)
      macro += "&type " + call + "\n";
    write_file("m.ksl", macro);
    return zorexec({"run", "m"});
  }

  /// The MOSS export of each coverage of `workspace`.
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

  /// The files of a workspace but the coverages' logs, which a copy extends.
  static Snapshot without_logs(const fs::path& workspace) {
    Snapshot files = snapshot(workspace);
    std::erase_if(files, [](const auto& file) { return fs::path(file.first).filename() == "log"; });
    return files;
  }

  TempWorkspace workspace;
};

TEST_F(WorkspaceCopies, CopyRenameAndExportFromTheCopy) {
  const std::vector<std::string> before = exports("ws1");
  const Snapshot source = snapshot("ws1");
  const Snapshot original = without_logs("ws1");

  const Outcome copy = answers({"[COPY ws1 ws2 -WORKSPACE]"});
  EXPECT_EQ(copy.out, "0\n") << copy;
  for (const auto& [cover, feature_class] : samples) {
    EXPECT_THAT(copy.err, HasSubstr(fmt::format("Externalled geo_dataset {} ",
                                                (fs::current_path() / "ws2" / cover).string())));
    EXPECT_THAT(lines_of(read_file(fmt::format("ws2/{}/log", cover))).back(),
                MatchesRegex("[0-9]{8}[ 0-9]{3}[0-9]   0     0     0externalall"));
  }
  // The tables stay external and relative, so no table directory entry changes.
  EXPECT_EQ(without_logs("ws2"), original);
  const std::string directory = read_file("ws2/dabl/zor.dir");
  ASSERT_EQ(directory.size() % 380, 0u);
  for (std::size_t entry = 0; entry < directory.size(); entry += 380) {
    const std::string_view record(directory.data() + entry, 380);
    EXPECT_THAT(std::string(record.substr(32, 8)), MatchesRegex("ZOR[0-9]{4} "));
    EXPECT_EQ(record[71], '\0');
    EXPECT_EQ(record.substr(78, 2), "XX") << record.substr(0, 32);
  }
  EXPECT_EQ(snapshot("ws1"), source) << "the source is untouched";

  const Outcome rename = answers({"[DELETE ws1 -WORKSPACE]", "[RENAME ws2 ws3 -WORKSPACE]"});
  EXPECT_EQ(rename.out, "0\n0\n") << rename;
  EXPECT_FALSE(fs::exists("ws1"));
  EXPECT_FALSE(fs::exists("ws2"));
  EXPECT_EQ(exports("ws3"), before);
  for (const auto& [cover, feature_class] : samples) {
    const auto log = lines_of(read_file(fmt::format("ws3/{}/log", cover)));
    EXPECT_EQ(std::ranges::count_if(log, [](const auto& l) { return l.ends_with("externalall"); }),
              2);
  }
}

TEST_F(WorkspaceCopies, RefusalsLeaveNothingNew) {
  fs::create_directory("plain");
  write_file("ws1/notes.txt", "not a workspace\n");
  ASSERT_EQ(answers({"[COPY ws1 ws2 -WORKSPACE]"}).out, "0\n");
  Snapshot before = snapshot(".");
  before.erase("m.ksl");

  const Outcome run = answers({
      "[COPY ws1 ws1/inner -WORKSPACE]",  // inside the source
      "[COPY ws1 plain -WORKSPACE]",      // a directory that exists
      "[COPY nosuch ws4 -WORKSPACE]",     // no source
      "[COPY plain ws4 -WORKSPACE]",      // not a workspace
      "[COPY ws1 ws2 -WORKSPACE]",        // a workspace
      "[RENAME ws1 ws2 -WORKSPACE]",      // a workspace
      "[RENAME ws1 plain -WORKSPACE]",    // a directory that exists
      "[RENAME plain ws4 -WORKSPACE]",    // not a workspace
  });
  EXPECT_EQ(run.out, "101\n101\n101\n101\n102\n101\n101\n101\n") << run;
  EXPECT_THAT(run.err, testing::Not(HasSubstr("Externalled"))) << "no message of their own";
  // Each refused copy says why; the macro decides what follows.
  for (const char* said :
       {"ws1 to ws1/inner: its files could not be copied",
        "ws1 to plain: the target is a directory that exists",
        "nosuch to ws4: nosuch does not exist", "plain to ws4: the source is not a workspace"}) {
    EXPECT_THAT(run.err, HasSubstr(fmt::format("KSL WARNING - Unable to copy workspace {}", said)));
  }
  Snapshot after = snapshot(".");
  after.erase("m.ksl");
  EXPECT_EQ(after, before);
  EXPECT_EQ(names_in("."), (std::vector<std::string>{"m.ksl", "plain", "ws1", "ws2"}));
}

TEST_F(WorkspaceCopies, AFailedCopyLeavesNothing) {
  // A coverage whose attribute table has lost its rows cannot be marked external. It is the first
  // of three: the ones after it succeeding does not make the copy good.
  fs::remove("ws1/roads/aat.adf");
  const Snapshot source = snapshot("ws1");
  const Outcome broken = answers({"[COPY ws1 ws2 -WORKSPACE]"});
  EXPECT_EQ(broken.out, "101\n") << broken;
  EXPECT_THAT(broken.err, HasSubstr("the datasets of the copy could not be marked external"));
  EXPECT_EQ(names_in("."), (std::vector<std::string>{"m.ksl", "ws1"}));
  EXPECT_EQ(snapshot("ws1"), source);

  // A full disk stops the file copy itself.
  write_file("ws1/roads/aat.adf", "");
  write_file("ws1/big", std::string(100000, 'x'));
  write_file("m.ksl", "&type [COPY ws1 ws2 -WORKSPACE]\n");
  const Outcome full = zorexec({"run", "m"}, {.file_size_limit = 50000});
  EXPECT_EQ(full.out, "101\n") << full;
  EXPECT_THAT(full.err, HasSubstr("ws1 to ws2: its files could not be copied"));
  EXPECT_EQ(names_in("."), (std::vector<std::string>{"m.ksl", "ws1"}));
}

TEST_F(WorkspaceCopies, ACopyOutlastsTheRunThatDeletesItsOriginalAndFails) {
  const Snapshot source = without_logs("ws1");
  write_file("m.ksl",
             "&type [COPY ws1 ws2 -WORKSPACE]\n&type [DELETE ws1 -WORKSPACE]\n"
             "&return &error Stopped after the copy.\n");
  const Outcome run = zorexec({"run", "m"});
  EXPECT_NE(run.status, 0) << run;
  EXPECT_EQ(run.out, "0\n0\n") << run;
  EXPECT_EQ(names_in("."), (std::vector<std::string>{"m.ksl", "ws2"}));
  EXPECT_EQ(without_logs("ws2"), source);
}

TEST_F(WorkspaceCopies, LinksAreCopiedButNotSearched) {
  fs::create_directory_symlink("..", "ws1/up");
  fs::create_directory_symlink("../ws1/roads", "ws1/again");
  const Outcome run = answers({"[COPY ws1 ws2 -WORKSPACE]"});
  EXPECT_EQ(run.out, "0\n") << run;
  EXPECT_EQ(fs::read_symlink("ws2/up"), "..");
  EXPECT_EQ(lines_of(read_file("ws2/roads/log")).size(), 1u) << "roads is marked once";
  EXPECT_EQ(std::ranges::count(lines_of(run.err), true,
                               [](const auto& l) { return l.starts_with("Externalled"); }),
            3);
}

TEST_F(WorkspaceCopies, GridsAndStacksAreCopiedAndMarkedExternal) {
  ASSERT_EQ(run_program({"gridmake", "layer", "ws1/elev", "INTEGER", "VALUES", "2", "2", "2", "2",
                         "10", "0", "0"},
                        {.input = "1 2 3 4\n"})
                .status,
            0);
  ASSERT_EQ(run_program({"gridmake", "stack", "ws1/both", "elev"}).status, 0);
  const Snapshot source = snapshot("ws1");
  const Outcome copy = answers({"[COPY ws1 ws2 -WORKSPACE]"});
  EXPECT_EQ(copy.out, "0\n") << copy;
  for (const char* dataset : {"elev", "both"}) {
    EXPECT_THAT(copy.err, HasSubstr(fmt::format("Externalled geo_dataset {} ",
                                                (fs::current_path() / "ws2" / dataset).string())));
    EXPECT_THAT(lines_of(read_file(fmt::format("ws2/{}/log", dataset))).back(),
                MatchesRegex(fmt::format("[0-9]{{8}}[ 0-9]{{3}}[0-9]   0     0     0external "
                                         ".*/ws2/{}",
                                         dataset)));
  }
  EXPECT_EQ(read_file("ws2/elev/cell.dat"), read_file("ws1/elev/cell.dat"));
  EXPECT_EQ(snapshot("ws1"), source) << "the source is untouched";
}

TEST_F(WorkspaceCopies, TheKeepCopyMacroNamesASourceThatDoesNotExist) {
  const std::string macro = source_path("examples/macros/keep-copy.ksl").string();
  const Outcome missing = zorexec({"run", macro, "maps", "maps-copy"});
  EXPECT_EQ(missing.status, 1) << missing;
  EXPECT_THAT(missing.err, HasSubstr("Unable to copy workspace maps to maps-copy: maps does not "
                                     "exist"));
  EXPECT_THAT(missing.err, HasSubstr("Could not copy maps to maps-copy (101)."));

  const Snapshot source = without_logs("ws1");
  const Outcome kept = zorexec({"run", macro, "ws1", "ws2"});
  EXPECT_EQ(kept.status, 0) << kept;
  EXPECT_THAT(kept.out, HasSubstr("Copied ws1 to ws2, and deleting ws1 gave 0."));
  EXPECT_EQ(names_in("."), (std::vector<std::string>{"ws2"}));
  EXPECT_EQ(without_logs("ws2"), source);
}

}  // namespace
}  // namespace zor::test
