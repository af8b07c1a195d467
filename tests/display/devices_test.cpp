// The device drivers, watched through the calls they make into the terminal buffer, the window
// layer, the output dispatch and the picture and marker recorders.

#include "display/kernel/devices.h"

#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "display/kernel/colours.h"
#include "display/kernel/composition.h"
#include "display/kernel/device_table.h"
#include "display/kernel/entry.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/symbol_calls.h"
#include "display/kernel/terminal_protocol.h"
#include "display/kernel/viewing.h"
#include "display/kernel_fixture.h"

namespace zor::drawing::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// These are floating values only. A driver argument that must keep its integer bit pattern is
// added with `DeviceReal::word`, as the tile test does.
std::vector<DeviceReal> reals_of(std::initializer_list<float> values) {
  std::vector<DeviceReal> reals;
  for (const float value : values)
    reals.push_back(DeviceReal::of(value));
  return reals;
}

void choose(std::int32_t model, std::int32_t variant) { NEWDEV(model, variant); }

/// A terminal device file: kernel model, emulated 4014 variant 2, and `colours` sequences.
std::string terminal_file(int kernel_model, std::string_view finish = "1 27", int colours = 4,
                          std::string_view emulated = "4014 2") {
  // Each sequence line starts with the number of codes that follow, so "2 27 12" is the two codes
  // 27 and 12. The tests recognise sequences by these values: 29 is the graphics-mode preamble,
  // 101 the erase and 102 the draw mode.
  std::string text = std::to_string(kernel_model) + "\n" + std::string(emulated) +
                     "\nF\n1.0\n2 27 12\n" + std::string(finish) +
                     "\n0\n0\n1 29\n1 31\n1 101\n1 102\n" + std::to_string(colours) + "\n";
  // Colour sequence j is 27 followed by 200 + j, so a test can tell from the last code which
  // sequence was picked: 203 is the third.
  for (int j = 1; j <= colours; ++j)
    text += "2 27 " + std::to_string(200 + j) + "\n";
  return text;
}

// Terminal output is seen in two places: `buffered()` takes codes still waiting in the kernel's
// buffer, and `sent` gathers those already handed to the output hook. `recorder` holds the output
// dispatch calls by name, and its `answers` must be filled before the device that asks for them is
// chosen.
class Devices : public KernelTest {
 protected:
  Devices() {
    terminal_hooks().output = [this](std::span<const std::int32_t> codes) {
      // Appending keeps successive sends in order, so `sent.back()` is the last code of the latest
      // one. A test that wants only later output clears `sent` first.
      sent.insert(sent.end(), codes.begin(), codes.end());
    };
  }
  /// What the terminal buffer holds, emptied.
  static std::vector<std::int32_t> buffered() { return std::exchange(terminal_state().buffer, {}); }
  Recorder recorder;
  std::vector<std::int32_t> sent;  ///< Every buffer the terminal line was given.
};

TEST_F(Devices, Tektronix4014SquareReachesThePointEncoder) {
  choose(4014, 2);
  const KernelState& k = kernel();
  EXPECT_EQ(k.device, 2);
  EXPECT_FLOAT_EQ(k.surface[0], 131.25F);
  EXPECT_FLOAT_EQ(k.surface[1], 100);
  EXPECT_FLOAT_EQ(k.device_unit_size, 27.67F);
  INCHES();
  // The factor is device units per inch: 254 / 27.67 = 9.1796.
  EXPECT_NEAR(k.units_factor, 9.1796169, 1e-5);
  TRIDNT(1);
  (void)buffered();
  MOVE(1, 1);
  // A 4014 address is split over five bytes, and high bytes that have not changed are left out.
  // For 286 the high part is 286 >> 7 = 2, the middle five bits are 7 and the low two bits are 2.
  // That gives 34 for high Y, 106 for both pairs of low bits, 103 for low Y, 34 for high X and 71
  // for low X. This draw keeps Y, so its code starts at the low-bits byte, 104.
  DRAW(5, 1);
  DRAW(5, 5);
  DRAW(1, 5);
  DRAW(1, 1);
  // The line style, one dark address and four vectors: 1 inch is address 286, 5 inches 1432.
  EXPECT_THAT(buffered(), ElementsAre(27, 96, 29, 34, 106, 103, 34, 71,  // (286, 286)
                                      104, 103, 43, 70,                  // (1432, 286)
                                      43, 96, 102, 70,                   // (1432, 1432)
                                      98, 102, 34, 71,                   // (286, 1432)
                                      34, 106, 103, 71));                // (286, 286)
}

