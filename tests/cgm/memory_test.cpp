// The checking allocator, whose state lasts for the process: one test drives it in order.
#include "cgm/core/memory.h"

#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cgm/control.h"

namespace zor::cgm {
namespace {

using testing::HasSubstr;

// The exact figures below count two allocations, of 10 and 30 bytes. Another use of this allocator
// earlier in the process would change them.
TEST(CheckingAllocator, GuardsListsAndStatistics) {
  testing::internal::CaptureStdout();
  dbg_leak_report();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  auto* small = static_cast<char*>(dbg_malloc("first.c", 10, 10));
  auto* large = static_cast<char*>(dbg_malloc("second.c", 20, 30));
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  // Index 9 is the last byte of the block, which is handed out zeroed.
  EXPECT_EQ(small[9], 0);
  std::memset(small, 'x', 11);  // one byte past the block, over the first guard
  testing::internal::CaptureStdout();
  // The check reports two places: where the block was allocated, and where the check was called
  // from.
  dbg_check("third.c", 30);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "End of malloced buffer was overwritten\nPointer was allocated in first.c, line 10\n"
            "Problem detected in third.c, line 30\n");

  testing::internal::CaptureStdout();
  // The second call passes a pointer that is no longer listed. A substring is matched because the
  // first call frees a block whose guard is overwritten, and its output is not pinned.
  dbg_free("fourth.c", 40, small);
  dbg_free("fifth.c", 50, small);
  const auto freed = testing::internal::GetCapturedStdout();
  EXPECT_THAT(freed, HasSubstr("Attempt to free unallocated pointer in fifth.c, line 50\n"));

  testing::internal::CaptureStdout();
  dbg_statistics();
  // The maximum is 10 + 30 = 40 and the average 40 / 2 = 20. The current 30 shows that the refused
  // second free was not subtracted again.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nkbt_malloc statistics:\n\tMaximum allocation:       40\n"
            "\tLargest allocated block:  30\n\tSmallest allocated block: 10\n"
            "\tAverage allocated block:  20\n\tNumber of allocations:    2\n"
            "\tCurrent allocation:       30\n");

  // Five bytes include the terminating zero, so the leak report can show the contents as a string.
  std::memcpy(large, "left", 5);
  testing::internal::CaptureStdout();
  dbg_leak_report();
  const auto leaks = testing::internal::GetCapturedStdout();
  EXPECT_THAT(leaks, HasSubstr("Allocated memory not freed\n"));
  EXPECT_THAT(leaks, HasSubstr(" to 30 bytes not freed\nStorage was allocated in second.c, at line "
                               "20\nstring: >left<\n"));
  testing::internal::CaptureStdout();
  // This guard is intact and the block still listed, so the free is silent.
  dbg_free("sixth.c", 60, large);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(PointBuffer, GrowsByItsStep) {
  auto context = cgmtrn(CreateArguments{stderr}).context;
  const auto before = context->points.capacity();
  ASSERT_EQ(cgx_grow_points(*context), Status::ok);
  // At least the step, not exactly, since a container may reserve more than it is asked for.
  EXPECT_GE(context->points.capacity(), before + point_growth_words);
}

}  // namespace
}  // namespace zor::cgm
