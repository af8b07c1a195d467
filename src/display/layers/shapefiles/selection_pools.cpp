/*
 * Keeps the constants, columns and lists of parsed expressions in fixed arrays shared by the
 * process and hands out slot numbers from 1. A number or string slot is free when its count is 0,
 * and its old content stays until the slot is taken again. Lists and items hold slots of the other
 * pools in turn: a list its bounds, an item its name. SHPREL therefore gives back both levels, and
 * SHPINI frees everything at once.
 */
#include "display/layers/shapefiles/selection_pools.h"

#include <algorithm>
#include <utility>

#include "display/layers/shapefiles/shape_selection.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::layers {
namespace selection {
namespace {

/// The slot of `value` in the numeric pool, its count raised.
std::optional<std::int32_t> keep_number(double value) {
  auto& slots = pools().numbers;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    auto& slot = slots.at(i);
    // The first slot that is free or equal wins. If slot 1 is free and slot 2 holds 5, keeping 5
    // takes slot 1 and the value stands twice, so equal values need not have equal slot numbers.
    if (slot.references == 0 || slot.value == value) {
      if (slot.references == 0) slot.value = value;
      ++slot.references;
      return static_cast<std::int32_t>(i + 1);
    }
  }
  parse_message("** TOO MANY NUMERICAL CONSTANTS **");
  return std::nullopt;
}

/// The slot of a text of `length` in the string pool, its count raised.
std::optional<std::int32_t> keep_string(std::string text, std::size_t length) {
  text.resize(std::min(text.size(), token_width));
  length = std::min(length, token_width);
  const auto padded = trim_right(text);
  auto& slots = pools().strings;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    auto& slot = slots.at(i);
    // The length counts as well as the trimmed text, so "AB" with length 2 and "AB " with length 3
    // get slots of their own.
    const bool same = slot.length == length && trim_right(slot.text) == padded;
    if (slot.references == 0 || same) {
      if (slot.references == 0) slot = {std::move(text), length, 0};
      ++slot.references;
      return static_cast<std::int32_t>(i + 1);
    }
  }
  parse_message("** TOO MANY STRING CONSTANTS **");
  return std::nullopt;
}

void release_string(std::int32_t n) {
  auto& slot = string_slot(n);
  // The count stops at 0; a negative one would keep the slot from ever looking free.
  slot.references = std::max(slot.references - 1, 0);
}
void release_number(std::int32_t n) {
  auto& slot = number_slot(n);
  slot.references = std::max(slot.references - 1, 0);
}

// Goes by `count`, so it also works on a list whose reading broke off halfway. A high of -1 marks
// a single value, which has no second slot to return.
void release_bounds(const ListSlot& list) {
  const auto release = list.character ? release_string : release_number;
  for (std::size_t i = 0; i < list.count; ++i) {
    release(list.bounds.at(i).low);
    if (list.bounds.at(i).high != -1) release(list.bounds.at(i).high);
  }
}

/// An element of a list token from `at`: its text, ended by a blank, comma or "}" outside quotes.
std::optional<std::string> list_element(std::string_view token, std::size_t& at) {
  AQUOTE quotes;
  std::string text;
  while (at < token.size()) {
    const char c = token[at];
    const bool open = quotes.is_open();
    // The quote state is read before this character is fed, so blanks, commas and "}" inside
    // quotes stay in the text.
    if (!open && (c == ' ' || c == ',' || c == '}')) break;
    static_cast<void>(quotes.feed(c));
    text.push_back(c);
    ++at;
  }
  // The limit covers the whole element, with its quotes and both ends of a range.
  if (text.size() > list_element_width) return std::nullopt;
  return text;
}

/// The position of "->" outside quotes, or none.
std::optional<std::size_t> range_mark(std::string_view text) {
  AQUOTE quotes;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (!quotes.is_open() && text[i] == '-' && text[i + 1] == '>') return i;
    static_cast<void>(quotes.feed(text[i]));
  }
  return std::nullopt;
}

std::optional<std::int32_t> list_bound(std::string_view text, bool character) {
  // In a character list each bound goes through SHPQST, whether or not it is quoted.
  if (character) return SHPQST(text);
  std::int32_t slot = 0;
  if (SHPNUM(text, slot) != NumberOutcome::kept) return std::nullopt;
  return slot;
}

/// Reads the bounds of a list token into `list`: 0, -2 unclosed, -3 too many, -4 a bad bound.
std::int32_t read_bounds(std::string_view token, ListSlot& list) {
  std::size_t at = 1;
  while (true) {
    // A run of blanks and commas counts as one separator: {1,,2} has two elements, and {} is
    // accepted as an empty list.
    while (at < token.size() && (token[at] == ' ' || token[at] == ','))
      ++at;
    if (at >= token.size()) {
      parse_message("** Unclosed List **");
      return -2;
    }
    if (token[at] == '}') return 0;
    // Tested after the "}", so a list of exactly 20 elements passes and the 21st is refused.
    if (list.count == most_list_elements) {
      parse_message("** More than 20 Elements in a List **");
      return -3;
    }
    const auto text = list_element(token, at);
    if (!text) {
      parse_message("** List element too long **");
      return -4;
    }
    ListBound bound;
    const auto mark = range_mark(*text);
    const auto low =
        list_bound(std::string_view(*text).substr(0, mark.value_or(text->size())), list.character);
    if (!low) return -4;
    bound.low = *low;
    // The low bound is entered before the high one is read. If the high one fails, release_bounds
    // still finds the low one and returns it.
    list.bounds.at(list.count++) = bound;
    if (mark) {
      // For 10->20 the mark is at 2: the low bound is "10" and the high one starts at 4 with "20".
      const auto high = list_bound(std::string_view(*text).substr(*mark + 2), list.character);
      if (!high) return -4;
      list.bounds.at(list.count - 1).high = *high;
    }
  }
}

}  // namespace

