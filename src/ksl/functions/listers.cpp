/*
 * Fills the shared choice list with the names of datasets, files, tables or items, or with the
 * values of one item. `FUNLCV` and `FUNLFL` walk a directory and keep the entries that match, and
 * `FUNLFL` hands tables on to `FUNLIN`, which walks a table directory. `FUNLIT` and `FUNLUI` open
 * a table through `FUNOIT` and read its item definitions or its records. When that fails they ask
 * `is_damaged_dataset_table`, so that a failure is reported once. Since every listing replaces the
 * choice list, a caller has to use the entries before it starts another.
 */
#include "ksl/functions/listers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "ksl/functions/choices/choice_list.h"
#include "ksl/functions/existence.h"
#include "ksl/state/search_path.h"
#include "platform/vkbase/dates.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/relates.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

// The workspace test is made only for a directory that exists.
bool is_workspace(std::string_view directory) { return dexistC(directory) && WRKEXI(directory); }

// Gives an empty table for whatever stands in the way: no subclass where the class needs one, no
// coverage, or a class that has no table. Annotation has subclasses too, but may be asked for
// without one.
Table feature_table(std::string_view name, std::string_view text, DatasetCode code) {
  const auto feature_class = static_cast<FeatureClass>(code.sub_kind);
  if (has_subclasses(feature_class) && feature_class != FeatureClass::annotation &&
      is_blank(text)) {
    return {};
  }
  const auto cover = coverage_of(name, text, code.kind);
  if (!cover || CFCEXI(*cover, feature_class, text) != ClassState::with_table) return {};
  return DABOAT(*cover, feature_class, text);
}

// Recognises a number that did not fit its width. An empty text does not count as asterisks.
bool all_asterisks(std::string_view text) {
  return !text.empty() && text.find_first_not_of('*') == text.npos;
}

}  // namespace

// An output width below 1 is taken as 1, and a negative number of decimals as none. The casts to
// integers need a finite value, which `list_values` sees to.
std::string number_shown(double value, const ItemDescriptor& item) {
  const auto width = static_cast<std::size_t>(std::max(item.output_width, 1));
  switch (item.type) {
    case ItemType::date:
      // A date that cannot be shown becomes an empty string, which `append_distinct` then leaves
      // out.
      return DTECHR(static_cast<std::int32_t>(value), MESRDF(), width).value_or(std::string());
    case ItemType::integer:
    case ItemType::binary: return CHRINT(static_cast<std::int64_t>(value), width);
    default: return CHRNUM(value, std::max(item.decimals, 0), width);
  }
}

namespace {

// Only the last entry is compared, so the values have to arrive in order. This catches different
// numbers that look alike when shown: with two decimals, 1.231 and 1.234 both give 1.23, and they
// are neighbours once sorted.
void append_distinct(std::string text) {
  text = std::string(trim(text));
  if (text.empty() || all_asterisks(text)) return;
  const auto entries = choice_list();
  if (entries.empty() || entries.back() != text) append_choice(text);
}

// Reads the whole table before it lists anything, as the order is known only at the end. The set
// both sorts the numbers and drops repeated ones. Texts are ordered by `CHRCOL`, so `seen` only
// drops the repeated ones and the vector is sorted afterwards.
void list_values(TableHandle table, const ItemDescriptor& item) {
  std::set<double> numbers;
  std::vector<std::string> texts;
  std::set<std::string> seen;
  Record row = DABIBF(table);
  for (int number = 1; number <= record_count(table); ++number) {
    const ReadStatus read = DABGET(table, number, row);
    if (read == ReadStatus::deleted) continue;
    // A record that cannot be read ends the reading, but the values found up to there are still
    // listed.
    if (read != ReadStatus::ok) break;
    const ItemValue value = DABDEC(row, item);
    // A number that is not finite is damage, and could not be ordered among the others.
    if (!value || (!item.is_text() && !std::isfinite(value.number))) continue;
    if (!item.is_text()) {
      numbers.insert(value.number);
    } else if (seen.emplace(value.text).second) {
      texts.emplace_back(value.text);
    }
  }
  if (item.is_text()) {
    std::ranges::sort(texts,
                      [](std::string_view a, std::string_view b) { return CHRCOL(a, b) < 0; });
    for (std::string& text : texts)
      append_distinct(std::move(text));
  } else {
    for (const double value : numbers)
      append_distinct(number_shown(value, item));
  }
}

// With 7 the types numbered above 2 pass; any other number has to equal the type's own.
bool is_wanted_type(ItemType type, int wanted) {
  if (wanted == any_item_type) return true;
  if (wanted == non_character_items) return static_cast<int>(type) > 2;
  return static_cast<int>(type) == wanted;
}

// Sub-kinds other than 1 and 2 are taken for workspaces. The drives, 4, do not get here, because
// `FUNLFL` answers them earlier. The entry has only a name, so the workspace test needs it joined
// to its directory.
bool is_wanted_entry(const ListedFile& entry, std::string_view directory, int sub_kind) {
  switch (sub_kind) {
    case 1: return entry.kind == EntryKind::file;
    case 2: return entry.kind == EntryKind::directory;
    default:
      return entry.kind == EntryKind::directory && is_workspace(EJOIN(directory, entry.name));
  }
}

std::string entry_name(std::string_view name, NameForm form) {
  return form == NameForm::without_extension ? ENAME(name) : std::string(name);
}

}  // namespace

