#include "display/display_lists/quadtree.h"

#include <algorithm>
#include <utility>

namespace zor::drawing::display_lists {
namespace {

int& error_flag() {
  static int flag = 0;
  return flag;
}

void refuse(std::string_view message) {
  ErrorMessage(message);
  error_flag() = 1;
}

/// The mid lines of a rectangle, the last row and column of its low children; wide sums, so that
/// a grid reaching the largest integers halves right.
struct MidLines {
  std::int32_t y = 0;
  std::int32_t x = 0;
};

MidLines mid_lines(const GridRect& r) {
  return {static_cast<std::int32_t>((std::int64_t{r.y_min} + r.y_max) / 2),
          static_cast<std::int32_t>((std::int64_t{r.x_min} + r.x_max) / 2)};
}

/// The children of `rect` that the box meets, in order, judged by the mid lines alone: a descent
/// reads no child it does not enter.
std::array<bool, 4> children_met(const GridRect& r, const GridRect& box) {
  const MidLines mid = mid_lines(r);
  const bool low_y = box.y_min <= mid.y && box.y_max >= r.y_min;
  const bool high_y = box.y_max > mid.y && box.y_min <= r.y_max;
  const bool low_x = box.x_min <= mid.x && box.x_max >= r.x_min;
  const bool high_x = box.x_max > mid.x && box.x_min <= r.x_max;
  return {low_y && low_x, low_y && high_x, high_y && low_x, high_y && high_x};
}

/// The one child of `rect` that the box lies in, judged by the mid lines; -1 when it meets several.
int single_child(const GridRect& r, const GridRect& box) {
  const MidLines mid = mid_lines(r);
  const bool low_y = box.y_max <= mid.y, high_y = box.y_min > mid.y;
  const bool low_x = box.x_max <= mid.x, high_x = box.x_min > mid.x;
  if (low_y && low_x) return 0;
  if (low_y && high_x) return 1;
  if (high_y && low_x) return 2;
  if (high_y && high_x) return 3;
  return -1;
}

/// A node's second word: at a leaf the head of its own list (-1 empty), at an inner node -2 less
/// the place of its first child.
std::int32_t& second_of(Quad& q, QuadIndex node) {
  return q.second[static_cast<std::size_t>(node)];
}
std::int32_t second_of(const Quad& q, QuadIndex node) {
  return q.second[static_cast<std::size_t>(node)];
}
bool is_leaf(const Quad& q, QuadIndex node) { return second_of(q, node) >= -1; }
QuadIndex first_child(const Quad& q, QuadIndex node) { return -2 - second_of(q, node); }
void set_children(Quad& q, QuadIndex node, QuadIndex first) { second_of(q, node) = -2 - first; }

/// The heads of a node's lists; the own list's only at a leaf.
std::int32_t& shared_head(Quad& q, QuadIndex node) {
  return q.shared[static_cast<std::size_t>(node)];
}
std::int32_t shared_head(const Quad& q, QuadIndex node) {
  return q.shared[static_cast<std::size_t>(node)];
}
std::int32_t& own_head(Quad& q, QuadIndex node) { return second_of(q, node); }
std::int32_t own_head(const Quad& q, QuadIndex node) { return second_of(q, node); }

ReferenceCell& cell_at(Quad& q, std::int32_t cell) {
  return q.cells[static_cast<std::size_t>(cell)];
}
const ReferenceCell& cell_at(const Quad& q, std::int32_t cell) {
  return q.cells[static_cast<std::size_t>(cell)];
}

/// Calls `visit` with each reference of the list that starts at `head`.
template <typename Visit>
void each_reference(const Quad& q, std::int32_t head, Visit&& visit) {
  for (std::int32_t c = head; c >= 0; c = cell_at(q, c).next)
    visit(cell_at(q, c).reference());
}

/// Links a cell holding the reference at the front of the list whose head is `head`.
void push(Quad& q, std::int32_t& head, const Reference& reference) {
  std::int32_t cell = q.free_cells;
  if (cell >= 0) {
    q.free_cells = cell_at(q, cell).next;
    cell_at(q, cell) = {reference.feature, reference.box, head, reference.owner};
  } else {
    cell = static_cast<std::int32_t>(q.cells.size());
    q.cells.push_back({reference.feature, reference.box, head, reference.owner});
  }
  head = cell;
}

/// Moves a cell, already out of its list, to the front of another.
void relink(Quad& q, std::int32_t cell, std::int32_t& head) {
  cell_at(q, cell).next = head;
  head = cell;
}

void free_cell(Quad& q, std::int32_t cell) {
  cell_at(q, cell).next = q.free_cells;
  q.free_cells = cell;
}

/// Unlinks and frees every cell of the list whose feature has the record number.
void remove_record(Quad& q, std::int32_t& head, std::int32_t record) {
  for (std::int32_t* link = &head; *link >= 0;) {
    const std::int32_t cell = *link;
    if (cell_at(q, cell).feature->record == record) {
      *link = cell_at(q, cell).next;
      free_cell(q, cell);
    } else {
      link = &cell_at(q, cell).next;
    }
  }
}

/// Four new leaves side by side for the children of `node`: the first. A node that never had
/// children takes them with room beside them for the children of each, so that a descent finds two
/// levels together; a node keeps its block when it collapses, for its next split.
QuadIndex new_block(Quad& q, QuadIndex node) {
  const QuadIndex kept = q.spare[static_cast<std::size_t>(node)];
  if (kept >= 0) {
    std::fill_n(q.second.begin() + kept, 4, -1);
    std::fill_n(q.shared.begin() + kept, 4, -1);
    return kept;
  }
  constexpr std::size_t group = 20;
  const auto first = static_cast<QuadIndex>(q.second.size());
  q.second.resize(q.second.size() + group, -1);
  q.shared.resize(q.shared.size() + group, -1);
  q.spare.resize(q.spare.size() + group, -1);
  const auto at = static_cast<std::size_t>(first);
  for (std::size_t i = 0; i < 4; ++i)
    q.spare[at + i] = first + 4 + 4 * static_cast<QuadIndex>(i);
  q.spare[static_cast<std::size_t>(node)] = first;
  return first;
}

/// The rectangle of child `i` of `r`, as `child_rects` gives it.
GridRect child_rect(const GridRect& r, int i) {
  const MidLines mid = mid_lines(r);
  const bool high_y = i >= 2, high_x = (i & 1) != 0;
  return {high_y ? mid.y + 1 : r.y_min, high_x ? mid.x + 1 : r.x_min, high_y ? r.y_max : mid.y,
          high_x ? r.x_max : mid.x};
}

bool insert(Quad& q, QuadIndex node, GridRect rect, const Reference& reference, bool primary) {
  const GridRect& box = reference.box;
  if (!meets(box, rect)) return false;
  // Down through the nodes where the box lies in one child, without a call a level.
  for (;;) {
    if (is_leaf(q, node)) {
      if (!primary) {
        push(q, shared_head(q, node), reference);
        return true;
      }
      if (DoNotBranch(box, q, node, rect)) {
        push(q, own_head(q, node), reference);
        return true;
      }
      if (!Branch(q, node, rect)) return false;
    }
    const int only = single_child(rect, box);
    if (only < 0) break;
    node = first_child(q, node) + only;
    rect = child_rect(rect, only);
  }
  if (!primary) {
    push(q, shared_head(q, node), reference);
    return true;
  }
  const auto met = children_met(rect, box);
  const auto rects = child_rects(rect);
  const QuadIndex first = first_child(q, node);
  bool stored = false;
  for (std::size_t i = 0; i < 4; ++i) {
    if (!met[i]) continue;
    const Reference given = stored ? Reference{false, reference.feature, reference.box} : reference;
    if (insert(q, first + static_cast<QuadIndex>(i), rects[i], given, false)) stored = true;
  }
  return stored;
}

/// Whether the four children of the node are leaves whose features, with at most one child's own
/// list among them, again share a point of the node.
bool may_collapse(const Quad& q, QuadIndex node, const GridRect& rect) {
  const QuadIndex first = first_child(q, node);
  int with_own = 0;
  for (QuadIndex c = first; c < first + 4; ++c) {
    if (!is_leaf(q, c)) return false;
    if (own_head(q, c) >= 0) ++with_own;
  }
  if (with_own > 1) return false;
  GridRect common = rect;
  const auto narrow = [&common](const GridRect& box) {
    common = {std::max(common.y_min, box.y_min), std::max(common.x_min, box.x_min),
              std::min(common.y_max, box.y_max), std::min(common.x_max, box.x_max)};
  };
  for (QuadIndex c = first; c < first + 4; ++c) {
    each_reference(q, own_head(q, c), [&](const Reference& r) { narrow(r.box); });
    each_reference(q, shared_head(q, c), [&](const Reference& r) {
      if (lies_inside(r.box, rect)) narrow(r.box);
    });
  }
  return common.y_max >= common.y_min && common.x_max >= common.x_min;
}

void collapse(Quad& q, QuadIndex node, const GridRect& rect) {
  const QuadIndex first = first_child(q, node);
  own_head(q, node) = -1;
  for (QuadIndex c = first; c < first + 4; ++c) {
    for (std::int32_t cell = own_head(q, c); cell >= 0;) {
      const std::int32_t next = cell_at(q, cell).next;
      relink(q, cell, own_head(q, node));
      cell = next;
    }
    for (std::int32_t cell = shared_head(q, c); cell >= 0;) {
      const std::int32_t next = cell_at(q, cell).next;
      const ReferenceCell& r = cell_at(q, cell);
      if (!lies_inside(r.box, rect))
        relink(q, cell, shared_head(q, node));
      else if (r.owner)
        relink(q, cell, own_head(q, node));
      else
        free_cell(q, cell);
      cell = next;
    }
  }
}

void remove(Quad& q, QuadIndex node, const GridRect& rect, std::int32_t record,
            const GridRect& box) {
  if (!meets(box, rect)) return;
  // Every reference of the record goes: a duplicate left behind would outlive its feature.
  remove_record(q, shared_head(q, node), record);
  if (is_leaf(q, node)) {
    remove_record(q, own_head(q, node), record);
    return;
  }
  const auto rects = child_rects(rect);
  const QuadIndex first = first_child(q, node);
  for (std::size_t i = 0; i < 4; ++i)
    remove(q, first + static_cast<QuadIndex>(i), rects[i], record, box);
  if (may_collapse(q, node, rect)) collapse(q, node, rect);
}

FeatureNode* find(const Quad& q, QuadIndex node, std::int32_t record) {
  const auto in = [&q, record](std::int32_t head) -> FeatureNode* {
    for (std::int32_t c = head; c >= 0; c = cell_at(q, c).next)
      if (cell_at(q, c).feature->record == record) return cell_at(q, c).feature;
    return nullptr;
  };
  if (FeatureNode* found = in(shared_head(q, node))) return found;
  if (is_leaf(q, node)) return in(own_head(q, node));
  const QuadIndex first = first_child(q, node);
  for (QuadIndex c = first; c < first + 4; ++c)
    if (FeatureNode* found = find(q, c, record)) return found;
  return nullptr;
}

/// Calls `visit` with every reference of the nodes whose rectangles meet `area`: the shared list,
/// then a leaf's own list or the children in order.
template <typename Visit>
void each_meeting(const Quad& q, QuadIndex node, const GridRect& rect, const GridRect& area,
                  Visit& visit) {
  if (!meets(area, rect)) return;
  each_reference(q, shared_head(q, node), visit);
  if (is_leaf(q, node)) {
    each_reference(q, own_head(q, node), visit);
    return;
  }
  const auto rects = child_rects(rect);
  const QuadIndex first = first_child(q, node);
  for (std::size_t i = 0; i < 4; ++i)
    each_meeting(q, first + static_cast<QuadIndex>(i), rects[i], area, visit);
}

}  // namespace

std::array<GridRect, 4> child_rects(const GridRect& r) {
  const MidLines mid = mid_lines(r);
  return {GridRect{r.y_min, r.x_min, mid.y, mid.x}, GridRect{r.y_min, mid.x + 1, mid.y, r.x_max},
          GridRect{mid.y + 1, r.x_min, r.y_max, mid.x},
          GridRect{mid.y + 1, mid.x + 1, r.y_max, r.x_max}};
}

void QInit(Quad& quad, const GridRect& rect) {
  QFreeTree(quad);
  quad.rect = rect;
}

bool DoNotBranch(const GridRect& box, const Quad& quad, QuadIndex leaf, const GridRect& rect) {
  if (!is_leaf(quad, leaf)) {
    refuse("DoNotBranch: Quad should be a leaf node");
    return false;
  }
  if (rect.y_max == rect.y_min || rect.x_max == rect.x_min) return true;
  for (std::int32_t c = own_head(quad, leaf); c >= 0; c = cell_at(quad, c).next)
    if (!meets(box, cell_at(quad, c).box)) return false;
  return true;
}

bool Branch(Quad& quad, QuadIndex leaf, const GridRect& rect) {
  if (!is_leaf(quad, leaf)) {
    refuse("Branch: attempt to branch non-leaf node");
    return false;
  }
  const QuadIndex first = new_block(quad, leaf);
  const std::int32_t own = own_head(quad, leaf);
  set_children(quad, leaf, first);
  const std::int32_t shared = std::exchange(shared_head(quad, leaf), -1);
  for (std::int32_t cell = shared; cell >= 0;) {
    const std::int32_t next = cell_at(quad, cell).next;
    const int child = single_child(rect, cell_at(quad, cell).box);
    relink(quad, cell, shared_head(quad, child < 0 ? leaf : first + child));
    cell = next;
  }
  bool stored = true;
  for (std::int32_t cell = own; cell >= 0;) {
    const std::int32_t next = cell_at(quad, cell).next;
    const Reference reference = cell_at(quad, cell).reference();
    free_cell(quad, cell);
    stored = insert(quad, leaf, rect, reference, true) && stored;
    cell = next;
  }
  if (!stored) refuse("Branch: Re-insertion failed");
  return stored;
}

bool QInsert(Quad& quad, Reference reference, bool primary) {
  if (!reference.feature) {
    refuse("QInsert: FeatureNode argument is NULL pointer");
    return false;
  }
  reference.box = reference.feature->box;
  return insert(quad, 0, quad.rect, reference, primary);
}

void QDelete(Quad& quad, std::int32_t record, const GridRect& box) {
  remove(quad, 0, quad.rect, record, box);
}

FeatureNode* QFind(const Quad& quad, std::int32_t record) { return find(quad, 0, record); }

void QSetAllSelections(Quad& quad, std::int32_t is_selected) {
  if (is_selected != 0 && is_selected != 1) {
    refuse("QSetAllSelections: isSelected must be TRUE or FALSE");
    return;
  }
  auto mark = [is_selected](const Reference& r) { r.feature->drawn = is_selected; };
  each_meeting(quad, 0, quad.rect, quad.rect, mark);
}

void QWindow(const Quad& quad, const GridRect& window_rect, FeatureTree& tree) {
  auto add = [&](const Reference& r) {
    if (meets(r.box, window_rect) && !FeatureTreeInsert(tree, r.feature)) error_flag() = 1;
  };
  each_meeting(quad, 0, quad.rect, window_rect, add);
}

void QFreeTree(Quad& quad) {
  quad.second.assign(1, -1);
  quad.shared.assign(1, -1);
  quad.cells.clear();
  quad.free_cells = -1;
  quad.spare.assign(1, -1);
}

int QErrorFlag() { return std::exchange(error_flag(), 0); }

QuadNodeView QNode(const Quad& quad, QuadIndex node) {
  QuadNodeView view;
  view.leaf = is_leaf(quad, node);
  each_reference(quad, shared_head(quad, node),
                 [&view](const Reference& r) { view.shared.push_back(r); });
  each_reference(quad, own_head(quad, node),
                 [&view](const Reference& r) { view.own.push_back(r); });
  if (!view.leaf) {
    const QuadIndex first = first_child(quad, node);
    view.children = {first, first + 1, first + 2, first + 3};
  }
  return view;
}

}  // namespace zor::drawing::display_lists
