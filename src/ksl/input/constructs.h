// The constructs that a macro has opened and not yet closed. Each input source has its own.
#pragma once

#include <cstddef>
#include <string>
#include <variant>

#include "support/status.h"

namespace zor::ksl {

/// A statement of a macro file.
struct FilePosition {
  int line = 1;
  int statement = 0;  ///< How many come before it on a line with separators.
};

/// Entered by &CALL, or by a condition that &SEVERITY gave to it.
struct Routine {
  FilePosition return_to;
  bool is_handler = false;
};

enum class LoopType {
  block = 100,
  until = 101,
  while_ = 102,
  counted = 103,
  repeat = 104,
  list = 105
};
enum class LoopGuard { none, while_, until };

struct Loop {
  LoopType type = LoopType::block;
  FilePosition body;
  std::string index;
  double value = 0;
  double limit = 0;
  double step = 0;
  LoopGuard guard = LoopGuard::none;
  std::string condition;  ///< As written: it is substituted anew for every trip.
  std::string operand;    ///< The &REPEAT expression, or the elements of a &LIST after the first.
  std::size_t next_element = 0;
};

/// An &IF, or the &ELSE that is opened on top of it.
struct Conditional {
  bool is_else = false;
  bool is_false = false;     ///< What the condition of the &IF gave.
  bool just_opened = false;  ///< The statement that ended last was the &IF or &ELSE itself.
  bool is_done = false;      ///< Its statement has been run or skipped, so that &ELSE may follow.
};

struct Selection {
  std::string value;
  bool just_opened = false;  ///< The statement that ended last was the &SELECT,
  bool just_tested = false;  ///< or a &WHEN or &OTHERWISE.
  bool is_running = false;   ///< The statement that one of those governs is being run.
  bool is_matched = false;
};

/// The lines of the block are with `data_block.h`.
struct DataConstruct {};

using Construct = std::variant<Routine, Loop, Conditional, Selection, DataConstruct>;

/// How many constructs a source may hold open: far more than any macro nests, and than a loop made
/// with &GOTO leaves open over tens of thousands of trips, so that a routine that calls itself
/// without end is what reaches it.
inline constexpr std::size_t construct_capacity = 100000;

/// Opens a construct in the current source, and closes the innermost one. A source that already
/// holds `construct_capacity` is stopped with an error, as &FAIL stops it, and the push fails.
[[nodiscard]] Status KSLDPS(Construct construct);
void KSLDPP();

/// Null when none is open. Valid until a construct or a source is opened or closed.
[[nodiscard]] Construct* innermost_construct();

/// The innermost construct if it is a `Kind`, else null.
template <class Kind>
[[nodiscard]] Kind* innermost() {
  return std::get_if<Kind>(innermost_construct());
}

}  // namespace zor::ksl
