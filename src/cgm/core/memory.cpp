/*
 * Grows the point buffer, prints diagnostics and runs a checking allocator over one process-wide
 * list of block records. Allocating and freeing first verify the stored checksum and the guard
 * bytes, then change the list and store a new checksum, so a record altered in between shows at
 * the next call. A failed check is printed and the call goes on. No lock is taken, so calls must
 * not overlap between threads.
 */
#include "cgm/core/memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace zor::cgm {
namespace {

constexpr unsigned char first_guard = 0x0F;
constexpr unsigned char second_guard = 0x5A;
constexpr unsigned char freed_byte = 0xEE;

// Kept apart from the block it describes. Field order matters, because dbg_malloc fills it by
// position, and a new field is covered by the checksum only once list_sum adds it.
struct BlockRecord {
  BlockRecord* next = nullptr;
  std::size_t size = 0;
  std::string file;
  long line = 0;
  unsigned char* guard = nullptr;
  unsigned char* block = nullptr;
};

struct Statistics {
  long allocations = 0;
  long current = 0;
  long total = 0;
  // Starts high so that the first smaller request replaces it.
  long smallest = 1073741824;
  long largest = 0;
  long maximum = 0;
};

// The checking allocator's state, process-wide as its users are.
struct CheckingState {
  BlockRecord* head = nullptr;
  // Zero is also the sum of an empty list, so the check before the first allocation passes.
  unsigned long checksum = 0;
  Statistics statistics;
};

// The state is built on the first call, so it is ready even for code that runs during static
// initialization.
CheckingState& state() {
  static CheckingState held;
  return held;
}

// The sum of the eight bytes of a value.
unsigned long byte_sum(std::uint64_t value) {
  // For example, 0x0102 gives 1 + 2 = 3.
  unsigned long sum = 0;
  for (int i = 0; i < 8; ++i)
    sum += (value >> (8 * i)) & 0xFFU;
  return sum;
}

std::uint64_t address(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

// The sum over every field of every record, as unsigned bytes.
unsigned long list_sum() {
  unsigned long sum = 0;
  for (const auto* record = state().head; record; record = record->next) {
    sum += byte_sum(address(record->next)) + byte_sum(record->size) +
           byte_sum(static_cast<std::uint64_t>(record->line)) + byte_sum(address(record->guard)) +
           byte_sum(address(record->block));
    for (const char c : record->file)
      sum += static_cast<unsigned char>(c);
  }
  return sum;
}

bool guards_hold(const BlockRecord& record) {
  return record.guard[0] == first_guard && record.guard[1] == second_guard;
}

void report_overwrite(const BlockRecord& record, std::string_view file, long line) {
  std::printf("End of malloced buffer was overwritten\n");
  std::printf("Pointer was allocated in %s, line %ld\n", record.file.c_str(), record.line);
  std::printf("Problem detected in %.*s, line %ld\n", static_cast<int>(file.size()), file.data(),
              line);
}

// Answers the link that points at the record, not the record, so the head and a middle entry are
// unlinked the same way. Only the exact start of a block matches; a pointer into its middle finds
// nothing.
BlockRecord** find_record(const void* block) {
  for (auto** link = &state().head; *link; link = &(*link)->next)
    if ((*link)->block == block) return link;
  return nullptr;
}

void print_position(std::string_view file, long line) {
  std::printf("in %.*s, line %ld\n", static_cast<int>(file.size()), file.data(), line);
}

}  // namespace

Status cgx_grow_points(cgx_context& context) {
  try {
    context.points.resize(context.points.size() + point_growth_words);
  } catch (const std::bad_alloc&) {
    return Status::buffer_overflow;
  }
  return Status::ok;
}

void cgx_msg(const cgx_context& context, long number, long information) {
  std::printf("cgx_msg...message nbr = %ld, additional info = %ld\n", number, information);
  std::printf("       ...cdopcl=%ld cdopid=%ld cbrecn=%ld cbpont=%ld\n",
              static_cast<long>(context.cdopcl), static_cast<long>(context.cdopid),
              static_cast<long>(context.cbrecn), static_cast<long>(context.cbpont));
  // Flushed so that the message is out even if the process ends abnormally afterwards.
  std::fflush(stdout);
}

void cgx_exit(int status) { std::exit(status); }

void* dbg_malloc(std::string_view file, long line, std::size_t size) {
  dbg_check(file, line);
  auto* record = new (std::nothrow) BlockRecord;
  if (!record) {
    std::printf("dbg_malloc(%ld):Out of Memory in %.*s at line %ld\n",
                static_cast<long>(sizeof(BlockRecord)), static_cast<int>(file.size()), file.data(),
                line);
    return nullptr;
  }
  // Two extra bytes hold the guards: a request of 10 has data at 0 to 9 and guards at 10 and 11.
  auto* block = static_cast<unsigned char*>(std::malloc(size + 2));
  if (!block) {
    std::printf("dbg_malloc(%ld): Out of Memory in %.*s at line %ld\n", static_cast<long>(size),
                static_cast<int>(file.size()), file.data(), line);
    delete record;
    return nullptr;
  }
  *record = {state().head, size, std::string(file), line, block + size, block};
  record->guard[0] = first_guard;
  record->guard[1] = second_guard;
  state().head = record;
  // Must follow every change to the list, or the next check reports a mismatch.
  state().checksum = list_sum();
  auto& s = state().statistics;
  const auto length = static_cast<long>(size);
  ++s.allocations;
  s.current += length;
  s.total += length;
  s.smallest = std::min(s.smallest, length);
  s.largest = std::max(s.largest, length);
  s.maximum = std::max(s.maximum, s.current);
  // dbg_calloc relies on this clearing.
  std::memset(block, 0, size);
  return block;
}

void* dbg_calloc(std::string_view file, long line, std::size_t count, std::size_t size) {
  // Division tests for overflow before the product is formed; a zero size skips it, as it would
  // divide by zero.
  if (size != 0 && count > static_cast<std::size_t>(-1) / size) return nullptr;
  return dbg_malloc(file, line, count * size);
}

void dbg_free(std::string_view file, long line, void* block) {
  dbg_check(file, line);
  if (!block) {
    std::printf("Attempt to free NULL pointer");
    print_position(file, line);
    return;
  }
  auto** link = find_record(block);
  if (!link) {
    std::printf("Attempt to free unallocated pointer ");
    print_position(file, line);
    return;
  }
  BlockRecord* record = *link;
  // dbg_check stops before the guards when the checksum differs, so this block is tested again
  // while its record still exists.
  if (!guards_hold(*record)) report_overwrite(*record, file, line);
  // Covers data and guards, so a stale pointer is more likely to show the 0xEE pattern than
  // plausible old data.
  std::memset(record->block, freed_byte, record->size + 2);
  std::free(record->block);
  *link = record->next;
  state().statistics.current -= static_cast<long>(record->size);
  record->file.assign(record->file.size(), static_cast<char>(freed_byte));
  delete record;
  state().checksum = list_sum();
}

void* dbg_realloc(std::string_view file, long line, void* block, std::size_t size) {
  dbg_check(file, line);
  // Old and new block exist together until the copy is done: growing 10 bytes to 20 raises the
  // current total to 30, then leaves 20. If this allocation fails, the old block stays valid.
  void* fresh = dbg_malloc(file, line, size);
  if (!block || !fresh) return fresh;
  // Looked up only now, since dbg_malloc puts a new record at the head and a link taken earlier
  // could lead to that one.
  auto** link = find_record(block);
  if (!link) {
    std::printf("Attempt to realloc unallocated pointer ");
    print_position(file, line);
    return fresh;
  }
  // The smaller size bounds the copy; when growing, the rest keeps the zeros from dbg_malloc.
  std::memcpy(fresh, block, std::min((*link)->size, size));
  dbg_free(file, line, block);
  return fresh;
}

int dbg_checksum(int mode) {
  const auto sum = list_sum();
  if (mode == 1) {
    state().checksum = sum;
    return 0;
  }
  if (sum == state().checksum) return 0;
  std::printf("dbg chksum error: found (%ld) expected (%ld)\n", static_cast<long>(sum),
              static_cast<long>(state().checksum));
  return 1;
}

void dbg_check(std::string_view file, long line) {
  // The guards are reached through pointers in the records, so they are read only when the
  // checksum matches.
  if (dbg_checksum(0) != 0) {
    std::printf("dbg chksum error found in %.*s at line %ld\n", static_cast<int>(file.size()),
                file.data(), line);
    return;
  }
  for (const auto* record = state().head; record; record = record->next)
    if (!guards_hold(*record)) report_overwrite(*record, file, line);
}

void dbg_leak_report() {
  dbg_check("dbgmem", 0);
  if (state().statistics.current == 0) return;
  std::printf("Allocated memory not freed\n");
  for (const auto* record = state().head; record; record = record->next) {
    std::printf("Pointer %lx to %ld bytes not freed\n",
                static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(record->block)),
                static_cast<long>(record->size));
    std::printf("Storage was allocated in %s, at line %ld\n", record->file.c_str(), record->line);
    const auto* text = reinterpret_cast<const char*>(record->block);
    // A block need not hold a terminated string, so the length stops at the first zero byte or at
    // the block's size.
    const auto length = static_cast<int>(strnlen(text, record->size));
    std::printf("string: >%.*s<\n", length, text);
  }
}

