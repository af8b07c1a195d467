#include "app/vpfsplit/tables/bitset.h"

#include <algorithm>
#include <functional>

namespace zor::vpf {
namespace {

bool can_hold(const Bitset& set, std::int64_t member) {
  return member >= 0 && member < std::ssize(set);
}

template <typename Rule>
Bitset combine(const Bitset& a, const Bitset& b, std::size_t room, Rule keeps) {
  Bitset result(room);
  for (std::size_t i = 0; i < room; ++i) {
    result[i] = keeps(i < a.size() && a[i], i < b.size() && b[i]);
  }
  return result;
}

}  // namespace

Bitset bitset_new(std::int32_t size) {
  return Bitset(size < 0 ? 0 : static_cast<std::size_t>(size) + 1);
}

std::int32_t bitset_size(const Bitset& set) {
  return static_cast<std::int32_t>(std::ssize(set) - 1);
}

void bitset_release(Bitset& set) { set = Bitset(); }

void bitset_add(Bitset& set, std::int32_t member) {
  if (can_hold(set, member)) set[static_cast<std::size_t>(member)] = true;
}

void bitset_remove(Bitset& set, std::int32_t member) {
  if (can_hold(set, member)) set[static_cast<std::size_t>(member)] = false;
}

void bitset_fill(Bitset& set) { set.assign(set.size(), true); }

void bitset_clear_all(Bitset& set) { set.assign(set.size(), false); }

bool bitset_has(const Bitset& set, std::int64_t member) {
  return can_hold(set, member) && set[static_cast<std::size_t>(member)];
}

bool bitset_is_empty(const Bitset& set) { return bitset_lowest(set) < 0; }

bool bitset_any(const Bitset& set) { return bitset_size(set) > 0 && !bitset_is_empty(set); }

std::int32_t bitset_count(const Bitset& set) {
  return static_cast<std::int32_t>(std::count(set.begin(), set.end(), true));
}

std::int32_t bitset_lowest(const Bitset& set) {
  const auto member = std::find(set.begin(), set.end(), true);
  return member == set.end() ? -1 : static_cast<std::int32_t>(member - set.begin());
}

std::int32_t bitset_highest(const Bitset& set) {
  const auto member = std::find(set.rbegin(), set.rend(), true);
  return member == set.rend() ? 0 : static_cast<std::int32_t>(set.rend() - member - 1);
}

std::vector<std::int32_t> bitset_members(const Bitset& set) {
  std::vector<std::int32_t> members;
  for (std::size_t i = 0; i < set.size(); ++i) {
    if (set[i]) members.push_back(static_cast<std::int32_t>(i));
  }
  return members;
}

std::uint8_t bitset_byte(const Bitset& set, std::int32_t index) {
  unsigned byte = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (bitset_has(set, std::int64_t{index} * 8 + bit)) byte |= 1U << bit;
  }
  return static_cast<std::uint8_t>(byte);
}

Bitset bitset_or(const Bitset& a, const Bitset& b) {
  return combine(a, b, std::max(a.size(), b.size()), std::logical_or<>());
}

Bitset bitset_and(const Bitset& a, const Bitset& b) {
  return combine(a, b, std::max(a.size(), b.size()), std::logical_and<>());
}

Bitset bitset_minus(const Bitset& a, const Bitset& b) {
  return combine(a, b, a.size(), [](bool in_a, bool in_b) { return in_a && !in_b; });
}

}  // namespace zor::vpf