TEST_F(Devices, TerminalDeviceFileChoosesDevice101AndItsColourSequences) {
  zor::test::write_file("T7001", terminal_file(7001));
  choose(7001, 1);
  EXPECT_EQ(kernel().device, 101);
  const auto started = buffered();
  // The next line slices off two elements, which would be undefined on a shorter buffer.
  ASSERT_GE(started.size(), 2U);
  EXPECT_THAT(std::vector(started.begin(), started.begin() + 2), ElementsAre(27, 12));
  // The file has four sequences, yet colour 7 still reaches one of them, the third.
  LINCLR(HDWCLR(7));
  EXPECT_EQ(IERRNM(1), 27011);  // the 4014 protocol has no colours of its own
  // The device preamble, the graphics-mode sequence, starts the new buffer.
  EXPECT_THAT(buffered(), ElementsAre(29, 27, 203));

  // Model 12345 is served by the file T2345, whose own first line says 2345, so the leading 1
  // takes no part in finding it.
  zor::test::write_file("T2345", terminal_file(2345));
  choose(12345, 1);
  EXPECT_EQ(kernel().device, 101);
}

TEST_F(Devices, A4010TerminalRefusesHidingButSendsItsEraseSequence) {
  zor::test::write_file("T7010", terminal_file(7010, "1 27", 4, "4010 1"));
  choose(7010, 1);
  ASSERT_EQ(kernel().device, 101);
  (void)buffered();
  REMOVE();
  EXPECT_EQ(IERRNM(1), 24011);
  // Taking the buffer here is not a send, which is why the codes of `APPEAR` below come without a
  // second 29.
  EXPECT_THAT(buffered(), ElementsAre(29, 101));
  APPEAR();
  EXPECT_EQ(IERRNM(1), 24011);
  // The draw-mode sequence, then the line colour's: device colour 1 is the first sequence; the
  // preamble starts only a buffer after a send.
  EXPECT_THAT(buffered(), ElementsAre(102, 27, 201));
}

TEST_F(Devices, DamagedTerminalFilesAreNotUsedAtAll) {
  zor::test::write_file("T7001", terminal_file(7001));
  // The closing sequence differs from the 27 of T7001, so the last code sent shows which of the
  // two files it came from.
  const std::string whole = terminal_file(7002, "3 65 66 67");
  const auto lines = zor::test::lines_of(whole);
  std::string cut;
  // Eight lines end just before "1 29", so the header is complete and the graphics sequences are
  // absent.
  for (std::size_t i = 0; i < 8; ++i)
    cut += lines[i] + "\n";
  std::string too_long = whole;
  // The count promises 60 codes where only two follow.
  too_long.replace(too_long.find("2 27 12"), 7, "60 27 12");
  std::string lettered = whole;
  lettered.replace(0, 4, "7OO2");
  std::string negative = whole;
  negative.replace(negative.find("2 27 12"), 7, "-2 27 12");
  for (const std::string& damaged : {too_long, cut, lettered, negative}) {
    // Each round starts from the good terminal again, because the failed choice before it left
    // device 0 and there would be nothing to release.
    choose(7001, 1);
    zor::test::write_file("T7002", damaged);
    sent.clear();
    choose(7002, 1);
    EXPECT_EQ(IERRNM(1), 15721);
    EXPECT_EQ(kernel().device, 0);
    // The release of the current terminal still sends its own closing sequence.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), 27);
  }
}

