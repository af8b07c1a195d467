/*
 * Holds a fixed table of units and moves text lines between them and disk files. KSLUOP claims the
 * first free unit, and KSLURD, KSLUWR and KSLUCL find it again from its number, given as text.
 * KSLUCA drops the open files but leaves mode, line count and path, from which the next read or
 * write opens the file again. Opening a unit, asking to close one and moving a line set
 * `changes.state`.
 */
#include "ksl/state/user_files.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <ranges>
#include <utility>

#include "ksl/report/messages.h"
#include "ksl/state/settings.h"
#include "ksl/text/limits.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/paths.h"
#include "support/status.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

std::array<UserFile, user_file_count> units;

// Null stands both for text that is no number and for a number outside 1 to 20; KSLUCL asks DECINT
// itself to tell the two apart. "20" gives `units[19]`.
UserFile* unit_numbered(std::string_view text) {
  const auto number = DECINT(text);
  return number && *number >= 1 && *number <= user_file_count ? &units[*number - 1] : nullptr;
}

/// Only readers may share a file.
OpenOutcome check_sharing(std::string_view path, UnitMode mode) {
  for (const UserFile& other : units) {
    if (other.mode == UnitMode::free || other.name != path) continue;
    // A writer is refused whoever holds the path; a reader is refused only when the holder writes.
    if (mode != UnitMode::read) return OpenOutcome::unwritable;
    if (other.mode != UnitMode::read) return OpenOutcome::unreadable;
  }
  return OpenOutcome::ok;
}

Result<LineFile, OpenOutcome> open_as(std::string_view path, UnitMode mode) {
  // Existence is tested first so that reading an absent file gives `missing`, not `unreadable`. An
  // append to an absent file creates it, and `write` goes to kslccr whether the file exists or
  // not.
  const bool exists = kslcex(path) == Status::ok;
  if (mode == UnitMode::read && !exists) return OpenOutcome::missing;
  const bool creates = mode == UnitMode::write || !exists;
  LineFile file = creates ? kslccr(path) : mode == UnitMode::read ? kslcop(path) : kslcap(path);
  if (!file) return creates ? OpenOutcome::unwritable : OpenOutcome::unreadable;
  return file;
}

// Restores the position from the unit's own fields. A unit in mode `write` goes through kslcap
// here, as an append does, and not through kslccr again.
Status kslc_reopen(UserFile& unit) {
  const bool reads = unit.mode == UnitMode::read;
  LineFile file = reads ? kslcop(unit.name) : kslcap(unit.name);
  if (!file) return Status::failed;
  // KSLURD counts one for each successful kslcrd, so the same number of calls leads back to the
  // same place: after 3 reads, three results are dropped and the next is the fourth.
  for (std::int32_t line = 0; reads && line < unit.lines; ++line) {
    if (!kslcrd(file)) return Status::failed;
  }
  // The unit takes the file only now, so a failure above leaves it as it was and a later call can
  // try again.
  unit.file = std::move(file);
  return Status::ok;
}

void count_line(UserFile& unit) {
  ++unit.lines;
  changes.state = true;
}

}  // namespace

std::array<UserFile, user_file_count>& user_files() { return units; }

void UFLBD() { units = {}; }

Result<int, OpenOutcome> KSLUOP(std::string_view name, UnitMode mode) {
  const auto unit = std::ranges::find(units, UnitMode::free, &UserFile::mode);
  if (unit == units.end()) return OpenOutcome::no_unit;
  // A claimed unit stored as `free` would be handed out again by the search above.
  if (mode == UnitMode::free) mode = UnitMode::append;
  const std::string path = ANAME(sub_env(name), PathCode::file);
  // This must come before open_as, which may create the file that another unit is using.
  if (const OpenOutcome clash = check_sharing(path, mode); clash != OpenOutcome::ok) return clash;
  auto file = open_as(path, mode);
  if (!file) return file.error();
  *unit = {mode, 0, path, std::move(*file)};
  changes.state = true;
  return static_cast<int>(unit - units.begin()) + 1;
}

UnitLine KSLURD(std::string_view unit_text) {
  UserFile* unit = unit_numbered(unit_text);
  if (!unit) return {ReadOutcome::bad_unit};
  if (unit->mode != UnitMode::read) return {ReadOutcome::not_for_reading};
  if (!unit->file && kslc_reopen(*unit) != Status::ok) return {ReadOutcome::cannot_reopen};
  auto line = kslcrd(unit->file);
  if (!line) return {line.error() == LineError::end ? ReadOutcome::end : ReadOutcome::failed};
  count_line(*unit);
  // Braced initialisers run from left to right, so the size is taken before the text is moved
  // away.
  return {line->size() < line_capacity ? ReadOutcome::ok : ReadOutcome::continued,
          std::move(*line)};
}

WriteOutcome KSLUWR(std::string_view unit_text, std::string_view line) {
  UserFile* unit = unit_numbered(unit_text);
  if (!unit) return WriteOutcome::bad_unit;
  if (unit->mode != UnitMode::write && unit->mode != UnitMode::append) {
    return WriteOutcome::not_for_writing;
  }
  if (!unit->file && kslc_reopen(*unit) != Status::ok) return WriteOutcome::cannot_reopen;
  if (kslcwr(unit->file, line) != Status::ok) return WriteOutcome::failed;
  count_line(*unit);
  return WriteOutcome::ok;
}

CloseOutcome KSLUCL(std::string_view unit_text) {
  changes.state = true;
  unit_text = trim(unit_text);
  // The typed text must be a beginning of "-ALL", so "-A" and "-al" will do; the length test keeps
  // out a lone "-" and empty text.
  if (unit_text.size() >= 2 && starts_with_ignoring_case("-ALL", unit_text)) {
    UFLBD();
    return CloseOutcome::ok;
  }
  if (!DECINT(unit_text)) return CloseOutcome::bad_unit;
  UserFile* unit = unit_numbered(unit_text);
  if (!unit) return CloseOutcome::out_of_range;
  if (unit->mode == UnitMode::free) return CloseOutcome::not_open;
  *unit = {};
  return CloseOutcome::ok;
}

void KSLUCA() {
  trace("Closing user-files");
  for (UserFile& unit : units)
    unit.file.reset();
}

void KSLULS() {
  constexpr std::string_view access_letters = " RWA";
  bool any = false;
  for (int number = 1; number <= user_file_count; ++number) {
    const UserFile& unit = units[number - 1];
    if (unit.mode == UnitMode::free) continue;
    any = true;
    // An append shows "+" before its count, because the count starts at the opening and not at the
    // top of the file.
    INFORM("Unit %1,5% Record %4%%2,5% Access %3,5% File %5%", number, unit.lines,
           access_letters[static_cast<std::size_t>(unit.mode)],
           unit.mode == UnitMode::append ? '+' : ' ', unit.name);
  }
  if (!any) INFORM("No user-files open");
}

}  // namespace zor::ksl
