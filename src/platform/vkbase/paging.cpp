/*
 * Writes listings line by line and asks the user whether to go on when a screenful is out. One
 * state for the whole process holds the mode, the depth of nested listings, the line count and
 * whether the user has stopped. The outermost P23INI starts the count and may open a page of the
 * screen manager, p23wrtC sends each line there or to MESLIN, and the matching P23END closes the
 * page and clears the stop.
 */
#include "platform/vkbase/paging.h"

#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/streams.h"
#include "platform/vkbase/strings.h"
#include "platform/vkbase/terminal.h"
#include "support/text.h"

namespace zor {
namespace {

constexpr std::size_t screen_columns = 80;

struct Pager {
  PagingMode mode = PagingMode::off;
  int open_listings = 0;
  int lines_on_page = 0;
  bool stopped = false;
  std::array<int, 4> popup_place{};
  bool page_is_open = false;  ///< a listing shown as a page of the screen manager
} pager;

bool has_screen_pages() { return CALL_GetCall(open_page_slot) != nullptr; }

// One row is left for the question: a terminal of 24 lines takes 23 before it is full.
bool page_is_full() {
  return pager.mode == PagingMode::on && pager.open_listings > 0 && is_interactive() &&
         pager.lines_on_page >= terminal_lines() - 1;
}

// No answer at all, as when input has ended, counts as a refusal.
bool user_wants_more() {
  PRMSTR("Continue? ");
  const auto answer = TTREAD();
  return answer && FNDLST(*answer, {"NO", "QUIT"}) == no_keyword;
}

}  // namespace

Status P23MOD(PagingMode mode) {
  switch (mode) {
    case PagingMode::popup:
      if (!has_screen_pages()) return Status::failed;
      [[fallthrough]];
    case PagingMode::off:
    case PagingMode::on:
    case PagingMode::no_paging: pager.mode = mode; return Status::ok;
  }
  // Reached by a value outside the enumeration, which P23RCV may pass on from the stream.
  return Status::failed;
}

Status P23PPS(std::array<int, 4> positions) {
  if (!has_screen_pages()) return Status::failed;
  pager.popup_place = positions;
  return Status::ok;
}

PagingMode paging_mode() { return pager.mode; }

void P23INI() {
  if (pager.open_listings++ != 0) return;
  pager.lines_on_page = 0;
  if (pager.mode == PagingMode::popup && has_screen_pages()) {
    const auto& [lines, width, top, left] = pager.popup_place;
    // If the page does not open, the lines of this listing go to MESLIN instead.
    pager.page_is_open = CALL_GetCall(open_page_slot)({lines, width, top, left, 0}) == Status::ok;
  }
}

void P23END() {
  // An end without a beginning does nothing. This also covers a `PagedListing` that outlives a
  // call of P23QIT.
  if (pager.open_listings == 0 || --pager.open_listings != 0) return;
  pager.stopped = false;
  if (!pager.page_is_open) return;
  pager.page_is_open = false;
  if (const auto end = CALL_GetCall(end_page_slot)) end();
}

Status P23WRT(std::string_view line) { return p23wrtC(trim_right(line)); }

Status p23wrtC(std::string_view line) {
  // Asked before the line that no longer fits, so a listing of exactly one screenful ends without
  // a question.
  if (!pager.stopped && page_is_full()) {
    pager.stopped = !user_wants_more();
    pager.lines_on_page = 0;
  }
  if (pager.stopped) return Status::failed;
  if (pager.page_is_open) {
    // The user may quit the page; the rest of the listing is then not shown.
    pager.stopped = CALL_GetCall(page_line_slot)(line) != Status::ok;
    return status_of(!pager.stopped);
  }
  MESLIN(line);
  if (pager.mode == PagingMode::on) ++pager.lines_on_page;
  return Status::ok;
}

void P23QIT() { pager = {}; }

void P23SND() { SWRITE(pager.mode); }

void P23RCV() {
  const auto mode = SREAD<PagingMode>();
  if (!mode || P23MOD(*mode) != Status::ok) FATAL("Unable to restore the paging state.");
}

Status DSPLST(std::span<const std::string_view> names, std::string_view pattern,
              std::size_t column_width) {
  pattern = trim(pattern);
  std::string line;
  for (const auto name : names) {
    if (!starts_with_ignoring_case(name, pattern) && !CHRMWD(name, pattern)) continue;
    // With columns of 20, the fourth name still fits at 60 + 20 = 80 and the fifth starts a new
    // line. An empty line takes a name of any width.
    if (!line.empty() && line.size() + column_width > screen_columns) {
      if (P23WRT(line) != Status::ok) return Status::failed;
      line.clear();
    }
    // A name as long as its column or longer still gets one blank, so that it does not run into
    // the next.
    line += padded(name, std::max(column_width, name.size() + 1));
  }
  return line.empty() ? Status::ok : P23WRT(line);
}

}  // namespace zor
