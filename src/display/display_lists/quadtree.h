// The quadtree of a display list: its captured features by their boxes in the capture grid, so that
// the features meeting a window are found without looking at the others. A leaf keeps taking
// features while each newcomer meets every feature it holds and splits when one does not; a feature
// meeting several children of a node is referenced from each, once as its primary reference.
// Insertion and deletion touch only the nodes the box meets; there are no counts and no
// rebalancing, so a cluster of features over one another stays in one leaf.
//
// The nodes lie side by side, the four children of a node in four consecutive places, and a node's
// rectangle is worked out on the way down rather than stored: a descent reads four bytes a level,
// so that the upper levels, which every insertion passes, stay in the processor's caches. The
// references of every node's lists are chained through one pool.
//
//   Quad root;
//   QInit(root, {0, 0, 1599, 1199});
//   (void)QInsert(root, {.owner = true, .feature = node}, true);
//   QWindow(root, window, tree);
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "display/display_lists/features.h"
#include "display/display_lists/record_index.h"

namespace zor::drawing::display_lists {

/// A reference to a feature: its primary one (owner) or a duplicate, with the feature's box kept
/// beside it so that a walk reads no feature it passes over.
struct Reference {
  bool owner = false;
  FeatureNode* feature = nullptr;
  GridRect box{};  ///< the feature's, set by `QInsert`
};

/// The place of a node in its tree; the root is 0.
using QuadIndex = std::int32_t;

/// One cell of a list: a reference, packed into 32 bytes, and the next cell.
struct ReferenceCell {
  FeatureNode* feature = nullptr;
  GridRect box{};
  std::int32_t next = -1;
  bool owner = false;

  [[nodiscard]] Reference reference() const { return {owner, feature, box}; }
};

/// A quadtree: the root's rectangle, three words a node, and the list cells, with the cells freed
/// by deletions kept for reuse. A node's first word is the head of its shared list
/// (features that meet more than one child, or non-primary references at a leaf); its second is,
/// at a leaf, the head of its own list (the primary references, which decide splitting) and, at an
/// inner node, where its four children lie. The second words lie apart from the first, since a
/// descent reads only them.
struct Quad {
  GridRect rect{};
  std::vector<std::int32_t> shared{-1};
  std::vector<std::int32_t> second{-1};
  std::vector<ReferenceCell> cells;
  std::int32_t free_cells = -1;
  /// For each node, where its four children lie or will lie; -1 before the first split.
  std::vector<QuadIndex> spare{-1};
};

/// The rectangles of the four children of `rect`, mid lines truncated toward zero.
[[nodiscard]] std::array<GridRect, 4> child_rects(const GridRect& rect);

void QInit(Quad& quad, const GridRect& rect);
/// Whether the reference was stored somewhere; a box outside the root is not.
[[nodiscard]] bool QInsert(Quad& quad, Reference reference, bool primary);
/// Removes every reference of the record from the nodes that `box` meets; collapses inner nodes
/// whose features again share a point.
void QDelete(Quad& quad, std::int32_t record, const GridRect& box);
[[nodiscard]] FeatureNode* QFind(const Quad& quad, std::int32_t record);
/// Sets the drawn flag of every referenced feature; a value other than 0 or 1 is refused.
void QSetAllSelections(Quad& quad, std::int32_t is_selected);
/// Adds every feature whose box meets `window` to the tree.
void QWindow(const Quad& quad, const GridRect& window, FeatureTree& tree);
/// Frees every reference and child below the root, not the features.
void QFreeTree(Quad& quad);
/// 1 and cleared when an operation failed since the last call, else 0.
[[nodiscard]] int QErrorFlag();

/// What a node holds, in list order, for looking into the tree.
struct QuadNodeView {
  bool leaf = true;
  std::vector<Reference> shared;
  std::vector<Reference> own;
  std::array<QuadIndex, 4> children{-1, -1, -1, -1};
};
[[nodiscard]] QuadNodeView QNode(const Quad& quad, QuadIndex node = 0);

// The steps of insertion, visible to the tests of the split rule: whether the leaf keeps a new box,
// and the split of a leaf whose rectangle is `rect`.
[[nodiscard]] bool DoNotBranch(const GridRect& box, const Quad& quad, QuadIndex leaf,
                               const GridRect& rect);
[[nodiscard]] bool Branch(Quad& quad, QuadIndex leaf, const GridRect& rect);

}  // namespace zor::drawing::display_lists
