// TIFF files written by netpbm's pnmtotiff and libtiff's tiffcp in each layout and compression
// the display reads, drawn on a headless canvas at scale 1 and compared with what tifftopnm
// decodes; and files made by hand for what those tools never write: SHORT strip offsets, damaged
// strips, sizes no file could hold.
#include "display/images/drivers/tiff_images.h"

#include <bit>
#include <map>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "canvas_fixture.h"
#include "display/images/entries/display_entries.h"
#include "harness/memory_limit.h"
#include "harness/program.h"
#include "harness/x_server.h"
#include "platform/vkbase/messages.h"

namespace zor::images {
namespace {

constexpr int width = 37, height = 23;

void run(const std::string& command) {
  const auto made = test::run_program({"sh", "-c", command});
  ASSERT_EQ(made.status, 0) << command << "\n" << made;
}

/// A picture of many colours and runs, as a binary PPM, PGM (`maxval` levels) or PBM file.
void write_pictures() {
  std::string ppm = fmt::format("P6\n{} {}\n255\n", width, height);
  std::string pgm = fmt::format("P5\n{} {}\n255\n", width, height);
  std::string pgm4 = fmt::format("P5\n{} {}\n15\n", width, height);
  std::string pbm = fmt::format("P4\n{} {}\n", width, height);
  for (int r = 0; r < height; ++r) {
    std::string bits((width + 7) / 8, '\0');
    for (int c = 0; c < width; ++c) {
      ppm += {static_cast<char>(7 * c), static_cast<char>(11 * r), static_cast<char>(c * r % 256)};
      pgm += static_cast<char>((5 * c + 9 * r) % 256);
      pgm4 += static_cast<char>((c + r) % 16);
      // Every row ends black, white, white, so that its facsimile codes end in a one bit.
      const bool set =
          c < width - 3 ? (c * c + 3 * r) % 7 < 3 || (r > 10 && c > 20) : c == width - 3;
      if (set) bits[c / 8] |= static_cast<char>(128 >> (c % 8));
    }
    pbm += bits;
  }
  test::write_file("rgb.ppm", ppm);
  test::write_file("grey.pgm", pgm);
  test::write_file("grey4.pgm", pgm4);
  test::write_file("bits.pbm", pbm);
}

/// Builds a TIFF file by hand: the header, one directory with the values of more than four bytes
/// behind it, then `data`. Values of tags marked `in_data` are offsets into `data`.
struct Tag {
  std::uint16_t tag, type;
  std::vector<std::uint32_t> values;
  bool in_data = false;
};
std::string tiff_file(std::endian order, const std::string& data, std::vector<Tag> tags) {
  const auto put = [order](std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      const int shift = order == std::endian::little ? 8 * i : 8 * (bytes - 1 - i);
      out += static_cast<char>((v >> shift) & 0xFF);
    }
  };
  const auto size_of = [](const Tag& t) { return (t.type == 3 ? 2 : 4) * t.values.size(); };
  const std::uint64_t extra_at = 8 + 2 + 12 * tags.size() + 4;
  std::uint64_t data_at = extra_at;
  for (const Tag& t : tags)
    if (size_of(t) > 4) data_at += size_of(t);
  std::string out = order == std::endian::little ? "II" : "MM";
  put(out, 42, 2);
  put(out, 8, 4);
  put(out, tags.size(), 2);
  std::string extra;
  for (const Tag& t : tags) {
    std::string values;
    for (const auto v : t.values)
      put(values, t.in_data ? v + data_at : v, t.type == 3 ? 2 : 4);
    put(out, t.tag, 2);
    put(out, t.type, 2);
    put(out, t.values.size(), 4);
    if (values.size() <= 4) {
      out += values + std::string(4 - values.size(), '\0');
    } else {
      put(out, extra_at + extra.size(), 4);
      extra += values;
    }
  }
  put(out, 0, 4);
  return out + extra + data;
}

/// An 8-bit grey image of `w` x `h` in one plain strip: value 16r + 4c + 10.
std::vector<Tag> grey_tags(std::uint32_t w, std::uint32_t h, std::uint32_t offset,
                           std::uint32_t count) {
  return {{256, 4, {w}}, {257, 4, {h}}, {258, 3, {8}},
          {259, 3, {1}}, {262, 3, {1}}, {273, 4, {offset}, true},
          {277, 3, {1}}, {278, 4, {h}}, {279, 4, {count}}};
}

class TiffImagesTest : public CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    install_tiff_images();
    write_pictures();
  }
  static ImageRequest request(std::string_view name, int band = 1) {
    return {.imageType = 7,
            .name = name,
            .band = band,
            .transform = {1, 0, 0, 1, 0, 0},
            .window = {0, 0, 99, 99}};
  }
  static ImageRequest three_bands(std::string_view name) {
    ImageRequest r = request(name);
    r.threeBand = true;
    r.bandParameters = {1, 2, 3};
    return r;
  }
  /// What tifftopnm makes of `name`, as colours.
  static testing::Screenshot decoded(const std::string& name) {
    run(fmt::format("tifftopnm {0} 2>/dev/null | ppmtoppm | pamdepth 255 > {0}.ppm", name));
    return testing::read_picture(name + ".ppm");
  }
  enum class Show { colours, green_as_grey };
  void expect_picture(const testing::Screenshot& p, Show show, const std::string& what) const {
    ASSERT_EQ(p.width, width) << what;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const auto c = p.at(x, y);
        const auto want = show == Show::colours ? rgb(c.red, c.green, c.blue) : grey(c.green);
        ASSERT_EQ(at(x, y), want) << what << " at " << x << "," << y;
      }
    EXPECT_TRUE(blue_outside(0, 0, width, height)) << what;
  }
  void clear() {
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        window_system::surface_of(drawing_)->set(x, y, blue);
  }
};