ListStatus FUNLCV(std::string_view directory, std::string_view pattern, std::string_view text,
                  DatasetCode code) {
  CHLCLR();
  // Tins and images may lie in any directory, while the other kinds are looked for only in a
  // workspace.
  const bool takes_any_directory = code.kind == kinds::tin || code.kind == kinds::image;
  if (!dexistC(directory)) {
    NONFTL("Directory does not exist");
    return ListStatus::no_directory;
  }
  // A directory that is no workspace simply holds no such datasets: the list is empty and the
  // status is still `ok`.
  if (!takes_any_directory && !WRKEXI(directory)) return ListStatus::ok;
  const auto entries = DOPEN(directory);
  if (!entries) {
    NONFTL("Error opening directory");
    return ListStatus::cannot_open;
  }
  // The tables of a feature class are looked up once for each entry.
  const TableDirectorySnapshot snapshot;
  for (const ListedFile& entry : *entries) {
    // An image may be a plain file; a dataset of another kind has to be a directory.
    const bool may_be = entry.kind == EntryKind::directory || code.kind == kinds::image;
    if (!may_be || !SRCOKF(entry.name) || !CHRMWD(entry.name, pattern)) continue;
    // `FUNEXI` is asked last, only for entries whose names have passed. It needs the joined path,
    // but the choice is the bare name.
    if (FUNEXI(EJOIN(directory, entry.name), text, code)) append_choice(entry.name);
  }
  return ListStatus::ok;
}

ListStatus FUNLIN(const TableName& place, std::string_view pattern, NameForm form) {
  CHLCLR();
  const auto directory = DABOD0(DABBD0(place));
  if (!directory) {
    NONFTL("Error opening DABL directory");
    return ListStatus::cannot_open;
  }
  for (const DirectoryEntry& entry : *directory) {
    // Deleted tables still have entries in the directory and are skipped. The pattern is matched
    // against the whole name before the extension is removed, so it may contain the extension.
    if (!entry.deleted && CHRMWD(entry.name, pattern)) append_choice(entry_name(entry.name, form));
  }
  return ListStatus::ok;
}

ListStatus FUNLFL(std::string_view wildcard, DatasetCode code, NameForm form) {
  // A blank wildcard asks for everything.
  const std::string_view asked = is_blank(wildcard) ? std::string_view("*") : wildcard;
  if (code.kind == kinds::table) {
    // `DABPTH` takes the wildcard apart like a table's path, and its name part serves as the
    // pattern. `FUNLIN` clears the choice list itself.
    const TableName tables = DABPTH(asked);
    return FUNLIN(tables, tables.name, form);
  }
  CHLCLR();
  // For the drives the wildcard plays no part.
  if (code.sub_kind == 4) {
    FUNDRV();
    return ListStatus::ok;
  }
  const auto [directory, pattern] = split_wildcard(asked);
  if (!dexistC(directory)) return ListStatus::no_directory;
  const auto entries = DOPEN(directory);
  if (!entries) return ListStatus::cannot_open;
  for (const ListedFile& entry : *entries) {
    if (is_wanted_entry(entry, directory, code.sub_kind) && CHRMWD(entry.name, pattern)) {
      append_choice(entry_name(entry.name, form));
    }
  }
  return ListStatus::ok;
}

