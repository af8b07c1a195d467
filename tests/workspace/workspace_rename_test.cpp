// Renaming a workspace in place, and what a kill part way leaves to the next run.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "coverages/drawing.h"
#include "harness/workspace.h"
#include "platform/vkbase/staging.h"
#include "platform/vkfeat/tables/catalog.h"
#include "support/file.h"
#include "workspace/workspace_copies.h"
#include "zorlib/files/workspaces.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;
using testing::IsEmpty;
using testing::SizeIs;

/// The replacement files, ".zor<process>-<n>", under `directory`.
std::vector<std::string> replacements_under(const fs::path& directory) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    if (entry.path().filename().string().starts_with(".zor")) found.push_back(entry.path());
  }
  return found;
}

/// Runs `body` as a run of its own in a child process, which ends as a kill would end it: with no
/// destructor run and nothing finished. The child's exit status.
template <class Body>
int as_a_killed_run(Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    begin_staged_run();
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A rename killed while it rewrites a file of a dataset leaves the new file half-written beside
// the old one; the next run removes it before it does anything else.
TEST(WorkspaceRename, TheRunAfterAKilledRenameRemovesWhatItWasWriting) {
  const TempWorkspace workspace;
  ASSERT_EQ(WRKCRE("ws1"), Status::ok);
  draw("ws1/roads", {{{0, 0}, {1, 1}}});
  draw("ws1/rivers", {{{0, 1}, {1, 0}}});
  ASSERT_TRUE(WRKEXI("ws1"));
  const int renamed = as_a_killed_run([] {
    if (WRKRNM("ws1", "ws2") != RenameWorkspaceStatus::ok) return false;
    // The next rewrite of the marking, cut short: the kill leaves its file where it is.
    static const auto cut = FileReplacement::begin("ws2/rivers/log");
    return cut.has_value();
  });
  ASSERT_EQ(renamed, 0);
  ASSERT_THAT(replacements_under("ws2"), SizeIs(1));

  EXPECT_EQ(as_a_killed_run([] { return true; }), 0);
  EXPECT_THAT(replacements_under("ws2"), IsEmpty());
  EXPECT_TRUE(fs::exists("ws2/rivers/log"));
}

}  // namespace
}  // namespace zor::test