TEST_F(Devices, WorkstationSurfacePolylinesPolygonsAndTiles) {
  WindowRecorder window;
  choose(9999, 1);
  ASSERT_EQ(kernel().device, 100);
  EXPECT_EQ(IERRNM(1), 0);
  DDCNTL(request::resize, {}, reals_of({200, 100}));
  const KernelState& k = kernel();
  EXPECT_FLOAT_EQ(k.raster_resolution, 100);
  EXPECT_FLOAT_EQ(k.surface[0], 200);
  EXPECT_FLOAT_EQ(k.surface[1], 100);
  EXPECT_FLOAT_EQ(k.device_unit_size, 3.125F);

  // A polyline goes in device units, which the window layer scales itself.
  DDGRPH(op::polyline, std::array<std::int32_t, 1>{7}, reals_of({1.5, 2, 3, 4, 5, 6, 7}));
  ASSERT_EQ(window.polylines.size(), 1U);
  // Seven values were passed and a point takes two, so the odd 7 is dropped. The fraction of 1.5
  // survives, whereas the single draw below arrives cut to whole numbers.
  EXPECT_THAT(window.polylines[0], ElementsAre(1.5, 2, 3, 4, 5, 6));

  DDGRPH(op::move, {}, reals_of({10.7F, 20}));
  DDGRPH(op::draw, {}, reals_of({30, 40.9F}));
  ASSERT_EQ(window.lines.size(), 1U);
  EXPECT_THAT(window.lines[0], ElementsAre(10, 20, 30, 40));

  // Step 0 starts the polygon, 2 adds a vertex and 3 ends it.
  for (const std::int32_t step : {0, 2, 2, 2, 3}) {
    DDGRPH(op::polygon, std::array<std::int32_t, 1>{step}, reals_of({10, 10, 0, 0, 0, 0, 0}));
  }
  ASSERT_EQ(window.polygons.size(), 1U);
  // Eight numbers are four points from five steps. For the same steps the output drivers report
  // five, because they keep the start vertex.
  EXPECT_EQ(window.polygons[0].size(), 8U);

  // Words as they lay in memory: 16 x 2 pixels, one 32-bit word a row.
  std::vector<DeviceReal> tile = reals_of({10005, 16, 2, 2});
  // Passing 0x00FF through `reals_of` would store the bits of the float 255 instead of the
  // pattern.
  tile.push_back(DeviceReal::word(0x00FF));
  tile.push_back(DeviceReal::word(0x0F0F));
  DDGRPH(op::tile, {}, tile);
  DDGRPH(op::tile, {}, reals_of({-7, 8, 8, 0}));
  ASSERT_EQ(window.tiles.size(), 2U);
  // The pattern number loses its ten thousand here, 10005 becoming 5, and its sign in the second
  // tile, -7 becoming 7.
  EXPECT_EQ(window.tiles[0].pattern, 5);
  EXPECT_EQ(window.tiles[0].width, 16);
  EXPECT_EQ(window.tiles[0].height, 2);
  // Each 32-bit word is read low byte first, so 0x0F0F gives 0F, 0F, 0, 0.
  EXPECT_THAT(window.tiles[0].bits, ElementsAre(0xFF, 0, 0, 0, 0x0F, 0x0F, 0, 0));
  EXPECT_EQ(window.tiles[1].pattern, 7);

  // The fourth value is the count of pattern words. A count beyond the words supplied, or a
  // negative one, is refused before a tile reaches the window layer.
  DDGRPH(op::tile, {}, reals_of({5, 8, 16, 1'000'000, 1}));
  EXPECT_EQ(IERRNM(1), 22021);
  DDGRPH(op::tile, {}, reals_of({5, 8, 16, -1}));
  EXPECT_EQ(IERRNM(1), 22021);
  EXPECT_EQ(window.tiles.size(), 2U);
}