TEST_F(TiffImagesTest, EveryStripLayoutOfAnRgbPictureShowsIt) {
  run("pnmtotiff -truecolor rgb.ppm > base.tif");
  const auto picture = decoded("base.tif");
  for (const std::string options :
       {"-c none", "-c lzw", "-c packbits", "-c lzw -r 5", "-c packbits -r 1", "-c none -r 1 -B",
        "-c lzw -r 5 -L", "-c none -B -r 4", "-p separate -r 5 -c none", "-p separate -r 5 -c lzw",
        "-p separate -r 5 -c packbits -B"}) {
    run(fmt::format("tiffcp {} base.tif t.tif", options));
    clear();
    ASSERT_EQ(IMGDSP(three_bands("t.tif")), drawn) << options;
    expect_picture(picture, Show::colours, options);
    clear();
    ASSERT_EQ(IMGDSP(request("t.tif", 2)), drawn) << options;
    expect_picture(picture, Show::green_as_grey, options + ", band 2");
  }
}

TEST_F(TiffImagesTest, GreyAndBilevelPicturesInEveryCoding) {
  run("pnmtotiff grey.pgm > g8.tif && pnmtotiff grey4.pgm > g4bit.tif");
  run("pnmtotiff bits.pbm > b.tif && tiffcp -c g4 b.tif bg4.tif && pnmtotiff -g4 bits.pbm > "
      "bw4.tif");
  run("tiffcp -c g4 -r 7 b.tif bg4s.tif && tiffcp -c lzw g4bit.tif g4lzw.tif");
  run("tiffcp -c g3:fill b.tif mh.tif && python3 " +
      test::source_path("tests/display/images/make_huffman.py").string() + " mh.tif");
  run("tiffcp -c g3:fill -r 5 bw4.tif mhw.tif");
  // The modified Huffman file is judged by the picture it was made from.
  const std::map<std::string, std::string> judged_by{{"mh.tif", "b.tif"}};
  for (const std::string name :
       {"g8.tif", "g4bit.tif", "g4lzw.tif", "b.tif", "bg4.tif", "bw4.tif", "bg4s.tif", "mh.tif"}) {
    const auto picture = decoded(judged_by.contains(name) ? judged_by.at(name) : name);
    clear();
    ASSERT_EQ(IMGDSP(request(name)), drawn) << name;
    expect_picture(picture, Show::colours, name);
  }
  // Group 3 coding proper is refused.
  MessageCapture messages;
  EXPECT_EQ(IMGDSP(request("mhw.tif")), not_drawn);
  EXPECT_EQ(messages.texts(),
            (std::vector<std::string>{"CCITT group 3 compression is not supported\n"}));
}

