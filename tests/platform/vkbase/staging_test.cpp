// What the next run makes of the work of a run that was killed: its hidden entries beside their
// own names and its journal, laid out by hand as the kill left them.
#include "platform/vkbase/staging.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "harness/workspace.h"
#include "platform/vkbase/process.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

/// The id of a process that has ended.
int gone_process() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

/// Begins a run in a child process, as the next program that the user starts would.
void begin_next_run() {
  const pid_t child = ::fork();
  if (child == 0) {
    begin_staged_run();
    ::_exit(0);
  }
  ::waitpid(child, nullptr, 0);
}

std::optional<std::string> contents(const fs::path& path) {
  if (!fs::exists(path)) return std::nullopt;
  return test::read_file(path);
}

struct KilledRun {
  std::string moment;
  std::string journal_ending;
  bool first_in_place;
  /// What "a", which was new, and "b", which it replaces, hold after the next run.
  std::optional<std::string> a;
  std::string b;
};

std::ostream& operator<<(std::ostream& stream, const KilledRun& run) {
  return stream << run.moment;
}

class AKilledRun : public testing::TestWithParam<KilledRun> {};

TEST_P(AKilledRun, IsUndoneOrFinishedByTheNextRun) {
  const test::TempWorkspace workspace;
  const int killed = gone_process();
  const fs::path a = fs::current_path() / "a";
  const fs::path b = fs::current_path() / "b";
  const auto hidden = [&](const fs::path& path) {
    return path.parent_path() / fmt::format(".{}.staging-{}", path.filename().string(), killed);
  };
  test::write_file(hidden(a), "new a");
  test::write_file(hidden(b), "new b");
  test::write_file(b, "old b");
  const std::string journal =
      fmt::format("{}/staging-{}{}", private_directory(), killed, GetParam().journal_ending);
  test::write_file(journal, fmt::format("E\t{}\nE\t{}\n", a.string(), b.string()));
  if (GetParam().first_in_place) fs::rename(hidden(a), a);

  begin_next_run();
  EXPECT_EQ(contents(a), GetParam().a);
  EXPECT_EQ(contents(b), GetParam().b);
  EXPECT_FALSE(fs::exists(hidden(a)));
  EXPECT_FALSE(fs::exists(hidden(b)));
  EXPECT_FALSE(fs::exists(journal));
}

INSTANTIATE_TEST_SUITE_P(
    Staging, AKilledRun,
    testing::Values(KilledRun{"AtWork", ".pending", false, std::nullopt, "old b"},
                    // Its retry must find everything as it was, since nobody could see otherwise.
                    KilledRun{"BeforeItsFirstRename", ".renaming", false, std::nullopt, "old b"},
                    KilledRun{"AfterItsFirstRename", ".renaming", true, "new a", "new b"}),
    [](const auto& info) { return info.param.moment; });

}  // namespace
}  // namespace zor