Pools& pools() {
  // Built on the first call. `messages` starts as false, so parse_message stays silent until it is
  // set, as SHPINI does.
  static Pools shared;
  return shared;
}

StringSlot& string_slot(std::int32_t n) {
  // Slot 0 becomes an index far beyond the array, for which at() throws std::out_of_range.
  return pools().strings.at(static_cast<std::size_t>(n - 1));
}
NumberSlot& number_slot(std::int32_t n) {
  return pools().numbers.at(static_cast<std::size_t>(n - 1));
}
ItemSlot& item_slot(std::int32_t n) { return pools().items.at(static_cast<std::size_t>(n - 1)); }
ListSlot& list_slot(std::int32_t n) { return pools().lists.at(static_cast<std::size_t>(n - 1)); }

NumberOutcome SHPNUM(std::string_view text, std::int32_t& slot) {
  auto value = DECSTR(text);
  if (!value) value = TRNDTE(text);
  if (!value) {
    // Silent during a parse, because SHPELM may still take the token for a column name.
    if (!pools().parsing) parse_message("** %1% is a bad date or numerical constant **", text);
    return NumberOutcome::not_a_number;
  }
  const auto kept = keep_number(*value);
  if (!kept) return NumberOutcome::full;
  slot = *kept;
  return NumberOutcome::kept;
}

std::optional<std::int32_t> SHPSTR(std::string_view text) {
  return keep_string(std::string(text), LENCHR(text));
}

std::optional<std::int32_t> SHPQST(std::string_view token) {
  // The length is that of the unquoted text, taken before the text is moved away.
  std::string text = CHRUNQ(token);
  const std::size_t length = text.size();
  return keep_string(std::move(text), length);
}

// Call it once for each parsed list: a second call would lower counts that other expressions hold.
void SHPREL(std::span<const Element> elements) {
  for (const auto& e : elements) {
    if (e.kind == end_mark) return;
    if (e.kind == number_constant) release_number(e.value);
    if (e.kind == string_constant) release_string(e.value);
    if (e.kind == item) {
      auto& slot = item_slot(e.value);
      slot.references = std::max(slot.references - 1, 0);
      release_string(slot.name);
    }
    if (e.kind == list_constant) {
      // A character list carries a negated slot number, and list_slot needs the positive one.
      auto& list = list_slot(e.value < 0 ? -e.value : e.value);
      list.inUse = false;
      release_bounds(list);
      list.count = 0;
    }
  }
}

std::optional<std::int32_t> SHPLST(std::string_view token) {
  auto& lists = pools().lists;
  const auto free =
      std::find_if(lists.begin(), lists.end(), [](const auto& l) { return !l.inUse; });
  if (free == lists.end()) {
    parse_message("** TOO MANY LISTS **");
    return std::nullopt;
  }
  ListSlot& list = *free;
  list.count = 0;
  // The character right after "{" settles how all the bounds are read.
  list.character = token.size() > 1 && (token[1] == '\'' || token[1] == '"');
  if (read_bounds(token, list) != 0) {
    // The slot was not yet marked in use, so returning the bounds read so far is enough to free
    // it.
    release_bounds(list);
    list.count = 0;
    return std::nullopt;
  }
  // A low of 0 ends a shorter list. A list of 20 has no such end, so a reader must stop at the
  // array's size too.
  if (list.count < most_list_elements) list.bounds.at(list.count) = {};
  list.inUse = true;
  const auto n = static_cast<std::int32_t>(free - lists.begin() + 1);
  return list.character ? -n : n;
}

std::optional<std::int32_t> SHPITM(std::string_view token, std::int32_t type) {
  auto& items = pools().items;
  const auto free =
      std::find_if(items.begin(), items.end(), [](const auto& i) { return i.references == 0; });
  if (free == items.end()) {
    parse_message("** TOO MANY ITEMS **");
    return std::nullopt;
  }
  // The name is taken before the item slot is touched, so a full string pool leaves that slot
  // free.
  const auto name = SHPSTR(token);
  if (!name) return std::nullopt;
  *free = {*name, type, 1};
  return static_cast<std::int32_t>(free - items.begin() + 1);
}

}  // namespace selection

// Element lists parsed before this call must not be used or released afterwards, as their slots
// may be given to others.
void SHPINI() {
  auto& p = selection::pools();
  for (auto& s : p.strings)
    s.references = 0;
  for (auto& n : p.numbers)
    n.references = 0;
  for (auto& i : p.items)
    i.references = 0;
  for (auto& l : p.lists) {
    l.inUse = false;
    l.count = 0;
  }
  p.parsing = false;
  p.messages = true;
}

}  // namespace zor::layers
