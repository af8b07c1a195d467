/*
 * Checks geometry against figures that can be worked out by hand: crossings of segments, distances
 * to edges, the rings and the inside of a face, the reading of records and the clipping of edges
 * to a window. Apart from the first two tests, the calls get their edges from tables written just
 * before. write_diamond lays out edge, face and ring tables that refer to each other by row
 * number, and the tests on faces start from it. Damaged input has to give no answer, or a failed
 * status with the output left as it was, along with a diagnostic.
 */
#include "app/vpfsplit/primitives/clipping.h"
#include "app/vpfsplit/primitives/rings.h"
#include "app/vpfsplit/primitives/spatial_queries.h"
#include "vpf_test.h"

namespace zor::vpf {
namespace {

using Primitives = VpfTest;
using Values = std::vector<double>;

TEST_F(Primitives, SegmentsCross) {
  struct Case {
    Segment a, b;
    std::optional<Point> crossing, intersection;
  };
  // The two functions differ here on segments of one line that overlap: segment_crossing gives an
  // end of the shared stretch, (4, 4) where (2, 2) to (4, 4) is shared, and segment_intersection
  // gives nothing. In the last case the lines would meet at (2, 2), but the first segment ends at
  // (1, 1), so neither gives a point.
  for (const Case& c :
       std::vector<Case>{{{{0, 0}, {4, 4}}, {{0, 4}, {4, 0}}, Point{2, 2}, Point{2, 2}},
                         {{{1, 0}, {1, 4}}, {{0, 3}, {4, 3}}, Point{1, 3}, Point{1, 3}},
                         {{{0, 0}, {4, 2}}, {{2, -5}, {2, 5}}, Point{2, 1}, Point{2, 1}},
                         {{{0, 0}, {4, 4}}, {{2, 2}, {6, 6}}, Point{4, 4}, {}},
                         {{{1, 0}, {1, 4}}, {{1, 6}, {1, 2}}, Point{1, 2}, {}},
                         {{{1, 0}, {1, 4}}, {{2, 0}, {2, 4}}, {}, {}},
                         {{{0, 0}, {1, 1}}, {{0, 4}, {4, 0}}, {}, {}}}) {
    EXPECT_EQ(segment_crossing(c.a, c.b), c.crossing);
    EXPECT_EQ(segment_intersection(c.a, c.b), c.intersection);
  }
}

TEST_F(Primitives, DegreesKeepTheirSign) {
  // -0.51 has no whole degrees that could carry its sign, so the minutes must. 12.9999999999 is
  // less than a millionth of a second short of 13, where rounding the seconds can carry over into
  // the degrees.
  for (const double degrees : {-0.51, -10.5, 0.51, 12.9999999999, -0.9999999999}) {
    EXPECT_NEAR(dms_to_degrees(degrees_to_dms(degrees)), degrees, 1e-7);
  }
  EXPECT_EQ(degrees_to_dms(-0.5).minutes, -30);
}

TEST_F(Primitives, DistanceIsToTheFootOrTheNearerEnd) {
  Rows edges;
  add_edge(edges, {-10, 0, 10, 0});
  add_edge(edges, {-1, 1, 1, -1});
  add_edge(edges, {3, 3});
  // The perpendicular to a nearly level edge is nearly vertical, but still meets it.
  add_edge(edges, {-10, 0, 10, 0.00001});
  write_table("edg", edge_columns, edges);
  const auto distance = [](Point point, int edge) {
    return edge_table_distance(point, edge, "edg", DistanceUnits::kilometres).value();
  };
  // The length in kilometres of one degree of a great circle on a sphere with a radius of 6371 km.
  constexpr double degree = 111.1949;
  EXPECT_NEAR(distance({0, 1}, 1), degree, 1e-3);
  // The foot of the perpendicular would lie at x = 12, past the end of the edge at x = 10, so the
  // end counts, two degrees away.
  EXPECT_NEAR(distance({12, 0}, 1), 2 * degree, 1e-3);
  EXPECT_NEAR(distance({0.1, 0.1}, 2), 0.14142 * degree, 1e-3);
  // An edge of one point has no segment to measure to. The answer is a null number and not an
  // empty optional, on which value() would throw.
  EXPECT_EQ(distance({0, 0}, 3), null_float);
  EXPECT_NEAR(distance({0, 1}, 4), degree, 1e-2);
}

/// Face 2 is a diamond. Edge 2 joins it to the hole that edge 3 bounds; edge 4 is another hole.
void write_diamond(int start_edge) {
  const auto edge = [](int id, int from, int to, int right, int left, int right_edge, int left_edge,
                       Values points) {
    return Row{id,    from, to, local(right), local(left), local(right_edge), local(left_edge),
               points};
  };
  // The faces must fit the direction of the points. Edge 1 runs clockwise and has face 2 on its
  // right, inside; edge 4 runs the other way round and has face 2 on its right, outside the hole.
  // Edge 2 lies within face 2 and has it on both sides.
  write_table("c/edg", edge_columns,
              {edge(1, 1, 1, 2, 1, 2, 1, {0, 5, 5, 10, 10, 5, 5, 0, 0, 5}),
               edge(2, 1, 2, 2, 2, 3, 1, {0, 5, 2, 5}),
               edge(3, 2, 2, 3, 2, 3, 2, {2, 5, 3, 6, 4, 5, 3, 4, 2, 5}),
               edge(4, 3, 3, 2, 4, 4, 4, {6, 4, 7, 4, 7, 6, 6, 6, 6, 4})});
  write_table("c/fac", "ID=I,1 RING_PTR=I,1", {{1, 1}, {2, 2}});
  // Ring 2 is the one that face 2 points to. Its start_edge decides whether the walk begins on the
  // rim (1) or on the joining edge (2); ring 3 is the hole that no edge joins to the rim.
  write_table("c/rng", "ID=I,1 FACE_ID=I,1 START_EDGE=I,1",
              {{1, 1, 1}, {2, 2, start_edge}, {3, 2, 4}});
}

TEST_F(Primitives, RingsAndPointsOfAFaceWithHoles) {
  for (const int start_edge : {1, 2}) {
    write_diamond(start_edge);
    auto edges = vpf_open_table("c/edg");
    auto faces = vpf_open_table("c/fac");
    auto rings = vpf_open_table("c/rng");
    EdgeCache cache(*edges);
    // Both starts must give the same rings. Edge 2 has face 2 on each side and so bounds nothing:
    // it drops out, and the walk falls apart into the rim and the hole. Edge 3 has face 2 on its
    // left, so it is walked backwards and stands as -3.
    EXPECT_EQ(create_polygon_boundary(*faces, *rings, cache, 2), (PolygonBoundary{{1}, {-3}, {4}}));
    EXPECT_THAT(build_polygon_ring(cache, {-3}),
                ElementsAre(Point{2, 5}, Point{3, 4}, Point{4, 5}, Point{3, 6}));

    // (1, 5) lies on the joining edge, which does not count as a boundary, and (5, 5) is level
    // with corners of the rim and of the first hole, where a ray passes through vertices.
    for (const Point inside : {Point{9, 5}, {1, 5}, {5, 5}, {5, 6}, {4, 4}, {5, 9}}) {
      EXPECT_EQ(face_table_contains_point(inside, 2, "c/fac"), true) << inside.x << inside.y;
    }
    // Beside the top vertex, at its height, each of its two edges counts alike: as the vertex
    // itself, not as the ray moved half an edge down would meet them.
    for (const Point outside :
         {Point{-1, 5}, {11, 5}, {3, 5}, {6.5, 5}, {1, 10}, {4, 10}, {6, 10}, {1, 0}}) {
      EXPECT_EQ(face_table_contains_point(outside, 2, "c/fac"), false) << outside.x << outside.y;
    }
  }
  // A face without a row gives no answer, which differs from false.
  EXPECT_EQ(face_table_contains_point({5, 5}, 9, "c/fac"), std::nullopt);
}

// An edge with a coordinate that is not a finite number is damage: there is no answer, and the
// diagnostic names the edge and its table.
TEST_F(Primitives, ACoordinateThatIsNotFiniteLeavesNoAnswer) {
  for (const double bad :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    write_diamond(1);
    Rows edges = read_table("c/edg");
    // The points are one flat list of x and y, so index 2 is the x of the second point.
    std::get<Values>(edges[3][points])[2] = bad;
    write_table("c/edg", edge_columns, edges);
    std::string said = diagnostics_of([] {
      EXPECT_EQ(face_table_contains_point({5, 5}, 2, "c/fac"), std::nullopt);
      EXPECT_EQ(edge_table_distance({5, 5}, 4, "c/edg", DistanceUnits::miles), std::nullopt);
      // Damage in row 4 leaves the distance to edge 3 alone: its corner (4, 5) is one degree away,
      // about 69 miles.
      EXPECT_THAT(edge_table_distance({5, 5}, 3, "c/edg", DistanceUnits::miles),
                  ::testing::Optional(::testing::Lt(100)));
    });
    EXPECT_EQ(said,
              "Row 4 of <c/edg> holds a coordinate that is not a finite number\n"
              "Row 4 of <c/edg> holds a coordinate that is not a finite number\n");
  }
  write_diamond(1);
  for (const Point point :
       {Point{std::nan(""), 5}, Point{5, -std::numeric_limits<double>::infinity()}}) {
    EXPECT_EQ(diagnostics_of([&] {
                EXPECT_EQ(face_table_contains_point(point, 2, "c/fac"), std::nullopt);
                EXPECT_EQ(edge_table_distance(point, 1, "c/edg", DistanceUnits::miles),
                          std::nullopt);
              }),
              "face_contains_point: the point is not a finite number\n"
              "edge_row_distance: the point is not a finite number\n");
  }
}

TEST_F(Primitives, Records) {
  const PointTransform shift = [](Point& point) { point.x += 100; };
  write_table("edg", "ID=I,1 RIGHT_FACE=S,1 LEFT_FACE=K,1 RIGHT_EDGE=I,1 COORDINATES=Z,*",
              {{1, 7, across(4, 5, 6), 8, Values{1, 2, 3, 4, 5, 6}}});
  auto edges = vpf_open_table("edg");
  EdgeRecord edge = edge_record_next(*edges, shift).value();
  // A face in a column of type S is not taken over, and the record has 1 in place of the 7. The K
  // column gives the first number of its triplet, and the left edge, for which there is no column,
  // is 0.
  EXPECT_THAT((std::array{edge.right_face, edge.left_face, edge.right_edge, edge.left_edge}),
              ElementsAre(1, 4, 8, 0));
  // The third number of each point is dropped. A call past the last point gives that point again,
  // so the count of points has to end a loop, not the value returned.
  EXPECT_THAT((std::array{edge_coord_next(edge), edge_coord_next(edge), edge_coord_next(edge)}),
              ElementsAre(Point{101, 2}, Point{104, 5}, Point{104, 5}));
  EXPECT_FALSE(edge_record_next(*edges));

  write_table("end", "ID=I,1 CONTAINING_FACE=I,1 COORDINATE=C,1 STRING=T,* SHAPE_LINE=B,*",
              {{1, 9, Values{1, 2}, "Ford", Values{3, 4}}});
  auto table = vpf_open_table("end");
  EXPECT_EQ(node_record_at(1, *table)->containing_face, 9);
  EXPECT_EQ(node_record_at(1, *table, shift)->point, (Point{101, 2}));
  EXPECT_EQ(text_record_at(1, *table)->text, "Ford");
  EXPECT_THAT(text_record_at(1, *table)->shape_line, ElementsAre(Point{3, 4}));
}

TEST_F(Primitives, ClippingKeepsTheColumnsOwnType) {
  fs::create_directory("out");
  for (const std::string columns :
       {"ID=I,1 N=I,1 COORDINATES=C,*", "ID=I,1 N=I,1 COORDINATES=B,*"}) {
    write_table("in/edg", columns,
                {{1, 10, Values{-5, 2, 15, 2}},
                 {2, 20, Values{-5, 5, 5, 5, 15, 5}},
                 {3, 30, Values{2, 8, 2, 12, 6, 12, 6, 10}}},
                std::endian::big);
    // The corners may come in any order. Edge 1 crosses the window with both its points outside
    // and leaves no row. Edge 3 leaves the window and comes back to touch its border, which makes
    // two rows that share the 30 and get new IDs; the second has the same point twice.
    ASSERT_EQ(clip_edge_table("in/", {10, 0}, {0, 10}, "out/"), Status::ok);
    EXPECT_EQ(read_table("out/edg"), (Rows{{1, 20, Values{0, 5, 5, 5, 10, 5}},
                                           {2, 30, Values{2, 8, 2, 10}},
                                           {3, 30, Values{6, 10, 6, 10}}}));
  }
  // The cut at x = 0 is halfway from -5 to 5, so the third number becomes 150, halfway from 100 to
  // 200.
  write_table("in/edg", "ID=I,1 COORDINATES=Y,*", {{4, Values{-5, 5, 100, 5, 5, 200}}});
  ASSERT_EQ(clip_edge_table("in/", {0, 0}, {10, 10}, "out/"), Status::ok);
  EXPECT_EQ(read_table("out/edg"), (Rows{{1, Values{0, 5, 150, 5, 5, 200}}}));

  fs::create_directories("dir/edg");
  const test::Snapshot before = test::snapshot();
  // out/../IN/ is another spelling of the input directory, so it must be recognised as the same
  // table before anything is written.
  for (const auto& [output, said] : std::map<std::string, std::string>{
           {"out/../IN/", "<in/edg> cannot be both"}, {"dir/", "<dir/edg> cannot be replaced"}}) {
    EXPECT_THAT(diagnostics_of([&] {
                  EXPECT_EQ(clip_edge_table("in/", {0, 0}, {10, 10}, output), Status::failed);
                }),
                HasSubstr(said));
    EXPECT_EQ(test::snapshot(), before);
  }
}

// A window or an edge point that is not a finite number has no place to cut: the run says so and
// leaves the output as it was.
TEST_F(Primitives, ClippingRefusesWhatIsNotAFiniteNumber) {
  constexpr double infinite = std::numeric_limits<double>::infinity();
  const double not_a_number = std::nan("");
  struct Case {
    Values points;
    Point corner;
    std::string said;
  };
  fs::create_directory("out");
  write_table("out/edg", "ID=I,1 COORDINATES=B,*", {{1, Values{1, 1, 2, 2}}});
  for (const Case& c :
       std::vector<Case>{{{5, 5, infinite, infinite}, {10, 10}, "Row 2 of <in/edg>"},
                         {{-infinite, 5, 5, 5}, {10, 10}, "Row 2 of <in/edg>"},
                         {{5, 5, 6, 6}, {not_a_number, 10}, "corner of the window"},
                         {{5, 5, 6, 6}, {10, infinite}, "corner of the window"}}) {
    // Row 1 can be clipped, so where row 2 is bad the run fails after a row that was in order, and
    // still must not have touched out/edg.
    write_table("in/edg", "ID=I,1 COORDINATES=B,*", {{1, Values{1, 1, 2, 2}}, {2, c.points}});
    const test::Snapshot before = test::snapshot();
    std::string said = diagnostics_of([&] {
      EXPECT_EQ(clip_edge_table("in/", {0, 0}, c.corner, "out/"), Status::failed);
    });
    EXPECT_THAT(said, HasSubstr(c.said));
    EXPECT_THAT(said, HasSubstr("not a finite number"));
    EXPECT_EQ(test::snapshot(), before);
  }
}

}  // namespace
}  // namespace zor::vpf
