// Runs a piece of a test, or a built program, under a memory limit, so that a test can tell a
// refusal from a reader that would have taken gigabytes for a file of a few hundred bytes.
//
//   const LimitedEnd end = run_within_memory([&] { return describe(damaged).has_value() ? 1 : 0; });
//   EXPECT_EQ(end, LimitedEnd::returned(0));
//
// In the plain build the limit is the address space (RLIMIT_AS). Under AddressSanitizer, whose
// shadow memory fills the address space, it is the sum of the heap blocks the child allocates,
// counted by the allocator's hooks: the child ends at the first allocation that would pass it,
// before anything is written into the block.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>

namespace zor::test {

inline constexpr std::uint64_t default_memory_limit = 256ULL << 20;

/// Whether this build runs under AddressSanitizer, whose shadow memory and per-thread stacks
/// make a process's resident size its own.
[[nodiscard]] bool address_sanitized();

/// How a child run under a memory limit ended.
struct LimitedEnd {
  enum class Kind { returned, out_of_memory, signalled };
  Kind kind = Kind::returned;
  int code = 0;  ///< The value returned, or the signal; 0 when out of memory.

  static LimitedEnd returned(int value) { return {Kind::returned, value}; }
  friend bool operator==(const LimitedEnd&, const LimitedEnd&) = default;
};

std::ostream& operator<<(std::ostream& stream, const LimitedEnd& end);

/// Runs `body` in a forked child of the test, which may take `limit` bytes more than the test
/// process holds when it forks, and tells how the child ended: the value `body` returned, out of
/// memory (an allocation refused, std::bad_alloc), or the signal that killed it (0 for a child
/// that left without answering, as a sanitizer's report ends it). GoogleTest's
/// assertions do not reach the parent from the child: `body` answers with its value alone.
LimitedEnd run_within_memory(const std::function<int()>& body,
                             std::uint64_t limit = default_memory_limit);

/// Applies a memory limit of `limit` bytes to the current process, about to exec one of this
/// build's programs: RLIMIT_AS, or under AddressSanitizer an allocation-size limit in
/// ASAN_OPTIONS, which ends the program with an allocation report (a signal) at the first
/// allocation larger than `limit`.
void limit_memory_before_exec(std::uint64_t limit);

}  // namespace zor::test
