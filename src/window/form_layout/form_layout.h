// Laying out the fields of a form from character cells: rows, columns and widths in columns
// become pixel rectangles of the control windows (one placement for each kind of field), and once
// every field of a form exists `fit_form` glues grouped controls side by side, removes empty rows,
// pushes overlapping controls apart and gives the rectangle they cover. W is the form font's
// average character width, H its height, in pixels; rectangles are in the form's client area.
//
//   (void)fit_place_label(2, 5, 10, "Name", label, W, H);
//   (void)fit_register(label, FitKind::label, 12, 12);
//   PixelRect bounds;
//   if (fit_form(W, H, 1, bounds) == 1) ...  // the form is sized from bounds.right, bottom
#pragma once

#include <optional>
#include <string_view>

#include "window/wrappers/wrappers.h"

namespace zor::window {

/// Every row's height R, the gap G above each row, the half column and the line height.
struct CellMetrics {
  int row = 0;
  int gap = 0;
  int half_column = 0;
  int line = 0;
};
/// Nothing, after the assertion report, when W or H is 0.
[[nodiscard]] std::optional<CellMetrics> fit_cell_metrics(int W, int H);

inline constexpr int mark_size = 14;
inline constexpr int bar_size = 17;

/// What a registered control is, for the fit.
enum class FitKind : int {
  entry = 0,
  label = 1,
  push_button = 2,
  scale_bar = 3,  ///< the leader of its scale group
  scale_minimum = 4,
  scale_maximum = 5,
  radio_button = 6,  ///< the first of a group leads it
  picture_button = 7,
  list = 8,
  icon = 9,
  check_box = 10,
  scrolling_list_with_bar = 12,
  scrolling_list = 13,
};

// Placements: each computes the rectangle from the cell (rows and columns from 1), applies it and
// gives 1, or the status of the step that failed.
Status16 fit_place_edit(int row, int column, int w, Window window, int W, int H);
Status16 fit_place_label(int row, int column, int w, std::string_view text, Window window, int W,
                         int H);
/// The width is the text's and 2 W, whatever the columns.
Status16 fit_place_button(int row, int column, int w, std::string_view text, Window window, int W,
                          int H);
Status16 fit_place_radio(int row, int column, int w, std::string_view text, Window window, int W,
                         int H);
Status16 fit_place_scale_bar(int row, int column, int w, Window window, int W, int H);
/// Always a 14 x 14 square.
Status16 fit_place_check(int row, int column, Window window, int W, int H);
Status16 fit_place_list(int row, int column, int w, int lines, Window window, int W, int H);
Status16 fit_place_picture(int row, int column, int w, int n, Window window, int W, int H);
Status16 fit_place_plain(int row, int column, int w, Window window, int W, int H);

/// The text's width and height in the control's own font.
struct TextSize {
  int width = 0;
  int height = 0;
};
[[nodiscard]] TextSize fit_text_extent(Window window, std::string_view text);

/// Adds the control to the fit list; `group` is the id of its group's leader (its own id for a
/// leader or a control alone). 1.
Status16 fit_register(Window window, FitKind kind, int id, int group);
/// Takes a control that goes before its form is fitted off the fit list.
void fit_unregister(Window window);
/// Fits every control registered since the last fit and empties the list, whatever the result.
/// 0 when nothing is registered, or (after the assertion report) for more than 199 rows or 200
/// columns.
Status16 fit_form(int W, int H, int compress, PixelRect& bounds);
/// Only the group glue and the overlap pass; the list is emptied. 1.
Status16 fit_form_plain(int W, int H);

// The cell grid.
[[nodiscard]] std::optional<PackedPoint> fit_cell_origin(int W, int H, int row, int column);
[[nodiscard]] std::optional<PixelRect> fit_cell_rect(int W, int H, int row, int column, int rows,
                                                     int columns);
struct CellPlace {
  int row = 0;
  int column = 0;
  int columns = 0;
  int rows = 0;
};
[[nodiscard]] std::optional<CellPlace> fit_cell_of_window(int W, int H, Window window);
/// The text lines of a list: (rows · R, with 17 more for a bar) / H.
[[nodiscard]] std::optional<int> fit_list_lines(int W, int H, Window window, bool with_bar);

}  // namespace zor::window
