// The memory limit of the test harness, which the readers' damage tests rely on to tell a refusal
// from a reader that takes gigabytes.
#include "harness/memory_limit.h"

#include <csignal>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace zor::test {
namespace {

/// Fills `bytes` of heap, so that the pages are really taken.
int fill(std::size_t bytes) {
  const auto block = std::make_unique<char[]>(bytes);
  std::memset(block.get(), 1, bytes);
  return block[bytes - 1];
}

TEST(MemoryLimit, TellsAValueAnAllocationPastTheLimitAndASignalApart) {
  EXPECT_EQ(run_within_memory([] { return fill(64 << 20); }), LimitedEnd::returned(1));
  EXPECT_EQ(run_within_memory([] { return fill(std::size_t{4} << 30); }).kind,
            LimitedEnd::Kind::out_of_memory);
  EXPECT_EQ(run_within_memory([] { return std::raise(SIGKILL); }),
            (LimitedEnd{LimitedEnd::Kind::signalled, SIGKILL}));
}

TEST(MemoryLimit, CountsManyBlocksTogetherAndWhatIsReleased) {
  const auto many = [] {
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 40; ++i)
      blocks.push_back(std::make_unique<char[]>(16 << 20));
    return 0;
  };
  EXPECT_EQ(run_within_memory(many).kind, LimitedEnd::Kind::out_of_memory);
  const auto in_turn = [] {
    for (int i = 0; i < 40; ++i)
      fill(16 << 20);
    return 2;
  };
  EXPECT_EQ(run_within_memory(in_turn), LimitedEnd::returned(2));
}

}  // namespace
}  // namespace zor::test
