// The CGM driver through the output dispatch, as the kernel's device 107 drives it: the metafile's
// elements are read back from their bytes and by the CGM reader (cgmtrace).
#include "display/plot/cgm/cgm_driver.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/kernel/device_table.h"
#include "display/kernel/fills.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/viewing.h"
#include "display/plot/cgm/cgm_interface.h"
#include "display/plot/cgm/pen_table.h"
#include "display/plot/dispatch/dispatch.h"
#include "display/plot/options/keywords.h"
#include "display/startup.h"
#include "display/symbols/colour_models.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/plot_files.h"
#include "window/colours/colours.h"

namespace zor::drawing::plot {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

/// One element of a binary metafile: class, id and its data with the partitions joined.
struct Element {
  int element_class = 0;
  int id = 0;
  std::string data;
  int partitions = 1;
};

unsigned word_at(const std::string& bytes, std::size_t at) {
  return (static_cast<unsigned char>(bytes.at(at)) << 8U) |
         static_cast<unsigned char>(bytes.at(at + 1));
}

std::vector<Element> elements_of(const std::string& bytes) {
  std::vector<Element> out;
  std::size_t at = 0;
  while (at + 2 <= bytes.size()) {
    // A command word holds the class in 4 bits, the id in 7 and the length in 5: 0x5086 is class
    // 5, id 4, with 6 bytes of data.
    const unsigned command = word_at(bytes, at);
    at += 2;
    Element e{static_cast<int>(command >> 12U), static_cast<int>((command >> 5U) & 0x7FU), {}, 0};
    std::size_t length = command & 0x1FU;
    // A length of 31 is not a size but announces partitions. Each has a word of its own, whose top
    // bit says that another follows and whose other 15 bits give the length.
    if (length < 31) {
      e.data = bytes.substr(at, length);
      at += length;
      e.partitions = 1;
    } else {
      for (bool more = true; more;) {
        const unsigned partition = word_at(bytes, at);
        more = (partition & 0x8000U) != 0;
        length = partition & 0x7FFFU;
        EXPECT_LE(length, 32767U);
        e.data += bytes.substr(at + 2, length);
        at += 2 + length;
        ++e.partitions;
      }
    }
    // Data of odd length is followed by a padding byte that the length leaves out; without this
    // step the next command word would be read one byte off.
    if (length % 2 != 0) ++at;
    out.push_back(std::move(e));
  }
  return out;
}

std::int64_t int32_at(const std::string& data, std::size_t i) {
  // The cast to 32 bits brings the sign back: FF FF FF 38 is -200, where the unsigned word would
  // read as 4294967096.
  return static_cast<std::int32_t>((word_at(data, 4 * i) << 16U) | word_at(data, 4 * i + 2));
}

std::string hex(std::string_view bytes) {
  std::string out;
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

ColorRecord device_index(int index) {
  symbols::ColourFields f;
  // No colour component is set, so the record stands for a pen number that the driver must look
  // up.
  f.index = static_cast<std::int16_t>(index);
  return f.record();
}

std::vector<OutputPoint> points(std::initializer_list<OutputPoint> list) { return list; }

/// A plot file of the extent `box` (inches) under `name`: the graphic file a conversion measures.
void write_plot_of_extent(const std::string& name, const PlotBox& box) {
  const auto plot = PTCREA(name);
  ASSERT_TRUE(plot);
  ASSERT_EQ(PTWRIT(*plot, {1, box.xmin, box.ymin}), PlotStatus::ok);
  ASSERT_EQ(PTWRIT(*plot, {2, box.xmax, box.ymax}), PlotStatus::ok);
  ASSERT_EQ(PTCLOS(*plot), PlotStatus::ok);
  ASSERT_EQ(PTBNDW(name, box), PlotStatus::ok);
}

class CgmDriver : public testing::Test {
 protected:
  static void SetUpTestSuite() { start_display(); }
  void SetUp() override {
    // Options outlive a single test, so they are cleared before and after each one. ZORHOME then
    // points into the workspace, the place where a test can put a pen file of its own.
    kwd_reset();
    ::setenv("ZORHOME", workspace_.path().string().c_str(), 1);
  }
  void TearDown() override { kwd_reset(); }

  void option(std::string_view line) { ASSERT_EQ(kwd_add_line(line), KeywordStatus::ok); }

  /// The picture of the binary scenario: a red line, a cyan square, a ring with a hole, two texts.
  static void draw_picture() {
    UPDLCL(rgb(255, 0, 0));
    UPDLIN(points({{100, 200}, {1100, 200}, {1100, 1200}}));
    UPDFCL(rgb(0, 255, 255));
    UPDPGN(points({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}, {0, 0}}));
    UPDFLS(1);
    // One list carries two rings: each ends where its first point comes again, and the last point
    // returns to the start of the outer one. Both run clockwise here.
    UPDPGN(points({{0, 0},
                   {0, 1000},
                   {1000, 1000},
                   {1000, 0},
                   {0, 0},
                   {200, 200},
                   {500, 800},
                   {800, 200},
                   {200, 200},
                   {0, 0}}));
    OutputText text;
    text.characters = "AB";
    text.height = 50;
    text.width = 50;
    text.colour = rgb(0, 0, 0);
    text.origin = {600, 1500};
    UPDTXT(text);
    text.origin = {600, 1700};
    UPDTXT(text);
  }

  static std::string trace(const fs::path& path) {
    const auto run = test::run_program({"cgmtrace", path.string(), "--fonts", CGM_FONT_DIRECTORY});
    EXPECT_EQ(run.status, 0) << run.err;
    std::string out;
    // Lines are cut at the first " (", so what the tracer adds in brackets does not count when the
    // traces of different kinds are compared; a line without brackets is kept whole.
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with("23 ") || line.starts_with("25 ") || line.starts_with("69 picture 6"))
        out += line.substr(0, line.find(" (")) + "\n";
    return out;
  }

