/*
 * Exercises tables of sorted key and value pairs that live in a file, with either text or number
 * keys. Entries are added, deleted, mapped into bitmaps and walked with a cursor that belongs to
 * the table, so MTNEXT, MTSEEK and MTTOP influence each other. Other tests write the file's bytes
 * themselves, to show that unordered entries are sorted on opening and that damaged files are
 * refused. The layout is a 20-byte header, with signature, kind, width and count, followed by the
 * entries, numbers being stored with the high byte first.
 */
#include "platform/vkfeat/tables/keyed_tables.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/memory_limit.h"
#include "harness/workspace.h"
#include "support/bytes.h"

namespace zor {
namespace {

using ::testing::ElementsAre;

std::vector<std::int32_t> bits(Bitmap bitmap) {
  std::vector<std::int32_t> set;
  // BITNXT gives the first set bit at or after its argument and 0 when there is none, which works
  // as an end because bits count from 1.
  for (auto n = BITNXT(bitmap, 1); n != 0; n = BITNXT(bitmap, n + 1))
    set.push_back(n);
  return set;
}

// Reads from wherever the cursor stands and leaves it at the end, so a second walk needs MTTOP or
// a seek first.
std::vector<std::string> walk(KeyedTable table) {
  std::vector<std::string> seen;
  KeyedEntry entry;
  while (MTNEXT(table, entry) == NextStatus::entry) {
    seen.push_back(entry.key.text + "=" + std::to_string(entry.value));
  }
  return seen;
}

TEST(KeyedTables, MapTextKeysToSeveralValuesAndKeepThemInTheirFile) {
  test::TempWorkspace workspace;
  {
    auto names = MTCRE("names.key", KeyKind::text, 6);
    ASSERT_TRUE(names);
    // The pair of ROADS and 1 comes twice but is kept once: four entries remain, and deleting
    // WELLS leaves the three that the file counts.
    for (const auto& [key, value] : std::vector<std::pair<std::string, int>>{
             {"ROADS", 2}, {"ROADS", 1}, {"INDEX", 1}, {"WELLS", 2}, {"ROADS", 1}}) {
      ASSERT_EQ(MTADD(*names, {0, key}, value), Status::ok);
    }
    // A deletion has to name key and value; the key alone being there is not enough.
    EXPECT_EQ(MTDEL(*names, {0, "WELLS"}, 3), Status::failed);
    EXPECT_EQ(MTDEL(*names, {0, "WELLS"}, 2), Status::ok);
    // `release` gives up ownership, so the table is closed once, here, where the status can be
    // checked.
    ASSERT_EQ(MTCLS(names.release()), Status::ok);
  }
  // The file, byte by byte: signature, kind, width, count, then key and value of each entry.
  const std::string expected = std::string("ZORKEYS1") +
                               std::string("\0\0\0\1\0\0\0\6\0\0\0\3", 12) + "INDEX " +
                               std::string("\0\0\0\1", 4) + "ROADS " + std::string("\0\0\0\1", 4) +
                               "ROADS " + std::string("\0\0\0\2", 4);
  EXPECT_EQ(test::read_file("names.key"), expected);

  const ItemDescriptor item{.position = 1, .width = 6, .type = ItemType::character};
  auto names = MTOPEN(item, "names.key", FileAccess::read);
  ASSERT_TRUE(names);
  // Keys come back padded to the width of six, and entries with one key are ordered by value.
  EXPECT_THAT(walk(*names), ElementsAre("INDEX =1", "ROADS =1", "ROADS =2"));
  auto slots = BITCRE();
  // Mode 1 takes the entries whose key is equal and sets the bit numbered by each value.
  ASSERT_EQ(MTMAP(*names, {0, "ROADS"}, 1, *slots), Status::ok);
  EXPECT_THAT(bits(*slots), ElementsAre(1, 2));
  EXPECT_EQ(MTMAP(*names, {0, "ROADS"}, 3, *slots), Status::failed);
  // No key equals `P`, yet the cursor moves to the first key after it, so the walk below starts at
  // ROADS.
  EXPECT_EQ(MTSEEK(*names, {0, "P"}), SeekStatus::not_found);
  EXPECT_THAT(walk(*names), ElementsAre("ROADS =1", "ROADS =2"));
  ASSERT_EQ(MTTOP(*names), Status::ok);
  EXPECT_EQ(walk(*names).size(), 3U);
  const ItemDescriptor wider{.position = 1, .width = 8, .type = ItemType::character};
  // The item is two characters wider than the keys in the file, so the two do not fit together.
  EXPECT_FALSE(MTOPEN(wider, "names.key", FileAccess::read));
}

TEST(KeyedTables, OrderNumbersByValueAndMapAboveAndBelowAKey) {
  test::TempWorkspace workspace;
  auto objects = MTCRE("objects.key", KeyKind::number, 0);
  for (const auto& [key, tile] :
       std::vector<std::pair<double, int>>{{17, 4}, {-3, 1}, {17, 2}, {250, 3}, {0.5, 1}}) {
    ASSERT_EQ(MTADD(*objects, {key, {}}, tile), Status::ok);
  }
  const auto mapped = [&](std::int32_t mode) {
    // Each mode gets a new bitmap, so bits of an earlier call cannot hide a wrong result.
    auto tiles = BITCRE();
    EXPECT_EQ(MTMAP(*objects, {17, {}}, mode, *tiles), Status::ok);
    return bits(*tiles);
  };
  EXPECT_THAT(mapped(1), ElementsAre(2, 4));
  // Modes 5 and 6 leave out the key itself. Below 17 lie -3 and 0.5, both with value 1, which make
  // a single bit; above it lies only 250.
  EXPECT_THAT(mapped(5), ElementsAre(1));
  EXPECT_THAT(mapped(6), ElementsAre(3));
  ASSERT_EQ(MTSEEK(*objects, {17, {}}), SeekStatus::found);
  KeyedEntry entry;
  ASSERT_EQ(MTNEXT(*objects, entry), NextStatus::entry);
  EXPECT_EQ(entry.key.number, 17);
  // The seek stops at the first of the entries with key 17, which is the one with the smallest
  // value, not the one added first.
  EXPECT_EQ(entry.value, 2);
}

/// A keyed index file of number keys, its pairs in the order given.
std::string number_file(const std::vector<std::pair<double, std::int32_t>>& pairs) {
  std::string bytes = std::string("ZORKEYS1") + std::string("\0\0\0\2\0\0\0\x08", 8);
  const auto count = static_cast<std::uint32_t>(pairs.size());
  // The count follows the header's first 16 bytes, high byte first whatever the machine's own
  // order.
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes += static_cast<char>(count >> shift & 0xFF);
  for (const auto& [key, value] : pairs) {
    // The key is stored as the bit pattern of the double, so shifts can take it apart byte by
    // byte.
    const auto bits = std::bit_cast<std::uint64_t>(key);
    for (int shift = 56; shift >= 0; shift -= 8)
      bytes += static_cast<char>(bits >> shift & 0xFF);
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes += static_cast<char>(value >> shift & 0xFF);
  }
  return bytes;
}

TEST(KeyedTables, SeekAnywhereFromWhereTheLastSeekEnded) {
  test::TempWorkspace workspace;
  const ItemDescriptor item{.position = 1, .width = 4, .type = ItemType::binary};
  // A file written out of order, with a pair twice: read, it is in order and the pair single.
  test::write_file("objects.key", number_file({{30, 1}, {10, 2}, {20, 1}, {10, 2}, {10, 1}}));
  auto objects = MTOPEN(item, "objects.key", FileAccess::read);
  ASSERT_TRUE(objects);
  // Moves the cursor one entry on; the pair of -1 marks the end, as no entry here has that key.
  const auto next = [&] {
    KeyedEntry entry;
    return MTNEXT(*objects, entry) == NextStatus::entry ? std::pair(entry.key.number, entry.value)
                                                        : std::pair(-1.0, -1);
  };
  // A braced list is evaluated from left to right, so the five calls read the entries in order.
  EXPECT_THAT((std::vector{next(), next(), next(), next(), next()}),
              ElementsAre(std::pair(10.0, 1), std::pair(10.0, 2), std::pair(20.0, 1),
                          std::pair(30.0, 1), std::pair(-1.0, -1)));
  // Each seek starts where the one before ended: on, back, onto the same key, past the end.
  struct Seek {
    double key;
    SeekStatus status;
    std::pair<double, std::int32_t> next;
  };
  const std::vector<Seek> seeks{
      {20, SeekStatus::found, {20, 1}},      {5, SeekStatus::not_found, {10, 1}},
      {30, SeekStatus::found, {30, 1}},      {30, SeekStatus::found, {30, 1}},
      {15, SeekStatus::not_found, {20, 1}},  {10, SeekStatus::found, {10, 1}},
      {31, SeekStatus::not_found, {-1, -1}}, {25, SeekStatus::not_found, {30, 1}}};
  // After each seek one read shows where the cursor stands: for 15 it is 20, the next higher key,
  // and for 31 there is nothing left. That read also moves the cursor, so the next seek starts
  // from a place one entry further on.
  for (const auto& [key, status, first] : seeks) {
    EXPECT_EQ(MTSEEK(*objects, {key, {}}), status) << key;
    EXPECT_EQ(next(), first) << key;
  }
  // Sought and read at once: a found key gives its first entry and the cursor passes it; a key
  // not found gives nothing and leaves the cursor where the seek alone would.
  for (const auto& [key, status, first] : seeks) {
    // Filled with old contents to show that a found number key also clears the text.
    KeyedEntry entry{{7, "stale"}, 7};
    EXPECT_EQ(MTSEEKNEXT(*objects, {key, {}}, entry), status) << key;
    if (status == SeekStatus::found) {
      EXPECT_EQ(std::pair(entry.key.number, entry.value), first) << key;
      EXPECT_EQ(entry.key.text, "") << key;
    } else {
      EXPECT_EQ(next(), first) << key;
    }
  }
  KeyedEntry entry;
  ASSERT_EQ(MTSEEKNEXT(*objects, {10, {}}, entry), SeekStatus::found);
  // Key 10 has two entries; the call above used up the first, so the second follows.
  EXPECT_EQ(next(), std::pair(10.0, 2));
  EXPECT_EQ(MTSEEKNEXT(KeyedTable{999}, {10, {}}, entry), SeekStatus::failed);
}

TEST(KeyedTables, ReadKeysThatDoNotOrderWithinTheirEntries) {
  test::TempWorkspace workspace;
  const ItemDescriptor item{.position = 1, .width = 4, .type = ItemType::binary};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<std::pair<double, std::int32_t>> pairs;
  // Every third key is NaN, which compares false with every number and so has no place in the
  // order, while the other keys fall. The values all differ, so no pair counts as a repeat and all
  // 200 entries must survive.
  for (std::int32_t n = 0; n < 200; ++n)
    pairs.emplace_back(n % 3 == 0 ? nan : 200.0 - n, n);
  test::write_file("objects.key", number_file(pairs));
  auto objects = MTOPEN(item, "objects.key", FileAccess::read);
  ASSERT_TRUE(objects);
  std::size_t walked = 0;
  for (KeyedEntry entry; MTNEXT(*objects, entry) == NextStatus::entry;)
    ++walked;
  EXPECT_EQ(walked, pairs.size());
  // Without a proper order a key may or may not be found; what counts is that the seek ends with
  // an answer.
  for (const double key : {nan, 50.0, 500.0, -1.0})
    EXPECT_NE(MTSEEK(*objects, {key, {}}), SeekStatus::failed);
}

TEST(KeyedTables, RefuseDamagedFiles) {
  test::TempWorkspace workspace;
  const ItemDescriptor item{.position = 1, .width = 4, .type = ItemType::binary};
  {
    // No explicit close: the table is written when its owner leaves the block, before the file is
    // read below.
    auto objects = MTCRE("objects.key", item);
    ASSERT_EQ(MTADD(*objects, {1, {}}, 1), Status::ok);
  }
  const std::string good = test::read_file("objects.key");
  // The header takes 20 bytes and the single entry 12, eight for the key and four for the value.
  ASSERT_EQ(good.size(), 20U + 12U);
  // In turn: the last byte cut off, the header cut short, another signature, and a count far
  // beyond the one entry that is there.
  for (const std::string& damaged :
       {good.substr(0, good.size() - 1), good.substr(0, 10), "ZORKEYS2" + good.substr(8),
        good.substr(0, 16) + std::string("\x7F\xFF\xFF\xFF", 4) + good.substr(20)}) {
    test::write_file("bad.key", damaged);
    EXPECT_FALSE(MTOPEN(item, "bad.key", FileAccess::read));
  }
  EXPECT_FALSE(MTOPEN(item, "missing.key", FileAccess::read));
}

// The kind, width and entry count of a file of text keys and of one of number keys, made huge,
// zero, negative or small in turn, are refused within 256 MB; a damaged value is read as it is.
TEST(KeyedTables, RefuseDamagedCountsWithinTheFile) {
  test::TempWorkspace workspace;
  const ItemDescriptor number{.position = 1, .width = 4, .type = ItemType::binary};
  const ItemDescriptor text{.position = 1, .width = 16, .type = ItemType::character};
  {
    auto numbers = MTCRE("numbers.key", number);
    auto texts = MTCRE("texts.key", text);
    for (std::int32_t value = 1; value <= 3; ++value) {
      ASSERT_EQ(MTADD(*numbers, {10.0 * value, {}}, value), Status::ok);
      ASSERT_EQ(MTADD(*texts, {0, "KEY" + std::to_string(value)}, value), Status::ok);
    }
  }
  for (const auto& [path, item] :
       {std::pair{"numbers.key", number}, std::pair{"texts.key", text}}) {
    const std::string good = test::read_file(path);
    // The outcome is folded into a number: 1 for a refused file, 0 for one read with its three
    // entries, and 3 for one opened with any other count.
    const auto read_damaged = [&item] {
      const auto table = MTOPEN(item, "bad.key", FileAccess::read);
      if (!table) return 1;
      return walk(*table).size() == 3 ? 0 : 3;
    };
    for (const std::uint32_t value : {0x7FFFFF7FU, 0U, 0xFFFFFFFFU, 0x80000080U, 5U}) {
      // The kind, the width, the count, and the last entry's value.
      for (const std::size_t at :
           {std::size_t{8}, std::size_t{12}, std::size_t{16}, good.size() - 4}) {
        std::string damaged = good;
        store(damaged.data() + at, value, std::endian::big);
        test::write_file("bad.key", damaged);
        // The first three places are header fields and must cause a refusal. The last four bytes
        // are an entry's value, where any 32 bits are valid, so that file is read as usual.
        const int expected = at == good.size() - 4 ? 0 : 1;
        // Run under the memory limit, so a count believed before it is checked against the file's
        // size shows up as a different end.
        EXPECT_EQ(test::run_within_memory(read_damaged), test::LimitedEnd::returned(expected))
            << path << " at " << at << ", " << value;
      }
    }
  }
}

}  // namespace
}  // namespace zor
