// &TERMINAL, &FULLSCREEN, &DALINES and &POPUP: the terminal, paged output and text windows.
#include "ksl/directives/screen_directives.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "ksl/directives/directives.h"
#include "ksl/directives/statement.h"
#include "ksl/report/messages.h"
#include "ksl/screen/screen_manager.h"
#include "ksl/state/settings.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/paging.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

constexpr std::size_t name_width = 128;
// Must match the number of device keywords in ADTERM, whose places in the list serve as device
// numbers.
constexpr int device_count = 4;

/// The message of a terminal that cannot be set.
std::string_view terminal_failure(TerminalStatus status) {
  switch (status) {
    case TerminalStatus::unknown: return "Unknown terminal type %1%";
    case TerminalStatus::unreadable:
      return "Error reading terminal configuration file for terminal %1%";
    case TerminalStatus::no_workstation: return "Unable to initialize workstation %1%";
    // Shares the general text after the switch, as does any status not listed here.
    case TerminalStatus::ok: break;
  }
  return "Error initializing terminal";
}

/// The named device when the terminal takes it, else the first of them all that it takes.
void choose_device(std::optional<int> named) {
  if (named) {
    // SMGGIN gets a copy, so that the warning names the device asked for whatever the call does to
    // its argument.
    int device = *named;
    if (SMGGIN(device) == Status::ok) return;
    warn("Terminal does not support device %1%", *named);
  }
  // Tried in order from 1, and the first one accepted ends the search. When none is accepted the
  // function returns without a further message, and its caller carries on.
  for (int device = 1; device <= device_count; ++device) {
    int tried = device;
    if (SMGGIN(tried) != Status::ok) continue;
    if (named) warn("Using device %1% instead", device);
    return;
  }
}

/// Up to four whole numbers to the end of the line; nothing when another word stands there.
std::optional<std::array<int, 4>> read_positions(Statement& statement) {
  // Numbers not given stay zero: "10 40" yields 10, 40, 0, 0 and an empty rest yields four zeros.
  // A fifth word refuses the whole line.
  std::array<int, 4> positions{};
  for (int& value : positions) {
    if (statement.at_end()) return positions;
    const auto number = DECINT(statement.next());
    if (!number) return std::nullopt;
    value = *number;
  }
  if (!statement.at_end()) return std::nullopt;
  return positions;
}

Status set_display_mode(PagingMode mode, std::string_view keyword,
                        const std::optional<std::array<int, 4>>& positions,
                        const Statement& statement) {
  // A mode that is refused brings only a warning: the directive still succeeds, and display_mode
  // keeps the mode in force.
  if (P23MOD(mode) != Status::ok) {
    warn("cannot set &FULLSCREEN %1%", keyword);
    return Status::ok;
  }
  change_settings().display_mode = mode;
  // Positions are present only for &POPUP and are applied once the mode itself has been accepted.
  if (positions && P23PPS(*positions) != Status::ok) return statement.usage();
  return Status::ok;
}

}  // namespace

std::optional<std::array<int, 4>> read_popup_place(Statement& statement) {
  auto positions = read_positions(statement);
  if (!positions) {
    (void)statement.usage();
    return std::nullopt;
  }
  // Checks the values as typed, zeros included; the default size is filled in only afterwards.
  if (SMGCHK(*positions) != Status::ok) {
    complain("bad positioning values");
    (void)statement.usage();
    return std::nullopt;
  }
  // Bound by reference, so the defaults go straight into the result. A screen of 24 rows and 80
  // columns gives 22 lines by 78, and one of 132 columns still gives 78. If just one of the two is
  // zero it stays zero, and top and left are never altered.
  auto& [lines, width, top, left] = *positions;
  if (lines == 0 && width == 0) {
    lines = VALSMG(ScreenValue::rows) - 2;
    width = std::min(VALSMG(ScreenValue::columns) - 2, 78);
  }
  return positions;
}

Status ADTERM(Statement& statement) {
  const std::string name = upper(statement.next_name().substr(0, name_width));
  if (name.empty()) return statement.usage();
  std::optional<int> device;
  if (!statement.at_end()) {
    const int found = statement.next_keyword({"&CURSOR", "&TABLET", "&MOUSE", "&KEYPAD"});
    // Only a word that fits no device stops here. An ambiguous abbreviation goes on as though no
    // device had been named, and choose_device() then picks one.
    if (found == no_keyword) return statement.usage();
    if (found > 0) device = found;
  }
  if (!statement.at_end()) return statement.usage();
  if (const TerminalStatus set = SMGDEV(name); set != TerminalStatus::ok) {
    complain(terminal_failure(set), name);
    // A failed change also withdraws the mark of a terminal set earlier.
    change_settings().terminal_is_set = false;
    return Status::failed;
  }
  choose_device(device);
  Settings& now = change_settings();
  now.terminal_is_set = true;
  changes.state = true;
  // Paging is switched on only from off, so a mode such as &POPUP survives a change of terminal.
  // If P23MOD refuses, the mode stays off without a message.
  if (now.display_mode == PagingMode::off && P23MOD(PagingMode::on) == Status::ok) {
    now.display_mode = PagingMode::on;
  }
  return Status::ok;
}

Status ADFULL(Statement& statement) {
  enum { off = 1, on, popup, no_paging };
  // Copied before next_keyword() moves past it, so that a warning can show the word as typed.
  const std::string keyword(statement.peek());
  const int mode = statement.next_keyword({"&OFF", "&ON", "&POPUP", "&NOPAGING"});
  if (mode <= 0) return statement.usage();
  std::optional<std::array<int, 4>> positions;
  if (mode == popup) {
    positions = read_popup_place(statement);
    if (!positions) return Status::failed;
  } else if (!statement.at_end()) {
    return statement.usage();
  }
  // Only the modes that page, &ON and &POPUP, depend on KSLOKT(); &OFF and &NOPAGING work without
  // it.
  if ((mode == on || mode == popup) && !KSLOKT()) return Status::failed;
  // Keyword places start at 1 and PagingMode at 0, so &OFF becomes 0 and &POPUP becomes 2. The
  // keyword list must keep the order of PagingMode.
  return set_display_mode(PagingMode{mode - 1}, keyword, positions, statement);
}

Status ADDALI(Statement& statement) {
  if (!KSLOKT()) return Status::failed;
  const std::string_view word = statement.next();
  if (word.empty() || !statement.at_end()) return statement.usage();
  // Read as a ten-column field: only its first ten characters count.
  const auto lines = DECINT(trim(word.substr(0, std::min<std::size_t>(word.size(), 10))));
  // Zero is accepted; only negative numbers and words that are not numbers are refused.
  if (!lines || *lines < 0) return statement.usage();
  SMGDAL(*lines);
  return Status::ok;
}

Status ADPOPU(Statement& statement) {
  if (!KSLOKT()) return Status::failed;
  const std::string file = statement.next_name().substr(0, name_width);
  if (file.empty()) return statement.usage();
  // Unlike read_popup_place(), this neither checks the values nor fills in a default size: zeros
  // go to SMGFIL as they are, and its -2 reports bad positions.
  const auto positions = read_positions(statement);
  if (!positions) return statement.usage();
  switch (static_cast<int>(SMGFIL(file, 0, *positions))) {
    case -1: return fail("Cannot open file %1%", file);
    case -2: return fail("Invalid positioning parameters");
    default: return Status::ok;
  }
}

}  // namespace zor::ksl
