/*
 * Keeps the typed lines in a numbered queue and answers the requests that begin with "^". SRCHIS
 * sorts the requests: listings print and return nothing, while `redo_last` and `redo_earlier`
 * build a line from an old entry, show it and return it to be run. Entries keep their numbers when
 * older ones are dropped.
 */
#include "ksl/input/history.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <deque>
#include <iterator>
#include <string_view>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"

namespace zor::ksl {
namespace {

constexpr std::size_t most_entries = 50;

constexpr auto help = std::to_array<std::string_view>({
    "Command line history options:",
    " ",
    "        ^?       - list commands",
    "        ^/       - display this help message",
    R"(        ^^{:c}   - redo last command, apply optional edit "c" first)",
    "        ^^string - redo last command, append string",
    R"(        ^n{:c}   - redo command number "n", apply optional edit "c" first)",
    "        ^string  - redo the command that starts with string",
    " ",
    "Editing operations:",
    " ",
    "        C/old/new/[G] (change)      A string      (append)",
    "        M/old/new/[G] (modify)      O string      (overlay)",
    "                                    R string      (replace)",
});

struct History {
  std::deque<std::string> entries;
  int oldest = 1;  ///< The number of the first entry.

  // After 51 recorded lines `oldest` is 2 and 50 are held, so this gives 2 + 50 - 1 = 51. With no
  // entries it is one less than `oldest`, which makes the range of valid numbers empty.
  [[nodiscard]] int newest() const { return oldest + static_cast<int>(entries.size()) - 1; }
};

History history;

void record(const std::string& line) {
  if (history.entries.size() == most_entries) {
    history.entries.pop_front();
    ++history.oldest;
  }
  history.entries.push_back(line);
}

void list_entries() {
  INFORM("Last %1% commands:", history.entries.size());
  int number = history.oldest;
  for (const std::string& entry : history.entries)
    INFORM("(%1%) %2%", number++, entry);
}

/// `edit` is empty, or a colon and an editing command.
std::string edited(const std::string& entry, std::string_view edit) {
  // The colon is cut off before the edit is applied. If the edit gives no result, the entry is
  // used unchanged.
  return edit.empty() ? entry : CHREDT(entry, edit.substr(1)).value_or(entry);
}

std::optional<std::string> redo_last(std::string_view addition) {
  if (history.entries.empty()) {
    INFORM("No last command to execute");
    return std::nullopt;
  }
  const std::string& last = history.entries.back();
  const std::string line =
      addition.starts_with(':') ? edited(last, addition) : last + std::string(addition);
  INFORM("%1%", line);
  // Repeating the last line unchanged adds no second copy, whereas `redo_earlier` records its line
  // even when it is unchanged.
  if (line != last) record(line);
  return line;
}

const std::string* find_entry(std::string_view key) {
  // A key that reads as a number is taken only as an entry number and is not tried as the start of
  // a command.
  if (const auto number = DECINT(key)) {
    if (*number >= history.oldest && *number <= history.newest()) {
      return &history.entries[*number - history.oldest];
    }
    INFORM("%1% Not within valid range %2%,%3%", *number, history.oldest, history.newest());
    return nullptr;
  }
  // The search runs backwards, so the newest of several matching commands is found.
  const auto found = std::find_if(history.entries.rbegin(), history.entries.rend(),
                                  [&](const std::string& entry) { return entry.starts_with(key); });
  return found == history.entries.rend() ? nullptr : &*found;
}

std::optional<std::string> redo_earlier(std::string_view request) {
  // For "12:c/a/b/" the key is "12" and the edit ":c/a/b/". Without a colon the whole request is
  // the key and the edit is empty.
  const std::string_view key = request.substr(0, request.find(':'));
  const std::string* entry = find_entry(key);
  if (!entry) return std::nullopt;
  // The line must be a copy: recording it in a full history drops the oldest entry, which may be
  // the one `entry` points to.
  const std::string line = edited(*entry, request.substr(key.size()));
  INFORM("%1%", line);
  record(line);
  return line;
}

}  // namespace

std::optional<std::string> SRCHIS(std::string typed) {
  if (!typed.starts_with('^')) {
    // An empty line is passed on but not recorded.
    if (!typed.empty()) record(typed);
    return typed;
  }
  const std::string_view request = std::string_view(typed).substr(1);
  if (request.starts_with('?')) {
    list_entries();
    return std::nullopt;
  }
  if (request == "/") {
    for (const std::string_view line : help)
      INFORM("%1%", line);
    return std::nullopt;
  }
  const auto line = request.starts_with('^') ? redo_last(request.substr(1)) : redo_earlier(request);
  // A request that matches no entry gives back the typed line with its "^", not an empty result,
  // which is kept for listings.
  return line.value_or(typed);
}

void clear_history() { history = {}; }

}  // namespace zor::ksl
