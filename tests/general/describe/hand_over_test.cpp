/*
 * Sends the shared describe blocks and the projection through a stream file and reads them back in
 * the same process. SSETFIL has to name the file before SCREAT or SOPEN, and the blocks are
 * received in the order in which they were sent. In the round trips the values in memory are
 * overwritten between sending and receiving, so what the getters answer afterwards shows what the
 * file carried.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "general/describe/coverage_report.h"
#include "general/describe/dataset_blocks.h"
#include "general/describe/projection_values.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/streams.h"

namespace zor::describe {
namespace {

TEST(HandOver, TheBlocksTravelWithFixedSizesAndOnlyTheTinKeepsItsFlag) {
  const std::string path = (std::filesystem::temp_directory_path() / "describe_hand_over").string();
  const bool had_coverage = RPTSET();
  tin_description() = {{0, 1, 2, 3}, {-1.5F, 7.25F}, {4, 2}, {"t", "/w/t"}, true};
  grid_description().is_set = true;
  grid_description().counts[0] = 12;
  keep_projection(project::Definition{.projection = project::ProjectionCode::albers}, true);
  SSETFIL(path);
  SCREAT();
  RPTSND();
  RPPSND();
  ASSERT_EQ(SCLOSE(), Status::ok);
  // Counted in words of four bytes, RPTSND writes 37 + 64, 25 + 64 and 13 + 64 and RPPSND adds 82:
  // 349 words, or 1396 bytes.
  EXPECT_EQ(std::filesystem::file_size(path), (37 + 64 + 25 + 64 + 13 + 64 + 82) * 4U);

  tin_description() = {};
  grid_description() = {};
  keep_projection({}, false);
  SSETFIL(path);
  ASSERT_EQ(SOPEN(), Status::ok);
  RPTRCV();
  RPPRCV();
  EXPECT_TRUE(RTISET());
  EXPECT_EQ(RTIRL(2), 7.25F);
  EXPECT_EQ(RTIINT(2), 2);
  EXPECT_EQ(RTICHR(2), "/w/t");
  // The grid's flag was sent as true and cleared before receiving; it stays false, while the count
  // of 12 does arrive.
  EXPECT_FALSE(RPGSET());
  EXPECT_EQ(RPGINT(1), 12);
  EXPECT_EQ(RPTSET(), had_coverage);
  EXPECT_TRUE(RPPSET());
  EXPECT_EQ(RPPCHR(1), "ALBERS");
  static_cast<void>(SDELET());
}

// Only a block's text record is checked for the end of the stream: an environment cut short
// anywhere before it ends the program naming that block.
TEST(HandOver, AnEnvironmentCutShortEndsTheProgramNamingTheBlock) {
  const std::string path = (std::filesystem::temp_directory_path() / "describe_cut").string();
  // The blocks start at words 0, 101 and 190. Each pair cuts the file where a block starts and one
  // word before it ends: 101 + 88 is 189, one short of the 190 at which the grid's block is
  // complete.
  const struct {
    std::size_t words;
    std::string_view block;
  } cases[] = {{0, "RPTCOV"},        {37 + 63, "RPTCOV"}, {101, "RPTGRD"},
               {101 + 88, "RPTGRD"}, {190, "RPTTIN"},     {190 + 76, "RPTTIN"}};
  for (const auto& [words, block] : cases) {
    SSETFIL(path);
    SCREAT();
    SWRITE(std::vector<std::int32_t>(words, 0));
    ASSERT_EQ(SCLOSE(), Status::ok);
    SSETFIL(path);
    ASSERT_EQ(SOPEN(), Status::ok);
    const MessageCapture capture;
    std::string fatal = "no FATAL";
    try {
      RPTRCV();
    } catch (const CommandAborted& aborted) {
      EXPECT_EQ(aborted.code, ExitCode::fatal);
      fatal = capture.texts(MessageKind::fatal).back();
    }
    EXPECT_EQ(fatal, "End-of-file while re-establishing " + std::string(block) + " environment")
        << words;
  }
  static_cast<void>(SDELET());
}

TEST(HandOver, ANothingDescribedProjectionStaysUnset) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "describe_no_projection").string();
  keep_projection({}, false);
  SSETFIL(path);
  SCREAT();
  RPPSND();
  ASSERT_EQ(SCLOSE(), Status::ok);
  // The flag is set beforehand so that RPPRCV has to clear it; left false, the check would pass
  // even if nothing were received.
  keep_projection({}, true);
  SSETFIL(path);
  ASSERT_EQ(SOPEN(), Status::ok);
  RPPRCV();
  EXPECT_FALSE(RPPSET());
  static_cast<void>(SDELET());
}

}  // namespace
}  // namespace zor::describe
