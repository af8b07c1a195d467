/*
 * Checks the BMP header and palette code in both directions against the netpbm command-line tools.
 * Files written by ppmtobmp are read back through bmpReadHeader and bmpReadPalette, and files
 * built with bmpWriteHeader and bmpWritePalette are decoded by bmptopnm. Hand-laid headers cover
 * what those tools would not write, such as negative sizes and truncated fields. The remaining
 * tests exercise the grey palettes and the byte swapping without files.
 */
#include "raster/bmp/bmp_headers.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "raster/fixtures/header_bytes.h"
#include "support/bytes.h"

namespace zor::raster {
namespace {

/// A 300 × 200 picture with colour that varies along both axes.
std::string colour_ppm() {
  // The picture holds far more than 256 colours, so ppmtobmp can't use a palette and writes 24
  // bits a pixel. The expected 3 planes of 8 bits depend on that.
  std::string ppm = "P6\n300 200\n255\n";
  for (int row = 0; row < 200; ++row) {
    for (int column = 0; column < 300; ++column) {
      // The column wraps at 256 to fit a byte; the row stays below 200 and needs no wrap.
      ppm += static_cast<char>(column % 256);
      ppm += static_cast<char>(row);
      ppm += static_cast<char>((row + column) % 7 * 30);
    }
  }
  return ppm;
}

std::string converted(std::vector<std::string> command) {
  const test::Outcome run = test::run_program(std::move(command));
  // A non-fatal check, because a fatal one can't be used in a function that returns a value. On
  // failure the test goes on with whatever output there was.
  EXPECT_EQ(run.status, 0) << run;
  return run.out;
}

std::optional<BmpHeader> header_of(const std::string& path) {
  auto file = File::open(path, File::Mode::read);
  // A file that can't be opened and a header that can't be read both come back as an empty value.
  return file ? bmpReadHeader(*file) : std::nullopt;
}

TEST(BmpHeaders, ReadWhatThePictureToolsWrite) {
  const test::TempWorkspace workspace;
  test::write_file("pic.ppm", colour_ppm());
  test::write_file("grey.pgm", converted({"ppmtopgm", "pic.ppm"}));
  test::write_file("pic.bmp", converted({"ppmtobmp", "pic.ppm"}));
  test::write_file("os2.bmp", converted({"ppmtobmp", "-os2", "pic.ppm"}));
  test::write_file("grey.bmp", converted({"ppmtobmp", "grey.pgm"}));
  test::write_file("os2grey.bmp", converted({"ppmtobmp", "-os2", "grey.pgm"}));
  struct Case {
    const char* name;
    std::uint16_t planes, bits;
    std::uint32_t info_size;
  };
  // A 24-bit file is reported as 3 planes of 8 bits, not as the single plane its header stores.
  // The information header takes 40 bytes in the Windows form and 12 in the OS/2 form.
  for (const auto& [name, planes, bits, info_size] :
       {Case{"pic.bmp", 3, 8, 40}, Case{"os2.bmp", 3, 8, 12}, Case{"grey.bmp", 1, 8, 40},
        Case{"os2grey.bmp", 1, 8, 12}}) {
    const auto header = header_of(name);
    ASSERT_TRUE(header) << name;
    EXPECT_EQ(header->width, 300) << name;
    EXPECT_EQ(header->height, 200) << name;
    EXPECT_EQ(header->planes, planes) << name;
    EXPECT_EQ(header->bits, bits) << name;
    EXPECT_EQ(header->info_size, info_size) << name;
    EXPECT_EQ(bmpIdentify(name)->bands, planes) << name;
    // The 12-byte form ends after the bit depth and has no colour count, so the field must read as
    // zero.
    if (info_size == 12) {
      EXPECT_EQ(header->colours_used, 0u) << name;
    }
    // Pixels of 24 bits carry their own colour, so there is no palette to check.
    if (planes == 3) continue;
    auto file = File::open(name, File::Mode::read);
    // Palette entries take 3 bytes in the OS/2 form and 4 in the other. The data therefore begin
    // at 14 + 12 + 256 × 3 = 794 or at 14 + 40 + 256 × 4 = 1078.
    const auto entry = bmp_palette_entry_bytes(info_size);
    const auto palette = bmpReadPalette(*file, 14 + info_size, 256, info_size);
    ASSERT_TRUE(palette) << name;
    // The grey picture's palette is grey, and the data begin where the palette ends.
    EXPECT_EQ(header->data_offset, 14 + info_size + 256 * entry) << name;
    for (const auto& colour : *palette) {
      EXPECT_EQ(colour.red, colour.green);
      EXPECT_EQ(colour.red, colour.blue);
    }
  }
  EXPECT_FALSE(bmpIdentify("pic.ppm"));
  EXPECT_FALSE(bmpIdentify("absent.bmp"));
}

/// A header as a script would lay it out, little-endian field by field.
std::string header_bytes(std::uint32_t info_size, std::int32_t width, std::int32_t height,
                         std::uint16_t bits) {
  // The 7 turns up in the compression and data size fields, which lets a test tell a field that
  // was read from one left at zero.
  return test::bmp_header_bytes(info_size, width, height, bits, 7);
}

TEST(BmpHeaders, RefusesDamagedHeaders) {
  const test::TempWorkspace workspace;
  // Each case spoils one thing in an otherwise plausible header. A height of -2^31 has no positive
  // counterpart in 32 bits, and 53 bytes are one short of the 14 + 40 that both headers need.
  const std::pair<const char*, std::string> cases[] = {
      {"not BM", "XY" + header_bytes(40, 4, 4, 8).substr(2)},
      {"height -2^31", header_bytes(40, 4, std::numeric_limits<std::int32_t>::min(), 8)},
      {"width -1", header_bytes(40, -1, 4, 8)},
      {"info size 5", header_bytes(5, 4, 4, 8)},
      {"info past the end", header_bytes(40, 4, 4, 8).substr(0, 53)},
      {"empty", ""},
  };
  for (const auto& [what, bytes] : cases) {
    test::write_file("bad.bmp", bytes);
    EXPECT_FALSE(header_of("bad.bmp")) << what;
  }
  // Every cut of a real file either reads whole or is refused.
  test::write_file("pic.ppm", colour_ppm());
  const std::string whole = converted({"ppmtobmp", "-os2", "pic.ppm"});
  // The OS/2 headers end at byte 26, so cuts from 26 upwards read whole. A palette of 256
  // three-byte entries would need 794 bytes, so it is refused at all these lengths.
  for (std::size_t size = 0; size < 64; ++size) {
    test::write_file("cut.bmp", whole.substr(0, size));
    EXPECT_EQ(header_of("cut.bmp").has_value(), size >= 26) << size;
    auto file = File::open("cut.bmp", File::Mode::read);
    EXPECT_FALSE(bmpReadPalette(*file, 26, 256, 12)) << size;
  }
}

TEST(BmpHeaders, KeepsOnlyTheFieldsAShortInformationHeaderHolds) {
  const test::TempWorkspace workspace;
  // The size field, width, height, planes, depth, compression and data size fill 4 + 4 + 4 + 2 + 2
  // + 4 + 4 = 24 bytes. What follows lies outside the header and must stay zero.
  test::write_file("short.bmp", header_bytes(24, 4, 4, 8));
  const auto header = header_of("short.bmp");
  ASSERT_TRUE(header);
  EXPECT_EQ(header->compression, 7u);
  EXPECT_EQ(header->data_size, 7u);
  EXPECT_EQ(header->x_pixels_per_metre, 0);
  EXPECT_EQ(header->colours_used, 0u);
}

/// Writes a header, a palette and rows, and has the picture tools read them back.
std::string written(const BmpHeader& header, std::span<const BmpColour> palette,
                    const std::string& rows) {
  {
    // The block closes the file before bmptopnm opens it. The rows are appended, so header and
    // palette have to be written first for the pixels to land behind them.
    auto file = File::open("out.bmp", File::Mode::truncate);
    EXPECT_EQ(bmpWriteHeader(*file, header), Status::ok);
    EXPECT_EQ(bmpWritePalette(*file, bmp_header_bytes, palette), Status::ok);
    EXPECT_EQ(file->append(rows), Status::ok);
    EXPECT_EQ(file->close(), Status::ok);
  }
  return converted({"bmptopnm", "out.bmp"});
}

TEST(BmpHeaders, WritesFilesThatThePictureToolsRead) {
  const test::TempWorkspace workspace;
  // 4 bits over 100 columns: rows of 50 bytes held in 52.
  BmpHeader grey{.width = 100, .height = 2, .planes = 1, .bits = 4};
  // No colour count is given, so the depth decides: 2^4 = 16 entries.
  EXPECT_EQ(bmp_written_palette_entries(grey), 16u);
  const auto palette = bmpGreyPalette(16);
  // Each byte holds two pixels, high half first: 0x0F is entry 0 then entry 15, black then white.
  // The two padding bytes at the end must not show up in the decoded picture.
  std::string rows(52, '\x0F');
  rows += std::string(52, '\xF0');
  const std::string pgm = written(grey, palette, rows);
  // Rows run upwards: the last row written is the top one.
  std::string top, bottom;
  for (int pair = 0; pair < 50; ++pair) {
    // The length is passed because these strings contain zero bytes, at which a plain literal
    // would end.
    top += std::string("\xFF\x00", 2);
    bottom += std::string("\x00\xFF", 2);
  }
  EXPECT_EQ(pgm, "P5\n100 2\n255\n" + top + bottom);
  auto file = File::open("out.bmp", File::Mode::read);
  const auto back = bmpReadHeader(*file);
  ASSERT_TRUE(back);
  // Headers, palette and rows add up to 54 + 64 + 104 = 222 bytes.
  EXPECT_EQ(back->file_size, 54 + 16 * 4 + 2 * 52);
  EXPECT_EQ(back->data_offset, 54u + 16 * 4);

  const BmpHeader colour{.width = 3, .height = 1, .planes = 3, .bits = 8};
  // Pixels are stored blue first, so 01 02 03 comes out as 03 02 01. Three pixels take 9 bytes,
  // padded to 12.
  EXPECT_EQ(written(colour, {}, std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\0\0\0", 12)),
            "P6\n3 1\n255\n\x03\x02\x01\x06\x05\x04\x09\x08\x07");
  // A colour count in the header takes precedence over the 256 entries that 8 bits would allow.
  EXPECT_EQ(bmp_written_palette_entries({.planes = 1, .bits = 8, .colours_used = 16}), 16u);
  EXPECT_EQ(bmp_written_palette_entries({.planes = 1, .bits = 8, .colours_used = 256}), 256u);
  EXPECT_EQ(bmpWriteHeader(*file, {.width = 1 << 30, .height = 1 << 30, .planes = 3}),
            Status::failed);
}

TEST(BmpHeaders, GreyPalettesRunFromBlackToWhite) {
  const auto levels = [](std::size_t count) {
    std::vector<int> grey;
    for (const auto& colour : bmpGreyPalette(count))
      grey.push_back(colour.red);
    return grey;
  };
  // Two levels are the exception and run from white to black. Larger counts rise in equal steps,
  // 255 / 3 = 85 for four, and a count of one gives no palette.
  EXPECT_EQ(levels(2), (std::vector<int>{255, 0}));
  EXPECT_EQ(levels(4), (std::vector<int>{0, 85, 170, 255}));
  EXPECT_TRUE(levels(1).empty());
  const auto all = levels(256);
  for (int level = 0; level < 256; ++level)
    EXPECT_EQ(all[level], level);
}

TEST(BmpHeaders, SwapsElementsOfTwoFourAndEightBytes) {
  std::string data = "abcdefgh";
  bmpSwapInPlace(data, 4);
  EXPECT_EQ(data, "dcbahgfe");
  // Three is no element size that can be swapped, so the data stay as the previous call left them.
  bmpSwapInPlace(data, 3);
  EXPECT_EQ(data, "dcbahgfe");
  std::string to(8, '.');
  EXPECT_EQ(bmpSwapCopy(std::string_view("abcdefgh"), to, 8), Status::ok);
  EXPECT_EQ(to, "hgfedcba");
  EXPECT_EQ(bmpSwapCopy(std::string_view("abcdefgh"), to, 1), Status::ok);
  EXPECT_EQ(to, "abcdefgh");
  // Nine bytes don't fit the eight of the target, and the copy is refused even though no swapping
  // is asked for.
  EXPECT_EQ(bmpSwapCopy(std::string_view("abcdefghi"), to, 1), Status::failed);
}

}  // namespace
}  // namespace zor::raster
