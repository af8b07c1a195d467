/*
 * Keeps one process-wide vector of strings that callers fill, edit, sort and read by entry number.
 * Text is cut and trimmed by as_entry on its way in, and a number is made or found to exist before
 * place_of turns it into an iterator. Changing the list can invalidate a span taken earlier from
 * choice_list.
 */
#include "ksl/functions/choices/choice_list.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

std::vector<std::string> entries;

bool exists(int number) { return number >= 1 && number <= std::ssize(entries); }
auto place_of(int number) { return entries.begin() + (number - 1); }

// Cut first and trimmed second, so that blanks left at the end by the cut go too.
std::string_view as_entry(std::string_view text) {
  return trim_right(text.substr(0, choice_entry_capacity));
}

}  // namespace

std::span<const std::string> choice_list() { return entries; }

std::size_t choice_width() {
  std::size_t width = 1;
  for (const std::string& entry : entries)
    width = std::max(width, entry.size());
  return width;
}

std::string CHLGET(int number) { return exists(number) ? *place_of(number) : std::string(); }

void CHLPUT(std::string_view text, int number) {
  if (number < 1) return;
  // Copied before the resize, which may move the entries that `text` could be a view of.
  std::string entry(as_entry(text));
  // Entry 5 put into a list of 2 leaves 3 and 4 empty.
  if (!exists(number)) entries.resize(static_cast<std::size_t>(number));
  *place_of(number) = std::move(entry);
}

void append_choice(std::string_view text) { entries.emplace_back(as_entry(text)); }

void CHLINS(std::string_view text, int number) {
  if (exists(number)) entries.emplace(place_of(number), as_entry(text));
}

void CHLDEL(int number) {
  if (exists(number)) entries.erase(place_of(number));
}

void CHLCLR() { entries = std::vector<std::string>(); }

void FUNDRV() { append_choice("/"); }

void FUNSRT() {
  std::ranges::sort(entries,
                    [](std::string_view a, std::string_view b) { return CHRCOL(a, b) < 0; });
  // unique drops equal neighbours, so the sort has to come first.
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
}

}  // namespace zor::ksl
