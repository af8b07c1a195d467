/*
 * Sends each line of a report to one target, chosen at construction: a file, the pager, the
 * terminal or, for a default `Report`, the messages. A file also needs `finish`, which commits it.
 */
#include "app/sdtsbridge/text/report.h"

#include <unistd.h>

#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::sdts {

Report::Report(std::string_view output, Screen screen) {
  if (!is_blank(output)) {
    if (auto file = replace_file(output)) {
      file_ = *std::move(file);
      return;
    }
    // A file that cannot be made is reported, and the choice of a screen below still applies.
    NONFTL(" Error opening output file %1% ", output);
  }
  is_direct_ = screen == Screen::direct && ::isatty(STDOUT_FILENO) != 0;
  if (is_direct_) return;
  paging_.emplace();
  if (screen == Screen::direct) static_cast<void>(P23MOD(PagingMode::no_paging));
}

void Report::line(std::string_view text) {
  // Once set, `stopped_` is not cleared, so callers may go on calling `line` without harm.
  if (stopped_) return;
  if (file_) {
    stopped_ = file_->file().append(text) != Status::ok || file_->file().append("\n") != Status::ok;
  } else if (paging_) {
    stopped_ = p23wrtC(text) != Status::ok;
  } else if (is_direct_) {
    MESLIN(text);
  } else {
    INFORM("%1%", text);
  }
}

Status Report::finish() { return file_ ? file_->commit() : Status::ok; }

}  // namespace zor::sdts
