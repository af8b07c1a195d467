// What the statement loop remembers from one statement to the next.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "ksl/state/host_program.h"
#include "ksl/state/settings.h"

namespace zor::ksl {

/// A command that is given once for each word of a list.
struct Repetition {
  std::string command;  ///< Without the list and its delimiters.
  std::size_t insert_at = 0;
  std::string list;
  std::size_t next_word = 0;
};

/// What a directive can ask of the program.
enum class Request { none = 0, get_point = 2, push_point = 3, flush_points = 4, last_point = 5 };

enum class SuspendedDirective { none = 0, ADGETP = 108, ADPUSH = 109, ADFLUS = 110, ADGETL = 111 };

/// A directive that waits for the program, with its question and then the answer.
struct Fault {
  Request request = Request::none;
  SuspendedDirective directive = SuspendedDirective::none;
  bool then_push = false;
  PointSystem system = PointSystem::current;
  PointDevice device = PointDevice::usual;
  GraphicPoint point;
  PointStatus status = PointStatus::ok;

  [[nodiscard]] bool is_pending() const { return request != Request::none; }
};

struct LoopState {
  /// The statement to run next, ahead of any in the source.
  std::optional<std::string> pending;
  std::optional<Repetition> repetition;
  Fault fault;
  bool next_is_verbatim = false;
  /// The statement that ends next is not to count for the &IF or &SELECT around it.
  bool skips_steps_once = false;
  bool has_just_typed = false;
  /// The program has been given the end-of-input text.
  bool end_of_input_is_known = false;
  /// A condition has stopped a macro that no other macro had started.
  bool outermost_macro_failed = false;
};

[[nodiscard]] LoopState& loop_state();

/// Has the next statement go to the program as it stands.
inline void KSLOFF() { loop_state().next_is_verbatim = true; }

}  // namespace zor::ksl
