/*
 * Routes the screen menu calls to the windowed manager, or answers them here when the terminal is
 * a line terminal. Key menus pass the terminal check, since they work on both. A menu is started
 * with `start_screen_menu` or `SMGMNI`, its id is handed to `SMGMNG` for a choice, `take_reply`
 * turns the reply into lines to run, and `SMGMNE` ends it.
 */
#include "ksl/windowed_screen/menu_entries.h"

#include <variant>

#include "ksl/menus/form_records.h"
#include "ksl/report/messages.h"
#include "ksl/screen/menu_registry.h"
#include "ksl/screen/screen_manager.h"
#include "ksl/state/variables.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

// An id without a kind compares unequal, so it counts as not being a key menu.
bool is_key_menu(int id) { return kind_of_menu(id) == MenuKind::key; }

/// Whether the windowed manager takes the call; on the line terminal it does not, and any other
/// class means the state is broken.
bool is_windowed(std::string_view entry) {
  const DisplayClass now = display_class();
  if (now == DisplayClass::windowed) return true;
  if (now == DisplayClass::line) return false;
  // Names the entry that was called before the fatal message, which itself tells only the class.
  MESRTN(entry);
  FATAL("Invalid DCLASS %1%", static_cast<int>(now));
}

}  // namespace

int SMGPOP(int count, int, ChoiceFlags flags, const std::array<int, 4>& placement,
           std::string_view title) {
  if (!is_windowed("SMGPOP")) return 0;
  // The placement holds x before y, while this call passes the second word first.
  const int picked =
      SM2POP(count, {.none = flags.none, .other = flags.other}, placement[1], placement[0], title);
  return picked;
}

std::string SMGRSP(std::string_view prompt, std::string_view otherwise, bool shows_typing) {
  return windowed_response(prompt, static_cast<int>(prompt.size()), otherwise,
                           static_cast<int>(otherwise.size()), shows_typing);
}

void SMGMNA(const MenuPlacement& placement) {
  if (is_windowed("SMGMNA")) SM2MNA(placement);
}

MenuFault start_screen_menu(int& id, std::string_view file, std::string_view owner, int type) {
  const MenuStart start = start_menu_record(file, owner, type);
  if (!start.started) {
    // `any` names no particular type, so there is nothing to pass to `SMGMCL` in that case.
    if (start.failed_type != MenuType::any) SMGMCL(static_cast<int>(start.failed_type));
    return start.unusable_file ? MenuFault::file : MenuFault::request;
  }
  // Set before the window is tried, so the caller has the id even when `SM2MNI` fails and
  // `request` is returned.
  id = start.started->id;
  const auto started_type = start.started->type;
  // On the line terminal a menu of another kind skips `SM2MNI` and still counts as started: its
  // record is loaded, but no window is made.
  if ((started_type == MenuType::key || is_windowed("SMGMNI")) &&
      SM2MNI(id, static_cast<int>(started_type), owner) != 0) {
    return MenuFault::request;
  }
  return MenuFault::none;
}

Status SMGMNI(int& id, std::string_view file, std::string_view owner, int type, bool) {
  return status_of(start_screen_menu(id, file, owner, type) == MenuFault::none);
}

std::optional<MenuChoice> SMGMNG(std::span<const int> ids) {
  // Only the first id decides whether the terminal check is skipped. An empty list is not a key
  // menu, so on the line terminal it gives nothing.
  const bool is_key = !ids.empty() && is_key_menu(ids.front());
  if (!is_key && !is_windowed("SMGMNG")) return std::nullopt;
  WindowedPick pick = SM2MNG(ids);
  switch (pick.status) {
    case PickStatus::ok: return MenuChoice{pick.picked, std::move(pick.reply), false};
    case PickStatus::closed: return MenuChoice{pick.picked, std::move(pick.reply), true};
    case PickStatus::no_window: break;
  }
  return std::nullopt;
}

// Steps are taken in order, but assignments take effect at once while lines are only collected.
// The steps `a`, X = 1, `b` set X and return "a; b". Trailing blanks of a value are dropped before
// it is stored.
std::string take_reply(const MenuReply& reply) {
  std::string lines;
  for (const ReplyStep& step : reply.steps) {
    if (const auto* assignment = std::get_if<VariableAssignment>(&step)) {
      SYMSET(assignment->variable, trim_right(assignment->value));
      continue;
    }
    if (!lines.empty()) lines += "; ";
    lines += std::get<std::string>(step);
  }
  return lines;
}

void SMGMNE(int id) {
  const auto kind = kind_of_menu(id);
  // The kind is read first because it decides both how the menu is ended and how its mark is
  // cleared; an id without one is ignored.
  if (!kind) return;
  if (*kind == MenuKind::key || is_windowed("SMGMNE")) SM2MNE(id);
  // Done on the line terminal too, where no window was ended, since the record was still marked as
  // in use. Forms have their own call for this.
  static_cast<void>(*kind == MenuKind::form ? FMUSED(InUse::clear, id)
                                            : mark_menu(InUse::clear, id));
}

bool SMGQON(int id) {
  if (is_key_menu(id) || is_windowed("SMGQON")) return SM2QON(id);
  return false;
}

void SMGSYN(int id) {
  if (is_windowed("SMGSYN")) SM2SYN(id);
}

// Has no terminal check, so a failed start reaches the windowed manager from either terminal.
void SMGMCL(int type) { SM2MCL(type); }

}  // namespace zor::ksl
