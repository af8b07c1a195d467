// A list of line symbols in a symbol window of a private X server, with and without a window
// manager: where its lines lie on the screen, and what a click at a height picks.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/kernel/colours.h"
#include "display/kernel/device_table.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/symbol_windows.h"
#include "display/startup.h"
#include "display/symbols/colour_models.h"
#include "harness/x_server.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/windows/windows.h"
#include "platform/window_system/x11/x_display.h"
#include "window/canvases/canvas_record.h"
#include "window/on_x/settle.h"
#include "window/scroll_windows/bitmap_scroll.h"
#include "window/startup/startup.h"
#include "window/wrappers/wrappers.h"

namespace zor::drawing {
namespace {

namespace ws = window_system;
using testing::Rgb;
using testing::XServer;

std::int64_t plain(const ws::Message& message) { return ws::default_procedure(message); }

constexpr Rgb white{255, 255, 255}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255},
    magenta{255, 0, 255};

/// Line symbols 1, 2, 3 and 7, plain and of no width, in colours of their own, and the heights of
/// their lines above the list's foot: from 0.04 inches up each takes a gap of 0.25 with its line in
/// the middle, the highest number lowest.
Rgb colour_of(int symbol) {
  switch (symbol) {
    case 1: return red;
    case 2: return green;
    case 3: return blue;
    default: return magenta;
  }
}
const std::vector<std::pair<int, double>> shown{{7, 0.165}, {3, 0.415}, {2, 0.665}, {1, 0.915}};

// The pixels, worked out by hand. A canvas's shorter side m is 100 device units and a device unit
// is (m / 32) / 2.54 hundredths of an inch, so an inch is f = 8128 / m units; a unit is m / 100
// pixels, so an inch is 81.28 pixels on any canvas. The list, 1.04 inches high, is
// trunc(1.04 x 81.28) = 84 rows, counted down from the top: a height y shows on row
// 84 - trunc(81.28 y): 0.915 row 10, 0.665 row 30, 0.415 row 51, 0.165 row 71.
constexpr double inch = 81.28;
constexpr int list_rows = 84;

class SymbolWindowOnX : public ::testing::TestWithParam<XServer::Manager> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.running());
    ::setenv("ZORWINDOWSTATS", "off", 1);
    ::setenv("CANVASCOLOR", "white", 1);
    ws::set_display_opener(ws::open_x_display);
    start_display();
    std::int32_t model = 9999, variant = 1;
    NEWDEV(model, variant);
    maps::reset_symbol_tables();
    maps::SYMRST();
    const std::vector<Rgb> colours{{255, 0, 0}, {0, 255, 0}, {0, 0, 255},  {0, 0, 0},
                                   {0, 0, 0},   {0, 0, 0},   {255, 0, 255}};
    for (const int n : {1, 2, 3, 7})
      line_symbol(n, colours[static_cast<std::size_t>(n - 1)]);
    if (!ws::class_registered("SymbolOwner")) {
      ASSERT_TRUE(ws::register_class({.name = "SymbolOwner", .procedure = plain}));
    }
    owner_ = window::xl_CreateWindow("SymbolOwner", "Symbols",
                                     window::Style::overlapped_window | window::Style::visible,
                                     {300, 100, 600, 500}, {});
    ASSERT_TRUE(owner_);
  }
  void TearDown() override {
    (void)window::bmscroll_destroy_all(owner_);
    (void)ws::destroy_window(owner_);
    maps::SYMRST();
    maps::reset_symbol_tables();
    std::int32_t model = 0, variant = 1;
    NEWDEV(model, variant);
    window::VKWINCLOSE(1);
    ws::install_display(nullptr);
    ws::set_display_opener(nullptr);
  }

  /// A plain line symbol of no width in a colour of its own.
  static void line_symbol(int n, Rgb c) {
    maps::LineTable& t = maps::clncmn();
    const auto scaled = [](std::uint8_t v) {
      return static_cast<std::int16_t>(32000 - v * 32000 / 255);
    };
    const ColorRecord colour =
        symbols::ColourFields{
            .cyan = scaled(c.red), .magenta = scaled(c.green), .yellow = scaled(c.blue)}
            .record();
    t.first_row[n] = n;
    t.rows[static_cast<std::size_t>(n)] =
        maps::LineRow{.type = 8, .layer = 1, .owner = n, .colour = colour};
    t.count = std::max(t.count, n);
  }
  void settle() const { window::settle(server_); }

  XServer server_{GetParam()};
  testing::DisplayNamed named_{server_};
  window::Window owner_;
};

