// X bitmaps and Sun icon texts written here, read back, and where an outside reader exists
// (xbmtopbm) judged against what it sees; then the same files cut short or forged.
#include "window/bitmap_files/monochrome_files.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/memory_limit.h"
#include "window/xbm_judge.h"

namespace zor::window {
namespace {

using ::testing::ElementsAre;

// Each test writes its text to one file, reads it back through bitmap_file_read and compares the
// picture's raw bytes. A set bit in those bytes is white, so the ink bits of both file formats
// arrive inverted.
class MonochromeFiles : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove(path_); }
  std::optional<MonochromePicture> read(const std::string& text) const {
    // The unnamed stream closes at the end of this statement, so the whole text is on disk before
    // the read. Opening truncates, which lets loops reuse the path.
    std::ofstream(path_, std::ios::binary) << text;
    return bitmap_file_read(path_.string());
  }
  // Dereferences the bitmap and its bits unchecked, so assert that the read gave a picture first.
  static std::vector<int> bytes_of(const MonochromePicture& picture) {
    const auto bytes = picture.bitmap->mono_bits()->bytes();
    return {bytes.begin(), bytes.end()};
  }
  // The process number keeps test processes running side by side off each other's file.
  const std::filesystem::path path_ =
      std::filesystem::temp_directory_path() / ("mono-" + std::to_string(::getpid()) + ".xbm");
};

// Adds only the three header lines. The data follows as given, so a caller supplies the closing
// brace itself or leaves it out to cut the file short.
std::string x_bitmap(int width, int height, std::string_view data) {
  return "#define pic_width " + std::to_string(width) + "\n#define pic_height " +
         std::to_string(height) + "\nstatic unsigned char pic_bits[] = {\n" + std::string(data);
}

TEST_F(MonochromeFiles, XBitmapItemsAreInvertedAndReversed) {
  const auto picture = read(x_bitmap(16, 2, "   0x01, 0x80, 0xff, 0x00};\n"));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 16);
  EXPECT_EQ(picture->height, 2);
  // The lowest bit of an X bitmap byte is the leftmost pixel: 0x01 reversed is 0x80, inverted
  // 0x7F; 0x80 becomes 0x01, then 0xFE.
  EXPECT_THAT(bytes_of(*picture), ElementsAre(0x7F, 0xFE, 0x00, 0xFF));
}

TEST_F(MonochromeFiles, LastLinesWithoutLineEndOrWithTheClosingAloneAreRead) {
  for (const char* data : {"   0x01, 0x80,\n   0xff, 0x00", "   0x01, 0x80, 0xff, 0x00,\n};\n",
                           "   0x01, 0x80, 0xff, 0x00};\n\n"}) {
    const auto picture = read(x_bitmap(16, 2, data));
    ASSERT_TRUE(picture) << data;
    EXPECT_THAT(bytes_of(*picture), ElementsAre(0x7F, 0xFE, 0x00, 0xFF)) << data;
  }
}

TEST_F(MonochromeFiles, ANarrowXBitmapShowsAsAnOutsideReaderShowsIt) {
  // 12 pixels: two bytes a file row, each row padded to 16 bits in the picture.
  const std::string file = x_bitmap(12, 3, "   0x01, 0x80, 0xff, 0x0f,\n   0x35, 0x0a};\n");
  const auto picture = read(file);
  ASSERT_TRUE(picture);
  const auto judged = xbmtopbm_pixels(file);
  ASSERT_EQ(judged.size(), 3U);
  ASSERT_EQ(judged[0].size(), 12U);
  const auto& bits = *picture->bitmap->mono_bits();
  for (int y = 0; y < 3; ++y) {
    // Only the 12 real columns are compared. In row 0 the set bit of 0x80 would be column 15, so
    // just pixel 0 is black there.
    for (int x = 0; x < 12; ++x) {
      const bool black = judged[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      EXPECT_EQ(!bits.at(x, y), black) << x << ", " << y;
    }
  }
}

TEST_F(MonochromeFiles, SunIconItemsAreInvertedInTheirOrder) {
  const auto picture = read(
      "/* Format_version=1, Width=16, Height=1, Depth=1, Valid_bits_per_item=16\n */\n"
      "\t0x00ff\n");
  ASSERT_TRUE(picture);
  EXPECT_THAT(bytes_of(*picture), ElementsAre(0xFF, 0x00));
  // 20 pixels: two items a row; a blank digit counts as 0.
  const auto wide = read(
      "/* Format_version=1, Width=20, Height=2, Depth=1, Valid_bits_per_item=16\n */\n"
      "\t0x8001,0xF000,0x  01,0x1234\n");
  ASSERT_TRUE(wide);
  // In each row's second item only the top four bits are pixels, and the padding comes out as 0:
  // 0xF000 gives 0x00, 0x00, and 0x1234, inverted to 0xEDCB, keeps just 0xE0, 0x00.
  EXPECT_THAT(bytes_of(*wide), ElementsAre(0x7F, 0xFE, 0x00, 0x00, 0xFF, 0xFE, 0xE0, 0x00));
}

TEST_F(MonochromeFiles, DamagedFilesAreRefused) {
  // A 16 by 2 X bitmap needs four items, so three are refused, as are items without the 0x prefix.
  for (const std::string& file :
       {x_bitmap(-5, 2, "0x01, 0x80\n"), x_bitmap(100000, 2, "0x01\n"), x_bitmap(0, 2, "0x01\n"),
        x_bitmap(16, 2, "   0x01, 0x80,\n   01, 02\n"),
        // Cut inside the data: fewer items than the picture's rows need.
        x_bitmap(16, 2, "   0x01, 0x80, 0x0f"), x_bitmap(16, 2, ""),
        std::string("/* Width=16, Height=2 */\n\n\t0x00ff,\n"),
        std::string("#define pic 16\n#define pic_height 2\n{\n0x01, 0x80, 0xff, 0x00\n"),
        std::string("/* Width=40000, Height=1 */\n\n0x0000\n"), std::string("plain text\n"),
        std::string()}) {
    EXPECT_FALSE(read(file)) << file;
  }
  EXPECT_FALSE(bitmap_file_read("/nonexistent/picture.xbm"));
}

TEST_F(MonochromeFiles, ASizeThatItsItemsCannotFillIsRefusedBeforeItsRowsAreMade) {
  // Pictures of 32767 by 32767 pixels would take 128 megabytes; their files hold four items.
  for (const std::string& file :
       {x_bitmap(32767, 32767, "   0x01, 0x80, 0xff, 0x00};\n"),
        std::string("/* Format_version=1, Width=32767, Height=32767, Depth=1 */\n */\n"
                    "\t0x00ff,0x00ff,0x00ff,0x00ff\n")}) {
    // The 32-megabyte limit is far below the full picture, so the read has to compare size and
    // items before allocating. An end of 0 means it refused the file and returned normally; 1
    // would mean it accepted it.
    const test::LimitedEnd end =
        test::run_within_memory([&] { return read(file) ? 1 : 0; }, 32ULL << 20);
    EXPECT_EQ(end, test::LimitedEnd::returned(0)) << file;
  }
}

}  // namespace
}  // namespace zor::window