  test::TempWorkspace workspace_;
};

TEST_F(CgmDriver, BinaryMetafileHoldsTheElementsOfThePicture) {
  ASSERT_EQ(UPDOPN(6, "m.cgm"), 0);
  // The page works at 400 units an inch, so the default extent of 3400 by 4400 checked below is
  // 8.5 by 11 inches.
  const auto page = UPDBEG();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->resolution, 400);
  EXPECT_EQ(page->width, 400000);
  draw_picture();
  UPDEND();
  UPDEND();  // a second end does nothing
  const std::string bytes = test::read_file("m.cgm");
  // The metafile opens with class 0, id 1, and closes with 00 A0 and 00 40, ids 5 and 2 of class
  // 0: the picture has to end before the metafile does.
  EXPECT_EQ(hex(bytes.substr(0, 4)), "00 21 00 00");
  EXPECT_THAT(hex(bytes), HasSubstr("10 82 00 20"));
  EXPECT_THAT(hex(bytes), HasSubstr("20 26 00 01 3D 82 0C 4A"));
  EXPECT_THAT(hex(bytes), HasSubstr("50 86 00 FF 00 00 00 00"));
  EXPECT_EQ(hex(bytes.substr(bytes.size() - 4)), "00 A0 00 40");

  const auto elements = elements_of(bytes);
  const auto find = [&](int c, int id) {
    std::vector<const Element*> found;
    for (const auto& e : elements)
      if (e.element_class == c && e.id == id) found.push_back(&e);
    return found;
  };
  const auto extent = find(2, 6);
  ASSERT_EQ(extent.size(), 1U);
  EXPECT_THAT((std::vector{int32_at(extent[0]->data, 0), int32_at(extent[0]->data, 1),
                           int32_at(extent[0]->data, 2), int32_at(extent[0]->data, 3)}),
              ElementsAre(0, 0, 3400, 4400));
  const auto lines = find(4, 1);
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0]->data.size(), 24U);
  EXPECT_EQ(find(5, 22).size(), 1U);  // INTERIOR STYLE solid, once
  EXPECT_EQ(hex(find(5, 23)[0]->data), "00 00 00 FF 00 FF");
  const auto polygons = find(4, 7);
  ASSERT_EQ(polygons.size(), 1U);
  // The square came with five points; the last, equal to the first, is not written, which leaves
  // four of 8 bytes.
  EXPECT_EQ(polygons[0]->data.size(), 4U * 8);
  const auto sets = find(4, 8);
  ASSERT_EQ(sets.size(), 1U);
  std::vector<std::int64_t> set;
  std::vector<int> flags;
  // A point of a polygon set takes 10 bytes: two 32-bit coordinates and a 16-bit edge flag.
  for (std::size_t at = 0; at + 10 <= sets[0]->data.size(); at += 10) {
    const std::string p = sets[0]->data.substr(at, 8);
    set.push_back(int32_at(p, 0));
    set.push_back(int32_at(p, 1));
    flags.push_back(static_cast<int>(word_at(sets[0]->data, at + 8)));
  }
  // The hole comes out in the opposite direction to the one drawn: (200, 200), (800, 200), (500,
  // 800). Flag 3 closes each ring and 1 marks the other points; the final return to (0, 0) is
  // dropped, which leaves nine.
  EXPECT_THAT(set, ElementsAre(0, 0, 0, 1000, 1000, 1000, 1000, 0, 0, 0, 200, 200, 800, 200, 500,
                               800, 200, 200));
  EXPECT_THAT(flags, ElementsAre(1, 1, 1, 1, 3, 1, 1, 1, 3));
  ASSERT_EQ(find(5, 15).size(), 1U);  // CHARACTER HEIGHT, once for two texts
  EXPECT_EQ(int32_at(find(5, 15)[0]->data, 0), 50);
  ASSERT_EQ(find(5, 12).size(), 1U);
  EXPECT_EQ(hex(find(5, 12)[0]->data), "00 01 80 00");  // 1.5 in fixed point
  EXPECT_EQ(find(4, 4).size(), 2U);

  const std::string played = trace("m.cgm");
  EXPECT_THAT(played, HasSubstr("25 polyline colour 1 width"));
}