TEST_F(TiffImagesTest, FacsimileRowsAsRuns) {
  run("pnmtotiff bits.pbm > b.tif && tiffcp -c g4 -r 7 b.tif bg4.tif");
  const std::string pbm = test::read_file("bits.pbm");
  const std::size_t data = pbm.size() - std::size_t{height} * ((width + 7) / 8);
  ImageRecord record;
  ASSERT_EQ(imgOpen(record, "bg4.tif", 7, 1, kind_display), 1);
  ASSERT_EQ(imgCanReadRuns(record), 1);
  ASSERT_EQ(imgAllocSampleRows(record), 1);
  ASSERT_EQ(imgUseRunReader(record), 1);
  EXPECT_EQ(record.unpack, nullptr);
  std::vector<std::int32_t> starts(width), ends(width);
  for (int r = 0; r < height; r += 2) {
    // The dark runs are the black pixels of the picture.
    std::string want, got(width, '.');
    for (int c = 0; c < width; ++c) {
      const auto byte = static_cast<unsigned char>(pbm[data + r * ((width + 7) / 8) + c / 8]);
      want += (byte & (128 >> (c % 8))) != 0 ? '#' : '.';
    }
    std::int32_t count = 0;
    ASSERT_EQ(imgTiffRunsG4(record, r, count, starts, ends), 0) << r;
    for (std::int32_t k = 0; k < count; ++k)
      for (auto c = starts[k]; c < ends[k]; ++c)
        got[c] = '#';
    EXPECT_EQ(got, want) << "row " << r;
  }
  // Rows go forward only.
  std::int32_t count = 0;
  EXPECT_EQ(imgTiffRunsG4(record, 3, count, starts, ends), -1);
  imgRelease(record);
}

TEST_F(TiffImagesTest, PaletteAndDeepSamples) {
  // Few colours make pnmtotiff write a palette, its map of 16 bits.
  std::string ppm = fmt::format("P6\n{} {}\n255\n", width, height);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      ppm += {static_cast<char>(40 * (c % 6)), static_cast<char>(50 * (r % 5)),
              static_cast<char>(c > r ? 200 : 3)};
  test::write_file("few.ppm", ppm);
  run("pnmtotiff few.ppm > pal.tif && tiffinfo pal.tif | grep -q palette");
  const auto picture = decoded("pal.tif");
  ASSERT_EQ(IMGDSP(request("pal.tif")), drawn);
  expect_picture(picture, Show::colours, "palette");
  // A 16-bit sample 0x1234 shows its low byte in either byte order, through a grey ramp.
  const std::string pgm = std::string("P5\n2 1\n65535\n") + std::string("\x12\x34\x00\x07", 4);
  test::write_file("deep.pgm", pgm);
  run("pnmtotiff deep.pgm > deep.tif && tiffcp -B deep.tif deepb.tif && tiffcp -L deep.tif "
      "deepl.tif");
  for (const char* name : {"deepb.tif", "deepl.tif"}) {
    ASSERT_EQ(IMGDSP(request(name)), drawn) << name;
    EXPECT_EQ(at(0, 0), grey(0x34)) << name;
    EXPECT_EQ(at(1, 0), grey(0x07)) << name;
  }
}

TEST_F(TiffImagesTest, EnlargedAndWindowedFromTheStrips) {
  std::string samples;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      samples += static_cast<char>(grey_at(c, r));
  test::write_file("g.tif", tiff_file(std::endian::big, samples, grey_tags(4, 4, 0, 16)));
  ImageRequest r = request("g.tif");
  r.transform = {4, 0, 0, 4, 10, 20};
  ASSERT_EQ(IMGDSP(r), drawn);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(at(8 + x, 18 + y), grey(grey_at(x / 4, y / 4))) << x << "," << y;
  EXPECT_TRUE(blue_outside(8, 18, 24, 34));
  // Two strips of two rows whose offsets are SHORTs held in the entry, in a little-endian file.
  auto tags = grey_tags(4, 4, 0, 0);
  tags[5] = {273, 3, {0, 8}, true};
  tags[7] = {278, 3, {2}};
  tags[8] = {279, 3, {8, 8}};
  test::write_file("s.tif", tiff_file(std::endian::little, samples, tags));
  clear();
  ASSERT_EQ(IMGDSP(request("s.tif")), drawn);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(at(x, y), grey(grey_at(x, y))) << x << "," << y;
}

