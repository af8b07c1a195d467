/*
 * Runs the describe command on small TIN directories and checks its report, its refusals and the
 * macro variables it sets. A test makes a TIN with write_tin, runs the command directly or through
 * a macro, and looks at the status, output and error text in the returned Outcome. Some tests also
 * compare the directory's contents before and after, since describing must not alter a TIN. Paths
 * are relative, so the tests rely on the workspace that the fixture holds while a test runs.
 */
#include <filesystem>
#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

/// TIN directories written from the file layouts by a script that shares nothing with the reader.
void write_tin(const std::string& directory, const std::string& kind) {
  const Outcome made =
      run_program({source_path("tests/tin/write_tin.py").string(), directory, kind});
  // A failed ASSERT returns from this helper only, so the calling test still goes on to its next
  // statement.
  ASSERT_EQ(made.status, 0) << made;
}

// Keyed by file name and compared as a whole, so an added, missing or altered file makes two
// results differ. Subdirectories are not descended into.
std::map<std::string, std::string> contents_of(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory))
    files[entry.path().filename().string()] = read_file(entry.path().string());
  return files;
}

std::string centred(const std::string& text) {
  // The title is centred in 79 columns, with an odd space left over on the right: "Description of
  // 7.0 TIN square" has 29 characters, so (79 - 29) / 2 = 25 spaces go before it. The subtraction
  // is unsigned, so the text must not be longer than 79 characters.
  const std::size_t left = (79 - text.size()) / 2;
  return std::string(left, ' ') + text;
}

// Each call overwrites m.ksl, so a test can run several macros in turn. The command is given the
// name without its extension.
Outcome run_macro(std::string_view macro) {
  write_file("m.ksl", macro);
  return zorexec({"run", "m"});
}

class DescribeTin : public testing::Test {
 private:
  TempWorkspace workspace_;
};

TEST_F(DescribeTin, TheReportGivesCountsRangeAndExtentAndLeavesTheFilesAlone) {
  write_tin("square", "square");
  const auto before = contents_of("square");
  const Outcome run = zorexec({"describe", "square"});
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_THAT(run.out, HasSubstr(centred("Description of 7.0 TIN square") + "\n"));
  // The line breaks at both ends make each entry match a whole line, columns included, and not a
  // part of a longer one.
  for (const char* line : {"\n                Nodes = 4                   Triangles = 2\n",
                           "\n                Min Z = 10.0000             Max Z = 40.0000\n",
                           "\n                Min X = 0.0000              Min Y = 0.0000\n",
                           "\n                Max X = 100.0000            Max Y = 100.0000\n"}) {
    EXPECT_THAT(run.out, HasSubstr(line));
  }
  EXPECT_EQ(contents_of("square"), before);
}

TEST_F(DescribeTin, OlderNamesAndVersionsAreRead) {
  const struct {
    const char* kind;
    const char* title;
  } cases[] = {
      {"older61", "Description of 6.1 TIN t"},
      {"older60", "Description of 6.0 TIN t"},
      {"zero_nodes", "Description of 7.0 TIN t"},
  };
  for (const auto& [kind, title] : cases) {
    SCOPED_TRACE(kind);
    // Without this, files of the previous kind, which may go by other names, would stay beside the
    // new ones.
    fs::remove_all("t");
    write_tin("t", kind);
    const auto before = contents_of("t");
    const Outcome run = zorexec({"describe", "t"});
    ASSERT_EQ(run.status, 0) << run;
    EXPECT_THAT(run.out, HasSubstr(centred(title) + "\n"));
    EXPECT_EQ(contents_of("t"), before);
  }
  // The second call writes into the directory the first one made, so files from both layouts can
  // lie side by side.
  write_tin("both", "both_names");
  write_tin("both", "square");
  EXPECT_THAT(zorexec({"describe", "both"}).out, HasSubstr("Nodes = 4 "));
}

// Both levels of the path are written with capitals and asked for in lower case, so the directory
// and the TIN within it each have to be matched without regard to case.
TEST_F(DescribeTin, ATinIsFoundWhateverTheCaseOfItsPath) {
  fs::create_directory("MyTins");
  write_tin("MyTins/Square", "square");
  const Outcome run = zorexec({"describe", "mytins/square"});
  EXPECT_EQ(run.status, 0) << run;
  EXPECT_THAT(run.out, HasSubstr("Triangles = 2"));
}

