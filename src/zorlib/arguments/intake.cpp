#include "zorlib/arguments/intake.h"

#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/process.h"
#include "platform/vkbase/streams.h"
#include "support/text.h"
#include "zorlib/arguments/environment_blocks.h"
#include "zorlib/arguments/program.h"
#include "zorlib/files/formatted_files.h"

namespace zor {
namespace {

constexpr std::int32_t longest_readable_string = 319;

std::string base_name;

std::string take_debug_base_name() {
  const auto unit = AOPEN(debug_ipc_file);
  if (!unit) FATAL("Could not open IPC file sent from ZOREXEC");
  std::string_view record;
  const bool read = read_record(*unit, record) == File::Read::ok && !is_blank(record);
  std::string name(read ? trim(record) : std::string_view());
  // Once read, the file has served, whatever it held: left in place, it would stop every
  // program started here after this one.
  static_cast<void>(ADELET(debug_ipc_file));
  if (!read) FATAL("Could not open IPC file sent from ZOREXEC");
  return name;
}

std::string find_base_name() {
  if (aexistC(debug_ipc_file)) return take_debug_base_name();
  const auto argument = OSLINE();
  if (!argument || is_blank(*argument)) FATAL("No command line argument (ARGRCV)");
  return *argument;
}

template <class Number>
Number read_number(std::string_view failure) {
  const auto number = SREAD<Number>();
  if (!number) FATAL(failure);
  return *number;
}

}  // namespace

void ARGRCV() {
  base_name = find_base_name();
  const ExchangeFiles files = GENSFN(base_name);
  static_cast<void>(ADELET(files.result));  // an earlier run's word must never be read as ours
  SSETFIL(files.arguments);
  if (SOPEN() != Status::ok) FATAL("Cannot open argument file (ARGRCV)");
}

std::int32_t ARGRIN() { return read_number<std::int32_t>("Cannot read argument (ARGRIN)"); }
float ARGRRL() { return read_number<float>("Cannot read argument (ARGRRL)"); }
double ARGRDB() { return read_number<double>("Cannot read argument (ARGRDB)"); }

std::string ARGRCH(std::size_t length) {
  const auto sent = SREAD<std::int32_t>();
  const bool plausible = sent && *sent >= 0 && *sent <= longest_readable_string;
  // At least one byte of filler follows the characters.
  const auto bytes = plausible ? stream_read_bytes(*sent + 1) : std::nullopt;
  if (!bytes) FATAL("Cannot read argument (ARGRCH)");
  return std::string(trim_right(bytes->substr(0, std::min(length, bytes->size() - 1))));
}

void ARGRRE() {
  receive_optional_block(OptionalBlock::relates);
  AEXREL();
}

void ARGRML() {
  receive_optional_block(OptionalBlock::macro);
  AEXKSL();
}

void ARGEND() {
  receive_environment();
  static_cast<void>(SCLOSE());
}

const std::string& own_base_name() { return base_name; }

}  // namespace zor
