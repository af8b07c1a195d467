// The layer server started wrongly: a wrong command line is refused as every program refuses one,
// and a datasets folder it cannot use, or a dataset it cannot make, is named with the reason.
#include <filesystem>

#include <gmock/gmock.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

TEST(LayerServerCommandLine, WrongUsageEndsWithTwoAndAUsageLine) {
  const test::TempWorkspace workspace;
  const std::vector<std::vector<std::string>> wrong{
      {"zorlayerserver"},
      {"zorlayerserver", "--bogus"},
      {"zorlayerserver", "--datasets", ".", "--bogus"},
      {"zorlayerserver", "--datasets", ".", "--time-limit", "none"},
  };
  for (const auto& command : wrong) {
    const test::Outcome run = test::run_program(command);
    EXPECT_EQ(run.status, 2) << run;
    EXPECT_THAT(run.err, HasSubstr("Usage: zorlayerserver --datasets FOLDER")) << run;
  }
  const test::Outcome help = test::run_program({"zorlayerserver", "--help"});
  EXPECT_EQ(help.status, 0) << help;
  EXPECT_THAT(help.out, HasSubstr("--time-limit"));
}

TEST(LayerServerCommandLine, AFolderItCannotUseOrADatasetItCannotMakeIsNamedWithTheReason) {
  const test::TempWorkspace workspace;
  const std::filesystem::path missing = workspace.path() / "no such folder";
  const test::Outcome absent =
      test::run_program({"zorlayerserver", "--datasets", missing.string()});
  EXPECT_EQ(absent.status, 1) << absent;
  EXPECT_EQ(absent.err,
            "zorlayerserver: " + missing.string() + ": the datasets folder does not exist\n");

  test::write_file(workspace.path() / "plain", "a file\n");
  const test::Outcome file =
      test::run_program({"zorlayerserver", "--datasets", (workspace.path() / "plain").string()});
  EXPECT_EQ(file.status, 1) << file;
  EXPECT_THAT(file.err, HasSubstr("plain: the datasets folder is not a folder")) << file;

  // A dataset's name that leads nowhere: the file cannot be made, and nothing is left of it.
  const std::filesystem::path sets = workspace.path() / "sets";
  std::filesystem::create_directories(sets);
  std::filesystem::create_directory_symlink(workspace.path() / "gone" / "x", sets / "d.dataset");
  const test::Outcome made = test::run_program(
      {"zorlayerserver", "--datasets", sets.string(), "--create", "d", "--user", "u"},
      {.input = "secret\n"});
  EXPECT_EQ(made.status, 1) << made;
  EXPECT_THAT(made.err, StartsWith("zorlayerserver: " + (sets / "d.dataset").string() +
                                   ": the file cannot be made: "));
  EXPECT_THAT(made.err, HasSubstr("No such file or directory")) << made;
}

}  // namespace
}  // namespace zor
