// The quadtree of a display list: its captured features by their boxes in the capture grid, so that
// the features meeting a window are found without looking at the others. A leaf keeps taking
// features while each newcomer meets every feature it holds and splits when one does not; a feature
// meeting several children of a node is referenced from each, once as its primary reference.
// Insertion and deletion touch only the nodes the box meets; there are no counts and no
// rebalancing, so a cluster of features over one another stays in one leaf.
//
//   Quad root;
//   QInit(root, {0, 0, 1599, 1199});
//   (void)QInsert(root, {.owner = true, .feature = node}, true);
//   QWindow(root, window, tree);
#pragma once

#include <array>
#include <cstdint>
#include <memory>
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

struct Quad {
  GridRect rect{};
  bool leaf = true;
  /// Features that meet more than one child, or non-primary references at a leaf.
  std::vector<Reference> shared;
  /// At a leaf: the primary references, which decide splitting.
  std::vector<Reference> own;
  std::unique_ptr<std::array<Quad, 4>> children;
};

/// The rectangles of the four children of `rect`, mid lines truncated toward zero.
[[nodiscard]] std::array<GridRect, 4> child_rects(const GridRect& rect);

void QInit(Quad& quad, const GridRect& rect);
/// Whether the reference was stored somewhere; a box outside the node is not.
[[nodiscard]] bool QInsert(Quad& quad, Reference reference, bool primary);
/// Removes every reference of the record from the nodes that `box` meets; collapses inner nodes
/// whose features again share a point.
void QDelete(Quad& quad, std::int32_t record, const GridRect& box);
[[nodiscard]] FeatureNode* QFind(const Quad& quad, std::int32_t record);
/// Sets the drawn flag of every referenced feature; a value other than 0 or 1 is refused.
void QSetAllSelections(Quad& quad, std::int32_t is_selected);
/// Adds every feature whose box meets `window` to the tree.
void QWindow(const Quad& quad, const GridRect& window, FeatureTree& tree);
/// Frees every reference and child below the node, not the features.
void QFreeTree(Quad& quad);
/// 1 and cleared when an operation failed since the last call, else 0.
[[nodiscard]] int QErrorFlag();

// The steps of insertion, visible to the tests of the split rule.
[[nodiscard]] bool DoNotBranch(const GridRect& box, const Quad& leaf);
[[nodiscard]] bool Branch(Quad& leaf);

}  // namespace zor::drawing::display_lists
