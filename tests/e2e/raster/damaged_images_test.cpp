// Images whose headers or placement are damaged, or that hold more than the readers know, through
// the describe verb and the raster plot: each is refused with a message that names it and a
// failure, never described or drawn from numbers that place it nowhere or bytes that are not its
// pixels.
#include <cstdio>
// After cstdio, which it needs.
#include <jpeglib.h>

#include <filesystem>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "raster/fixtures/header_bytes.h"
#include "support/bytes.h"
#include "support/file.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

constexpr int columns = 10, rows = 8;

/// The samples of a 10 x 8 image of `bands` bands.
std::string samples(int bands) {
  std::string bytes;
  for (int pixel = 0; pixel < columns * rows; ++pixel)
    for (int band = 0; band < bands; ++band)
      bytes += char(15 + 3 * pixel + 50 * band);
  return bytes;
}

/// The image as a binary PGM (one band) or PPM (three).
std::string pnm(int bands) {
  return fmt::format("{}\n{} {}\n255\n", bands == 3 ? "P6" : "P5", columns, rows) + samples(bands);
}

/// A 10 x 8 image of `components` samples a pixel in `space`, written by libjpeg itself.
std::string jpeg_of(int components, J_COLOR_SPACE space) {
  jpeg_compress_struct codec{};
  jpeg_error_mgr errors{};
  codec.err = jpeg_std_error(&errors);
  jpeg_create_compress(&codec);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&codec, &buffer, &size);
  codec.image_width = columns;
  codec.image_height = rows;
  codec.input_components = components;
  codec.in_color_space = space;
  jpeg_set_defaults(&codec);
  jpeg_set_colorspace(&codec, space);
  jpeg_start_compress(&codec, TRUE);
  std::vector<JSAMPLE> row(std::size_t(columns) * components);
  for (int r = 0; r < rows; ++r) {
    for (std::size_t k = 0; k < row.size(); ++k)
      row[k] = JSAMPLE(40 * r + 7 * k);
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&codec, &line, 1);
  }
  jpeg_finish_compress(&codec);
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&codec);
  std::free(buffer);
  return bytes;
}

std::string made_by(std::vector<std::string> command) {
  const Outcome outcome = run_program(std::move(command));
  EXPECT_EQ(outcome.status, 0) << outcome;
  return outcome.out;
}

/// How the raster plot answers for the image, in bands 1 or 3, onto a PostScript page.
Outcome plotted(int type, const std::string& name, int bands) {
  write_file("plot.kwd", "");
  write_file("plot.txt", fmt::format("open 2 a.ps\nnewdev 1041 1\nimgplt {} {} {} 0 0 2549 3299 "
                                     "3300 30 0 0 30 600 900\nnewdev 0 1\n",
                                     type, name, bands));
  return run_program({"plotout", "plot.kwd", "plot.txt"});
}

std::uint32_t word_at(const std::string& bytes, std::size_t at) {
  return load<std::uint32_t>(bytes.data() + at, std::endian::little);
}

/// Where the entry of `tag` begins in the first directory of `tiff`, which is little-endian as
/// pnmtotiff writes it.
std::size_t entry_of(const std::string& tiff, std::uint16_t tag) {
  const std::size_t directory = word_at(tiff, 4);
  const std::size_t entries = load<std::uint16_t>(tiff.data() + directory, std::endian::little);
  for (std::size_t k = 0; k < entries; ++k) {
    const std::size_t entry = directory + 2 + 12 * k;
    if (load<std::uint16_t>(tiff.data() + entry, std::endian::little) == tag) return entry;
  }
  ADD_FAILURE() << "no tag " << tag;
  return 0;
}

/// `tiff` with the first value of `tag` set to `value`: in the entry itself for one SHORT or LONG,
/// else where the entry points.
std::string with_first_value(std::string tiff, std::uint16_t tag, std::uint32_t value) {
  const std::size_t entry = entry_of(tiff, tag);
  const auto type = load<std::uint16_t>(tiff.data() + entry + 2, std::endian::little);
  const std::size_t size = type == 3 ? 2 : 4;
  const std::size_t at =
      word_at(tiff, entry + 4) * size <= 4 ? entry + 8 : word_at(tiff, entry + 8);
  if (size == 2) store(tiff.data() + at, std::uint16_t(value), std::endian::little);
  if (size == 4) store(tiff.data() + at, value, std::endian::little);
  return tiff;
}

