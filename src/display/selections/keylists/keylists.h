// Key lists: sets of 32-bit keys (feature or record numbers of a layer), each known by a channel
// number from 0. A list stands for its stored keys, for every key but those (inverted), for every
// key (the universe) or for none. Lists are sorted on demand: adding out of order or deleting marks
// a list unsorted, and whatever needs order (cursors, copies, record files, set algebra) sorts it
// first, which also drops repeats and deleted entries.
//
//   const int list = KEYLIST_Create();
//   static_cast<void>(KEYLIST_AddKey(list, 9));  KEYLIST_AddKey(list, 3);
//   KEYLIST_Open(list);  while (KEYLIST_Next(list, key) == 0) ...;  KEYLIST_Close(list);
//
// Results are the codes callers keep: 0 or a channel for success, negative for a failure. A
// channel outside the table or not in use ends the program ("Bad channel number %1%.").
#pragma once

#include <cstdint>

#include "platform/vkbase/record_files.h"

namespace zor::drawing::selections {

/// The entry of a deleted key; never a key itself.
inline constexpr std::int32_t deleted_key = -999999;

/// A new, empty list's channel.
[[nodiscard]] int KEYLIST_Create();
/// Frees the channel; 0.
int KEYLIST_Destroy(int channel);
/// Every channel in use is freed and the table emptied.
void S_KEYLIST_DestroyAll();
/// A new channel holding a sorted copy; -1 when the source cannot be sorted.
[[nodiscard]] int KEYLIST_Clone(int channel);

/// A new plain list of the keys stored as record `record` of `file` (big-endian words); -5 when
/// the record cannot be read or is no whole number of words.
[[nodiscard]] int KEYLIST_ReadR(VFile file, std::int32_t record);
/// Writes the live keys, ascending without repeats, as record `record` of `file`: 0, -1 when the
/// list cannot be sorted, -2 when the file refuses the record.
[[nodiscard]] int KEYLIST_WriteR(VFile file, std::int32_t record, int channel);

/// Opens the cursor at the start, sorting the list first; 0, or -1 when the sort failed.
int KEYLIST_Open(int channel);
/// The next live key (negated for an inverted list): 0, or 1 at the end with key 0. A list that
/// stands for every key gives key 0 and 0 without moving.
[[nodiscard]] int KEYLIST_Next(int channel, std::int32_t& key);
/// Closes the cursor; 0.
int KEYLIST_Close(int channel);

/// Adds a key to the set the list stands for; 0.
int KEYLIST_AddKey(int channel, std::int32_t key);
/// Takes a key out of the set the list stands for: 0, -1 when a plain list does not hold it.
int KEYLIST_DeleteKey(int channel, std::int32_t key);
/// Squeezes deleted entries out in place: 0, or 1 for a list standing for every key or when the
/// entries left differ in number from the key count.
int KEYLIST_Purge(int channel);
/// 1 when the key is stored (whatever the inverted flag says), else 0.
[[nodiscard]] int KEYLIST_ContainsKey(int channel, std::int32_t key);
/// The key count, or -count - 1 for an inverted list.
[[nodiscard]] int KEYLIST_Count(int channel);
/// Makes the list empty, or the universe; 0.
int KEYLIST_Empty(int channel);
int KEYLIST_Universe(int channel);
/// Toggles the inverted flag; 0.
int KEYLIST_Inverse(int channel);
[[nodiscard]] int KEYLIST_IsInverse(int channel);
[[nodiscard]] int KEYLIST_IsUniverse(int channel);
[[nodiscard]] int KEYLIST_IsSorted(int channel);
[[nodiscard]] int KEYLIST_IsEmpty(int channel);

/// Sorts the stored keys ascending without repeats or deleted entries: the channel, 0 when it was
/// sorted already.
int S_KEYLIST_Sort(int channel);
/// 0 once the list is sorted, else the sort's negative result.
int S_KEYLIST_EnsureSorted(int channel);
/// The slot (from 1) holding `key`, 0 when none.
[[nodiscard]] int S_KEYLIST_Find(int channel, std::int32_t key);

/// How two lists combine.
enum class KeySetOperation { union_of = 1, intersection = 2, difference = 3, symmetric = 4 };
/// A new list for the combination of the sets `a` and `b` stand for (a minus b for the
/// difference); -1 when a list cannot be sorted. Neither list changes but by sorting.
[[nodiscard]] int S_KEYLIST_Merge(int a, int b, KeySetOperation operation);
[[nodiscard]] inline int KEYLIST_Union(int a, int b) {
  return S_KEYLIST_Merge(a, b, KeySetOperation::union_of);
}
[[nodiscard]] inline int KEYLIST_Intersect(int a, int b) {
  return S_KEYLIST_Merge(a, b, KeySetOperation::intersection);
}
[[nodiscard]] inline int KEYLIST_Difference(int a, int b) {
  return S_KEYLIST_Merge(a, b, KeySetOperation::difference);
}
[[nodiscard]] inline int KEYLIST_SymDifference(int a, int b) {
  return S_KEYLIST_Merge(a, b, KeySetOperation::symmetric);
}

}  // namespace zor::drawing::selections
