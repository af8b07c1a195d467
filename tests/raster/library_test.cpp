/*
 * Checks the small memory, text, file and message helpers of the raster library, mostly at the
 * edges: empty or overflowing sizes, embedded NULs and text exactly at a limit.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "harness/workspace.h"
#include "raster/library/memory.h"
#include "raster/library/messages.h"

namespace zor::raster {
namespace {

TEST(RasterLibrary, RoundsBlocksUpToWholeWordsZeroed) {
  for (const auto& [asked, given] : {std::pair<std::size_t, std::size_t>{0, 0}, {5, 8}, {8, 8}}) {
    const auto block = imgAllocWords(asked);
    ASSERT_TRUE(block) << asked;
    EXPECT_EQ(block->size(), given) << asked;
    EXPECT_EQ(std::string(block->begin(), block->end()), std::string(given, '\0'));
  }
}

TEST(RasterLibrary, RefusesBlocksWhoseSizeOverflows) {
  // Half the largest size times four cannot be held in size_t.
  EXPECT_FALSE(imgCalloc(std::numeric_limits<std::size_t>::max() / 2, 4));
}

TEST(RasterLibrary, PadsACopiedTextWithNuls) {
  EXPECT_EQ(imgStrndup("abc", 5), std::string("abc\0\0", 5));
  EXPECT_EQ(imgStrndup("abcdef", 2), "ab");
  // Copying stops at the first NUL, so the b within the limit of 3 is replaced by padding.
  EXPECT_EQ(imgStrndup(std::string_view("a\0bc", 4), 3), std::string("a\0\0", 3));
}

TEST(RasterLibrary, CopiesOnlyIntoRoomEnough) {
  std::string to(3, '.');
  EXPECT_EQ(imgCopyBytes(to, std::string_view("xy")), Status::ok);
  EXPECT_EQ(to, "xy.");
  // Four bytes do not fit into three, and the refusal must leave the target untouched rather than
  // partly written.
  EXPECT_EQ(imgCopyBytes(to, std::string_view("wxyz")), Status::failed);
  EXPECT_EQ(to, "xy.");
}

TEST(RasterLibrary, FindsFilesAndDirectories) {
  const test::TempWorkspace workspace;
  test::write_file("dir/file", "");
  EXPECT_TRUE(imgExists("dir"));
  EXPECT_TRUE(imgExists("dir/file"));
  EXPECT_FALSE(imgExists("dir/other"));
}

TEST(RasterLibrary, RefusesAPromptTooLongRatherThanCutIt) {
  EXPECT_EQ(imgPrintf("%1%", std::string(printf_limit, 'x')), Status::ok);
  // The limit counts the formatted text, which the brackets push two characters over.
  EXPECT_EQ(imgPrintf("<%1%>", std::string(printf_limit, 'x')), Status::failed);
}

}  // namespace
}  // namespace zor::raster