void dbg_statistics() {
  const auto& s = state().statistics;
  std::printf("\nkbt_malloc statistics:\n");
  std::printf("\tMaximum allocation:       %ld\n", s.maximum);
  std::printf("\tLargest allocated block:  %ld\n", s.largest);
  std::printf("\tSmallest allocated block: %ld\n", s.smallest);
  // Freeing does not lower the total, so this averages over all allocations made, in whole bytes:
  // 10 and 15 give 12. The test avoids dividing by zero.
  if (s.allocations > 0) std::printf("\tAverage allocated block:  %ld\n", s.total / s.allocations);
  std::printf("\tNumber of allocations:    %ld\n", s.allocations);
  std::printf("\tCurrent allocation:       %ld\n", s.current);
}

void dbg_exit(std::string_view file, long line, int status) {
  std::printf("\nExit called in %.*s, line %ld\n", static_cast<int>(file.size()), file.data(),
              line);
  dbg_leak_report();
  dbg_statistics();
  std::exit(status);
}

void dbg_assert_failed(std::string_view text, unsigned long line) {
  std::printf("\nAssertion failed: %.*s, line %lu\n", static_cast<int>(text.size()), text.data(),
              line);
  // abort need not flush stdio buffers, so the text could be lost without this.
  std::fflush(stdout);
  std::abort();
}

}  // namespace zor::cgm
