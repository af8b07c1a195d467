/*
 * Runs a script line already split into words by looking its name up in a table that also fixes
 * how many numbers the entry takes. The words are converted to doubles before the entry is called,
 * so a line that does not fit has no effect. The false it then returns lets the driver try the
 * same line on its other tables.
 */
#include "input_entries.h"

#include <array>
#include <charconv>
#include <vector>

#include <fmt/format.h>

#include "window/entries/driver_entries.h"

namespace zor::window {
namespace {

using Numbers = std::span<const double>;

// Separate from the driver's own Entry: it carries the argument count, which is checked before
// `run`.
struct Entry {
  std::string_view name;
  std::size_t arguments;
  void (*run)(Numbers);
};

// Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
int whole(double value) { return static_cast<int>(value); }

// The lambdas index their numbers unchecked, so each count must cover the highest index used, as 6
// does for `n[5]`.
constexpr std::array entries{
    Entry{"GETPICKLOCATION", 0,
          [](Numbers) {
            const Pick pick = GETPICKLOCATION();
            // Printed directly and not through `say`, so PUMPSAID does not count this line.
            fmt::print("{} {} {} {}\n", pick.button, pick.x, pick.y, pick.canvas);
          }},
    Entry{"STARTPOSITION", 2, [](Numbers n) { STARTPOSITION(n[0], n[1]); }},
    Entry{"UPDATEPOSITION", 2, [](Numbers n) { UPDATEPOSITION(n[0], n[1]); }},
    Entry{"ENDPOSITION", 0, [](Numbers) { ENDPOSITION(); }},
    Entry{"CURSORCIRCLE", 2, [](Numbers n) { CURSORCIRCLE(whole(n[0]), n[1]); }},
    Entry{"WINDOWBEGIN", 2, [](Numbers n) { WINDOWBEGIN(n[0], n[1]); }},
    Entry{"WINDOWDONE", 0, [](Numbers) { WINDOWDONE(); }},
    Entry{"WINDOWCIRCLE", 0, [](Numbers) { WINDOWCIRCLE(); }},
    Entry{"WINDOWLINES", 0, [](Numbers) { WINDOWLINES(); }},
    Entry{"WINDOWBOXES", 0, [](Numbers) { WINDOWBOXES(); }},
    Entry{"WINDOWPOLY", 4, [](Numbers n) { WINDOWPOLY(n[0], n[1], n[2], n[3]); }},
    Entry{"WINDOWPARA", 4, [](Numbers n) { WINDOWPARA(n[0], n[1], n[2], n[3]); }},
    Entry{"WINDOWRATIO", 3, [](Numbers n) { WINDOWRATIO(n[0], n[1], n[2]); }},
    Entry{"WINDOWLINE", 4, [](Numbers n) { WINDOWLINE(n[0], n[1], n[2], n[3]); }},
    Entry{"SETSYMBOLBOX", 6,
          [](Numbers n) { SETSYMBOLBOX(whole(n[0]), whole(n[1]), n[2], n[3], n[4], n[5]); }},
    Entry{"WINDOWCURSOR", 1, [](Numbers n) { WINDOWCURSOR(whole(n[0])); }},
};

bool number(std::string_view word, double& value) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be used up: "12x" parses as 12 but stops at the x, and is refused.
  return error == std::errc{} && end == word.data() + word.size();
}

}  // namespace

bool run_input_entry(std::span<const std::string_view> words) {
  if (words.empty()) return false;
  for (const Entry& entry : entries) {
    if (entry.name != words[0]) continue;
    // The name is itself a word, so an entry of two numbers needs exactly three.
    if (words.size() != entry.arguments + 1) return false;
    std::vector<double> numbers(entry.arguments);
    for (std::size_t i = 0; i < entry.arguments; ++i)
      if (!number(words[i + 1], numbers[i])) return false;
    entry.run(numbers);
    return true;
  }
  return false;
}

}  // namespace zor::window
