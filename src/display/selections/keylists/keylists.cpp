/*
 * Keeps key lists in one table of channels, private to this code, and implements the calls that
 * fill, walk, store and test them. A call takes a channel number, has list_of turn it into the
 * list, and works on the entries there. Adding and deleting only append entries or overwrite them
 * with marks; cloning, writing and opening a cursor sort first. A reference into the table holds
 * only until take_channel makes it grow, so new lists are built or copied aside before a channel
 * is taken for them.
 */
#include "display/selections/keylists/keylists.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "display/selections/keylists/keylist_table.h"
#include "platform/vkbase/binary_files.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing::selections {

using detail::KeyList;
using detail::list_of;

namespace {

/// The table grows by this many channels at a time.
constexpr std::size_t table_step = 100;

// Function-local, so the table is built on first use, whichever caller comes first.
std::vector<KeyList>& table() {
  static std::vector<KeyList> channels;
  return channels;
}

/// The magnitude of a key; the most negative word has none and stays as it is.
std::int32_t magnitude(std::int32_t key) { return key < 0 && key != INT32_MIN ? -key : key; }

/// Appends a key to the stored ones.
void append(KeyList& list, std::int32_t key) {
  // Only a strictly greater key keeps the list sorted. Adding 3, 9, 9 clears the flag at the
  // second 9, and the count stays 3 until a sort drops the repeat and makes it 2.
  if (key > list.largest)
    list.largest = key;
  else
    list.sorted = false;
  list.slots.push_back(key);
  list.key_count += 1;
}

/// Marks every stored copy of `key` deleted; the number marked.
std::int32_t mark_deleted(KeyList& list, std::int32_t key) {
  // The slots keep their positions, so an open cursor stays valid. The largest key is not lowered
  // either: it remains an upper bound, which is all the quick tests against it need.
  std::int32_t marked = 0;
  for (auto& slot : list.slots)
    if (slot == key) {
      slot = deleted_key;
      ++marked;
    }
  if (marked > 0) {
    list.has_deletions = true;
    list.key_count -= marked;
  }
  return marked;
}

}  // namespace

namespace detail {

KeyList& list_of(int channel, std::string_view routine) {
  auto& channels = table();
  // The sign is tested first, since a negative channel cast to an unsigned size would become a
  // huge index.
  if (channel < 0 || static_cast<std::size_t>(channel) >= channels.size() ||
      !channels[static_cast<std::size_t>(channel)].in_use) {
    MESRTN(routine);
    FATAL("Bad channel number %1%.", channel);
  }
  return channels[static_cast<std::size_t>(channel)];
}

int take_channel() {
  auto& channels = table();
  auto free = std::ranges::find_if(channels, [](const KeyList& list) { return !list.in_use; });
  if (free == channels.end()) {
    // Resizing may move the lists and invalidates the iterator, so the first new slot is found
    // again from the end. With 100 channels in use the table grows to 200 and channel 100 is
    // handed out.
    channels.resize(channels.size() + table_step);
    free = channels.end() - static_cast<std::ptrdiff_t>(table_step);
  }
  *free = KeyList{.in_use = true};
  return static_cast<int>(free - channels.begin());
}

}  // namespace detail

int KEYLIST_Create() { return detail::take_channel(); }

int KEYLIST_Destroy(int channel) {
  // A default list has in_use false, so take_channel may give the same number out again.
  list_of(channel, "KEYLIST_Destroy") = KeyList{};
  return 0;
}

// Swapping with a temporary releases the storage as well. Channel numbers handed out before stop
// being valid.
void S_KEYLIST_DestroyAll() { std::vector<KeyList>().swap(table()); }

int KEYLIST_Clone(int channel) {
  if (S_KEYLIST_EnsureSorted(channel) < 0) return -1;
  // A copy by value, not a reference: take_channel may move the table before the copy is stored.
  // The inverted flag and the universe's count of -1 come along.
  KeyList copy = list_of(channel, "KEYLIST_Clone");
  const int made = detail::take_channel();
  copy.cursor = -1;
  list_of(made, "KEYLIST_Clone") = std::move(copy);
  return made;
}

int KEYLIST_WriteR(VFile file, std::int32_t record, int channel) {
  if (S_KEYLIST_EnsureSorted(channel) < 0) return -1;
  const KeyList& list = list_of(channel, "KEYLIST_WriteR");
  std::string bytes;
  bytes.reserve(list.slots.size() * 4);
  // The sort has removed the marks, so the slots are exactly the live keys. The inverted flag is
  // not part of the record.
  for (const auto key : list.slots)
    bytes += SWI4FN(key);
  if (VWRITR(file, record, bytes) != Status::ok) {
    MESRTN("KEYLIST_WriteR");
    NONFTL("Error writing key list to file.");
    return -2;
  }
  return 0;
}

int KEYLIST_ReadR(VFile file, std::int32_t record) {
  std::string bytes;
  if (VREADR(file, record, bytes) != RecordStatus::ok || bytes.size() % 4 != 0) {
    MESRTN("KEYLIST_ReadR");
    NONFTL("Error reading key list from file.");
    return -5;
  }
  // The list is filled outside the table, so a failed read takes up no channel.
  KeyList list{.in_use = true};
  list.slots.reserve(bytes.size() / 4);
  for (std::size_t at = 0; at < bytes.size(); at += 4) {
    // Words below the mark are raised to it: -1000000 becomes -999999 and counts as a deletion.
    const std::int32_t key = std::max(SWI4TN(std::string_view(bytes).substr(at, 4)), deleted_key);
    // A file's keys are trusted for nothing: marks count as deletions, disorder as unsorted.
    if (key == deleted_key) {
      list.has_deletions = true;
    } else {
      list.sorted = list.sorted && (list.key_count == 0 || key > list.largest);
      list.largest = std::max(list.largest, key);
      ++list.key_count;
    }
    list.slots.push_back(key);
  }
  const int made = detail::take_channel();
  list_of(made, "KEYLIST_ReadR") = std::move(list);
  return made;
}

