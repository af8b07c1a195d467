// The record-number index, the feature trees, the quadtree and the display list over them, judged
// against trees worked out by hand and against a plain scan of every box.

#include <random>
#include <set>

#include <gmock/gmock.h>

#include "display/display_lists/display_list.h"
#include "display/display_lists/quadtree.h"
#include "display/display_lists/record_index.h"

namespace zor::drawing::display_lists {
namespace {

// The structures are tested from the bottom up: the balanced index by record number, the ordered
// feature tree, the quadtree over boxes, and the display list that keeps them in step. Small cases
// compare with trees and rectangles worked out by hand, while the long random runs compare with a
// std::set or std::map changed alongside. The index takes ownership of the nodes made here, but
// the feature trees and the quadtree are handed plain pointers, so tests that use those directly
// keep the owning pointers alive. The random generators have fixed seeds, so a failure comes back
// on the next run.
std::unique_ptr<FeatureNode> feature(std::int32_t record, GridRect box = {}) {
  return std::make_unique<FeatureNode>(FeatureNode{.record = record, .box = box});
}

/// The tree as text: (left record right), with the balance after the record when it leans.
std::string shape(const RecordIndex::Node* node) {
  // An absent child is a dash, so that missing sides show. Record 1 with only a right child 2
  // reads "(- 1> (- 2 -))".
  if (!node) return "-";
  const char* lean = node->balance == Balance::leftHigher    ? "<"
                     : node->balance == Balance::rightHigher ? ">"
                                                             : "";
  return "(" + shape(node->left.get()) + " " + std::to_string(node->feature->record) + lean + " " +
         shape(node->right.get()) + ")";
}

/// Whether every node's balance code matches its subtrees' heights; the height, -1 when not.
int checked_height(const RecordIndex::Node* node) {
  if (!node) return 0;
  const int left = checked_height(node->left.get()), right = checked_height(node->right.get());
  // A fault has to be passed up before heights are compared: two faulty sides would both be -1,
  // count as equally high and yield a height of 0, which looks valid.
  if (left < 0 || right < 0) return -1;
  const Balance expected = left == right  ? Balance::equalHeight
                           : left > right ? Balance::leftHigher
                                          : Balance::rightHigher;
  // Both rules are needed, since a code that matches its heights says nothing about a difference
  // of two or more.
  if (std::abs(left - right) > 1 || node->balance != expected) return -1;
  return 1 + std::max(left, right);
}

TEST(RecordIndex, AscendingInsertionsBuildAPerfectTree) {
  RecordIndex index;
  // Without rebalancing, ascending numbers would form a chain. Seven nodes are just enough for
  // three full levels, with 4 at the root.
  for (int r = 1; r <= 7; ++r)
    ASSERT_TRUE(index.AVLinsert(feature(r)));
  EXPECT_EQ(shape(index.root()), "(((- 1 -) 2 (- 3 -)) 4 ((- 5 -) 6 (- 7 -)))");
}

TEST(RecordIndex, AnInsertionBelowTheInnerSideRotatesTwice) {
  RecordIndex index;
  // 2 goes to the right of 1, which is itself left of 3. One rotation would only mirror the bend,
  // so 2 is first lifted above 1 and then above 3.
  for (const int r : {3, 1, 2})
    ASSERT_TRUE(index.AVLinsert(feature(r)));
  EXPECT_EQ(shape(index.root()), "((- 1 -) 2 (- 3 -))");
}

TEST(RecordIndex, RefusesASecondFeatureOfOneNumberAndAnAbsentDeletion) {
  RecordIndex index;
  ASSERT_TRUE(index.AVLinsert(feature(5)));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(index.AVLinsert(feature(5)));
  EXPECT_EQ(index.AVLdelete(9), nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_THAT(said, testing::HasSubstr("AVLinsert: Already in tree"));
  EXPECT_THAT(said, testing::HasSubstr("AVLdelete: Not in tree"));
  // The refused insertion leaves the feature held before in place.
  EXPECT_EQ(index.AVLfind(5)->record, 5);
}

TEST(RecordIndex, StaysBalancedThroughRandomInsertionsAndDeletions) {
  RecordIndex index;
  std::set<int> held;
  std::mt19937 random(7);
  for (int step = 0; step < 20000; ++step) {
    const int r = static_cast<int>(random() % 2000) + 1;
    // A number that is held is deleted and one that is not is inserted, so the tree tends towards
    // half of the 2000 possible numbers and both operations stay frequent.
    if (held.contains(r)) {
      ASSERT_EQ(index.AVLdelete(r)->record, r);
      held.erase(r);
    } else {
      ASSERT_TRUE(index.AVLinsert(feature(r)));
      held.insert(r);
    }
    // Checking visits the whole tree, so it is done only at every 997th step, 21 times in all.
    if (step % 997 == 0) {
      ASSERT_GE(checked_height(index.root()), 0) << step;
    }
  }
  std::vector<int> walked;
  index.for_each([&walked](FeatureNode& f) { walked.push_back(f.record); });
  // The walk must meet records in ascending order, which is the order of the set.
  EXPECT_EQ(walked, std::vector<int>(held.begin(), held.end()));
}

TEST(FeatureTree, HoldsANumberOnceAndWalksInOrder) {
  auto a = feature(8), b = feature(3);
  FeatureTree tree;
  EXPECT_TRUE(FeatureTreeInsert(tree, a.get()));
  EXPECT_TRUE(FeatureTreeInsert(tree, b.get()));
  // Inserting the same feature again reports success but adds no second entry.
  EXPECT_TRUE(FeatureTreeInsert(tree, a.get()));
  EXPECT_EQ(tree.size(), 2U);
  EXPECT_EQ(tree.begin()->first, 3);
  // Deletion hands back the pointer that was held, or null when the number is absent.
  EXPECT_EQ(FeatureTreeDelete(tree, 3), b.get());
  EXPECT_EQ(FeatureTreeDelete(tree, 3), nullptr);
}

TEST(Quadtree, TheFirstSplitHalvesTheRootAtItsMidLines) {
  // The mid lines are 1200 / 2 = 600 and 1600 / 2 = 800. The lower half keeps the mid line and the
  // upper one starts one further on, so no grid point is in two children or in none.
  const auto children = child_rects({0, 0, 1200, 1600});
  EXPECT_EQ(children[0], (GridRect{0, 0, 600, 800}));
  EXPECT_EQ(children[1], (GridRect{0, 801, 600, 1600}));
  EXPECT_EQ(children[2], (GridRect{601, 0, 1200, 800}));
  EXPECT_EQ(children[3], (GridRect{601, 801, 1200, 1600}));
  // The mid lines of the widest grid are worked out in 64 bits.
  const auto wide = child_rects({0, 0, 2147483646, 2147483646});
  EXPECT_EQ(wide[0], (GridRect{0, 0, 1073741823, 1073741823}));
  EXPECT_EQ(wide[3], (GridRect{1073741824, 1073741824, 2147483646, 2147483646}));
}

TEST(Quadtree, TouchingBoxesShareALeafAndADisjointOneSplitsIt) {
  Quad root;
  QInit(root, {0, 0, 1200, 1600});
  // The first two boxes share the point (10, 10), which counts as touching. The third lies apart
  // from both and forces the split.
  auto a = feature(1, {0, 0, 10, 10}), b = feature(2, {10, 10, 20, 20}),
       c = feature(3, {30, 30, 40, 40});
  ASSERT_TRUE(QInsert(root, {true, a.get()}, true));
  ASSERT_TRUE(QInsert(root, {true, b.get()}, true));
  EXPECT_TRUE(QNode(root).leaf);
  EXPECT_EQ(QNode(root).own.size(), 2U);
  ASSERT_TRUE(QInsert(root, {true, c.get()}, true));
  EXPECT_FALSE(QNode(root).leaf);
  EXPECT_EQ(QErrorFlag(), 0);
}

TEST(Quadtree, AOneLineHighLeafNeverSplits) {
  Quad root;
  // The rectangle is one line high, from y 5 to y 5. The two boxes are disjoint, which would split
  // a larger leaf, but this one keeps both.
  QInit(root, {5, 0, 5, 1000});
  auto a = feature(1, {5, 0, 5, 1}), b = feature(2, {5, 500, 5, 501});
  ASSERT_TRUE(QInsert(root, {true, a.get()}, true));
  ASSERT_TRUE(QInsert(root, {true, b.get()}, true));
  EXPECT_TRUE(QNode(root).leaf);
}

TEST(Quadtree, ABoxOverEveryChildIsHeldOncePrimaryAndListedOnce) {
  Quad root;
  QInit(root, {0, 0, 1200, 1600});
  // The first two boxes split the root at y 600 and x 800. The third, y 500 to 700 and x 700 to
  // 900, crosses both mid lines and so meets all four children; the fourth starts at y 2000,
  // beyond the root's 1200.
  auto a = feature(1, {0, 0, 10, 10}), b = feature(2, {900, 1500, 910, 1510}),
       wide = feature(3, {500, 700, 700, 900}), outside = feature(4, {2000, 0, 2100, 5});
  for (FeatureNode* f : {a.get(), b.get(), wide.get()})
    ASSERT_TRUE(QInsert(root, {true, f}, true));
  EXPECT_FALSE(QInsert(root, {true, outside.get()}, true));
  int owners = 0, duplicates = 0;
  // Each child the wide box meets holds a reference to it, but only one is marked as the owner: 1
  // + 3 = 4.
  for (const QuadIndex child : QNode(root).children)
    for (const Reference& r : QNode(root, child).shared)
      if (r.feature == wide.get()) {
        ++(r.owner ? owners : duplicates);
      }
  EXPECT_EQ(owners, 1);
  EXPECT_EQ(duplicates, 3);
  FeatureTree tree;
  QWindow(root, {0, 0, 1200, 1600}, tree);
  // The query can reach the wide feature through four children; the tree holds a number once, so
  // it counts once.
  EXPECT_EQ(tree.size(), 3U);
  // Only 0 and 1 are valid selections. A 2 raises the error flag and leaves the drawn flags alone.
  QSetAllSelections(root, 2);
  EXPECT_EQ(QErrorFlag(), 1);
  EXPECT_EQ(wide->drawn, 1);
}

TEST(Quadtree, DeletingTheLastFeatureOfASplitCollapsesIt) {
  Quad root;
  QInit(root, {0, 0, 1200, 1600});
  auto a = feature(1, {0, 0, 10, 10}), c = feature(3, {30, 30, 40, 40});
  ASSERT_TRUE(QInsert(root, {true, a.get()}, true));
  ASSERT_TRUE(QInsert(root, {true, c.get()}, true));
  ASSERT_FALSE(QNode(root).leaf);
  // The box is passed along with the number. With one feature left the split is undone, and
  // feature 1 must still be found.
  QDelete(root, 3, c->box);
  EXPECT_TRUE(QNode(root).leaf);
  EXPECT_EQ(QFind(root, 1), a.get());
  EXPECT_EQ(QFind(root, 3), nullptr);
}

/// The numbers whose boxes meet the rectangle.
std::set<int> scanned(const std::map<int, GridRect>& boxes, const GridRect& rect,
                      const GridRect& root) {
  std::set<int> found;
  // A box must also meet the root, because one that lies wholly outside the grid is reached by no
  // query.
  for (const auto& [record, box] : boxes)
    if (meets(box, rect) && meets(box, root)) found.insert(record);
  return found;
}

std::set<int> listed(const DisplayWindow& window) {
  std::set<int> found;
  for (const auto& entry : window.features)
    found.insert(entry.first);
  return found;
}

TEST(DisplayList, WindowQueriesEqualAScanThroughRandomChanges) {
  const GridRect root{0, 0, 1599, 1999};
  auto list = CreateDisplayList(root, 2);
  ASSERT_NE(list, nullptr);
  std::map<int, GridRect> boxes;
  std::mt19937 random(11);
  // Values start at -50, and at most 1700 and 2100 they end at 1649 and 2049, so some boxes hang
  // over the edge of the grid and some miss it entirely.
  const auto coordinate = [&random](int most) { return static_cast<int>(random() % most) - 50; };
  GridRect fixed{200, 300, 900, 1200};
  // Window 2 is queried once, while the list is still empty. From then on its contents can be
  // right only if each insertion, deletion and renumbering updates them.
  ASSERT_TRUE(WindowQuery(*list, 2, fixed));
  testing::internal::CaptureStderr();
  for (int step = 0; step < 100000; ++step) {
    const int r = static_cast<int>(random() % 3000) + 1;
    const auto action = random() % 10;
    // An absent number is inserted for actions 0 to 4 and otherwise skipped. A held one is deleted
    // for 0 to 7 and renumbered for 8 and 9.
    if (action < 5 && !boxes.contains(r)) {
      const int y = coordinate(1700), x = coordinate(2100);
      // One insertion in five may be up to 899 long on each side and so cross many quads; the
      // others stay below 40.
      const int h = static_cast<int>(random() % (action == 0 ? 900 : 40));
      const int w = static_cast<int>(random() % (action == 0 ? 900 : 40));
      const GridRect box{y, x, y + h, x + w};
      ASSERT_TRUE(InsertFeature(*list, feature(r, box)));
      boxes[r] = box;
    } else if (action < 8 && boxes.contains(r)) {
      ASSERT_TRUE(DeleteFeature(*list, r));
      boxes.erase(r);
    } else if (boxes.contains(r)) {
      // The new number lies above 3000, which r never reaches, so a renumbered feature stays to
      // the end and the list keeps growing. A target already taken is passed over.
      const int to = r + 3000;
      if (boxes.contains(to)) continue;
      ASSERT_TRUE(ChangeRecno(*list, r, to));
      boxes[to] = boxes[r];
      boxes.erase(r);
    }
    if (step % 500 == 0) {
      // Windows within the grid: the parts of boxes outside it are reached by no query.
      const int y = static_cast<int>(random() % 1600), x = static_cast<int>(random() % 2000);
      const GridRect window{y, x, std::min(1599, y + static_cast<int>(random() % 800)),
                            std::min(1999, x + static_cast<int>(random() % 800))};
      ASSERT_TRUE(WindowQuery(*list, 1, window));
      ASSERT_EQ(listed(list->windows[0]), scanned(boxes, window, root)) << step;
      ASSERT_EQ(listed(list->windows[1]), scanned(boxes, fixed, root)) << step;
    }
  }
  (void)testing::internal::GetCapturedStderr();
  EXPECT_EQ(QErrorFlag(), 0);
}

TEST(DisplayList, ANewListsWindowsHoldWhatMeetsTheirEmptyRectangle) {
  auto list = CreateDisplayList({0, 0, 100, 100}, 3);
  ASSERT_TRUE(InsertFeature(*list, feature(1, {0, 0, 5, 5})));
  ASSERT_TRUE(InsertFeature(*list, feature(2, {50, 50, 60, 60})));
  // A window not yet queried acts as if its rectangle were the single point (0, 0), which the
  // first box covers and the second does not.
  for (const DisplayWindow& window : list->windows)
    EXPECT_EQ(listed(window), (std::set<int>{1}));
  testing::internal::CaptureStderr();
  // Windows are numbered from 1 to the 3 asked for, so 0 and 4 are both out of bounds.
  EXPECT_FALSE(WindowQuery(*list, 0, {0, 0, 1, 1}));
  EXPECT_FALSE(WindowQuery(*list, 4, {0, 0, 1, 1}));
  // Deleting an absent number prints a message but still succeeds; only a negative number is a
  // failure.
  EXPECT_TRUE(DeleteFeature(*list, 77));
  EXPECT_FALSE(DeleteFeature(*list, -1));
  EXPECT_EQ(CreateDisplayList({0, 0, 1, 1}, 0), nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_THAT(said, testing::HasSubstr("WindowQuery: displayWindow out of bounds"));
  EXPECT_THAT(said, testing::HasSubstr("AVLdelete: Not in tree"));
  EXPECT_THAT(said, testing::HasSubstr("DeleteFeature: negative recno"));
  EXPECT_THAT(said, testing::HasSubstr("CreateDisplayList: maxDisplayWindows is less than 1"));
}

TEST(DisplayList, RenumberingOntoAHeldNumberKeepsTheOldOne) {
  auto list = CreateDisplayList({0, 0, 100, 100}, 1);
  ASSERT_TRUE(InsertFeature(*list, feature(1, {0, 0, 5, 5})));
  ASSERT_TRUE(InsertFeature(*list, feature(2, {0, 0, 6, 6})));
  testing::internal::CaptureStderr();
  // Refused because 2 is taken. Both features must survive, the one under 2 with its own box.
  EXPECT_FALSE(ChangeRecno(*list, 1, 2));
  (void)testing::internal::GetCapturedStderr();
  EXPECT_NE(list->index.AVLfind(1), nullptr);
  EXPECT_EQ(list->index.AVLfind(2)->box, (GridRect{0, 0, 6, 6}));
  // Renumbering an absent feature counts as success and changes nothing.
  EXPECT_TRUE(ChangeRecno(*list, 9, 10));
  EXPECT_TRUE(ChangeRecno(*list, 1, 5));
  // The window was never queried again, yet it lists 5 in place of 1, so renumbering reaches the
  // windows too.
  EXPECT_EQ(listed(list->windows[0]), (std::set<int>{2, 5}));
}

TEST(DisplayList, SelectingSetsTheDrawnFlagAndClearingGoesThroughAll) {
  auto list = CreateDisplayList({0, 0, 100, 100}, 1);
  ASSERT_TRUE(InsertFeature(*list, feature(1, {0, 0, 5, 5})));
  // Cleared first, so that the 1 seen after SelectFeature comes from that call.
  SetAllSelections(*list, 0);
  EXPECT_EQ(list->index.AVLfind(1)->drawn, 0);
  EXPECT_TRUE(SelectFeature(*list, 1));
  EXPECT_EQ(list->index.AVLfind(1)->drawn, 1);
  EXPECT_EQ(CreateSingleFeatureTree(*list, 1).size(), 1U);
  // An absent number gives an empty tree, not an error.
  EXPECT_TRUE(CreateSingleFeatureTree(*list, 4).empty());
}

}  // namespace
}  // namespace zor::drawing::display_lists
