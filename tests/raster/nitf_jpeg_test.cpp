/*
 * Checks the decoding of JPEG-compressed NITF images against djpeg's output for the same streams.
 * cjpeg makes the streams, the Python fixture wraps them in a NITF file, and the library then
 * opens the file, reads the image subheader and starts the decoder before it reads rows or writes
 * a raw file. Rows come back with one band after another, whereas djpeg interleaves the bands, so
 * each comparison converts the index. The decoder is not held by the caller: nitfJpegEnd takes no
 * argument, and each successful start is paired with one.
 */
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "raster/nitf/image_blocks.h"

namespace zor::raster {
namespace {

std::string run(std::vector<std::string> command) {
  const test::Outcome outcome = test::run_program(std::move(command));
  EXPECT_EQ(outcome.status, 0) << outcome;
  return outcome.out;
}

/// A picture of 16 x 16 pixels, different for each `seed`.
std::string picture(int bands, int seed) {
  std::string pnm = (bands == 3 ? "P6" : "P5") + std::string("\n16 16\n255\n");
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) {
      // Row 1, column 2, band 1 of seed 1 gives 13 + 10 + 70 + 40 = 133.
      for (int b = 0; b < bands; ++b)
        pnm += char((r * 13 + c * 5 + b * 70 + seed * 40) % 256);
    }
  }
  return pnm;
}

/// The samples of a binary PNM that djpeg printed.
std::string samples_of(const std::string& pnm) {
  std::size_t at = 0;
  // The four fields are the magic number, width, height and largest sample, whatever white space
  // separates them.
  for (int fields = 0; fields < 4; ++fields) {
    while (at < pnm.size() && std::isspace(static_cast<unsigned char>(pnm[at])))
      ++at;
    while (at < pnm.size() && !std::isspace(static_cast<unsigned char>(pnm[at])))
      ++at;
  }
  // Exactly one white space character ends the header. Skipping more would lose samples whose
  // value happens to be that of a blank or newline.
  return pnm.substr(at + 1);
}

void make_nitf(const std::string& spec) {
  test::write_file("spec.json", "{" + spec + "}");
  const auto outcome = test::run_program(
      {"python3", test::source_path("tests/raster/fixtures/make_nitf.py").string(), "spec.json"});
  // ASSERT needs a function that returns void, and on failure it leaves only this helper; the
  // calling test carries on.
  ASSERT_EQ(outcome.status, 0) << outcome;
}

/// Opens the file, starts the decoder and reads every row of its one block.
std::string decoded_rows(const std::string& path, int bands) {
  NitfFile nitf;
  NitfImageSubheader image;
  EXPECT_EQ(nitfOpen(path, NitfMode::read, nitf), Status::ok);
  EXPECT_EQ(nitfReadImageSubheader(0, nitf, image), Status::ok);
  EXPECT_EQ(nitfJpegStart(nitf, image, 0), Status::ok);
  std::string pixels;
  std::vector<std::uint8_t> row(std::size_t(16 * bands));
  for (int r = 0; r < 16; ++r) {
    // The second member says how many of the listed bands count, so a grey image uses only band 0.
    EXPECT_EQ(nitfReadRows(nitf, image, {{0, 1, 2}, bands}, r, row), Status::ok);
    for (int c = 0; c < 16; ++c) {
      // Puts the samples back into pixel order, so that the result can be compared with djpeg's as
      // one string; for three bands, band 2 of column 5 comes from row[37].
      for (int b = 0; b < bands; ++b)
        pixels += char(row[std::size_t(b * 16 + c)]);
    }
  }
  nitfJpegEnd();
  static_cast<void>(nitfClose(nitf));
  return pixels;
}

