#include "display/selections/sort_merge/sort_merge.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing::selections {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Keys of one word each, read from a vector and written to another.
class Keys : public SortStream {
 public:
  explicit Keys(std::vector<std::int32_t> input) : input_(std::move(input)) {}
  bool read(std::span<std::int32_t> record) override {
    if (next_ == input_.size()) return false;
    record[0] = input_[next_++];
    return true;
  }
  int compare(std::span<const std::int32_t> a, std::span<const std::int32_t> b) override {
    return a[0] < b[0] ? -1 : (a[0] > b[0] ? 1 : 0);
  }
  void write(std::span<const std::int32_t> record) override { output.push_back(record[0]); }
  std::vector<std::int32_t> output;

 private:
  std::vector<std::int32_t> input_;
  std::size_t next_ = 0;
};

/// Records of three words sorted on the first, the second carrying the input position.
class Tagged : public SortStream {
 public:
  explicit Tagged(std::vector<std::int32_t> keys) : keys_(std::move(keys)) {}
  bool read(std::span<std::int32_t> record) override {
    if (next_ == keys_.size()) return false;
    record[0] = keys_[next_];
    record[1] = static_cast<std::int32_t>(next_++);
    record[2] = -1;
    return true;
  }
  int compare(std::span<const std::int32_t> a, std::span<const std::int32_t> b) override {
    return a[0] < b[0] ? -1 : (a[0] > b[0] ? 1 : 0);
  }
  void write(std::span<const std::int32_t> record) override {
    output.emplace_back(record[0], record[1]);
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> output;

 private:
  std::vector<std::int32_t> keys_;
  std::size_t next_ = 0;
};

/// Records of any length that all compare equal, `count` of them; a sort that hands back more
/// than it read is stopped by an exception.
class Blank : public SortStream {
 public:
  explicit Blank(int count) : left_(count), count_(count) {}
  bool read(std::span<std::int32_t> record) override {
    std::ranges::fill(record, 0);
    return left_-- > 0;
  }
  int compare(std::span<const std::int32_t> /*a*/, std::span<const std::int32_t> /*b*/) override {
    return 0;
  }
  void write(std::span<const std::int32_t> /*record*/) override {
    if (++written > count_) throw std::runtime_error("more records written than read");
  }
  int written = 0;

