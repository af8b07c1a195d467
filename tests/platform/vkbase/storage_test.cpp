#include <gmock/gmock.h>

#include "harness/workspace.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkbase/m_files.h"
#include "platform/vkbase/memory_channels.h"
#include "platform/vkbase/record_files.h"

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
  EXPECT_EQ(BITNXT(*few, INT32_MAX), INT32_MAX);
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
