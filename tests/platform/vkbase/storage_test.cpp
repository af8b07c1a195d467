#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <numeric>
#include <vector>

#include <gmock/gmock.h>

#include "harness/damaged_words.h"
#include "harness/workspace.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkbase/m_files.h"
#include "platform/vkbase/memory_channels.h"
#include "platform/vkbase/plot_files.h"
#include "platform/vkbase/record_files.h"
#include "platform/vkbase/streams.h"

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
