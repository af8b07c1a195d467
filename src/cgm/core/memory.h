// The interpreter's memory and diagnostics. Its containers report a failed allocation as -28
// (or -21 for the point buffer) instead of ending the process. Beside them a checking
// allocator keeps every block in a list with its source position, two guard bytes after the
// block and a checksum over the list, for leak reports and statistics while debugging; the
// interpreter's own families do not allocate through it.
//
//   void* block = dbg_malloc(__FILE__, __LINE__, 10);
//   dbg_free(__FILE__, __LINE__, block);
//   dbg_statistics();
#pragma once

#include <cstddef>
#include <string_view>

#include "cgm/core/context.h"

namespace zor::cgm {

/// Enlarges the point buffer by 4096 words: -21 when the memory cannot be had, the capacity then
/// unchanged.
[[nodiscard]] Status cgx_grow_points(cgx_context& context);

/// Prints the message number and its information with the current element on standard output.
void cgx_msg(const cgx_context& context, long number, long information);

/// Ends the process with `status`.
[[noreturn]] void cgx_exit(int status);

[[nodiscard]] void* dbg_malloc(std::string_view file, long line, std::size_t size);
[[nodiscard]] void* dbg_calloc(std::string_view file, long line, std::size_t count,
                               std::size_t size);
[[nodiscard]] void* dbg_realloc(std::string_view file, long line, void* block, std::size_t size);
void dbg_free(std::string_view file, long line, void* block);

/// Verifies the list checksum and every block's guard bytes, printing what is wrong.
void dbg_check(std::string_view file, long line);

/// Mode 1 stores the list checksum; mode 0 answers 1 when it differs from the stored one.
int dbg_checksum(int mode);

/// Lists the blocks not freed.
void dbg_leak_report();
void dbg_statistics();
[[noreturn]] void dbg_exit(std::string_view file, long line, int status);
[[noreturn]] void dbg_assert_failed(std::string_view text, unsigned long line);

}  // namespace zor::cgm
