/*
 * Checks key lists, which are reached by integer channel numbers and stand either for the keys
 * they store or, when inverted, for every key but those. Small cases fix the counts, cursor order,
 * search and set operations, and a long random run compares the lists with a simple set model. The
 * last tests cover the record form of a list in a file and the handling of channel numbers. The
 * channel table is shared by all the lists, so the fixture empties it around each test.
 */
#include "display/selections/keylists/keylists.h"

#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/record_files.h"

namespace zor::drawing::selections {
namespace {

using ::testing::ElementsAre;

/// Empties the channel table before and after each test.
class KeyLists : public ::testing::Test {
 protected:
  // Emptying the table also restarts the numbering at 0, on which the test of the growing table
  // relies.
  KeyLists() { S_KEYLIST_DestroyAll(); }
  ~KeyLists() override { S_KEYLIST_DestroyAll(); }
};

/// The keys a cursor delivers, in order.
std::vector<std::int32_t> walk(int list) {
  // Unsuitable for a universe list, whose cursor delivers 0 in place of a real key. An inverted
  // list delivers its stored keys negated.
  std::vector<std::int32_t> keys;
  EXPECT_EQ(KEYLIST_Open(list), 0);
  std::int32_t key = 0;
  while (KEYLIST_Next(list, key) == 0)
    keys.push_back(key);
  KEYLIST_Close(list);
  return keys;
}

int list_of(std::initializer_list<std::int32_t> keys) {
  // Keys go in as given, unsorted and with repeats. The caller need not destroy the list, since
  // the fixture does.
  const int list = KEYLIST_Create();
  for (const auto key : keys)
    KEYLIST_AddKey(list, key);
  return list;
}

TEST_F(KeyLists, AddingDeletingAndCountingFollowTheStoredKeys) {
  const int list = list_of({5, 3, 9});
  EXPECT_EQ(KEYLIST_Count(list), 3);
  EXPECT_EQ(KEYLIST_IsSorted(list), 0);
  // The sign is dropped: -7 is stored as 7.
  KEYLIST_AddKey(list, -7);
  EXPECT_EQ(KEYLIST_ContainsKey(list, 7), 1);
  EXPECT_EQ(KEYLIST_DeleteKey(list, 3), 0);
  EXPECT_EQ(KEYLIST_DeleteKey(list, 4), -1);
  // The cursor delivers ascending order although 7 was added last, and it passes over the deleted
  // 3.
  EXPECT_THAT(walk(list), ElementsAre(5, 7, 9));
  EXPECT_EQ(KEYLIST_Count(list), 3);

  const int twice = list_of({5, 5});
  // One deletion removes both entries of a repeated key.
  EXPECT_EQ(KEYLIST_DeleteKey(twice, 5), 0);
  EXPECT_EQ(KEYLIST_ContainsKey(twice, 5), 0);
  EXPECT_EQ(KEYLIST_Purge(twice), 0);

  const int repeats = list_of({9, 3, 9, 5, 3});
  // Sorting works in place, returns the same channel and drops repeats, so five entries become
  // three.
  EXPECT_EQ(S_KEYLIST_Sort(repeats), repeats);
  EXPECT_THAT(walk(repeats), ElementsAre(3, 5, 9));
  EXPECT_EQ(KEYLIST_Count(repeats), 3);
}

TEST_F(KeyLists, InvertedAndUniverseFormsCountAndWalkAsTheyStand) {
  const int universe = KEYLIST_Create();
  KEYLIST_Universe(universe);
  // A complement counts as minus its stored keys minus one: -1 for the universe, -2 once 6 is left
  // out, and -3 for the inverse of two keys.
  EXPECT_EQ(KEYLIST_Count(universe), -1);
  // Starts at 1 so that the 0 delivered for a universe is seen to be written.
  std::int32_t key = 1;
  EXPECT_EQ(KEYLIST_Open(universe), 0);
  EXPECT_EQ(KEYLIST_Next(universe, key), 0);
  EXPECT_EQ(key, 0);
  KEYLIST_DeleteKey(universe, 6);
  EXPECT_EQ(KEYLIST_Count(universe), -2);
  EXPECT_EQ(KEYLIST_IsUniverse(universe), 0);

  const int inverted = list_of({8, 4});
  KEYLIST_Inverse(inverted);
  EXPECT_THAT(walk(inverted), ElementsAre(-4, -8));
  // ContainsKey looks at the stored keys, so it finds 4 although the inverted list stands for
  // every key but 4 and 8.
  EXPECT_EQ(KEYLIST_ContainsKey(inverted, 4), 1);
  EXPECT_EQ(KEYLIST_Count(inverted), -3);

  // The complement of the universe stands for no key: a key added to it is then held.
  const int nothing = KEYLIST_Create();
  KEYLIST_Universe(nothing);
  KEYLIST_Inverse(nothing);
  EXPECT_EQ(KEYLIST_IsEmpty(nothing), 1);
  KEYLIST_AddKey(nothing, 12);
  EXPECT_THAT(walk(nothing), ElementsAre(12));
}

TEST_F(KeyLists, SearchLooksPastDeletedEntries) {
  const int list = list_of({3, 4, 5, 8});
  S_KEYLIST_Sort(list);
  KEYLIST_DeleteKey(list, 4);
  // Positions count from 1, and the deleted 4 still takes up the second place, so 5 stays third. A
  // result of 0 means not found.
  EXPECT_EQ(S_KEYLIST_Find(list, 5), 3);
  EXPECT_EQ(S_KEYLIST_Find(list, 8), 4);
  EXPECT_EQ(S_KEYLIST_Find(list, 4), 0);
  EXPECT_EQ(S_KEYLIST_Find(list, 6), 0);
}

TEST_F(KeyLists, SetOperationsOfTheWorkedCases) {
  const int a = list_of({1, 3, 5});
  const int b = list_of({3, 4});
  EXPECT_THAT(walk(KEYLIST_Union(a, b)), ElementsAre(1, 3, 4, 5));
  EXPECT_THAT(walk(KEYLIST_Intersect(a, b)), ElementsAre(3));
  EXPECT_THAT(walk(KEYLIST_Difference(a, b)), ElementsAre(1, 5));
  EXPECT_THAT(walk(KEYLIST_SymDifference(a, b)), ElementsAre(1, 4, 5));
  EXPECT_THAT(walk(KEYLIST_Union(a, a)), ElementsAre(1, 3, 5));

  const int plain = list_of({1, 2});
  const int but = list_of({2, 3});
  KEYLIST_Inverse(but);
  // The inverse of {2, 3} lacks 2 and 3; the plain list supplies 2, so the union lacks just 3.
  const int union_of = KEYLIST_Union(plain, but);
  EXPECT_EQ(KEYLIST_IsInverse(union_of), 1);
  EXPECT_THAT(walk(union_of), ElementsAre(-3));

  const int universe = KEYLIST_Create();
  KEYLIST_Universe(universe);
  const int rest = KEYLIST_Difference(universe, list_of({4, 6}));
  EXPECT_EQ(KEYLIST_IsInverse(rest), 1);
  EXPECT_THAT(walk(rest), ElementsAre(-4, -6));
  EXPECT_THAT(walk(KEYLIST_SymDifference(list_of({2, 5}), KEYLIST_Create())), ElementsAre(2, 5));
}

/// What a list stands for: its keys, or every key but them.
struct Model {
  std::set<std::int32_t> keys;
  bool complement = false;
};

Model model_of(int list) {
  // The universe has to be told apart before walking, because its cursor would put a key 0 into
  // the model.
  if (KEYLIST_IsUniverse(list) == 1) return {{}, true};
  if (KEYLIST_IsEmpty(list) == 1) return {};
  Model model{{}, KEYLIST_IsInverse(list) == 1};
  for (const auto key : walk(list))
    model.keys.insert(key < 0 ? -key : key);
  return model;
}

// Being in the set and being a complement cancel out: for the complement of {3}, key 3 is not held
// and key 4 is.
bool holds(const Model& model, std::int32_t key) {
  return model.keys.contains(key) != model.complement;
}

TEST_F(KeyLists, RandomOperationsAgreeWithASetModel) {
  // The fixed seed repeats the same steps on every run, so a reported step number can be reached
  // again.
  std::mt19937 random(52);
  // So few keys make repeats, deletions of present keys and overlapping operands frequent.
  constexpr std::int32_t keys = 40;
  std::vector<int> lists;
  std::vector<Model> models;
  auto pick = [&] {
    return std::uniform_int_distribution<std::size_t>(0, lists.size() - 1)(random);
  };
  for (int round = 0; round < 4; ++round) {
    lists.push_back(KEYLIST_Create());
    models.emplace_back();
  }
  for (int step = 0; step < 100000; ++step) {
    const std::size_t at = pick();
    const auto key = std::uniform_int_distribution<std::int32_t>(1, keys)(random);
    switch (std::uniform_int_distribution<int>(0, 9)(random)) {
      case 0:
      case 1:
        // Adding a key to a complement takes it off the excluded keys, and deleting one excludes
        // it; hence the model swaps insert and erase.
        KEYLIST_AddKey(lists[at], key);
        (models[at].complement ? static_cast<void>(models[at].keys.erase(key))
                               : static_cast<void>(models[at].keys.insert(key)));
        break;
      case 2:
      case 3:
        KEYLIST_DeleteKey(lists[at], key);
        (models[at].complement ? static_cast<void>(models[at].keys.insert(key))
                               : static_cast<void>(models[at].keys.erase(key)));
        break;
      case 4:
        KEYLIST_Inverse(lists[at]);
        models[at].complement = !models[at].complement;
        break;
      case 5:
        (key % 2 == 0 ? KEYLIST_Universe(lists[at]) : KEYLIST_Empty(lists[at]));
        // An even key makes the list a universe, which is a complement that excludes nothing, and
        // an odd key empties it.
        models[at] = {{}, key % 2 == 0};
        break;
      default: {
        // May pick the same list again, so merging a list with itself is covered too.
        const std::size_t other = pick();
        // Maps the key to 1 to 4, one value for each set operation.
        const auto operation = static_cast<KeySetOperation>(key % 4 + 1);
        const int made = S_KEYLIST_Merge(lists[at], lists[other], operation);
        ASSERT_GE(made, 0);
        const Model got = model_of(made);
        // The probe of 41 is a key that no step uses, so it stands for all the other keys and
        // shows whether the result is rightly a complement.
        for (std::int32_t probe = 1; probe <= keys + 1; ++probe) {
          const bool x = holds(models[at], probe);
          const bool y = holds(models[other], probe);
          const bool want = operation == KeySetOperation::union_of       ? x || y
                            : operation == KeySetOperation::intersection ? x && y
                            : operation == KeySetOperation::difference   ? x && !y
                                                                         : x != y;
          ASSERT_EQ(holds(got, probe), want) << "step " << step << " key " << probe;
        }
        // A merge makes a new list and leaves its operands, so the replaced one is destroyed;
        // otherwise the run would use up a channel at every merge.
        KEYLIST_Destroy(lists[at]);
        lists[at] = made;
        models[at] = got;
      }
    }
    const Model now = model_of(lists[at]);
    for (std::int32_t probe = 1; probe <= keys + 1; ++probe)
      ASSERT_EQ(holds(now, probe), holds(models[at], probe)) << "step " << step;
  }
}

TEST_F(KeyLists, RecordsHoldTheSortedKeysBigEndian) {
  const test::TempWorkspace workspace;
  auto file = VCREAT("lists");
  ASSERT_TRUE(file);
  ASSERT_EQ(KEYLIST_WriteR(*file, 1, list_of({9, 3, 5})), 0);
  std::string bytes;
  ASSERT_EQ(VREADR(*file, 1, bytes), RecordStatus::ok);
  // Three four-byte words, the last of them 9 as octal 11. The length is given because the text
  // contains zero bytes.
  EXPECT_EQ(bytes, std::string("\0\0\0\3\0\0\0\5\0\0\0\11", 12));
  const int back = KEYLIST_ReadR(*file, 1);
  EXPECT_EQ(KEYLIST_IsSorted(back), 1);
  EXPECT_THAT(walk(back), ElementsAre(3, 5, 9));

  // A record from elsewhere: out of order, a word below the deleted mark, a cut word.
  ASSERT_EQ(VWRITR(*file, 2, std::string("\0\0\0\7\xff\xff\xff\xff\x80\0\0\0\0\0\0\2", 16)),
            Status::ok);
  const int foreign = KEYLIST_ReadR(*file, 2);
  // Of the four words, -1 is read as key 1 and the lowest 32-bit integer is dropped, leaving 7, 1
  // and 2. Their order in the record is kept, hence not sorted.
  EXPECT_EQ(KEYLIST_Count(foreign), 3);
  EXPECT_EQ(KEYLIST_IsSorted(foreign), 0);
  EXPECT_THAT(walk(foreign), ElementsAre(1, 2, 7));
  ASSERT_EQ(VWRITR(*file, 3, std::string("\0\0\0\7\0", 5)), Status::ok);
  const MessageCapture capture;
  // Five bytes are not a whole number of words. A record that was not written, such as 9, gives
  // the same result.
  EXPECT_EQ(KEYLIST_ReadR(*file, 3), -5);
  EXPECT_EQ(KEYLIST_ReadR(*file, 9), -5);
  EXPECT_THAT(capture.texts(MessageKind::nonftl), ElementsAre("Error reading key list from file.",
                                                              "Error reading key list from file."));
}

TEST_F(KeyLists, TheTableGrowsAndRefusesFreedChannels) {
  std::vector<int> made;
  // Channels 0 to 100 take the table past one hundred entries.
  for (int count = 0; count < 101; ++count)
    made.push_back(KEYLIST_Create());
  EXPECT_EQ(made.back(), 100);
  KEYLIST_Destroy(made[7]);
  EXPECT_EQ(KEYLIST_Create(), 7);
  KEYLIST_Destroy(made[9]);
  const MessageCapture capture;
  // Using a freed channel aborts the command just as a number that was not given out does, and the
  // message names the offending number, even when it is the second operand.
  EXPECT_THROW(static_cast<void>(KEYLIST_Count(made[9])), CommandAborted);
  EXPECT_THROW(static_cast<void>(KEYLIST_Union(made[1], 500)), CommandAborted);
  EXPECT_THAT(capture.texts(MessageKind::fatal),
              ElementsAre("Bad channel number 9.", "Bad channel number 500."));
}

}  // namespace
}  // namespace zor::drawing::selections
