// An item of a table and a subfield of a module, and the rules by which one becomes the other when
// nothing else is said.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/vkfeat/tables/item.h"

namespace zor::sdts {

/// The widths of binary subfields, in bits.
inline constexpr int short_bits = 16;
inline constexpr int long_bits = 32;
/// Of an I or N item.
inline constexpr int max_number_width = 16;
/// MM/DD/YYYY
inline constexpr int date_text_width = 10;

enum class KeyKind { none = 0, primary = 1, foreign = 2, both = 3 };

/// "NOKEY", "PKEY", "FKEY" or "PFKEY".
[[nodiscard]] std::string_view key_word(KeyKind key);

struct LabelDefinition {
  std::string tag = {};
  std::string label = {};  ///< Without "*" or "!".
  char format = ' ';
  int width = 0;  ///< Characters, or bits for B; 0 for a delimited value.
  char delimiter = ' ';
  KeyKind key = KeyKind::none;
  bool opens_repetition = false;  ///< The first label of a repeating field.
};

/// How an item made from a subfield is named.
enum class NameMode { tag_and_label = 0, label = 1 };

/// The definition that every item made here starts from: no name, no type, width, position and
/// output width 0, neither read-only nor a key, protect level 4, and -1 for the decimals, the key
/// level, the index number and the occurrence count.
[[nodiscard]] ItemDefinition clear_itmdef();

/// A nameless item of that type with the type's output width and decimals, and the type's width
/// when `width` is 0.
[[nodiscard]] ItemDefinition itemdef_default(ItemType type, int width);

/// Only a floating item keeps its decimals.
void itmdef_nodec(ItemDefinition& item);

/// These three report what is no type or no type's letter.
[[nodiscard]] std::optional<char> dabl_itmtyp_c(ItemType type);
[[nodiscard]] std::optional<ItemType> dabl_itmtyp_i(char letter);
[[nodiscard]] bool item_width_ok(ItemType type, int width);

/// The item for a subfield. Nothing, after a message, for a format that SDTS does not have.
[[nodiscard]] std::optional<ItemDefinition> labdef2itmdef_default(const LabelDefinition& label,
                                                                  NameMode mode);
/// The same, with an A or I item as wide as the longest value, when that has been measured.
[[nodiscard]] std::optional<ItemDefinition> labdef2itmdef(const LabelDefinition& label,
                                                          int measured_width, NameMode mode);

/// The subfield of field `tag` for an item; a name that is no SDTS label is mended and reported.
[[nodiscard]] std::optional<LabelDefinition> itmdef2labdef_default(std::string_view tag,
                                                                   const ItemDefinition& item);

}  // namespace zor::sdts
