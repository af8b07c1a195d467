/*
 * Builds one shared line of text, clipped to 128 characters because every lengthening ends in
 * `OSTTAB`; `OSTINI` must empty it for a new line, as printing does not.
 */
#include "zorlib/commands/output_line.h"

#include <algorithm>
#include <string>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "support/text.h"

namespace zor {
namespace {

constexpr std::size_t capacity = 128;
constexpr std::size_t number_width = 10;
constexpr int real_decimals = 3;

std::string line;

}  // namespace

void OSTINI() { line.clear(); }

void OSTWRD(std::string_view text) {
  line += trim_right(text);
  OSTSKP(1);
}

void OSTINT(std::int32_t value) { OSTWRD(CHRINT(value, number_width)); }

void OSTREL(float value) { OSTDBL(value); }

void OSTDBL(double value) { OSTWRD(CHRNUM(value, real_decimals, number_width)); }

// A count beyond the length empties the line instead of wrapping below zero.
void OSTBCK(std::size_t count) { OSTTAB(line.size() - std::min(count, line.size())); }

// Clipping the count first keeps the sum from wrapping around.
void OSTSKP(std::size_t count) { OSTTAB(line.size() + std::min(count, capacity)); }

void OSTTAB(std::size_t column) { line.resize(std::min(column, capacity), ' '); }

void OSTDRP(std::size_t count) {
  // An all-blank line gives npos, which passes for any count; with two leading blanks a count of 3
  // removes nothing.
  if (line.find_first_not_of(' ') >= count) line.erase(0, count);
}

void OSTOUT() { MESLIN(trim_right(line)); }

void OSTMES() { MESSTR(trim_right(line)); }

std::size_t OSTLEN() { return line.size(); }

}  // namespace zor
