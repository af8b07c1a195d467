#include "ksl/state/name_table.h"

#include <algorithm>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/vkbase/strings.h"

namespace zor::ksl {

int hash_key(std::string_view name) {
  constexpr unsigned groups = 151;
  unsigned sum = 0;
  for (const char c : name)
    sum += static_cast<unsigned char>(c);
  return static_cast<int>(sum % groups);
}

bool NameTable::hash_add(std::string_view name, StringHandle value) {
  return slots_.try_emplace(std::string(name), Slot{value, ++added_}).second;
}

StringHandle NameTable::hash_find(std::string_view name) const {
  const auto slot = slots_.find(name);
  return slot == slots_.end() ? StringHandle::none : slot->second.value;
}

void NameTable::hash_remove(std::string_view name) {
  const auto slot = slots_.find(name);
  if (slot == slots_.end()) return;
  strrel(slot->second.value);
  slots_.erase(slot);
}

void NameTable::hash_clear() {
  for (const auto& [name, slot] : slots_)
    strrel(slot.value);
  slots_.clear();
}

std::vector<NameTable::Entry> NameTable::entries() const { return listed("*"); }

std::vector<NameTable::Entry> NameTable::hash_match(std::string_view pattern) const {
  std::vector<Entry> matches = listed(pattern);
  std::ranges::reverse(matches);
  return matches;
}

std::vector<NameTable::Entry> NameTable::listed(std::string_view pattern) const {
  std::vector<std::tuple<int, std::int64_t, std::string_view, StringHandle>> order;
  for (const auto& [name, slot] : slots_) {
    if (CHRMWD(name, pattern)) order.emplace_back(hash_key(name), -slot.serial, name, slot.value);
  }
  std::ranges::sort(order);
  std::vector<Entry> result;
  result.reserve(order.size());
  for (const auto& [group, age, name, value] : order)
    result.push_back({std::string(name), value});
  return result;
}

}  // namespace zor::ksl
