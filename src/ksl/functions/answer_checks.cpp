/*
 * Tests a typed answer against what exists, be it a file, a directory, a table, an item or a value
 * in a record, and rewrites it when it is accepted. FUNVFL sends tables to complete_table and the
 * other kinds to complete_file, while FUNVIT and FUNVUN open the dataset's table through FUNOIT
 * and look the item up there. The answer is both input and output, and it is assigned only once
 * the checks have passed, so a refused answer keeps the text that was typed.
 */
#include "ksl/functions/answer_checks.h"

#include <optional>
#include <vector>

#include <fmt/format.h>

#include "platform/vkbase/dates.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/relates.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/text.h"
#include "zorlib/libraries/table_specification.h"

namespace zor::ksl {
namespace {

std::string_view wildcard_or_all(std::string_view wildcard) {
  return is_blank(wildcard) ? std::string_view("*") : wildcard;
}

/// The entry of the wildcard's directory that a name without extension stands for.
std::optional<std::string> entry_without_extension(const FileChoice& request,
                                                   std::string_view answer) {
  // The wildcard supplies both the directory to read and the extension to expect: with "*.txt",
  // the answer "Roads" gives the pattern "roads.txt". A wildcard without an extension allows any.
  const std::string resolved = ANAME(wildcard_or_all(request.wildcard), PathCode::file);
  std::string extension = EEXTSN(EFILE(resolved));
  if (extension.empty()) extension = ".*";
  const std::string pattern = CHRLOW(ENAME(answer) + extension);
  const auto entries = DOPEN(EDIR(resolved));
  if (!entries) return std::nullopt;
  for (const ListedFile& entry : *entries) {
    // Sub-kind 1 wants files, and the others want entries that are not files.
    const bool is_kind =
        request.code.sub_kind == 1 ? entry.kind == EntryKind::file : entry.kind != EntryKind::file;
    if (is_kind &&
        (equal_ignoring_case(entry.name, ENAME(answer)) || CHRMWD(entry.name, pattern))) {
      return entry.name;
    }
  }
  return std::nullopt;
}

bool complete_file(std::string& answer, const FileChoice& request) {
  // Sub-kind 4 is accepted as typed, without a look at the disk; FUNVFL still puts it in its
  // handed-back form.
  if (request.code.sub_kind == 4) return true;
  std::string name = answer;
  if (request.form == NameForm::without_extension) {
    const auto entry = entry_without_extension(request, answer);
    if (!entry) return false;
    name = *entry;
  }
  // The name is looked for in the wildcard's directory, since the list was made from there.
  const std::string candidate = ANAME(EJOIN(EDIR(request.wildcard), name), PathCode::file);
  const int sub_kind = request.code.sub_kind;
  const bool exists = sub_kind == 1   ? aexistC(candidate)
                      : sub_kind == 2 ? dexistC(candidate)
                                      : FUNEXI(candidate, "", {kinds::file_system, 3});
  if (!exists) return false;
  answer = ANAME(candidate, sub_kind == 1 ? PathCode::file : PathCode::directory);
  return true;
}

/// A table of a managed library, named as that library names it: nothing when the answer names
/// no such table, or none that is there.
std::optional<std::string> managed_table(std::string_view answer) {
  // A name without "@" can't be a managed one, so it is spared the split and goes on as an
  // ordinary table.
  if (answer.find('@') == std::string_view::npos) return std::nullopt;
  const auto place = tabspec_splitC(answer);
  if (!place || DABEXF(place->table) == TableExistence::none) return std::nullopt;
  return tabspec_joinC(place->home, place->table);
}

bool complete_table(std::string& answer, const FileChoice& request) {
  // A managed library is tried first, for whole names only; if it has no such table, the answer is
  // read as an ordinary name below.
  if (request.form == NameForm::whole) {
    if (const auto specification = managed_table(answer)) {
      answer = lower(*specification);
      return true;
    }
  }
  const TableName place = DABPTH(wildcard_or_all(request.wildcard));
  std::optional<TableName> table;
  if (request.form == NameForm::without_extension) {
    const auto directory = DABOD0(DABBD0(place));
    // A directory that can't be read counts as an empty one, so the answer is refused.
    for (const DirectoryEntry& entry : directory.value_or(std::vector<DirectoryEntry>())) {
      // Entries marked deleted remain in the listing and must be skipped. A match here is enough,
      // with no further existence test.
      if (!entry.deleted &&
          (entry.name == upper(answer) || CHRMWD(entry.name, std::string(answer) + ".*"))) {
        table = place.sibling(entry.name);
        break;
      }
    }
  } else {
    table = DABPTH(answer);
    if (!is_blank(request.wildcard) && trim(request.wildcard) != "*") {
      // A wildcard that says more than "*" fixes the place, so its directory replaces the one read
      // from the answer.
      table->directory = place.directory;
    }
    if (DABEXF(*table) == TableExistence::none) table.reset();
  }
  if (!table) return false;
  answer =
      handed_back_name({ANAME(table->directory, PathCode::directory), table->user, table->name});
  return true;
}

}  // namespace

bool FUNVFL(std::string& answer, const FileChoice& choice) {
  const bool accepted = choice.code.kind == kinds::table ? complete_table(answer, choice)
                                                         : complete_file(answer, choice);
  // complete_table has already built the final form of a table's name, so just the other kinds are
  // converted here.
  if (accepted && choice.code.kind != kinds::table) answer = as_handed_back(answer);
  return accepted;
}

/// Whether the table of a dataset has an item of that name and of the wanted type. The name is
/// then in capitals.
bool FUNVIT(std::string& answer, const Dataset& dataset, int item_type, ItemSelection side,
            ChoiceFlags options) {
  const Table table = FUNOIT(dataset.name, dataset.text, dataset.code);
  if (!table) return false;
  // The setting is changed for this one lookup and put back before the result is tested, so that
  // no early return can leave it changed.
  DABXTD(false);
  const ItemLookup found = DABEX2(*table, answer);
  DABXTD(true);
  if (!found) return false;
  const int type = static_cast<int>(found.item.type);
  // The value 1 admits every type, as any_item_type does. For non_character_items the type number
  // must be above 2, and another value must equal the item's type.
  const bool is_wanted = item_type == any_item_type || item_type == 1 ? true
                         : item_type == non_character_items           ? type > 2
                                                                      : type == item_type;
  // A list of one side offers only its items, unless it also offered to type another.
  const bool on_side = options.other || side == ItemSelection::all ||
                       (found.kind == ItemKind::redefined) == (side == ItemSelection::redefined);
  if (!is_wanted || !on_side) return false;
  answer = upper(answer);
  return true;
}

/// Whether some record holds the typed value; a number then becomes the record's, as the item
/// shows it.
bool FUNVUN(std::string& answer, const Dataset& dataset, std::string_view item_name) {
  // The typed text is first read as the item's type, then written the way the item shows it, and
  // the records are compared with that text one by one until the first match.
  const Table table = FUNOIT(dataset.name, dataset.text, dataset.code);
  if (!table) return false;
  const ItemLookup found = DABEX2(*table, item_name);
  if (!found) return false;
  const ItemDescriptor& item = found.item;
  Record row = DABIBF(*table);
  const auto read_typed = [&]() -> std::optional<double> {
    // The 0 just marks a text answer as readable; text is compared as typed, not through this
    // number.
    if (item.is_text()) return 0;
    // A whole-number item holds no fraction: 3.7 is no value of it, not 3.
    if (item.type == ItemType::integer || item.type == ItemType::binary) {
      const auto whole = DECINT(answer);
      return whole ? std::optional<double>(*whole) : std::nullopt;
    }
    if (item.type != ItemType::date) return DECSTR(answer);
    const auto date = DTENUM(answer, MESRDF());
    return date ? std::optional<double>(*date) : std::nullopt;
  };
  const auto typed = read_typed();
  if (!typed) return false;
  // Numbers are compared as shown, not as stored: if the item shows two decimals, a typed 3.14
  // matches a record that holds 3.141.
  const auto shown = [&](double value) { return std::string(trim(number_shown(value, item))); };
  const std::string wanted = item.is_text() ? answer : shown(*typed);
  for (int number = 1; number <= record_count(*table); ++number) {
    // Records count from 1. One that can't be read, or whose value can't be decoded, is passed
    // over and does not end the search.
    if (DABGET(*table, number, row) != ReadStatus::ok) continue;
    const ItemValue value = DABDEC(row, item);
    if (!value) continue;
    const std::string held = item.is_text() ? std::string(value.text) : shown(value.number);
    if (held == wanted) {
      answer = held;
      return true;
    }
  }
  return false;
}

}  // namespace zor::ksl
