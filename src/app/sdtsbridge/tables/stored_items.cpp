/*
 * Answers questions about the items that a module's stored rows describe, and puts redefined items
 * back into a table. All of it reads the same list of rows, whose order matters: a redefined item
 * is tied to an ordinary one that comes before it. The pointers handed out lead into that list and
 * hold only while it stays unchanged.
 */
#include "app/sdtsbridge/tables/stored_items.h"

#include <algorithm>
#include <optional>

#include "app/sdtsbridge/tables/tables.h"
#include "support/text.h"

namespace zor::sdts {

const ItemDefinition* StoredItems::aidf_item_def(std::string_view module,
                                                 std::string_view label) const {
  // An empty label would otherwise match a row that has none.
  if (label.empty()) return nullptr;
  const auto find = [&](auto name_of) {
    return std::ranges::find_if(rows_, [&](const StoredItem& row) {
      return row.module == module && !row.item.redefined && name_of(row) == label;
    });
  };
  // The label decides: one item may have been given the name of another as its label.
  auto found = find([](const StoredItem& row) -> auto& { return row.label; });
  if (found == rows_.end())
    found = find([](const StoredItem& row) -> auto& { return row.item.name; });
  return found == rows_.end() ? nullptr : &found->item;
}

StoredPresence StoredItems::aidf_table_item(std::string_view extension,
                                            std::string_view item) const {
  StoredPresence presence = StoredPresence::no_table;
  for (const StoredItem& row : rows_) {
    // Without a dot, rfind gives npos, and adding 1 wraps to 0, so the whole name is compared.
    const std::string_view own = std::string_view(row.table).substr(row.table.rfind('.') + 1);
    if (!equal_ignoring_case(extension, own)) continue;
    if (row.item.name == item) return StoredPresence::item;
    // The search goes on, for a later row of the same table may still hold the item.
    presence = StoredPresence::table_only;
  }
  return presence;
}

std::vector<Redefinition> StoredItems::redefinitions(std::string_view module) const {
  std::vector<Redefinition> found;
  std::vector<const ItemDefinition*> ordinary;
  for (const StoredItem& row : rows_) {
    if (row.module != module) continue;
    if (!row.item.redefined) {
      ordinary.push_back(&row.item);
      continue;
    }
    // Goes backwards to the nearest ordinary item that starts at or before the redefined one: with
    // items at 1, 5 and 9, one at 6 belongs to that at 5. Without such an item the redefinition is
    // left out.
    const auto base = std::find_if(ordinary.rbegin(), ordinary.rend(), [&](const auto* item) {
      return item->position <= row.item.position;
    });
    if (base != ordinary.rend()) found.push_back({&row.item, *base});
  }
  return found;
}

Result<std::vector<std::string>> StoredItems::add_redefinitions(std::string_view module,
                                                                TableHandle table) const {
  std::vector<std::string> to_index;
  for (const auto& [stored, base] : redefinitions(module)) {
    const std::optional<ItemDescriptor> base_now = DABEXI(table, base->name);
    // A base that the table does not have gives no position to count from, so its redefinition is
    // passed over.
    if (!base_now) continue;
    ItemDefinition item = *stored;
    // Keeps the distance from the base, which may have moved: stored at 5 and 7, with the base now
    // at 21, the item goes to 23.
    item.position = base_now->position + (stored->position - base->position);
    item.indexed = false;
    const AddItemStatus added = dabl_add_item(table, item);
    if (!is_added_or_taken(added)) return Status::failed;
    // An item that the table had already is accepted, but only a newly added one is named for
    // indexing.
    if (added == AddItemStatus::ok && stored->indexed) to_index.push_back(item.name);
  }
  return to_index;
}

}  // namespace zor::sdts
