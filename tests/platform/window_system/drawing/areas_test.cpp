/*
 * Checks which pixels filled polygons, boxes, ellipses and focus frames set when drawn through a
 * DrawingContext onto a Surface. Most tests draw in one colour, collect the places that hold it
 * and compare them with a set built by a plain rule. The local Window has no pen and a blue brush,
 * so blue marks filled pixels until a test selects something else. Colour stays on a surface
 * between calls, which is why separate figures mostly get a fresh Window. Expected places are in
 * surface coordinates, while corners and clips are in the context's own.
 */
#include <array>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "pictures.h"
#include "platform/window_system/drawing/context.h"

namespace zor::window_system {
namespace {

using test::blue;
using test::box_places;
using test::green;
using test::Place;
using test::places_of;
using test::red;

// With no pen, a polygon's edge pixels come from the fill rule alone. polygon() returns the blue
// on the whole surface, not just what the last call added, so reuse a window only where earlier
// blue is absent or wanted.
struct Window : test::Window {
  Window() {
    context.select_pen(Pen::none());
    context.select_brush(Brush::solid(blue));
  }
  std::set<Place> polygon(std::vector<PixelPoint> points) {
    context.polygon(points);
    return places_of(surface, blue);
  }
};

/// Rows of 0xAA and 0x55 in turn: a bit set where x + row is even.
MonoBitmap checkers() {
  const std::uint8_t rows[] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0,
                               0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  return {8, 8, rows};
}

TEST(Areas, FillThePixelsWhoseCentresLieInside) {
  Window box;
  const std::set<Place> filled = box.polygon({{20, 20}, {60, 20}, {60, 60}, {20, 60}});
  EXPECT_EQ(filled, box_places(20, 20, 60, 60));
  EXPECT_EQ(filled.size(), 1600U);
  // The centres of (x, y) with x + y = 7 lie on the long side, which is outside.
  Window triangle;
  std::set<Place> below;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x + y <= 6; ++x)
      below.insert({x, y});
  EXPECT_EQ(triangle.polygon({{0, 0}, {8, 0}, {0, 8}}), below);
  Window nothing;
  EXPECT_TRUE(nothing.polygon({{5, 5}, {50, 5}}).empty());
  EXPECT_TRUE(nothing.polygon({{5, 5}, {50, 5}, {90, 5}}).empty());
}

TEST(Areas, TakeTheEvenOddInside) {
  // A box wound twice round: the inner box, inside twice, is outside.
  Window window;
  // The step from (10, 10) in to (20, 20) and the closing edge back out run along the same line. A
  // row crosses both at the same spot, so they cancel and leave no seam across the ring.
  const std::set<Place> ring = window.polygon({{10, 10},
                                               {50, 10},
                                               {50, 50},
                                               {10, 50},
                                               {10, 10},
                                               {20, 20},
                                               {40, 20},
                                               {40, 40},
                                               {20, 40},
                                               {20, 20}});
  std::set<Place> expected = box_places(10, 10, 50, 50);
  for (const Place& hole : box_places(20, 20, 40, 40))
    expected.erase(hole);
  EXPECT_EQ(ring, expected);
  Window star;
  const std::set<Place> points = star.polygon({{100, 5}, {124, 85}, {60, 35}, {140, 35}, {76, 85}});
  EXPECT_FALSE(points.contains({100, 50}));  // the pentagon in the middle
  EXPECT_TRUE(points.contains({100, 20}) && points.contains({70, 38}));
}

TEST(Areas, TakeHugeAndNegativeCoordinatesWhole) {
  Window all;
  EXPECT_EQ(
      all.polygon({{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}}),
      box_places(0, 0, 200, 100));
  // Half the plane below the line through (0, 0) and (2, 1), far beyond the window.
  Window half;
  const std::set<Place> under = half.polygon({{-2'000'000'000, -1'000'000'000},
                                              {2'000'000'000, 1'000'000'000},
                                              {-2'000'000'000, 1'000'000'000}});
  // The centre of (2y, y) is at x = 2y + 0.5, while the sloping side crosses that row at 2y + 1,
  // so x = 2y is still filled and x = 2y + 1 is not.
  std::set<Place> expected;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      if (x <= 2 * y) expected.insert({x, y});
  EXPECT_EQ(under, expected);
  Window far;
  EXPECT_TRUE(far.polygon({{INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}, {0, INT_MAX - 1}}).empty());
  Window round;
  round.context.ellipse({INT_MIN, INT_MIN, INT_MAX, INT_MAX});
  EXPECT_EQ(places_of(round.surface, blue), box_places(0, 0, 200, 100));
  // Moved by the context's origin past what an int holds.
  Surface surface(200, 100, white);
  DrawingContext shifted(surface, {1000, 1000}, surface.bounds());
  shifted.select_pen(Pen::none());
  shifted.select_brush(Brush::solid(blue));
  shifted.polygon(std::array{PixelPoint{INT_MAX, INT_MAX}, PixelPoint{INT_MIN, INT_MAX},
                             PixelPoint{INT_MIN, INT_MIN}});
  // The origin moves both coordinates by 1000, so the long side still runs along x = y. It is a
  // right-hand side, and a centre lying on it is outside, hence x < y and not x <= y.
  std::set<Place> left_of_diagonal;
  for (const auto& [x, y] : box_places(0, 0, 200, 100))
    if (x < y) left_of_diagonal.insert({x, y});
  EXPECT_EQ(places_of(surface, blue), left_of_diagonal);
}

TEST(Areas, RepeatPatternsFromTheContextsOrigin) {
  // Clear bits in the text colour, set ones in the background colour, counted from the client's
  // corner at (4, 22) of its window.
  Surface surface(208, 144, white);
  DrawingContext client(surface, {4, 22}, {4, 22, 204, 122});
  client.select_pen(Pen::none());
  client.select_brush(Brush::pattern(checkers()));
  client.set_text_colour(green);
  client.set_background_colour(red);
  client.polygon(std::array{PixelPoint{100, 40}, PixelPoint{140, 40}, PixelPoint{140, 80},
                            PixelPoint{100, 80}});
  std::set<Place> even;
  std::set<Place> odd;
  // Places are taken back to client coordinates before their parity is read: surface (104, 62) is
  // client (100, 40), an even sum, so it shows the red background colour.
  for (const auto& [x, y] : box_places(104, 62, 144, 102))
    ((x - 4 + y - 22) % 2 == 0 ? even : odd).insert({x, y});
  EXPECT_EQ(places_of(surface, red), even);
  EXPECT_EQ(places_of(surface, green), odd);
}

/// Whether the centre of pixel (x, y) lies inside `points` by the even-odd rule, worked out
/// alone: an edge counts when the centre's row lies in [upper end, lower end) and the centre
/// lies on or right of the edge there. In halves of a pixel, so that every centre is whole.
bool centre_inside(const std::vector<PixelPoint>& points, int x, int y) {
  // Doubling makes corners even and centres odd, so a centre's row never passes through a corner
  // and the arithmetic stays exact.
  const std::int64_t cx = 2 * std::int64_t{x} + 1;
  const std::int64_t cy = 2 * std::int64_t{y} + 1;
  bool inside = false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    PixelPoint a = points[i];
    PixelPoint b = points[(i + 1) % points.size()];
    // With a as the upper end, by - ay is positive for an edge that passes the row test, so the
    // inequality below can be multiplied by it without turning round. Level edges have ay == by
    // and fail that test.
    if (a.y > b.y) std::swap(a, b);
    const std::int64_t ay = 2 * std::int64_t{a.y}, by = 2 * std::int64_t{b.y};
    if (cy < ay || cy >= by) continue;
    const std::int64_t ax = 2 * std::int64_t{a.x}, bx = 2 * std::int64_t{b.x};
    // Asks whether the edge's x on this row is at most cx, without dividing. For the edge (8, 0)
    // to (0, 8) and pixel (3, 4) it gives (16 - 7) * 16 + 9 * (0 - 16) = 0, so the edge counts.
    // The side (0, 0) to (0, 8) counts as well, and two crossings leave the pixel outside.
    if ((ax - cx) * (by - ay) + (cy - ay) * (bx - ax) <= 0) inside = !inside;
  }
  return inside;
}

