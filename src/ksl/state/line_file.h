// A text file that a macro reads or writes line by line. It may as well be a pipe or a device.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "support/result.h"
#include "support/status.h"

namespace zor::ksl {

void kslccl(std::FILE* file);

struct LineFileCloser {
  void operator()(std::FILE* file) const { kslccl(file); }
};

using LineFile = std::unique_ptr<std::FILE, LineFileCloser>;

/// Open for reading, for writing from the start, and for appending; null on failure. Environment
/// variables in the name are substituted.
[[nodiscard]] LineFile kslcop(std::string_view name);
[[nodiscard]] LineFile kslccr(std::string_view name);
[[nodiscard]] LineFile kslcap(std::string_view name);

Status kslcex(std::string_view name);

enum class LineError { failed = -1, end = -2 };

/// The next line without its LF or CR LF. One of 1024 characters or more comes in pieces of that
/// length and a last, shorter one.
[[nodiscard]] Result<std::string, LineError> kslcrd(const LineFile& file);

/// Writes a line through to the system, so that a failure shows here and not at the close.
Status kslcwr(const LineFile& file, std::string_view line);

}  // namespace zor::ksl