TEST_F(CgmDriver, TheThreeKindsPlayAlike) {
  std::vector<std::string> traces;
  // Kind 6 is the binary form and 5 is readable text, so the bytes differ; what the tracer plays
  // from each must not.
  for (const int kind : {6, 5, 4}) {
    const fs::path name = fmt::format("k{}.cgm", kind);
    ASSERT_EQ(UPDOPN(kind, name.string()), 0);
    ASSERT_TRUE(UPDBEG());
    draw_picture();
    UPDEND();
    traces.push_back(trace(name));
  }
  EXPECT_THAT(traces[0], HasSubstr("23 fill"));
  EXPECT_EQ(traces[1], traces[0]);
  EXPECT_EQ(traces[2], traces[0]);
  EXPECT_THAT(test::read_file("k5.cgm"), HasSubstr("INTEGERPREC -2147483647 2147483647;"));
}

TEST_F(CgmDriver, SixteenBitsHoldForOneOpenOnly) {
  option("16BIT 1");
  ASSERT_EQ(UPDOPN(6, "narrow.cgm"), 0);
  ASSERT_TRUE(UPDBEG());
  UPDEND();
  // The driver must take the precision from the options at each open and not keep it from the
  // last: 16 bits (00 10) before the reset, 32 (00 20) after it.
  kwd_reset();
  ASSERT_EQ(UPDOPN(6, "wide.cgm"), 0);
  ASSERT_TRUE(UPDBEG());
  UPDEND();
  const std::string narrow = hex(test::read_file("narrow.cgm"));
  EXPECT_THAT(narrow, HasSubstr("10 82 00 10"));
  EXPECT_THAT(narrow, Not(HasSubstr("11 9F")));  // no METAFILE DEFAULTS REPLACEMENT
  const std::string wide = hex(test::read_file("wide.cgm"));
  EXPECT_THAT(wide, HasSubstr("10 82 00 20"));
  EXPECT_THAT(wide, HasSubstr("20 42 00 01"));  // COLOUR SELECTION MODE direct
}

/// The elements of an indexed conversion of a plot file that `draw` fills, as the driver writes
/// them to the standard output.
template <class Draw>
std::vector<Element> indexed_conversion(Draw&& draw) {
  EXPECT_EQ(kwd_add_line("INPUT map.gra"), KeywordStatus::ok);
  EXPECT_EQ(kwd_add_line("INDEXED 1"), KeywordStatus::ok);
  write_plot_of_extent("map.gra", {0, 0, 8, 10});
  // With an input named by option and no output name, the metafile goes to standard output.
  EXPECT_EQ(UPDOPN(6, ""), 0);
  EXPECT_FALSE(updcmn().input_name.empty());
  const int saved = ::dup(1);
  {
    auto out = std::fopen("out.cgm", "wb");
    EXPECT_NE(out, nullptr);
    // Flushed first, or text still waiting in the buffer would end up in out.cgm.
    std::fflush(stdout);
    ::dup2(::fileno(out), 1);
    std::fclose(out);
  }
  EXPECT_TRUE(UPDBEG());
  draw();
  UPDEND();
  // Flushed before descriptor 1 is put back, or bytes still in the buffer would miss out.cgm.
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  return elements_of(test::read_file("out.cgm"));
}

