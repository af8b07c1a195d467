/*
 * Keeps features in a height-balanced binary tree ordered by record number, which owns them, and
 * handles a separate map of borrowed feature pointers. Insertion and removal recurse down to the
 * record's place; on the way back a flag tells the level above whether the subtree changed height,
 * and that level updates its balance or rotates. Links are passed by reference, so a rotation puts
 * the new top node straight into its parent.
 */
#include "display/display_lists/record_index.h"

#include <utility>

namespace zor::drawing::display_lists {
namespace {

using Node = RecordIndex::Node;
using Link = std::unique_ptr<Node>;

enum class Side { left, right };

constexpr Balance leaning(Side side) {
  return side == Side::left ? Balance::leftHigher : Balance::rightHigher;
}
constexpr Side other(Side side) { return side == Side::left ? Side::right : Side::left; }

Link& child(Node& node, Side side) { return side == Side::left ? node.left : node.right; }

/// Lifts the child on `side` above `link`'s node.
void rotate(Link& link, Side side) {
  Link lifted = std::move(child(*link, side));
  // The lifted node's inner subtree must move across before its slot takes the old top. Balances
  // are left to the caller.
  child(*link, side) = std::move(child(*lifted, other(side)));
  child(*lifted, other(side)) = std::move(link);
  link = std::move(lifted);
}

/// Rebalances a node two levels heavier on `side`; whether the subtree got shorter.
bool rebalance(Link& link, Side side) {
  Node& pivot = *link;
  Node& sub = *child(pivot, side);
  if (sub.balance == leaning(side)) {
    pivot.balance = sub.balance = Balance::equalHeight;
    rotate(link, side);
    return true;
  }
  if (sub.balance == Balance::equalHeight) {
    // Only after a deletion: one rotation, and the height stays.
    sub.balance = leaning(other(side));
    // The pivot's balance stays as stored, which is right again after the turn. With subtrees of
    // heights 2 and 2 under sub and 1 opposite, the pivot ends with 2 and 1, sub with 2 and 3, and
    // the height stays 4.
    rotate(link, side);
    return false;
  }
  const Balance inner = child(sub, other(side))->balance;
  // The inner node rises to the top and its two subtrees are shared out, so whichever of pivot and
  // sub gets the shorter one leans away from it. Inserting 30, 10, 20 gives pivot 30, sub 10 and
  // inner 20, which ends above both with all three level.
  pivot.balance = inner == leaning(side) ? leaning(other(side)) : Balance::equalHeight;
  sub.balance = inner == leaning(other(side)) ? leaning(side) : Balance::equalHeight;
  child(sub, other(side))->balance = Balance::equalHeight;
  rotate(child(pivot, side), other(side));
  rotate(link, side);
  return true;
}

/// The subtree on `side` grew; whether this one did.
bool grown(Link& link, Side side) {
  Node& node = *link;
  if (node.balance == leaning(other(side))) {
    node.balance = Balance::equalHeight;
    return false;
  }
  if (node.balance == Balance::equalHeight) {
    node.balance = leaning(side);
    return true;
  }
  (void)rebalance(link, side);
  // The rotation brings the subtree back to its height before the insertion, so no level above
  // needs adjusting.
  return false;
}

/// The subtree on `side` got shorter; whether this one did.
bool shrunk(Link& link, Side side) {
  Node& node = *link;
  if (node.balance == leaning(side)) {
    node.balance = Balance::equalHeight;
    return true;
  }
  if (node.balance == Balance::equalHeight) {
    node.balance = leaning(other(side));
    return false;
  }
  // Losing height on the lighter side makes the other side two levels heavier. Unlike after an
  // insertion, the result may be shorter still, and the levels above go on adjusting.
  return rebalance(link, other(side));
}

/// 1 inserted and grew, 0 inserted, -1 already there.
int insert(Link& link, std::unique_ptr<FeatureNode>& feature) {
  if (!link) {
    link = std::make_unique<Node>();
    link->feature = std::move(feature);
    return 1;
  }
  const std::int32_t record = feature->record;
  // The feature is not moved from on a duplicate, and the -1 passes up without touching a balance.
  if (record == link->feature->record) return -1;
  const Side side = record < link->feature->record ? Side::left : Side::right;
  const int below = insert(child(*link, side), feature);
  if (below != 1) return below;
  return grown(link, side) ? 1 : 0;
}

/// Takes the leftmost node of the subtree out; `shorter` tells whether the subtree got shorter.
Link remove_leftmost(Link& link, bool& shorter) {
  if (!link->left) {
    Link taken = std::move(link);
    link = std::move(taken->right);
    shorter = true;
    return taken;
  }
  Link taken = remove_leftmost(link->left, shorter);
  if (shorter) shorter = shrunk(link, Side::left);
  return taken;
}

std::unique_ptr<FeatureNode> remove(Link& link, std::int32_t record, bool& shorter) {
  if (!link) return nullptr;
  const std::int32_t here = link->feature->record;
  if (record != here) {
    const Side side = record < here ? Side::left : Side::right;
    auto removed = remove(child(*link, side), record, shorter);
    if (shorter) shorter = shrunk(link, side);
    return removed;
  }
  std::unique_ptr<FeatureNode> removed = std::move(link->feature);
  if (!link->left || !link->right) {
    // With no children the right link is null and the place becomes empty. The child is taken out
    // before the assignment destroys its parent.
    Link only = std::move(link->left ? link->left : link->right);
    link = std::move(only);
    shorter = true;
    return removed;
  }
  Link successor = remove_leftmost(link->right, shorter);
  // With two children the node stays and takes over the next higher record's feature. The feature
  // object itself keeps its address, so pointers to it held elsewhere stay good.
  link->feature = std::move(successor->feature);
  if (shorter) shorter = shrunk(link, Side::right);
  return removed;
}

// Visits in ascending record number, recursing to the left and looping to the right. The visitor
// must not insert or delete, since the walk holds bare node pointers.
void walk(const Node* node, const std::function<void(FeatureNode&)>& visit) {
  while (node) {
    walk(node->left.get(), visit);
    visit(*node->feature);
    node = node->right.get();
  }
}

}  // namespace

bool RecordIndex::AVLinsert(std::unique_ptr<FeatureNode> feature) {
  // A refused feature is still owned by the parameter and is destroyed on return.
  if (insert(root_, feature) < 0) {
    ErrorMessage("AVLinsert: Already in tree");
    return false;
  }
  return true;
}

// Ownership passes to the caller, and dropping the result destroys the feature. Take it out of the
// quadtree first, whose removal reads the record through its feature pointers.
std::unique_ptr<FeatureNode> RecordIndex::AVLdelete(std::int32_t record) {
  bool shorter = false;
  auto removed = remove(root_, record, shorter);
  if (!removed) ErrorMessage("AVLdelete: Not in tree");
  return removed;
}

FeatureNode* RecordIndex::AVLfind(std::int32_t record) const {
  const Node* node = root_.get();
  while (node && node->feature->record != record)
    node = record < node->feature->record ? node->left.get() : node->right.get();
  return node ? node->feature.get() : nullptr;
}

void RecordIndex::AVLsetSelections(std::int32_t value) {
  for_each([value](FeatureNode& feature) { feature.drawn = value; });
}

void RecordIndex::for_each(const std::function<void(FeatureNode&)>& visit) const {
  walk(root_.get(), visit);
}

bool FeatureTreeInsert(FeatureTree& tree, FeatureNode* feature) {
  if (!feature) {
    ErrorMessage("FeatureTreeInsert: feature argument is NULL pointer");
    return false;
  }
  // A record already present keeps its first pointer and still counts as success, as a window
  // query can meet one feature through several references.
  tree.try_emplace(feature->record, feature);
  return true;
}

FeatureNode* FeatureTreeDelete(FeatureTree& tree, std::int32_t record) {
  const auto found = tree.find(record);
  if (found == tree.end()) return nullptr;
  FeatureNode* feature = found->second;
  // Erases the map entry alone; the feature stays alive with its owner.
  tree.erase(found);
  return feature;
}

}  // namespace zor::drawing::display_lists