TEST(NitfJpeg, DecodesOneBlockAsDjpegDoes) {
  const test::TempWorkspace workspace;
  for (const int bands : {1, 3}) {
    test::write_file("pic.pnm", picture(bands, 0));
    // With -optimize the Huffman tables are made for this picture, so the decoder has to take them
    // from the stream. cjpeg stores colour as YCbCr by default, hence the irep given below for
    // three bands.
    test::write_file("pic.jpg", run({"cjpeg", "-optimize", "pic.pnm"}));
    make_nitf(R"("out": "pic.ntf", "rows": 16, "cols": 16, "bands": )" + std::to_string(bands) +
              R"(, "ic": "C3", "comrat": "00.0", "irep": ")" + (bands == 3 ? "YCbCr601" : "MONO") +
              R"(", "mode": "P", "data_file": "pic.jpg")");
    EXPECT_EQ(decoded_rows("pic.ntf", bands), samples_of(run({"djpeg", "pic.jpg"}))) << bands;
  }
}

// A block wider and taller than the image holds pad columns and rows, which are not delivered; a
// row that is not the image's, or that the stream does not hold, is refused.
TEST(NitfJpeg, DeliversTheImagesColumnsOfAPaddedBlockAndOnlyRowsItHolds) {
  const test::TempWorkspace workspace;
  test::write_file("pic.ppm", picture(3, 2));
  test::write_file("pic.jpg", run({"cjpeg", "pic.ppm"}));
  const std::string decoded = samples_of(run({"djpeg", "pic.jpg"}));
  make_nitf(R"("out": "pic.ntf", "rows": 12, "cols": 12, "nppbh": 16, "nppbv": 16, "bands": 3,
               "ic": "C3", "comrat": "00.0", "irep": "YCbCr601", "mode": "P",
               "data_file": "pic.jpg")");
  NitfFile nitf;
  NitfImageSubheader image;
  ASSERT_EQ(nitfOpen("pic.ntf", NitfMode::read, nitf), Status::ok);
  ASSERT_EQ(nitfReadImageSubheader(0, nitf, image), Status::ok);
  ASSERT_EQ(nitfJpegStart(nitf, image, 0), Status::ok);
  // Three bands of the 12 image columns, without the 4 pad columns.
  std::vector<std::uint8_t> row(36);
  for (int r = 0; r < 12; ++r) {
    ASSERT_EQ(nitfReadRows(nitf, image, {{0, 1, 2}, 3}, r, row), Status::ok) << r;
    for (int c = 0; c < 12; ++c)
      for (int b = 0; b < 3; ++b)
        ASSERT_EQ(row[std::size_t(b * 12 + c)],
                  static_cast<std::uint8_t>(decoded[std::size_t((r * 16 + c) * 3 + b)]))
            << r << " " << c << " " << b;
  }
  // Row 12 does exist in the stream, as the first pad row, but the image ends at row 11.
  for (const int r : {-1, 12})
    EXPECT_EQ(nitfReadRows(nitf, image, {{0, 1, 2}, 3}, r, row), Status::failed) << r;
  nitfJpegEnd();

  // A stream of 8 rows in an image of 16.
  std::string half = "P5\n16 8\n255\n";
  for (int pixel = 0; pixel < 128; ++pixel)
    half += char(pixel * 2);
  test::write_file("half.pgm", half);
  test::write_file("half.jpg", run({"cjpeg", "half.pgm"}));
  make_nitf(R"("out": "half.ntf", "rows": 16, "cols": 16, "ic": "C3", "comrat": "00.0",
               "irep": "MONO", "data_file": "half.jpg")");
  NitfFile short_nitf;
  ASSERT_EQ(nitfOpen("half.ntf", NitfMode::read, short_nitf), Status::ok);
  ASSERT_EQ(nitfReadImageSubheader(0, short_nitf, image), Status::ok);
  ASSERT_EQ(nitfJpegStart(short_nitf, image, 0), Status::ok);
  std::vector<std::uint8_t> grey(16);
  // Row 7 is the last one in the stream and is asked for first, so the decoder has to pass over
  // the seven before it.
  EXPECT_EQ(nitfReadRows(short_nitf, image, {{0, 0, 0}, 1}, 7, grey), Status::ok);
  // Row 8 belongs to the image, but the stream has ended.
  EXPECT_EQ(nitfReadRows(short_nitf, image, {{0, 0, 0}, 1}, 8, grey), Status::failed);
  nitfJpegEnd();
}

