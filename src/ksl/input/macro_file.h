// Macro files in memory. A file is read whole, so that a loop or a jump goes straight to its line,
// and it is kept for its next run for as long as it does not change on disk. Whoever is reading a
// file keeps the copy they began with.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ksl/state/encoding.h"
#include "support/result.h"

namespace zor::ksl {

struct LabelIndex;
struct PreparedLines;

struct MacroFile {
  std::vector<std::string> lines;  ///< Decoded, and without trailing blanks.
  Encoding encoding = Encoding::plain;
  bool is_cached = false;
  int unit = 0;
  /// Of a cached file: the first few routines, in capitals, with their lines.
  std::vector<std::pair<std::string, int>> routines;
  /// Made by the first search for a label.
  mutable std::shared_ptr<const LabelIndex> labels;
  /// Made as its lines are read for their statements.
  mutable std::shared_ptr<PreparedLines> prepared;

  [[nodiscard]] int line_count() const { return static_cast<int>(lines.size()); }
};

enum class LoadError { none = 0, bad_encoding = -1, cannot_open = -2, cannot_read = -3 };

using LoadedFile = Result<std::shared_ptr<const MacroFile>, LoadError>;

/// Empties the cache.
void KFILBD();

/// The macro file at an absolute path; read afresh while &KFILE& has switched the cache off.
[[nodiscard]] LoadedFile KOPEN(const std::string& path);

/// The lines of any text file, as they stand.
[[nodiscard]] Result<MacroFile, LoadError> read_text_lines(std::string_view path);

/// Line `number`, from 1; nothing past the end.
[[nodiscard]] std::optional<std::string_view> KREAD(const MacroFile& file, int number);

/// The line of a routine that the file's own list has; others must be searched for.
[[nodiscard]] std::optional<int> KLOC(const MacroFile& file, std::string_view routine);

}  // namespace zor::ksl
