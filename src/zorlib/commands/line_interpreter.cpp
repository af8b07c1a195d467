#include "zorlib/commands/line_interpreter.h"

#include <utility>

#include "platform/vkbase/line_input.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/terminal.h"
#include "support/text.h"
#include "zorlib/commands/scanner.h"
#include "zorlib/commands/shared_state.h"
#include "zorlib/files/formatted_files.h"

namespace zor {
namespace {

using commands::shared;

/// The position and token start of a line whose rest has been taken.
constexpr std::size_t taken = command_line_width;
constexpr int second_vocabulary = 2;

struct {
  std::string text;
  std::optional<std::size_t> position;  ///< None while no line is in progress.
  std::size_t token_start = 0;
  bool was_put = false;  ///< By `LINPUT`, and no token has been taken from it yet.
} line;

struct CommandFile {
  Owned<Unit> unit;
  std::string name;
  bool is_open = false;
  bool is_source = false;
};

/// Never destroyed: the table of units may be gone before it when the process ends.
CommandFile& command_file = *new CommandFile;

void store_line(std::string_view text) { line.text = commands::within_width(text); }

std::optional<std::string> read_source() {
  auto part = command_file.is_source          ? CMDRDL()
              : LNTVGT() == second_vocabulary ? RDLINE2()
                                              : RDLINE();
  if (part && trim_right(*part).ends_with('\r')) part->erase(part->rfind('\r'));
  return part;
}

/// Makes the next line of `source`, with its continuations, the current one. False at the end of
/// the input.
bool read_line(std::optional<std::string> (*source)()) {
  line.text.clear();
  while (const auto part = source()) {
    shared.at_end_of_line = false;
    const std::size_t before = line.text.size();
    store_line(line.text + *part);
    if (line.text.size() <= before || line.text.back() != '\\') return true;
    line.text.pop_back();
    PRMSTR("/&");
  }
  line.text.clear();
  return false;
}

Token end_with(TokenCode code) {
  line.position.reset();
  shared.at_end_of_line = true;
  return {code};
}

}  // namespace

Token LINTRP(From from, Lookup lookup) {
  command_file.is_source = command_file.is_open;
  const bool was_put = std::exchange(line.was_put, false);
  if (!was_put && (from == From::new_line || !line.position)) {
    if (!read_line(read_source)) return end_with(token::end_of_input);
    line.position = 0;
  }
  line.position = commands::skip_blanks(line.text, *line.position);
  if (*line.position >= line.text.size()) return end_with(token::end_of_line);
  line.token_start = *line.position;
  return commands::scan_token(line.text, *line.position, lookup);
}

void LINPUT(std::string_view text) {
  store_line(text);
  line.position = 0;
  line.was_put = true;
  shared = {};
}

void LINPTE(std::string_view text) {
  store_line(text);
  line.position.reset();
  line.was_put = false;
  shared.at_end_of_line = true;
}

std::string LINGET() { return line.text; }

std::optional<std::string> LINRST(Rest rest) {
  std::size_t start = rest == Rest::from_token ? line.token_start : line.position.value_or(0);
  if (rest != Rest::new_line && start >= taken) return std::nullopt;
  if (rest == Rest::new_line || !line.position) {
    if (!read_line([] { return RDLINE(); })) FATAL("END OF COMMAND FILE (LINRST)");
    start = 0;
  }
  line.position = line.token_start = taken;
  line.was_put = false;
  return line.text.substr(std::min(start, line.text.size()));
}

Status CMDOPN(std::string_view name) {
  CMDCLS();
  auto unit = AOPEN(name);
  if (!unit) {
    NONFTL("Unable to open command file.");
    return Status::failed;
  }
  command_file = {std::move(unit), std::string(trim_right(name)), true};
  return Status::ok;
}

void CMDCLS() {
  command_file.unit = {};
  command_file.is_open = false;
}

void CMDINI() { command_file = {}; }

void CMDOFF() { command_file.is_open = command_file.is_source = false; }

void CMDSWT(bool read_command_file) { command_file.is_source = read_command_file; }

std::optional<std::string> CMDINQ() {
  command_file.is_source = command_file.is_open;
  return command_file.is_open ? std::optional(command_file.name) : std::nullopt;
}

std::optional<std::string> CMDRDL() {
  if (!command_file.unit) return std::nullopt;
  std::string_view record;
  const File::Read read = read_record(*command_file.unit, record);
  if (read == File::Read::ok) return std::string(record);
  if (read != File::Read::end) {
    // The input ends here, but a failed read must not pass for the end of the file.
    NONFTL("Unable to read command file %1%.", command_file.name);
    return std::nullopt;
  }
  NONFTL("Unexpected End-Of-File Encountered while reading INPUT file.");
  return "END";
}

}  // namespace zor
