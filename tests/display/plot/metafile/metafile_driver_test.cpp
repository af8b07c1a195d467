// The metafile driver through the output dispatch, judged by outside readers: wmf2gd renders the
// placeable metafiles, emf2svg-conv the enhanced ones.
#include "display/plot/metafile/metafile_driver.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/kernel/output_dispatch.h"
#include "display/maps/pages.h"
#include "display/plot/dispatch/dispatch.h"
#include "display/plot/options/keywords.h"
#include "display/startup.h"
#include "display/symbols/colour_models.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/plot_files.h"

namespace zor::drawing::plot {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

std::string hex(std::string_view bytes) {
  std::string out;
  // Without the cast a byte above 7F could be a negative char and print as a signed number.
  for (const char c : bytes)
    out += fmt::format("{:02X} ", static_cast<unsigned char>(c));
  if (!out.empty()) out.pop_back();
  return out;
}

ColorRecord rgb(float r, float g, float b) {
  ColorRecord record{};
  EXPECT_EQ(symbols::RGBCLR(r, g, b, 0, record), symbols::ColourStatus::ok);
  return record;
}

/// A rendering as wmf2gd makes it, read through pngtopnm.
struct Image {
  int width = 0;
  int height = 0;
  std::string pixels;  // red, green, blue

  [[nodiscard]] std::array<int, 3> at(int x, int y) const {
    const auto i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x));
    // The cast keeps 255 from reading as -1 where char is signed.
    return {static_cast<unsigned char>(pixels[i]), static_cast<unsigned char>(pixels[i + 1]),
            static_cast<unsigned char>(pixels[i + 2])};
  }
  /// The pixel of metafile point (x, y') on a window of 4250 × 5500.
  [[nodiscard]] std::array<int, 3> of(int x, int y) const {
    // Drawing coordinates count up from the bottom of the page and y' counts down from the top, so
    // y' is 5500 - y: the line drawn at y 5000 is looked for at 500. The scaling lets the renderer
    // choose its own image size.
    return at(x * width / 4250, y * height / 5500);
  }
};

// Works in the current directory, where r.png and r.ppm are overwritten by each call, so a test
// must finish with one image before it renders the next. The image itself is held in memory.
Image rendered(const fs::path& metafile) {
  const auto made = test::run_program({"wmf2gd", "-o", "r.png", metafile.string()});
  EXPECT_EQ(made.status, 0) << made.err;
  const auto converted = test::run_program({"sh", "-c", "pngtopnm r.png > r.ppm"});
  EXPECT_EQ(converted.status, 0) << converted.err;
  const std::string ppm = test::read_file("r.ppm");
  Image image;
  std::istringstream header(ppm);
  std::string magic;
  int depth = 0;
  header >> magic >> image.width >> image.height >> depth;
  // Exactly one whitespace byte separates the depth from the pixels. Skipping more could swallow
  // pixels, since a colour byte may have the value of a space or newline.
  image.pixels = ppm.substr(static_cast<std::size_t>(header.tellg()) + 1);
  return image;
}

class MetafileDriver : public testing::Test {
 protected:
  static void SetUpTestSuite() { start_display(); }
  void SetUp() override {
    kwd_reset();
    maps::PGEINI();
    // The letter page gives the 4250 by 5500 dots, at 500 an inch, that the pixel lookups and the
    // expected headers count on.
    maps::PGEEXT(0, 0, 8.5F, 11);
  }
  void TearDown() override { kwd_reset(); }

  /// A red line 25 dots wide, a blue square and a black dot of 100.
  static void draw_picture() {
    std::int32_t width = 25;
    UPDLWD(width);
    UPDLCL(rgb(255, 0, 0));
    UPDLIN(std::vector<OutputPoint>{{500, 5000}, {3750, 5000}});
    UPDFCL(rgb(0, 0, 255));
    UPDPGN(std::vector<OutputPoint>{{1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}});
    width = 1;
    UPDLWD(width);
    UPDDOT({3000, 3000}, 100, rgb(0, 0, 0));
  }

  test::TempWorkspace workspace_;
};

