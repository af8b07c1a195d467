/*
 * Converts between item types and their letters, and brings item names to the one form in which
 * they are stored.
 */
#include "platform/vkfeat/tables/item.h"

#include "support/text.h"

namespace zor {
namespace {

// A letter's place, from 0, is its type's value less one: 'I' at 2 is type 3.
constexpr std::string_view type_letters = "DCINBF";

}  // namespace

char type_letter(ItemType type) {
  const auto index = static_cast<std::size_t>(type) - 1;
  return index < type_letters.size() ? type_letters[index] : ' ';
}

std::optional<ItemType> type_of_letter(char letter) {
  const auto index = type_letters.find(letter);
  if (index == std::string_view::npos) return std::nullopt;
  return static_cast<ItemType>(index + 1);
}

std::string canonical_item_name(std::string_view name) {
  std::string whole = upper(trim(name));
  if (whole.size() <= max_item_name_length) return whole;
  for (const std::string_view ending : {"#", "-ID"}) {
    if (whole.ends_with(ending)) {
      // Cuts the front part, not the ending: 18 characters ending in "-ID" become the first 13 and
      // "-ID".
      return whole.substr(0, max_item_name_length - ending.size()).append(ending);
    }
  }
  return std::string(trim_right(columns(whole, 1, max_item_name_length)));
}

}  // namespace zor
