// A process can only be killed between two system calls, as far as its files can tell. So the join
// is stepped through them, and every state it leaves on the way is looked at.
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <set>

#include "app/vpfsplit/crosstile/topology.h"
#include "platform/vkbase/messages.h"
#include "vpf_test.h"

namespace zor::vpf {
namespace {

/// Runs `work` in a child, and `look` whenever that is stopped at a system call. False where
/// processes cannot be traced.
bool step_through(const std::function<void()>& work, const std::function<void()>& look) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 && std::raise(SIGSTOP) == 0) work();
    ::_exit(0);
  }
  bool traced = false;
  for (int status = 0; ::waitpid(child, &status, 0) == child && WIFSTOPPED(status);) {
    traced = true;
    look();
    ::ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
  }
  return traced;
}

std::set<std::string> listing(const fs::path& directory) {
  std::set<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    const auto size = entry.is_regular_file() ? entry.file_size() : 0;
    entries.insert(entry.path().string() + (entry.is_symlink() ? " -> " : " ") +
                   std::to_string(size));
  }
  return entries;
}

using KilledRun = VpfTest;

TEST_F(KilledRun, LeavesEveryTableReadableAndASecondRunFinishes) {
  const MessageCapture quiet;
  const Grid grid;
  Rows west;
  Rows east;
  for (const double y : {1, 2, 3}) {
    add_edge(west, {5, y, 10, y});
    add_edge(east, {10, y, 15, y})[left_edge] = Triplet{0x7C, 1, 70000, 70000};
  }
  grid.write_frame();
  grid.write_edges(0, 0, west);
  grid.write_edges(1, 0, east);

  std::vector<Grid> states;
  std::set<std::string> last_seen;
  const auto keep_state = [&] {
    if (std::exchange(last_seen, listing("lib/roads")) == last_seen) return;
    states.push_back({.library = "state" + std::to_string(states.size())});
    fs::copy("lib", states.back().library,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  };
  if (!step_through([] { std::ignore = generate_crosstile_topology("lib", 4); }, keep_state)) {
    GTEST_SKIP() << "processes cannot be traced here";
  }
  ASSERT_NE(read_table(grid.edge_table(1)), east);
  ASSERT_GT(states.size(), 20U);

  for (const Grid& state : states) {
    SCOPED_TRACE(state.library);
    EXPECT_THAT(read_table(state.edge_table(0)),
                ::testing::AnyOf(west, read_table(grid.edge_table(0))));
    EXPECT_THAT(read_table(state.edge_table(1)),
                ::testing::AnyOf(east, read_table(grid.edge_table(1))));
    EXPECT_EQ(generate_crosstile_topology(state.library.string(), 4), Status::ok);
    EXPECT_TRUE(test::snapshot(state.library) == test::snapshot("lib"));
    for (const int column : {0, 1}) {
      EXPECT_THAT(test::names_in(state.edge_table(column).parent_path()),
                  ElementsAre("edg", "edx"));
    }
  }
}

}  // namespace
}  // namespace zor::vpf