TEST_F(Devices, AWorkstationThatCannotOpenItsWindowsIsRefused) {
  // No display, and the headless screen not allowed: the window layer does not start.
  const char* display = std::getenv("DISPLAY");
  // The text is copied because changing the environment may invalidate the pointer from `getenv`;
  // afterwards `display` serves only as a flag.
  const std::string kept = display ? display : "";
  ::unsetenv("DISPLAY");
  choose(9999, 1);
  // A non-fatal check, so that the line restoring DISPLAY for later tests is still reached.
  EXPECT_EQ(IERRNM(1), 22399);
  if (display) ::setenv("DISPLAY", kept.c_str(), 1);
}

TEST_F(Devices, OutputDriversKeepTheStartVertexAndHoldPolylines) {
  recorder.answers["UPDBEG"] = {2550, 3300, 300, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5000, 0};
  choose(1041, 2);
  for (const std::int32_t step : {0, 2, 2, 2, 3}) {
    DDGRPH(op::polygon, std::array<std::int32_t, 1>{step}, reals_of({1, 1, 0, 0, 0, 0, 0}));
  }
  ASSERT_EQ(recorder.of("UPDPGN").size(), 1U);
  EXPECT_EQ(recorder.of("UPDPGN")[0].arguments[0], 5);

  // Under plot hold a polyline is not written, but the pen still ends at its last point; a
  // single draw is written all the same.
  PLTHLD(true);
  DDGRPH(op::polyline, std::array<std::int32_t, 1>{4}, reals_of({1, 1, 3, 2}));
  EXPECT_TRUE(recorder.of("UPDLIN").empty());
  EXPECT_FLOAT_EQ(kernel().device_position.x, 3);
  EXPECT_FLOAT_EQ(kernel().device_position.y, 2);
  DDGRPH(op::draw, std::array<std::int32_t, 1>{2}, reals_of({4, 2}));
  PLTHLD(false);
  ASSERT_EQ(recorder.of("UPDLIN").size(), 1U);
  // Two points at 25.5 raster units to a device unit: 3 gives 76.5, written as 76, 2 gives 51 and
  // 4 gives 102. The line starts at (3, 2), where the held polyline left the pen.
  EXPECT_THAT(recorder.of("UPDLIN")[0].arguments, ElementsAre(2, 76, 51, 102, 51));
}

