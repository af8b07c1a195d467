// The trace hook of the display-driver and drawing-interface entries: each entry names itself
// here on the way in. Nothing is traced unless a trace routine is installed, as a debugging
// build or a test does.
//
//   set_trace_routine([](std::string_view routine, std::string_view file, int line) { ... });
//   trace_call("DRAWLINE");  // the first statement of the entry
#pragma once

#include <source_location>
#include <string_view>

namespace zor::window {

/// Receives the entry's name, its source file's name (as error reports give it) and the line.
using TraceRoutine = void (*)(std::string_view routine, std::string_view file, int line);

/// Installs the routine (null: nothing is traced) and gives back the one it replaces.
TraceRoutine set_trace_routine(TraceRoutine routine);

/// Hands the entry's name and place to the installed trace routine; does nothing without one.
void trace_call(std::string_view routine,
                std::source_location place = std::source_location::current());

}  // namespace zor::window
