// The kernel's bridge to the outline-text engine over a font index of the test's own and a font
// of the system: look-ups, the state words each call sets, outlines filled as the kernel's panels
// on the plot file with and without a mask, and glyphs handed to the plot drivers.

#include "display/kernel/text_bridge.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "display/kernel/colours.h"
#include "display/kernel/entry.h"
#include "display/kernel/marker_settings.h"
#include "display/kernel/modelling.h"
#include "display/kernel/output_calls.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/unit_state.h"
#include "display/kernel/viewing.h"
#include "display/kernel_fixture.h"
#include "display/symbols/colour_models.h"
#include "display/text/markers.h"
#include "display/text/startup.h"
#include "display/text/state/text_state.h"
#include "fonts/text_engine/engine.h"
#include "fonts/text_engine/glyph_geometry.h"
#include "harness/program.h"
#include "window/canvases/canvas_record.h"
#include "window/entries/driver_entries.h"
#include "window/startup/startup.h"
#include "zorlib/graphics_files/graphics_files.h"

namespace zor::drawing::test {
namespace {

namespace ws = window_system;

constexpr const char* sans = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

class TextBridge : public KernelTest {
 protected:
  TextBridge() {
    // The index keeps short file names: the font goes in under one.
    std::filesystem::create_symlink(sans, font_path);
    std::ofstream("fontindex") << "TRUETYPE SANS " << font_path.string()
                               << "\nNAME = Liberation Sans\nTRUETYPE 25\nFONTSET 41 SANS\n";
    setenv("VKFONTINDEX", "fontindex", 1);
    setenv("VKCODESET", zor::test::source_path("share/fonts/codeset").c_str(), 1);
    opened = TXOPEN();
    TXRES(300, 300);
  }
  ~TextBridge() override {
    TXCLOS();
    std::filesystem::remove(font_path);
    unsetenv("VKFONTINDEX");
    unsetenv("VKCODESET");
  }
  /// Opens the plot file `name` to draw in the outline font 25; `h_run` is an H half an inch high.
  void plot_with_the_font(const std::string& name) {
    ASSERT_EQ(opened, 0);
    ASSERT_EQ(TXFNUM(25), 0);
    open_plot(name, 2);
    TRIDNT(1);
  }
  const std::vector<std::int32_t> h_codes{'H'};
  const TextRun h_run{.codes = h_codes, .kind = 2, .height = 0.5F, .width = 0.5F};
  const std::filesystem::path font_path =
      std::filesystem::temp_directory_path() / ("zb" + std::to_string(getpid()));
  int opened = -1;
};

TEST_F(TextBridge, FontNumbersAreLookedUpInTheIndex) {
  ASSERT_EQ(opened, 0);
  EXPECT_EQ(TXFCHK(25), 0);  // a font of the index
  EXPECT_EQ(TXFCHK(41), 0);  // a font set
  EXPECT_EQ(TXFCHK(7), 1);   // not in the index: a stroke font of the kernel
  EXPECT_EQ(TXFNAM(25).text, font_path.string());
  EXPECT_EQ(TXFNAM(25).status, 0);
  EXPECT_EQ(TXFNAM(41).status, 1);
  EXPECT_EQ(TXFPRP(25).text, "Liberation Sans");
  EXPECT_EQ(TXFPSN(25).status, 1);
  EXPECT_EQ(TXFFND("sans").status, 0);
  EXPECT_EQ(TXFFND("nosuch").status, 1);
  EXPECT_EQ(TXFNUM(25), 0);
  EXPECT_NE(TXFNUM(7), 0);
  EXPECT_EQ(FNTNUL(), 0);
  EXPECT_EQ(TXXSTA(), 0);
}

TEST_F(TextBridge, EachCallSetsItsStateWords) {
  ASSERT_EQ(opened, 0);
  TXCSET(1);
  static_cast<void>(TXCHEX('A'));
  EXPECT_EQ(fonts::gtx_get_state().mapping, 0);
  TXCSET(0);
  EXPECT_EQ(fonts::gtx_get_state().mapping, 1);
  TXSMOD(4);
  EXPECT_EQ(fonts::gtx_get_state().direction, 2);
  TXSMOD(5);
  EXPECT_EQ(fonts::gtx_get_state().direction, 2);
  // Fixed pitch: the width times one plus the expansion, without the engine.
  EXPECT_EQ(TXLENG('A', 0, {.kind = 1, .width = 10, .expansion = 0.5F}).length, 15);
  ASSERT_EQ(TXFNUM(25), 0);
  const TextLength one = TXLENG('A', 0, {.kind = 2, .height = 100, .width = 100});
  const TextLength pair = TXLENG('A', 'V', {.kind = 2, .height = 100, .width = 100});
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(pair.status, 0);
  EXPECT_GT(one.length, 0);
  EXPECT_GT(pair.length, 0);
  EXPECT_EQ(one.length, std::trunc(one.length));
  const fonts::TextState s = fonts::gtx_get_state();
  EXPECT_EQ(s.spacing, 1);
  EXPECT_FLOAT_EQ(s.height, 100);
  const std::vector<std::int32_t> word{'W', 'o', 'r', 'd'};
  const TextLength inches = TXBOXS({.codes = word, .kind = 2, .height = 0.5F, .width = 0.5F});
  EXPECT_EQ(inches.status, 0);
  EXPECT_GT(inches.length, 0.5);
  EXPECT_LT(inches.length, 2);
  EXPECT_FLOAT_EQ(fonts::gtx_get_state().height, 150);
}

/// The vertex records of each panel of a plot file.
std::vector<std::vector<PlotRecordLine>> panels(const PlotDump& dump) {
  std::vector<std::vector<PlotRecordLine>> found;
  for (const PlotRecordLine& r : dump.records) {
    if (r.code == plot_code::polygon_start) found.emplace_back();
    if ((r.code == plot_code::polygon_vertex || r.code == plot_code::polygon_end) &&
        !found.empty()) {
      found.back().push_back(r);
    }
  }
  return found;
}

TEST_F(TextBridge, OutlinesAreFilledAsPanelsInPageUnitsAndTheMaskFirst) {
  ASSERT_NO_FATAL_FAILURE(plot_with_the_font("glyphs.plt"));
  // 300 device units an inch: the engine draws in the dots of its resolution.
  TXPARM({.mode = 0, .device_scale = 30000});
  ASSERT_EQ(TXDRWO(h_run, 1, 1, 30000), 0);
  const ColorRecord text_colour = HDWCLR(2);
  TXPARM({.mode = 3,
          .thickness = 0.02F,
          .mask_colour = HDWCLR(5),
          .text_colour = text_colour,
          .device_scale = 30000});
  ASSERT_EQ(TXDRWO(h_run, 3, 1, 30000), 0);
  end_plot();
  const auto found = panels(read_plot("glyphs.plt"));
  // The plain H is one loop; the masked one adds its rectangle before it.
  ASSERT_EQ(found.size(), 3U);
  for (const PlotRecordLine& v : found[0]) {
    EXPECT_GE(v.x, 1.0 - 1e-3);
    EXPECT_LE(v.x, 1.5);
    EXPECT_GE(v.y, 1.0 - 1e-3);
    EXPECT_LE(v.y, 1.5);
  }
  double low = 10;
  double high = 0;
  for (const PlotRecordLine& v : found[1]) {
    low = std::min(low, v.x);
    high = std::max(high, v.x);
  }
  double glyph_low = 10;
  double glyph_high = 0;
  for (const PlotRecordLine& v : found[2]) {
    glyph_low = std::min(glyph_low, v.x);
    glyph_high = std::max(glyph_high, v.x);
  }
  EXPECT_LT(low, glyph_low);
  EXPECT_GT(high, glyph_high);
}

TEST_F(TextBridge, GlyphsGoToThePlotDriversRoutines) {
  ASSERT_EQ(opened, 0);
  ASSERT_EQ(TXFNUM(25), 0);
  Recorder recorder;
  std::size_t polygons = 0;
  output_calls().polygon = [&polygons](std::span<const OutputPoint>) { ++polygons; };
  const std::vector<std::int32_t> codes{'o', 'k'};
  const TextRun run{.codes = codes, .kind = 2, .height = 60, .width = 60};
  EXPECT_EQ(TXDRWP(run, 10, 10, 0), 0);
  EXPECT_EQ(TXDRWP(run, 10, 10, 1), 0);
  EXPECT_EQ(TXDRWI(run, 10, 10), 0);
  EXPECT_EQ(TXDRWM(run, HDWCLR(3), 10, 10, 1), 0);
  // One loop a character: a hole is joined to its outer loop.
  EXPECT_EQ(recorder.of("PSTPTH").size(), 2U);
  EXPECT_EQ(recorder.of("PSTGLF").size(), 2U);
  EXPECT_EQ(polygons, 2U);
  EXPECT_EQ(recorder.of("PSTBMC").size(), 2U);
  EXPECT_EQ(TXDRWM(run, HDWCLR(3), 10, 10, 2), 0);
  EXPECT_EQ(recorder.of("WMFMOV").size(), 2U);
  EXPECT_EQ(recorder.of("PSTBMC").size(), 2U);
  // Without a mask nothing is drawn before the glyphs and the fill colour is left alone.
  TXPARM({});
  TXBMOD(1);
  TXRNDR(run, 1, 1);
  EXPECT_EQ(recorder.of("PSTBMC").size(), 2U);
}

TEST_F(TextBridge, RasterGlyphsReachTheWorkstationCanvasPixelForPixel) {
  ASSERT_EQ(opened, 0);
  ASSERT_EQ(TXFNUM(25), 0);
  window::allow_headless_start(true);
  ASSERT_EQ(window::VKWININIT(1), 0);
  ws::Window drawing;
  ASSERT_EQ(window::canvas_get_window(window::canvas_number_in(9999), drawing), 1);
  // "W" is wider than two bytes, so a pair of bytes taken the wrong way round shows.
  const std::vector<std::int32_t> codes{'W'};
  const TextRun run{.codes = codes, .kind = 2, .height = 0.2F, .width = 0.2F};
  const ColorRecord red = symbols::ColourFields{.magenta = 32000, .yellow = 32000}.record();
  EXPECT_EQ(TXDRWR(run, red, 40.5, 120.7), 0);
  // The glyph as the engine gives it, in the state the drawing left.
  const fonts::CharMetrics m = fonts::gtx_char_metrics('W', 0, 0, 0);
  ASSERT_EQ(m.status, 0);
  ASSERT_GT(m.bitmap.row_bytes, 2);
  window::BitmapHandle backing;
  ASSERT_EQ(window::canvas_get_backing_store(drawing, backing), 1);
  const ws::Surface& pixels = *backing->colour_pixels();
  const int left = static_cast<int>(std::floor(40.5 + m.x));
  const int top = static_cast<int>(std::floor(120.7 - m.y));
  const ws::Pixel background = pixels.at(0, 0);
  int set = 0;
  for (int row = 0; row < m.bitmap.rows; ++row) {
    for (int column = 0; column < 8 * m.bitmap.row_bytes; ++column) {
      const std::uint8_t byte =
          m.bitmap.pixels[static_cast<std::size_t>(row * m.bitmap.row_bytes + column / 8)];
      const bool ink = (byte >> (7 - column % 8) & 1U) != 0;
      set += ink ? 1 : 0;
      ASSERT_EQ(pixels.at(left + column, top + row), ink ? 0x0000FFU : background)
          << column << " " << row;
    }
  }
  EXPECT_GT(set, 50);
  window::VKWINCLOSE(1);
  window::allow_headless_start(false);
}

std::vector<std::string> record_codes(const std::string& file) {
  const auto run = zor::test::run_program(
      {"/usr/bin/python3", zor::test::source_path("tests/display/graphics_file.py").string(),
       file});
  EXPECT_EQ(run.status, 0) << run;
  std::vector<std::string> codes;
  for (const std::string& line : zor::test::lines_of(run.out))
    codes.push_back(line.substr(0, line.find(' ')));
  return codes;
}

TEST_F(TextBridge, AnOutlineMarkerIsRecordedAsItsPrimitivesAndAKernelOneAsItself) {
  ASSERT_EQ(opened, 0);
  text::start_text();
  open_plot("markers.plt", 2);
  TRIDNT(1);
  EDGE(0, 5, 0, 5);
  CLIP();
  ASSERT_EQ(create_graphics_file("outline.gra"), Status::ok);
  kernel().capture = true;
  kernel().capture_open = true;
  MRKFNT(25);
  MRKSIZ(0.2F, 0.2F);
  text::MARKER(1, 1, 65);
  EXPECT_FALSE(text::text_state().marker_text);
  // A kernel-font marker outside the clip rectangle: its record all the same, nothing drawn.
  MRKFNT(5);
  text::MARKER(9, 9, 65);
  const PageBox box = CPBNDC();
  CLOCAP();
  const auto codes = record_codes("outline.gra");
  const auto at = std::find(codes.begin(), codes.end(), "628");
  ASSERT_NE(at, codes.end());
  const std::vector<std::string> after(at + 1, codes.end());
  ASSERT_GE(after.size(), 3U);
  EXPECT_EQ(std::count(after.begin(), after.end(), "27"), 1);
  EXPECT_EQ(after[after.size() - 3], "52");  // the outline marker's clip rectangle put back
  EXPECT_EQ(after[after.size() - 2], "131");
  EXPECT_EQ(after.back(), "27");
  EXPECT_NE(std::find(after.begin(), after.end(), "917"), after.end());
  // The outline marker's cell, not its glyph's panels; of the clipped one only the point of its
  // record.
  EXPECT_NEAR(box.xmin, 0.9, 1e-5);
  EXPECT_NEAR(box.ymin, 0.9, 1e-5);
  EXPECT_NEAR(box.xmax, 9, 1e-5);
  EXPECT_NEAR(box.ymax, 9, 1e-5);
  end_plot();
}

TEST_F(TextBridge, NoDeviceScaleDrawsNothingAndSaysSo) {
  ASSERT_NO_FATAL_FAILURE(plot_with_the_font("unscaled.plt"));
  for (const float scale : {0.0F, -30000.0F, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_EQ(TXDRWO(h_run, 1, 1, scale), no_device_scale) << scale;
    for (const std::int32_t mode : {2, 3}) {
      TXPARM({.mode = mode, .thickness = 0.02F, .device_scale = scale});
      EXPECT_EQ(TXDRWF('H', 0.5F, 0.5F, 0, 1, 1), no_device_scale) << scale;
      TXRNDR({.codes = h_codes, .kind = 2, .height = 0.01F, .width = 0.01F}, 1, 1);
    }
  }
  TXPARM({});
  end_plot();
  EXPECT_THAT(panels(read_plot("unscaled.plt")), testing::IsEmpty());
}

TEST_F(TextBridge, HostileSizesAndPointsEndWithAStatus) {
  ASSERT_EQ(opened, 0);
  ASSERT_EQ(TXFNUM(25), 0);
  text::start_text();
  open_plot("hostile.plt", 2);
  TRIDNT(1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<std::int32_t> codes{'A', 'b'};
  for (const float bad : {nan, 1e30F, -1.0F, 0.0F}) {
    const TextRun run{.codes = codes, .kind = 2, .height = bad, .width = bad, .angle = bad};
    static_cast<void>(TXDRWO(run, 1, 1, 30000));
    static_cast<void>(TXDRWO({.codes = codes, .height = 0.2F, .width = 0.2F}, bad, bad, 30000));
    static_cast<void>(TXLENG('A', 0, {.kind = 1, .width = bad}));
    static_cast<void>(TXBOXS(run));
    TXPARM({.mode = 2, .thickness = bad, .device_scale = 30000});
    static_cast<void>(TXDRWF('A', bad, bad, bad, 1, 1));
    TXPARM({});
    for (const std::int32_t font : {5, 25}) {
      MRKFNT(font);
      MRKSIZ(bad, bad);
      text::MARKER(bad, bad, 65);
      MRKSIZ(0.2F, 0.2F);
      text::MARKER(bad, 1, 65);
    }
  }
  end_plot();
}

}  // namespace
}  // namespace zor::drawing::test
