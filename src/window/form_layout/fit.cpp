// Fitting a form: the registered controls are glued in their groups, rows left empty are taken
// out, overlapping controls are pushed apart, and the rectangle they cover is given back.
#include <algorithm>
#include <source_location>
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

PixelRect rect_of(const FitRec& record) {
  PixelRect rect;
  (void)xl_GetWindowRectInParent(record.window, rect);
  return rect;
}

void move_by(const FitRec& record, int dx, int dy) {
  PixelRect rect = rect_of(record);
  (void)xl_SetWindowPos(record.window,
                        {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy});
}

void move_to_left(const FitRec& record, int left) {
  move_by(record, left - rect_of(record).left, 0);
}

/// Moves the leader and every member of its group.
void move_group(const std::vector<FitRec>& list, const FitRec& leader, int dx, int dy) {
  for (const FitRec& record : list) {
    if (record.group == leader.id) move_by(record, dx, dy);
  }
}

void glue_groups(const std::vector<FitRec>& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const FitRec& leader = list[i];
    if (!leader.leader()) continue;
    if (leader.kind == FitKind::scale_bar) {
      const auto member = [&](FitKind kind) {
        return std::find_if(list.begin(), list.end(), [&](const FitRec& record) {
          return record.kind == kind && record.group == leader.id;
        });
      };
      const auto minimum = member(FitKind::scale_minimum);
      const auto maximum = member(FitKind::scale_maximum);
      if (minimum == list.end() || maximum == list.end()) continue;
      move_to_left(leader, rect_of(*minimum).right + 1);
      move_to_left(*maximum, rect_of(leader).right + 1);
    } else if (leader.kind == FitKind::radio_button) {
      const FitRec* previous = &leader;
      for (std::size_t j = i + 1; j < list.size() && list[j].group == leader.id; ++j) {
        move_to_left(list[j], rect_of(*previous).right + 1);
        previous = &list[j];
      }
    }
  }
}

struct RowCounts {
  std::vector<int> controls;         ///< by row, from 1
  std::vector<const FitRec*> label;  ///< the label a row starts with, if any
  int last = 0;
};

std::optional<RowCounts> count_rows(const std::vector<FitRec>& list, int W, const CellMetrics& m) {
  RowCounts counts{std::vector<int>(most_rows + 2, 0),
                   std::vector<const FitRec*>(most_rows + 2, nullptr), 0};
  for (const FitRec& record : list) {
    const PixelRect rect = rect_of(record);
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
    if (ws::control_kind(record.window) == ws::ControlKind::static_text)
      counts.label[static_cast<std::size_t>(row)] = &record;
    counts.last = std::max(counts.last, row + extra);
  }
  return counts;
}

void move_from(const std::vector<FitRec>& list, int top, int dy) {
  for (const FitRec& record : list) {
    if (rect_of(record).top >= top) move_by(record, 0, dy);
  }
}

void remove_empty_rows(const std::vector<FitRec>& list, const RowCounts& counts,
                       const CellMetrics& m) {
  for (int r = counts.last; r >= 1;) {
    if (counts.controls[static_cast<std::size_t>(r)] != 0) {
      --r;
      continue;
    }
    int top = r;
    while (top > 1 && counts.controls[static_cast<std::size_t>(top - 1)] == 0)
      --top;
    const int k = r - top + 1;
    move_from(list, m.row * top + top * m.gap, -(k * m.row + (k - 1) * m.gap - 7 * k));
    r = top - 1;
  }
}

void close_stacked_labels(const std::vector<FitRec>& list, const RowCounts& counts,
                          const CellMetrics& m) {
  for (int r = counts.last; r >= 2; --r) {
    const auto at = static_cast<std::size_t>(r);
    if (counts.controls[at] != 1 || counts.controls[at - 1] != 1 || !counts.label[at] ||
        !counts.label[at - 1])
      continue;
    move_from(list, rect_of(*counts.label[at - 1]).bottom, -static_cast<int>(m.row / 2.5));
  }
}

