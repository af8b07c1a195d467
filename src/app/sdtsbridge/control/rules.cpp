/*
 * Turns parsed control statements into definitions of subfields and of table items. Arguments are
 * read by position, so the indexes used here must agree with the order of the rules in
 * statements.cpp. For ItemBecomes and LabelBecomes the stated values are laid over defaults, and a
 * check function then narrows them to what the type and the format allow. When that check refuses,
 * the defaults stand, and adjustments are logged. AddItem has no subfield to agree with, so its
 * item is built from the statement alone. Nothing is kept between calls.
 */
#include "app/sdtsbridge/control/rules.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/modules/names.h"
#include "platform/vkbase/messages.h"

namespace zor::sdts {
namespace {

/// The first letter of an argument, unless that is missing or "#".
std::optional<char> letter_of(const Statement& statement, std::size_t index) {
  // A longer format counts by its first letter alone: BI16 gives B. Nothing is returned for "#",
  // so that callers can put their own default in its place.
  const std::string_view text = statement.text(index);
  return text.empty() || text.starts_with('#') ? std::nullopt : std::optional(text.front());
}

std::string given_text(const Statement& statement, std::size_t index) {
  const std::string_view text = statement.text(index);
  return std::string(text == "#" ? "" : text);
}

KeyKind key_of(std::string_view word) {
  for (const KeyKind key : {KeyKind::primary, KeyKind::foreign, KeyKind::both}) {
    if (word == key_word(key)) return key;
  }
  return KeyKind::none;
}

std::string checked_label(std::string label, std::string_view item) {
  // The fault is determined first, because legal_sdtsname may change `label`, and the choice of
  // message rests on the label as it was given.
  const LabelFault fault = illegal_sdtsname(label);
  if (fault == LabelFault::none) return label;
  const bool mended = legal_sdtsname(label);
  if (fault == LabelFault::reserved_word) {
    INFORM(" Subfield may not be a SQL keyword %1% rename as %2% ", item, label);
  } else if (!mended) {
    INFORM(" Invalid subfield %1% ", label);
  }
  return label;
}

/// The item that a type and the three arguments from `first` on (width, output width, decimals)
/// say.
ItemDefinition stated_item(const Statement& statement, std::size_t first, ItemType type,
                           int usual_width) {
  ItemDefinition item = itemdef_default(type, statement.integer(first).value_or(usual_width));
  item.output_width = statement.integer(first + 1).value_or(item.output_width);
  item.decimals = statement.integer(first + 2).value_or(item.decimals);
  return item;
}

/// The widths that an item can have for a subfield.
struct WidthRange {
  int least;
  int most;
  int usual;

