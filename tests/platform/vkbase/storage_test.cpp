#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <set>
#include <vector>

#include <gmock/gmock.h>

#include "harness/damaged_words.h"
#include "harness/memory_limit.h"
#include "harness/workspace.h"
#include "platform/vkbase/binary_files.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkbase/m_files.h"
#include "platform/vkbase/memory_channels.h"
#include "platform/vkbase/plot_files.h"
#include "platform/vkbase/record_files.h"
#include "platform/vkbase/streams.h"
#include "support/bytes.h"

namespace zor {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;

TEST(VFiles, KeepRewrittenDeletedAndSkippedRecordsApart) {
  const test::TempWorkspace workspace;
  auto file = VCREAT("v", -1);
  for (const char* record : {"one", "two", "three"})
    ASSERT_EQ(VWRITE(*file, record), Status::ok);
  ASSERT_EQ(VWRITR(*file, 1, "longer than before"), Status::ok);
  ASSERT_EQ(VWRITR(*file, 3, "THREE"), Status::ok);
  ASSERT_EQ(VWRITR(*file, 2'000'000'000, ""), Status::ok);
  ASSERT_EQ(VDELR(*file, 2), Status::ok);
  ASSERT_EQ(VHEADW(*file, {7, 8}), Status::ok);
  ASSERT_EQ(file.close(), Status::ok);

  file = VOPEN("V", FileAccess::read);
  EXPECT_EQ(file_code(*file), -1);
  EXPECT_EQ(VHEADR(*file), (UserHeader{7, 8}));
  std::string record;
  std::vector<std::string> all;
  while (VREAD(*file, record) == RecordStatus::ok)
    all.push_back(record);
  EXPECT_THAT(all, ElementsAre("longer than before", "THREE", ""));
  EXPECT_EQ(VREADR(*file, 2, record), RecordStatus::deleted);
  EXPECT_EQ(VRDR2(*file, 4, record), RecordStatus::ok);
  EXPECT_EQ(VRDR2(*file, 2'000'000'001, record), RecordStatus::end);
  EXPECT_EQ(VREADR(VFile{-1}, 1, record), RecordStatus::failed);
  EXPECT_EQ(VWRITE(*file, "read only"), Status::failed);
}

TEST(VFiles, AreRefusedWhenCutOrForged) {
  const test::TempWorkspace workspace;
  const auto header = "ZORV" + std::string(44, '\0');
  const auto whole = header + "\0\0\0\1\0\0\0\2hi"s;
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    test::write_file("v", whole.substr(0, length));
    EXPECT_EQ(bool(VOPEN("v", FileAccess::read)),
              length == header.size() || length == whole.size());
  }
  for (const auto& entry :
       {"\0\0\0\1\x7F\0\0\0"s, "\0\0\0\1\xFF\xFF\xFF\xF8"s, "\0\0\0\0\0\0\0\0"s}) {
    test::write_file("v", header + entry);
    EXPECT_FALSE(VOPEN("v", FileAccess::read));
  }
}

// Each record number and length of a file of three records and a bitmap made huge, zero,
// negative or small in turn: the file is refused, or every record reads within 256 MB and holds
// no more than the file. A number below 1, or a length past the end or below -1, is refused.
TEST(VFiles, DamagedNumbersAndLengthsStayWithinTheFile) {
  const test::TempWorkspace workspace;
  {
    auto file = VCREAT("v", -1);
    const auto bitmap = BITCRE();
    ASSERT_EQ(BITSET(*bitmap, 100, true), Status::ok);
    for (const char* record : {"one", "", "three"})
      ASSERT_EQ(VWRITE(*file, record), Status::ok);
    ASSERT_EQ(BITWTR(*file, 4, *bitmap), Status::ok);
    ASSERT_EQ(file.close(), Status::ok);
  }
  const std::string bytes = test::read_file("v");
  std::vector<test::DamagedWord> words;
  for (const auto& entry : test::record_entries(bytes)) {
    const auto numbered = test::entry_words(entry);
    words.insert(words.end(), numbered.begin(), numbered.end());
  }
  ASSERT_EQ(words.size(), 2U * 4);
  test::expect_damage_held(
      "bad", bytes, words,
      [size = bytes.size()] {
        const auto file = VOPEN("bad", FileAccess::read);
        if (!file) return 1;
        std::size_t held = 0;
        std::string record;
        while (VREAD(*file, record) == RecordStatus::ok)
          held += record.size();
        const auto bitmap = BITCRE();
        static_cast<void>(BITRDR(*file, 4, *bitmap));
        return held <= size ? 0 : 3;
      },
      1);
}

/// The names in the current directory.
std::vector<std::string> entries() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  std::ranges::sort(names);
  return names;
}

/// Runs `run` in another process, which ends there.
void in_another_run(auto run) {
  const pid_t child = ::fork();
  if (child == 0) {
    run();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
}

// A selection file or a plot file that is being rewritten keeps its older contents until the new
// one is closed whole; what a killed writer leaves beside it is removed by the next writer there.
TEST(Replacements, AWriterKilledHalfWayLeavesTheOlderFileAndNothingInTheWay) {
  const test::TempWorkspace workspace;
  in_another_run([] {
    auto old = replace_v_file("sets", 7);
    if (VWRITE(*old, "old set") != Status::ok || std::filesystem::exists("sets")) ::_exit(1);
    if (old.close() != Status::ok) ::_exit(1);
    const auto plot = PTCREA("map.plt");
    if (!plot || PTWRIT(*plot, {1, 2, 3}) != PlotStatus::ok || PTCLOS(*plot) != PlotStatus::ok) {
      ::_exit(1);
    }
  });
  ASSERT_EQ(entries(), (std::vector<std::string>{"map.plt", "sets"}));

  in_another_run([] {
    auto file = replace_v_file("sets", 7);
    static_cast<void>(VWRITE(*file, "half a new set"));
    const auto half = PTCREA("map.plt");
    static_cast<void>(PTWRIT(*half, {9, 9, 9}));
    ::kill(::getpid(), SIGKILL);
  });
  EXPECT_EQ(entries().size(), 4U) << "the killed writer's two files lie beside";

  auto sets = VOPEN("sets", FileAccess::read);
  std::string record;
  ASSERT_EQ(VREAD(*sets, record), RecordStatus::ok);
  EXPECT_EQ(record, "old set");
  auto read = PTOPEN("map.plt");
  ASSERT_TRUE(read);
  EXPECT_EQ(PTREAD(*read)->code, 1);
  ASSERT_EQ(PTCLOS(*read), PlotStatus::ok);

  // The next run to write there removes them.
  const auto again = PTCREA("map.plt");
  ASSERT_TRUE(again);
  ASSERT_EQ(PTCLOS(*again), PlotStatus::ok);
  EXPECT_EQ(entries(), (std::vector<std::string>{"map.plt", "sets"}));
}

// A stream is read as it is asked for: a long run of words arrives whole between short reads,
// what was handed out before it stays as it was, and a file cut under the reader fails the read
// that reaches the cut.
TEST(Streams, ALongRunArrivesWholeBetweenShortReadsAndACutFailsItsRead) {
  const test::TempWorkspace workspace;
  std::vector<std::int32_t> run(40'000);
  std::iota(run.begin(), run.end(), -7);
  SSETFIL("stream");
  SCREAT();
  stream_write_counted("head");
  SWRITE(run);
  SWRITE(std::int32_t{99});
  ASSERT_EQ(SCLOSE(), Status::ok);

  for (const std::size_t kept : {run.size() * 4 + 12, std::size_t{70'000}}) {
    SSETFIL("stream");
    ASSERT_EQ(SOPEN(), Status::ok);
    std::filesystem::resize_file("stream", kept);
    const auto head = stream_read_counted();
    std::vector<std::int32_t> back(run.size());
    const Status read = SREAD(back);
    EXPECT_EQ(head, "head");
    if (kept == run.size() * 4 + 12) {
      ASSERT_EQ(read, Status::ok);
      EXPECT_EQ(back, run);
      EXPECT_EQ(SREAD<std::int32_t>(), 99);
      EXPECT_EQ(SREAD<std::int32_t>(), std::nullopt);
    } else {
      EXPECT_EQ(read, Status::failed);
    }
    EXPECT_EQ(SCLOSE(), Status::ok);
  }
}

TEST(FixedFiles, TellTheEndFromACutRecord) {
  const test::TempWorkspace workspace;
  auto file = ICREAT("i", 3);
  EXPECT_EQ(IWRITE(*file, 2, "abc"), Status::ok);
  EXPECT_EQ(IWRITE(*file, 1, "long"), Status::failed);
  std::string record;
  EXPECT_EQ(IREAD(*file, 3, record), RecordStatus::end);
  ASSERT_EQ(file.close(), Status::ok);
  EXPECT_EQ(test::read_file("i"), "\0\0\0abc"s);

  file = IOPEN("i", 4, FileAccess::read);
  EXPECT_EQ(IRECS(*file), 1);
  EXPECT_EQ(IREAD(*file, 2, record), RecordStatus::failed);

  const auto units = MOPEN("i", FileAccess::read);
  record.resize(2);
  EXPECT_EQ(MSEEK(*units, 3), Status::ok);
  EXPECT_EQ(MREAD(*units, record), File::Read::ok);
  EXPECT_EQ(record, "bc");
  EXPECT_EQ(MPOS(*units), 4);
  EXPECT_EQ(MREAD(*units, record), File::Read::end);
}

TEST(Bitmaps, HaveNoLength) {
  const test::TempWorkspace workspace;
  const auto few = BITCRE();
  const auto most = BITCRE();
  for (const int bit : {1, 64, 65, 1000})
    ASSERT_EQ(BITSET(*few, bit, true), Status::ok);
  EXPECT_EQ(BITSET(*few, 0, true), Status::failed);
  EXPECT_THAT((std::vector{BITNXT(*few, 2), BITNXT(*few, 66), BITNXT(*few, 1001), BITLOW(*few),
                           BITCNT(*few, 64)}),
              ElementsAre(64, 1000, 0, 2, 2));
  ASSERT_EQ(BITNOT(*most), Status::ok);
  EXPECT_EQ(BITLOW(*most), 0);
  ASSERT_EQ(BITSET(*most, 64, false), Status::ok);
  ASSERT_EQ(BITAND(*most, *few), Status::ok);
  EXPECT_EQ(BITCNT(*few, 5000), 3);

  const auto file = VCREAT("v");
  ASSERT_EQ(BITWTR(*file, 2, *most), Status::ok);
  ASSERT_EQ(BITRDR(*file, 2, *few), RecordStatus::ok);
  EXPECT_EQ(BITLOW(*few), 64);
  EXPECT_EQ(BITNXT(*few, bitmap_highest_bit), bitmap_highest_bit);
}

// A walk that asks for the bit after the one it found ends at the highest bit, whose next can
// still be named, rather than overflowing into the bits from 1 again.
TEST(Bitmaps, AWalkFromBitToNextBitEndsAtTheHighest) {
  const auto every = BITCRE();
  ASSERT_EQ(BITNOT(*every), Status::ok);
  EXPECT_EQ(BITSET(*every, INT32_MAX, true), Status::failed);
  EXPECT_FALSE(BITGET(*every, INT32_MAX));
  std::vector<std::int32_t> walked;
  for (auto n = BITNXT(*every, bitmap_highest_bit - 1); n != 0 && walked.size() < 3;
       n = BITNXT(*every, n + 1))
    walked.push_back(n);
  EXPECT_THAT(walked, ElementsAre(bitmap_highest_bit - 1, bitmap_highest_bit));
}

// A bitmap takes memory for the bits that differ from those past them, not for the highest bit:
// the numbers set are often read from files.
TEST(Bitmaps, HoldMemoryForTheBitsSetNotForTheHighest) {
  const auto end = test::run_within_memory(
      [] {
        const auto far = BITCRE();
        if (BITSET(*far, bitmap_highest_bit, true) != Status::ok ||
            BITSET(*far, 1, true) != Status::ok)
          return 1;
        if (BITNXT(*far, 2) != bitmap_highest_bit || BITNXT(*far, 1) != 1 ||
            BITCNT(*far, bitmap_highest_bit) != 2 || BITCNT(*far, bitmap_highest_bit - 1) != 1 ||
            !BITGET(*far, bitmap_highest_bit) || BITGET(*far, bitmap_highest_bit - 1) ||
            BITLOW(*far) != 2)
          return 2;
        const auto rest = BITCRE();
        if (BITCPY(*far, *rest) != Status::ok || BITNOT(*rest) != Status::ok ||
            BITOR(*rest, *far) != Status::ok)
          return 3;
        if (BITLOW(*far) != 0 || BITCNT(*far, bitmap_highest_bit) != bitmap_highest_bit ||
            BITNXT(*rest, 2) != 2 || BITNXT(*rest, bitmap_highest_bit) != 0)
          return 4;
        return 0;
      },
      4 << 20);
  EXPECT_EQ(end, test::LimitedEnd::returned(0));
}

/// A set of bits as the bits that differ from all the others, the same bit everywhere else.
struct BitModel {
  std::set<std::int32_t> differing;
  bool others = false;

  [[nodiscard]] bool has(std::int32_t bit) const {
    return bit >= 1 && bit <= bitmap_highest_bit && differing.contains(bit) != others;
  }
  /// The lowest bit from `start` on that is `value`; 0 when there is none.
  [[nodiscard]] std::int32_t next(std::int32_t start, bool value) const {
    auto bit = std::max(start, 1);
    if (value != others) {
      const auto found = differing.lower_bound(bit);
      return found == differing.end() ? 0 : *found;
    }
    while (bit <= bitmap_highest_bit && differing.contains(bit))
      ++bit;
    return bit <= bitmap_highest_bit ? bit : 0;
  }
  [[nodiscard]] std::int32_t count(std::int32_t last) const {
    const auto differing_below =
        static_cast<std::int32_t>(std::distance(differing.begin(), differing.upper_bound(last)));
    return others ? last - differing_below : differing_below;
  }
};

Owned<Bitmap> bitmap_of(const BitModel& model) {
  auto bitmap = BITCRE();
  if (model.others) static_cast<void>(BITNOT(*bitmap));
  for (const auto bit : model.differing)
    static_cast<void>(BITSET(*bitmap, bit, !model.others));
  return bitmap;
}

/// Where `bitmap` and `model` differ, asked about the bits `model` names, their neighbours, and
/// either end; empty when nowhere.
std::string differences(Bitmap bitmap, const BitModel& model) {
  std::set<std::int32_t> probes{1, 2, bitmap_highest_bit - 1, bitmap_highest_bit};
  for (const auto bit : model.differing)
    probes.insert({std::max(bit - 1, 1), bit, std::min(bit + 1, bitmap_highest_bit)});
  std::string found;
  const auto report = [&](std::string_view what, std::int32_t bit, std::int32_t got,
                          std::int32_t wanted) {
    if (got != wanted) {
      found += std::string(what) + "(" + std::to_string(bit) + ") = " + std::to_string(got) +
               ", not " + std::to_string(wanted) + "; ";
    }
  };
  for (const auto bit : probes) {
    report("BITGET", bit, BITGET(bitmap, bit), model.has(bit));
    report("BITNXT", bit, BITNXT(bitmap, bit), model.next(bit, true));
    report("BITCNT", bit, BITCNT(bitmap, bit), model.count(bit));
  }
  report("BITLOW", 1, BITLOW(bitmap), model.next(1, false));
  return found;
}

// Each combination of two bitmaps whose bits lie far apart, either of them turned over, against
// a model of their sets; run within a few megabytes, which no dense copy of the far bits fits.
TEST(Bitmaps, CombineFarApartBitsWithinTheirPages) {
  enum class Operation { turn_over, copy, add, keep_common };
  struct Case {
    Operation operation;
    BitModel from;
    BitModel to;
  };
  const BitModel near_and_far{{1, 64, 65, 65'536, 65'537, 2'147'483'000, bitmap_highest_bit}};
  const BitModel scattered{{2, 65, 1'000'000, 2'147'483'000, 2'147'483'001}};
  const BitModel far_holes{{3, 65'536, 2'147'483'001, bitmap_highest_bit}, true};
  const BitModel everything{{}, true};
  const std::vector<Case> cases{
      {Operation::turn_over, {}, near_and_far},
      {Operation::turn_over, {}, far_holes},
      {Operation::copy, near_and_far, scattered},
      {Operation::copy, far_holes, scattered},
      {Operation::copy, scattered, far_holes},
      {Operation::add, near_and_far, scattered},
      {Operation::add, far_holes, near_and_far},
      {Operation::add, scattered, far_holes},
      {Operation::keep_common, near_and_far, scattered},
      {Operation::keep_common, far_holes, scattered},
      {Operation::keep_common, near_and_far, far_holes},
      {Operation::keep_common, far_holes, everything},
      {Operation::keep_common, BitModel{}, far_holes},
  };
  for (std::size_t at = 0; at < cases.size(); ++at) {
    const Case& each = cases[at];
    BitModel wanted;
    const auto combined = [&](bool from, bool to) {
      switch (each.operation) {
        case Operation::turn_over: return !to;
        case Operation::copy: return from;
        case Operation::add: return from || to;
        case Operation::keep_common: return from && to;
      }
      return false;
    };
    wanted.others = combined(each.from.others, each.to.others);
    std::set<std::int32_t> named = each.from.differing;
    named.insert(each.to.differing.begin(), each.to.differing.end());
    for (const auto bit : named) {
      if (combined(each.from.has(bit), each.to.has(bit)) != wanted.others)
        wanted.differing.insert(bit);
    }
    std::string found;
    const auto end = test::run_within_memory(
        [&] {
          const auto from = bitmap_of(each.from);
          const auto to = bitmap_of(each.to);
          const Status status = [&] {
            switch (each.operation) {
              case Operation::turn_over: return BITNOT(*to);
              case Operation::copy: return BITCPY(*from, *to);
              case Operation::add: return BITOR(*from, *to);
              case Operation::keep_common: return BITAND(*from, *to);
            }
            return Status::failed;
          }();
          if (status != Status::ok) return 1;
          const std::string wrong = differences(*to, wanted) + differences(*from, each.from);
          if (!wrong.empty()) std::fprintf(stderr, "case %zu: %s\n", at, wrong.c_str());
          return wrong.empty() ? 0 : 2;
        },
        4 << 20);
    EXPECT_EQ(end, test::LimitedEnd::returned(0)) << "case " << at;
  }
}

// A bitmap's record is the word past its last, then its words from bit 1 up, big-endian: one of
// scattered bits and one with every bit but a few read back as they were written.
TEST(Bitmaps, ReadBackAsWrittenInTheirRecordForm) {
  const test::TempWorkspace workspace;
  const auto file = VCREAT("v");
  const BitModel sparse{{1, 130, 65'536, 200'000}};
  const BitModel holes{{2, 64, 65'537}, true};
  ASSERT_EQ(BITWTR(*file, 1, *bitmap_of(sparse)), Status::ok);
  ASSERT_EQ(BITWTR(*file, 2, *bitmap_of(holes)), Status::ok);
  ASSERT_EQ(BITWTR(*file, 3, *bitmap_of(BitModel{{}, true})), Status::ok);

  std::string record;
  ASSERT_EQ(VREADR(*file, 1, record), RecordStatus::ok);
  ASSERT_EQ(record.size(), 8 * (1 + 3125U));
  std::string head(8 * 4, '\0');
  store(head.data() + 8, std::uint64_t{1}, std::endian::big);
  store(head.data() + 24, std::uint64_t{2}, std::endian::big);
  EXPECT_EQ(record.substr(0, head.size()), head);
  ASSERT_EQ(VREADR(*file, 3, record), RecordStatus::ok);
  EXPECT_EQ(record, std::string(8, '\xff'));

  for (const auto& [number, model] : {std::pair{1, sparse}, {2, holes}}) {
    const auto read = BITCRE();
    ASSERT_EQ(BITSET(*read, 3, true), Status::ok);
    ASSERT_EQ(BITRDR(*file, number, *read), RecordStatus::ok);
    EXPECT_EQ(differences(*read, model), "") << number;
  }

  // A record that is no whole number of words, or whose last word is neither all clear nor all
  // set, leaves the bitmap as it was.
  std::string cut = std::string(8, '\0') + std::string(8, '\x01');
  ASSERT_EQ(VWRITR(*file, 4, cut.substr(0, 12)), Status::ok);
  ASSERT_EQ(VWRITR(*file, 5, cut.substr(8)), Status::ok);
  const auto kept = bitmap_of(sparse);
  EXPECT_EQ(BITRDR(*file, 4, *kept), RecordStatus::failed);
  EXPECT_EQ(BITRDR(*file, 5, *kept), RecordStatus::failed);
  EXPECT_EQ(differences(*kept, sparse), "");
}

TEST(BinaryFiles, ARecordCutShortIsAFailedReadNotTheEnd) {
  const test::TempWorkspace workspace;
  auto out = BCREAT("run.0001");
  ASSERT_TRUE(out);
  const std::vector<std::int32_t> written{1, 2, 3, -4};
  ASSERT_EQ(BWRITE(*out, written), Status::ok);
  ASSERT_EQ(BCLOSE(*out), Status::ok);
  auto empty = BCREAT("run.0002");
  ASSERT_TRUE(empty);
  ASSERT_EQ(BCLOSE(*empty), Status::ok);

  std::vector<std::int32_t> pair(2);
  auto whole = BOPEN("run.0001");
  ASSERT_TRUE(whole);
  EXPECT_EQ(BREAD(*whole, pair), BinaryRead::record);
  EXPECT_THAT(pair, ElementsAre(1, 2));
  EXPECT_EQ(BREAD(*whole, pair), BinaryRead::record);
  EXPECT_THAT(pair, ElementsAre(3, -4));
  EXPECT_EQ(BREAD(*whole, pair), BinaryRead::end);

  auto nothing = BOPEN("run.0002");
  ASSERT_TRUE(nothing);
  EXPECT_EQ(BREAD(*nothing, pair), BinaryRead::end);

  // Ten bytes: one whole pair and half of the next.
  std::filesystem::resize_file("run.0001", 10);
  auto cut = BOPEN("run.0001");
  ASSERT_TRUE(cut);
  EXPECT_EQ(BREAD(*cut, pair), BinaryRead::record);
  EXPECT_EQ(BREAD(*cut, pair), BinaryRead::failed);
}

TEST(MemoryChannels, SurviveSuspensionAndGiveZerosForUnsetKeys) {
  const auto channel = MEMCRE(2);
  ASSERT_EQ(MEMPUT(*channel, 5, std::array{1, 2}), Status::ok);
  ASSERT_EQ(MEMPUT(*channel, 5, std::array{3, 4}), Status::ok);
  ASSERT_EQ(MEMCLS(*channel), Status::ok);
  std::array<std::int32_t, 2> record{};
  EXPECT_EQ(MEMGET(*channel, 5, record), Status::ok);
  EXPECT_THAT(record, ElementsAre(3, 4));
  EXPECT_EQ(MEMGET(*channel, 4, record), Status::failed);
  EXPECT_THAT(record, ElementsAre(0, 0));
}

}  // namespace
}  // namespace zor
