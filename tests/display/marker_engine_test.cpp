// The marker engine with the marker primitives and overposting recorded; values by hand from
// limits 0..10 by 0..10 and the extent 0..100 by 0..50, so one map unit is 0.1 page units.
#include "display/maps/marker_engine.h"

#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/kernel/colours.h"
#include "display/maps/canvases.h"
#include "display/maps/label_calls.h"
#include "display/maps/leaders.h"
#include "display/maps/maps.h"
#include "display/maps/overposting.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/symbol_windows.h"
#include "display/maps/text_calls.h"
#include "display/maps_fixture.h"

namespace zor::drawing::test {
namespace {

using namespace zor::drawing::maps;
using ::testing::ElementsAre;

// The fixture sets up a symbol of two layers and puts recording functions in place of the marker,
// arrow and template calls, so that a test calls `CMARK` and compares what reached them. Points go
// in as map units and markers come out in page units. Tables, hooks and overposting state are
// global, and the destructor resets them for the next test. The last test needs no map and works
// without the fixture.
constexpr int symbol = 4;

class MarkerEngineTest : public MapsTest {
 protected:
  MarkerEngineTest() {
    reset_symbol_tables();
    MAPLMT(0, 0, 10, 10);
    MAPEXT(0, 0, 100, 50);
    EXPECT_EQ(CUNITS(3), Status::ok);
    MarkerTable& t = cmkcmn();
    // The layers differ in size, angle and character, so a recorded value tells which one it came
    // from. The widest x, 0.2, is the second layer's and the widest y, 0.1, the first's.
    t.rows[1] = {
        .size = {0.1F, 0.1F}, .angle = 10, .font = 1, .layer = 1, .character = 70, .owner = symbol};
    t.rows[2] = {.size = {0.2F, 0.05F},
                 .angle = 20,
                 .font = 1,
                 .layer = 2,
                 .character = 71,
                 .owner = symbol};
    t.count = 2;
    t.first_row[symbol] = 1;
    t.scale_x = t.scale_y = 1;
    CMKSYM(symbol);
    LabelCalls& calls = label_calls();
    calls.arrow = [this](std::span<const double> xy, float, float, std::int32_t, std::int32_t,
                         std::int32_t) { arrows.emplace_back(xy.begin(), xy.end()); };
    calls.template_put = [this](std::string_view, std::span<const float> x,
                                std::span<const float> y) {
      marked.push_back({{x.begin(), x.end()}, {y.begin(), y.end()}});
      return put_status;
    };
  }
  ~MarkerEngineTest() override {
    // The hooks hold `this`, so they have to go before the fixture does.
    text_calls().marker = nullptr;
    reset_symbol_tables();
    ovpcmn() = {};
    label_calls() = {};
  }

  struct Shape {
    std::vector<float> x, y;
  };
  std::vector<std::vector<double>> arrows;
  std::vector<Shape> marked;
  std::int32_t put_status = 0;

  [[nodiscard]] const std::vector<std::vector<double>>& markers() const { return drawn_; }