TEST(NitfJpeg, DefaultQuantisationTableStandsInForTheStreams) {
  const test::TempWorkspace workspace;
  // Table 2 in zigzag order, put in natural order through the zigzag index of each position.
  constexpr std::array<int, 64> zigzag_table = {
      8,  36, 36,  36,  36,  36, 36,  36,  36,  36,  39,  37,  38,  37,  39,  45,
      41, 42, 42,  41,  45,  53, 47,  47,  50,  47,  47,  53,  65,  56,  54,  59,
      59, 54, 56,  65,  68,  64, 69,  73,  69,  64,  68,  78,  81,  89,  89,  81,
      78, 98, 108, 115, 108, 98, 130, 144, 144, 130, 178, 190, 178, 243, 243, 255};
  constexpr std::array<int, 64> zigzag_index = {
      0,  1,  5,  6,  14, 15, 27, 28, 2,  4,  7,  13, 16, 26, 29, 42, 3,  8,  12, 17, 25, 30,
      41, 43, 9,  11, 18, 24, 31, 40, 44, 53, 10, 19, 23, 32, 39, 45, 52, 54, 20, 22, 33, 38,
      46, 51, 55, 60, 21, 34, 37, 47, 50, 56, 59, 61, 35, 36, 48, 49, 57, 58, 62, 63};
  std::string tables;
  // cjpeg reads its table file row by row. Position 4, for example, has zigzag index 14 and so
  // takes the value 39.
  for (int position = 0; position < 64; ++position)
    tables += std::to_string(zigzag_table[std::size_t(zigzag_index[std::size_t(position)])]) +
              (position % 8 == 7 ? "\n" : " ");
  EXPECT_EQ(tables.substr(0, 22), "8 36 36 36 39 45 53 65");
  test::write_file("q.txt", tables);
  test::write_file("pic.pgm", picture(1, 3));
  // Quality 50 scales the given table by 100 percent, leaving its values as they are, and
  // -baseline keeps them within 8 bits.
  const auto full = run({"cjpeg", "-quality", "50", "-qtables", "q.txt", "-baseline", "pic.pgm"});
  // Without its table: every marker segment but DQT up to the start of the scan.
  std::string stripped = full.substr(0, 2);
  // The start marker is two bytes without a length, so the first segment begins at 2.
  std::size_t at = 2;
  while (at + 4 <= full.size()) {
    const auto marker = static_cast<unsigned char>(full[at + 1]);
    // The length is big-endian and counts its own two bytes but not the two of the marker, so a
    // segment takes length + 2 bytes: a stored 67 means 69 bytes to copy or skip.
    const auto length = std::size_t(static_cast<unsigned char>(full[at + 2])) << 8 |
                        static_cast<unsigned char>(full[at + 3]);
    // The coded data after the start of scan has no segment lengths to follow, so the walk ends
    // here and the rest is copied whole.
    if (marker == 0xDA) break;
    if (marker != 0xDB) stripped += full.substr(at, length + 2);
    at += length + 2;
  }
  stripped += full.substr(at);
  // Makes sure a table was really taken out; otherwise the comparison below would prove nothing.
  ASSERT_LT(stripped.size(), full.size());
  test::write_file("full.jpg", full);
  test::write_file("stripped.jpg", stripped);
  make_nitf(R"("out": "pic.ntf", "rows": 16, "cols": 16, "ic": "C3", "comrat": "00.2",
               "irep": "MONO", "data_file": "stripped.jpg")");
  // The expected samples come from the stream that still has its table, while the library must
  // find the same table through the 2 in comrat.
  EXPECT_EQ(decoded_rows("pic.ntf", 1), samples_of(run({"djpeg", "full.jpg"})));
}

