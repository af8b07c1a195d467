// Sorting, searching and combining key lists.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "display/selections/keylists/keylist_table.h"
#include "display/selections/keylists/keylists.h"

namespace zor::drawing::selections {

using detail::KeyList;
using detail::list_of;

namespace {

/// The keys `a` and `b` hold (both sorted), combined by `operation`.
std::vector<std::int32_t> combined(const std::vector<std::int32_t>& a,
                                   const std::vector<std::int32_t>& b, KeySetOperation operation) {
  std::vector<std::int32_t> out;
  auto into = std::back_inserter(out);
  switch (operation) {
    case KeySetOperation::union_of: std::ranges::set_union(a, b, into); break;
    case KeySetOperation::intersection: std::ranges::set_intersection(a, b, into); break;
    case KeySetOperation::difference: std::ranges::set_difference(a, b, into); break;
    case KeySetOperation::symmetric: std::ranges::set_symmetric_difference(a, b, into); break;
  }
  return out;
}

/// What stored keys and inverted flag the combination of two lists that do not stand for every
/// key takes: the walk, which list goes first, and whether the result is inverted.
struct Walk {
  KeySetOperation operation;
  bool b_first;
  bool inverted;
};

/// By operation (union, intersection, difference) and the inverted flags of a and b.
constexpr std::array<std::array<Walk, 4>, 3> walks{{
    {{{KeySetOperation::union_of, false, false},
      {KeySetOperation::difference, true, true},
      {KeySetOperation::difference, false, true},
      {KeySetOperation::intersection, false, true}}},
    {{{KeySetOperation::intersection, false, false},
      {KeySetOperation::difference, false, false},
      {KeySetOperation::difference, true, false},
      {KeySetOperation::union_of, false, true}}},
    {{{KeySetOperation::difference, false, false},
      {KeySetOperation::intersection, false, false},
      {KeySetOperation::union_of, false, true},
      {KeySetOperation::difference, true, false}}},
}};

Walk walk_for(KeySetOperation operation, bool a_inverted, bool b_inverted) {
  if (operation == KeySetOperation::symmetric)
    return {KeySetOperation::symmetric, false, a_inverted != b_inverted};
  const std::size_t form = (a_inverted ? 2U : 0U) + (b_inverted ? 1U : 0U);
  return walks.at(static_cast<std::size_t>(operation) - 1).at(form);
}

/// A new list holding `keys`, sorted and distinct.
int list_holding(std::vector<std::int32_t> keys, bool inverted) {
  const int made = detail::take_channel();
  KeyList& list = list_of(made, "S_KEYLIST_Merge");
  list.inverted = inverted;
  list.key_count = static_cast<std::int32_t>(keys.size());
  list.largest = keys.empty() ? 0 : keys.back();
  list.slots = std::move(keys);
  return made;
}

/// A copy of `channel` with its inverted flag toggled.
int inverted_copy(int channel) {
  const int made = KEYLIST_Clone(channel);
  if (made >= 0) KEYLIST_Inverse(made);
  return made;
}

/// The combination when `a` or `b` stands for every key, made without walking.
int with_every_key(int a, int b, bool a_every, bool b_every, KeySetOperation operation) {
  switch (operation) {
    case KeySetOperation::union_of: {
      const int made = KEYLIST_Create();
      KEYLIST_Universe(made);
      return made;
    }
    case KeySetOperation::intersection: return KEYLIST_Clone(a_every ? b : a);
    case KeySetOperation::difference: return b_every ? KEYLIST_Create() : inverted_copy(b);
    case KeySetOperation::symmetric: break;
  }
  if (a_every && b_every) return KEYLIST_Create();
  return inverted_copy(a_every ? b : a);
}

}  // namespace

int S_KEYLIST_Sort(int channel) {
  KeyList& list = list_of(channel, "S_KEYLIST_Sort");
  if (list.sorted && !list.has_deletions) return 0;
  // The keys are in memory already, so the sort-merge would take its in-memory path: a sort of
  // the live magnitudes with the repeats then dropped, done here in place.
  auto& slots = list.slots;
  std::erase(slots, deleted_key);
  for (auto& key : slots)
    key = key < 0 && key != INT32_MIN ? -key : key;
  std::ranges::sort(slots);
  slots.erase(std::ranges::unique(slots).begin(), slots.end());
  list.key_count = static_cast<std::int32_t>(list.slots.size());
  list.largest = list.slots.empty() ? deleted_key : list.slots.back();
  list.sorted = true;
  list.has_deletions = false;
  list.cursor = -1;
  return channel;
}

int S_KEYLIST_EnsureSorted(int channel) { return std::min(S_KEYLIST_Sort(channel), 0); }

int S_KEYLIST_Find(int channel, std::int32_t key) {
  const KeyList& list = list_of(channel, "S_KEYLIST_Find");
  const auto& slots = list.slots;
  if (!list.sorted) {
    const auto found = std::ranges::find(slots, key);
    return found == slots.end() ? 0 : static_cast<int>(found - slots.begin()) + 1;
  }
  if (list.cursor > 0 && std::cmp_less_equal(list.cursor, slots.size()) &&
      slots[static_cast<std::size_t>(list.cursor) - 1] == key)
    return list.cursor;
  // Deleted marks sit among the ascending live keys; a probe that meets one looks on to the
  // next live key.
  std::size_t low = 0;
  std::size_t high = slots.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    std::size_t probe = middle;
    while (probe < high && slots[probe] == deleted_key)
      ++probe;
    if (probe == high || slots[probe] > key) {
      high = middle;
    } else if (slots[probe] == key) {
      return static_cast<int>(probe) + 1;
    } else {
      low = probe + 1;
    }
  }
  return 0;
}

int S_KEYLIST_Merge(int a, int b, KeySetOperation operation) {
  list_of(a, "S_KEYLIST_Merge").normalise();
  list_of(b, "S_KEYLIST_Merge").normalise();
  if (S_KEYLIST_EnsureSorted(a) < 0 || S_KEYLIST_EnsureSorted(b) < 0) return -1;
  const KeyList& first = list_of(a, "S_KEYLIST_Merge");
  const KeyList& second = list_of(b, "S_KEYLIST_Merge");
  if (first.every_key() || second.every_key())
    return with_every_key(a, b, first.every_key(), second.every_key(), operation);
  const Walk walk = walk_for(operation, first.inverted, second.inverted);
  auto keys = walk.b_first ? combined(second.slots, first.slots, walk.operation)
                           : combined(first.slots, second.slots, walk.operation);
  return list_holding(std::move(keys), walk.inverted);
}

}  // namespace zor::drawing::selections
