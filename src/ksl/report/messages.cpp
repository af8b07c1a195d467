/*
 * Frames the interpreter's messages by level and hands them to the platform's message routines.
 * Warnings and errors are first recorded together with the place being read, which the input layer
 * supplies through an installed function. Trace lines share one indentation that grows on entry
 * and shrinks on exit.
 */
#include "ksl/report/messages.h"

#include <fmt/format.h>

#include "platform/vkbase/messages.h"
#include "support/interrupt.h"

namespace zor::ksl {
namespace {

constexpr int least_indentation = 4;
constexpr int greatest_indentation = 60;
constexpr int indentation_step = 3;

LastError latest;
ReadingPlace (*reading_place)() = nullptr;

ReadingPlace place() { return reading_place ? reading_place() : ReadingPlace{}; }

// From 4, an entry line moves to 7 and is written there; lines inside stay at 7, and the exit line
// is written at 7 before the step back to 4. A depth past 60 starts again at 4.
void write_trace_line(Level level, std::string_view text) {
  int& indentation = trace_switches.indentation;
  const auto keep_in_range = [&] {
    if (indentation < least_indentation || indentation > greatest_indentation) {
      indentation = least_indentation;
    }
  };
  keep_in_range();
  if (level == Level::enter) indentation += indentation_step;
  keep_in_range();

  const std::string_view arrow = level == Level::enter ? "-> " : level == Level::leave ? "<- " : "";
  // WARN is used only to print, so the severity is put back afterwards.
  const Severity before = MESSEV();
  WARN("%1%", fmt::format("***{:>{}}{}", arrow, indentation, text));
  MESSET(before);
  if (level == Level::leave) indentation -= indentation_step;
}

void write_error(std::string_view text) {
  const ReadingPlace where = place();
  if (!where.is_macro_file) return NONFTL("KSL ERROR - %1%", text);
  NONFTL("KSL ERROR   - %1%\\\\              line %2% of file %3%", text, where.line, where.file);
}

}  // namespace

void report(Level level, std::string_view text) {
  switch (level) {
    case Level::note: return INFORM("KSL MESSAGE - %1%", text);
    case Level::warning:
      record_last_error(static_cast<int>(level));
      return WARN("KSL WARNING - %1%", text);
    case Level::error: record_last_error(static_cast<int>(level)); return write_error(text);
    case Level::fatal: report_fatal(text);
    default: return write_trace_line(level, text);
  }
}

void report_fatal(std::string_view text) {
  record_last_error(static_cast<int>(Level::fatal));
  NONFTL("KSL FATAL ERROR - %1%", text);
  FATAL("KSL fatal error causing program termination");
}

const LastError& last_error() { return latest; }

void record_last_error(int severity) {
  const ReadingPlace where = place();
  // The views last only until input moves on, so their text is copied.
  latest = {severity, where.line, std::string(where.file), std::string(where.thread)};
}

void install_reading_place(ReadingPlace (*where)()) { reading_place = where; }

void TraceLevel::leave() {
  // Destructors are noexcept, so an exception leaving this one would end the program.
  const InterruptShield in_a_destructor;
  report(Level::leave, routine_);
}

}  // namespace zor::ksl