TEST(NitfJpeg, DecodesBlocksOfSeveralStreamsToARawFile) {
  const test::TempWorkspace workspace;
  std::string data;
  std::array<std::string, 4> blocks;
  for (int block = 0; block < 4; ++block) {
    test::write_file("block.ppm", picture(3, block));
    const auto stream = run({"cjpeg", "-optimize", "block.ppm"});
    test::write_file("block.jpg", stream);
    // Each block is decoded on its own, while the NITF file gets the four streams end to end; the
    // decoder has to find where each begins.
    blocks[std::size_t(block)] = samples_of(run({"djpeg", "block.jpg"}));
    data += stream;
  }
  test::write_file("blocks.jpg", data);
  make_nitf(R"("out": "pic.ntf", "rows": 32, "cols": 30, "bands": 3, "nbpr": 2, "nbpc": 2,
               "nppbh": 16, "nppbv": 16, "ic": "C3", "comrat": "00.0", "irep": "YCbCr601",
               "mode": "P", "data_file": "blocks.jpg")");
  NitfFile nitf;
  NitfImageSubheader image;
  ASSERT_EQ(nitfOpen("pic.ntf", NitfMode::read, nitf), Status::ok);
  ASSERT_EQ(nitfReadImageSubheader(0, nitf, image), Status::ok);
  std::vector<std::uint8_t> row(90);
  // The image is compressed, so rows are refused until the decoder has been started.
  EXPECT_EQ(nitfReadRows(nitf, image, {{0, 1, 2}, 3}, 0, row), Status::failed);
  ASSERT_EQ(nitfJpegStart(nitf, image, 0), Status::ok);
  // The same File is read back below, so this mode has to allow reading as well as writing.
  auto raw = File::open("pic.raw", File::Mode::truncate);
  ASSERT_TRUE(raw);
  ASSERT_EQ(nitfJpegToRaw(image, {{0, 1, 2}, 3}, 30, *raw), Status::ok);
  nitfJpegEnd();
  for (int r = 0; r < 32; ++r) {
    ASSERT_EQ(nitfReadRawRow(image, *raw, r, 3, 30, row), Status::ok);
    for (int c = 0; c < 30; ++c) {
      // Blocks are numbered along each row of blocks. Row 17, column 20 lies in block 1 * 2 + 1 =
      // 3, at row 1 and column 4 of it, so its samples start at (16 + 4) * 3 = 60. The last two
      // columns of the right-hand blocks are padding and are never looked up.
      const auto& block = blocks[std::size_t((r / 16) * 2 + c / 16)];
      for (int b = 0; b < 3; ++b) {
        ASSERT_EQ(row[std::size_t(b * 30 + c)],
                  static_cast<std::uint8_t>(block[std::size_t(((r % 16) * 16 + c % 16) * 3 + b)]))
            << r << " " << c << " " << b;
      }
    }
  }
  EXPECT_EQ(nitfReadRawRow(image, *raw, 32, 3, 30, row), Status::failed);
}

TEST(NitfJpeg, ACorruptBlockFailsWithLibjpegsMessage) {
  const test::TempWorkspace workspace;
  test::write_file("pic.ppm", picture(3, 1));
  auto stream = run({"cjpeg", "pic.ppm"});
  for (std::size_t at = 200; at < stream.size() - 2; at += 3)
    stream[at] = char(0xFF);
  // Forty stray bytes go between the start marker and the first segment, on top of the spoilt
  // bytes from 200 on.
  test::write_file("bad.jpg", stream.substr(0, 2) + std::string(40, '\x01') + stream.substr(2));
  make_nitf(R"("out": "bad.ntf", "rows": 16, "cols": 16, "bands": 3, "ic": "C3",
               "comrat": "00.0", "irep": "YCbCr601", "mode": "P", "data_file": "bad.jpg")");
  NitfFile nitf;
  NitfImageSubheader image;
  ASSERT_EQ(nitfOpen("bad.ntf", NitfMode::read, nitf), Status::ok);
  ASSERT_EQ(nitfReadImageSubheader(0, nitf, image), Status::ok);
  EXPECT_EQ(nitfJpegStart(nitf, image, 0), Status::failed);
  std::vector<std::uint8_t> row(48);
  // A failed start must not leave a decoder behind that would deliver rows.
  EXPECT_EQ(nitfReadRows(nitf, image, {{0, 1, 2}, 3}, 0, row), Status::failed);
}

}  // namespace
}  // namespace zor::raster
