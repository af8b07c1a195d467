#include "zorlib/arguments/program.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <utility>

#include "platform/vkbase/files.h"
#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/process.h"
#include "platform/vkbase/staging.h"
#include "platform/vkbase/streams.h"
#include "platform/vkbase/system.h"
#include "platform/vkfeat/library.h"
#include "support/file.h"
#include "support/interrupt.h"
#include "support/text.h"
#include "zorlib/arguments/intake.h"
#include "zorlib/arguments/registration.h"
#include "zorlib/files/formatted_files.h"
#include "zorlib/graphics_files/graphics_files.h"

namespace zor {
namespace {

constexpr std::size_t result_word_length = 16;

struct ExitBlock {
  bool exit_is_due = false;
  OptionalBlocks send_back;
};

ExitBlock aexit;

void AEXBLK() { aexit = {.exit_is_due = true}; }

void check_library_version() {
  const std::string_view found = MESREV().version;
  if (found == AEXVER()) return;
  MESLIN(MESSUB("Program expects libraries for \"%1%\" version of ZOR,", AEXVER()), Stream::error);
  MESLIN(MESSUB("The dynamic libraries found are for the \"%1%\" version of ZOR.", found),
         Stream::error);
  MESLIN("Exit!", Stream::error);
  std::exit(EXIT_SUCCESS);
}

void zor_debug_check() {
  if (GETENVIRON("ZOR_DEBUG") == "ON") static_cast<void>(std::raise(SIGTRAP));
}

/// Shown whatever the message switches say, as an `ERROR` is.
ExitCode fail_with(std::string_view text, ExitCode code = ExitCode::error) {
  issue_message(code == ExitCode::fatal ? MessageKind::fatal : MessageKind::error, text);
  return code;
}

std::string_view result_word(ExitCode code) {
  switch (code) {
    case ExitCode::error: return "ERROR";
    case ExitCode::fatal: return "FATAL";
    default: return "AOK";
  }
}

void answer_parent(ExitCode code) {
  const ExchangeFiles files = GENSFN(own_base_name());
  SSETFIL(files.arguments);
  SCREAT();
  send_environment(aexit.send_back);
  // Left as it was, the file would be read by the parent as our answer.
  if (SCLOSE() != Status::ok) static_cast<void>(SDELET());

  auto result = ACREAT(files.result);
  if (result &&
      write_record(*result, padded(result_word(code), result_word_length)) == Status::ok) {
    static_cast<void>(ACLOSE(result));
  }
}

}  // namespace

int run_command_program(int argc, const char* const* argv, void (*command)(),
                        const StartUpSteps& steps) {
  catch_signals();
  set_command_line(argc, argv);
  AENTER(steps);
  // What the program makes stays out of sight until it has done all of its work. Without a
  // scratch directory to keep that in, no argument can be taken and no answer given, so the
  // parent finds none and the exit status says it.
  if (run_to_end(begin_staged_run) != ExitCode::normal) return EXIT_FAILURE;
  const ExitCode code = run_to_end(command);
  if (code == ExitCode::normal) {
    AEXFIN();
  } else {
    AEXEND(code);
  }
  return 0;
}

ExitCode run_to_end(const std::function<void()>& work) {
  static_cast<void>(take_write_failure());
  static_cast<void>(take_read_failure());
  const ExitCode code = catch_endings(work);
  const ExitCode failure = code == ExitCode::fatal ? code : ExitCode::error;
  if (const auto cause = take_write_failure()) {
    return fail_with(MESSUB("Cannot write %1%", *cause), failure);
  }
  if (const auto cause = take_read_failure()) {
    return fail_with(MESSUB("Cannot read %1%", *cause), failure);
  }
  MESFSH();
  if (std::ferror(stdout) != 0) {
    std::clearerr(stdout);
    return fail_with("Cannot write to standard output", failure);
  }
  return code;
}

ExitCode catch_endings(const std::function<void()>& work) {
  try {
    work();
    return ExitCode::normal;
  } catch (const CommandAborted& aborted) {
    if (aborted.code == ExitCode::fatal) TRACEBACK(aborted.call_chain);
    return aborted.code;
  } catch (const Interrupted& interrupt) {
    return fail_with(interrupt.what());
  } catch (const std::bad_alloc&) {
    return fail_with("Unable to allocate memory", ExitCode::fatal);
  } catch (const std::exception& fault) {
    return fail_with(MESSUB("Internal error: %1%", fault.what()), ExitCode::fatal);
  }
}

void AENTER(const StartUpSteps& steps) {
  BASEINIT();
  if (steps.register_slots != nullptr) steps.register_slots();
  REGBAS();
  if (steps.register_database != nullptr) steps.register_database();
  check_library_version();
  AEXBLK();
  initialise_runtime_blocks();
  if (steps.initialise_blocks != nullptr) steps.initialise_blocks();
  zor_debug_check();
  CPINI();
  FEATINIT();
}

void AEXFIN() { AEXEND(ExitCode::normal); }

void AEXIT(ExitCode code) {
  if (!std::exchange(aexit.exit_is_due, false)) return;
  const InterruptShield shield;
  if (QIACOPEN() && MESWHO() == "ZOR") VKSRVR_DISCONNECT();
  const ExitCode closing = run_to_end([] {
    if (FEATEND() != Status::ok) ERROR("Unable to write the coverages and tables.");
  });
  if (closing != ExitCode::normal && code != ExitCode::fatal) code = closing;
  if (finish_staged_run(code == ExitCode::normal) != Status::ok) {
    code = fail_with("Unable to put the new coverages and tables in place.");
  }
  if (!own_base_name().empty()) static_cast<void>(run_to_end([code] { answer_parent(code); }));
}

void send_back_at_exit(OptionalBlock block) { aexit.send_back.add(block); }

}  // namespace zor