TEST_F(CgmDriver, IndexedConversionWritesToStandardOutput) {
  const auto elements = indexed_conversion([] {
    std::vector<std::int32_t> bits(8 * 4, 0xAA);
    UPDLTL(2, 8, 8, bits);
    UPDSTL(2, 0, 0, device_index(1), device_index(0));
    UPDSFP(5);
  });
  std::vector<std::string> attributes;
  for (const auto& e : elements)
    if (e.element_class == 5) attributes.push_back(fmt::format("{} {}", e.id, hex(e.data)));
  // After the tile's pattern: INTERIOR STYLE solid, then FILL COLOUR index 5.
  EXPECT_THAT(attributes, testing::IsSupersetOf({"22 00 02", "22 00 01", "23 00 05"}));
  // The matcher above ignores order, so the neighbours are checked here: the fill colour has to
  // follow at once on the change from pattern to solid.
  const auto style = std::ranges::find(attributes, "22 00 01");
  EXPECT_EQ(*(style + 1), "23 00 05");
  for (const auto& e : elements)
    if (e.element_class == 2 && e.id == 6) {
      // The extent comes from the input plot: 8 inches × 400 = 3200.
      EXPECT_EQ(int32_at(e.data, 2), 3200);
    }
}

TEST_F(CgmDriver, ConversionWithoutInputOpensNothing) {
  // An empty name asks for a conversion, which needs an INPUT option; without one UPDOPN gives a
  // negative status, and UPDBEG after it gives no page.
  EXPECT_LT(UPDOPN(6, ""), 0);
  EXPECT_FALSE(UPDBEG());
}

TEST_F(CgmDriver, CellArraysGoInBandsOfRows) {
  ASSERT_EQ(UPDOPN(6, "c.cgm"), 0);
  ASSERT_TRUE(UPDBEG());
  std::vector<std::int32_t> pixels(100 * 500, static_cast<std::int32_t>(0xFF000000U));
  // 500 rows of 100 cells go in bands of 160 rows, 16000 cells each: 3 × 160 + 20 = 500, so four
  // bands. A row is 1 unit high here, and the first band therefore runs from y = 500 down to 340.
  UPDCEL({0, 0, 1000, 500, 100, 500, pixels});
  std::vector<std::int32_t> wide(20000 * 2, 0);
  // A single row of 20000 cells is already more than a band of the first array held, yet it goes
  // out whole, so two rows make two bands. The array without columns that follows adds none, which
  // gives six in all.
  UPDCEL({0, 0, 1000, 500, 20000, 2, wide});
  UPDCEL({0, 0, 1000, 500, 0, 2, wide});
  UPDEND();
  std::vector<std::vector<std::int64_t>> headers;
  for (const auto& e : elements_of(test::read_file("c.cgm"))) {
    if (e.element_class != 4 || e.id != 9) continue;
    std::vector<std::int64_t> h;
    // The element starts with nine 32-bit numbers: three corners, the columns, the rows and the
    // colour precision.
    for (std::size_t i = 0; i < 9; ++i)
      h.push_back(int32_at(e.data, i));
    headers.push_back(h);
  }
  ASSERT_EQ(headers.size(), 6U);
  EXPECT_THAT(headers[0], ElementsAre(0, 500, 1000, 340, 1000, 500, 100, 160, 8));
  EXPECT_EQ(headers[1][7], 160);
  EXPECT_EQ(headers[2][7], 160);
  EXPECT_EQ(headers[3][7], 20);
  EXPECT_THAT(headers[3], ElementsAre(0, 20, 1000, 0, 1000, 20, 100, 20, 8));
  EXPECT_EQ(headers[4][6], 20000);  // a row a band
  EXPECT_EQ(headers[4][7], 1);
}

