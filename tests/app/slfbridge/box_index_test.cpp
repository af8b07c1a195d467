/*
 * Checks an index over boxes by asking which of them meet a given box and which nest with it, and
 * comparing the answers with lists written by hand or found by looking at every box. index_of
 * builds the index from a vector, and each query passes a count, so that only boxes before that
 * position are considered. find and find_nested fill the caller's vector and are compared without
 * regard to order, while find_all_nested returns ordered pairs, or nothing when there are more
 * than its limit.
 */
#include "app/slfbridge/import/box_index.h"

#include <random>

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace zor::slf {
namespace {

using testing::UnorderedElementsAreArray;

// The callback refers to the caller's vector, so that vector has to outlive every call of it.
BoxIndex index_of(const std::vector<Box>& boxes) {
  return {boxes.size(), [&](std::size_t i) -> const Box& { return boxes[i]; }};
}

struct Query {
  Box box;
  std::size_t count;
  std::vector<std::size_t> meeting;
  std::vector<std::size_t> nested;  ///< holding the box or within it
};

TEST(BoxIndex, FindsTheBoxesThatMeetOneOrNestWithItAmongTheFirst) {
  // A row of unit squares side by side, a tall one across them, a point, and one around the first.
  const std::vector<Box> boxes = {{0, 0, 1, 1},      {1, 0, 2, 1}, {2, 0, 3, 1},
                                  {0.5, -5, 0.5, 5}, {7, 7, 7, 7}, {-1, -1, 1.5, 1.5}};
  const BoxIndex index = index_of(boxes);
  const Query queries[] = {
      {{1, 0, 2, 1}, 6, {0, 1, 2, 5}, {1}},         // neighbours that share an edge
      {{2, 1, 4, 4}, 6, {1, 2}, {}},                // and a corner
      {{0.25, 2, 3, 2}, 6, {3}, {}},                // a line
      {{7, 7, 7, 7}, 6, {4}, {4}},                  // a point on a point
      {{3.5, 0, 6, 1}, 6, {}, {}},                  // in the gap
      {{0, 0, 1, 1}, 6, {0, 1, 3, 5}, {0, 5}},      // the first, within the last
      {{0.5, 0, 0.5, 1}, 6, {0, 3, 5}, {0, 3, 5}},  // a line within the tall one and two more
      {{-1, -1, 9, 9}, 6, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 4, 5}},  // around all but the tall one
      {{-1, -1, 9, 9}, 2, {0, 1}, {0, 1}},                       // only the first two
      {{-1, -1, 9, 9}, 0, {}, {}},
  };
  for (const auto& [box, count, meeting, nested] : queries) {
    const std::string query =
        fmt::format("{} {} {} {} of {}", box.xmin, box.ymin, box.xmax, box.ymax, count);
    // The stale 99 shows that find replaces what the vector held, and find_nested then has to do
    // the same with find's answer.
    std::vector<std::size_t> positions{99};
    index.find(box, count, positions);
    EXPECT_THAT(positions, UnorderedElementsAreArray(meeting)) << query;
    index.find_nested(box, count, positions);
    EXPECT_THAT(positions, UnorderedElementsAreArray(nested)) << query;
  }
  std::vector<std::size_t> positions{99};
  index_of({}).find({0, 0, 1, 1}, 5, positions);
  EXPECT_THAT(positions, testing::IsEmpty());
}

TEST(BoxIndex, AgreesWithLookingAtEveryBoxOverSeveralLevels) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> corner(0, 400);
  std::uniform_int_distribution<int> size(0, 40);
  const auto any_box = [&] {
    const double x = corner(random);
    const double y = corner(random);
    return Box{x, y, x + size(random), y + size(random)};
  };
  std::vector<Box> boxes(5000);
  std::ranges::generate(boxes, any_box);
  const BoxIndex index = index_of(boxes);
  for (int query = 0; query < 300; ++query) {
    // Every third query is a stored box, which lies before count from query 3 on, so nested then
    // holds at least the box itself.
    const Box box = query % 3 == 0 ? boxes[query] : any_box();
    // Runs from 0 to 17 * 299 = 5083, so the last five queries ask for more than the 5000 boxes
    // there are.
    const std::size_t count = 17 * query;
    Query expected{box, count};
    for (std::size_t i = 0; i < std::min(count, boxes.size()); ++i) {
      const Box& other = boxes[i];
      // The comparisons include the edges: boxes that share just a border or a corner meet.
      if (other.xmin <= box.xmax && box.xmin <= other.xmax && other.ymin <= box.ymax &&
          box.ymin <= other.ymax) {
        expected.meeting.push_back(i);
      }
      const auto within = [](const Box& inner, const Box& outer) {
        return outer.xmin <= inner.xmin && outer.ymin <= inner.ymin && inner.xmax <= outer.xmax &&
               inner.ymax <= outer.ymax;
      };
      if (within(box, other) || within(other, box)) expected.nested.push_back(i);
    }
    std::vector<std::size_t> positions;
    index.find(box, count, positions);
    ASSERT_THAT(positions, UnorderedElementsAreArray(expected.meeting)) << query;
    index.find_nested(box, count, positions);
    ASSERT_THAT(positions, UnorderedElementsAreArray(expected.nested)) << query;
  }
}

TEST(BoxIndex, FindsEveryNestingPairOverSeveralLevels) {
  // Small boxes side by side and some large ones over them, repeats and lines among them.
  std::mt19937 random(11);
  std::uniform_int_distribution<int> corner(0, 400);
  std::uniform_int_distribution<int> size(0, 12);
  std::vector<Box> boxes;
  for (int i = 0; i < 3000; ++i) {
    const double x = corner(random);
    const double y = corner(random);
    const int scale = i % 50 == 0 ? 8 : 1;
    // Box 97 repeats box 48 and box 194 repeats box 97, so there are equal boxes, each within the
    // other.
    boxes.push_back(i > 0 && i % 97 == 0
                        ? boxes[i / 2]
                        : Box{x, y, x + scale * size(random), y + scale * size(random)});
  }
  std::vector<Nesting> expected;
  // The pairs come sorted by the later position, then by the earlier, and the plain comparison
  // below holds find_all_nested to that order.
  for (std::size_t later = 0; later < boxes.size(); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      const Box& a = boxes[earlier];
      const Box& b = boxes[later];
      const bool a_in_b =
          b.xmin <= a.xmin && b.ymin <= a.ymin && a.xmax <= b.xmax && a.ymax <= b.ymax;
      const bool b_in_a =
          a.xmin <= b.xmin && a.ymin <= b.ymin && b.xmax <= a.xmax && b.ymax <= a.ymax;
      if (a_in_b || b_in_a) expected.push_back({earlier, later});
    }
  }
  // Makes sure that the sample has nesting to find, and keeps the size() - 1 below from wrapping
  // round at zero.
  ASSERT_GT(expected.size(), 100U);
  const BoxIndex index = index_of(boxes);
  EXPECT_EQ(index.find_all_nested(expected.size()), expected);
  // One pair over the limit gives no list at all, not a shortened one.
  EXPECT_EQ(index.find_all_nested(expected.size() - 1), std::nullopt);
  EXPECT_EQ(index_of({}).find_all_nested(0), std::vector<Nesting>{});
  EXPECT_EQ(index_of({{0, 0, 1, 1}, {0, 0, 1, 1}}).find_all_nested(1),
            (std::vector<Nesting>{{0, 1}}));
}

}  // namespace
}  // namespace zor::slf
