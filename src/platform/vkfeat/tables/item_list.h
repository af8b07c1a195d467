// The items of one table, always consistent, and their form in the ".nit" file. Internal.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/table.h"

namespace zor {

/// What the item "C#" is called where the table has another item of that name, as the node table of
/// a coverage called "arc" has.
[[nodiscard]] std::string spare_identifier_name(std::string_view prefix);

class ItemList {
 public:
  /// Nothing when an item is refused.
  [[nodiscard]] static std::optional<ItemList> of(std::span<const ItemDefinition> items);

  /// Nothing for bytes that `pack` cannot have written.
  [[nodiscard]] static std::optional<ItemList> unpack(std::string_view bytes);
  [[nodiscard]] std::string pack() const;

  /// Checks the item and gives it its place. It starts without an index.
  [[nodiscard]] AddItemStatus add(ItemDefinition item);

  /// Without the ordinary item of that ordinal: the items after it move up by its width. Nothing
  /// when there is no such item, or when a redefined item overlays it or the items that follow.
  [[nodiscard]] std::optional<ItemList> without(int ordinal) const;

  /// Renames "OLD#" and "OLD-ID" where they exist. False, and no change, when a new name is taken.
  [[nodiscard]] bool rename_identifiers(std::string_view old_prefix, std::string_view new_prefix);

  void mark_indexed(int ordinal) { items_.at(ordinal - 1).indexed = true; }

  /// From 1, by name or else by alternate name; 0 when there is no such item.
  [[nodiscard]] int ordinal_of(std::string_view name) const;
  /// Null when there is no such item.
  [[nodiscard]] const ItemDefinition* at(int ordinal) const;
  [[nodiscard]] const ItemDefinition* find(std::string_view name) const {
    return at(ordinal_of(name));
  }

  [[nodiscard]] std::span<const ItemDefinition> all() const { return items_; }
  [[nodiscard]] int ordinary_count() const { return ordinary_count_; }
  [[nodiscard]] int record_length() const { return record_length_; }

 private:
  [[nodiscard]] bool rename(const std::string& old_name, const std::string& new_name);
  [[nodiscard]] bool has_name(std::string_view canonical_name) const;

  std::vector<ItemDefinition> items_;
  int ordinary_count_ = 0;
  int record_length_ = 0;
};

}  // namespace zor
