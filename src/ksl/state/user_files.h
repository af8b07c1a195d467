// The numbered units of [OPEN], [READ], [WRITE] and [CLOSE]. A unit outlives the hand-over to a
// child program, where its file is opened again, at the same line, when it is next used.
//
// The numbers of the outcomes are what the macro sees.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ksl/state/line_file.h"
#include "support/result.h"

namespace zor::ksl {

enum class UnitMode { free = 0, read = 1, write = 2, append = 3 };

struct UserFile {
  UnitMode mode = UnitMode::free;
  std::int32_t lines = 0;  ///< Read or written so far.
  std::string name;
  LineFile file;
};

inline constexpr int user_file_count = 20;

/// Unit n is element n - 1.
[[nodiscard]] std::array<UserFile, user_file_count>& user_files();

/// Frees every unit.
void UFLBD();

enum class OpenOutcome { ok = 0, no_unit = 100, missing = 101, unreadable = 102, unwritable = 103 };

/// The number of the unit.
[[nodiscard]] Result<int, OpenOutcome> KSLUOP(std::string_view name, UnitMode mode);

enum class ReadOutcome {
  ok = 0,
  bad_unit = 1,
  not_for_reading = 100,
  failed = 101,
  end = 102,
  cannot_reopen = 103,
  continued = 104,  ///< The text is 1024 characters of a line; the next read gives the rest.
};

struct UnitLine {
  ReadOutcome outcome;
  std::string text = {};
};

[[nodiscard]] UnitLine KSLURD(std::string_view unit);

enum class WriteOutcome {
  ok = 0,
  bad_unit = 1,
  not_for_writing = 100,
  failed = 101,
  cannot_reopen = 102,
};

[[nodiscard]] WriteOutcome KSLUWR(std::string_view unit, std::string_view line);

enum class CloseOutcome { ok = 0, bad_unit = 1, out_of_range = 101, not_open = 102 };

/// Frees a unit, or all for "-ALL".
[[nodiscard]] CloseOutcome KSLUCL(std::string_view unit);

/// Closes the files but keeps the units.
void KSLUCA();

/// Lists the units in use.
void KSLULS();

}  // namespace zor::ksl
