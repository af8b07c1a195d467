/*
 * Manages captured features in three structures that must agree: an index by record number that
 * owns the nodes, a quadtree that finds them by place, and for each display window a tree of the
 * features meeting its rectangle. The quadtree and the windows hold pointers to the index's nodes,
 * so a feature must be out of both before its node is freed. Inserting, deleting and renumbering
 * update the windows directly, while WindowQuery refills one from the quadtree.
 */
#include "display/display_lists/display_list.h"

#include <utility>

#include "platform/vkbase/messages.h"

namespace zor::drawing::display_lists {
namespace {

/// Whether the quadtree failed during the call (its flag is then cleared).
bool quadtree_failed() { return QErrorFlag() != 0; }

void add_to_windows(DisplayList& list, FeatureNode& feature) {
  for (DisplayWindow& window : list.windows)
    if (meets(window.rect, feature.box)) (void)FeatureTreeInsert(window.features, &feature);
}

}  // namespace

void ErrorMessage(std::string_view text) { issue_message(MessageKind::nonftl, text); }

std::unique_ptr<DisplayList> CreateDisplayList(const GridRect& root, int windows) {
  if (windows < 1) {
    ErrorMessage("CreateDisplayList: maxDisplayWindows is less than 1");
    return nullptr;
  }
  auto list = std::make_unique<DisplayList>();
  QInit(list->root, root);
  list->windows.resize(static_cast<std::size_t>(windows));
  return list;
}

bool InsertFeature(DisplayList& list, std::unique_ptr<FeatureNode> feature) {
  if (!feature) {
    ErrorMessage("InsertFeature: NULL feature");
    return false;
  }
  // Taken before the move below; the node keeps its address when the index takes it over.
  FeatureNode& node = *feature;
  node.drawn = 1;
  if (!list.index.AVLinsert(std::move(feature))) return false;
  const bool stored = QInsert(list.root, {.owner = true, .feature = &node}, true);
  if (quadtree_failed()) return false;
  // WindowQuery fills windows from the quadtree alone, so a feature the quadtree did not store
  // stays out of them here too.
  if (stored) add_to_windows(list, node);
  return true;
}

bool DeleteFeature(DisplayList& list, std::int32_t record) {
  if (record < 0) {
    ErrorMessage("DeleteFeature: negative recno");
    return false;
  }
  for (DisplayWindow& window : list.windows)
    (void)FeatureTreeDelete(window.features, record);
  // Holding the node here keeps it alive until the function ends, as QDelete still needs its box.
  const std::unique_ptr<FeatureNode> removed = list.index.AVLdelete(record);
  if (removed) QDelete(list.root, record, removed->box);
  return !quadtree_failed();
}

bool ChangeRecno(DisplayList& list, std::int32_t old_record, std::int32_t new_record) {
  if (old_record < 0 || new_record < 0) {
    ErrorMessage("ChangeRecno: negative recno");
    return false;
  }
  if (old_record == new_record) return true;
  if (!list.index.AVLfind(old_record)) return true;
  if (list.index.AVLfind(new_record)) {
    // Renumbering onto a held number would leave the feature out of the index, unfreed.
    ErrorMessage("AVLinsert: Already in tree");
    return false;
  }
  // The index and the windows are searched by record number, so the node leaves them under the old
  // number before it changes.
  std::unique_ptr<FeatureNode> feature = list.index.AVLdelete(old_record);
  for (DisplayWindow& window : list.windows)
    (void)FeatureTreeDelete(window.features, old_record);
  feature->record = new_record;
  FeatureNode& node = *feature;
  if (!list.index.AVLinsert(std::move(feature))) return false;
  // The quadtree points at the node and needs no change; the windows hold only what the quadtree
  // reaches.
  if (meets(node.box, list.root.rect)) add_to_windows(list, node);
  return true;
}

bool SelectFeature(DisplayList& list, std::int32_t record) {
  if (record < 0) {
    ErrorMessage("SelectFeature: negative recno");
    return false;
  }
  // A record that is not held changes nothing and still counts as success.
  if (FeatureNode* feature = list.index.AVLfind(record)) feature->drawn = 1;
  return true;
}

void SetAllSelections(DisplayList& list, std::int32_t value) { list.index.AVLsetSelections(value); }

bool WindowQuery(DisplayList& list, int n, const GridRect& rect) {
  if (n < 1 || n > static_cast<int>(list.windows.size())) {
    ErrorMessage("WindowQuery: displayWindow out of bounds");
    return false;
  }
  DisplayWindow& window = list.windows[static_cast<std::size_t>(n - 1)];
  // An unchanged rectangle needs no new query, because inserts, deletes and renumberings have kept
  // this window's tree up to date.
  if (window.rect == rect) return true;
  window.features.clear();
  window.rect = rect;
  QWindow(list.root, rect, window.features);
  return !quadtree_failed();
}

FeatureTree CreateSingleFeatureTree(const DisplayList& list, std::int32_t record) {
  FeatureTree tree;
  if (FeatureNode* feature = list.index.AVLfind(record)) (void)FeatureTreeInsert(tree, feature);
  return tree;
}

}  // namespace zor::drawing::display_lists