bool is_member(const FitRec& record) { return !record.leader(); }

int group_right(const std::vector<FitRec>& list, int group) {
  int right = 0;
  for (const FitRec& record : list) {
    if (record.group == group) right = std::max(right, rect_of(record).right);
  }
  return right;
}

/// Moves every group leader but `except` that `selected` picks, with its group.
template <class Selected>
void move_leaders(const std::vector<FitRec>& list, const FitRec& except, Selected selected, int dx,
                  int dy) {
  std::vector<const FitRec*> chosen;
  for (const FitRec& record : list) {
    if (record.leader() && &record != &except && selected(rect_of(record)))
      chosen.push_back(&record);
  }
  for (const FitRec* leader : chosen)
    move_group(list, *leader, dx, dy);
}

/// Pushes the controls after one pair that overlap apart; gives A's rectangle as it is then.
PixelRect push_apart(const std::vector<FitRec>& list, const FitRec& a, PixelRect ra,
                     const FitRec& b, int H, const CellMetrics& m) {
  const PixelRect rb = rect_of(b);
  const PixelRect both = ra.intersected(rb);
  const int v = both.height() + (ra.bottom > rb.bottom ? ra.bottom - rb.bottom : 0);
  const int h = both.width() + (rb.left < ra.left ? ra.left - rb.left : 0);
  if (ra.left == rb.left) {
    // Below: a label's own inset above its text counts with the overlap.
    const int d = b.kind == FitKind::label ? (m.row - H) / 2 : 0;
    const int threshold = rb.top - d;
    move_leaders(
        list, a, [&](const PixelRect& r) { return r.top >= threshold; }, 0, v + d + m.gap);
    return ra;
  }
  if (!is_member(b)) {
    if (rb.left < ra.left)
      move_leaders(
          list, b, [&](const PixelRect& r) { return r.left >= ra.left; }, h + m.half_column, 0);
    else
      move_leaders(
          list, a, [&](const PixelRect& r) { return r.left >= rb.left; }, h + m.half_column, 0);
    return ra;
  }
  const int e = group_right(list, b.group) - ra.left;
  move_leaders(
      list, b, [&](const PixelRect& r) { return r.left >= ra.left; }, e + m.half_column, 0);
  return rect_of(a);
}

void remove_overlaps(const std::vector<FitRec>& list, int H, const CellMetrics& m) {
  for (const FitRec& a : list) {
    PixelRect ra = rect_of(a);
    for (const FitRec& b : list) {
      if (&a == &b || ra.intersected(rect_of(b)).empty()) continue;
      ra = push_apart(list, a, ra, b, H, m);
    }
  }
}

PixelRect bounding(const std::vector<FitRec>& list, const CellMetrics& m) {
  PixelRect bounds{2000, 2000, 0, 0};
  for (const FitRec& record : list) {
    const PixelRect rect = rect_of(record);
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

Status16 fit_form(int W, int H, int compress, PixelRect& bounds) {
  const EmptiedOnExit emptied;
  const auto m = fit_cell_metrics(W, H);
  const std::vector<FitRec>& list = fit_list();
  if (!m || list.empty()) return 0;
  glue_groups(list);
  if (compress == 1) {
    const auto counts = count_rows(list, W, *m);
    if (!counts) return 0;
    remove_empty_rows(list, *counts, *m);
    close_stacked_labels(list, *counts, *m);
  }
  remove_overlaps(list, H, *m);
  bounds = bounding(list, *m);
  return 1;
}

Status16 fit_form_plain(int W, int H) {
  const EmptiedOnExit emptied;
  const auto m = fit_cell_metrics(W, H);
  if (!m) return 0;
  glue_groups(fit_list());
  remove_overlaps(fit_list(), H, *m);
  return 1;
}

}  // namespace zor::window
