#include <array>
#include <climits>
#include <cstdlib>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "pictures.h"
#include "platform/window_system/drawing/context.h"

namespace zor::window_system {
namespace {

using test::box_places;
using test::Place;
using test::places_of;
using test::red;

struct Window : test::Window {
  std::set<Place> line(std::vector<PixelPoint> points, const Pen& pen = Pen::solid(red)) {
    context.select_pen(pen);
    context.polyline(points);
    return places_of(surface, pen.colour);
  }
};

TEST(Lines, SetThePathUpToButNotIncludingTheEnd) {
  struct Case {
    PixelPoint from;
    PixelPoint to;
    std::set<Place> expected;
  };
  const std::vector<Case> cases = {
      {{10, 10}, {50, 10}, box_places(10, 10, 50, 11)},
      {{50, 10}, {10, 10}, box_places(11, 10, 51, 11)},
      {{10, 10}, {10, 15}, box_places(10, 10, 11, 15)},
      {{0, 0}, {4, 4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {{4, 0}, {0, 4}, {{4, 0}, {3, 1}, {2, 2}, {1, 3}}},
      {{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
      {{30, 30}, {30, 30}, {}},
  };
  for (const Case& one : cases) {
    Window window;
    EXPECT_EQ(window.line({one.from, one.to}), one.expected)
        << one.from.x << "," << one.from.y << " to " << one.to.x << "," << one.to.y;
  }
}

TEST(Lines, SetEachJointOnceAndLeaveOutTheLastPoint) {
  Window window;
  window.context.set_mix(Mix::xor_pen);
  window.context.select_pen(Pen::solid(colour_of(255, 255, 0)));
  window.context.polyline(std::array{PixelPoint{10, 10}, PixelPoint{20, 10}, PixelPoint{20, 20}});
  // Yellow over white xors to blue; a joint set twice would be white again.
  std::set<Place> expected = box_places(10, 10, 20, 11);
  expected.merge(box_places(20, 10, 21, 20));
  EXPECT_EQ(places_of(window.surface, test::blue), expected);
}

TEST(Lines, ClipExactlyHoweverFarTheyReach) {
  // Each clipped line sets exactly the pixels of the unclipped one that lie in the clip.
  const std::vector<std::pair<PixelPoint, PixelPoint>> segments = {
      {{-40, 17}, {230, 83}}, {{199, 0}, {0, 99}},     {{57, 150}, {121, -50}},
      {{3, 3}, {197, 4}},     {{100, -5}, {101, 120}}, {{-7, -3}, {300, 160}},
      {{150, 60}, {20, 61}},  {{60, 99}, {140, 0}},    {{75, 25}, {125, 75}},
  };
  const PixelRect clip{50, 20, 150, 80};
  for (const auto& [from, to] : segments) {
    Window whole;
    Window clipped;
    clipped.context.set_clip(clip);
    const std::set<Place> all = whole.line({from, to});
    EXPECT_EQ(clipped.line({from, to}), test::within(all, clip)) << from.x << "," << from.y;
  }
}

// The path as the pixel rule states it, one pixel a step along the longer axis from `from`, the
// other coordinate the nearest to the true line, a half rounded away from `from`; nothing clipped.
std::set<Place> reference_path(PixelPoint from, PixelPoint to) {
  const int dx = to.x - from.x, dy = to.y - from.y;
  const bool along_x = std::abs(dx) >= std::abs(dy);
  const int major = along_x ? std::abs(dx) : std::abs(dy);
  const int minor = along_x ? std::abs(dy) : std::abs(dx);
  const int major_sign = (along_x ? dx : dy) > 0 ? 1 : -1;
  const int minor_sign = (along_x ? dy : dx) >= 0 ? 1 : -1;
  std::set<Place> path;
  for (int i = 0; i < major; ++i) {
    const int offset = (2 * i * minor + major) / (2 * major);
    const int a = major_sign * i, b = minor_sign * offset;
    path.insert(along_x ? Place{from.x + a, from.y + b} : Place{from.x + b, from.y + a});
  }
  return path;
}

PixelRect bounds_of(const std::set<Place>& places) {
  PixelRect box;
  for (const auto& [x, y] : places)
    box = box.united({x, y, x + 1, y + 1});
  return box;
}

TEST(Lines, FollowAPlainStepByStepWalkAndMarkWhatTheySet) {
  // Random segments, most of them reaching out of the window, some under a clip as well, drawn
  // with the copy mix (written straight in) and with xor (pixel by pixel through the mixes).
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> x_of(-150, 350);
  std::uniform_int_distribution<int> y_of(-100, 200);
  std::uniform_int_distribution<int> clip_x(0, 200);
  std::uniform_int_distribution<int> clip_y(0, 100);
  const Pixel yellow = colour_of(255, 255, 0);
  for (int i = 0; i < 600; ++i) {
    const PixelPoint from{x_of(random), y_of(random)}, to{x_of(random), y_of(random)};
    PixelRect limit{0, 0, 200, 100};
    Window window;
    if (i % 3 == 0) {
      const int left = clip_x(random), top = clip_y(random);
      limit = {left, top, left + clip_x(random), top + clip_y(random)};
      window.context.set_clip(limit);
    }
    const bool xor_mix = i % 2 == 1;
    if (xor_mix) window.context.set_mix(Mix::xor_pen);
    (void)window.surface.take_changed();
    window.context.select_pen(Pen::solid(xor_mix ? yellow : red));
    window.context.polyline(std::array{from, to});
    const std::set<Place> expected =
        test::within(reference_path(from, to), limit.intersected(window.surface.bounds()));
    // Yellow over white xors to blue.
    EXPECT_EQ(places_of(window.surface, xor_mix ? test::blue : red), expected)
        << from.x << "," << from.y << " to " << to.x << "," << to.y;
    EXPECT_EQ(window.surface.take_changed(), bounds_of(expected))
        << from.x << "," << from.y << " to " << to.x << "," << to.y;
  }
}

TEST(Lines, TakeHugeAndNegativeCoordinatesWhole) {
  Window window;
  EXPECT_EQ(window.line({{10, 50}, {10, 65586}}), box_places(10, 50, 11, 100));
  Window across;
  std::set<Place> diagonal;
  for (int i = 0; i < 100; ++i)
    diagonal.insert({i, i});
  EXPECT_EQ(across.line({{-1'000'000'000, -1'000'000'000}, {INT_MAX, INT_MAX}}), diagonal);
  Window shallow;
  const std::set<Place> half =
      shallow.line({{-2'000'000'000, -1'000'000'000}, {2'000'000'000, 1'000'000'000}});
  for (int x = 0; x < 200; x += 2)
    EXPECT_TRUE(half.contains({x, x / 2})) << x;
  EXPECT_EQ(half.size(), 199U);  // (199, 100) lies below the window
  Window outside;
  EXPECT_TRUE(outside.line({{INT_MIN, INT_MIN}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}}).empty());
}

TEST(Lines, WidePensEndAsTheirCapsSay) {
  struct Case {
    LineCap cap;
    int left;
    int right;
  };
  // The band of a 3-pixel pen about the path through the centres of rows 9 to 11; a flat end
  // stops at the end points' centres, a square one half the width beyond.
  for (const Case& one : {Case{LineCap::flat, 10, 50}, Case{LineCap::square, 9, 52}}) {
    Window window;
    EXPECT_EQ(window.line({{10, 10}, {50, 10}}, Pen::solid(red, 3, one.cap, LineJoin::mitre)),
              box_places(one.left, 9, one.right, 12));
  }
  Window round;
  const std::set<Place> capped = round.line({{10, 10}, {50, 10}}, Pen::solid(red, 3));
  EXPECT_TRUE(capped.contains({9, 10}) && capped.contains({50, 10}));
  EXPECT_FALSE(capped.contains({8, 10}) || capped.contains({52, 10}));
}

TEST(Lines, WidePensTurnAsTheirJoinsSay) {
  // A 5-pixel pen turning down at (30, 10): the mitre fills the outer corner up to (32, 8);
  // a bevel or a round join cuts it off, and all three cover the pixel inside the corner.
  for (const auto& [join, corner] :
       {std::pair{LineJoin::mitre, true}, std::pair{LineJoin::bevel, false},
        std::pair{LineJoin::round, false}}) {
    Window window;
    const std::set<Place> band =
        window.line({{10, 10}, {30, 10}, {30, 30}}, Pen::solid(red, 5, LineCap::flat, join));
    EXPECT_EQ(band.contains({32, 8}), corner) << static_cast<int>(join);
    EXPECT_TRUE(band.contains({31, 9}));
  }
}

TEST(Lines, WidePensCoverEachPixelOnce) {
  // Xored once over black, every pixel the pen covers turns white, however its pieces overlap.
  const std::vector<PixelPoint> path = {{20, 20}, {80, 70}, {100, 20}, {30, 60}, {150, 50}};
  for (const LineJoin join : {LineJoin::round, LineJoin::bevel, LineJoin::mitre}) {
    Window copied;
    const std::set<Place> covered = copied.line(path, Pen::solid(red, 9, LineCap::round, join));
    Window xored;
    xored.surface.fill(xored.surface.bounds(), black);
    xored.context.set_mix(Mix::xor_pen);
    EXPECT_EQ(xored.line(path, Pen::solid(white, 9, LineCap::round, join)), covered);
  }
}

TEST(Lines, MixWithThePixelsUnder) {
  constexpr Pixel under = colour_of(0x12, 0x34, 0x56);
  constexpr Pixel pen = colour_of(0xF0, 0x0F, 0xFF);
  struct Case {
    Mix mix;
    Pixel expected;
  };
  for (const Case& one : {Case{Mix::copy_pen, pen}, Case{Mix::invert, colour_of(0xED, 0xCB, 0xA9)},
                          Case{Mix::xor_pen, colour_of(0xE2, 0x3B, 0xA9)},
                          Case{Mix::not_xor_pen, colour_of(0x1D, 0xC4, 0x56)}}) {
    Window window;
    window.surface.fill(window.surface.bounds(), under);
    window.context.set_mix(one.mix);
    window.context.select_pen(Pen::solid(pen));
    window.context.polyline(std::array{PixelPoint{5, 5}, PixelPoint{6, 5}});
    EXPECT_EQ(window.surface.at(5, 5), one.expected) << static_cast<int>(one.mix);
    // Twice restores what was there for the mixes that are their own inverse.
    window.context.polyline(std::array{PixelPoint{5, 5}, PixelPoint{6, 5}});
    if (one.mix != Mix::copy_pen) {
      EXPECT_EQ(window.surface.at(5, 5), under);
    }
  }
}

TEST(Lines, DrawOnlyWithinTheWindowsVisibleArea) {
  // A child's context: its (0, 0) at (4, 22) of the surface, drawing only within its client.
  Surface surface(208, 144, white);
  DrawingContext client(surface, {4, 22}, {4, 22, 204, 122});
  client.select_pen(Pen::solid(red));
  client.polyline(std::array{PixelPoint{-10, 10}, PixelPoint{300, 10}});
  EXPECT_EQ(places_of(surface, red), box_places(4, 32, 204, 33));
  EXPECT_EQ(client.drawable(), (PixelRect{0, 0, 200, 100}));
  EXPECT_EQ(surface.take_changed(), surface.bounds());  // a new surface is wholly changed
  client.polyline(std::array{PixelPoint{0, 1}, PixelPoint{3, 1}});
  EXPECT_EQ(surface.take_changed(), (PixelRect{4, 23, 7, 24}));
}

}  // namespace
}  // namespace zor::window_system
