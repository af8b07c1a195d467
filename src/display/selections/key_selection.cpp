/*
 * Changes a selection set by the values found in chosen records of a key table. SELKEY opens the
 * target, checks both items, reads the set into the current bitmap and combines it with the keys,
 * by feature number through SELIID or by value through DABKEY; then it recounts and writes the
 * set. SELIID works on the current bitmap only, so the set must be read before it is called and
 * written afterwards.
 */
#include "display/selections/key_selection.h"

#include <array>
#include <cmath>
#include <utility>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/key_selection.h"
#include "support/text.h"

namespace zor::drawing::selections {
namespace {

/// The table words of the messages, by class.
constexpr std::array<std::string_view, 12> table_words = {"",    "PAT", "AAT", "PAT", "NAT", "TIC",
                                                          "TAT", "SEC", "RAT", "",    "",    "RPL"};

std::string_view table_word(std::int32_t selection_class) {
  const auto index = static_cast<std::size_t>(selection_class);
  return index < table_words.size() ? table_words[index] : "";
}

// Sets status only on failure, so the caller must start it at ok.
Table open_target(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                  KeyStatus& status) {
  if (selection_class == 0) {
    auto table = DABOPN(DABPTH(name));
    if (!table) {
      NONFTL("Cannot open DABL file %1%", name);
      status = KeyStatus::no_table;
    }
    return table;
  }
  auto table = DABOAT(name, FeatureClass{selection_class}, subclass);
  if (!table) {
    NONFTL("Cannot open %1% file for cover %2%", table_word(selection_class),
           ANAME(name, PathCode::directory));
    status = KeyStatus::no_attribute_table;
  }
  return table;
}

// Both item names must arrive in upper case. Where DABZOR gives the name ROADS, item ROADS#
// selects by number and ROADS-ID by value; for class 8 the key item alone can decide.
bool keys_by_number(std::string_view name, std::int32_t selection_class, std::string_view item,
                    std::string_view key_item) {
  if (selection_class == 8 && key_item == "ROUTELINK#") return true;
  return selection_class != 0 && item == std::string(trim_right(DABZOR(name).name)) + "#";
}

/// Whether nothing can change: adding to a whole set, taking from an empty one.
bool changes_nothing(KeyOperator op, SelectionCounts counts) {
  return op == KeyOperator::add ? counts.selected == counts.total : counts.selected == 0;
}

}  // namespace

InternalIdStatus SELIID(TableHandle keys, const ItemDescriptor& key_item, std::int32_t total,
                        KeyOperator op, Bitmap chosen) {
  if (key_item.type != ItemType::integer && key_item.type != ItemType::binary) {
    NONFTL("Internal ID format must be B or I");
    return InternalIdStatus::wrong_type;
  }
  SELOPR(static_cast<std::int32_t>(op));
  const auto numbers = BITCRE();
  Record row = DABIBF(keys);
  const auto count = record_count(keys);
  // The bitmap may have bits past the last record, as a complement can; the test against count
  // ends the scan there.
  for (auto k = BITNXT(chosen, 1); k != 0 && k <= count; k = BITNXT(chosen, k + 1)) {
    const auto read = DABGET(keys, k, row);
    if (read == ReadStatus::deleted) continue;
    if (read != ReadStatus::ok) {
      MESRTN("SELIID");
      FATAL("Error reading DABL file");
    }
    // The fraction is cut before the range test: with a total of 50, 50.9 counts as 50, while 0.9
    // becomes 0 and is refused.
    const auto number = std::trunc(std::as_const(row).number(key_item));
    if (number < 1 || number > total) {
      NONFTL("Invalid internal ID (%1%) in key file", static_cast<std::int64_t>(number));
      // The current bitmap is still unchanged here, since the numbers are combined with it only
      // after the loop.
      return InternalIdStatus::out_of_range;
    }
    static_cast<void>(BITSET(*numbers, static_cast<std::int32_t>(number), true));
  }
  const auto current = SELBIT();
  // With 1, 2 and 3 selected and numbers 2 and 5, add gives 1, 2, 3 and 5, reselect gives 2, and
  // unselect gives 1 and 3. The result has to land in the current bitmap, which SELKEY counts and
  // writes. SELKEY has turned unselect_unchosen into unselect by now; it would end in the default
  // branch.
  switch (op) {
    case KeyOperator::add: static_cast<void>(BITOR(*numbers, current)); break;
    case KeyOperator::reselect: static_cast<void>(BITAND(*numbers, current)); break;
    case KeyOperator::unselect:
      static_cast<void>(BITNOT(*numbers));
      static_cast<void>(BITAND(*numbers, current));
      break;
    default: MESRTN("SELIID"); FATAL("Invalid KSEL value");
  }
  return InternalIdStatus::ok;
}

KeyOutcome SELKEY(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                  std::string_view item, KeyOperator op, TableHandle keys,
                  std::string_view key_item, Bitmap chosen) {
  const auto item_name = CHRCAS(trim_right(item));
  const auto key_name = CHRCAS(trim_right(key_item));
  SELOPR(static_cast<std::int32_t>(op));
  auto status = KeyStatus::ok;
  const auto table = open_target(name, selection_class, subclass, status);
  if (!table) return {.status = status};
  const auto target_item = DABEXI(*table, item_name);
  if (!target_item && selection_class != 0) {
    NONFTL("Item %1% does not exist in %2% file for coverage %3%", item_name,
           table_word(selection_class), ANAME(name, PathCode::directory));
    return {.status = KeyStatus::no_item};
  }
  if (!target_item) NONFTL("Item %1% does not exist in DABL file", item_name);
  const auto keyed_by = DABEXI(keys, key_name);
  // The key item is reported missing only when the target item was found, so a failed call gives
  // one message.
  if (target_item && !keyed_by) NONFTL("Item %1% does not exist in DABL file", key_name);
  if (!target_item || !keyed_by) return {.status = KeyStatus::no_table_item};

  const auto total = record_count(*table);
  if (SELRD2(name, selection_class, subclass, total) != SelectStatus::ok) {
    NONFTL("Error reading bitmap");
    return {.status = KeyStatus::no_set};
  }
  auto& counts = selcmn().current.counts;
  counts = {BITCNT(SELBIT(), total), total};
  // This return skips SELWRT: an add with 5 of 5 selected, or another operator with 0 selected,
  // leaves the set as it was read.
  if (changes_nothing(op, counts)) return {.counts = counts};

  // Declared outside the branch because chosen may come to refer to this bitmap, which must then
  // last through the selection below.
  Owned<Bitmap> unchosen;
  // Becomes an unselect by the complement: with key records 1 to 4 and only 2 chosen, the keys of
  // 1, 3 and 4 are taken away.
  if (op == KeyOperator::unselect_unchosen) {
    unchosen = BITCRE();
    static_cast<void>(BITCPY(chosen, *unchosen));
    static_cast<void>(BITNOT(*unchosen));
    chosen = *unchosen;
    op = KeyOperator::unselect;
  }
  const bool done =
      keys_by_number(name, selection_class, item_name, key_name)
          ? SELIID(keys, *keyed_by, total, op, chosen) == InternalIdStatus::ok
          : DABKEY(*table, *target_item, keys, *keyed_by,
                   KeyOperation{static_cast<std::int32_t>(op)}, SELBIT(), chosen) == Status::ok;
  if (!done) {
    NONFTL("Error performing selection");
    return {.status = KeyStatus::failed};
  }
  // Recounted from the bitmap because the operation changed it; a failed operation has returned
  // before this and is not written.
  counts = {BITCNT(SELBIT(), total), total};
  SELWRT();
  return {.counts = counts};
}

}  // namespace zor::drawing::selections