TEST_F(TiffImagesTest, CompressionsAndLayoutsTheDisplayDoesNotRead) {
  run("pnmtotiff -truecolor rgb.ppm > base.tif && tiffcp -c zip base.tif z.tif");
  run("tiffcp -t -w 16 -l 16 base.tif tiled.tif");
  // Eight-bit samples said to be coded as group 4 facsimile, after a bilevel one was drawn.
  run("pnmtotiff bits.pbm > b.tif && tiffcp -c g4 b.tif g4.tif");
  ASSERT_EQ(IMGDSP(request("g4.tif")), drawn);
  clear();
  auto deep = grey_tags(4, 4, 0, 16);
  deep[3] = {259, 3, {4}};
  test::write_file("g4deep.tif", tiff_file(std::endian::little, std::string(16, '\x55'), deep));
  struct Case {
    ImageRequest request;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases{
      {request("z.tif"), {"Unknown compression(8)\n"}},
      {three_bands("z.tif"), {"Compression 8 is not supported\n", "Unknown compression(8)\n"}},
      {request("tiled.tif"), {"TIFF file tiled.tif has no strips for its rows\n"}},
      {request("g4deep.tif"), {"CCITT compression of 8-bit samples is not supported\n"}},
  };
  for (const Case& c : cases) {
    MessageCapture messages;
    EXPECT_EQ(IMGDSP(c.request), not_drawn) << c.request.name;
    EXPECT_EQ(messages.texts(), c.messages) << c.request.name;
    EXPECT_TRUE(blue_outside(0, 0, 0, 0));
  }
}

TEST_F(TiffImagesTest, DamagedFilesFailAndTheNextIsDrawn) {
  run("pnmtotiff grey.pgm > good.tif && tiffcp -c lzw -r 5 good.tif lzw.tif");
  const auto good = decoded("good.tif");
  // Cut inside strip 3 of 5: strips 0 to 2 are drawn before the failure.
  {
    run("tiffinfo -s lzw.tif > strips.txt");
    const std::string listing = test::read_file("strips.txt");
    std::vector<std::uint32_t> offsets, counts;
    for (auto at = listing.find(": ["); at != std::string::npos; at = listing.find(": [", at + 1)) {
      const auto comma = listing.find(',', at);
      offsets.push_back(static_cast<std::uint32_t>(std::stoul(listing.substr(at + 3))));
      counts.push_back(static_cast<std::uint32_t>(std::stoul(listing.substr(comma + 1))));
    }
    ASSERT_EQ(offsets.size(), 5U) << listing;
    const std::string whole = test::read_file("lzw.tif");
    const std::uint32_t first = offsets[0];
    for (auto& o : offsets)
      o -= first;
    auto tags = grey_tags(width, height, 0, 0);
    tags[3] = {259, 3, {5}};
    tags[5] = {273, 4, offsets, true};
    tags[7] = {278, 4, {5}};
    tags[8] = {279, 4, counts};
    test::write_file("cut.tif",
                     tiff_file(std::endian::big, whole.substr(first, offsets[3] + 10), tags));
    MessageCapture messages;
    EXPECT_EQ(IMGDSP(request("cut.tif")), not_drawn);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Error in image file data\n"}));
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < width; ++x) {
        const auto c = good.at(x, y);
        ASSERT_EQ(at(x, y), rgb(c.red, c.green, c.blue)) << x << "," << y;
      }
  }
  const std::string samples = std::string(16, '\x55');
  struct Case {
    std::string name;
    std::string file;
    std::string message;
  };
  auto beyond = grey_tags(4, 4, 5000, 16);
  beyond[5].in_data = false;
  // Two strips of two rows, the second's byte count as given.
  const auto two_strips = [](std::uint32_t second) {
    auto tags = grey_tags(4, 4, 0, 0);
    tags[5] = {273, 4, {0, 8}, true};
    tags[7] = {278, 4, {2}};
    tags[8] = {279, 4, {8, second}};
    return tags;
  };
  auto no_rows = grey_tags(4, 4, 0, 16);
  no_rows[7] = {278, 4, {0}};
  auto vast = grey_tags(70000, 70000, 0, 16);
  vast[2] = {258, 3, {32}};
  // Width and samples a pixel whose product passes every 64-bit integer.
  auto samples_wide = grey_tags(4294967295U, 4, 0, 16);
  samples_wide[6] = {277, 4, {4294967295U}};
  auto bad_lzw = grey_tags(4, 4, 0, 3);
  bad_lzw[3] = {259, 3, {5}};
  auto bad_packbits = grey_tags(4, 4, 0, 3);
  bad_packbits[3] = {259, 3, {32773}};
  const std::vector<Case> cases{
      {"beyond.tif", tiff_file(std::endian::little, samples, beyond), "Error in image file data\n"},
      {"count.tif", tiff_file(std::endian::little, samples, two_strips(4000000000U)),
       "TIFF file count.tif has strips outside the file\n"},
      {"rows.tif", tiff_file(std::endian::little, samples, no_rows),
       "TIFF file rows.tif has no strips for its rows\n"},
      {"vast.tif", tiff_file(std::endian::little, samples, vast),
       "TIFF file vast.tif is shorter than its strips say\n"},
      {"short.tif", tiff_file(std::endian::little, samples, two_strips(7)),
       "TIFF file short.tif is shorter than its strips say\n"},
      {"samples.tif", tiff_file(std::endian::little, samples, samples_wide),
       "TIFF file samples.tif gives no usable image size\n"},
      // 9-bit codes: 300, which is not yet in the table, after the clear code.
      {"above.tif", tiff_file(std::endian::little, std::string("\x80\x4B\x00", 3), bad_lzw),
       "Error in image file data\n"},
      // The stream starts with the byte 65, not a clear code.
      {"noclear.tif", tiff_file(std::endian::little, std::string("\x20\x80\x00", 3), bad_lzw),
       "Error in image file data\n"},
      // The last header asks for 20 literal bytes where one is left.
      {"literal.tif", tiff_file(std::endian::little, std::string("\x00\x07\x13", 3), bad_packbits),
       "PackBitsDecode Error: Strip Buffer Overrun\n"},
  };
  for (const Case& c : cases) {
    test::write_file(c.name, c.file);
    MessageCapture messages;
    clear();
    EXPECT_EQ(IMGDSP(request(c.name)), not_drawn) << c.name;
    const auto texts = messages.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.message), texts.end()) << c.name;
    clear();
    ASSERT_EQ(IMGDSP(request("good.tif")), drawn) << c.name;
    expect_picture(good, Show::colours, "after " + c.name);
  }
}

