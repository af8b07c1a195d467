#include "ksl/host/debug_assignments.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/vkbase/line_input.h"
#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/strings.h"
#include "platform/vkbase/system.h"
#include "support/text.h"
#include "zorlib/arguments/sub_program.h"

namespace zor::ksl {
namespace {

constexpr std::string_view access_setting = "ZORDEBUGACCESS";
constexpr std::size_t most_words = 10;
constexpr std::size_t longest_command = 16;
constexpr std::size_t longest_program = 32;
constexpr std::size_t longest_activation = 256;
constexpr std::size_t most_assignments = 20;
constexpr std::size_t line_width = 79;

enum class Action { quit, set, list, list_all, clear, clear_all, commands };

struct Command {
  std::string_view word;
  Action action;
};

constexpr std::array<Command, 11> commands{{
    {"QUIT", Action::quit},
    {"SET", Action::set},
    {"LIST", Action::list},
    {"LISTALL", Action::list_all},
    {"CLEAR", Action::clear},
    {"CLEARALL", Action::clear_all},
    {"LST", Action::list},
    {"LSTA", Action::list_all},
    {"CLR", Action::clear},
    {"CLRA", Action::clear_all},
    {"COMMANDS", Action::commands},
}};

using Tokens = std::vector<std::string_view>;

/// The words as lines of at most `line_width` characters.
void print_wrapped(const Tokens& words) {
  std::string line;
  for (const std::string_view word : words) {
    if (!line.empty() && line.size() + 1 + word.size() > line_width) {
      MESLIN(line);
      line.clear();
    }
    line.append(line.empty() ? "" : " ").append(word);
  }
  if (!line.empty()) MESLIN(line);
}

std::optional<Action> action_of(std::string_view typed) {
  const std::string word = upper(typed.substr(0, longest_command));
  std::vector<std::string_view> matches;
  for (const Command& command : commands) {
    if (!command.word.starts_with(word)) continue;
    if (command.word.size() == word.size()) return command.action;
    matches.push_back(command.word);
  }
  if (matches.size() == 1) {
    return std::ranges::find(commands, matches.front(), &Command::word)->action;
  }
  if (matches.empty()) {
    NONFTL("Unknown command.");
    MESBEL();
  } else {
    NONFTL("Command not unique.  Possible matches are:");
    print_wrapped(matches);
  }
  return std::nullopt;
}

void show(const DebugAssignment& entry, std::string_view verb) {
  MESLIN(("Program " + entry.program).append(verb));
  MESLIN("  >" + entry.activation + "<");
}

/// Whether an entry is for the program that `given` names, or begins.
bool is_for(const DebugAssignment& entry, std::string_view given) {
  return entry.program.starts_with(upper(given.substr(0, longest_program)));
}

void set(std::string_view line, const Tokens& words) {
  if (words.size() < 3) return NONFTL("Usage: SET <program> <activation line>");
  auto& table = adebug();
  if (table.size() == most_assignments) {
    return NONFTL("%1%", fmt::format("Sorry, but limit of {:3} has be reached", most_assignments));
  }
  const std::string program = upper(words[1].substr(0, longest_program));
  const auto from = static_cast<std::size_t>(words[2].data() - line.data());
  const auto to = static_cast<std::size_t>(words.back().data() + words.back().size() - line.data());
  std::string activation(line.substr(from, std::min(to - from, longest_activation)));
  auto entry = std::ranges::find(table, program, &DebugAssignment::program);
  if (entry == table.end()) entry = table.insert(table.end(), {program, {}});
  entry->activation = std::move(activation);
  show(*entry, " will now be activated by");
}

void list(const Tokens& words) {
  if (words.size() != 2) return NONFTL("Usage: LiST <program>");
  if (adebug().empty()) return NONFTL("Sorry, but no current debug assignments");
  for (const DebugAssignment& entry : adebug()) {
    if (is_for(entry, words[1])) show(entry, " is activiated by");
  }
}

void list_all(const Tokens& words) {
  if (words.size() != 1) return NONFTL("Usage: LiSTAll");
  if (adebug().empty()) return MESLIN("No debug assignments currently active");
  for (const DebugAssignment& entry : adebug())
    show(entry, " is activiated by");
}

/// Y or N; the end of input says N.
bool confirms() {
  for (;;) {
    const auto answer = RDLINE();
    if (!answer) return false;
    const std::string_view text = trim(*answer);
    if (!text.empty() && (upper(text[0]) == 'Y' || upper(text[0]) == 'N')) {
      return upper(text[0]) == 'Y';
    }
  }
}

void clear(const Tokens& words) {
  if (words.size() != 2) return NONFTL("Usage: CLeaR <program>");
  auto& table = adebug();
  if (table.empty()) return NONFTL("No debug assignments currently active");
  KSLPRM("Delete <Y/N>");
  const std::string given(words[1]);
  for (auto entry = table.begin(); entry != table.end();) {
    if (!is_for(*entry, given)) {
      ++entry;
      continue;
    }
    show(*entry, " is activiated by");
    if (!confirms()) {
      ++entry;
      continue;
    }
    entry = table.erase(entry);
    MESLIN("     ***** DELETED *****");
  }
  KSLPRM("Debug");
}

void clear_all(const Tokens& words) {
  if (words.size() != 1) return NONFTL("Usage: CLeaRAll");
  adebug().clear();
  MESLIN("No debug assignments currently active");
}

void show_commands() {
  MESLIN("Current debug commands:");
  Tokens words(commands.size());
  std::ranges::transform(commands, words.begin(), &Command::word);
  print_wrapped(words);
}

/// False after QUIT.
bool obey(std::string_view line) {
  const auto words = CHRTKN_NOCOMMA(line, most_words);
  if (!words || words->empty()) return true;
  const auto action = action_of(words->front());
  if (!action) return true;
  switch (*action) {
    case Action::quit: return false;
    case Action::set: set(line, *words); break;
    case Action::list: list(*words); break;
    case Action::list_all: list_all(*words); break;
    case Action::clear: clear(*words); break;
    case Action::clear_all: clear_all(*words); break;
    case Action::commands: show_commands(); break;
  }
  return true;
}

bool is_admitted(std::string_view text) {
  const auto words = CHRTKN_NOCOMMA(text, most_words);
  const auto access = GETENVIRON(access_setting);
  return words && words->size() == 2 && access && !access->empty() && (*words)[1] == *access;
}

}  // namespace

void ADEBUG(std::string_view text) {
  if (!is_admitted(text)) {
    NONFTL("********** PASSWORD NOT ACCEPTED **********");
    MESBEL();
    return;
  }
  KSLPRM("Debug");
  for (auto line = RDLINE(); line && obey(*line); line = RDLINE()) {
  }
  MESLIN(fmt::format("{:3} assignment(s) currently set", adebug().size()));
}

}  // namespace zor::ksl