/// The screen row of a height of the list, inches above its foot, as the header works it out.
int row_of(double inches) {
  return list_rows - static_cast<int>(static_cast<float>(inches * inch));
}

TEST_P(SymbolWindowOnX, LinesLieWhereTheLayoutPutsThemAndAClickPicksBySight) {
  ASSERT_EQ(row_of(0.915), 10);
  ASSERT_EQ(row_of(0.165), 71);
  const window::Window list = window::bmscroll_create(owner_, 7, {10, 10, 210, 260}, 1);
  ASSERT_TRUE(list);
  std::int16_t canvas = 0;
  ASSERT_EQ(window::bmscroll_get_canvas(owner_, 7, canvas), 1);
  ASSERT_EQ(maps::SYMOPN(1, "1-3,7", 1, 1, canvas), 0);
  maps::SYMDRW(canvas);
  settle();
  EXPECT_NEAR(maps::symcmn().slots[0].height, 1.04, 1e-9);
  const ws::PackedPoint origin = *ws::client_origin(list);
  // The column halfway along the lines, clear of the numbers at their left.
  const int column = origin.x + 120;
  const auto colour_at = [&](const testing::Screenshot& shot, int row) {
    return shot.at(column, origin.y + row);
  };
  const testing::Screenshot shot = server_.screenshot();
  for (const auto& [symbol, height] : shown) {
    const int row = row_of(height);
    EXPECT_EQ(colour_at(shot, row), colour_of(symbol)) << symbol;
    EXPECT_EQ(colour_at(shot, row - 2), white) << symbol;
    EXPECT_EQ(colour_at(shot, row + 2), white) << symbol;
  }
  EXPECT_EQ(colour_at(shot, 0), white);
  EXPECT_EQ(colour_at(shot, list_rows - 1), white);

  // A click picks the symbol whose box holds the height: 7 below 0.29 inches, 3 above.
  const auto click = [&](int row) {
    ASSERT_EQ(server_.run({"xdotool", "mousemove", std::to_string(column),
                           std::to_string(origin.y + row), "click", "1"}),
              0);
    settle();
  };
  click(row_of(0.28));
  EXPECT_EQ(maps::SYMWIN(canvas), 7);
  click(row_of(0.32));
  EXPECT_EQ(maps::SYMWIN(canvas), 3);
  // Below the list nothing is picked and the choice stays.
  click(list_rows + 20);
  EXPECT_EQ(maps::SYMWIN(canvas), 3);
  EXPECT_EQ(maps::SYMPCK(canvas, 0, 1.2), -1);

  // Symbol 7 turns green: marked, then redrawn on the screen; a symbol not shown marks nothing.
  maps::SYMFLS(0);
  line_symbol(7, green);
  maps::SYMUPD(1, 7);
  EXPECT_TRUE(maps::symcmn().slots[0].redraw);
  maps::SYMFLS(1);
  settle();
  EXPECT_FALSE(maps::symcmn().slots[0].redraw);
  EXPECT_EQ(colour_at(server_.screenshot(), row_of(0.165)), green);
  maps::SYMUPD(1, 5);
  EXPECT_FALSE(maps::symcmn().slots[0].redraw);
}

INSTANTIATE_TEST_SUITE_P(Managers, SymbolWindowOnX,
                         ::testing::Values(XServer::Manager::none, XServer::Manager::openbox));

}  // namespace
}  // namespace zor::drawing
