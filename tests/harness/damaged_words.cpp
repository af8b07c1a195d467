/*
 * Overwrites one word of a sound file at a time, runs the reader on the result in a memory-limited
 * child, and compares how the child ended with what the word's predicate demands. For record
 * files, record_entries finds the entries and entry_words turns each into two such words.
 */
#include "harness/damaged_words.h"

#include <algorithm>
#include <bit>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/memory_limit.h"
#include "harness/workspace.h"
#include "support/bytes.h"

namespace zor::test {

bool refused_always(std::uint32_t) { return true; }

bool refused_below_one(std::uint32_t value) { return static_cast<std::int32_t>(value) < 1; }

// Of the damaged values this demands refusal of 0x7FFFFF7F and 0x80000080; 0, -1 and 5 may be
// read.
bool refused_past_the_end(std::uint32_t value) {
  return static_cast<std::int32_t>(value) < -1 || value == damaged_values.front();
}

void expect_damage_held(const std::string& path, const std::string& bytes,
                        std::span<const DamagedWord> words, const std::function<int()>& read,
                        int refusal) {
  for (const std::uint32_t value : damaged_values) {
    for (const DamagedWord& word : words) {
      // A fresh copy each time keeps every other word intact.
      std::string damaged = bytes;
      store(damaged.data() + word.at, value, std::endian::big);
      write_file(path, damaged);
      const LimitedEnd end = run_within_memory(read);
      if (word.refused != nullptr && word.refused(value)) {
        EXPECT_EQ(end, LimitedEnd::returned(refusal)) << path << " at " << word.at << ", " << value;
      } else {
        EXPECT_THAT(end, testing::AnyOf(LimitedEnd::returned(0), LimitedEnd::returned(refusal)))
            << path << " at " << word.at << ", " << value;
      }
    }
  }
}

std::vector<RecordEntry> record_entries(const std::string& bytes) {
  // "ZORV", the file code and ten words of the user's header.
  constexpr std::size_t file_header = 48;
  std::vector<RecordEntry> entries;
  for (std::size_t at = file_header; at + 8 <= bytes.size();) {
    const RecordEntry entry{at, load<std::int32_t>(bytes.data() + at, std::endian::big),
                            load<std::int32_t>(bytes.data() + at + 4, std::endian::big)};
    entries.push_back(entry);
    // A deletion has no body: after length -1 at 48 the next entry is at 56, after length 20 at
    // 76.
    at = entry.body() + static_cast<std::size_t>(std::max(entry.length, 0));
  }
  return entries;
}

std::array<DamagedWord, 2> entry_words(const RecordEntry& entry) {
  return {DamagedWord{entry.at, refused_below_one},
          DamagedWord{entry.at + 4, refused_past_the_end}};
}

}  // namespace zor::test
