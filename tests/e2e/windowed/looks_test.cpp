// How the windows of a macro look, judged by screenshots against the window system's own
// metrics: its colours (button face 192 grey, shadow 128 grey, ink black, selection navy on
// white), its form grid (cells 8 by 15 pixels in rows of 23 after a gap of 2) and its marks
// (13-pixel check boxes and radio circles). No window manager moves what is judged.

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/windowed/session.h"

namespace zor::test {
namespace {

using testing::Rgb;

constexpr Rgb face{192, 192, 192};
constexpr Rgb shadow{128, 128, 128};
constexpr Rgb ink{0, 0, 0};
constexpr Rgb white{255, 255, 255};
constexpr Rgb selection{0, 0, 128};

class Looks : public Windowed {
 protected:
  Looks() : Windowed(XServer::Manager::none) {}
};

/// The rows from `top` down, at most `rows` of them, that hold ink between `left` and `right`.
std::vector<int> inked_rows(const testing::Screenshot& shot, int left, int right, int top,
                            int rows) {
  std::vector<int> inked;
  for (int y = top; y < top + rows; ++y) {
    for (int x = left; x < right; ++x) {
      if (shot.at(x, y) == ink) {
        inked.push_back(y);
        break;
      }
    }
  }
  return inked;
}

TEST_F(Looks, APopUpListWritesItsEntriesInALegibleCourier) {
  start("&terminal 9999\n&s a [getchoice red green]\n");
  const auto popup = window_sized(326, 216);
  ASSERT_TRUE(popup);
  const auto shot = server_.screenshot();
  // Down the middle past the caption and the frame to the list's white inside.
  int inside = popup->y;
  while (inside < popup->y + popup->height && shot.at(popup->x + 163, inside) != white)
    ++inside;
  ASSERT_LT(inside, popup->y + 100);
  // "red" is the first line: Courier's smallest size has a 13-pixel cell, whose d rises about 8
  // pixels above the base line; an 8-pixel cell would give it 5.
  const auto rows = inked_rows(shot, popup->x + 10, popup->x + 316, inside, 13);
  ASSERT_FALSE(rows.empty());
  int run = 1;
  while (run < static_cast<int>(rows.size()) && rows[run] == rows[0] + run)
    ++run;
  EXPECT_GE(run, 8);
  EXPECT_LE(run, 11);
}

TEST_F(Looks, RadioButtonsAreRoundWithTheirLabelsInInk) {
  write_file("c.menu", "7\nColour %col\n%col CHOICE cl red R green G blue B\n");
  start("&terminal 9999\n&s cl R\n&menu c.menu\n");
  const auto form = window("Form");
  ASSERT_TRUE(form);
  // The first radio button stands at column 8 of row 1 (left 56, top 2, 23 high): its mark of
  // 13 pixels is centred in it, from (56, 7) to (68, 19). The form is judged once the chosen
  // one's dot is drawn.
  const int left = form->x + 56, top = form->y + 7;
  testing::Screenshot shot;
  (void)testing::eventually(
      [&] {
        shot = server_.screenshot();
        return shot.at(left + 6, top + 6) == ink;
      },
      milliseconds(100));
  EXPECT_EQ(shot.at(left, top), face) << "a square's corner";
  EXPECT_EQ(shot.at(left + 6, top), shadow) << "the circle's top";
  EXPECT_EQ(shot.at(left + 2, top + 6), white) << "inside the circle";
  EXPECT_EQ(shot.at(left + 6, top + 6), ink) << "the dot of the chosen one";
  // Its label starts 4 pixels right of the mark, in ink, none of it grey, though the field is
  // not the current one.
  int inked = 0, greyed = 0;
  for (int y = top; y < top + 13; ++y) {
    for (int x = left + 17; x < left + 40; ++x) {
      inked += shot.at(x, y) == ink ? 1 : 0;
      greyed += shot.at(x, y) == shadow ? 1 : 0;
    }
  }
  EXPECT_GT(inked, 10);
  EXPECT_EQ(greyed, 0);
}

TEST_F(Looks, TheMenuItemUnderThePointerIsLit) {
  write_file("p.menu",
             "8\n&begin_menu\n&begin_block \"File\"\n&menuitem \"Open\" &type open\n"
             "&menuitem \"Close\" &type close\n&end_block\n&end_menu\n");
  start("&terminal 9999\n&menu p.menu\n");
  const auto bar = window("Pulldown");
  ASSERT_TRUE(bar);
  // The pulldown opens under File with items 18 pixels high, the first from 22 to 40 of the bar's
  // client area; its items are written 16 pixels in from its frame of 2, 3 pixels from the bar's
  // left.
  click(*bar, 25, 9);
  const int x = bar->x + 8, open_y = bar->y + 31, close_y = bar->y + 49;
  // Each item is judged once one is lit.
  testing::Screenshot shot;
  const auto lit = [&](int y) {
    return testing::eventually(
        [&] {
          shot = server_.screenshot();
          return shot.at(x, y) == selection;
        },
        milliseconds(100));
  };
  point_at(bar->x + 40, open_y);
  (void)lit(open_y);
  EXPECT_EQ(shot.at(x, open_y), selection);
  EXPECT_EQ(shot.at(x, close_y), face);
  point_at(bar->x + 40, close_y);
  (void)lit(close_y);
  EXPECT_EQ(shot.at(x, open_y), face);
  EXPECT_EQ(shot.at(x, close_y), selection);
  click(*bar, 40, close_y - bar->y);
  EXPECT_EQ(output_with("close"), "close\n");
}

TEST_F(Looks, APicksCrosshairAppearsWhereThePointerIs) {
  // The workstation canvas on white, its units its pixels; its frame's client area lies at (4,
  // 22) on the screen, under a menu bar of 18 pixels and 18 more of its frame.
  write_file("pick", "VKWININIT 1\nVGKTRANS 1 0 0 1 0 0 1 0 0 1 0 0\nGETPICKLOCATION\n");
  point_at(1000, 900);
  setenv("CANVASCOLOR", "white", 1);
  const int driver = server_.start({(program_directory() / "canvas_driver").string(), "pick"},
                                   std::filesystem::absolute("picked").string());
  unsetenv("CANVASCOLOR");
  const auto canvas = window("CANVAS_DRIVER");
  ASSERT_TRUE(canvas);
  const int top = canvas->y + 60, bottom = canvas->y + 400;
  // A column of ink but where the horizontal line crosses it, drawn over twice.
  const auto column_inked = [&](const testing::Screenshot& shot, int x) {
    int inked = 0;
    for (int y = top; y < bottom; ++y)
      inked += shot.at(x, y) == ink ? 1 : 0;
    return inked >= bottom - top - 1;
  };
  // Before the pointer comes, no line stands anywhere: not at the canvas's left edge, once the
  // canvas is drawn white.
  testing::Screenshot shot;
  (void)testing::eventually(
      [&] {
        shot = server_.screenshot();
        return shot.at(canvas->x, canvas->y + 200) == white;
      },
      milliseconds(100));
  EXPECT_FALSE(column_inked(shot, canvas->x));
  EXPECT_EQ(shot.at(canvas->x, canvas->y + 200), white);
  // With it, the crosshair (white in exclusive or over white) runs down through it.
  const int x = canvas->x + 296, y = canvas->y + 228;
  point_at(x, y);
  (void)testing::eventually(
      [&] {
        shot = server_.screenshot();
        return column_inked(shot, x) || column_inked(shot, x - 1);
      },
      milliseconds(100));
  EXPECT_TRUE(column_inked(shot, x) || column_inked(shot, x - 1));
  EXPECT_EQ(shot.at(canvas->x, canvas->y + 200), white);
  server_.run({"xdotool", "click", "1"});
  EXPECT_EQ(XServer::wait(driver), 0);
}

}  // namespace
}  // namespace zor::test
