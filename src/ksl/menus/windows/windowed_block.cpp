/*
 * Holds the state shared by the windowed menus and the small operations on it. A display set keeps
 * its count equal to its marked records, since inserting a record already held, or erasing one
 * that is not, changes nothing. Record numbers start at 1. A reply is turned into text step by
 * step, in the order its steps were given.
 */
#include <algorithm>

#include "ksl/menus/windows/windowed_menus.h"

namespace zor::ksl {

bool DisplaySet::holds(int record) const {
  return record > 0 && static_cast<std::size_t>(record) < records.size() &&
         records[static_cast<std::size_t>(record)];
}

void DisplaySet::insert(int record) {
  if (record <= 0 || holds(record)) return;
  const auto at = static_cast<std::size_t>(record);
  // Inserting record 5 into an empty set makes six entries, as the record number itself is the
  // index.
  if (at >= records.size()) records.resize(at + 1, false);
  records[at] = true;
  ++count;
}

void DisplaySet::erase(int record) {
  if (!holds(record)) return;
  records[static_cast<std::size_t>(record)] = false;
  --count;
}

WindowedBlock& sm2sys() {
  static WindowedBlock block;
  return block;
}

void reset_windowed_block() {
  WindowedBlock& block = sm2sys();
  block.words[sm2sys_word::rows] = 0;
  block.words[sm2sys_word::page_length] = 23;
  for (const std::size_t reserved : {3U, 4U, 7U})
    block.words[reserved] = 0;
  block.words[sm2sys_word::key_help] = 1;
  block.current_form = 0;
  std::ranges::fill(block.form_owner, 0);
  std::ranges::fill(block.form_first_owner, 0);
  block.pulldowns = {};
  block.matrices = {};
  block.forms = {};
}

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
