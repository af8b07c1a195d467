// The cell grid and the placement of each kind of field on it.
#include <source_location>

#include "platform/window_system/controls/controls.h"
#include "window/checked_calls/api_error.h"
#include "window/form_layout/form_layout.h"

namespace zor::window {

namespace ws = window_system;

// Zero in either extent is reported and gives nullopt, which the callers hand on as nullopt or 0.
// For W = 8 and H = 16 the four values are 25, 2, 4 and 24.
std::optional<CellMetrics> fit_cell_metrics(int W, int H) {
  if (W == 0 || H == 0) {
    const auto place = std::source_location::current();
    assert_failed(source_name(place.file_name()), static_cast<int>(place.line()));
    return std::nullopt;
  }
  // Each product in floating point, truncated toward zero.
  return CellMetrics{static_cast<int>(H + H * 0.566), static_cast<int>(H * 0.15),
                     static_cast<int>(W * 0.5), static_cast<int>(H * 1.5)};
}

// Rows and columns count from 1, and each row has its gap above it. With W = 8, a row of 25 and a
// gap of 2, row 2, column 3, 2 rows and 4 columns give left 16, top 25 + 4 = 29, right 48 and
// bottom 29 + 2 + 50 = 81.
std::optional<PixelRect> fit_cell_rect(int W, int H, int row, int column, int rows, int columns) {
  const auto m = fit_cell_metrics(W, H);
  if (!m) return std::nullopt;
  const int left = W * (column - 1);
  const int top = m->row * (row - 1) + row * m->gap;
  return PixelRect{left, top, left + columns * W, top + m->gap * (rows - 1) + m->row * rows};
}

std::optional<PackedPoint> fit_cell_origin(int W, int H, int row, int column) {
  const auto cell = fit_cell_rect(W, H, row, column, 1, 1);
  if (!cell) return std::nullopt;
  return PackedPoint{cell->left, cell->top};
}

// The inverse of fit_cell_rect: the rectangle 16, 29, 48, 81 comes back as row 2, column 3, 4
// columns and 2 rows. The metrics are checked first because W and the row height are divisors
// below.
std::optional<CellPlace> fit_cell_of_window(int W, int H, Window window) {
  const auto m = fit_cell_metrics(W, H);
  PixelRect rect;
  if (!m || xl_GetWindowRectInParent(window, rect) != 1) return std::nullopt;
  // A row's top lies one row height short of a multiple of row plus gap, so adding the height
  // makes the division exact: (29 + 25) / 27 = 2. A window a little below its row's top still
  // counts as in that row.
  const int row = (rect.top + m->row) / (m->row + m->gap);
  return CellPlace{row, rect.left / W + 1, rect.width() / W,
                   (rect.bottom + m->row) / (m->row + m->gap) - row + 1};
}

// Whole text lines only, and the gaps between rows are not counted: 2 rows of 25 with H = 16 hold
// 50 / 16 = 3 lines.
std::optional<int> fit_list_lines(int W, int H, Window window, bool with_bar) {
  const auto m = fit_cell_metrics(W, H);
  const auto place = fit_cell_of_window(W, H, window);
  if (!m || !place) return std::nullopt;
  return (place->rows * m->row + (with_bar ? bar_size : 0)) / H;
}

TextSize fit_text_extent(Window window, std::string_view text) {
  const auto& font = ws::control_font(window);
  // Without a font the size stays empty. With one, the height is the font's, so it is the same for
  // any text.
  if (!font) return {};
  return {font->extent(text).width, font->metrics().height};
}

namespace {

/// The cell of one row and `w` columns, changed by `adjust`, applied to the window.
template <class Adjust>
Status16 place(int row, int column, int w, int rows, Window window, int W, int H, Adjust adjust) {
  const auto m = fit_cell_metrics(W, H);
  // The rectangle takes rows before columns, so `w` comes last. Only fit_place_picture asks for
  // more than one row.
  const auto cell = fit_cell_rect(W, H, row, column, rows, w);
  if (!m || !cell) return 0;
  PixelRect rect = *cell;
  // The change is made on a copy before the single move, so the window goes straight to its final
  // place.
  adjust(rect, *m);
  return xl_SetWindowPos(window, rect);
}

/// Grows the rectangle to hold the text, keeping its top left.
void hold_text(PixelRect& rect, const TextSize& text, bool widen) {
  // It only ever enlarges. Callers that have already set the width from the text pass false for
  // `widen`.
  if (widen && rect.width() < text.width) rect.right = rect.left + text.width;
  if (rect.height() < text.height) rect.bottom = rect.top + text.height;
}

}  // namespace

Status16 fit_place_edit(int row, int column, int w, Window window, int W, int H) {
  // One column wider than asked: w = 4 with W = 8 gives 40 pixels instead of 32.
  return place(row, column, w, 1, window, W, H,
               [W](PixelRect& rect, const CellMetrics&) { rect.right += W; });
}

Status16 fit_place_label(int row, int column, int w, std::string_view text, Window window, int W,
                         int H) {
  const TextSize size = fit_text_extent(window, text);
  return place(row, column, w, 1, window, W, H, [&](PixelRect& rect, const CellMetrics& m) {
    // Centres a strip about H high in the row: (25 - 16) / 2 = 4 off both ends leaves 17. A taller
    // font then pushes the bottom down.
    const int inset = (m.row - H) / 2;
    rect.top += inset;
    rect.bottom -= inset;
    hold_text(rect, size, true);
  });
}

Status16 fit_place_button(int row, int column, int w, std::string_view text, Window window, int W,
                          int H) {
  const TextSize size = fit_text_extent(window, text);
  return place(row, column, w, 1, window, W, H, [&](PixelRect& rect, const CellMetrics&) {
    // The text decides the width and `w` has no effect: 40 pixels of text with W = 8 make a button
    // of 56.
    rect.right = rect.left + size.width + 2 * W;
    hold_text(rect, size, false);
  });
}

Status16 fit_place_radio(int row, int column, int w, std::string_view text, Window window, int W,
                         int H) {
  const TextSize size = fit_text_extent(window, text);
  return place(row, column, w, 1, window, W, H, [&](PixelRect& rect, const CellMetrics& m) {
    const int inset = (m.row - m.line) / 2;
    rect.top += inset;
    rect.bottom -= inset;
    // The width is the text plus one and a half marks, whatever `w` says.
    rect.right = rect.left + size.width + mark_size * 3 / 2;
    hold_text(rect, size, false);
  });
}

Status16 fit_place_scale_bar(int row, int column, int w, Window window, int W, int H) {
  return place(row, column, w, 1, window, W, H, [](PixelRect& rect, const CellMetrics& m) {
    // Centred in the row at a fixed height, while the width stays that of the `w` columns.
    rect.top += (m.row - bar_size) / 2;
    rect.bottom = rect.top + bar_size;
  });
}

Status16 fit_place_check(int row, int column, Window window, int W, int H) {
  return place(row, column, 1, 1, window, W, H, [](PixelRect& rect, const CellMetrics& m) {
    rect.top += (m.row - mark_size) / 2;
    rect.right = rect.left + mark_size;
    rect.bottom = rect.top + mark_size;
  });
}

Status16 fit_place_list(int row, int column, int w, int lines, Window window, int W, int H) {
  return place(row, column, w, 1, window, W, H, [&](PixelRect& rect, const CellMetrics&) {
    // The height follows from the lines, not from the row, so the list runs down over the rows
    // below: 5 lines with H = 16 take 80 pixels plus bar_size.
    rect.bottom = rect.top + bar_size + lines * H;
  });
}

Status16 fit_place_picture(int row, int column, int w, int n, Window window, int W, int H) {
  // The block includes the gaps between its rows: n = 3 with a row of 25 and a gap of 2 is 79
  // high.
  return place(row, column, w, n, window, W, H, [](PixelRect&, const CellMetrics&) {});
}

Status16 fit_place_plain(int row, int column, int w, Window window, int W, int H) {
  return place(row, column, w, 1, window, W, H, [](PixelRect&, const CellMetrics&) {});
}

}  // namespace zor::window