 private:
  int left_;
  int count_;
};

std::vector<std::int32_t> random_keys(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::int32_t> any(-2000000000, 2000000000);
  std::vector<std::int32_t> keys(count);
  std::ranges::generate(keys, [&] { return any(random); });
  return keys;
}

TEST(SortMerge, SpillsToRunFilesAndAgreesWithTheStandardSort) {
  const test::TempWorkspace workspace;
  struct Case {
    std::size_t count;
    std::size_t capacity;
  };
  for (const auto [count, capacity] : {Case{0, 5}, Case{1635, 1636}, Case{1636, 1636},
                                       Case{200000, 1000}, Case{3000000, 100000}, Case{9000, 5}}) {
    auto keys = random_keys(count, static_cast<std::uint32_t>(count + capacity));
    Keys stream(keys);
    const auto counts = SRTFL2(1, capacity, stream, workspace.path().string());
    std::ranges::sort(keys);
    EXPECT_EQ(stream.output, keys) << count << " keys, capacity " << capacity;
    EXPECT_EQ(counts.records, static_cast<std::int64_t>(count));
    EXPECT_EQ(counts.merges != 0, count > capacity && count > 0) << count;
    EXPECT_THAT(test::names_in(workspace.path()), IsEmpty());
  }
}

TEST(SortMerge, AgreesWithTheSortProgramOverTheKeysAsText) {
  // A hundred keys to each record of room, so about fifty runs are merged.
  constexpr std::size_t count = 1'000'000, capacity = count / 100;
  const test::TempWorkspace workspace;
  const auto keys = random_keys(count, 12);
  {
    std::string text;
    text.reserve(count * 12);
    for (const std::int32_t key : keys)
      text.append(std::to_string(key)).push_back('\n');
    std::ofstream("keys.txt", std::ios::binary) << text;
  }
  std::filesystem::create_directory("work");
  Keys stream(keys);
  const auto counts = SRTFL2(1, capacity, stream, "work");
  EXPECT_GT(counts.merges, 0);
  EXPECT_THAT(test::names_in("work"), IsEmpty());
  const auto sorted = test::run_program({"sh", "-c", "LC_ALL=C sort -n keys.txt > sorted.txt"});
  ASSERT_EQ(sorted.status, 0) << sorted;
  std::ifstream expected("sorted.txt");
  std::size_t at = 0;
  for (std::int64_t key = 0; expected >> key; ++at)
    if (at >= stream.output.size() || stream.output[at] != key) {
      ADD_FAILURE() << "key " << at << " differs";
      break;
    }
  EXPECT_EQ(at, count);
  EXPECT_EQ(stream.output.size(), count);
}

TEST(SortMerge, OneFullWorkAreaIsCopiedFromItsOnlyRunFile) {
  const test::TempWorkspace workspace;
  Keys stream({5, 1, 4, 2, 3});
  const auto counts = SRTFL2(1, 5, stream, workspace.path().string());
  EXPECT_THAT(stream.output, ElementsAre(1, 2, 3, 4, 5));
  EXPECT_EQ(counts.merges, 0);
}

TEST(SortMerge, NineRunsMergeSevenFirstThenTheRest) {
  // Capacity 7: the first run is 7 records; descending input then makes runs as long as the
  // selection's three players, so 7 + 8 x 3 records give nine runs.
  std::vector<std::int32_t> keys(31);
  for (std::size_t at = 0; at < keys.size(); ++at)
    keys[at] = static_cast<std::int32_t>(100 - at);
  const test::TempWorkspace workspace;
  Keys stream(keys);
  const auto counts = SRTFL2(1, 7, stream, workspace.path().string());
  std::ranges::sort(keys);
  EXPECT_EQ(stream.output, keys);
  EXPECT_EQ(counts.merges, 2);
}

TEST(SortMerge, EqualKeysFromEarlierRunsComeFirst) {
  // Every key is 1 or 2: the runs of 6, then of the selection, all ascend, and a merge keeps them
  // in run order, so among equal keys the input order holds across runs.
  std::vector<std::int32_t> keys;
  for (int at = 0; at < 60; ++at)
    keys.push_back(at % 7 == 0 ? 2 : 1);
  const test::TempWorkspace workspace;
  Tagged stream(keys);
  static_cast<void>(SRTFL2(3, 6, stream, workspace.path().string()));
  ASSERT_EQ(stream.output.size(), keys.size());
  EXPECT_TRUE(
      std::ranges::is_sorted(stream.output, {}, &std::pair<std::int32_t, std::int32_t>::first));
}

TEST(SortMerge, FailuresEndTheProgramAndLeaveNoFile) {
  const test::TempWorkspace workspace;
  const MessageCapture capture;
  Keys small({1, 2, 3});
  EXPECT_THROW(SRTFL2(1, 4, small, workspace.path().string()), CommandAborted);
  std::vector<std::int32_t> descending(1000000);
  for (std::size_t at = 0; at < descending.size(); ++at)
    descending[at] = -static_cast<std::int32_t>(at);
  Keys many(descending);
  EXPECT_THROW(SRTFL2(1, 5, many, workspace.path().string()), CommandAborted);
  // Records of no words, more than the work area holds, would come back from their run file for
  // ever.
  for (const std::int32_t words : {0, -1}) {
    Blank blank(20);
    EXPECT_THROW(SRTFL2(words, 5, blank, workspace.path().string()), CommandAborted) << words;
    EXPECT_EQ(blank.written, 0) << words;
  }
  EXPECT_THAT(
      capture.texts(MessageKind::fatal),
      ElementsAre("INSUFFICIENT WORK SPACE [<5] (SRTFL2)", "TOO MANY FILES (TAVIN_FL2GET)",
                  "INVALID RECORD LENGTH [<1] (SRTFL2)", "INVALID RECORD LENGTH [<1] (SRTFL2)"));
  EXPECT_THAT(test::names_in(workspace.path()), IsEmpty());
}

/// Keys whose run files are cut short, past what the sort has buffered of them, as the merge
/// hands back its first record.
class CutRuns : public Keys {
 public:
  CutRuns(std::vector<std::int32_t> input, std::filesystem::path work)
      : Keys(std::move(input)), work_(std::move(work)) {}
  void write(std::span<const std::int32_t> record) override {
    if (output.empty()) {
      constexpr std::uintmax_t cut = 300'001;
      for (const auto& entry : std::filesystem::directory_iterator(work_))
        if (entry.file_size() > cut) std::filesystem::resize_file(entry.path(), cut);
    }
    Keys::write(record);
  }

 private:
  std::filesystem::path work_;
};

TEST(SortMerge, ARunFileThatCannotBeReadToItsEndEndsTheProgram) {
  const test::TempWorkspace workspace;
  const MessageCapture capture;
  CutRuns stream(random_keys(400'000, 7), workspace.path());
  EXPECT_THROW(SRTFL2(1, 100'000, stream, workspace.path().string()), CommandAborted);
  EXPECT_LT(stream.output.size(), 400'000U);
  EXPECT_THAT(capture.texts(MessageKind::fatal), ElementsAre("UNABLE TO READ RUN FILE (MERGF2)"));
  EXPECT_THAT(test::names_in(workspace.path()), IsEmpty());
}

}  // namespace
}  // namespace zor::drawing::selections