TEST_F(CgmDriver, APolygonOfManyPointsThatDoesNotReturnToItsFirstIsDrawn) {
  ASSERT_EQ(UPDOPN(6, "ring.cgm"), 0);
  ASSERT_TRUE(UPDBEG());
  UPDFLS(0);
  // Seven points with no return to the first. The driver adds the closing point itself, so eight
  // are written, and flag 2 marks the last.
  UPDPGN(points({{0, 0}, {400, 0}, {800, 200}, {800, 600}, {400, 800}, {0, 800}, {-200, 400}}));
  UPDEND();
  std::vector<std::int64_t> set;
  std::vector<int> flags;
  for (const auto& e : elements_of(test::read_file("ring.cgm"))) {
    if (e.element_class != 4 || e.id != 8) continue;
    for (std::size_t at = 0; at + 10 <= e.data.size(); at += 10) {
      set.push_back(int32_at(e.data.substr(at, 8), 0));
      set.push_back(int32_at(e.data.substr(at, 8), 1));
      flags.push_back(static_cast<int>(word_at(e.data, at + 8)));
    }
  }
  ASSERT_EQ(set.size(), 16U);
  EXPECT_EQ(set.front(), set[14]);
  EXPECT_EQ(set[1], set[15]);
  EXPECT_THAT(flags, ElementsAre(0, 0, 0, 0, 0, 0, 0, 2));
}

TEST_F(CgmDriver, LongPolylinesGoInPartitions) {
  ASSERT_EQ(UPDOPN(6, "long.cgm"), 0);
  ASSERT_TRUE(UPDBEG());
  // 100000 points of 8 bytes are 800000 bytes. A partition holds at most 32767, so at least 25 are
  // needed (24 would hold 786408), and the line still stays one element.
  std::vector<OutputPoint> line(100000);
  for (std::size_t i = 0; i < line.size(); ++i)
    line[i] = {static_cast<std::int32_t>(i % 3000), static_cast<std::int32_t>(i / 30)};
  UPDLIN(line);
  UPDEND();
  int polylines = 0;
  for (const auto& e : elements_of(test::read_file("long.cgm"))) {
    if (e.element_class != 4 || e.id != 1) continue;
    ++polylines;
    EXPECT_EQ(e.data.size(), 800000U);
    EXPECT_EQ(e.partitions, 25);
  }
  EXPECT_EQ(polylines, 1);
}

TEST_F(CgmDriver, PensGiveDeviceIndexesTheirColours) {
  // Pen 7 has a model other than CMY or RGB, and pen 9 lacks a component; both come back below as
  // full black.
  test::write_file(
      workspace_.path() / "share/zor/symbols/cgm.clr",
      "PEN 5 CMY 0 100 50\npen 6 rgb 1 2 3\nPEN 7 CMYK 10 20 30 80\nPEN 8192 RGB 0 0 0\n"
      "PEN 9 RGB 0 0\nPEN 10 RGB 0 1e30 0\nPEN 11 RGB nan 255 0\nPEN 12 CMY 0 -inf 0\n"
      "PEN 13 RGB 0 1e999 0\n");
  ASSERT_EQ(UPDOPN(6, "p.cgm"), 0);
  ASSERT_TRUE(UPDBEG());
  const auto five = symbols::ColourFields::of(cgm_pen_colour(216, device_index(5)));
  EXPECT_EQ(five.cyan, 0);
  EXPECT_EQ(five.magenta, 32000);
  // Yellow is not 16000 because the pen passes through 8-bit RGB: 50 % gives a blue of 127, and
  // (255 - 127) / 255 × 32000 is 16062 when cut to a whole number. The line colour in the metafile
  // shows the same 127 as 7F.
  EXPECT_EQ(five.yellow, 16062);
  EXPECT_EQ(five.black, 0);
  EXPECT_EQ(symbols::ColourFields::of(cgm_pen_colour(216, device_index(7))).black, 32000);
  EXPECT_EQ(symbols::ColourFields::of(cgm_pen_colour(216, device_index(9))).black, 32000);
  EXPECT_EQ(cgm_pen_colour_low(216, device_index(5)), device_index(5));
  // A number beyond range, or one that is not finite, leaves the pen undefined.
  for (const int pen : {10, 11, 12, 13})
    EXPECT_EQ(symbols::ColourFields::of(cgm_pen_colour(216, device_index(pen))).black, 32000)
        << pen;
  UPDLCL(device_index(5));
  UPDEND();
  EXPECT_THAT(hex(test::read_file("p.cgm")), HasSubstr("50 86 00 FF 00 00 00 7F"));
}

