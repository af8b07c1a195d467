// Fitting a form: the registered controls are glued in their groups, rows left empty are taken
// out, overlapping controls are pushed apart, and the rectangle they cover is given back.
#include <algorithm>
#include <numeric>
#include <optional>
#include <source_location>
#include <unordered_map>
#include <vector>

#include "platform/window_system/controls/controls.h"
#include "window/checked_calls/api_error.h"
#include "window/form_layout/form_layout.h"

namespace zor::window {

namespace ws = window_system;

namespace {

constexpr int most_rows = 199;
constexpr int most_columns = 200;

struct FitRec {
  Window window;
  FitKind kind = FitKind::entry;
  int id = 0;
  int group = 0;
  [[nodiscard]] bool leader() const { return group == id; }
};

/// Every control registered since the last fit, whatever form it belongs to.
std::vector<FitRec>& fit_list() {
  static std::vector<FitRec> the_list;
  return the_list;
}

PixelRect window_rect(const FitRec& record) {
  PixelRect rect;
  (void)xl_GetWindowRectInParent(record.window, rect);
  return rect;
}

/// The registered controls with their rectangles while a fit works on them: the rectangles are
/// read once, every step reads and moves them here, and the windows move once, when it ends.
class Layout {
 public:
  explicit Layout(const std::vector<FitRec>& list) : list_(list) {
    rects_.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      rects_.push_back(window_rect(list[i]));
      members_[list[i].group].push_back(i);
    }
    read_ = rects_;
  }
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;
  /// Moves the windows whose rectangles changed.
  ~Layout() {
    for (std::size_t i = 0; i < rects_.size(); ++i) {
      if (rects_[i] != read_[i]) (void)xl_SetWindowPos(list_[i].window, rects_[i]);
    }
  }

  [[nodiscard]] std::size_t size() const { return list_.size(); }
  [[nodiscard]] const FitRec& record(std::size_t i) const { return list_[i]; }
  [[nodiscard]] const PixelRect& rect(std::size_t i) const { return rects_[i]; }

  void move(std::size_t i, int dx, int dy) {
    PixelRect& r = rects_[i];
    r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    if (dy != 0) ++vertical_moves_;
  }
  /// How many moves have changed a rectangle's top so far.
  [[nodiscard]] std::size_t vertical_moves() const { return vertical_moves_; }
  void move_to_left(std::size_t i, int left) { move(i, left - rects_[i].left, 0); }
  /// Moves the leader and every member of its group.
  void move_group(std::size_t leader, int dx, int dy) {
    for (const std::size_t member : members(list_[leader].id))
      move(member, dx, dy);
  }
  [[nodiscard]] const std::vector<std::size_t>& members(int group) const {
    static const std::vector<std::size_t> none;
    const auto found = members_.find(group);
    return found == members_.end() ? none : found->second;
  }

 private:
  const std::vector<FitRec>& list_;
  std::vector<PixelRect> rects_;
  std::vector<PixelRect> read_;
  std::unordered_map<int, std::vector<std::size_t>> members_;  ///< by group, in list order
  std::size_t vertical_moves_ = 0;
};

void glue_groups(Layout& layout) {
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const FitRec& leader = layout.record(i);
    if (!leader.leader()) continue;
    if (leader.kind == FitKind::scale_bar) {
      const auto member = [&](FitKind kind) -> std::optional<std::size_t> {
        for (const std::size_t j : layout.members(leader.id)) {
          if (layout.record(j).kind == kind) return j;
        }
        return std::nullopt;
      };
      const auto minimum = member(FitKind::scale_minimum);
      const auto maximum = member(FitKind::scale_maximum);
      if (!minimum || !maximum) continue;
      layout.move_to_left(i, layout.rect(*minimum).right + 1);
      layout.move_to_left(*maximum, layout.rect(i).right + 1);
    } else if (leader.kind == FitKind::radio_button) {
      std::size_t previous = i;
      for (std::size_t j = i + 1; j < layout.size() && layout.record(j).group == leader.id; ++j) {
        layout.move_to_left(j, layout.rect(previous).right + 1);
        previous = j;
      }
    }
  }
}

struct RowCounts {
  std::vector<int> controls;       ///< by row, from 1
  std::vector<std::size_t> label;  ///< the label a row starts with, if any
  int last = 0;
};
constexpr std::size_t no_label = static_cast<std::size_t>(-1);

