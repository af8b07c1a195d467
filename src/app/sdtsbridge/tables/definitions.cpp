/*
 * Turns the definition of a module's subfield into that of a table item and back, by fixed rules.
 * Towards an item, the format letter picks type and widths, then the name is set, and a measured
 * width may replace the default one. Towards a subfield, the item's type picks the format letter,
 * and then the name is checked and mended. Items are built on the cleared definition, so what a
 * rule leaves alone has one known value. No state is kept between calls, and types or formats
 * outside the rules are reported.
 */
#include "app/sdtsbridge/tables/definitions.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include <fmt/format.h>

#include "app/sdtsbridge/modules/names.h"
#include "platform/vkbase/messages.h"

namespace zor::sdts {
namespace {

constexpr int default_text_width = 32;
constexpr int default_real_decimals = 3;

// Compares by the order of the enumerators, so date has to stay the first and floating the last of
// the item types.
bool is_type(ItemType type) { return type >= ItemType::date && type <= ItemType::floating; }

/// A cleared definition of that type and those widths.
ItemDefinition cleared_item(ItemType type, int width, int output_width,
                            int decimals = no_decimals) {
  // Starting from the cleared definition keeps position, key and index values the same for the
  // items built through here.
  ItemDefinition item = clear_itmdef();
  item.type = type;
  item.width = width;
  item.output_width = output_width;
  item.decimals = decimals;
  return item;
}

/// An item whose values are shown as wide as they are stored.
ItemDefinition plain_item(ItemType type, int width) { return cleared_item(type, width, width); }

// A width of 0 or less means a delimited value, for which the format's default width is taken.
std::optional<ItemDefinition> nameless_item(const LabelDefinition& label) {
  const int width = std::max(label.width, 0);
  switch (label.format) {
    case 'A':
    case 'Z':
      return plain_item(ItemType::character,
                        width == 0 ? default_text_width : std::min(width, max_text_width));
    case 'B':
      // The subfield's width is in bits, the item's in bytes. Up to 16 bits give 2 bytes shown in
      // 6 characters, enough for -32768; more give 4 bytes shown in 11, enough for -2147483648.
      return width <= short_bits ? cleared_item(ItemType::binary, 2, 6)
                                 : cleared_item(ItemType::binary, 4, 11);
    case 'C': return plain_item(ItemType::character, 1);
    case 'I':
      return plain_item(ItemType::integer,
                        width == 0 ? max_number_width : std::min(width, max_number_width));
    case 'R':
    case 'S':
      // Stored in 8 bytes whatever the subfield's width, which only sets the output width: 10
      // characters give 14, and a delimited value gives 24.
      return cleared_item(ItemType::floating, 8,
                          width == 0 ? 24 : std::min(width, max_text_width) + 4,
                          default_real_decimals);
    default: return std::nullopt;
  }
}

}  // namespace

// The key's number is the index into the words, so their order has to follow the values 0 to 3 of
// KeyKind.
std::string_view key_word(KeyKind key) {
  constexpr auto words = std::to_array<std::string_view>({"NOKEY", "PKEY", "FKEY", "PFKEY"});
  return words[static_cast<std::size_t>(key)];
}

ItemDefinition clear_itmdef() {
  return {.type = ItemType{0},
          .decimals = no_decimals,
          .protect_level = 4,
          .read_only = 0,
          .key_level = -1,
          .key_type = 0,
          .index_number = -1,
          .occurrence_count = -1};
}

// A width of 0 asks for the type's usual one. A date is then stored in 8 and shown in 10
// characters, and a binary item is stored in 4 bytes and shown in 12.
ItemDefinition itemdef_default(ItemType type, int width) {
  const auto width_or = [&](int usual) { return width == 0 ? usual : width; };
  switch (type) {
    case ItemType::date: return cleared_item(type, width_or(8), date_text_width);
    case ItemType::character:
    case ItemType::integer:
    case ItemType::numeric: return plain_item(type, width_or(max_number_width));
    case ItemType::binary:
      // The cap is applied before the tripling, so that a very large width can not overflow the
      // product.
      return cleared_item(type, width_or(4), 3 * std::min(width_or(4), max_text_width));
    case ItemType::floating:
      return cleared_item(type, width_or(4), 3 * std::min(width_or(4), max_text_width),
                          default_real_decimals);
  }
  // Reached only with a value that is none of the enumerators, for each of them returns from the
  // switch.
  INFORM(" itemdef_default: Invalid item type.");
  return cleared_item(type, width, max_number_width);
}

void itmdef_nodec(ItemDefinition& item) {
  if (item.type != ItemType::floating) item.decimals = no_decimals;
}

std::optional<char> dabl_itmtyp_c(ItemType type) {
  if (is_type(type)) return type_letter(type);
  INFORM(" dabl_itmtyp_c: Invalid item type %1%.", static_cast<int>(type));
  return std::nullopt;
}

std::optional<ItemType> dabl_itmtyp_i(char letter) {
  const std::optional<ItemType> type = type_of_letter(letter);
  if (!type) INFORM(" dabl_itmtyp_i: Invalid item type %1%.", letter);
  return type;
}

bool item_width_ok(ItemType type, int width) {
  // The message does not end the call: the answer comes from is_valid_width in either case.
  if (!is_type(type)) INFORM(" item_width_ok: Invalid item type.");
  return is_valid_width(type, width);
}

std::optional<ItemDefinition> labdef2itmdef_default(const LabelDefinition& label, NameMode mode) {
  std::optional<ItemDefinition> item = nameless_item(label);
  if (!item) {
    INFORM(" labdef2itmdef_default: Invalid subfield type <%1%>.", label.format);
    return std::nullopt;
  }
  // Tag ATID and label MODN give ATID_MODN, or just MODN in label mode. The cut to the longest
  // item name comes after joining, so the tag uses up part of that length.
  const std::string name =
      mode == NameMode::label ? label.label : fmt::format("{}_{}", label.tag, label.label);
  item->name = name.substr(0, max_item_name_length);
  return item;
}

std::optional<ItemDefinition> labdef2itmdef(const LabelDefinition& label, int measured_width,
                                            NameMode mode) {
  std::optional<ItemDefinition> item = labdef2itmdef_default(label, mode);
  if (item && measured_width > 0 && (label.format == 'A' || label.format == 'I')) {
    item->width = std::min(measured_width, label.format == 'A' ? max_text_width : max_number_width);
    item->output_width = item->width;
  }
  return item;
}

std::optional<LabelDefinition> itmdef2labdef_default(std::string_view tag,
                                                     const ItemDefinition& item) {
  // Starts as a character subfield under the item's own name and width, so the cases below change
  // only what differs.
  LabelDefinition label{std::string(tag), item.name, 'A', item.width};
  switch (item.type) {
    case ItemType::date: label.width = date_text_width; break;
    case ItemType::character: break;
    case ItemType::integer: label.format = 'I'; break;
    case ItemType::numeric: label.format = 'R'; break;
    case ItemType::binary:
      label.format = 'B';
      // Back from bytes to bits: 4 bytes become 32, any other width 16.
      label.width = item.width == 4 ? long_bits : short_bits;
      break;
    case ItemType::floating:
      label.format = 'R';
      // The item's width counts stored bytes, while an R subfield needs characters, so the output
      // width is taken: a default 4 byte item gives 12.
      label.width = item.output_width;
      break;
    default:
      INFORM(" itmdef2labdef_default: Invalid item type <%1%>.", static_cast<int>(item.type));
      return std::nullopt;
  }

  const LabelFault fault = illegal_sdtsname(label.label);
  // Works on a copy, so the label keeps the item's name when legal_sdtsname answers false. A name
  // without fault is not passed to it at all.
  if (std::string mended = label.label; fault != LabelFault::none && legal_sdtsname(mended)) {
    label.label = mended;
    INFORM(fault == LabelFault::reserved_word
               ? " Subfield may not be a SQL keyword %1% rename as %2% "
               : " itmdef2labdef_default: Invalid subfield %2% ",
           item.name, mended);
  }
  return label;
}

}  // namespace zor::sdts
