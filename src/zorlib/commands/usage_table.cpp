/*
 * Keeps the commands of a usage file with the texts of their forms, and finds them by name. USGRD
 * joins the lines of the file into entries, gathers entries of one name into a command and
 * replaces the table only after the whole file was read, so a failed read leaves the old one in
 * use. USGFND and USGLST work on that table, which USGEND empties; the options are separate and
 * keep their settings.
 */
#include "zorlib/commands/usage_table.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/vkbase/files.h"
#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paging.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"
#include "zorlib/commands/listing.h"
#include "zorlib/commands/vocabulary.h"

namespace zor {
namespace {

constexpr std::size_t most_forms = 10;
constexpr std::string_view delimiters = "[]<>{}()|/&";

/// The names are as written, for the sake of their marked abbreviations.
std::vector<CommandUsage> table;
std::array<bool, 3> options{};

// The entry must not be empty. "1BUFFER < TIN in >" gives class 1, the name BUFFER and one form.
// Only entries that follow each other share a command, which keeps the class of the first; forms
// beyond ten are dropped.
void add_entry(std::vector<CommandUsage>& commands, std::string_view entry) {
  // The class is a numeric field of one column, where a blank reads as 0.
  const char class_digit = entry.front() == ' ' ? '0' : entry.front();
  if (!is_digit(class_digit)) FATAL("Cannot parse command name (USGRD)");
  const std::string expanded = CHREXP(entry.substr(1), delimiters);
  const std::string_view text = trim(expanded);
  const std::size_t name_end = std::min(text.find(' '), text.size());
  const std::string_view name = text.substr(0, std::min(name_end, keyword_width));
  if (commands.empty() || commands.back().name != name) {
    commands.push_back({std::string(name), class_digit - '0', {}});
  }
  auto& forms = commands.back().forms;
  if (forms.size() < most_forms) forms.emplace_back(trim(text.substr(name_end)));
}

CommandUsage in_upper_case(CommandUsage command) {
  command.name = CHRCAS(command.name);
  return command;
}

CommandError list_possibilities(std::string_view prefix) {
  if (is_blank(SRCFNS(prefix, SearchPath::tools))) return CommandError::not_found;
  const PagedListing listing;
  if (P23WRT("Command abbreviation not unique.  Possibilities:") == Status::ok) {
    static_cast<void>(USGLST(prefix));
  }
  return CommandError::no_command;
}

}  // namespace

Status USGRD(std::string_view file) {
  auto input = open_file(file, File::Mode::read);
  if (!input) return Status::failed;
  std::vector<CommandUsage> commands;
  std::string entry;
  std::string_view line;
  File::Read read{};
  while ((read = input->read_line(line)) == File::Read::ok) {
    if (is_blank(line) || line.front() == '#') continue;
    entry += trim_right(line);
    // A trailing "~" becomes a blank, which parts the words of the joined lines. Blank lines and
    // "#" lines in between are skipped above without ending the entry.
    if (entry.back() == '~') {
      entry.back() = ' ';
    } else {
      add_entry(commands, std::exchange(entry, {}));
    }
  }
  if (read != File::Read::end) return Status::failed;
  // An entry whose last line still ended in "~" is kept.
  if (!entry.empty()) add_entry(commands, entry);
  table = std::move(commands);
  return Status::ok;
}

Result<CommandUsage, CommandError> USGFND(std::string_view command) {
  const std::string typed = upper(trim_right(command.substr(0, keyword_width)));
  if (typed.empty()) return CommandError::not_found;
  std::vector<const CommandUsage*> candidates;
  for (const CommandUsage& entry : table) {
    // A full name or marked abbreviation wins at once, even after other names were collected by
    // prefix; prefixes count only when the whole table has been searched.
    if (equal_ignoring_case(entry.name, typed) || CHRUPO(entry.name) == typed) {
      return in_upper_case(entry);
    }
    if (starts_with_ignoring_case(entry.name, typed)) candidates.push_back(&entry);
  }
  if (candidates.empty() || !VALUSG(accept_prefixes_option)) return CommandError::not_found;
  if (candidates.size() > 1) return list_possibilities(typed);
  return in_upper_case(*candidates.front());
}

Status USGLST(std::string_view prefix) {
  std::vector<std::string_view> names;
  for (const CommandUsage& entry : table) {
    if (commands::is_listed(entry.name, prefix)) names.push_back(entry.name);
  }
  if (!names.empty()) return commands::list_in_columns(names);
  INFORM("No commands are available which match with %1%.", prefix);
  return Status::failed;
}

void USGEND() { table.clear(); }

void USGSO1(bool on) { options[0] = on; }

void USGSO2(bool on) { options[1] = on; }

// Read both when a line is matched and when a form is printed, so the "*" that is shown is one
// that is accepted.
void USGSO3(bool on) { options[2] = on; }

// Options are numbered from 1, one more than their index, and the number is checked before it is
// used.
bool VALUSG(int option) {
  if (option < 1 || option > std::ssize(options)) FATAL("Invalid ICODE (VALUSG)");
  return options[option - 1];
}

}  // namespace zor
