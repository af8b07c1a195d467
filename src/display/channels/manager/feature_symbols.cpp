/*
 * Turns a channel's symbol and text settings into the symbol number and label text of a feature.
 * select_symbols parses the given texts into two sources (none, fixed or item) and forgets the
 * cache; put_symbols and get_symbols then decode an attribute record through those sources and
 * keep the result for one feature. Whether a source is wanted depends on its name, not its kind,
 * so the two fields have to be read together. check_items looks items up again by that same name.
 */
#include "display/channels/manager/feature_symbols.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "display/channels/manager/editing_hooks.h"
#include "platform/vkbase/dates.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/tables/record.h"
#include "support/text.h"

namespace zor::channels {
namespace {

constexpr std::int32_t highest_symbol = 1010;

}  // namespace

// Truncation comes before the range test: 1010.9 gives 1010 and -0.5 gives 0, while 1011 and -1
// give no_symbol. NaN has to be turned away first, because it would pass both comparisons and its
// conversion to an integer is undefined.
std::int32_t as_symbol(double value) {
  if (!std::isfinite(value)) return no_symbol;
  const double truncated = std::trunc(value);
  return truncated < 0 || truncated > highest_symbol ? no_symbol
                                                     : static_cast<std::int32_t>(truncated);
}

std::int32_t symbol_of(const SymbolSource& source, std::string_view record) {
  switch (source.kind) {
    case SymbolSource::Kind::none: return no_symbol;
    case SymbolSource::Kind::fixed: return as_symbol(source.fixed);
    case SymbolSource::Kind::item: {
      const auto value = DABDEC(record, source.item);
      return value ? as_symbol(value.number) : no_symbol;
    }
  }
  return no_symbol;
}

std::string label_text_of(const TextSource& source, std::string_view record) {
  switch (source.kind) {
    case TextSource::Kind::none: return {};
    case TextSource::Kind::fixed: return source.name;
    case TextSource::Kind::item: break;
  }
  const auto value = DABDEC(record, source.item);
  if (!value) return {};
  switch (source.item.type) {
    case ItemType::character: return std::string(trim_right(CHRNUL(value.text)));
    case ItemType::date:
      if (const auto date = DTECHR(static_cast<std::int32_t>(value.number), MESRDF(), 10)) {
        return *date;
      }
      // A date that DTECHR cannot format leaves the switch here and is written as a plain number
      // below.
      break;
    default: break;
  }
  return CHRNUM(value.number, std::max(source.item.decimals, 0));
}

namespace {

/// The three texts of an item that a selection cannot take, by `ItemWording`.
struct ItemTexts {
  std::string_view symbol_missing;
  std::string_view not_numeric;
  std::string_view text_missing;
};

// Indexed by the value of ItemWording, so the rows must keep the order of its enumerators:
// by_role, then bare.
constexpr std::array<ItemTexts, 2> item_texts{{
    {"Symbolitem %1% not found", "Symbolitem %1% not numeric", "Textitem %1% not found"},
    {"%1% not found", "%1% not numeric", "%1% not found"},
}};

const ItemTexts& texts_of(ItemWording wording) {
  return item_texts[static_cast<std::size_t>(wording)];
}

/// Sets the symbol source from what was given (already trimmed); 0, -1 for a constant with a
/// point, -2 for a character item, -10 for an item not found.
[[nodiscard]] std::int32_t select_symbol(SymbolSource& source, TableHandle table,
                                         std::string_view given, const ItemTexts& texts) {
  if (given == "NONE") {
    source = {};
    return 0;
  }
  if (given.empty()) return 0;
  if (const auto constant = DECSTR(given)) {
    source.kind = SymbolSource::Kind::fixed;
    source.fixed = static_cast<std::int32_t>(std::trunc(*constant));
    if (given.find('.') == std::string_view::npos) {
      source.name = std::string(given);
      return 0;
    }
    NONFTL("Constant must be an integer");
    return -1;
  }
  const auto item = DABITM(table, given);
  if (!item) {
    NONFTL(texts.symbol_missing, given);
    source = {};
    return -10;
  }
  if (item->is_text()) {
    NONFTL(texts.not_numeric, given);
    // Only the kind is cleared. A name from an earlier selection stays, so the symbol is still
    // wanted and get_symbols answers its default_symbol.
    source.kind = SymbolSource::Kind::none;
    return -2;
  }
  source = {SymbolSource::Kind::item, 0, *item, std::string(given)};
  return 0;
}

/// The width of the name of a symbol or text item, which holds a constant text too.
constexpr std::size_t item_name_width = 128;

/// Sets the text source from what was given (already trimmed); false for an item not found.
[[nodiscard]] bool select_text(TextSource& source, TableHandle table, std::string_view given,
                               const ItemTexts& texts) {
  if (given == "NONE") {
    source = {};
  } else if (given.starts_with('\'')) {
    auto literal = given.substr(1);
    // Without a closing quote, find gives npos and the rest is taken whole; 'A'B gives A. An empty
    // literal leaves the name empty, so no text is wanted.
    literal = literal.substr(0, literal.find('\''));
    source = {TextSource::Kind::fixed, {}, std::string(literal.substr(0, item_name_width))};
  } else if (!given.empty()) {
    if (const auto item = DABITM(table, given)) {
      source = {TextSource::Kind::item, *item, std::string(given)};
    } else {
      NONFTL(texts.text_missing, given);
      source = {};
      return false;
    }
  }
  return true;
}

/// Looks the item of a symbol or text source up again in `table`: refreshed when it is there,
/// else dropped after NONFTL `missing` with the item and `cover`.
template <class Source>
void check_item(Source& source, TableHandle table, std::string_view missing,
                std::string_view cover) {
  if (source.kind != Source::Kind::item) return;
  // The lookup goes by name and replaces the whole descriptor, so a position or type that differs
  // in this table is taken over.
  if (const auto item = DABITM(table, source.name)) {
    source.item = *item;
    return;
  }
  // The message has to come before the reset, which clears the name that it prints.
  NONFTL(missing, source.name, cover);
  source = {};
}

}  // namespace

// For a symbol an integer is a constant; for a text only a leading quote marks one, so a text of
// 12 counts as an item name.
[[nodiscard]] bool names_item(std::string_view given, bool literal_allowed) {
  return !given.empty() && !given.starts_with('$') && given != "NONE" &&
         !(literal_allowed ? given.starts_with('\'') : DECINT(given).has_value());
}

void check_items(SymbolSettings& settings, TableHandle table, std::string_view cover) {
  if (!table) return;
  check_item(settings.symbol, table, "Symbolitem %1% not found within %2%", cover);
  check_item(settings.text, table, "Textitem %1% not found within %2%", cover);
}

bool selection_refused(TableHandle table, std::string_view symbol, std::string_view text) {
  // A number with a point names no item: it is refused as a constant, with its message.
  const bool symbol_item = names_item(trim(symbol), false) && !DECSTR(trim(symbol));
  return !table && (symbol_item || names_item(trim(text), true));
}

std::int32_t select_symbols(SymbolSettings& settings, TableHandle table, std::string_view symbol,
                            std::string_view text, ItemWording wording) {
  if (selection_refused(table, symbol, text)) return -1;
  const auto symbol_given = trim(symbol);
  const auto text_given = trim(text);
  // The cached values came from the old sources; without this, the cached feature would go on
  // answering with them. It follows the refusal test, so a refused call keeps its cache.
  settings.forget();
  const auto& texts = texts_of(wording);
  const auto status = select_symbol(settings.symbol, table, symbol_given, texts);
  // The text is selected even when the symbol failed, so both messages can appear. A missing text
  // then overrides the symbol's status: -10 becomes -30, while 0, -1 and -2 become -20.
  if (select_text(settings.text, table, text_given, texts)) return status;
  return status == -10 ? -30 : -20;
}

// A cached_feature of 0 means that nothing is cached, as features count from 1. The comparison is
// by number alone: a changed record of the same feature is not decoded again until forget() is
// called or another feature takes the cache.
void put_symbols(SymbolSettings& settings, std::int32_t feature, std::string_view record) {
  if (feature == settings.cached_feature) return;
  settings.cached_feature = feature;
  if (settings.symbol_wanted()) settings.cached_symbol = symbol_of(settings.symbol, record);
  if (settings.text_wanted()) settings.label_text = label_text_of(settings.text, record);
}

FeatureSymbol get_symbols(SymbolSettings& settings, std::int32_t feature,
                          std::int32_t default_symbol, std::int32_t record_length,
                          const std::function<std::int32_t(std::span<char>)>& read) {
  if (feature != settings.cached_feature) {
    std::string record(static_cast<std::size_t>(std::max(record_length, 1)), ' ');
    if (settings.symbol.kind == SymbolSource::Kind::item ||
        settings.text.kind == TextSource::Kind::item) {
      // A failed read returns before any cache field is written, so the next call for this feature
      // reads again. With no item source, `read` is not called at all.
      if (const auto status = read(record); status < 0) return {no_symbol, {}, status};
    }
    // The default needs a name with kind none; without a name the answer is no_symbol, whatever
    // the default is.
    settings.cached_symbol = !settings.symbol_wanted() ? no_symbol
                             : settings.symbol.kind == SymbolSource::Kind::none
                                 ? as_symbol(default_symbol)
                                 : symbol_of(settings.symbol, record);
    settings.label_text = settings.text_wanted() ? label_text_of(settings.text, record) : "";
    settings.cached_feature = feature;
  }
  FeatureSymbol shown;
  if (settings.symbol_wanted()) shown.symbol = settings.cached_symbol;
  if (settings.text_wanted()) shown.text = settings.label_text;
  return shown;
}

// Codes count from 1, so code 5 takes letters[4], "CC"; 0 and 13 lie outside and give "LL".
std::string_view XCTC2J(std::int32_t justification) {
  static constexpr std::array<std::string_view, 12> letters{"LL", "LC", "LR", "CL", "CC", "CR",
                                                            "UL", "UC", "UR", "LU", "CU", "UU"};
  if (justification < 1 || justification > std::ssize(letters)) return letters[0];
  return letters[static_cast<std::size_t>(justification - 1)];
}

}  // namespace zor::channels
