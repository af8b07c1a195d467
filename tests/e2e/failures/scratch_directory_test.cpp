// A private scratch directory that cannot be used: every program that needs one says which and
// why, ends with status 1 and leaves the workspace as it was; those that need none run as ever.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

/// TMPDIR set to another place while this lives.
class ScratchSetting {
 public:
  explicit ScratchSetting(const fs::path& place) : previous_(std::getenv("TMPDIR")) {
    ::setenv("TMPDIR", place.c_str(), 1);
  }
  ScratchSetting(const ScratchSetting&) = delete;
  ScratchSetting& operator=(const ScratchSetting&) = delete;
  // Runs when the test body ends, before the fixture and its `workspace_` are destroyed, so their
  // teardown sees the earlier TMPDIR again.
  ~ScratchSetting() { ::setenv("TMPDIR", previous_.c_str(), 1); }

 private:
  // A copy of the text, since the pointer that getenv gives may no longer hold the old value after
  // setenv.
  std::string previous_;
};

class ScratchDirectory : public testing::Test {
 protected:
  // The import needs a scratch directory itself, so it has to run here, before a test body makes
  // TMPDIR unusable.
  ScratchDirectory() {
    write_file("stands.moss", read_file(source_path("examples/moss/stands.moss")));
    write_file("empty.ksl", "&type never\n");
    const Outcome imported =
        zorexec({"moss", "import", "stands.moss", "stands", "--class", "poly"});
    // EXPECT, because ASSERT cannot be used in a constructor; after a failed import the test body
    // still runs.
    EXPECT_EQ(imported.status, 0) << imported;
  }

  /// Where the programs would keep their scratch files under `tmpdir`.
  static fs::path private_place(const fs::path& tmpdir) {
    // The name ends in the effective user id: for user 1000 and "/tmp" this gives "/tmp/zor-1000".
    // The programs must run as the same user as the test for the two to agree.
    return tmpdir / fmt::format("zor-{}", ::geteuid());
  }

  TempWorkspace workspace_;
};

TEST_F(ScratchDirectory, EveryProgramThatNeedsOneSaysWhyAndChangesNothing) {
  // Never created, so a directory below it cannot be made either, and the system's reason is the
  // missing parent.
  const fs::path gone = workspace_.scratch_path() / "gone";
  const std::string refusal =
      fmt::format("Cannot use {} as a private scratch directory: No such file or directory",
                  private_place(gone).string());
  // Some have no arguments at all, and nothing here makes "TR01" or "lib": the scratch directory
  // must be refused before such things are complained of.
  const std::vector<std::vector<std::string>> commands{
      {"zorexec", "moss", "import", "stands.moss", "copy", "--class", "poly"},
      {"zorexec", "moss", "export", "stands", "out.moss", "--class", "poly"},
      {"zorexec", "topology", "stands", "--class", "poly"},
      {"zorexec", "describe", "stands"},
      {"zorexec", "run", "empty.ksl"},
      {"zorexec", "sdts", "describe", "TR01"},
      {"zorexec", "vpf", "join", "lib"},
      {"mossbridge"},
      {"slfbridge"},
      {"sdtsbridge"},
      {"vpfsplit"},
      {"topomake"},
      {"nodefix"},
      {"joinfix"},
      {"pntmake"},
      {"tabmake"},
      {"regioncheck"},
      {"map_driver", "arcs", "stands", "1", "plot", "arcs.plt"},
  };
  // One snapshot serves all the commands, so a change made by one also fails the checks of those
  // after it.
  const Snapshot before = snapshot();
  const ScratchSetting unusable(gone);
  for (const auto& command : commands) {
    SCOPED_TRACE(command.front() + " " + command.back());
    const Outcome run = run_program(command);
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_THAT(run.err, HasSubstr(refusal)) << run;
    // A Python program that lets an exception escape prints this word.
    EXPECT_THAT(run.err, Not(HasSubstr("Traceback"))) << run;
    EXPECT_EQ(snapshot(), before) << run;
  }
  // No program may make the missing parent in order to get its own directory.
  EXPECT_FALSE(fs::exists(gone));
}

TEST_F(ScratchDirectory, PlotOutputThatNeedsOneSaysWhy) {
  write_file("plot.txt", "open 7 a.wmf\nbegin\nline 300 300 600 600\nend\n");
  const ScratchSetting unusable(workspace_.scratch_path() / "gone");
  const Outcome run = run_program({"plotout", "-", "plot.txt"});
  EXPECT_EQ(run.status, 1) << run;
  EXPECT_THAT(run.err, HasSubstr("as a private scratch directory: No such file or directory"));
  EXPECT_FALSE(fs::exists("a.wmf"));
}

TEST_F(ScratchDirectory, APlaceThatIsNotThisUsersAloneIsNamedWithWhatIsWrong) {
  // TMPDIR is not set here: the test relies on the programs already looking below
  // `scratch_path()`.
  const fs::path place = private_place(workspace_.scratch_path());
  const struct {
    void (*make)(const fs::path& place);
    const char* fault;
  } cases[] = {
      {[](const fs::path& place) { write_file(place, "not a directory"); },
       "it is not a directory"},
      {[](const fs::path& place) {
         fs::create_directory(place);
         // Set apart from the creation, whose mode the umask narrows: under umask 077 the
         // directory would be closed to others and the case would test nothing.
         fs::permissions(place, fs::perms::all);
       },
       "others may enter it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    // Clears what an earlier run or case left at the place, a directory or a file; a path that
    // does not exist is no error.
    fs::remove_all(place);
    c.make(place);
    const Outcome run = zorexec({"moss", "import", "stands.moss", "copy", "--class", "poly"});
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_THAT(run.err, HasSubstr(fmt::format("Cannot use {} as a private scratch directory: {}",
                                               place.string(), c.fault)));
    EXPECT_FALSE(fs::exists("copy"));
  }
  fs::remove_all(place);
}

TEST_F(ScratchDirectory, TheProgramsThatNeedNoneRunAsEver) {
  const ScratchSetting unusable(workspace_.scratch_path() / "gone");
  const struct {
    std::vector<std::string> command;
    std::string input;
    // Status 2 for the programs run without arguments keeps their ending distinct from the 1 of a
    // scratch refusal.
    int status;
    const char* made;
  } cases[] = {
      {{"zorlayerserver", "--datasets", ".", "--create", "parcels", "--user", "ann"},
       "secret\n",
       0,
       "parcels.dataset"},
      {{"kernel_driver", "lines", "lines.plt", "3", "1"}, "", 0, "lines.plt"},
      {{"zordbserver"}, "", 2, nullptr},
      {{"vkdispatch"}, "", 2, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command.front());
    const Outcome run = run_program(c.command, {.input = c.input});
    EXPECT_EQ(run.status, c.status) << run;
    EXPECT_THAT(run.err, Not(HasSubstr("private scratch directory"))) << run;
    // The GNU C++ runtime prints this word when an exception escapes a program.
    EXPECT_THAT(run.err, Not(HasSubstr("terminate"))) << run;
    if (c.made != nullptr) {
      EXPECT_TRUE(fs::exists(c.made)) << c.made;
    }
  }
}

}  // namespace
}  // namespace zor::test