  /// `wanted`, or failing that the subfield's own width, as far as either is allowed.
  [[nodiscard]] int choose(int wanted, int of_label) const {
    // The upper limit comes last, so it binds whichever width was picked. With {2, 4, 4}, a wanted
    // 0 and a label width of 32 pick 32, which is cut to 4; a label width of 0 would give the
    // usual 4.
    const int width = wanted >= least ? wanted : of_label >= least ? of_label : usual;
    return std::min(width, most);
  }
};

WidthRange width_range(ItemType type, char format) {
  constexpr WidthRange of_numbers{1, max_number_width, max_number_width};
  switch (type) {
    case ItemType::date: return {8, 8, 8};
    case ItemType::character:
      if (format == 'C') return {1, 1, 1};
      return format == 'A' ? WidthRange{1, max_text_width, 32} : of_numbers;
    case ItemType::binary: return {2, 4, 4};
    case ItemType::floating: return {4, 8, 4};
    default: return of_numbers;
  }
}

}  // namespace

ItemTexts itmbecome2labdef(const Statement& statement, const ItemDefinition& item,
                           LabelDefinition& label) {
  label.label = checked_label(std::string(statement.text(1)), item.name);
  label.key = key_of(statement.text(4));

  const char format = letter_of(statement, 2).value_or(label.format);
  const int wanted = statement.integer(3).value_or(label.width);
  // Format and width change together or not at all, so a refused format cannot leave the label
  // half converted. The label's name and key are already set by then and stay in either case.
  if (const std::optional<int> width = chk_itmbecome2labdef(item, format, wanted)) {
    if (*width != wanted) {
      INFORM(" Change ItemBecomes %1% ==> %2% %3% ", arguments_text(statement), format, *width);
    }
    label.format = format;
    label.width = *width;
  }
  return {given_text(statement, 5), given_text(statement, 6)};
}

std::optional<int> chk_itmbecome2labdef(const ItemDefinition& item, char format, int width) {
  const bool is_date = item.type == ItemType::date;
  // A negative width becomes 0, which format B below treats as no width at all.
  width = std::clamp(width, 0, max_record_length);
  switch (format) {
    case 'A':
      // For a date the width picks one of the fixed date lengths: 20 gives date_text_width, 7
      // gives 8, and 6 gives 5. Zero stays zero.
      if (!is_date || width == 0) return width;
      return width > 8 ? date_text_width : width > 6 ? 8 : 5;
    case 'B':
      // Binary data cannot be delimited: without a width it takes four bytes.
      return width == 0 || width > short_bits ? long_bits : short_bits;
    case 'C':
    case 'S':
      if (!is_date) return width;
      INFORM(" Item type <%1%> can not become label type <%2%>", type_letter(item.type), format);
      return std::nullopt;
    case 'I':
    case 'R': return width;
    default: INFORM(" Invalid subfield format<%1%>.", format); return std::nullopt;
  }
}

std::optional<ItemDefinition> labdef2itmdef_ccf(const LabelDefinition& label, int measured_width,
                                                NameMode mode, const Statement* label_becomes) {
  return label_becomes != nullptr ? labecome2itmdef(label, *label_becomes, measured_width)
                                  : labdef2itmdef(label, measured_width, mode);
}

std::optional<ItemDefinition> labecome2itmdef(const LabelDefinition& label,
                                              const Statement& statement, int measured_width) {
  // The default item fills the gaps in the statement and is also the fallback. Without one there
  // is no item, however complete the statement is. Its name mode does not matter, as the name is
  // replaced.
  std::optional<ItemDefinition> usual =
      labdef2itmdef(label, measured_width, NameMode::tag_and_label);
  if (!usual) return std::nullopt;
  usual->name = statement.text(2);

  const std::optional<char> letter = letter_of(statement, 3);
  // A missing letter takes the usual type, but an unknown one leaves `type` empty. The usual type
  // is then used as well, and the empty `type` makes sure that the change is reported.
  const std::optional<ItemType> type = letter ? dabl_itmtyp_i(*letter) : usual->type;
  ItemDefinition wanted = stated_item(statement, 4, type.value_or(usual->type), usual->width);
  wanted.name = usual->name;

  const std::optional<ItemDefinition> item = chk_labecome2itmdef(label, wanted);
  if (item && (!type || *item != wanted)) {
    INFORM(" Change LabelBecomes %1% ==> %2% %3% %4% %5%", arguments_text(statement),
           type_letter(item->type), item->width, item->output_width, item->decimals);
  }
  return item ? item : usual;
}

std::optional<ItemDefinition> chk_labecome2itmdef(const LabelDefinition& label,
                                                  ItemDefinition item) {
  const bool is_type = type_of_letter(type_letter(item.type)).has_value();
  if (!is_type) INFORM(" chk_labecome2itmdef: invalid item type. ");
  const std::string_view accepted = item.type == ItemType::date ? "A" : "ABCIRS";
  if (!is_type || accepted.find(label.format) == std::string_view::npos) {
    INFORM(" Label type <%1%> can not become item type <%2%>", label.format,
           type_letter(item.type));
    return std::nullopt;
  }

  // The width must be final before the output width is derived from it.
  item.width = width_range(item.type, label.format).choose(item.width, label.width);
  if (item.type == ItemType::binary || item.type == ItemType::floating) {
    if (!is_valid_width(item.type, item.width)) item.width = 4;
    // A binary item of width 2 with an output width of 3 gets 6, while 4 would be left as it is.
    if (item.output_width < 2 * item.width) item.output_width = 3 * item.width;
  } else {
    const int least = item.type == ItemType::date ? date_text_width : item.width;
    item.output_width = std::max(item.output_width, least);
  }
  itmdef_nodec(item);
  return item;
}

std::optional<ItemDefinition> additm2itmrec(const Statement& statement) {
  if (!statement.active || statement.code != StatementCode::add_item) {
    INFORM(" additm2itmrec: Invalid ADDITEM statement.");
    return std::nullopt;
  }
  // Name, type and width must be present. A "#" is stored as an argument and therefore counts.
  if (statement.arguments.size() < 3) {
    INFORM(" additm2itmrec: AddItem not enough arguments.");
    return std::nullopt;
  }
  const std::optional<ItemType> type = dabl_itmtyp_i(letter_of(statement, 1).value_or(' '));
  if (!type) return std::nullopt;

  ItemDefinition item = stated_item(statement, 2, *type, 0);
  item.name = statement.text(0);
  itmdef_nodec(item);
  return item;
}

}  // namespace zor::sdts
