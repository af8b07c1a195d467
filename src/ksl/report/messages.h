// The interpreter's messages and trace lines.
//
//   if (!file) return fail("Unable to run file %1%", name);
//   trace(Module::threads, "thrctx - setting thread to %1%", number);
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/vkbase/message_text.h"
#include "platform/vkbase/messages.h"
#include "support/status.h"

namespace zor::ksl {

enum class Level { leave = -2, enter = -1, note = 0, warning = 1, error = 2, fatal = 3, trace = 4 };

/// Gives `text`, which is no template, in the frame of its level.
void report(Level level, std::string_view text);
[[noreturn]] void report_fatal(std::string_view text);

template <class... Values>
void KSLMSG(Level level, std::string_view form, const Values&... values) {
  report(level, MESSUB(form, values...));
}

template <class... Values>
void note(std::string_view form, const Values&... values) {
  KSLMSG(Level::note, form, values...);
}

template <class... Values>
void warn(std::string_view form, const Values&... values) {
  KSLMSG(Level::warning, form, values...);
}

template <class... Values>
void complain(std::string_view form, const Values&... values) {
  KSLMSG(Level::error, form, values...);
}

/// An error, and the status that goes with it.
template <class... Values>
Status fail(std::string_view form, const Values&... values) {
  complain(form, values...);
  return Status::failed;
}

template <class... Values>
[[noreturn]] void fatal(std::string_view form, const Values&... values) {
  report_fatal(MESSUB(form, values...));
}

/// Where the latest warning or error arose, for the KSL$ERROR variables.
struct LastError {
  int severity = 0;
  int line = 0;
  std::string file;
  std::string thread;
};

[[nodiscard]] const LastError& last_error();
void record_last_error(int severity);

/// Where the statement that is being read comes from. The views last until input moves on.
struct ReadingPlace {
  bool is_macro_file = false;
  int line = 0;
  std::string_view file;
  std::string_view thread;
};

/// The input layer answers for the place: it installs `where` at start-up. Until then nothing is
/// being read.
void install_reading_place(ReadingPlace (*where)());

/// The parts of the interpreter that can be traced.
enum class Module {
  general,
  strings,
  sources,
  symbols,
  stacks,
  functions,
  threads,
  menus,
  inter_application,
};

inline constexpr std::size_t module_count = 9;

struct TraceSwitches {
  std::array<bool, module_count> on{};
  int indentation = 0;

  [[nodiscard]] bool& operator[](Module module) { return on[static_cast<std::size_t>(module)]; }
};

inline TraceSwitches trace_switches;

[[nodiscard]] inline bool tracing(Module module) { return trace_switches[module]; }

template <class... Values>
void trace(Module module, std::string_view form, const Values&... values) {
  if (tracing(module)) KSLMSG(Level::trace, form, values...);
}

template <class... Values>
void trace(std::string_view form, const Values&... values) {
  trace(Module::general, form, values...);
}

/// While its module is traced: writes an entry line, indents what follows, and writes an exit line.
class TraceLevel {
 public:
  TraceLevel(Module module, std::string_view routine) : routine_(tracing(module) ? routine : "") {
    if (!routine_.empty()) report(Level::enter, routine_);
  }
  /// The entry line gives the values the routine is called with; the exit line only its name.
  template <class... Values>
  TraceLevel(Module module, std::string_view routine, std::string_view entry,
             const Values&... values)
      : routine_(tracing(module) ? routine : "") {
    if (!routine_.empty()) KSLMSG(Level::enter, entry, values...);
  }
  TraceLevel(const TraceLevel&) = delete;
  TraceLevel& operator=(const TraceLevel&) = delete;
  ~TraceLevel() {
    if (!routine_.empty()) leave();
  }

 private:
  void leave();

  std::string_view routine_;
};

}  // namespace zor::ksl
