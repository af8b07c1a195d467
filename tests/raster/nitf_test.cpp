/*
 * Checks how NITF files are laid out, written and read when their images are not JPEG-compressed.
 * A Python fixture writes a file from a short JSON description, and the tests compare what the
 * library reads with values computed from the same pattern. Opening a file fills the header,
 * reading the subheader fills the image description, and nitfReadRows needs both to find and
 * unpack a row. Other tests write headers back, or damage one property at a time and expect a
 * refusal.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "raster/nitf/image_blocks.h"

namespace zor::raster {
namespace {

/// Writes the NITF file that `spec` (JSON without braces) describes, through the fixture script.
void make_nitf(const std::string& spec) {
  test::write_file("spec.json", "{" + spec + "}");
  const auto outcome = test::run_program(
      {"python3", test::source_path("tests/raster/fixtures/make_nitf.py").string(), "spec.json"});
  ASSERT_EQ(outcome.status, 0) << outcome;
}

// Keeps the file and its first image subheader together, since every row read needs the two.
struct OpenImage {
  NitfFile nitf;
  NitfImageSubheader image;
};

// A failure is only recorded, so the pointer is never null and the caller goes on with whatever
// was read.
std::unique_ptr<OpenImage> open_image(const std::string& path) {
  auto open = std::make_unique<OpenImage>();
  EXPECT_EQ(nitfOpen(path, NitfMode::read, open->nitf), Status::ok) << path;
  EXPECT_EQ(nitfReadImageSubheader(0, open->nitf, open->image), Status::ok) << path;
  return open;
}

std::vector<std::uint8_t> read_row(OpenImage& open, const NitfBands& bands, std::int64_t row) {
  // The size comes from the library and so covers the sample width and any colour table expansion,
  // not just columns times bands.
  std::vector<std::uint8_t> out(nitf_row_bytes(open.image, bands));
  EXPECT_EQ(nitfReadRows(open.nitf, open.image, bands, row, out), Status::ok) << row;
  return out;
}

TEST(NitfFiles, PlacesSegmentsWithSixtyFourBitLengths) {
  NitfFile nitf;
  nitf.header.hl = 404;
  nitf.header.groups[0] = {{439}, {1'000'000}};
  nitf.header.groups[4] = {{200}, {50}};
  EXPECT_EQ(nitfSegmentOffset(NitfSegment::image, 0, nitf), 404u);
  // 404 bytes of file header, 439 of image subheader and 1,000,000 of image data come first; the
  // groups between are empty.
  EXPECT_EQ(nitfSegmentOffset(NitfSegment::data_extension, 0, nitf), 1'000'843u);
  // Above 4,294,967,295, so an offset kept in 32 bits would wrap.
  nitf.header.groups[0].data_lengths[0] = 5'000'000'000;
  EXPECT_EQ(nitfSegmentOffset(NitfSegment::data_extension, 0, nitf), 5'000'000'843u);
  EXPECT_FALSE(nitfSegmentOffset(NitfSegment::image, -1, nitf));

  const test::TempWorkspace workspace;
  make_nitf(R"("out": "big.ntf", "image_length": 5000000000, "des": [[209, 50]])");
  NitfFile big;
  ASSERT_EQ(nitfOpen("big.ntf", NitfMode::read, big), Status::ok);
  EXPECT_EQ(big.header.group(NitfSegment::image).data_lengths[0], 5'000'000'000);
  NitfDesSubheader extension;
  // The extension lies behind the 5,000,000,000 bytes of image data, so finding its tag shows that
  // reading too uses the full offset.
  ASSERT_EQ(nitfReadDesSubheader(0, big, extension), Status::ok);
  // The tag is right-aligned in a field of 25 characters.
  EXPECT_EQ(extension.destag, std::string(21, ' ') + "TEST");
  EXPECT_EQ(nitfClose(big), Status::ok);
}

TEST(NitfFiles, WritesTheHeaderItReads) {
  const test::TempWorkspace workspace;
  make_nitf(R"("out": "pic.ntf", "des": [[209, 5]])");
  NitfFile nitf;
  ASSERT_EQ(nitfOpen("pic.ntf", NitfMode::read, nitf), Status::ok);
  const auto bytes = nitf_header_bytes(nitf.header);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, test::read_file("pic.ntf").substr(0, bytes->size()));
  EXPECT_EQ(nitf.header.hl, std::int64_t(bytes->size()));
  auto header = nitf.header;
  // Eleven digits, one more than the image length field holds; writing must fail rather than cut
  // the number.
  header.groups[0].data_lengths[0] = 10'000'000'000;
  EXPECT_FALSE(nitf_header_bytes(header));
  NitfImageSubheader image;
  ASSERT_EQ(nitfReadImageSubheader(0, nitf, image), Status::ok);
  const auto image_bytes = nitf_image_subheader_bytes(image);
  ASSERT_TRUE(image_bytes);
  // The image subheader follows directly on the file header, so it starts at hl.
  EXPECT_EQ(*image_bytes,
            test::read_file("pic.ntf").substr(std::size_t(nitf.header.hl), image_bytes->size()));
  // Starts again from the good header, so that the negative length is the only thing wrong.
  header = nitf.header;
  header.groups[4].subheader_lengths[0] = -1;
  EXPECT_FALSE(nitf_header_bytes(header));

  // What is written for each code reads back as it was: the geolocation and compression rate
  // stand where the reader looks for them.
  const std::pair<const char*, const char*> codes[] = {{"N", "NC"}, {"n", "NC"}, {"G", "C3"},
                                                       {"N", "nc"}, {"N", "c3"}, {"U", "nm"}};
  for (const auto& [icords, ic] : codes) {
    auto changed = image;
    changed.icords = icords;
    changed.ic = ic;
    // Both fields are filled on every round, so whether they are written depends on the codes
    // alone.
    changed.igeolo = std::string(60, 'g');
    changed.comrat = "00.2";
    NitfFile out;
    ASSERT_EQ(nitfOpen("out.ntf", NitfMode::write, out), Status::ok);
    const auto written = nitf_image_subheader_bytes(changed);
    ASSERT_TRUE(written) << icords << ic;
    out.header = nitf.header;
    // The lengths have to be right before anything is written, because the place of the subheader
    // is worked out from them.
    out.header.groups[0].subheader_lengths[0] = std::int64_t(written->size());
    // No extension is written to this file, so the header must not announce one.
    out.header.groups[4] = {};
    // The header's length can be taken from its own bytes because its number fields have fixed
    // widths: filling in hl does not change the size.
    out.header.hl = std::int64_t(nitf_header_bytes(out.header)->size());
    ASSERT_EQ(nitfWriteHeader(out), Status::ok);
    ASSERT_EQ(nitfWriteImageSubheader(0, out, changed), Status::ok);
    ASSERT_EQ(nitfClose(out), Status::ok);
    NitfFile in;
    ASSERT_EQ(nitfOpen("out.ntf", NitfMode::read, in), Status::ok) << icords << ic;
    NitfImageSubheader back;
    ASSERT_EQ(nitfReadImageSubheader(0, in, back), Status::ok) << icords << ic;
    // Compares the written form, not the members, since a field that the codes leave out cannot
    // come back.
    EXPECT_EQ(nitf_image_subheader_bytes(back), written) << icords << ic;
    // This field stands after the optional ones, so a reader and writer that disagree about them
    // would shift it.
    EXPECT_EQ(back.imode, image.imode) << icords << ic;
  }
}

TEST(NitfBlocks, DeliversEveryInterleaveAndDepth) {
  const test::TempWorkspace workspace;
  struct Case {
    std::string spec;
    int bands;
    int bits;
  };
  // The first case has two blocks of 512 columns for 1000 image columns, leaving 24 pad columns
  // that must not be delivered. The formulas in the 4 and 12 bit cases are repeated in the checks
  // below and have to change together with them.
  const Case cases[] = {
      {R"("rows": 3, "cols": 1000, "nbpr": 2, "nppbh": 512)", 1, 8},
      {R"("rows": 5, "cols": 7, "nbpp": 4, "nbpr": 2, "nbpc": 2, "pattern": "(r * 3 + c) % 16")", 1,
       4},
      {R"("rows": 5, "cols": 9, "nbpp": 12, "nbpr": 2, "pattern": "(r * 1000 + c * 37) % 4096")", 1,
       12},
      {R"("rows": 6, "cols": 10, "bands": 3, "mode": "B", "nbpr": 2, "nbpc": 2)", 3, 8},
      {R"("rows": 6, "cols": 10, "bands": 3, "mode": "P", "nbpr": 2, "nbpc": 2)", 3, 8},
      {R"("rows": 6, "cols": 10, "bands": 3, "mode": "S", "nbpr": 2, "nbpc": 2)", 3, 8},
  };
  for (const auto& [spec, bands, bits] : cases) {
    make_nitf(R"("out": "pic.ntf", )" + spec);
    auto open = open_image("pic.ntf");
    const auto& image = open->image;
    const NitfBands wanted{{0, 1, 2}, bands};
    for (std::int64_t row = 0; row < image.nrows; ++row) {
      const auto out = read_row(*open, wanted, row);
      for (int band = 0; band < bands; ++band) {
        for (std::int64_t column = 0; column < image.ncols; ++column) {
          int expected = 0;
          if (bits == 4)
            expected = int(row * 3 + column) % 16;
          else if (bits == 12)
            expected = int(row * 1000 + column * 37) % 4096;
          else
            expected = int(row * 7 + column + band * 50) % 256;
          // Bands follow one another whatever the interleave in the file, so band 1, column 3 of a
          // 10 column image is sample 13.
          const auto at = std::size_t(band * image.ncols + column);
          int got = out[at];
          // 12 bit samples arrive as two bytes each in the machine's own order, while 4 bit
          // samples take a whole byte each.
          if (bits == 12) {
            std::uint16_t sample = 0;
            std::memcpy(&sample, out.data() + at * 2, 2);
            got = sample;
          }
          ASSERT_EQ(got, expected) << spec << " row " << row << " column " << column;
        }
      }
    }
    // One band of three, and the bands in another order.
    if (bands == 3) {
      // Only the first listed band counts, here the third of the image: 28 + 3 + 100 = 131.
      EXPECT_EQ(read_row(*open, {{2, 0, 0}, 1}, 4)[3], (4 * 7 + 3 + 100) % 256) << spec;
    }
  }
}

TEST(NitfBlocks, ExpandsAColourTableAndRefusesWhatDoesNotFit) {
  const test::TempWorkspace workspace;
  std::string lut = "[";
  for (int table = 0; table < 3; ++table) {
    lut += table ? ", [" : "[";
    // The remainder by 251 makes the same entry differ between tables: entry 200 is 200, 205 and
    // 210, so mixed-up tables would be noticed.
    for (int entry = 0; entry < 256; ++entry)
      lut += (entry ? ", " : "") + std::to_string((entry + table * 256) % 251);
    lut += "]";
  }
  lut += "]";
  make_nitf(R"("out": "lut.ntf", "irep": "RGB/LUT", "pattern": "200 + c", "lut": )" + lut);
  auto open = open_image("lut.ntf");
  const auto out = read_row(*open, {{0, 0, 0}, 1}, 0);
  // One band of 4 columns becomes three bands of colour.
  ASSERT_EQ(out.size(), 12u);
  // Entries 200, 456 and 712 of the tables one after another.
  EXPECT_EQ(out[0], 200 % 251);
  EXPECT_EQ(out[4], 456 % 251);
  EXPECT_EQ(out[8], 712 % 251);

  std::vector<std::uint8_t> row(64);
  // In turn: an unknown compression code, blocks without rows, one block of 2 columns for a wider
  // image, and 2 bytes of image data.
  for (const char* spec : {R"("pattern": "c", "ic": "XX")", R"("nppbv": 0)",
                           R"("nbpr": 1, "nppbh": 2)", R"("data_file": "short.bin")"}) {
    test::write_file("short.bin", "ab");
    make_nitf(R"("out": "bad.ntf", )" + std::string(spec));
    // These files still open and give their subheader; the refusal is due only when a row is read.
    auto bad = open_image("bad.ntf");
    EXPECT_EQ(nitfReadRows(bad->nitf, bad->image, {{0, 0, 0}, 1}, 1, row), Status::failed) << spec;
  }
  // A lookup table shorter than the samples.
  make_nitf(R"("out": "lut.ntf", "irep": "RGB/LUT", "pattern": "10", "lut": [[1], [2], [3]])");
  // Every sample is 10, but each table has a single entry.
  auto short_lut = open_image("lut.ntf");
  EXPECT_EQ(nitfReadRows(short_lut->nitf, short_lut->image, {{0, 0, 0}, 1}, 0, row),
            Status::failed);
}

}  // namespace
}  // namespace zor::raster
