// Refused calls leave their error word and change nothing that the inquiry reports.

#include <cmath>
#include <functional>
#include <limits>

#include <gmock/gmock.h>

#include "display/kernel/device_table.h"
#include "display/kernel/devices.h"
#include "display/kernel/entry.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/viewing.h"
#include "display/kernel_fixture.h"

namespace zor::drawing::test {
namespace {

/// Items 1 to 51, 54 to 56 and 115 to 120 of the inquiry.
std::vector<float> inquiry_items() {
  std::vector<float> items;
  const auto add = [&](int first, int last) {
    for (int item = first; item <= last; ++item)
      items.push_back(VALOF(item));
  };
  add(1, 51);
  add(54, 56);
  add(115, 120);
  // Reading the items may itself leave an error word; clearing it means the next word read belongs
  // to the call under test. It also means that a test has to read its own word before it calls
  // this function.
  static_cast<void>(IERRNM(1));
  return items;
}

// One call that must be refused: `what` labels a failure and `word` is the error word expected,
// built from routine and error number as VGKERR does.
struct Refusal {
  const char* what;
  std::function<void()> call;
  std::int32_t word;
};

class Refusals : public KernelTest {};

TEST_F(Refusals, LeaveTheirWordAndTheState) {
  // Window, viewport and dash pattern are set to values of the test's own, so that a refused call
  // which reset or overwrote them would show up in the comparison.
  WINDOW(0, 10, 0, 10);
  VWPORT(1, 3, 1, 3);
  DASHPT(123);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The dash cases mark both ends of the range: ten digits still fit a 32-bit integer but exceed
  // the nine allowed, and the most negative integer has no positive counterpart to take digits
  // from.
  const std::vector<Refusal> refusals{
      {"window of no width", [] { WINDOW(1, 1, 0, 10); }, 5021},
      {"reversed viewport", [] { VWPORT(10, 0, 0, 10); }, 5121},
      {"degenerate edge", [] { EDGE(2, 2, 0, 10); }, 5221},
      {"scale by 0", [] { SCALE(0, 1); }, 7301},
      {"scale by NaN", [nan] { SCALE(nan, 1); }, 7301},
      {"translate by NaN", [nan] { TRANSL(0, nan); }, 7301},
      {"ten-digit dash", [] { DASHPT(1234567890); }, 11401},
      {"most negative dash", [] { DASHPT(std::numeric_limits<std::int32_t>::min()); }, 11401},
      {"cap 3", [] { PENCAP(3); }, 62951},
      {"join 3", [] { PENLJN(3); }, 62651},
      {"text cursor 0", [] { TXICUR(0); }, 13401},
      {"page units 0", [] { VGKPGU(0); }, 62051},
      {"page units NaN", [nan] { VGKPGU(nan); }, 62051},
  };
  for (const Refusal& refusal : refusals) {
    const std::vector<float> before = inquiry_items();
    refusal.call();
    // The word has to be read before inquiry_items(), which clears it.
    EXPECT_EQ(IERRNM(1), refusal.word) << refusal.what;
    EXPECT_EQ(kernel().error_class, 1) << refusal.what;
    const std::vector<float> after = inquiry_items();
    for (std::size_t i = 0; i < before.size(); ++i) {
      // NaN never compares equal to itself, so an item that was NaN beforehand would fail even
      // when unchanged.
      if (std::isnan(before[i])) continue;
      EXPECT_EQ(before[i], after[i]) << refusal.what << ", item index " << i;
    }
  }
  // Nine digits are accepted. The inquiry returns a float, which cannot hold 123456789 exactly;
  // the expected literal rounds to the same 123456792, so exact comparison works.
  DASHPT(123456789);
  EXPECT_EQ(IERRNM(1), 0);
  EXPECT_EQ(VALOF(4), 123456789.0F);
}

TEST_F(Refusals, InquiryOutsideItsItems) {
  // Items 0 and 121 lie outside the range 1 to 120, while 60 lies inside it but has no value; the
  // two cases have different words, and both return 0.
  for (const auto& [item, word] :
       std::vector<std::pair<int, int>>{{0, 3801}, {121, 3801}, {60, 3811}}) {
    EXPECT_EQ(VALOF(item), 0.0F);
    EXPECT_EQ(IERRNM(1), word) << item;
  }
}

TEST_F(Refusals, ErrorWordsAboveRoutine320) {
  // Up to routine 320 the word is routine * 100 + error. Above it the routine is reduced by 320
  // and the error raised by 50: 321 and 5 give 1 * 100 + 55 = 155, and 946 and 1 give 62600 + 51 =
  // 62651.
  for (const auto& [routine, error, word] :
       std::vector<std::tuple<int, int, int>>{{320, 5, 32005}, {321, 5, 155}, {946, 1, 62651}}) {
    VGKERR(routine, error);
    // IERRNM(0) reads the word and leaves it standing; IERRNM(1) reads and clears it, so the third
    // read finds 0.
    EXPECT_EQ(IERRNM(0), word);
    EXPECT_EQ(IERRNM(1), word);
    EXPECT_EQ(IERRNM(0), 0);
  }
}

TEST_F(Refusals, DevicesWithoutADriver) {
  NOCLIP();
  // The device number is set directly, past NEWDEV, so that each driver entry meets a device it
  // has no driver for.
  kernel().device = 5;
  MOVE(1, 1);
  EXPECT_EQ(IERRNM(1), 22035);
  EXPECT_EQ(kernel().error_class, 0);
  DDOUT(text_op::string, 1, std::array<std::int32_t, 1>{65}, {});
  EXPECT_EQ(IERRNM(1), 22235);
  DDSEND();
  EXPECT_EQ(IERRNM(1), 22835);
  DDCNTL(request::initialise, {}, {});
  EXPECT_EQ(IERRNM(1), 22335);
  // A failed initialisation drops device 5 and falls back to device 0, model 0, variant 1.
  EXPECT_EQ(kernel().device, 0);
  EXPECT_EQ(kernel().model, 0);
  EXPECT_EQ(kernel().variant, 1);

  std::int32_t model = 400;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  // Device 104, in contrast, stays selected after its initialisation fails, and later drawing
  // calls keep reporting it.
  EXPECT_EQ(kernel().device, 104);
  EXPECT_EQ(IERRNM(1), 22330);
  MOVE(1, 1);
  EXPECT_EQ(IERRNM(1), 22030);
  EXPECT_EQ(kernel().device, 104);
}

TEST_F(Refusals, PlotFileDeviceRefusesWhatItCannotDraw) {
  std::int32_t model = 1039;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  const std::array<std::int32_t, 1> none{0};
  // Here the codes passed as bare numbers (45, 40 and 8) are answered with words ending in 51, the
  // named operations show and slant with words ending in 61.
  DDGRPH(45, none, {});
  EXPECT_EQ(IERRNM(1), 29451);
  DDGRPH(op::show, none, {});
  EXPECT_EQ(IERRNM(1), 29461);
  DDCNTL(40, {}, {});
  EXPECT_EQ(IERRNM(1), 29351);
  DDOUT(8, 0, {}, {});
  EXPECT_EQ(IERRNM(1), 29551);
  DDOUT(text_op::slant, 0, {}, {});
  EXPECT_EQ(IERRNM(1), 29561);
  EXPECT_EQ(kernel().error_class, 0);
}

TEST_F(Refusals, ReleaseOfTheCaptureDeviceWithoutCapture) {
  std::int32_t model = 1040;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  // Model 0 asks NEWDEV to release the current device.
  model = 0;
  NEWDEV(model, variant);
  EXPECT_EQ(IERRNM(1), 15921);
}

TEST_F(Refusals, AModelFoundNowhereLeavesNoDevice) {
  std::int32_t model = 7777;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  EXPECT_EQ(IERRNM(1), 15721);
  EXPECT_EQ(kernel().device, 0);
  // NEWDEV takes the model by reference and sets it to 0 when the lookup fails, so the caller can
  // tell without reading the error word.
  EXPECT_EQ(model, 0);
}

TEST_F(Refusals, ModelsAreLookedUpInTheTable) {
  for (const auto& [model, variant, device] :
       std::vector<std::tuple<int, int, int>>{{4014, 1, 1},
                                              {4014, 2, 2},
                                              {4324, 1, 16},
                                              {1042, 1, 108},
                                              {9999, 6, 100},
                                              {1041, 8, 107},
                                              {5379, 6, 14},
                                              {461, 1, 18},
                                              {4014, 3, -1}}) {
    const auto found = device_of(model, variant);
    // device_of returns no value for a pair that is not in the table; -1 stands for that here, as
    // with 4014/3.
    EXPECT_EQ(found.value_or(-1), device) << model << "/" << variant;
  }
  std::int32_t model = 4324;
  std::int32_t variant = 101;
  NEWDEV(model, variant);
  // The model is rewritten through the reference: 4324 with variant 101 comes back as 4224.
  EXPECT_EQ(model, 4224);
  EXPECT_FALSE(kernel().small_variant);
}

TEST_F(Refusals, NonsenseCoordinatesEndTheirLines) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const bool clipping : {true, false}) {
    clipping ? CLIP() : NOCLIP();
    // A dash pattern is set so that the odd coordinates also pass through the dash code.
    DASHPT(-21);
    MOVE(1, 1);
    DRAW(nan, 2);
    DRAW(1e30F, 1e30F);
    DRAW(-1e30F, 3);
    // NaN would never compare equal, so the pen position is checked only after the draw to -1e30,
    // against TRAN2 of the same point.
    const DevicePoint far = TRAN2(-1e30F, 3);
    EXPECT_EQ(kernel().current.x, far.x);
    // Only the two middle points are nonsense; the line has to carry on to the good last point.
    std::vector<float> xy{1, 1, nan, nan, 1e30F, -1e30F, 2, 2};
    std::int32_t n = 4;
    LINE2(n, xy);
    DASHPT(0);
    // The pen ends where the last segment does, with clipping on or off.
    EXPECT_EQ(kernel().current.x, TRAN2(2, 2).x);
  }
}

}  // namespace
}  // namespace zor::drawing::test