TEST_F(MetafileDriver, PlaceableMetafileOfThePage) {
  ASSERT_EQ(UPDOPN(7, "a.wmf"), 0);
  const auto page = UPDBEG();
  ASSERT_TRUE(page);
  // The drawing area reported is 100 inches at 500 dots an inch, not the letter page, whose size
  // goes into the file header instead.
  EXPECT_EQ(page->width, 50000);
  EXPECT_EQ(page->height, 50000);
  draw_picture();
  UPDEND();
  const std::string bytes = test::read_file("a.wmf");
  // The header carries the page as 9A 10 and 7C 15, which are 4250 and 5500 with the low byte
  // first, then F4 01 for 500 dots an inch. The last two bytes are the exclusive or of the ten
  // words before them, so a change to any of those changes them too.
  EXPECT_EQ(hex(bytes.substr(0, 22)),
            "D7 CD C6 9A 00 00 00 00 00 00 9A 10 7C 15 F4 01 00 00 00 00 03 53");
  const Image image = rendered("a.wmf");
  const std::array<int, 3> red{255, 0, 0};
  const std::array<int, 3> blue{0, 0, 255};
  const std::array<int, 3> black{0, 0, 0};
  EXPECT_EQ(image.of(2000, 500), red);
  // The line is 25 dots wide, so a point 100 dots below its middle must be clear.
  EXPECT_NE(image.of(2000, 600), red);
  EXPECT_EQ(image.of(1500, 4000), blue);
  EXPECT_NE(image.of(1500, 3000), blue);
  // The size of a dot is its diameter: 100 around x 3000 puts the left edge at 2950, on the ring,
  // while the centre stays clear.
  EXPECT_EQ(image.of(2950, 2500), black);
  EXPECT_NE(image.of(3000, 2500), black);  // dots are hollow
  // The driver must have removed its working files by the time the picture ends.
  for (const auto& entry : fs::recursive_directory_iterator(workspace_.scratch_path()))
    if (entry.is_regular_file()) ADD_FAILURE() << "left behind: " << entry.path();
}

TEST_F(MetafileDriver, LongLinesDrawWhole) {
  ASSERT_EQ(UPDOPN(7, "long.wmf"), 0);
  ASSERT_TRUE(UPDBEG());
  std::int32_t width = 25;
  UPDLWD(width);
  UPDLCL(rgb(255, 0, 0));
  std::vector<OutputPoint> line;
  // The points step by 1 and 3 in turn, 200, 201, 204, 205, up to 4197. The two pixels checked
  // below lie near the ends, so losing either part of the line shows.
  for (int i = 0; i < 2000; ++i)
    line.push_back({200 + 2 * i - i % 2, 5000});
  UPDLIN(line);
  UPDEND();
  const Image image = rendered("long.wmf");
  EXPECT_EQ(image.of(300, 500), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(image.of(4150, 500), (std::array<int, 3>{255, 0, 0}));
}

/// A U open at the top, its outline in `per_edge` steps along each of its eight edges.
std::vector<OutputPoint> dense_u(int per_edge) {
  const std::vector<OutputPoint> corners{{1000, 1000}, {3000, 1000}, {3000, 3000}, {2500, 3000},
                                         {2500, 1500}, {1500, 1500}, {1500, 3000}, {1000, 3000}};
  std::vector<OutputPoint> ring;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const OutputPoint a = corners[i];
    const OutputPoint b = corners[(i + 1) % corners.size()];
    // The end corner is left out because the next edge starts with it, which gives 8 * per_edge
    // points with no corner twice. The modulo above closes the ring back to the first corner.
    for (int k = 0; k < per_edge; ++k)
      ring.push_back({a.x + (b.x - a.x) * k / per_edge, a.y + (b.y - a.y) * k / per_edge});
  }
  return ring;
}

TEST_F(MetafileDriver, PolygonsBeyondARecordFillWhole) {
  for (const int kind : {7, 8}) {
    SCOPED_TRACE(kind);
    const std::string name = kind == 7 ? "u.wmf" : "u.emf";
    ASSERT_EQ(UPDOPN(kind, name), 0);
    ASSERT_TRUE(UPDBEG());
    UPDFCL(rgb(0, 0, 255));
    // A placeable polygon record counts its points in a signed 16-bit number, at most 32767, so
    // this outline cannot go into one record.
    UPDPGN(dense_u(7000));  // 56,000 points, two rings of a fan
    UPDEND();
    // The reader of enhanced metafiles gives SVG text instead of pixels, so for that kind the test
    // can look for the colour but not for the shape.
    if (kind == 8) {
      const auto run = test::run_program({"emf2svg-conv", "-i", name, "-o", "u.svg"});
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_THAT(test::read_file("u.svg"), HasSubstr("#0000FF"));
      continue;
    }
    const Image image = rendered(name);
    const std::array<int, 3> blue{0, 0, 255};
    // y' 3500 is y 2000, above the base, which ends at 1500, and below the tips of the arms at
    // 3000.
    EXPECT_EQ(image.of(1250, 3500), blue);  // the left arm
    EXPECT_EQ(image.of(2750, 3500), blue);  // the right arm
    EXPECT_EQ(image.of(2000, 4250), blue);  // the base
    EXPECT_NE(image.of(2000, 3000), blue);  // the notch, which the fan of rings covers twice
    EXPECT_NE(image.of(500, 3500), blue);
  }
}