/// The colours of the LINE COLOUR and FILL COLOUR elements of a direct-colour binary metafile as
/// red, green and blue 0 to 255, scaled by its COLOUR PRECISION (an integer at the INTEGER
/// PRECISION) and COLOUR VALUE EXTENT.
std::vector<std::array<int, 3>> direct_colours(const std::string& bytes) {
  // These values hold until the header says otherwise. Elements are read in file order, so INTEGER
  // PRECISION must come before COLOUR PRECISION, and both before the first colour.
  unsigned integers = 16;
  unsigned precision = 8;
  std::array<long, 6> extent{0, 0, 0, 255, 255, 255};
  std::vector<std::array<int, 3>> colours;
  // The lambda sees precision by reference, so it follows a change made while the elements are
  // read. The index counts components, not bytes.
  const auto component = [&](const std::string& data, std::size_t i) -> long {
    if (precision == 8) return static_cast<unsigned char>(data.at(i));
    if (precision == 16) return word_at(data, 2 * i);
    return (static_cast<long>(word_at(data, 4 * i)) << 16) | word_at(data, 4 * i + 2);
  };
  for (const auto& e : elements_of(bytes)) {
    if (e.element_class == 2 && e.id == 2) {
      EXPECT_EQ(word_at(e.data, 0), 1U) << "direct colour";
    }
    if (e.element_class == 1 && e.id == 4) integers = word_at(e.data, 0);
    if (e.element_class == 1 && e.id == 7)
      precision = integers == 32 ? static_cast<unsigned>(int32_at(e.data, 0)) : word_at(e.data, 0);
    if (e.element_class == 1 && e.id == 10)
      for (std::size_t i = 0; i < extent.size(); ++i)
        extent[i] = component(e.data, i);
    if (e.element_class == 5 && (e.id == 4 || e.id == 23)) {
      std::array<int, 3> rgb{};
      // The extent holds three minima and then three maxima, and is mapped onto 0 to 255: with an
      // extent of 0 to 65535, a component of 65535 gives 255.
      for (std::size_t i = 0; i < 3; ++i)
        rgb[i] = static_cast<int>(
            std::lround(255.0 * (component(e.data, i) - extent[i]) / (extent[i + 3] - extent[i])));
      colours.push_back(rgb);
    }
  }
  return colours;
}

TEST_F(CgmDriver, DeviceIndexesTakeTheDisplaysColoursOutOfTheBox) {
  ::unsetenv("ZORHOME");  // the installed pen file beside the programs
  ASSERT_EQ(UPDOPN(6, "i.cgm"), 0);
  ASSERT_TRUE(UPDBEG());
  for (const int index : {2, 3, 4, 7}) {
    UPDLCL(device_index(index));
    UPDLIN(points({{100, 200}, {1100, 200}}));
  }
  UPDFCL(device_index(6));
  UPDPGN(points({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}, {0, 0}}));
  UPDEND();
  EXPECT_THAT(direct_colours(test::read_file("i.cgm")),
              ElementsAre(std::array{255, 0, 0}, std::array{0, 255, 0}, std::array{0, 0, 255},
                          std::array{255, 255, 0}, std::array{255, 0, 255}));
}

TEST_F(CgmDriver, TheInstalledPensAreTheDisplaysColours) {
  ::unsetenv("ZORHOME");
  std::istringstream lines(test::read_file(ANAME("CGM.CLR", PathCode::symbols)));
  int next = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("#")) continue;
    std::istringstream fields(line);
    std::string keyword;
    std::string model;
    int pen = -1;
    window::Rgb listed;
    fields >> keyword >> pen >> model >> listed.red >> listed.green >> listed.blue;
    ASSERT_EQ(keyword + " " + model, "PEN RGB") << line;
    // Pens must be listed from 0 upwards without a gap, so a missing, repeated or misplaced one
    // stops the test at its line.
    ASSERT_EQ(pen, next++);
    window::Rgb shown;
    (void)window::palette_color_of(pen, shown);
    EXPECT_EQ(listed, shown) << line;
  }
  EXPECT_EQ(next, 256);
}

