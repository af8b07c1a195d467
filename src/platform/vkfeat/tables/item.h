// Items are the columns of a DABL table. A definition says everything about one; a descriptor is
// the part of it that finds and decodes the item's value in a record.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zor {

inline constexpr int max_item_name_length = 16;
inline constexpr int max_text_width = 320;
inline constexpr int date_width = 8;
inline constexpr int max_digits = 16;
inline constexpr int max_record_length = 4096;

/// The `decimals` of an item that has no fixed number of decimal places.
inline constexpr int no_decimals = -1;

enum class ItemType {
  date = 1,       ///< D: eight digits, year * 10000 + month * 100 + day.
  character = 2,  ///< C: 1 to 320 characters, blank-padded.
  integer = 3,    ///< I: a whole number in 1 to 16 characters.
  numeric = 4,    ///< N: a decimal number in 1 to 16 characters.
  binary = 5,     ///< B: a signed integer of 2 or 4 bytes.
  floating = 6,   ///< F: a real number of 4 or 8 bytes.
};

/// Where an item's value lies and how it is stored. The first four members suffice to decode it.
struct ItemDescriptor {
  int position = 0;  ///< First byte in the record, from 1; negative for an item of a related table.
  int width = 0;
  ItemType type = ItemType::character;
  int decimals = no_decimals;
  int output_width = 0;

  [[nodiscard]] bool is_text() const { return type == ItemType::character; }
  [[nodiscard]] bool is_related() const { return position < 0; }

  friend bool operator==(const ItemDescriptor&, const ItemDescriptor&) = default;
};

/// Everything a table records about an item: `{"DATA", ItemType::character, 30, 30}`.
struct ItemDefinition {
  std::string name = {};
  ItemType type = ItemType::character;
  int width = 0;
  int output_width = 0;
  int decimals = no_decimals;

  /// A redefined item takes no room of its own: it is another view of the bytes at `position`.
  bool redefined = false;
  /// First byte in the record, from 1. The table sets it, except for a redefined item.
  int position = 0;

  /// A second name by which the item is found; may be empty.
  std::string alternate_name = {};

  // Kept for the table's users, who exchange them with other systems; the store ignores them.
  int protect_level = 4;
  int read_only = 0;
  int key_level = -1;
  int key_type = -1;
  int index_number = -1;
  int occurrence_count = -1;

  /// Set by the table: the item's place among the ordinary items, from 1; -1 when redefined.
  int logical_number = 0;
  /// Set by the table: whether `inxitmC` has indexed the item.
  bool indexed = false;

  [[nodiscard]] ItemDescriptor descriptor() const {
    return {position, width, type, decimals, output_width};
  }

  friend bool operator==(const ItemDefinition&, const ItemDefinition&) = default;
};

/// The type's letter, one of "DCINBF"; a blank for a value that is no type.
[[nodiscard]] char type_letter(ItemType type);

/// The type that an upper-case letter stands for.
[[nodiscard]] std::optional<ItemType> type_of_letter(char letter);

/// Whether an item of `type` can be `width` bytes wide; never for a value that is no type. Every
/// value that is encoded or decoded asks this, so it is inline.
[[nodiscard]] constexpr bool is_valid_width(ItemType type, int width) {
  switch (type) {
    case ItemType::date: return width == date_width;
    case ItemType::character: return width >= 1 && width <= max_text_width;
    case ItemType::integer:
    case ItemType::numeric: return width >= 1 && width <= max_digits;
    case ItemType::binary: return width == 2 || width == 4;
    case ItemType::floating: return width == 4 || width == 8;
  }
  return false;
}

/// The name as tables keep it: trimmed, in upper case, at most 16 characters. A longer name that
/// ends in "#" or "-ID" keeps that ending, so a long coverage name still gives two different items.
/// Every routine that takes an item name applies this, so callers need not.
[[nodiscard]] std::string canonical_item_name(std::string_view name);

}  // namespace zor