// A sum such as `feature_class + through_library` is a kind of its own, and `feature_table` passes
// it on to `coverage_of`. A kind without a case here gives an empty table, which `FUNLIT` answers
// with `cannot_open`.
Table FUNOIT(std::string_view name, std::string_view text, DatasetCode code) {
  switch (code.kind) {
    case kinds::coverage: return DABOPN(DABNAM(DABZOR(name), TableKind::address));
    case kinds::feature_class:
    case kinds::feature_class + through_library:
    case kinds::any_class + through_database: return feature_table(name, text, code);
    case kinds::grid: return DABOAT(name, FeatureClass::grid);
    case kinds::stack: return DABOAT(name, FeatureClass::stack);
    case kinds::table: return DABOPN(DABPTH(name));
    default: return {};
  }
}

// Its cases mirror those of `FUNOIT`, and the two have to change together: a kind known only to
// `FUNOIT` would have its damaged tables reported as if they could merely not be opened.
bool is_damaged_dataset_table(std::string_view name, std::string_view text, DatasetCode code) {
  switch (code.kind) {
    case kinds::coverage: return is_damaged_table(DABNAM(DABZOR(name), TableKind::address));
    case kinds::feature_class:
    case kinds::feature_class + through_library:
    case kinds::any_class + through_database: {
      const auto cover = coverage_of(name, text, code.kind);
      return cover &&
             is_damaged_attribute_table(*cover, static_cast<FeatureClass>(code.sub_kind), text);
    }
    case kinds::grid: return is_damaged_attribute_table(name, FeatureClass::grid);
    case kinds::stack: return is_damaged_attribute_table(name, FeatureClass::stack);
    case kinds::table: return is_damaged_table(DABPTH(name));
    default: return false;
  }
}

ItemList FUNLIT(std::string_view name, std::string_view text, DatasetCode code,
                ItemSelection selection, int item_type) {
  CHLCLR();
  if (is_blank(name)) {
    NONFTL("Blank coverage name");
    return {ListStatus::blank_name};
  }
  const Table table = FUNOIT(name, text, code);
  if (!table) {
    // A damaged table has already been reported by the test itself, so the general message is left
    // out.
    if (!is_damaged_dataset_table(name, text, code)) NONFTL("Error opening dabl file");
    return {ListStatus::cannot_open};
  }
  const ItemCounts counts = DABFTI(*table);
  // Ordinary items are numbered first and redefined ones after them. With 5 ordinary and 2
  // redefined items the selections run over 1 to 5, 6 to 7, and 1 to 7.
  const int first = selection == ItemSelection::redefined ? counts.ordinary + 1 : 1;
  const int last =
      selection == ItemSelection::ordinary ? counts.ordinary : counts.ordinary + counts.redefined;
  ItemList list;
  for (int ordinal = first; ordinal <= last; ++ordinal) {
    const auto item = IRDITM(*table, ordinal);
    if (!item) break;
    if (!is_wanted_type(item->type, item_type)) continue;
    append_choice(item->name);
    // Counted after the type test, so it counts entries of the choice list and not items of the
    // table. When all items are asked for, that many entries at the front are the ordinary ones.
    if (ordinal <= counts.ordinary) ++list.ordinary_count;
  }
  return list;
}

// The two lambdas tie each message to its status. A blank name or item is answered like one that
// does not exist, before any table is opened.
UniqueValues FUNLUI(std::string_view name, std::string_view text, DatasetCode code,
                    std::string_view item) {
  CHLCLR();
  const auto no_table = [&] {
    NONFTL("Dabl file %1% does not exist", name);
    return UniqueValues{UniqueStatus::no_table};
  };
  const auto no_item = [&] {
    NONFTL("Item %1% does not exist", item);
    return UniqueValues{UniqueStatus::no_item};
  };
  if (is_blank(name)) return no_table();
  if (is_blank(item)) return no_item();
  const Table table = FUNOIT(name, text, code);
  if (!table) {
    // For a damaged table the message has been given already, so only the status is returned.
    return is_damaged_dataset_table(name, text, code) ? UniqueValues{UniqueStatus::no_table}
                                                      : no_table();
  }
  const ItemLookup found = DABEX2(*table, item);
  if (!found) return no_item();
  list_values(*table, found.item);
  // The status is `ok` even when no value could be listed, so the choice list may be empty. The
  // item goes back with it, for callers that need its type or width.
  return {UniqueStatus::ok, found.item};
}

}  // namespace zor::ksl