/// `tiff` with the count of the entry of `tag` set to `count`.
std::string with_count(std::string tiff, std::uint16_t tag, std::uint32_t count) {
  store(tiff.data() + entry_of(tiff, tag) + 4, count, std::endian::little);
  return tiff;
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

/// Each case is refused once, in a message that names it, by both the description and the
/// drawing.
struct Refusal {
  std::string name;
  int type;
  int bands;
  std::string message;
};

void expect_refused(const Refusal& c) {
  SCOPED_TRACE(c.name + " " + c.message);
  const Outcome described = zorexec({"describe", c.name});
  EXPECT_EQ(described.status, 1) << described;
  EXPECT_EQ(count_of(described.err, c.message), 1) << described;
  EXPECT_THAT(described.err, HasSubstr("/" + c.name)) << described;
  EXPECT_THAT(described.out, Not(HasSubstr("Number of Columns"))) << described;
  const Outcome drawn = plotted(c.type, c.name, c.bands);
  EXPECT_EQ(drawn.status, 0) << drawn;
  EXPECT_THAT(drawn.out, HasSubstr("imgplt -")) << drawn;
  EXPECT_EQ(count_of(drawn.err, c.message), 1) << drawn;
  EXPECT_THAT(drawn.err, HasSubstr(c.name)) << drawn;
}

TEST(DamagedImages, AHeaderThatPlacesTheImageNowhereIsRefused) {
  const TempWorkspace workspace;
  write_file("pic.bil", samples(1));
  const std::string size = fmt::format("NROWS {}\nNCOLS {}\n", rows, columns);
  for (const char* placement :
       {"XDIM nan\nULXMAP 10\nULYMAP 20\n", "ULXMAP nan\nULYMAP 20\n", "YDIM inf\n",
        "XDIM 0\nULXMAP 10\nULYMAP 20\n", "ULXMAP 10\nULYMAP -infinity\n"}) {
    write_file("pic.hdr", size + placement);
    expect_refused({"pic.bil", 8, 1, "gives no usable placement"});
  }
  // An ERDAS header of a map type that places the image, with cells of no number or no width.
  for (const float width : {std::numeric_limits<float>::quiet_NaN(), 0.0F}) {
    std::string erdas = erdas_header_bytes(1, columns, rows) + samples(1);
    store(erdas.data() + 88, std::int16_t{1}, std::endian::big);
    store(erdas.data() + 120, width, std::endian::big);
    store(erdas.data() + 124, 30.0F, std::endian::big);
    write_file("pic.lan", erdas);
    expect_refused({"pic.lan", 3, 1, "Invalid map placement in Erdas header of "});
  }
}

// A world file whose numbers place the image nowhere counts as none: the image is placed as its
// header, or as the default of its size, places it.
TEST(DamagedImages, AWorldFileThatPlacesTheImageNowhereCountsAsNone) {
  const TempWorkspace workspace;
  write_file("pic.bil", samples(1));
  write_file("pic.hdr", fmt::format("NROWS {}\nNCOLS {}\n", rows, columns));
  for (const char* world : {"30 0 0 -30 inf 4000600", "30 0 0 -30 500000 nan",
                            "0 0 0 -30 500000 4000600", "30 60 15 30 500000 4000600"}) {
    SCOPED_TRACE(world);
    write_file("pic.bilw", world);
    const Outcome described = zorexec({"describe", "pic.bil"});
    EXPECT_EQ(described.status, 0) << described;
    for (const char* corner :
         {"Xmin = +-0\\.500 ", "Ymin = +-0\\.500\n", "Xmax = +9\\.500\n", "Ymax = +7\\.500\n"})
      EXPECT_THAT(described.out, testing::ContainsRegex(corner)) << described;
  }
}

TEST(DamagedImages, PixelsInsideTheHeadersOrOfNoSizeAreRefused) {
  const TempWorkspace workspace;
  write_file("grey.pgm", pnm(1));
  write_file("pic.ppm", pnm(3));
  const std::string colour = made_by({"ppmtobmp", "-bpp", "24", "pic.ppm"});
  const std::string palette = made_by({"ppmtobmp", "-bpp", "8", "grey.pgm"});
  std::vector<Refusal> cases;
  // The pixels start at the file's first byte, inside the information header, and inside the
  // palette of 256 colours.
  for (const auto& [bytes, offset] : {std::pair{colour, 0U}, {colour, 20U}, {palette, 54U}}) {
    std::string damaged = bytes;
    store(damaged.data() + 10, offset, std::endian::little);
    const std::string name = fmt::format("at{}.bmp", offset);
    write_file(name, damaged);
    cases.push_back({name, 14, 1, "Unable to read the BMP header of "});
  }
  for (const Refusal& c : cases)
    expect_refused(c);
  // A TIFF of no columns, one whose rows are given as text, one of pixels of no samples.
  const std::string grey = made_by({"pnmtotiff", "grey.pgm"});
  std::string text_rows = grey;
  store(text_rows.data() + entry_of(grey, 257) + 2, std::uint16_t{2},  // ASCII
        std::endian::little);
  for (const auto& [name, bytes] : {std::pair{"empty.tif", with_first_value(grey, 256, 0)},
                                    {"text.tif", text_rows},
                                    {"nosamples.tif", with_first_value(grey, 277, 0)}}) {
    write_file(name, bytes);
    const Outcome described = zorexec({"describe", name});
    EXPECT_EQ(described.status, 1) << described;
    EXPECT_THAT(described.err, HasSubstr(fmt::format("Unable to describe image {}", name)))
        << described;
    EXPECT_THAT(described.out, Not(HasSubstr("Number of Columns"))) << described;
  }
}

// What the raster plot cannot draw is refused in one message that names the file and what is
// wrong with it: strips that decode to fewer bytes than the image's size asks, a strip inside the
// file's header, a file that is empty, cut short or not there, a grid that is none or has no cells
// that can be read, a band image whose header is missing or has a keyword that does not read.
TEST(DamagedImages, WhatThePlotCannotDrawIsNamedWithWhatIsWrong) {
  const TempWorkspace workspace;
  write_file("grey.pgm", pnm(1));
  write_file("pic.ppm", pnm(3));
  const std::string plain = made_by({"pnmtotiff", "grey.pgm"});
  const std::string lzw = made_by({"pnmtotiff", "-lzw", "grey.pgm"});
  const std::string strips = made_by({"pnmtotiff", "-lzw", "-rowsperstrip", "2", "grey.pgm"});
  const std::string packed = made_by({"pnmtotiff", "-packbits", "grey.pgm"});
  const std::string colour = made_by({"pnmtotiff", "-lzw", "pic.ppm"});
  // The sound files are drawn without a word.
  for (const auto& [name, bytes, bands] : {std::tuple{"plain.tif", plain, 1},
                                           {"lzw.tif", lzw, 1},
                                           {"strips.tif", strips, 1},
                                           {"packed.tif", packed, 1},
                                           {"colour.tif", colour, 3}}) {
    write_file(name, bytes);
    const Outcome drawn = plotted(7, name, bands);
    EXPECT_THAT(drawn.out, HasSubstr("imgplt 0")) << drawn;
    EXPECT_EQ(drawn.err, "") << drawn;
  }
  const std::uint32_t wider = 2 * columns;
  const std::string fewer = "has a strip that decodes to fewer bytes than its rows take";
  const std::string inside = "has a strip inside its header";
  struct Damage {
    std::string name, bytes, fault;
    int bands = 1;
  };
  for (const Damage& d : {
           Damage{"lzw80.tif", with_first_value(lzw, 256, wider), fewer},
           Damage{"strips80.tif", with_first_value(strips, 256, wider), fewer},
           Damage{"packed80.tif", with_first_value(packed, 256, wider), fewer},
           Damage{"colour80.tif", with_first_value(colour, 256, wider), fewer, 3},
           // One column more takes bytes of the directory that follows the pixels.
           Damage{"plain11.tif", with_first_value(plain, 256, columns + 1),
                  "is shorter than its strips say"},
           Damage{"at0.tif", with_first_value(plain, 273, 0), inside},
           // A number of more values than the file holds, or of none.
           Damage{"many.tif", with_count(plain, 262, 0x10000001),
                  "has values of tag 262 that cannot be read"},
           Damage{"none.tif", with_count(plain, 257, 0),
                  "has values of tag 257 that cannot be read"},
           Damage{"at4.tif", with_first_value(strips, 273, 4), inside},
           Damage{"e.tif", "", "is empty"},
           Damage{"head.tif", plain.substr(0, 6), "has no TIFF header"},
           Damage{"cut.tif", plain.substr(0, plain.size() / 2),
                  "has no image directory that can be read"},
       }) {
    SCOPED_TRACE(d.name);
    write_file(d.name, d.bytes);
    const Outcome drawn = plotted(7, d.name, d.bands);
    EXPECT_THAT(drawn.out, HasSubstr("imgplt -")) << drawn;
    EXPECT_EQ(count_of(drawn.err, fmt::format("TIFF file {} {}\n", d.name, d.fault)), 1) << drawn;
  }
  ASSERT_EQ(run_program({"gridmake", "layer", "sound", "INTEGER", "VALUES", "4", "3", "4", "3", "1",
                         "0", "0", "RAMP"})
                .status,
            0);
  fs::copy("sound", "nocells");
  write_file("nocells/cell.dat", "");
  fs::create_directory("hollow");
  write_file("pic.bil", samples(1));
  write_file("pic.hdr", fmt::format("NROWS {}\nNCOLS {}\nLAYOUT BXL\n", rows, columns));
  write_file("lone.bil", samples(1));
  // NBANDS with four of its letters set to 0, as a damaged header holds it.
  write_file("nul.bil", samples(1));
  write_file("nul.hdr",
             fmt::format("NROWS {}\nNCOLS {}\nN", rows, columns) + std::string(4, '\0') + "S 1\n");
  EXPECT_THAT(plotted(10, "sound", 1).out, HasSubstr("imgplt 0"));
  // A comment may hold any bytes.
  write_file("noted.bil", samples(1));
  write_file("noted.hdr", fmt::format("#\xE9t\xE9 \xFF\nNROWS {}\nNCOLS {}\n", rows, columns));
  EXPECT_THAT(plotted(8, "noted.bil", 1).out, HasSubstr("imgplt 0"));
  for (const auto& [type, name, message] : {
           std::tuple{7, "nosuch.tif", "Image file nosuch.tif cannot be opened: No such file"},
           {10, "nogrid", "Grid nogrid not found\n"},
           {10, "hollow", "Grid hollow not found\n"},
           {10, "nocells", "The cells of grid nocells cannot be read\n"},
           {8, "pic.bil", "Header pic.hdr: the value \"BXL\" of LAYOUT does not read\n"},
           {8, "lone.bil", "Image file lone.bil has no header lone.hdr\n"},
           {8, "nul.bil", "Header nul.hdr: a keyword holds bytes that no keyword has\n"},
       }) {
    SCOPED_TRACE(name);
    const Outcome drawn = plotted(type, name, 1);
    EXPECT_THAT(drawn.out, HasSubstr("imgplt -")) << drawn;
    EXPECT_EQ(count_of(drawn.err, message), 1) << drawn;
  }
}

// A TIFF whose samples are of a depth that no reader takes is refused by the description as by
// the drawing.
TEST(DamagedImages, ATiffOfADepthNoReaderTakesIsRefused) {
  const TempWorkspace workspace;
  write_file("grey.pgm", pnm(1));
  const std::string plain = made_by({"pnmtotiff", "grey.pgm"});
  for (const std::uint32_t bits : {0U, 65535U}) {
    SCOPED_TRACE(bits);
    write_file("deep.tif", with_first_value(plain, 258, bits));
    const std::string message = fmt::format("BitsPerSample = {} is not supported\n", bits);
    const Outcome described = zorexec({"describe", "deep.tif"});
    EXPECT_EQ(described.status, 1) << described;
    EXPECT_EQ(count_of(described.err, message), 1) << described;
    EXPECT_THAT(described.err, HasSubstr("Unable to describe image deep.tif")) << described;
    EXPECT_THAT(described.out, Not(HasSubstr("Image Depth"))) << described;
    const Outcome drawn = plotted(7, "deep.tif", 1);
    EXPECT_THAT(drawn.out, HasSubstr("imgplt -")) << drawn;
    EXPECT_EQ(count_of(drawn.err, message), 1) << drawn;
  }
}

// The numeric fields of an ADRG image's general-information record are fixed-width numbers: one
// that holds other bytes is damage, neither the number of its first digits nor 0. The placement
// is read by both the description and the drawing, the tile index map by the drawing.
TEST(DamagedImages, AnAdrgRecordWhoseNumbersDoNotReadIsRefused) {
  const TempWorkspace workspace;
  const Outcome made = run_program(
      {"python3", source_path("tests/display/images/make_adrg_image.py").string(),
       source_path("tests/raster/fixtures/make_adrg.py").string(), "ABCDEF01", "1", "2", "0", "3"});
  ASSERT_EQ(made.status, 0) << made;
  const std::string general = read_whole_file("ABCDEF01.GEN").value();
  // Bytes `from` to `from + count` of the field set to 0.
  struct Damage {
    std::string_view field;
    std::size_t from, count;
    std::string_view message;
    bool placement;
  };
  for (const Damage& d : {
           Damage{"0000819200004096", 13, 3, "Error in read general information data", true},
           Damage{" 0100000.00", 0, 4, "Error in read general information data", true},
           Damage{"00001000020000000003", 9, 1, "Can not read TIM data", false},
       }) {
    SCOPED_TRACE(d.field);
    std::string damaged = general;
    const auto at = damaged.find(d.field);
    ASSERT_NE(at, std::string::npos);
    damaged.replace(at + d.from, d.count, d.count, '\0');
    write_file("ABCDEF01.GEN", damaged);
    const Outcome described = zorexec({"describe", "ABCDEF01.IMG"});
    if (d.placement) {
      EXPECT_EQ(described.status, 1) << described;
      EXPECT_THAT(described.err, HasSubstr(d.message)) << described;
      EXPECT_THAT(described.err, HasSubstr("Unable to describe image ABCDEF01.IMG")) << described;
    } else {
      EXPECT_EQ(described.status, 0) << described;
    }
    for (const int bands : {1, 3}) {
      const Outcome drawn = plotted(13, "ABCDEF01.IMG", bands);
      EXPECT_THAT(drawn.out, HasSubstr("imgplt -")) << drawn;
      EXPECT_THAT(drawn.err, HasSubstr(d.message)) << drawn;
    }
  }
}

// The readers know grey images and colour ones; four components (CMYK) or two (grey with alpha)
// are refused in one or three bands, not read with an index outside the row.
TEST(DamagedImages, AJpegOfOtherThanOneOrThreeComponentsIsRefused) {
  const TempWorkspace workspace;
  write_file("cmyk.jpg", jpeg_of(4, JCS_CMYK));
  write_file("alpha.jpg", jpeg_of(2, JCS_UNKNOWN));
  write_file("rgb.jpg", jpeg_of(3, JCS_RGB));
  for (const auto& [name, components] : {std::pair{"cmyk.jpg", 4}, {"alpha.jpg", 2}}) {
    for (const int bands : {1, 3}) {
      SCOPED_TRACE(fmt::format("{} in {} bands", name, bands));
      const Outcome drawn = plotted(15, name, bands);
      EXPECT_THAT(drawn.out, HasSubstr("imgplt -")) << drawn;
      EXPECT_EQ(count_of(drawn.err, fmt::format("JPEG image {} has {} components, not 1 (grey) "
                                                "or 3 (colour)",
                                                name, components)),
                1)
          << drawn;
    }
  }
  EXPECT_THAT(plotted(15, "rgb.jpg", 3).out, HasSubstr("imgplt 0"));
}

TEST(DamagedImages, AJpegCutShortIsRefusedAndNotDrawnInTheDecodersGrey) {
  const TempWorkspace workspace;
  const std::string colour = jpeg_of(3, JCS_RGB);
  const std::string grey = jpeg_of(1, JCS_GRAYSCALE);
  write_file("colour.jpg", colour.substr(0, colour.size() / 2));
  write_file("grey.jpg", grey.substr(0, grey.size() - 40));
  for (const auto& [name, bands] :
       {std::pair{"colour.jpg", 3}, {"colour.jpg", 1}, {"grey.jpg", 1}}) {
    SCOPED_TRACE(fmt::format("{} in {} bands", name, bands));
    const Outcome drawn = plotted(15, name, bands);
    EXPECT_THAT(drawn.out, HasSubstr("imgplt -")) << drawn;
    EXPECT_EQ(count_of(drawn.err, "Premature end of JPEG file"), 1) << drawn;
  }
  // Only the end-of-image marker missing: every row is there.
  write_file("whole.jpg", colour.substr(0, colour.size() - 2));
  EXPECT_THAT(plotted(15, "whole.jpg", 3).out, HasSubstr("imgplt 0"));
}

}  // namespace
}  // namespace zor::test
