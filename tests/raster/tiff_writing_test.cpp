/*
 * Writes small TIFF files through the tif functions and checks them from two sides, with
 * command-line tools and with the library's own reader. The grey image is built by a helper that
 * creates the directory before any tag and closes before anything reads the file. The other tests
 * work at the edges: one fills a directory until it refuses, one joins a tag's data from two
 * writes and reads it back.
 */
#include "raster/tiff/tiff_writing.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "support/bytes.h"

namespace zor::raster {
namespace {

// Gives a number as its four bytes in the machine's own order, the form in which tag values are
// handed over below, even for tags of the short type.
std::string word(std::uint32_t value) {
  std::string bytes;
  ByteWriter(bytes, std::endian::native).write(value);
  return bytes;
}

std::string pixels() {
  std::string grey;
  for (int pixel = 0; pixel < 64 * 48; ++pixel)
    grey += char(pixel * 7 % 256);
  return grey;
}

/// A 64 × 48 grey image in two strips, its tags set out of order.
void write_grey(const std::string& path) {
  auto file = File::open(path, File::Mode::truncate);
  ASSERT_TRUE(file);
  auto tiff = tifOpen(*file, tiff_magic, TiffMode::write);
  ASSERT_TRUE(tiff);
  // Room for nine entries is just enough: the two strip tags and the seven that go through the
  // entry lambda.
  const auto directory = tifCreateDirectory(*tiff, 9);
  ASSERT_TRUE(directory);
  const auto entry = [&](std::uint16_t tag, std::uint32_t value) {
    EXPECT_EQ(tifWriteTag(*tiff, *directory, tag, TiffType::short_, -1, word(value), 1,
                          TiffAccess::entry),
              1u);
  };
  // Each strip holds 24 rows of 64 one-byte pixels, 1536 bytes, so the two cover all 48 rows.
  std::string counts = word(64 * 24) + word(64 * 24);
  ASSERT_EQ(tifWriteTag(*tiff, *directory, 279, TiffType::long_, -1, counts, 2, TiffAccess::values),
            2u);
  // Two zero offsets make the entry for tag 273 before any strip is written, since the strip
  // writes below go through that tag.
  ASSERT_EQ(tifWriteTag(*tiff, *directory, 273, TiffType::long_, -1, std::string(8, '\0'), 2,
                        TiffAccess::values),
            2u);
  for (const auto& [tag, value] : std::initializer_list<std::pair<std::uint16_t, std::uint32_t>>{
           {278, 24}, {262, 1}, {257, 48}, {256, 64}, {259, 1}, {277, 1}, {258, 8}}) {
    entry(tag, value);
  }
  const std::string grey = pixels();
  for (std::uint32_t strip = 0; strip < 2; ++strip) {
    // Each strip in two pieces: the second continues the first.
    for (int half = 0; half < 2; ++half) {
      // A piece is 12 rows long: strip 1, half 1 starts at (2 * 1 + 1) * 768 = 2304 and ends at
      // 3072, the size of the image.
      const auto piece = std::string_view(grey).substr((2 * strip + half) * 768, 768);
      ASSERT_EQ(tifWriteTag(*tiff, *directory, 273, TiffType::long_, strip, piece, 768,
                            TiffAccess::strip),
                768u);
    }
  }
  ASSERT_EQ(tifClose(*tiff, true), Status::ok);
}

TEST(TiffWriting, WritesAnImageThatThePictureToolsRead) {
  const test::TempWorkspace workspace;
  write_grey("grey.tif");
  const test::Outcome info = test::run_program({"tiffinfo", "grey.tif"});
  EXPECT_EQ(info.status, 0) << info;
  EXPECT_EQ(info.err, "");
  EXPECT_NE(info.out.find("Image Width: 64 Image Length: 48"), std::string::npos) << info.out;
  const test::Outcome pnm = test::run_program({"tifftopnm", "grey.tif"});
  ASSERT_EQ(pnm.status, 0) << pnm;
  EXPECT_EQ(pnm.out, "P5\n64 48\n255\n" + pixels());

  auto file = File::open("grey.tif", File::Mode::read);
  auto tiff = tifOpen(*file, tiff_magic, TiffMode::read);
  ASSERT_TRUE(tiff);
  const auto first = tifReadDirectory(*tiff);
  ASSERT_TRUE(first);
  std::vector<std::uint16_t> tags;
  for (std::size_t index = 0;; ++index) {
    const auto entry = tifGetEntry(*tiff, *first, index);
    if (!entry) break;
    tags.push_back(entry->tag);
  }
  // The entries come back in rising tag order though 279 and 273 went in first, and the next read
  // finds no second directory.
  EXPECT_EQ(tags, (std::vector<std::uint16_t>{256, 257, 258, 259, 262, 273, 277, 278, 279}));
  EXPECT_FALSE(tifReadDirectory(*tiff));
}

TEST(TiffWriting, KeepsEntriesWithinTheDirectorysRoom) {
  const test::TempWorkspace workspace;
  auto file = File::open("small.tif", File::Mode::truncate);
  auto tiff = tifOpen(*file, tiff_magic, TiffMode::write);
  const auto directory = tifCreateDirectory(*tiff, 2);
  ASSERT_TRUE(directory);
  EXPECT_EQ(tifSetEntry(*tiff, *directory, 256, TiffType::short_, 1, 5), Status::ok);
  // Setting a tag again replaces its value but keeps its first type and takes no more room, so 257
  // still fits and 258 is one tag too many for a directory of two.
  EXPECT_EQ(tifSetEntry(*tiff, *directory, 256, TiffType::long_, 1, 6), Status::ok);
  EXPECT_EQ(tifSetEntry(*tiff, *directory, 257, TiffType::short_, 1, 7), Status::ok);
  EXPECT_EQ(tifSetEntry(*tiff, *directory, 258, TiffType::short_, 1, 8), Status::failed);
  const auto kept = tifGetEntry(*tiff, *directory, 0);
  EXPECT_EQ(std::tie(kept->tag, kept->type, kept->value),
            std::tuple(std::uint16_t{256}, std::uint16_t(TiffType::short_), 6u));
  // Strip writes put no bytes through tag 257, nor through 259, which has no entry.
  EXPECT_EQ(tifWriteTag(*tiff, *directory, 257, TiffType::short_, 0, "ab", 2, TiffAccess::strip),
            0u);
  EXPECT_EQ(tifWriteTag(*tiff, *directory, 259, TiffType::long_, 0, "ab", 2, TiffAccess::strip),
            0u);
  EXPECT_EQ(tifClose(*tiff, true), Status::ok);
}

TEST(TiffWriting, AppendsBlocksOfOneTagTogether) {
  const test::TempWorkspace workspace;
  {
    auto file = File::open("block.tif", File::Mode::truncate);
    auto tiff = tifOpen(*file, tiff_magic, TiffMode::write);
    const auto directory = tifCreateDirectory(*tiff, 2);
    ASSERT_EQ(tifWriteTag(*tiff, *directory, 270, TiffType::ascii, 0, "abc", 3, TiffAccess::bytes),
              3u);
    ASSERT_EQ(tifWriteTag(*tiff, *directory, 270, TiffType::ascii, 0, "de", 2, TiffAccess::bytes),
              2u);
    // The count becomes 3 + 2 = 5 while the entry's own value is passed back unchanged, so it
    // still leads to the joined bytes.
    ASSERT_EQ(tifSetEntry(*tiff, *directory, 270, TiffType::ascii, 5,
                          tifGetEntry(*tiff, *directory, 0)->value),
              Status::ok);
    ASSERT_EQ(tifClose(*tiff, true), Status::ok);
  }
  auto file = File::open("block.tif", File::Mode::read);
  auto tiff = tifOpen(*file, tiff_magic, TiffMode::read);
  const auto first = tifReadDirectory(*tiff);
  ASSERT_TRUE(first);
  std::string text(5, '\0');
  EXPECT_EQ(tifReadTagData(*tiff, *first, 270, 0, text, 5, TiffAccess::bytes), 5u);
  EXPECT_EQ(text, "abcde");
}

}  // namespace
}  // namespace zor::raster
