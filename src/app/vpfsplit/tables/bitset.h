// Sets of small integers, chiefly sets of row numbers. A set of size n can hold the members 0 to n;
// members outside that range are never in it and cannot be added.
#pragma once

#include <cstdint>
#include <vector>

namespace zor::vpf {

/// Element i tells whether i is a member. A default-made or released set has size -1.
using Bitset = std::vector<bool>;

[[nodiscard]] Bitset bitset_new(std::int32_t size);
[[nodiscard]] std::int32_t bitset_size(const Bitset& set);
void bitset_release(Bitset& set);

void bitset_add(Bitset& set, std::int32_t member);
void bitset_remove(Bitset& set, std::int32_t member);
void bitset_fill(Bitset& set);
void bitset_clear_all(Bitset& set);
inline void bitset_copy_into(Bitset& target, const Bitset& source) { target = source; }

[[nodiscard]] bool bitset_has(const Bitset& set, std::int64_t member);
[[nodiscard]] bool bitset_is_empty(const Bitset& set);
/// Whether there is a member; a set of size 0 or less counts as having none.
[[nodiscard]] bool bitset_any(const Bitset& set);
[[nodiscard]] inline bool bitset_same(const Bitset& a, const Bitset& b) { return a == b; }
[[nodiscard]] std::int32_t bitset_count(const Bitset& set);
/// The smallest member, -1 for an empty set.
[[nodiscard]] std::int32_t bitset_lowest(const Bitset& set);
/// The largest member, 0 for an empty set.
[[nodiscard]] std::int32_t bitset_highest(const Bitset& set);
/// The members in ascending order.
[[nodiscard]] std::vector<std::int32_t> bitset_members(const Bitset& set);
/// Members 8 x index to 8 x index + 7 as bits, the smallest in bit 0.
[[nodiscard]] std::uint8_t bitset_byte(const Bitset& set, std::int32_t index);

/// The union and the intersection have the larger of the two sizes, the difference that of `a`.
[[nodiscard]] Bitset bitset_or(const Bitset& a, const Bitset& b);
[[nodiscard]] Bitset bitset_and(const Bitset& a, const Bitset& b);
[[nodiscard]] Bitset bitset_minus(const Bitset& a, const Bitset& b);

}  // namespace zor::vpf