TEST(Areas, FillRandomPolygonsAsAPlainPixelByPixelTest) {
  // Random rings crossing themselves, most reaching out of the window, some far out (where the
  // crossings are worked out more widely), some under a clip, drawn through a moved origin in a
  // solid colour, in a pattern of odd size and with xor.
  std::mt19937 random(4711);
  std::uniform_int_distribution<int> corners(3, 24);
  std::uniform_int_distribution<int> x_of(-60, 220);
  std::uniform_int_distribution<int> y_of(-40, 130);
  std::uniform_int_distribution<int> far_of(-3'000'000, 3'000'000);
  const std::uint8_t rows[] = {0xA8, 0, 0x60, 0, 0x98, 0};
  const MonoBitmap pattern(5, 3, rows);
  // 3 is no multiple of the pattern's width 5, nor 7 of its height 3, so a pattern counted from
  // the surface's corner instead of this origin would give wrong pixels.
  constexpr PixelPoint origin{3, 7};
  // Paint, clip and far corner go by i modulo 3, 4 and 5, which share no factor, so 240 rounds
  // meet each combination four times.
  for (int i = 0; i < 240; ++i) {
    std::vector<PixelPoint> points(static_cast<std::size_t>(corners(random)));
    for (PixelPoint& point : points)
      point = {x_of(random), y_of(random)};
    if (i % 5 == 4) points[1] = {far_of(random), far_of(random)};
    Surface surface(170, 110, white);
    DrawingContext context(surface, origin, surface.bounds());
    PixelRect limit = surface.bounds();
    // The clip is set in the context's coordinates, but limit is compared with surface pixels, so
    // it is then moved by the origin and cut to the surface. Its sides are drawn independently:
    // left may be 150 and right 60, in which case no pixel passes the test below and the surface
    // must stay white.
    if (i % 4 == 1) {
      limit = {x_of(random) / 2 + 40, y_of(random) / 2 + 30, x_of(random) / 2 + 90,
               y_of(random) / 2 + 70};
      (void)context.set_clip(limit);
      limit = PixelRect{limit.left + origin.x, limit.top + origin.y, limit.right + origin.x,
                        limit.bottom + origin.y}
                  .intersected(surface.bounds());
    }
    const int paint = i % 3;
    context.select_pen(Pen::none());
    context.select_brush(paint == 1 ? Brush::pattern(pattern) : Brush::solid(blue));
    context.set_text_colour(green);
    context.set_background_colour(red);
    if (paint == 2) context.set_mix(Mix::xor_pen);
    context.polygon(points);
    int wrong = 0;
    for (int y = 0; y < surface.height(); ++y) {
      for (int x = 0; x < surface.width(); ++x) {
        Pixel expected = white;
        const bool in_limit =
            x >= limit.left && x < limit.right && y >= limit.top && y < limit.bottom;
        if (in_limit && centre_inside(points, x - origin.x, y - origin.y)) {
          // Adding 5 and 9, multiples of the pattern's width and height, keeps % off negative
          // numbers left of and above the origin: x = 0 gives (0 - 3 + 5) % 5 = 2, the column on
          // which -3 falls when the pattern repeats.
          expected = paint == 0                                                   ? blue
                     : paint == 2                                                 ? (white ^ blue)
                     : pattern.at((x - origin.x + 5) % 5, (y - origin.y + 9) % 3) ? red
                                                                                  : green;
        }
        if (surface.at(x, y) != expected) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "polygon " << i << " of " << points.size() << " corners";
  }
}

TEST(Areas, StayWithinTheClip) {
  Window window;
  window.context.set_clip(PixelRect{30, 30, 45, 90});
  EXPECT_EQ(window.polygon({{20, 20}, {60, 20}, {60, 60}, {20, 60}}), box_places(30, 30, 45, 60));
  window.context.set_clip(std::nullopt);
  window.context.fill_rectangle({0, 0, 10, 10}, Brush::solid(blue));
  EXPECT_EQ(places_of(window.surface, blue).size(), 15U * 30 + 100);
}

TEST(Areas, ClipExactly) {
  // Each clipped figure sets exactly the pixels of the whole one that lie in the clip.
  const PixelRect clip{37, 23, 151, 71};
  // The third figure fits inside the clip, so its fill is uncut and just its stroke reaches over.
  // The last is a sliver whose long sides move one row in 199 columns, so a tiny error in where
  // they cross a row would shift the end of a run by many pixels.
  const std::vector<std::vector<PixelPoint>> figures = {
      {{-30, 90}, {120, -40}, {250, 95}},
      {{100, 5}, {124, 85}, {60, 35}, {140, 35}, {76, 85}},
      {{40, 24}, {41, 70}, {150, 71}, {149, 23}},
      {{0, 50}, {199, 49}, {199, 51}},
  };
  for (const auto& points : figures) {
    Window whole;
    const std::set<Place> all = whole.polygon(points);
    Window clipped;
    clipped.context.set_clip(clip);
    std::set<Place> inside;
    for (const auto& [x, y] : all)
      if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
        inside.insert({x, y});
    EXPECT_EQ(clipped.polygon(points), inside) << points.size();
    Window stroked;
    // A wide pen reaches 3.5 pixels to either side of its path, and further at mitres, so a
    // segment outside the clip can still cover pixels inside it.
    stroked.context.select_pen(Pen::solid(red, 7, LineCap::square, LineJoin::mitre));
    stroked.context.polyline(points);
    Window stroked_clipped;
    stroked_clipped.context.set_clip(clip);
    stroked_clipped.context.select_pen(Pen::solid(red, 7, LineCap::square, LineJoin::mitre));
    stroked_clipped.context.polyline(points);
    EXPECT_EQ(places_of(stroked_clipped.surface, red),
              test::within(places_of(stroked.surface, red), clip))
        << points.size();
  }
}

TEST(Areas, OutlineBoxesOnTheirBorder) {
  Window window;
  window.context.select_pen(Pen::solid(red));
  window.context.select_brush(Brush::solid(blue));
  window.context.rectangle({60, 60, 20, 20});  // corners either way round
  std::set<Place> border = box_places(20, 20, 60, 60);
  const std::set<Place> inside = box_places(21, 21, 59, 59);
  for (const Place& place : inside)
    border.erase(place);
  EXPECT_EQ(places_of(window.surface, red), border);
  EXPECT_EQ(places_of(window.surface, blue), inside);
  Window huge;
  huge.context.select_pen(Pen::solid(red, 3));
  huge.context.rectangle({INT_MIN, INT_MIN, INT_MAX, INT_MAX});
  EXPECT_EQ(places_of(huge.surface, blue), box_places(0, 0, 200, 100));
  Window empty;
  empty.context.select_pen(Pen::solid(red));
  empty.context.rectangle({20, 20, 20, 60});
  EXPECT_TRUE(places_of(empty.surface, red).empty());
  Window thin;
  thin.context.select_pen(Pen::solid(red));
  thin.context.set_mix(Mix::xor_pen);
  thin.context.rectangle({20, 20, 21, 22});  // one column: each pixel set once, so red xor white
  EXPECT_EQ(places_of(thin.surface, colour_of(0, 255, 255)), box_places(20, 20, 21, 22));
}

TEST(Areas, DrawEllipsesWithinTheirBox) {
  Window filled;
  filled.context.ellipse({0, 0, 10, 10});
  const std::set<Place> disc = places_of(filled.surface, blue);
  EXPECT_TRUE(disc.contains({5, 0}) && disc.contains({0, 5}) && disc.contains({9, 4}));
  EXPECT_FALSE(disc.contains({0, 0}) || disc.contains({9, 9}) || disc.contains({10, 5}));
  for (const auto& [x, y] : disc)
    EXPECT_TRUE(disc.contains({9 - x, y}) && disc.contains({x, 9 - y}));
  Window outline;
  outline.context.select_pen(Pen::solid(red));
  outline.context.select_brush(Brush());
  outline.context.ellipse({0, 0, 10, 10});
  const std::set<Place> ring = places_of(outline.surface, red);
  EXPECT_TRUE(ring.contains({0, 5}) && ring.contains({5, 0}) && ring.contains({9, 5}));
  EXPECT_FALSE(ring.contains({5, 5}) || ring.contains({0, 0}));
  for (const Place& place : ring)
    EXPECT_TRUE(disc.contains(place));
}

TEST(Areas, FocusFramesComeAndGo) {
  Window window;
  window.context.focus_frame({5, 5, 15, 15});
  const std::set<Place> dots = places_of(window.surface, black);
  EXPECT_TRUE(dots.contains({5, 5}) && dots.contains({7, 5}) && dots.contains({14, 6}));
  EXPECT_FALSE(dots.contains({6, 5}) || dots.contains({10, 10}));
  // The border of a 10 by 10 box has 4 * 10 - 4 = 36 pixels, and those with x + y even are set,
  // which makes 18.
  EXPECT_EQ(dots.size(), 18U);
  window.context.focus_frame({5, 5, 15, 15});
  EXPECT_TRUE(places_of(window.surface, black).empty());
}

}  // namespace
}  // namespace zor::window_system