TEST_F(CgmDriver, TheKernelDrawsThroughDeviceOneHundredAndSeven) {
  ASSERT_EQ(UPDOPN(6, "k.cgm"), 0);
  std::int32_t model = 1041;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  ASSERT_EQ(model, 1041);
  INCHES();
  TRIDNT(1);
  MOVE(1, 1);
  DRAW(4, 1);
  DRAW(4, 4);
  DRAW(1, 4);
  DRAW(1, 1);
  const std::vector<float> xs{2, 3, 3, 2};
  const std::vector<float> ys{2, 2, 3, 3};
  PANEL(xs, ys);
  // Model 0 ends the plot, which has to happen before the file is read. The four DRAW calls give
  // four polylines, and PANEL gives one polygon.
  model = 0;
  NEWDEV(model, variant);
  int polylines = 0;
  int polygons = 0;
  for (const auto& e : elements_of(test::read_file("k.cgm"))) {
    polylines += e.element_class == 4 && e.id == 1 ? 1 : 0;
    polygons += e.element_class == 4 && (e.id == 7 || e.id == 8) ? 1 : 0;
  }
  EXPECT_EQ(polylines, 4);
  EXPECT_EQ(polygons, 1);
}

TEST_F(CgmDriver, FillStylesTilesAndEmptyTexts) {
  ASSERT_EQ(UPDOPN(6, "s.cgm"), 0);
  ASSERT_TRUE(UPDBEG());
  // Here the value is a hatch index if it is a number once the blanks around it are gone. "1 2" is
  // not, so it goes out as ESCAPE 10524 (0x291C) with its text; style 10999 is written as an
  // escape even with the number 7.
  UPDFST(10524, " 3 ");
  UPDFST(10524, "1 2");
  UPDFST(10999, "7");
  // An 8 × 8 tile of alternate rows, each row a 32-bit word of one byte.
  std::vector<std::int32_t> bits(8 * 4, 0);
  for (std::size_t r = 0; r < 8; r += 2)
    bits[r * 4] = 0xFF;
  UPDLTL(3, 8, 8, bits);
  // With 0 and 0 the tile keeps its own size of 8; with 16 and 16 the pattern size grows to 16
  // (hexadecimal 10). The table is written both times, the interior style once.
  UPDSTL(3, 0, 0, rgb(255, 0, 0), rgb(255, 255, 255));
  UPDSTL(3, 16, 16, rgb(255, 0, 0), rgb(255, 255, 255));
  OutputText empty;
  empty.characters = "x";
  // A text without height writes nothing, not even its attributes.
  empty.height = 0;
  empty.width = 50;
  UPDTXT(empty);
  UPDEND();
  std::vector<std::string> written;
  for (const auto& e : elements_of(test::read_file("s.cgm")))
    if (e.element_class >= 4 && e.element_class <= 6)
      written.push_back(
          fmt::format("{} {} {}", e.element_class, e.id,
                      hex(e.data.substr(0, std::min<std::size_t>(e.data.size(), 12)))));
  const std::string table = "5 32 00 03 00 00 00 08 00 00 00 08 00 00";  // PATTERN TABLE 3, 8 × 8
  EXPECT_THAT(written,
              ElementsAre("5 11 00 02", "5 3 00 00 00 01",  // the header's
                          "5 24 00 03",                     // HATCH INDEX 3
                          "6 1 00 00 29 1C 03 31 20 32",    // ESCAPE 10524 "1 2"
                          "6 1 00 00 2A F7 01 37",          // ESCAPE 10999 "7"
                          "5 22 00 02",                     // INTERIOR STYLE pattern, once
                          table, "5 25 00 03", "5 33 00 00 00 00 00 00 00 08 00 00 00 08", table,
                          "5 25 00 03", "5 33 00 00 00 00 00 00 00 10 00 00 00 10"));
  EXPECT_THAT(trace("s.cgm"), Not(HasSubstr("report")));
}

TEST_F(CgmDriver, TextWithoutADeviceIndexKeepsTheTextColour) {
  // Without a palette a component colour is a packed CMYK value, which full cyan makes negative.
  symbols::ColourFields cyan;
  cyan.cyan = 32000;
  const auto elements = indexed_conversion([&] {
    OutputText text;
    text.characters = "A";
    text.height = 50;
    text.width = 50;
    text.origin = {100, 100};
    // The packed colour must neither be written nor replace the colour in force: going back to 3
    // after it then writes nothing, so five texts give two text colours.
    for (const ColorRecord& colour :
         {device_index(3), cyan.record(), device_index(3), cyan.record(), device_index(4)}) {
      text.colour = colour;
      UPDTXT(text);
    }
  });
  std::vector<std::string> written;
  for (const auto& e : elements)
    if (e.element_class == 5 && e.id == 14) written.push_back(hex(e.data));
  EXPECT_THAT(written, ElementsAre("00 03", "00 04"));
}