std::optional<RowCounts> count_rows(const Layout& layout, int W, const CellMetrics& m) {
  RowCounts counts{std::vector<int>(most_rows + 2, 0),
                   std::vector<std::size_t>(most_rows + 2, no_label), 0};
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const PixelRect& rect = layout.rect(i);
    const int column = rect.left / W + 1;
    const int row = (rect.top + m.row) / (m.gap + m.row);
    const int columns = rect.width() / W;
    const int extra = rect.height() / (m.gap + m.row - 1);
    if (row + extra > most_rows || column + columns > most_columns || row < 0) {
      const auto place = std::source_location::current();
      assert_failed(source_name(place.file_name()), static_cast<int>(place.line()));
      return std::nullopt;
    }
    for (int r = row; r <= row + extra; ++r)
      ++counts.controls[static_cast<std::size_t>(r)];
    if (ws::control_kind(layout.record(i).window) == ws::ControlKind::static_text)
      counts.label[static_cast<std::size_t>(row)] = i;
    counts.last = std::max(counts.last, row + extra);
  }
  return counts;
}

void move_from(Layout& layout, int top, int dy) {
  for (std::size_t i = 0; i < layout.size(); ++i) {
    if (layout.rect(i).top >= top) layout.move(i, 0, dy);
  }
}

void remove_empty_rows(Layout& layout, const RowCounts& counts, const CellMetrics& m) {
  for (int r = counts.last; r >= 1;) {
    if (counts.controls[static_cast<std::size_t>(r)] != 0) {
      --r;
      continue;
    }
    int top = r;
    while (top > 1 && counts.controls[static_cast<std::size_t>(top - 1)] == 0)
      --top;
    const int k = r - top + 1;
    move_from(layout, m.row * top + top * m.gap, -(k * m.row + (k - 1) * m.gap - 7 * k));
    r = top - 1;
  }
}

void close_stacked_labels(Layout& layout, const RowCounts& counts, const CellMetrics& m) {
  for (int r = counts.last; r >= 2; --r) {
    const auto at = static_cast<std::size_t>(r);
    if (counts.controls[at] != 1 || counts.controls[at - 1] != 1 || counts.label[at] == no_label ||
        counts.label[at - 1] == no_label)
      continue;
    move_from(layout, layout.rect(counts.label[at - 1]).bottom, -static_cast<int>(m.row / 2.5));
  }
}

int group_right(const Layout& layout, int group) {
  int right = 0;
  for (const std::size_t member : layout.members(group))
    right = std::max(right, layout.rect(member).right);
  return right;
}

/// Moves every group leader but `except` that `selected` picks, with its group.
template <class Selected>
void move_leaders(Layout& layout, std::size_t except, Selected selected, int dx, int dy) {
  std::vector<std::size_t> chosen;
  for (std::size_t i = 0; i < layout.size(); ++i) {
    if (layout.record(i).leader() && i != except && selected(layout.rect(i))) chosen.push_back(i);
  }
  for (const std::size_t leader : chosen)
    layout.move_group(leader, dx, dy);
}

/// Pushes the controls after one pair that overlap apart; gives A's rectangle as it is then.
PixelRect push_apart(Layout& layout, std::size_t a, PixelRect ra, std::size_t b, int H,
                     const CellMetrics& m) {
  const PixelRect rb = layout.rect(b);
  const FitRec& fb = layout.record(b);
  const PixelRect both = ra.intersected(rb);
  const int v = both.height() + (ra.bottom > rb.bottom ? ra.bottom - rb.bottom : 0);
  const int h = both.width() + (rb.left < ra.left ? ra.left - rb.left : 0);
  if (ra.left == rb.left) {
    // Below: a label's own inset above its text counts with the overlap.
    const int d = fb.kind == FitKind::label ? (m.row - H) / 2 : 0;
    const int threshold = rb.top - d;
    move_leaders(
        layout, a, [&](const PixelRect& r) { return r.top >= threshold; }, 0, v + d + m.gap);
    return ra;
  }
  if (fb.leader()) {
    if (rb.left < ra.left)
      move_leaders(
          layout, b, [&](const PixelRect& r) { return r.left >= ra.left; }, h + m.half_column, 0);
    else
      move_leaders(
          layout, a, [&](const PixelRect& r) { return r.left >= rb.left; }, h + m.half_column, 0);
    return ra;
  }
  const int e = group_right(layout, fb.group) - ra.left;
  move_leaders(
      layout, b, [&](const PixelRect& r) { return r.left >= ra.left; }, e + m.half_column, 0);
  return layout.rect(a);
}

/// The rectangles of a layout in the order of their tops, to find those that can meet a rectangle
/// without looking at every other one. A push that moves rectangles sideways leaves every top
/// where it was; the order is made again only after one that moved a top.
class ByTop {
 public:
  explicit ByTop(const Layout& layout) : order_(layout.size()) { sort(layout); }

