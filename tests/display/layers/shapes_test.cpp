/*
 * Checks layer shapes in memory, with no layer or file behind them: how they are created from
 * points, put into ring order, buffered and turned into bytes. Most tests start from
 * LAYER_ShapeCreate, which gives an empty result for input it cannot use, and pass the shape on to
 * the operation under test. Donuts are built by hand as a LayerShape instead, in the order that
 * LAYER_ShapeNormalize expects to find.
 */
#include "display/layers/shapes/shapes.h"

#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zor::layers {
namespace {

using ::testing::ElementsAreArray;

TEST(LayerShapes, PolygonsCloseAndBoxesTakeTwoCorners) {
  const std::vector<Point> open = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
  // The ring is closed by repeating its first point, so 4 points become 5; the ring below that is
  // closed already keeps its 4.
  const auto polygon = LAYER_ShapeCreate(ShapeKind::polygon, open);
  ASSERT_TRUE(polygon);
  EXPECT_EQ(polygon->count(), 5);
  EXPECT_EQ(polygon->points.back(), open.front());
  EXPECT_EQ(polygon->extent, (Box{0, 0, 4, 4}));
  const std::vector<Point> closed = {{0, 0}, {0, 4}, {4, 4}, {0, 0}};
  EXPECT_EQ(LAYER_ShapeCreate(ShapeKind::polygon, closed)->count(), 4);
  EXPECT_FALSE(LAYER_ShapeCreate(ShapeKind::box, std::span(closed).first(3)));
  const std::vector<Point> corners = {{1, 2}, {3, 4}};
  EXPECT_EQ(LAYER_ShapeCreate(ShapeKind::box, corners)->type, ShapeType::box);
  EXPECT_FALSE(LAYER_ShapeCreate(ShapeKind::line, {}));
  // A kind outside the enumeration is refused even though the two corners are good points.
  EXPECT_FALSE(LAYER_ShapeCreate(static_cast<ShapeKind>(7), corners));

  std::vector<Point> room(4);
  // There is room for 4 points and the polygon has 5: status 1 says so, and the count is the
  // number needed, not the number that fits.
  const ShapePoints got = LAYER_ShapeGetPoints(*polygon, room);
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.count, 5);
  EXPECT_EQ(room[0], (Point{}));
}

TEST(LayerShapes, ServerDonutsTakeTheInterfaceOrder) {
  const Point f{0, 0};
  const std::vector<Point> a = {f, {0, 10}, {10, 10}, {10, 0}, f};
  const std::vector<Point> b = {{2, 2}, {2, 3}, {3, 2}, {2, 2}};
  const std::vector<Point> c = {{6, 6}, {6, 7}, {7, 7}, {7, 6}, {6, 6}};
  LayerShape donut{.type = ShapeType::donut};
  // The rings are laid end to end, each closed on its own first point, with nothing else to mark
  // where one stops.
  for (const auto* ring : {&a, &b, &c})
    donut.points.insert(donut.points.end(), ring->begin(), ring->end());
  ASSERT_EQ(LAYER_ShapeNormalize(donut), 0);
  // Each ring is reversed in place, and after each hole the outer ring's first point f is
  // repeated: 5 + (4 + 1) + (5 + 1) = 16 points.
  std::vector<Point> expected(a.rbegin(), a.rend());
  expected.insert(expected.end(), b.rbegin(), b.rend());
  expected.push_back(f);
  expected.insert(expected.end(), c.rbegin(), c.rend());
  expected.push_back(f);
  EXPECT_THAT(donut.points, ElementsAreArray(expected));
  EXPECT_EQ(donut.count(), 16);
  EXPECT_EQ(donut.first_ring_count, 5);

  LayerShape broken{.type = ShapeType::donut};
  // The second ring never returns to (2, 2). The first ring is sound, yet the shape must come back
  // wholly unchanged.
  broken.points = {f, {0, 10}, {10, 10}, f, {2, 2}, {2, 3}, {3, 2}};
  const LayerShape before = broken;
  EXPECT_EQ(LAYER_ShapeNormalize(broken), -1);
  EXPECT_EQ(broken, before);
}

TEST(LayerShapes, APointBuffersToACircleAroundIt) {
  const std::vector<Point> centre = {{5, 5}};
  const auto circle = LAYER_ShapeBuffer(*LAYER_ShapeCreate(ShapeKind::point, centre), 10, 0.1);
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->type, ShapeType::polygon);
  EXPECT_LE(circle->count(), 361);
  // The width is twice the distance of 10, give or take what the chords cut off.
  EXPECT_NEAR(circle->extent.xmax - circle->extent.xmin, 20, 0.01);
  EXPECT_NEAR(circle->extent.ymax - circle->extent.ymin, 20, 0.01);
  EXPECT_NEAR(circle->label.x, 5, 1e-9);
  EXPECT_NEAR(circle->label.y, 5, 1e-9);

  const std::vector<Point> line = {{0, 0}, {10, 0}};
  const auto band = LAYER_ShapeBuffer(*LAYER_ShapeCreate(ShapeKind::line, line), 2, 0);
  ASSERT_TRUE(band);
  // The band reaches 0.002 further than the distance of 2 on either side.
  EXPECT_NEAR(band->extent.ymax, 2.002, 1e-6);
  EXPECT_NEAR(band->extent.ymin, -2.002, 1e-6);
  EXPECT_FALSE(LAYER_ShapeBuffer(*LAYER_ShapeCreate(ShapeKind::box, line), 2, 0));
  // A line of one point has no side to offset: there is no buffer, not a polygon of no points.
  const std::vector<Point> one = {{3, 3}};
  EXPECT_FALSE(LAYER_ShapeBuffer(*LAYER_ShapeCreate(ShapeKind::line, one), 2, 0));
}

TEST(LayerShapes, RecordsKeepPointsValuesAndRanges) {
  const std::vector<Point> points = {{0, 0}, {10, 0}, {10, 10}};
  auto shape = *LAYER_ShapeCreate(ShapeKind::line, points);
  shape.first_values = std::vector<double>{3, -1, 7};
  shape.label = {1.5, 2.5};
  // The range is worked out from the three values, so it has to be filled in before the shape is
  // written and compared with the one read back.
  LAYER_ShapeExtent(shape);
  EXPECT_EQ(shape.first_range, (ValueRange{-1, 7}));
  std::string bytes;
  write_shape(shape, bytes);
  // A record is 112 fixed bytes, 16 for each point and 8 for each value, here 184.
  ASSERT_EQ(bytes.size(), 112U + 3 * 16 + 3 * 8);
  // The record opens with two big-endian integers, the second being the point count. The length 8
  // is given because the literal holds zero bytes.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\0\0\0\2\0\0\0\3", 8));
  ByteReader in(bytes, std::endian::big);
  const auto back = read_shape(in);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, shape);

  // One cut falls inside the fixed part, the other a single byte before the end of the last value.
  for (std::size_t cut : {std::size_t{50}, bytes.size() - 1}) {
    ByteReader short_in(std::string_view(bytes).substr(0, cut), std::endian::big);
    EXPECT_FALSE(read_shape(short_in)) << cut;
  }
  std::string huge = bytes.substr(0, 112);
  // Bytes 4 to 7 now claim 2147483647 points with none behind them, so the count must be checked
  // against what is left to read.
  huge.replace(4, 4, std::string("\x7f\xff\xff\xff", 4));
  ByteReader huge_in(huge, std::endian::big);
  EXPECT_FALSE(read_shape(huge_in));
}

}  // namespace
}  // namespace zor::layers
