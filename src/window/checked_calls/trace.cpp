/*
 * Keeps one trace routine for the whole process in a function's static and, when it is set, calls
 * it with the entry's name, shortened source path and line.
 */
#include "window/checked_calls/trace.h"

#include <utility>

#include "window/checked_calls/api_error.h"

namespace zor::window {
namespace {

TraceRoutine& installed() {
  static TraceRoutine routine = nullptr;
  return routine;
}

}  // namespace

TraceRoutine set_trace_routine(TraceRoutine routine) { return std::exchange(installed(), routine); }

void trace_call(std::string_view routine, std::source_location place) {
  if (const TraceRoutine trace = installed())
    trace(routine, source_name(place.file_name()), static_cast<int>(place.line()));
}

}  // namespace zor::window
