/*
 * Keeps the alternate ID that stands for the user, and edits and lists the membership tables
 * behind it. Lookups go through `find_membership`, which reads the library's own table and turns
 * to the global one only when the pair is not there. Lists go through `collect_all`, which takes
 * the tables in the same order. Changes are written to the library's own table alone. The current
 * ID is one value for the whole process, set and cleared by `LIDSET`; `LIDCUR` falls back on the
 * login while it is empty.
 */
#include "display/layers/libraries/library_ids.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "display/layers/libraries/access_tables.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paging.h"
#include "platform/vkbase/system.h"
#include "support/status.h"
#include "support/text.h"

namespace zor::layers {
namespace {

constexpr std::size_t id_width = 32;
constexpr std::size_t listed_at_most = 500;
constexpr std::size_t line_width = 80;
constexpr std::size_t usable_width = 79;
constexpr std::string_view ids_table = "library.ids";

// These are positions in the list of item names that `open_ids` passes, so the two constants and
// that list must change together.
constexpr std::size_t id_item = 0;
constexpr std::size_t login_item = 1;

/// The ID that stands for the user, and its record in the table where it was found: negative in
/// the global table, 0 for none.
struct CurrentId {
  std::string id;
  std::int32_t record = 0;
};

CurrentId& current() {
  static CurrentId id;
  return id;
}

// IDs given by callers pass through here before they are stored or sought, so both sides compare
// in one form. Two IDs that differ only after the 32nd character count as the same.
std::string id_text(std::string_view id) { return upper(trim(id)).substr(0, id_width); }

// In capitals because `search` compares logins exactly with the stored ones.
std::string system_login() { return upper(chrusrC()); }

std::optional<AccessTable> open_ids(const TableName& name, TableAccess access) {
  return open_access_table(name, access, {"ID", "LOGIN"});
}

/// Where a membership was found: the record number, negative in the global table.
struct Membership {
  // Speaks for the library's own table alone; it stays true when only the global table fails to
  // open.
  bool opened = true;
  std::int32_t record = 0;
  bool id_seen = false;  ///< Some record holds the ID, with another login.
};

/// Looks for (id, login) in one table; false when a record cannot be read.
bool search(const AccessTable& table, std::string_view id, std::string_view login, int sign,
            Membership& found) {
  return for_each_row(table, [&](std::int32_t number, const Record& row) {
    if (table.key(row, id_item) != id) return RowVisit::next;
    // Kept when the login differs, and carried over from the first table to the second, so that
    // the message can tell an unknown ID from a missing membership.
    found.id_seen = true;
    // Logins are stored in capitals and compared as stored.
    if (trim(row.text(table.items[login_item])) != login) return RowVisit::next;
    // The sign tells the table and the size tells the record: record 7 is kept as 7 from the
    // library's own table and as -7 from the global one.
    found.record = sign * number;
    return RowVisit::stop;
  });
}

Membership find_membership(std::string_view location, std::string_view id, std::string_view login) {
  Membership found;
  const auto own = open_ids(access_table(location, ids_table), TableAccess::read);
  // An unreadable record in the library's own table counts like a table that cannot be opened, and
  // drops what was found up to then.
  if (!own || !search(*own, id, login, 1, found)) return {false};
  // The library's own table wins: a pair recorded in both gets the positive number, which `LIDDRP`
  // can delete.
  if (found.record != 0) return found;
  const auto global = open_ids(global_id_table(), TableAccess::read);
  // An unreadable global table ends the search as a missing one does.
  if (global) static_cast<void>(search(*global, id, login, -1, found));
  return found;
}

/// The login that `login` names: the user running this when it is blank.
std::string login_of(std::string_view login) {
  return is_blank(login) ? system_login() : upper(trim(login));
}

void report_not_member(const Membership& found, std::string_view id, std::string_view login) {
  if (!found.id_seen) {
    NONFTL("%1% not found.", id);
  } else if (is_blank(login)) {
    NONFTL("%1% %2% not a member of %3%.", "You", "are", id);
  } else {
    NONFTL("%1% %2% not a member of %3%.", trim(login), "is", id);
  }
}

/// The membership of (id, login), reported as `LIDSET` reports it when `messages` is on.
Membership checked_membership(std::string_view location, std::string_view id,
                              std::string_view login, IdMessages messages) {
  const auto found = find_membership(location, id, login_of(login));
  if (messages == IdMessages::off) return found;
  if (!found.opened) {
    NONFTL("Unable to open LIBRARY.IDS");
  } else if (found.record == 0) {
    // The login goes in as the caller gave it, not as `login_of` resolves it, since a blank one
    // selects the wording "You are not a member of".
    report_not_member(found, id, login);
  }
  return found;
}

IdStatus membership_status(const Membership& found) {
  // Tested first, because the record is 0 in this case as well.
  if (!found.opened) return IdStatus::not_opened;
  return found.record == 0 ? IdStatus::not_member : IdStatus::ok;
}

/// Adds the distinct values that `value_of` gives for the records of one table; false once one
/// more than `maximum` was met.
bool collect(const AccessTable& table, std::size_t maximum,
             const std::function<std::optional<std::string>(const Record&)>& value_of,
             std::vector<std::string>& names) {
  bool room = true;
  const bool readable = for_each_row(table, [&](std::int32_t, const Record& row) {
    auto value = value_of(row);
    if (!value || std::ranges::find(names, *value) != names.end()) return RowVisit::next;
    // Reached only by a value not yet listed, so repeats never overflow: with a maximum of 2 and
    // the values A, B, A, C, the second A is skipped and C ends the scan.
    if (names.size() == maximum) {
      room = false;
      return RowVisit::stop;
    }
    names.push_back(std::move(*value));
    return RowVisit::next;
  });
  return room || !readable ? room : false;
}

IdNames collect_all(
    std::string_view location, std::size_t maximum,
    const std::function<std::optional<std::string>(const AccessTable&, const Record&)>& value_of) {
  IdNames result;
  // Both tables add to the same `names`, so a value found in both is listed once and `maximum`
  // covers the two together. When the library's own table already overflows, the global one is not
  // read.
  for (const bool global : {false, true}) {
    const auto table =
        open_ids(global ? global_id_table() : access_table(location, ids_table), TableAccess::read);
    if (!table) {
      // Only the library's own table is required; without the global one the list simply ends,
      // with status `ok`.
      if (!global) result.status = IdListStatus::not_opened;
      return result;
    }
    const auto of_row = [&](const Record& row) { return value_of(*table, row); };
    if (!collect(*table, maximum, of_row, result.names)) {
      result.status = IdListStatus::truncated;
      return result;
    }
  }
  return result;
}

/// Lines of `line_width` with the names in columns of the longest name and two blanks.
Status write_columns(const std::vector<std::string>& names) {
  std::size_t longest = 0;
  for (const auto& name : names)
    longest = std::max(longest, trim(name).size());
  const std::size_t width = longest + 2;
  // With a longest name of 10 the columns are 12 wide and 79 / 12 gives 6 of them. A width above
  // 79 would give 0, and a step of 0 would keep the loop below from ending, hence the lower bound
  // of 1.
  const std::size_t per_line = std::max<std::size_t>(1, usable_width / width);
  const PagedListing listing;
  for (std::size_t first = 0; first < names.size(); first += per_line) {
    std::string line(line_width, ' ');
    for (std::size_t column = 0; column < per_line && first + column < names.size(); ++column) {
      const auto name = std::string_view(names[first + column]).substr(0, width);
      const std::size_t at = column * width;
      // Takes out as many characters as it puts in, so the line keeps its 80 characters and a
      // longer name is cut at the edge.
      line.replace(at, std::min(name.size(), line_width - at), name.substr(0, line_width - at));
    }
    if (P23WRT(line) != Status::ok) return Status::failed;
  }
  return Status::ok;
}

}  // namespace

IdStatus LIDSET(std::string_view location, std::string_view id, std::string_view login,
                IdMessages messages) {
  // Answered before a table is opened, so the location may be empty here.
  if (is_blank(id)) {
    current() = {};
    return IdStatus::ok;
  }
  const auto wanted = id_text(id);
  const auto found = checked_membership(location, wanted, login, messages);
  // Another login's membership does not make the ID the caller's.
  if (found.record != 0 && login_of(login) == system_login()) current() = {wanted, found.record};
  // When the pair was not found, the ID that was current before the call still is.
  return membership_status(found);
}

IdStatus LIDADD(std::string_view location, std::string_view id, std::string_view login) {
  const auto wanted = id_text(id);
  const auto who = login_of(login);
  // Uses the silent lookup, since a pair that is not found is the normal case here and must not be
  // reported.
  const auto found = find_membership(location, wanted, who);
  if (!found.opened) {
    NONFTL("Unable to open LIBRARY.IDS");
    return IdStatus::not_opened;
  }
  // A pair held by the global table counts as recorded too, so it is not copied into the library's
  // own table.
  if (found.record != 0) return IdStatus::not_member;
  auto table = open_ids(access_table(location, ids_table), TableAccess::write);
  bool written = false;
  if (table) {
    Record row = DABIBF(*table->table);
    // Each step runs only if the one before succeeded, so a value that cannot be encoded keeps the
    // record from being put. The record goes one past the last: with 4 records it becomes number
    // 5. A failed close counts as a failed write.
    written = row.set(table->items[id_item], wanted) == EncodeStatus::ok &&
              row.set(table->items[login_item], who) == EncodeStatus::ok &&
              DABPUT(*table->table, record_count(*table->table) + 1, row) == Status::ok &&
              table->table.close() == Status::ok;
  }
  if (!written) {
    NONFTL("Unable to write to LIBRARY.IDS");
    return IdStatus::not_opened;
  }
  return IdStatus::ok;
}

IdStatus LIDDRP(std::string_view location, std::string_view id, std::string_view login) {
  const auto found = checked_membership(location, id_text(id), login, IdMessages::on);
  // Covers a table that could not be opened as well as a missing pair; both have been reported by
  // the lookup.
  if (found.record == 0) return membership_status(found);
  if (found.record < 0) {
    NONFTL("Entry in master LIBRARY.IDS table - not dropped.");
    return IdStatus::in_global;
  }
  auto table = open_ids(access_table(location, ids_table), TableAccess::write);
  // Deletes by the number that the lookup found, so nothing may renumber the records between the
  // two openings.
  if (!table || DABDEL(*table->table, found.record) != Status::ok ||
      table->table.close() != Status::ok) {
    NONFTL("Unable to write to LIBRARY.IDS");
    return IdStatus::not_opened;
  }
  return IdStatus::ok;
}

IdDeleteStatus LIDDEL(std::string_view location, std::string_view id) {
  const auto wanted = id_text(id);
  // With no ID set, `LIDCUR` gives the login, so an ID spelled like the user's own login is
  // refused as well: SMITH cannot delete SMITH.
  if (wanted == LIDCUR()) {
    NONFTL("You can't drop the currently set ID!");
    return IdDeleteStatus::current;
  }
  auto table = open_ids(access_table(location, ids_table), TableAccess::write);
  if (!table) {
    NONFTL("Unable to open LIBRARY.IDS");
    return IdDeleteStatus::not_opened;
  }
  std::size_t deleted = 0;
  bool written = for_each_row(*table, [&](std::int32_t number, const Record& row) {
    if (table->key(row, id_item) != wanted) return RowVisit::next;
    if (DABDEL(*table->table, number) != Status::ok) return RowVisit::stop;
    ++deleted;
    return RowVisit::next;
  });
  // The close stands first in the expression so that it runs even when the scan has failed.
  written = table->table.close() == Status::ok && written;
  if (!written) {
    NONFTL("Unable to write to LIBRARY.IDS");
    return IdDeleteStatus::not_opened;
  }
  // Must follow the close, as it reads the library's table afresh. That table has no matches left
  // by now, so a name found here comes from the global one, and a maximum of 1 is enough to show
  // it.
  const auto left = LIDLGN(location, wanted, 1);
  if (left.status != IdListStatus::not_opened && !left.names.empty()) {
    WARN("Entries for %1% are still present in the Global LIBRARY.IDS table.", wanted);
  } else if (deleted == 0) {
    NONFTL("Alternate ID %1% not found!", wanted);
    return IdDeleteStatus::not_found;
  }
  return IdDeleteStatus::ok;
}

IdNames LIDALL(std::string_view location, std::size_t maximum) {
  return collect_all(location, maximum, [](const AccessTable& table, const Record& row) {
    return std::optional(table.key(row, id_item));
  });
}

IdNames LIDLGN(std::string_view location, std::string_view id, std::size_t maximum) {
  const auto wanted = id_text(id);
  return collect_all(
      location, maximum,
      [&](const AccessTable& table, const Record& row) -> std::optional<std::string> {
        // A record without a value is passed over and does not count towards the maximum.
        if (table.key(row, id_item) != wanted) return std::nullopt;
        return table.key(row, login_item);
      });
}

IdListStatus LIDLST(std::string_view location, std::string_view id) {
  auto listed =
      is_blank(id) ? LIDALL(location, listed_at_most) : LIDLGN(location, id, listed_at_most);
  if (listed.status == IdListStatus::not_opened) {
    NONFTL("Unable to open LIBRARY.IDS");
    return listed.status;
  }
  if (listed.status == IdListStatus::truncated) {
    WARN("More than %1% entries, listing truncated.", listed_at_most);
  }
  // Sorting follows the cut, so a truncated listing shows the first 500 names met and not the
  // first 500 of the alphabet.
  std::ranges::sort(listed.names);
  // A listing that breaks off is not treated as a failure; a truncated one answers `ok` too, after
  // its warning.
  static_cast<void>(write_columns(listed.names));
  return IdListStatus::ok;
}

std::string LIDCUR() {
  const auto& id = current().id;
  return id.empty() ? system_login() : id;
}

}  // namespace zor::layers