  Recorder recorder;
  std::vector<std::vector<double>> drawn_;
  // The flag exists for its initialiser, which runs in member order: after `recorder` and `drawn_`
  // are built and before the constructor's body.
  const bool recording_ = [this] {
    text_calls().marker = [this](float x, float y, std::int32_t number) {
      drawn_.push_back({x, y, static_cast<double>(number)});
    };
    return true;
  }();
};

TEST_F(MarkerEngineTest, DrawsEveryLayerWithItsOwnOrTheGivenCharacter) {
  // Character 65 replaces that of both layers; 0 leaves each its own, 70 and 71.
  CMARK(50, 25, 65);
  CMARK(50, 25, 0);
  const auto drawn = markers();
  ASSERT_EQ(drawn.size(), 4U);
  EXPECT_THAT(drawn[0], ElementsAre(5, 2.5, 65));
  EXPECT_THAT(drawn[1], ElementsAre(5, 2.5, 65));
  EXPECT_EQ(drawn[2][2], 70);
  EXPECT_EQ(drawn[3][2], 71);
}

TEST_F(MarkerEngineTest, KindWideOffsetMovesThePageAndTheLeaderReturns) {
  cmkcmn().offset_x = 0.1F;
  // Leaders with an arrow in no line symbol: the arrow head shows the leader's points.
  leader_settings() = {.leaders = 1, .arrows = 1};
  CMARK(50, 25, 0);
  // The fixture's destructor does not reset the leader settings, so the test does it.
  leader_settings() = {};
  const auto drawn = markers();
  ASSERT_FALSE(drawn.empty());
  EXPECT_NEAR(drawn[0][0], 5.1, 1e-6);
  EXPECT_NEAR(drawn[0][1], 2.5, 1e-6);
  ASSERT_EQ(arrows.size(), 1U);
  EXPECT_NEAR(arrows[0][0], 51.0, 1e-6);  // map units: from the moved point
  EXPECT_NEAR(arrows[0][2], 50.0, 1e-9);  // back to the point
}

TEST_F(MarkerEngineTest, OverpostingTestsTheWidestLayersAtTheAngleOfTheSecond) {
  OverpostState& o = ovpcmn();
  o.active = {0, 1};
  o.name = "T" + std::string(29, ' ');
  o.box = {0, 0, 20, 20};
  CMARK(50, 25, 0);
  ASSERT_EQ(marked.size(), 1U);
  ASSERT_EQ(marked[0].x.size(), 5U);
  // The lower-left corner of the 0.2 by 0.1 box, turned 20 degrees about (5, 2.5).
  EXPECT_NEAR(marked[0].x[0], 5 - 0.1 * std::cos(0.3490659) + 0.05 * std::sin(0.3490659), 1e-6);
  // The corner lies at (-0.1, -0.05) from the centre before the turn, and 0.3490659 is 20 degrees
  // in radians.
  EXPECT_NEAR(marked[0].y[0], 2.5 - 0.1 * std::sin(0.3490659) - 0.05 * std::cos(0.3490659), 1e-6);
  EXPECT_EQ(markers().size(), 2U);

  recorder.calls.clear();
  drawn_.clear();
  // A status other than 0 from the template call keeps both layers from being drawn.
  put_status = 3;  // refused
  CMARK(50, 25, 0);
  EXPECT_TRUE(markers().empty());
}

TEST_F(MarkerEngineTest, LayersOfATwoCanvasDrawingSeeTheLoopOff) {
  window_calls().select_canvas = [](std::int32_t window) {
    (void)CANCUR(window);
    return 0;
  };
  ASSERT_EQ(CANCIN(2, 1, nullptr).canvas, 2);
  MAPLMT(0, 0, 10, 10);
  // Twice the extent on the same limits halves the scale: map x 50 falls at 5 on the first canvas
  // and at 2.5 on this one.
  MAPEXT(0, 0, 200, 100);
  ASSERT_EQ(CUNITS(3), Status::ok);
  ASSERT_EQ(CANKUR(1), Status::ok);
  std::vector<double> loop_flags;
  std::vector<double> xs;
  // This takes the place of the fixture's recorder and holds local variables by reference; the
  // destructor drops it before another test could call it.
  text_calls().marker = [&](float x, float, std::int32_t) {
    loop_flags.push_back(VALCAN(3));
    xs.push_back(x);
  };
  CMARK(50, 25, 0);
  // Two layers on two canvases make four calls, both layers on one canvas before the next. The
  // flag reads 0 during each and is 1 again afterwards.
  EXPECT_THAT(loop_flags, ElementsAre(0, 0, 0, 0));
  EXPECT_THAT(xs, ElementsAre(5, 5, 2.5, 2.5));
  EXPECT_EQ(VALCAN(3), 1);
  EXPECT_EQ(VALCAN(2), 1);
}

TEST_F(MarkerEngineTest, ColourWithoutASymbolChangesNothingAndMarksNoWindow) {
  // The windows are told of symbol 0, which no window of a kind shows.
  SYMRST();
  symcmn().slots[0] = {.window = 5, .kind = 2};
  CMKSYM(0);
  CMKCLR(5);
  EXPECT_FALSE(symcmn().slots[0].redraw);
  SYMRST();
  CMKSYM(symbol);
  // The selector limits the colour to layer 2, so row 1 must keep its own.
  cmkcmn().selector = 2;
  CMKCLR(5);
  EXPECT_EQ(cmkcmn().rows[2].colour, HDWCLR(5));
  EXPECT_NE(cmkcmn().rows[1].colour, HDWCLR(5));
}

TEST(Overposting, QueryAndBitHooks) {
  ovpcmn() = {};
  EXPECT_FALSE(QOVPST());
  ovpcmn().active = {0, 1, 0};
  EXPECT_TRUE(QOVPST());
  ovpcmn() = {};

  const auto bitmap = BITCRE();
  ASSERT_EQ(BITSET(*bitmap, 3, true), zor::Status::ok);
  // Being static, the counter can be reached by the lambdas without a capture.
  static int asked = 0;
  bit_hook_register(4, BitTest{[](std::int32_t, std::int32_t) { return ++asked, 0; }});
  EXPECT_TRUE(bit_get_hooked(3, *bitmap));
  // The hook under 4 was not asked for this bitmap, but the one under 1 is, and its 0 wins over
  // the set bit. Hence one call in all, and the stored bit shows again once the hook is taken out.
  bit_hook_register(1, BitTest{[](std::int32_t, std::int32_t) { return ++asked, 0; }});
  EXPECT_FALSE(bit_get_hooked(3, *bitmap));
  EXPECT_EQ(asked, 1);
  bit_hook_register(1, nullptr);
  EXPECT_TRUE(bit_get_hooked(3, *bitmap));
}

}  // namespace
}  // namespace zor::drawing::test