TEST_F(DescribeTin, TheMacroVariablesAnswerTheLastTinThatCouldBeRead) {
  write_tin("square", "square");
  write_tin("cut", "cut_nodes");
  // Ignoring errors lets the macro run on after a describe that fails. The 25 failures in a row
  // would show up as an "exhausted" message if each one kept something that runs out.
  std::string macro =
      "&describe square\n"
      "&type %TIN$NNODES% %TIN$NTRIS% %TIN$XMIN% %TIN$YMIN% %TIN$XMAX% %TIN$YMAX% %TIN$ZMIN% "
      "%TIN$ZMAX%\n&severity &error &ignore\n";
  for (int i = 0; i < 25; ++i)
    macro += "&describe cut\n";
  macro += "&type %TIN$NNODES% %TIN$TIN%\n&describe square\n&type again %TIN$NTRIS%\n";
  const Outcome run = run_macro(macro);
  EXPECT_EQ(run.status, 0) << run;
  // The second line still gives the nodes and name of square after the failures on cut, so a
  // failed describe leaves the variables alone. The exact comparison also shows that &describe
  // adds nothing to the output itself.
  EXPECT_EQ(run.out, "4 2 0 0 100 100 10 40\n4 square\nagain 2\n");
  EXPECT_THAT(run.err, HasSubstr("Cannot open Tin"));
  EXPECT_THAT(run.err, HasSubstr("Unable to load environment for cut"));
  EXPECT_THAT(run.err, HasSubstr("Unable to describe TIN cut"));
  EXPECT_THAT(run.err, Not(HasSubstr("exhausted")));
}

TEST_F(DescribeTin, APathLongerThanTheDescriptionHoldsIsRefused) {
  // A path cut to fit would name another TIN in the programs that receive the description.
  const std::string deep = std::string(130, 'd');
  fs::create_directory(deep);
  write_tin(deep + "/t", "square");
  const Outcome run = zorexec({"describe", deep + "/t"});
  EXPECT_NE(run.status, 0) << run;
  EXPECT_THAT(run.err, HasSubstr("The path of TIN " + deep + "/t is too long"));
  EXPECT_THAT(run.out, Not(HasSubstr("Triangles")));

  write_tin("square", "square");
  // The variables must still answer for square, so the long path has to be refused before any of
  // them is set.
  const Outcome described = run_macro("&describe square\n&severity &error &ignore\n&describe " +
                                      deep + "/t\n&type %TIN$TIN% %TIN$NNODES%\n");
  EXPECT_EQ(described.out, "square 4\n") << described;
  EXPECT_THAT(described.err, HasSubstr("is too long"));
}

TEST_F(DescribeTin, DamagedFilesAreRefusedAtOpenWithWhatIsWrong) {
  // The messages name the TIN by its full path.
  const std::string counts = "The counts in the header of TIN /.*/t do not fit its files";
  const std::string ranges =
      "The header of TIN /.*/t holds a range of z or an extent that is no range";
  const struct {
    const char* kind;
    const char* directory;  ///< A file of the TIN that is a directory instead.
    std::string message;
  } cases[] = {
      {"cut_nodes", "", counts},
      {"cut_header", "", "/t/tdenv.adf is shorter than one header record"},
      {"huge_counts", "", counts},
      {"huge_data_triangles", "", counts},
      {"huge_data_nodes", "", counts},
      {"nan_z", "", ranges},
      {"infinite_z", "", ranges},
      {"reversed_z", "", ranges},
      {"nan_extent", "", ranges},
      {"reversed_extent", "", ranges},
      {"square", "tdenv.adf", "t/tdenv.adf: it is a directory"},
      {"square", "tnxy.adf", "t/tnxy.adf: it is a directory"},
      {"square", "thul.adf", "t/thul.adf: it is a directory"},
      {"square", "tmsk.adf", "t/tmsk.adf: it is a directory"},
  };
  for (const auto& [kind, directory, message] : cases) {
    SCOPED_TRACE(std::string(kind) + " " + directory);
    fs::remove_all("t");
    write_tin("t", kind);
    // An empty name means that the damage is already in the kind written. Otherwise a sound TIN
    // has one file swapped for a directory of the same name, and the file has to go first because
    // the two cannot share a name.
    if (*directory != '\0') {
      fs::remove(fs::path("t") / directory);
      fs::create_directory(fs::path("t") / directory);
    }
    const Outcome run = zorexec({"describe", "t"});
    EXPECT_NE(run.status, 0) << run;
    EXPECT_THAT(run.err, testing::ContainsRegex(message)) << run;
    EXPECT_THAT(run.err, HasSubstr("(TIN_OpenTin)"));
    EXPECT_THAT(run.err, HasSubstr("Unable to load environment for t"));
  }
}

}  // namespace
}  // namespace zor::test
