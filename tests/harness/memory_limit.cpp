/*
 * Forks a child that runs a function under a memory limit and sends one Report back through a
 * pipe. The limit is set in the child alone, so the test process keeps its own memory. Whichever
 * way the limit is hit, by std::bad_alloc or by the allocation hook, the child ends in
 * report_and_leave, and the parent falls back on the wait status when no report came.
 */
#include "harness/memory_limit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>

// The allocator interface of AddressSanitizer, present only in a sanitized build: the weak
// references stay null in the plain one.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*on_malloc)(const volatile void*, std::size_t),
                                              void (*on_free)(const volatile void*))
    __attribute__((weak));
std::size_t __sanitizer_get_allocated_size(const volatile void* block) __attribute__((weak));
}

namespace zor::test {

// A weak function that nothing defines has a null address, so this needs no build flag.
bool address_sanitized() { return __sanitizer_install_malloc_and_free_hooks != nullptr; }

namespace {

/// What the child writes to its parent: a kind, then the value.
struct Report {
  int kind = 0;
  int code = 0;
};

// Set in the child after the fork; the parent's copy stays -1.
int report_end = -1;
std::atomic<std::int64_t> heap_left{0};

// Leaves by _exit, so the child runs none of the test program's exit handlers and flushes none of
// its inherited buffers.
[[noreturn]] void report_and_leave(LimitedEnd::Kind kind, int code) {
  const Report report{static_cast<int>(kind), code};
  static_cast<void>(::write(report_end, &report, sizeof report));
  ::_exit(0);
}

// fetch_sub gives the value before the subtraction: with 100 bytes left, a block of 100 passes and
// one of 101 ends the child.
void count_allocation(const volatile void*, std::size_t size) {
  if (heap_left.fetch_sub(static_cast<std::int64_t>(size)) < static_cast<std::int64_t>(size))
    report_and_leave(LimitedEnd::Kind::out_of_memory, 0);
}

void count_release(const volatile void* block) {
  if (block != nullptr)
    heap_left.fetch_add(static_cast<std::int64_t>(__sanitizer_get_allocated_size(block)));
}

/// The bytes of address space this process has mapped.
std::uint64_t address_space() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

void limit_child(std::uint64_t limit, std::uint64_t held) {
  if (address_sanitized()) {
    // The budget must be in place before the hooks: with heap_left still 0, the first allocation
    // counted would end the child.
    heap_left = static_cast<std::int64_t>(limit);
    __sanitizer_install_malloc_and_free_hooks(count_allocation, count_release);
    return;
  }
  // RLIMIT_AS counts everything mapped, so what the test already held is added to the allowance.
  const rlimit address{held + limit, held + limit};
  ::setrlimit(RLIMIT_AS, &address);
}

[[noreturn]] void run_child(const std::function<int()>& body, std::uint64_t limit,
                            std::uint64_t held) {
  limit_child(limit, held);
  try {
    report_and_leave(LimitedEnd::Kind::returned, body());
  } catch (const std::bad_alloc&) {
    report_and_leave(LimitedEnd::Kind::out_of_memory, 0);
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& stream, const LimitedEnd& end) {
  switch (end.kind) {
    case LimitedEnd::Kind::returned: return stream << "returned " << end.code;
    case LimitedEnd::Kind::out_of_memory: return stream << "out of memory";
    case LimitedEnd::Kind::signalled: return stream << "killed by signal " << end.code;
  }
  return stream;
}

LimitedEnd run_within_memory(const std::function<int()>& body, std::uint64_t limit) {
  int ends[2];
  if (::pipe(ends) != 0) throw std::runtime_error("cannot create a pipe");
  const std::uint64_t held = address_space();
  // Output still buffered would be copied into the child and could appear twice if the body
  // flushed it.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot fork");
  if (child == 0) {
    ::close(ends[0]);
    report_end = ends[1];
    run_child(body, limit, held);
  }
  ::close(ends[1]);
  Report report{};
  // Since the parent has closed its own write end, this returns 0 rather than blocking when the
  // child dies without reporting.
  const ssize_t got = ::read(ends[0], &report, sizeof report);
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (got == sizeof report) return {static_cast<LimitedEnd::Kind>(report.kind), report.code};
  if (WIFSIGNALED(status)) return {LimitedEnd::Kind::signalled, WTERMSIG(status)};
  // A child that left without a word, by exit() from inside the body.
  return {LimitedEnd::Kind::signalled, 0};
}

void limit_memory_before_exec(std::uint64_t limit) {
  if (!address_sanitized()) {
    const rlimit address{limit, limit};
    ::setrlimit(RLIMIT_AS, &address);
    return;
  }
  const char* const given = std::getenv("ASAN_OPTIONS");
  std::string options = given != nullptr ? given : "abort_on_error=1";
  // The option counts in whole mebibytes: 256 << 20 bytes becomes 256. It is appended, so options
  // already given stay in force.
  options += ":max_allocation_size_mb=" + std::to_string(limit >> 20);
  ::setenv("ASAN_OPTIONS", options.c_str(), 1);
}

}  // namespace zor::test