TEST_F(MetafileDriver, APageTooLargeForAPlaceableMetafileFails) {
  // 70 inches at 500 dots an inch make 35000 dots, over the limit of 32767.
  maps::PGEEXT(0, 0, 70, 70);
  testing::internal::CaptureStderr();
  EXPECT_LT(UPDOPN(7, "big.wmf"), 0);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              HasSubstr("more than the 32767 a side of a placeable metafile"));
  EXPECT_FALSE(fs::exists("big.wmf"));
  // The failed open must leave no driver in place that could begin a picture.
  EXPECT_FALSE(UPDBEG());
}

TEST_F(MetafileDriver, EnhancedMetafileFramesThePicture) {
  ASSERT_EQ(UPDOPN(8, "a.emf"), 0);
  ASSERT_TRUE(UPDBEG());
  draw_picture();
  UPDEND();
  const std::string bytes = test::read_file("a.emf");
  // The frame is in hundredths of a millimetre: 8.5 inches are 21590, or 5456 in hexadecimal, and
  // 11 inches are 27940, or 6D24. The length 16 is passed because the literal begins with zero
  // bytes, where a plain string would end.
  EXPECT_EQ(hex(bytes.substr(24, 16)),
            hex(std::string("\0\0\0\0\0\0\0\0\x56\x54\0\0\x24\x6d\0\0", 16)));
  const auto run = test::run_program({"emf2svg-conv", "-i", "a.emf", "-o", "a.svg"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = test::read_file("a.svg");
  EXPECT_THAT(svg, HasSubstr("#FF0000"));
  EXPECT_THAT(svg, HasSubstr("#0000FF"));
}

// Lays out 32-bit values low byte first, as a metafile stores them: 960 becomes C0 03 00 00. The
// cast to unsigned makes a negative value shift as its two's complement bits, so -1 becomes four
// bytes of FF.
std::string words(std::initializer_list<std::int32_t> values) {
  std::string out;
  for (const std::int32_t v : values)
    for (int i = 0; i < 4; ++i)
      out += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFFU);
  return out;
}

TEST_F(MetafileDriver, EnhancedMetafileBoundsAreWhatWasDrawn) {
  // Letter at 500 dots an inch is 4250 by 5500 dots; at the reference screen's 96 pixels an inch
  // a dot is 24/125 of a pixel. The square is the bottom inch's middle: 192 to 384 across, 960 to
  // 1056 down.
  ASSERT_EQ(UPDOPN(8, "b.emf"), 0);
  ASSERT_TRUE(UPDBEG());
  UPDFCL(rgb(0, 0, 255));
  UPDPGN(std::vector<OutputPoint>{{1000, 0}, {2000, 0}, {2000, 500}, {1000, 500}});
  UPDEND();
  const std::string bytes = test::read_file("b.emf");
  EXPECT_EQ(hex(bytes.substr(8, 16)), hex(words({192, 960, 384, 1056})));
  // The frame stays the whole page however little is drawn, while the bounds above follow the
  // drawing.
  EXPECT_EQ(hex(bytes.substr(24, 16)), hex(words({0, 0, 21590, 27940})));
  const auto run = test::run_program({"emf2svg-conv", "-i", "b.emf", "-o", "b.svg"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The reader sizes its canvas from the bounds: the square fills it.
  const std::string svg = test::read_file("b.svg");
  // These are the differences of the bounds: 384 - 192 across and 1056 - 960 down.
  EXPECT_THAT(svg, HasSubstr(R"(width="192.0000" height="96.0000")"));
  EXPECT_THAT(svg, HasSubstr("translate(-192.0000, -960.0000)"));
  EXPECT_THAT(svg, HasSubstr("#0000FF"));

  ASSERT_EQ(UPDOPN(8, "empty.emf"), 0);
  ASSERT_TRUE(UPDBEG());
  UPDEND();
  // With nothing drawn, the right and bottom lie before the left and top, which marks the bounds
  // as empty.
  EXPECT_EQ(hex(test::read_file("empty.emf").substr(8, 16)), hex(words({0, 0, -1, -1})));
}

TEST_F(MetafileDriver, AFailedWriteLeavesNoFile) {
  // By default this signal ends the process when a file grows past the limit. Once it is ignored,
  // the write fails with an error that the driver can act on.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  ASSERT_EQ(UPDOPN(7, "full.wmf"), 0);
  ASSERT_TRUE(UPDBEG());
  rlimit small = previous;
  // The soft limit is lowered after the file is opened and begun, so the failure falls in the
  // middle of the picture. With 20000 lines to store, little more than three bytes a line is
  // enough to pass 64 KiB.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  UPDLCL(rgb(255, 0, 0));
  std::vector<OutputPoint> segment{{0, 0}, {100, 100}};
  for (int i = 0; i < 20000; ++i)
    UPDLIN(segment);
  UPDEND();
  // The limit holds for the whole process, so it is restored before anything else is checked.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);
  EXPECT_FALSE(fs::exists("full.wmf"));
  // The search starts one directory up and matches part of a name, so that a partial file under a
  // longer name is found as well.
  for (const auto& entry : fs::recursive_directory_iterator(workspace_.path() / ".."))
    EXPECT_THAT(entry.path().filename().string(), Not(HasSubstr("full.wmf"))) << entry.path();
  for (const auto& entry : fs::recursive_directory_iterator(workspace_.scratch_path()))
    if (entry.is_regular_file()) ADD_FAILURE() << "left behind: " << entry.path();
}

/// The record functions of a placeable metafile, in order.
std::vector<unsigned> functions_of(const std::string& b) {
  const auto u16 = [&](std::size_t at) {
    return static_cast<unsigned char>(b.at(at)) | (static_cast<unsigned char>(b.at(at + 1)) << 8U);
  };
  std::vector<unsigned> functions;
  // Records start after the placeable header of 22 bytes and the standard header of 18. Each opens
  // with its size in 16-bit words, as a 32-bit number, followed by its function, six bytes in all.
  for (std::size_t at = 22 + 18; at + 6 <= b.size();) {
    const std::size_t words = u16(at) | (u16(at + 2) << 16U);
    functions.push_back(u16(at + 4));
    // A record cannot be smaller than its own three words, and a size of 0 would keep the loop in
    // place for ever.
    if (words < 3) break;
    at += 2 * words;
  }
  return functions;
}

TEST_F(MetafileDriver, TilesFillOpaqueTransparentOrSolid) {
  ASSERT_EQ(UPDOPN(7, "t.wmf"), 0);
  ASSERT_TRUE(UPDBEG());
  // One element holds one byte of the bitmap, and a row of 8 pixels is padded to 4 bytes. Setting
  // the first byte of the even rows gives horizontal stripes.
  std::vector<std::int32_t> bits(8 * 4, 0);
  for (std::size_t r = 0; r < 8; r += 2)
    bits[r * 4] = 0xFF;
  UPDLTL(7, 8, 8, bits);
  const std::vector<OutputPoint> square{{1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}};
  const auto count = [](const std::vector<unsigned>& f, unsigned function) {
    return std::ranges::count(f, function);
  };
  UPDSTL(7, 8, 8, rgb(255, 0, 0), rgb(255, 255, 255));
  UPDPGN(square);
  // The sign and size of the tile number choose the fill: 7 is opaque, -7 lets the ground show
  // through and 10007 is solid, all on the pattern loaded as 7.
  UPDSTL(-7, 8, 8, rgb(255, 0, 0), rgb(255, 255, 255));
  UPDPGN(square);
  UPDSTL(10007, 8, 8, rgb(255, 0, 0), rgb(255, 255, 255));
  UPDPGN(square);
  UPDEND();
  const auto f = functions_of(test::read_file("t.wmf"));
  EXPECT_EQ(count(f, 0x0142), 3);  // a brush for each tile number
  EXPECT_EQ(count(f, 0x0104), 3);  // the raster operations of the transparent fill
  // One polygon for the opaque tile, two for the transparent one and one for the solid one make 4.
  EXPECT_EQ(count(f, 0x0324), 4);  // transparent tiles are painted in two passes
  const Image image = rendered("t.wmf");
  std::set<std::array<int, 3>> inside;
  // These rows are y 1900 down to 1140, all inside the square, and closer looks would be needed to
  // miss a stripe only if it were thin.
  for (int y = 3600; y < 4400; y += 40)
    inside.insert(image.of(1500, y));
  // Tile 10007 fills solid in the fill colour, black before any is set: it covers the tiles.
  EXPECT_THAT(inside, testing::ElementsAre(std::array<int, 3>{0, 0, 0}));
}

TEST_F(MetafileDriver, ADeviceIsWrittenAsItIs) {
  for (const int kind : {7, 8}) {
    ASSERT_EQ(UPDOPN(kind, "/dev/null"), 0) << kind;
    ASSERT_TRUE(UPDBEG());
    draw_picture();
    UPDEND();
    // Moving a finished file onto this name would replace the device with a regular file, so it
    // has to be written in place.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
  }
}

TEST_F(MetafileDriver, AClipWhileThePageIsSetResizesTheWindow) {
  ASSERT_EQ(UPDOPN(8, "z.emf"), 0);
  ASSERT_TRUE(UPDBEG());
  EXPECT_EQ(UPDCLP({0, 0, 3000, 4000}), 0);  // at any other time it does nothing
  {
    const PageSizeSetUp setting;
    EXPECT_EQ(UPDCLP({0, 0, 3000, 4000}), 1);
  }
  UPDEND();
  // The frame of 3000 × 4000 dots at 500 an inch: 15240 × 20320 hundredths of a millimetre.
  EXPECT_EQ(hex(test::read_file("z.emf").substr(32, 8)), "88 3B 00 00 60 4F 00 00");
}

TEST_F(MetafileDriver, ResolutionAndScale) {
  struct Case {
    int kind;
    std::string_view resolution;
    double expected;
  };
  // The enhanced metafile follows RESOLUTION, while the placeable one stays at 500 whether it says
  // 1200 or 0.
  for (const Case& c : {Case{7, "RESOLUTION 1200", 500}, Case{8, "RESOLUTION 1200", 1200},
                        Case{7, "RESOLUTION 0", 500}}) {
    kwd_reset();
    ASSERT_EQ(kwd_add_line(c.resolution), KeywordStatus::ok);
    // The kind decides the format, so the enhanced case can use a .wmf name as well.
    ASSERT_EQ(UPDOPN(c.kind, "r.wmf"), 0);
    const auto page = UPDBEG();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->resolution, c.expected) << c.kind << " " << c.resolution;
    EXPECT_EQ(page->width, 100 * c.expected);
    UPDEND();
  }
  // Converting a graphic file of 8 × 10 inches: SCALE widens the window, not the page.
  kwd_reset();
  ASSERT_EQ(kwd_add_line("INPUT map.gra"), KeywordStatus::ok);
  ASSERT_EQ(kwd_add_line("SCALE 2"), KeywordStatus::ok);
  // The graphic file converted: a plot file of 8 × 10 inches under the name the keywords give.
  const auto plot = PTCREA("map.gra");
  ASSERT_TRUE(plot);
  ASSERT_EQ(PTWRIT(*plot, {2, 8, 10}), PlotStatus::ok);
  ASSERT_EQ(PTCLOS(*plot), PlotStatus::ok);
  ASSERT_EQ(PTBNDW("map.gra", {0, 0, 8, 10}), PlotStatus::ok);
  ASSERT_EQ(UPDOPN(7, "s.wmf"), 0);
  const auto page = UPDBEG();
  ASSERT_TRUE(page);
  // The page is 8 * 500 + 1 by 10 * 500 + 1 dots, counting both edges. In the header the same
  // sides are doubled first, 2 * 8 * 500 + 1 = 8001 and 2 * 10 * 500 + 1 = 10001.
  EXPECT_EQ(page->width, 4001);
  EXPECT_EQ(page->height, 5001);
  UPDEND();
  EXPECT_EQ(hex(test::read_file("s.wmf").substr(10, 4)), "41 1F 11 27");  // 8001, 10001
}

TEST(MetafileColours, DeviceIndexesArePaletteRelative) {
  // Red sits in the lowest byte of the value. A device index, as below, also sets 02 in the
  // highest byte, which marks the colour as palette-relative.
  EXPECT_EQ(wmf_colour_value(rgb(255, 0, 0)), 0x0000FFU);
  symbols::ColourFields white;
  white.index = 0;
  EXPECT_EQ(wmf_colour_value(white.record()), 0x02FFFFFFU);
  symbols::ColourFields black;
  black.index = 1;
  EXPECT_EQ(wmf_colour_value(black.record()), 0x02000000U);
}

}  // namespace
}  // namespace zor::drawing::plot