TEST_F(Devices, CaptureDeviceWithoutASizeRecord) {
  choose(1040, 1);
  const KernelState& k = kernel();
  EXPECT_EQ(k.device, 106);
  EXPECT_FLOAT_EQ(k.raster_resolution, 50'000);
  EXPECT_FLOAT_EQ(k.surface[0], 100);
  EXPECT_FLOAT_EQ(k.surface[1], 100);
  // At 254 a device unit is one inch, so the surface is 100 inches each way.
  EXPECT_FLOAT_EQ(k.device_unit_size, 254);
  EXPECT_FLOAT_EQ(k.character_cell[0], 0.012F);
}

TEST_F(Devices, PictureHitDeviceCountsDrawingOperations) {
  choose(1042, 1);
  ASSERT_EQ(kernel().device, 108);
  const std::array<std::int32_t, 1> two{2};
  DDGRPH(op::move, two, reals_of({1, 1}));
  // A move alone is no match; the draw that follows is.
  EXPECT_FALSE(kernel().picture_matched);
  DDGRPH(op::draw, two, reals_of({4, 5}));
  EXPECT_TRUE(kernel().picture_matched);
  EXPECT_FLOAT_EQ(kernel().device_position.x, 4);
  EXPECT_FLOAT_EQ(kernel().device_position.y, 5);
}

class HalfSizePage : public Composition {
 public:
  [[nodiscard]] float VALPGE(PageQuery item) const override {
    return item == PageQuery::device_factor ? 2.0F : Composition::VALPGE(item);
  }
};

TEST_F(Devices, MarkerCaptureRecordsInPageUnits) {
  const HalfSizePage page;
  install_composition(&page);
  kernel().device = 109;
  // One inch in device units, so the expected values below can be read in inches.
  const float inch = 254 / kernel().device_unit_size;
  std::vector<std::vector<float>> lines;
  symbol_calls().shade_picture.line = [&](std::span<const float> xy) {
    lines.emplace_back(xy.begin(), xy.end());
  };
  std::vector<std::pair<int, float>> pens;
  symbol_calls().shade_picture.pen_first = [&](float value) { pens.emplace_back(7, value); };
  symbol_calls().shade_picture.pen_second = [&](float value) { pens.emplace_back(6, value); };
  const std::array<std::int32_t, 1> two{2};
  DDGRPH(op::move, two, reals_of({0, 0}));
  DDGRPH(op::draw, two, reals_of({inch, 0}));
  DDGRPH(op::line_width, two, reals_of({4 * inch, 6 * inch}));
  DDGRPH(43, two, reals_of({2 * inch, 0}));
  // The page and the vectors caught by reference are locals, so both hooks are removed before the
  // assertions, where a failure would return early and leave them dangling.
  install_composition(nullptr);
  symbol_calls().shade_picture = {};
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_THAT(lines[0], ElementsAre(0, 0, 0.5, 0));
  // The page factor of 2 halves everything: the width of 4 inches is recorded as 2 and operation
  // 43's 2 inches as 1. The second value, 6 inches, is not recorded.
  EXPECT_THAT(pens, ElementsAre(std::pair{7, 2.0F}, std::pair{6, 1.0F}));
}

TEST_F(Devices, EchoWritesEveryOperationToThePlotFileToo) {
  open_plot("echo.plt");
  // The output drivers take over the plot writer's surface: 174 raster units to a device unit.
  kernel().device = 107;
  kernel().model = 1041;
  kernel().echo = true;
  const std::array<std::int32_t, 1> two{2};
  DDGRPH(op::move, two, reals_of({10, 0}));
  DDGRPH(op::draw, two, reals_of({20, 0}));
  // Ends both outputs, which the dispatch shows as one `UPDEND`; the plot file is read back only
  // after this.
  end_plot();
  ASSERT_EQ(recorder.of("UPDLIN").size(), 1U);
  EXPECT_THAT(recorder.of("UPDLIN")[0].arguments, ElementsAre(2, 1740, 0, 3480, 0));
  EXPECT_EQ(recorder.of("UPDEND").size(), 1U);
  const PlotDump dump = read_plot("echo.plt");
  std::vector<int> codes;
  for (const auto& record : dump.records)
    codes.push_back(record.code);
  EXPECT_THAT(codes, ElementsAre(6, 7, 1, 1, 2, 1, 5));
  ASSERT_EQ(dump.records.size(), 7U);
  // Record 4, the one with code 2, is the draw. A device unit is 88.392 / 254 = 0.348 inch, so x =
  // 20 becomes 6.96.
  EXPECT_NEAR(dump.records[4].x, 20 * 88.392 / 254, 1e-5);
}

TEST_F(Devices, RecordingDevicesAnswerWithThePenPosition) {
  for (const std::int32_t device : {106, 108, 109}) {
    // The drivers are asked directly, without choosing a device, so the position they should
    // report is set by hand.
    kernel().device_position = {3, 4};
    const Inquiry answer = driver_of(device)->inquire(7, 1);
    ASSERT_EQ(answer.points.size(), 1U) << device;
    EXPECT_FLOAT_EQ(answer.points[0].x, 3);
    // Inquiry 5 has no points to give, and the answer is empty rather than the pen position.
    EXPECT_TRUE(driver_of(device)->inquire(5, 1).points.empty());
  }
}

}  // namespace
}  // namespace zor::drawing::test