int KEYLIST_Open(int channel) {
  KEYLIST_Close(channel);
  if (S_KEYLIST_EnsureSorted(channel) < 0) return -1;
  // Set after the sort, which closes the cursor whenever it rearranges the slots.
  list_of(channel, "KEYLIST_Open").cursor = 0;
  return 0;
}

int KEYLIST_Next(int channel, std::int32_t& key) {
  KeyList& list = list_of(channel, "KEYLIST_Next");
  key = 0;
  if (list.cursor < 0 || static_cast<std::size_t>(list.cursor) > list.slots.size()) return 1;
  // The result stays 0 however often this is called, so a loop that waits for 1 has to rule such
  // lists out first with KEYLIST_IsUniverse.
  if (list.every_key()) return 0;
  while (static_cast<std::size_t>(list.cursor) < list.slots.size()) {
    const std::int32_t entry = list.slots[static_cast<std::size_t>(list.cursor++)];
    if (entry == deleted_key) continue;
    key = list.inverted ? -entry : entry;
    return 0;
  }
  // Moves past the end, so that later calls stop at the first test. For keys 3 and 9 the cursor
  // goes 0, 1, 2, then 3 with result 1.
  list.cursor += 1;
  return 1;
}

int KEYLIST_Close(int channel) {
  list_of(channel, "KEYLIST_Close").cursor = -1;
  return 0;
}

int KEYLIST_AddKey(int channel, std::int32_t key) {
  KeyList& list = list_of(channel, "KEYLIST_AddKey");
  list.normalise();
  if (list.every_key()) return 0;
  if (!list.inverted) {
    append(list, magnitude(key));
    return 0;
  }
  // An inverted list stores the keys it lacks, so adding one removes it from the store. From all
  // but 3 and 9, adding 9 leaves all but 3; adding 3 as well leaves a count of 0, which stands for
  // every key.
  if (key <= list.largest) static_cast<void>(mark_deleted(list, key));
  return 0;
}

int KEYLIST_DeleteKey(int channel, std::int32_t key) {
  KeyList& list = list_of(channel, "KEYLIST_DeleteKey");
  list.normalise();
  key = magnitude(key);
  if (list.every_key()) {
    // Every key less one is the inverted list that stores just that one.
    list = KeyList{.in_use = true, .inverted = true, .key_count = 1, .largest = key};
    list.slots = {key};
    return 0;
  }
  if (list.inverted) {
    // Stored once only, so that the count stays the number of keys left out.
    if (S_KEYLIST_Find(channel, key) == 0) append(list, key);
    return 0;
  }
  if (list.key_count <= 0 || key > list.largest || key == deleted_key) return -1;
  return mark_deleted(list, key) > 0 ? 0 : -1;
}

int KEYLIST_Purge(int channel) {
  KeyList& list = list_of(channel, "KEYLIST_Purge");
  if (list.every_key()) return 1;
  if (!list.has_deletions || list.slots.empty()) return 0;
  if (list.key_count <= 0) {
    list.slots.clear();
    list.has_deletions = false;
    return 0;
  }
  std::erase(list.slots, deleted_key);
  list.has_deletions = false;
  // Squeezing shifts the slots, so a cursor position would no longer name the same key.
  list.cursor = -1;
  return std::cmp_equal(list.slots.size(), list.key_count) ? 0 : 1;
}

int KEYLIST_ContainsKey(int channel, std::int32_t key) {
  const KeyList& list = list_of(channel, "KEYLIST_ContainsKey");
  // A count below 1 covers the universe too, which stores nothing and so gives 0.
  if (list.key_count < 1 || key > list.largest || key == deleted_key) return 0;
  return S_KEYLIST_Find(channel, key) != 0 ? 1 : 0;
}

int KEYLIST_Count(int channel) {
  const KeyList& list = list_of(channel, "KEYLIST_Count");
  // Leaving out 3 keys gives -4. Leaving out none gives -1, the same as the universe's own count,
  // so both forms of every key agree.
  return list.inverted ? -list.key_count - 1 : list.key_count;
}

int KEYLIST_Empty(int channel) {
  list_of(channel, "KEYLIST_Empty") = KeyList{.in_use = true};
  return 0;
}

int KEYLIST_Universe(int channel) {
  list_of(channel, "KEYLIST_Universe") = KeyList{.in_use = true, .key_count = -1};
  return 0;
}

int KEYLIST_Inverse(int channel) {
  KeyList& list = list_of(channel, "KEYLIST_Inverse");
  list.inverted = !list.inverted;
  return 0;
}

int KEYLIST_IsInverse(int channel) {
  return list_of(channel, "KEYLIST_IsInverse").inverted ? 1 : 0;
}

int KEYLIST_IsUniverse(int channel) {
  return list_of(channel, "KEYLIST_IsUniverse").every_key() ? 1 : 0;
}

// Marks do not matter here: a list with deletions still gives 1 while its live keys ascend.
int KEYLIST_IsSorted(int channel) { return list_of(channel, "KEYLIST_IsSorted").sorted ? 1 : 0; }

int KEYLIST_IsEmpty(int channel) {
  const KeyList& list = list_of(channel, "KEYLIST_IsEmpty");
  // The inverted universe is tested as well, because KEYLIST_Inverse only flips the flag and
  // leaves that form in place until something normalises it.
  return (list.key_count == 0 && !list.inverted) || (list.key_count == -1 && list.inverted) ? 1 : 0;
}

}  // namespace zor::drawing::selections
