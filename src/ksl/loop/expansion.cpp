#include "ksl/loop/expansion.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "ksl/loop/loop_state.h"
#include "ksl/report/messages.h"
#include "ksl/state/settings.h"
#include "ksl/text/limits.h"
#include "ksl/text/reserved_symbols.h"
#include "ksl/text/syntax.h"
#include "ksl/text/tokens.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

struct ListMessages {
  std::string_view missing;
  std::string_view reversed;
  std::string_view repeated;
};

constexpr ListMessages expansion_messages{R"(In-line expansion symbol "%1%" missing)",
                                          R"(In-line expansion symbol "%1%" precedes "%2%")",
                                          R"(Too many in-line expansion symbols "%1%" found)"};
constexpr ListMessages repetition_messages{R"(Command repetition character "%1%" missing)",
                                           R"(Command repetition character "%1%" precedes "%2%")",
                                           R"(Too many command repetition characters "%1%" found)"};

struct SplitCommand {
  std::string_view before;
  std::string_view list;
  std::string_view after;
};

/// Without a list there is no value, and the error is `Status::ok`.
Result<SplitCommand> split_at_list(std::string_view line, const Delimiters& pair,
                                   const ListMessages& messages) {
  const std::size_t open = line.find(pair.open);
  const std::size_t close = line.find(pair.close);
  if (open == line.npos && close == line.npos) return Status::ok;
  if (open == line.npos) return fail(messages.missing, pair.open);
  if (close == line.npos) return fail(messages.missing, pair.close);
  const std::size_t first = open + pair.open.size();
  const std::size_t after = close + pair.close.size();
  if (close < first) return fail(messages.reversed, pair.close, pair.open);
  if (line.find(pair.open, first) != line.npos) return fail(messages.repeated, pair.open);
  if (line.find(pair.close, after) != line.npos) return fail(messages.repeated, pair.close);
  return SplitCommand{line.substr(0, open), line.substr(first, close - first), line.substr(after)};
}

/// What touches the delimiters from outside goes with every word of the list, parted from it by a
/// blank if there is one inside the delimiter.
std::string expanded(const SplitCommand& command) {
  const auto [before, list, after] = command;
  const std::size_t word_start = before.rfind(' ') + 1;
  const std::size_t word_end = std::min(after.find(' '), after.size());
  std::string prefix(before.substr(word_start));
  std::string suffix(after.substr(0, word_end));
  if (!prefix.empty() && list.starts_with(' ')) prefix += ' ';
  if (!suffix.empty() && list.ends_with(' ')) suffix.insert(0, " ");

  std::string line(before.substr(0, word_start));
  Words words(list);
  for (bool first = true; !words.at_end(); first = false) {
    if (!first || !prefix.empty()) line += ' ';
    line.append(prefix).append(words.next()).append(suffix);
  }
  return line.append(after.substr(word_end));
}

}  // namespace

Status expand_command(std::string& command) {
  const QuoteScope scope;
  if (KSLCRV(command) != Status::ok) return Status::failed;
  const auto expansion = split_at_list(command, syntax().expansion, expansion_messages);
  if (expansion.error() != Status::ok) return Status::failed;
  if (expansion) command = expanded(*expansion);
  std::string whole = restored(command);
  if (whole.size() > line_capacity) return fail("Quoted string too long");

  const auto repetition = split_at_list(command, syntax().repetition, repetition_messages);
  if (repetition) {
    const std::string before = restored(repetition->before);
    loop_state().repetition = {before + restored(repetition->after), before.size(),
                               restored(repetition->list)};
  }
  command = std::move(whole);
  return repetition.error();
}

std::optional<std::string> next_repetition() {
  auto& repetition = loop_state().repetition;
  if (!repetition) return std::nullopt;
  changes.state = true;
  // With the quotes hidden, a word that has a quoted part stays in one piece.
  const QuoteScope scope;
  std::string rest = repetition->list.substr(repetition->next_word);
  static_cast<void>(KSLCRV(rest));
  Words words(rest);
  const std::string word = restored(words.next());
  if (word.empty()) {
    repetition.reset();
    return std::nullopt;
  }
  repetition->next_word = repetition->list.size() - restored(words.rest()).size();
  return std::string(repetition->command).insert(repetition->insert_at, word);
}

}  // namespace zor::ksl
