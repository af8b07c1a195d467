// The pools of a logical-expression selection of shapefile records: the numeric and string
// constants, the items and the lists that parsed expressions refer to, shared by the process and
// counted by reference, and the elements that refer to them.
//
//   std::int32_t slot = 0;
//   if (SHPNUM("12.5", slot) == NumberOutcome::kept) ... number_slot(slot).value ...
//   SHPREL(elements);   // returns every reference the elements hold
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/vkbase/messages.h"
#include "platform/vkfeat/expressions/expression_stack.h"

namespace zor::layers::selection {

using Element = StackElement;

inline constexpr std::size_t most_tokens = 79;
inline constexpr std::size_t token_width = 320;
inline constexpr std::size_t name_width = 128;
inline constexpr std::size_t list_element_width = 80;
inline constexpr std::size_t most_list_elements = 20;
inline constexpr std::int32_t text_column = 5;

enum ElementKind : std::int32_t {
  close_paren = -2,
  open_paren = -1,
  end_mark = 0,
  arithmetic = 1,
  relational = 2,
  logical = 3,
  number_constant = 4,
  string_constant = 5,
  item = 6,
  list_constant = 7,
  logical_constant = 8,
  result = 9,
};

enum ValueKind : std::int32_t {
  no_value = 0,
  numeric = 1,
  truth = 2,
  character = 3,
  numeric_list = 4,
  character_list = 5,
};

// Operator codes that the evaluation treats apart.
inline constexpr std::int32_t op_ln = 6, op_wd = 7, op_in = 9, op_not = 4;

struct StringSlot {
  std::string text;
  std::size_t length = 0;
  std::int32_t references = 0;
};
struct NumberSlot {
  double value = 0;
  std::int32_t references = 0;
};
struct ItemSlot {
  std::int32_t name = 0;  ///< string slot
  std::int32_t type = 0;
  std::int32_t references = 0;
};
struct ListBound {
  std::int32_t low = 0;  ///< pool slot; 0 ends the list
  std::int32_t high = -1;
};
struct ListSlot {
  std::array<ListBound, most_list_elements> bounds{};
  std::size_t count = 0;
  bool character = false;
  bool inUse = false;
};

/// The pools of the process, slots numbered from 1.
struct Pools {
  std::array<StringSlot, 100> strings{};
  std::array<NumberSlot, 1000> numbers{};
  std::array<ItemSlot, 100> items{};
  std::array<ListSlot, 100> lists{};
  bool parsing = false;
  bool messages = false;
};

/// The pools of the process.
[[nodiscard]] Pools& pools();

template <typename... Values>
void parse_message(std::string_view form, const Values&... values) {
  if (pools().messages) NONFTL(form, values...);
}

/// The slots of the pools, from 1.
[[nodiscard]] StringSlot& string_slot(std::int32_t n);
[[nodiscard]] NumberSlot& number_slot(std::int32_t n);
[[nodiscard]] ItemSlot& item_slot(std::int32_t n);
[[nodiscard]] ListSlot& list_slot(std::int32_t n);

enum class NumberOutcome { kept, not_a_number, full };

/// The slot of a number or date constant: kept, not one (with its message unless a parse is
/// running), or the pool full.
[[nodiscard]] NumberOutcome SHPNUM(std::string_view text, std::int32_t& slot);
/// The slot of a text as it stands, and of a quoted one without its quotes.
[[nodiscard]] std::optional<std::int32_t> SHPSTR(std::string_view text);
[[nodiscard]] std::optional<std::int32_t> SHPQST(std::string_view token);
/// SHPREL: returns every reference that the elements up to the end mark hold.
void SHPREL(std::span<const Element> elements);
/// SHPLST: a list token as a list slot, negated for a character list.
[[nodiscard]] std::optional<std::int32_t> SHPLST(std::string_view token);
/// SHPITM: an item slot for a column of `type`.
[[nodiscard]] std::optional<std::int32_t> SHPITM(std::string_view token, std::int32_t type);

}  // namespace zor::layers::selection
