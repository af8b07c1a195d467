/*
 * Flattens a reply into one command line, its steps joined in order by "; ": text X then variable
 * A set to 5 gives "X; &SET A 5".
 */
#include "ksl/menus/windows/windowed_menus.h"

namespace zor::ksl {

std::string MenuReply::as_line() const {
  std::string line;
  for (const ReplyStep& step : steps) {
    if (!line.empty()) line += "; ";
    if (const auto* text = std::get_if<std::string>(&step)) {
      line += *text;
    } else {
      const auto& assignment = std::get<VariableAssignment>(step);
      line += "&SET " + assignment.variable + " " + assignment.value;
    }
  }
  return line;
}

}  // namespace zor::ksl
