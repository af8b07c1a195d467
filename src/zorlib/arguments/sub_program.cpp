#include "zorlib/arguments/sub_program.h"

#include <algorithm>
#include <optional>

#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/process.h"
#include "platform/vkbase/streams.h"
#include "support/interrupt.h"
#include "support/rollback.h"
#include "support/text.h"
#include "zorlib/arguments/intake.h"
#include "zorlib/files/formatted_files.h"

namespace zor {
namespace {

constexpr std::size_t command_word_length = 32;

/// The exchange with the child that is being prepared or run.
struct Exchange {
  std::string base_name;
  ExchangeFiles files;
  OptionalBlocks expected_back;
};

Exchange argcmn;

using Command = std::vector<std::string>;

std::optional<Command> debug_command(std::string_view name) {
  const auto entry = std::ranges::find(adebug(), upper(name.substr(0, command_word_length)),
                                       &DebugAssignment::program);
  if (entry == adebug().end()) return std::nullopt;
  auto unit = ACREAT(debug_ipc_file);
  if (!unit || write_record(*unit, padded(argcmn.base_name, argument_length)) != Status::ok ||
      ACLOSE(unit) != Status::ok) {
    FATAL("Could not create IPC file for DEBUG");
  }
  return Command{"/bin/sh", "-c", entry->activation};
}

std::optional<std::string> find_program(std::string_view name) {
  if (!is_blank(EDIR(name))) {
    if (aexistC(name)) return ANAME(name, PathCode::file);
    INFORM("/&%1% does not exist./&", name);
    return std::nullopt;
  }
  for (const PathCode place : {PathCode::program, PathCode::service_program}) {
    std::string path = ANAME(lower(name), place);
    if (aexistC(path)) return path;
  }
  INFORM("/&%1% is not installed at this time./&", name);
  return std::nullopt;
}

std::optional<Command> command_for(std::string_view name) {
  if (auto command = debug_command(name)) return command;
  const auto path = find_program(name);
  if (!path) return std::nullopt;
  return Command{*path, argcmn.base_name};
}

ProgramStatus take_result() {
  const auto unit = AOPEN(argcmn.files.result);
  static_cast<void>(ADELET(argcmn.files.result));
  std::string_view word;
  if (!unit || read_record(*unit, word) != File::Read::ok) return ProgramStatus::no_result;
  if (word.starts_with("AOK")) return ProgramStatus::ok;
  if (word.starts_with("ERROR") || word.starts_with("FATAL")) return ProgramStatus::failed;
  return ProgramStatus::no_result;
}

void report_failure(std::string_view name, ProgramStatus status) {
  // A signal that came before the child could catch it ended the child without a word.
  if (status == ProgramStatus::no_result && interrupt_pending()) NONFTL("Interrupted.");
  NONFTL("Bailing out of %1%", name);
  MESBEL();
  if (status != ProgramStatus::no_result) return;
  for (const char* line : {" ", "Program failed to start or was killed", " "}) {
    MESLIN(line, Stream::error);
  }
}

void take_environment() {
  if (SOPEN() != Status::ok) FATAL("Error receiving environment from sub-process (ARGEXE)");
  receive_environment(argcmn.expected_back);
}

ProgramStatus run_child(std::string_view name) {
  send_environment();
  if (SCLOSE() != Status::ok) {
    // A child that started on a part of its arguments would do the wrong thing, so none starts.
    NONFTL("Error writing argument file %1% for %2%.", argcmn.files.arguments, name);
    NONFTL("Bailing out of %1%", name);
    return ProgramStatus::failed;
  }
  const auto command = command_for(name);
  if (!command) return ProgramStatus::not_found;
  PRGEXE(*command);

  const ProgramStatus status = take_result();
  // Said under this program's own message settings, before the child's replace them.
  if (status != ProgramStatus::ok) report_failure(name, status);
  if (status != ProgramStatus::no_result) take_environment();
  return status;
}

}  // namespace

void ARGSND() {
  const std::string base_name = MESSUB("%1%", CHRPNO());
  argcmn = {base_name, GENSFN(base_name)};
  static_cast<void>(ADELET(argcmn.files.result));
  SSETFIL(argcmn.files.arguments);
  SCREAT();
}

void ARGSIN(std::int32_t value) { SWRITE(value); }
void ARGSRL(float value) { SWRITE(value); }
void ARGSDB(double value) { SWRITE(value); }

void ARGSCH(std::string_view text) {
  text = text.substr(0, argument_length);
  SWRITE(static_cast<std::int32_t>(text.size()));
  stream_write_bytes(padded(text, text.size() + 1));  // at least one byte of filler
}

void expect_back(OptionalBlock block) { argcmn.expected_back.add(block); }

void ARGSRE() {
  send_optional_block(OptionalBlock::relates);
  expect_back(OptionalBlock::relates);
}

ProgramStatus ARGEXE(std::string_view name) {
  // The child is the one to be interrupted; its answer still has to be collected.
  const InterruptShield shield;
  Rollback remove_arguments([] { static_cast<void>(SDELET()); });
  const ProgramStatus status = run_child(trim(name));
  remove_arguments.commit();
  if (SDELET() != Status::ok) FATAL("Cannot delete argument file (ARGEXE)");
  return status;
}

std::vector<DebugAssignment>& adebug() {
  static std::vector<DebugAssignment> assignments;
  return assignments;
}

}  // namespace zor
