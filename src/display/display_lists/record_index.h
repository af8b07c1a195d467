// The record-number index of a display list, which owns its captured features and finds one by its
// record number, and the feature trees: ordered sets of features that a display list does not
// give away, such as the result of a window query, walked in ascending record number.
//
//   RecordIndex index;
//   index.AVLinsert(std::make_unique<FeatureNode>(FeatureNode{.record = 4}));
//   const FeatureNode* found = index.AVLfind(4);
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "display/display_lists/features.h"

namespace zor::drawing::display_lists {

/// The lean of an index node.
enum class Balance : std::int32_t { equalHeight = 0, leftHigher = 1, rightHigher = 2 };

/// A height-balanced tree: insertion, deletion and lookup cost a logarithm of the features held.
class RecordIndex {
 public:
  struct Node {
    Balance balance = Balance::equalHeight;
    std::unique_ptr<FeatureNode> feature;
    std::unique_ptr<Node> left, right;
  };

  /// Takes the feature; false with "AVLinsert: Already in tree" when its number is held.
  bool AVLinsert(std::unique_ptr<FeatureNode> feature);
  /// Gives the feature of that number back; none with "AVLdelete: Not in tree".
  std::unique_ptr<FeatureNode> AVLdelete(std::int32_t record);
  [[nodiscard]] FeatureNode* AVLfind(std::int32_t record) const;
  /// Stores `value` in the drawn flag of every feature.
  void AVLsetSelections(std::int32_t value);
  /// Every feature in ascending record number.
  void for_each(const std::function<void(FeatureNode&)>& visit) const;
  [[nodiscard]] const Node* root() const { return root_.get(); }
  [[nodiscard]] bool empty() const { return !root_; }

 private:
  std::unique_ptr<Node> root_;
};

/// Features by record number, not owned.
using FeatureTree = std::map<std::int32_t, FeatureNode*>;

/// Adds the feature unless its number is there already; true when it is there afterwards.
bool FeatureTreeInsert(FeatureTree& tree, FeatureNode* feature);
/// Takes the number out; the feature that was held, or none.
FeatureNode* FeatureTreeDelete(FeatureTree& tree, std::int32_t record);

}  // namespace zor::drawing::display_lists
