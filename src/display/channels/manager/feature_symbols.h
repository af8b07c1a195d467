// How a feature's symbol number and label text come from its attribute record: the settings that
// the symbol selection makes and the decoding that the put and get routines share.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::channels {

/// Symbol numbers run from 0 to 1010; anything else, and no value, is -1.
inline constexpr std::int32_t no_symbol = -1;
inline constexpr std::size_t label_text_length = 320;

/// Where a symbol comes from.
struct SymbolSource {
  enum class Kind { none, fixed, item };
  Kind kind = Kind::none;
  std::int32_t fixed = 0;
  ItemDescriptor item{};
  std::string name;  ///< blank when none
};

/// Where a label text comes from.
struct TextSource {
  enum class Kind { none, fixed, item };
  Kind kind = Kind::none;
  ItemDescriptor item{};
  std::string name;  ///< the fixed text itself when fixed; blank when none
};

/// The symbol and text settings of a channel and its cache of the last feature computed.
struct SymbolSettings {
  SymbolSource symbol;
  TextSource text;
  std::int32_t cached_feature = 0;
  std::int32_t cached_symbol = no_symbol;
  std::string label_text;

  [[nodiscard]] bool symbol_wanted() const { return !symbol.name.empty(); }
  [[nodiscard]] bool text_wanted() const { return !text.name.empty(); }
  void forget() {
    cached_feature = 0;
    cached_symbol = no_symbol;
    label_text.clear();
  }
};

/// Whether a given symbol or text (trimmed) names an item of the table rather than a constant,
/// a literal (when allowed), a pseudo item or "NONE".
[[nodiscard]] bool names_item(std::string_view given, bool literal_allowed);

/// How a selection names an item it cannot take: `by_role` as "Symbolitem %1% not found",
/// "Symbolitem %1% not numeric" and "Textitem %1% not found" (arcs, nodes, labels, annotation),
/// `bare` as "%1% not found" and "%1% not numeric" (polygons, sections, routes, regions).
enum class ItemWording { by_role, bare };

/// Whether a selection is refused outright, changing nothing: `table` is not open and the symbol
/// or the text names an item.
[[nodiscard]] bool selection_refused(TableHandle table, std::string_view symbol,
                                     std::string_view text);

/// The selection of the symbol and text items from the texts given ("NONE", blank to keep,
/// an integer constant, an item of `table`; for the text a quoted literal). Answers 0, -1 for a
/// constant with a point ("Constant must be an integer"), -2 for a character symbol item, -10 and
/// -20 for a symbol or a text item not found, -30 for both; each with NONFTL in `wording`.
[[nodiscard]] std::int32_t select_symbols(SymbolSettings& settings, TableHandle table,
                                          std::string_view symbol, std::string_view text,
                                          ItemWording wording = ItemWording::by_role);

/// The item check of an opening: the symbol and text items are looked up again in `table`, and
/// one that the table no longer has is dropped after NONFTL "Symbolitem %1% not found within %2%"
/// or "Textitem %1% not found within %2%" (the item, `cover` as given). Nothing without a table.
void check_items(SymbolSettings& settings, TableHandle table, std::string_view cover);

/// The symbol of a record: the fixed one, or the item's value truncated, as a symbol number.
[[nodiscard]] std::int32_t symbol_of(const SymbolSource& source, std::string_view record);
/// A number as a symbol number: truncated toward zero, -1 outside 0 to 1010.
[[nodiscard]] std::int32_t as_symbol(double value);

/// The label text of a record: the fixed text, or the item decoded; dates in the user's format,
/// other numbers with the item's decimals, a text's NUL bytes as blanks. Blank without a source.
[[nodiscard]] std::string label_text_of(const TextSource& source, std::string_view record);

/// Computes the symbol and text of `feature` from its attribute record, unless they are cached.
void put_symbols(SymbolSettings& settings, std::int32_t feature, std::string_view record);

struct FeatureSymbol {
  std::int32_t symbol = no_symbol;
  std::string text;
  std::int32_t status = 0;
};

/// The symbol and text of `feature`, from the cache or computed; `default_symbol` where no
/// symbol item is set. `read` reads the feature's attribute record into its argument, of
/// `record_length` bytes, and answers its status; a negative one is returned with no symbol.
[[nodiscard]] FeatureSymbol get_symbols(SymbolSettings& settings, std::int32_t feature,
                                        std::int32_t default_symbol, std::int32_t record_length,
                                        const std::function<std::int32_t(std::span<char>)>& read);

/// The two letters of an annotation's justification code: 1 "LL", 2 "LC", 3 "LR", 4 "CL",
/// 5 "CC", 6 "CR", 7 "UL", 8 "UC", 9 "UR", 10 "LU", 11 "CU", 12 "UU"; "LL" for any other code.
[[nodiscard]] std::string_view XCTC2J(std::int32_t justification);

}  // namespace zor::channels