  /// Makes the order again if a top has moved since it was made.
  void follow(const Layout& layout) {
    if (layout.vertical_moves() != sorted_at_) sort(layout);
  }

  /// Sets `found` to every rectangle from `from` on in the layout's order that may share a row
  /// with `r`: those whose tops lie less than the tallest height above it and above its bottom,
  /// by number.
  void sharing_rows(const PixelRect& r, std::size_t from, std::vector<std::size_t>& found) const {
    const auto first = std::ranges::upper_bound(tops_, r.top - tallest_);
    const auto last = std::ranges::lower_bound(tops_, r.bottom);
    found.clear();
    for (auto at = first; at < last; ++at) {
      const std::size_t i = order_[static_cast<std::size_t>(at - tops_.begin())];
      if (i >= from) found.push_back(i);
    }
    std::ranges::sort(found);
  }

 private:
  void sort(const Layout& layout) {
    const auto top = [&](std::size_t i) { return layout.rect(i).top; };
    if (tops_.empty()) {
      std::iota(order_.begin(), order_.end(), std::size_t{0});
      std::ranges::sort(order_, {}, top);
    } else {
      // A push moves a few rectangles past others and keeps the rest in order: sorting by
      // insertion costs the rectangles and those few steps.
      for (std::size_t k = 1; k < order_.size(); ++k) {
        const std::size_t moving = order_[k];
        std::size_t at = k;
        for (; at > 0 && top(order_[at - 1]) > top(moving); --at)
          order_[at] = order_[at - 1];
        order_[at] = moving;
      }
    }
    tops_.clear();
    tops_.reserve(order_.size());
    tallest_ = 0;
    for (const std::size_t i : order_) {
      tops_.push_back(layout.rect(i).top);
      tallest_ = std::max(tallest_, layout.rect(i).height());
    }
    sorted_at_ = layout.vertical_moves();
  }

  std::vector<std::size_t> order_;
  std::vector<int> tops_;
  int tallest_ = 0;
  std::size_t sorted_at_ = 0;  ///< the layout's vertical moves when the order was made
};

/// Pushes each rectangle's overlaps apart, the later ones in the layout's order after the earlier:
/// only the rectangles that share its rows are looked at.
void remove_overlaps(Layout& layout, int H, const CellMetrics& m) {
  ByTop tops(layout);
  std::vector<std::size_t> near;
  for (std::size_t a = 0; a < layout.size(); ++a) {
    PixelRect ra = layout.rect(a);
    tops.sharing_rows(ra, 0, near);
    for (std::size_t at = 0; at < near.size();) {
      const std::size_t b = near[at++];
      if (a == b || ra.intersected(layout.rect(b)).empty()) continue;
      ra = push_apart(layout, a, ra, b, H, m);
      tops.follow(layout);
      tops.sharing_rows(ra, b + 1, near);
      at = 0;
    }
  }
}

PixelRect bounding(const Layout& layout, const CellMetrics& m) {
  PixelRect bounds{2000, 2000, 0, 0};
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const PixelRect& rect = layout.rect(i);
    bounds = {std::min(bounds.left, rect.left), std::min(bounds.top, rect.top),
              std::max(bounds.right, rect.right), std::max(bounds.bottom, rect.bottom)};
  }
  bounds.right += m.half_column;
  bounds.bottom += m.gap;
  return bounds;
}

/// Empties the fit list when it goes, however the fit ends.
struct EmptiedOnExit {
  ~EmptiedOnExit() { fit_list().clear(); }
};

}  // namespace

Status16 fit_register(Window window, FitKind kind, int id, int group) {
  fit_list().push_back({window, kind, id, group});
  return 1;
}

void fit_unregister(Window window) {
  std::erase_if(fit_list(), [window](const FitRec& record) { return record.window == window; });
}

Status16 fit_form(int W, int H, int compress, PixelRect& bounds) {
  const EmptiedOnExit emptied;
  const auto m = fit_cell_metrics(W, H);
  if (!m || fit_list().empty()) return 0;
  Layout layout(fit_list());
  glue_groups(layout);
  if (compress == 1) {
    const auto counts = count_rows(layout, W, *m);
    if (!counts) return 0;
    remove_empty_rows(layout, *counts, *m);
    close_stacked_labels(layout, *counts, *m);
  }
  remove_overlaps(layout, H, *m);
  bounds = bounding(layout, *m);
  return 1;
}

Status16 fit_form_plain(int W, int H) {
  const EmptiedOnExit emptied;
  const auto m = fit_cell_metrics(W, H);
  if (!m) return 0;
  Layout layout(fit_list());
  glue_groups(layout);
  remove_overlaps(layout, H, *m);
  return 1;
}

}  // namespace zor::window
