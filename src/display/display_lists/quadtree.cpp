#include "display/display_lists/quadtree.h"

#include <algorithm>
#include <utility>

namespace zor::drawing::display_lists {
namespace {

/// Insertion below `QInsert`, the reference's box set.
bool insert(Quad& quad, const Reference& reference, bool primary);

int& error_flag() {
  static int flag = 0;
  return flag;
}

void refuse(std::string_view message) {
  ErrorMessage(message);
  error_flag() = 1;
}

/// The children the box meets, in order.
std::array<bool, 4> children_met(const Quad& quad, const GridRect& box) {
  std::array<bool, 4> met{};
  for (std::size_t i = 0; i < 4; ++i)
    met[i] = meets(box, (*quad.children)[i].rect);
  return met;
}

/// The one child that the box lies in, judged by the mid lines; -1 when it meets several.
int single_child(const Quad& quad, const GridRect& box) {
  const auto& children = *quad.children;
  const std::int32_t mid_y = children[0].rect.y_max;
  const std::int32_t mid_x = children[0].rect.x_max;
  const bool low_y = box.y_max <= mid_y, high_y = box.y_min > mid_y;
  const bool low_x = box.x_max <= mid_x, high_x = box.x_min > mid_x;
  if (low_y && low_x) return 0;
  if (low_y && high_x) return 1;
  if (high_y && low_x) return 2;
  if (high_y && high_x) return 3;
  return -1;
}

void remove_record(std::vector<Reference>& list, std::int32_t record) {
  std::erase_if(list, [record](const Reference& r) { return r.feature->record == record; });
}

/// The intersection of the node with the features that a collapse would keep together; none when
/// the node cannot collapse.
bool may_collapse(const Quad& quad) {
  const auto& children = *quad.children;
  int with_own = 0;
  for (const Quad& child : children) {
    if (!child.leaf) return false;
    if (!child.own.empty()) ++with_own;
  }
  if (with_own > 1) return false;
  GridRect common = quad.rect;
  const auto narrow = [&common](const GridRect& box) {
    common = {std::max(common.y_min, box.y_min), std::max(common.x_min, box.x_min),
              std::min(common.y_max, box.y_max), std::min(common.x_max, box.x_max)};
  };
  for (const Quad& child : children) {
    for (const Reference& r : child.own)
      narrow(r.box);
    for (const Reference& r : child.shared)
      if (lies_inside(r.box, quad.rect)) narrow(r.box);
  }
  return common.y_max >= common.y_min && common.x_max >= common.x_min;
}

void collapse(Quad& quad) {
  auto children = std::move(quad.children);
  for (Quad& child : *children) {
    for (Reference& r : child.own)
      quad.own.push_back(r);
    for (Reference& r : child.shared) {
      if (!lies_inside(r.box, quad.rect))
        quad.shared.push_back(r);
      else if (r.owner)
        quad.own.push_back(r);
    }
  }
  quad.leaf = true;
}

}  // namespace

std::array<GridRect, 4> child_rects(const GridRect& r) {
  // Wide sums, so that a grid reaching the largest integers halves right.
  const auto mid_y = static_cast<std::int32_t>((std::int64_t{r.y_min} + r.y_max) / 2);
  const auto mid_x = static_cast<std::int32_t>((std::int64_t{r.x_min} + r.x_max) / 2);
  return {GridRect{r.y_min, r.x_min, mid_y, mid_x}, GridRect{r.y_min, mid_x + 1, mid_y, r.x_max},
          GridRect{mid_y + 1, r.x_min, r.y_max, mid_x},
          GridRect{mid_y + 1, mid_x + 1, r.y_max, r.x_max}};
}

void QInit(Quad& quad, const GridRect& rect) {
  quad.rect = rect;
  quad.leaf = true;
  quad.shared.clear();
  quad.own.clear();
  quad.children.reset();
}

bool DoNotBranch(const GridRect& box, const Quad& leaf) {
  if (!leaf.leaf) {
    refuse("DoNotBranch: Quad should be a leaf node");
    return false;
  }
  if (leaf.rect.y_max == leaf.rect.y_min || leaf.rect.x_max == leaf.rect.x_min) return true;
  return std::ranges::all_of(leaf.own, [&box](const Reference& r) { return meets(box, r.box); });
}

bool Branch(Quad& leaf) {
  if (!leaf.leaf) {
    refuse("Branch: attempt to branch non-leaf node");
    return false;
  }
  leaf.children = std::make_unique<std::array<Quad, 4>>();
  const auto rects = child_rects(leaf.rect);
  for (std::size_t i = 0; i < 4; ++i)
    QInit((*leaf.children)[i], rects[i]);
  leaf.leaf = false;
  std::vector<Reference> shared = std::move(leaf.shared);
  leaf.shared.clear();
  for (const Reference& r : shared) {
    const int child = single_child(leaf, r.box);
    if (child < 0)
      leaf.shared.push_back(r);
    else
      (*leaf.children)[static_cast<std::size_t>(child)].shared.push_back(r);
  }
  std::vector<Reference> own = std::move(leaf.own);
  leaf.own.clear();
  bool stored = true;
  for (const Reference& r : own)
    stored = insert(leaf, r, true) && stored;
  if (!stored) refuse("Branch: Re-insertion failed");
  return stored;
}

bool QInsert(Quad& quad, Reference reference, bool primary) {
  if (!reference.feature) {
    refuse("QInsert: FeatureNode argument is NULL pointer");
    return false;
  }
  reference.box = reference.feature->box;
  return insert(quad, reference, primary);
}

namespace {

bool insert(Quad& quad, const Reference& reference, bool primary) {
  const GridRect& box = reference.box;
  if (!meets(box, quad.rect)) return false;
  if (quad.leaf) {
    if (!primary) {
      quad.shared.push_back(reference);
      return true;
    }
    if (DoNotBranch(box, quad)) {
      quad.own.push_back(reference);
      return true;
    }
    if (!Branch(quad)) return false;
  }
  const auto met = children_met(quad, box);
  if (std::ranges::count(met, true) > 1) {
    if (!primary) {
      quad.shared.push_back(reference);
      return true;
    }
    primary = false;
  }
  bool stored = false;
  for (std::size_t i = 0; i < 4; ++i) {
    if (!met[i]) continue;
    const Reference given = stored ? Reference{false, reference.feature, reference.box} : reference;
    if (insert((*quad.children)[i], given, primary)) stored = true;
  }
  return stored;
}

}  // namespace

void QDelete(Quad& quad, std::int32_t record, const GridRect& box) {
  if (!meets(box, quad.rect)) return;
  // Every reference of the record goes: a duplicate left behind would outlive its feature.
  remove_record(quad.shared, record);
  if (quad.leaf) {
    remove_record(quad.own, record);
    return;
  }
  for (Quad& child : *quad.children)
    QDelete(child, record, box);
  if (may_collapse(quad)) collapse(quad);
}

FeatureNode* QFind(const Quad& quad, std::int32_t record) {
  const auto in = [record](const std::vector<Reference>& list) -> FeatureNode* {
    const auto found = std::ranges::find_if(
        list, [record](const Reference& r) { return r.feature->record == record; });
    return found == list.end() ? nullptr : found->feature;
  };
  if (FeatureNode* found = in(quad.shared)) return found;
  if (quad.leaf) return in(quad.own);
  for (const Quad& child : *quad.children)
    if (FeatureNode* found = QFind(child, record)) return found;
  return nullptr;
}

void QSetAllSelections(Quad& quad, std::int32_t is_selected) {
  if (is_selected != 0 && is_selected != 1) {
    refuse("QSetAllSelections: isSelected must be TRUE or FALSE");
    return;
  }
  for (Reference& r : quad.shared)
    r.feature->drawn = is_selected;
  if (quad.leaf) {
    for (Reference& r : quad.own)
      r.feature->drawn = is_selected;
    return;
  }
  for (Quad& child : *quad.children)
    QSetAllSelections(child, is_selected);
}

void QWindow(const Quad& quad, const GridRect& window, FeatureTree& tree) {
  if (!meets(window, quad.rect)) return;
  const auto add = [&](const std::vector<Reference>& list) {
    for (const Reference& r : list)
      if (meets(r.box, window) && !FeatureTreeInsert(tree, r.feature)) error_flag() = 1;
  };
  add(quad.shared);
  if (quad.leaf) {
    add(quad.own);
    return;
  }
  for (const Quad& child : *quad.children)
    QWindow(child, window, tree);
}

void QFreeTree(Quad& quad) {
  quad.shared.clear();
  quad.own.clear();
  quad.children.reset();
  quad.leaf = true;
}

int QErrorFlag() { return std::exchange(error_flag(), 0); }

}  // namespace zor::drawing::display_lists