// A byte-count array longer than the strips: the counts past them, here the file's other bytes
// read as counts of a gigabyte and more, size nothing, and the image draws within 256 MB.
TEST_F(TiffImagesTest, ByteCountsPastTheStripsSizeNothing) {
  std::string samples;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      samples += static_cast<char>(grey_at(c, r));
  std::vector<std::uint32_t> counts(128, 0x40000000U);
  std::fill_n(counts.begin(), 4, 4U);
  auto grey = grey_tags(4, 4, 0, 0);
  grey[5] = {273, 4, {0, 4, 8, 12}, true};
  grey[7] = {278, 4, {1}};
  grey[8] = {279, 4, counts};
  test::write_file("counts.tif", tiff_file(std::endian::little, samples, grey));
  // Three planes of one strip each, every sample the grey picture's.
  auto planes = grey_tags(4, 4, 0, 0);
  planes[2] = {258, 3, {8, 8, 8}};
  planes[4] = {262, 3, {2}};
  planes[5] = {273, 4, {0, 0, 0}, true};
  planes[6] = {277, 3, {3}};
  planes[7] = {278, 4, {4}};
  std::fill_n(counts.begin(), 3, 16U);
  planes[8] = {279, 4, counts};
  planes.push_back({284, 3, {2}});
  test::write_file("planes.tif", tiff_file(std::endian::little, samples, planes));
  const auto shows_grey = [&](const ImageRequest& request) {
    return test::run_within_memory([&] {
      clear();
      if (IMGDSP(request) != drawn) return 1;
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
          if (at(c, r) != rgb(grey_at(c, r), grey_at(c, r), grey_at(c, r))) return 2;
      return blue_outside(0, 0, 4, 4) ? 0 : 3;
    });
  };
  EXPECT_EQ(shows_grey(request("counts.tif")), test::LimitedEnd::returned(0));
  EXPECT_EQ(shows_grey(three_bands("planes.tif")), test::LimitedEnd::returned(0));
}

}  // namespace
}  // namespace zor::images