TEST_F(CgmDriver, AMetafileThatCannotBeWrittenWholeLeavesNothing) {
  // With the signal ignored, a write past the size limit fails with an error instead of killing
  // the process.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  ASSERT_EQ(UPDOPN(6, "full.cgm"), 0);
  ASSERT_TRUE(UPDBEG());
  rlimit small = previous;
  // The soft limit alone is lowered, so it can be raised again at the end.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::vector<OutputPoint> segment{{0, 0}, {100, 100}};
  // Each segment takes a command word and 16 bytes of points, 18 in all, so 20000 of them come to
  // 360000 bytes, far beyond the limit of 65536.
  for (int i = 0; i < 20000; ++i)
    UPDLIN(segment);
  UPDEND();
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);
  EXPECT_TRUE(test::names_in().empty());
}

TEST_F(CgmDriver, AHeaderThatCannotBeWrittenEndsTheMetafile) {
  fs::create_directory("gone");
  ASSERT_EQ(UPDOPN(6, "gone/m.cgm"), 0);
  // The directory can be removed because UPDOPN has created nothing in it; the file is first
  // opened by UPDBEG. The drawing calls that follow must then cope without one.
  fs::remove("gone");
  EXPECT_TRUE(UPDBEG());  // "Unable to open CGM metafile"
  draw_picture();
  UPDEND();
  EXPECT_TRUE(test::names_in().empty());
  ASSERT_EQ(UPDOPN(6, "next.cgm"), 0);  // the next metafile is written as usual
  EXPECT_TRUE(UPDBEG());
  UPDEND();
  EXPECT_TRUE(fs::exists("next.cgm"));
}

TEST(CgmColours, GreyAndProcessColoursBecomeRgb) {
  ColorRecord grey{};
  // 40 % of each ink leaves 60 % of the light, 0.6 × 255 = 153. A bare device index has no
  // components and gives black.
  ASSERT_EQ(symbols::CMYKCLR(40, 40, 40, 0, 0, grey), symbols::ColourStatus::ok);
  EXPECT_THAT(cgm_record_rgb(grey), ElementsAre(153, 153, 153));
  EXPECT_THAT(cgm_record_rgb(device_index(3)), ElementsAre(0, 0, 0));
}

TEST(CgmInterface, RoutinesCheckTheStateAndTheirArguments) {
  // The argument is refused although no metafile is open, so CGMText checks its arguments before
  // the state.
  EXPECT_EQ(CGMText(0, 0, 2, "x"), enumeration_out_of_range);
  EXPECT_EQ(CGMEndMetafile(), no_metafile);
  EXPECT_EQ(CGMBeginMetafile("x.cgm", 7, 0, "", 0, nullptr), unknown_metafile_kind);
  EXPECT_EQ(CGMBeginMetafile("x.cgm", 2, 3, "", 0, nullptr), option_out_of_range);
  test::TempWorkspace workspace;
  ASSERT_EQ(CGMBeginMetafile("x.cgm", 0, 0, "", 0, nullptr), 0);
  // The order is metafile, picture, picture body: this attribute is refused before the body has
  // begun, and the body before a picture has.
  EXPECT_EQ(CGMLineWidth(1), attribute_out_of_place);
  EXPECT_EQ(CGMBeginPictureBody(), not_in_picture_description);
  EXPECT_EQ(CGMBeginPicture(""), 0);
  EXPECT_EQ(CGMVDCExtent({0, 0, 0, 10}), empty_rectangle);
  EXPECT_EQ(CGMBeginPictureBody(), 0);
  EXPECT_EQ(CGMPolyline(std::vector<std::int32_t>{1}, std::vector<std::int32_t>{1}),
            too_few_points);
  EXPECT_EQ(CGMPolygonSet(std::vector<std::int32_t>{0, 1, 2}, std::vector<std::int32_t>{0, 1, 0},
                          std::vector<int>{1, 4, 3}),
            enumeration_out_of_range);
  EXPECT_EQ(CGMHatchIndex(7), index_out_of_range);
  EXPECT_EQ(CGMCharExpansionFactor(-1), negative_expansion);
  // This succeeds while the picture is still open, and the file is kept.
  EXPECT_EQ(CGMEndMetafile(), 0);
  EXPECT_TRUE(fs::exists("x.cgm"));
}

}  // namespace
}  // namespace zor::drawing::plot
