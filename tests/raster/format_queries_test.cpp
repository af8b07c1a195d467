/*
 * Checks the small questions asked of TIFF, BMP and JPEG files: size, bands, depth, compression
 * and colour map. Pictures made by the usual command-line tools give the ordinary answers, and
 * directories or headers built by hand give the odd ones. An empty answer means that the file
 * can't tell, which the tests keep apart from a plain no. The JPEG queries share the last header
 * read, so the order of calls in that test matters.
 */
#include "raster/queries/format_queries.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "raster/fixtures/header_bytes.h"
#include "support/bytes.h"

namespace zor::raster {
namespace {

std::string picture(int bands) {
  // One side has to be a std::string, as two literals can't be joined with a plus sign.
  std::string pnm = (bands == 3 ? "P6" : "P5") + std::string("\n300 200\n255\n");
  for (int pixel = 0; pixel < 300 * 200; ++pixel) {
    // More colours than a palette holds.
    const int colour[] = {pixel % 256, pixel / 256 % 256, pixel % 7};
    // A grey picture takes just the first of the three values, so it has at most 256 levels and
    // fits a palette, while the colour one doesn't.
    for (int band = 0; band < bands; ++band)
      pnm += char(colour[band]);
  }
  return pnm;
}

std::string run(std::vector<std::string> command) {
  const test::Outcome outcome = test::run_program(std::move(command));
  EXPECT_EQ(outcome.status, 0) << outcome;
  return outcome.out;
}

bool same(const std::optional<ImageSize>& size, std::int32_t rows, std::int32_t columns) {
  // An empty size matches nothing, so a failed read can't pass as equal.
  return size && size->rows == rows && size->columns == columns;
}

TEST(FormatQueries, AnswerForTiffImages) {
  const test::TempWorkspace workspace;
  test::write_file("pic.ppm", picture(3));
  test::write_file("pic.pgm", picture(1));
  test::write_file("pic.tif", run({"pnmtotiff", "-truecolor", "pic.ppm"}));
  test::write_file("grey.tif", run({"pnmtotiff", "pic.pgm"}));
  // Both copies come from the same image, so they differ in compression and not in content. The
  // tool writes to the named file, and its standard output is of no interest.
  static_cast<void>(run({"tiffcp", "-c", "lzw", "pic.tif", "lzw.tif"}));
  static_cast<void>(run({"tiffcp", "-c", "none", "pic.tif", "none.tif"}));
  EXPECT_TRUE(same(tifReadSize("pic.tif"), 200, 300));
  EXPECT_EQ(tifReadBands("pic.tif"), 3);
  EXPECT_EQ(tifReadBands("grey.tif"), 1);
  EXPECT_TRUE(tifIsLzw("lzw.tif"));
  EXPECT_FALSE(tifIsLzw("none.tif"));
  // An absent file is simply not LZW here, while tifReadCompression below reports it as an empty
  // value.
  EXPECT_FALSE(tifIsLzw("absent.tif"));
  EXPECT_EQ(tifReadCompression("lzw.tif")->method, 5u);
  EXPECT_EQ(tifReadCompression("none.tif")->method, 1u);
  EXPECT_FALSE(tifReadCompression("absent.tif"));
  EXPECT_FALSE(tifReadSize("pic.ppm"));

  // A directory holding only ImageLength: one band, and no size.
  std::string bytes = "II";
  ByteWriter out(bytes, std::endian::little);
  out.write(std::uint16_t{42});
  // The directory starts at byte 8, right behind the byte order mark, the 42 and this offset.
  out.write(std::uint32_t{8});
  out.write(std::uint16_t{1});
  for (const std::uint16_t field : {257, 3})
    out.write(field);
  out.write(std::uint32_t{1});
  out.write(std::uint32_t{200});
  out.write(std::uint32_t{0});
  test::write_file("rows.tif", bytes);
  // TIFF assumes one sample per pixel when the field is absent, so bands have an answer while the
  // size, lacking a width, has none.
  EXPECT_EQ(tifReadBands("rows.tif"), 1);
  EXPECT_FALSE(tifReadSize("rows.tif"));
}

/// A little-endian directory of ImageWidth 300, ImageLength 200 and one more entry as given, its
/// value held in the entry.
std::string tiff_with(std::uint16_t tag, TiffType type, std::uint32_t count, std::uint32_t value) {
  std::string bytes = "II";
  ByteWriter out(bytes, std::endian::little);
  out.write(std::uint16_t{42});
  out.write(std::uint32_t{8});
  struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count, value;
  };
  std::vector<Entry> entries = {{256, 4, 1, 300}, {257, 4, 1, 200}};
  // An entry for width or length takes the place of the standard one, as a tag should appear once.
  std::erase_if(entries, [tag](const Entry& entry) { return entry.tag == tag; });
  entries.push_back({tag, std::uint16_t(type), count, value});
  // TIFF requires entries in ascending tag order, and the added one may belong anywhere.
  std::ranges::sort(entries, {}, &Entry::tag);
  out.write(std::uint16_t(entries.size()));
  for (const auto& entry : entries) {
    out.write(entry.tag);
    out.write(entry.type);
    out.write(entry.count);
    // Written as 32 bits even for a SHORT. In little-endian order the value sits in the first two
    // bytes, where a SHORT is looked for.
    out.write(entry.value);
  }
  out.write(std::uint32_t{0});
  return bytes;
}

TEST(FormatQueries, TiffSizesAndBandsAreOneShortOrLong) {
  const test::TempWorkspace workspace;
  struct Case {
    std::uint16_t tag;
    TiffType type;
    std::uint32_t count, value;
    bool sized;
    std::optional<std::int32_t> bands;
  };
  // "20" as text, two values where one belongs, a pixel of no samples.
  const Case cases[] = {
      {257, TiffType::short_, 1, 200, true, 1},
      {257, TiffType::ascii, 4, 0x3032, false, 1},
      {256, TiffType::rational, 1, 300, false, 1},
      {257, TiffType::short_, 2, 200, false, 1},
      {277, TiffType::short_, 1, 3, true, 3},
      {277, TiffType::long_, 1, 4, true, 4},
      {277, TiffType::short_, 1, 0, true, std::nullopt},
      {277, TiffType::ascii, 2, '3', true, std::nullopt},
      {277, TiffType::short_, 2, 0x00030003, true, std::nullopt},
  };
  for (const auto& c : cases) {
    test::write_file("tags.tif", tiff_with(c.tag, c.type, c.count, c.value));
    EXPECT_EQ(same(tifReadSize("tags.tif"), 200, 300), c.sized) << c.tag << " " << c.count;
    EXPECT_EQ(tifReadBands("tags.tif"), c.bands) << c.tag << " " << c.count;
  }
}

std::string bmp_with(std::uint16_t bits, std::uint32_t compression) {
  std::string bytes = "BM";
  ByteWriter out(bytes, std::endian::little);
  // The pixels start after the palette of 2^bits colours.
  for (const std::uint32_t field : {0u, 0u, 54u + (4u << bits), 40u, 4u, 4u})
    out.write(field);
  out.write(std::uint16_t{1});
  out.write(bits);
  out.write(compression);
  // Five zero fields bring the information header to its full 40 bytes.
  for (int field = 0; field < 5; ++field)
    out.write(std::uint32_t{0});
  return bytes;
}

TEST(FormatQueries, AnswerForBitmapImages) {
  const test::TempWorkspace workspace;
  test::write_file("pic.ppm", picture(3));
  test::write_file("pic.pgm", picture(1));
  test::write_file("pic.bmp", run({"ppmtobmp", "pic.ppm"}));
  test::write_file("grey.bmp", run({"ppmtobmp", "pic.pgm"}));
  EXPECT_TRUE(same(bmpReadSize("pic.bmp"), 200, 300));
  EXPECT_EQ(bmpReadBands("pic.bmp"), 3);
  EXPECT_EQ(bmpReadDepth("pic.bmp"), 8);
  EXPECT_EQ(bmpHasColormap("pic.bmp"), false);
  EXPECT_EQ(bmpReadBands("grey.bmp"), 1);
  EXPECT_EQ(bmpHasColormap("grey.bmp"), true);
  EXPECT_EQ(bmpCompressionName("pic.bmp"), "");
  // A run-length code counts only with its own depth: 1 goes with 8 bits and 2 with 4. A code
  // paired with another depth has no name.
  const std::tuple<std::uint16_t, std::uint32_t, std::optional<std::string>> cases[] = {
      {8, 1, "Run-Length Encoding 8-bits"},
      {4, 2, "Run-Length Encoding 4-bits"},
      {4, 1, std::nullopt},
      {8, 3, std::nullopt}};
  for (const auto& [bits, compression, name] : cases) {
    test::write_file("rle.bmp", bmp_with(bits, compression));
    EXPECT_EQ(bmpCompressionName("rle.bmp"), name) << bits << " " << compression;
  }
  // Pixels of 16 and 32 bits are their own colours; those of 1 to 8 bits index a palette.
  for (const std::uint16_t bits : {1, 4, 8, 16, 32}) {
    // Eight bits need 4 × 256 = 1024 palette bytes. The 16 bytes added below cover the largest
    // case, 2 × 2 pixels of 4 bytes each.
    const std::size_t palette = bits <= 8 ? 4u << bits : 0;
    test::write_file("deep.bmp",
                     test::bmp_header_bytes(40, 2, 2, bits) + std::string(palette + 16, 'x'));
    EXPECT_EQ(bmpReadBands("deep.bmp"), 1) << bits;
    // One band does not imply a palette: the 16-bit and 32-bit files have one band and no colour
    // map.
    EXPECT_EQ(bmpHasColormap("deep.bmp"), bits <= 8) << bits;
  }
  EXPECT_FALSE(bmpReadSize("absent.bmp"));
  EXPECT_FALSE(bmpReadWorld("pic.bmp"));
}

TEST(FormatQueries, AnswerForJpegImagesFromTheLastHeaderRead) {
  const test::TempWorkspace workspace;
  test::write_file("pic.ppm", picture(3));
  test::write_file("pic.pgm", picture(1));
  test::write_file("pic.jpg", run({"cjpeg", "pic.ppm"}));
  test::write_file("grey.jpg", run({"cjpeg", "pic.pgm"}));
  // This call fills the cache that the following ones rely on, so it has to come before the
  // rename.
  EXPECT_TRUE(same(jfifReadSize("pic.jpg"), 200, 300));
  // Answered from the header kept: the file is not read again.
  std::filesystem::rename("pic.jpg", "moved.jpg");
  // No file has this name any more, so a right answer can only come from the cached header.
  EXPECT_EQ(jfifReadBands("pic.jpg"), 3);
  EXPECT_EQ(jfifReadDepth("pic.jpg"), 8);
  EXPECT_EQ(jfifCompressionName("pic.jpg"), "JPEG compression");
  EXPECT_EQ(jfifHasColormap("pic.jpg"), false);
  // A failed read keeps the cache; another file replaces it.
  EXPECT_FALSE(jfifReadBands("pic.ppm"));
  EXPECT_EQ(jfifReadBands("pic.jpg"), 3);
  EXPECT_EQ(jfifReadBands("grey.jpg"), 1);
  // The grey header has taken the only place in the cache, so pic.jpg would have to be read again,
  // and it is gone.
  EXPECT_FALSE(jfifReadBands("pic.jpg"));
  EXPECT_FALSE(jfifHasColormap("pic.jpg"));
}

}  // namespace
}  // namespace zor::raster
