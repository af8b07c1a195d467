// The scan converter: an outline sink that turns a streamed outline into the transitions of a
// one-bit bitmap, sampling at pixel centres (a pixel is black when its centre lies inside).
//
// In direct mode every crossing of an edge with a scanline toggles one bit; the row fill then gives
// the even-odd fill. In run mode the crossings of each y-monotone piece are kept and merged by the
// non-zero winding rule at the end. In small-size mode edge pixels are drawn besides, so that thin
// strokes keep their pixels. The curve flatteners serve the outline builder as well.
//
//   ScanConverter scan({rows, row_bytes, row_count, edges, grid_x, grid_y, ...});
//   back_end.make_outline(scan, dx, dy);   // crossings toggled into `rows` and `edges`
//   ras_fill_rows(...);                         // Rasterizer does this
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fonts/raster/character.h"

namespace zor::fonts {

/// Emits the quadratic from (x0, y0) as lines into `target`, flat to an eighth of a pixel.
FontStatus flatten_quad(fm_outline_sink& target, std::int32_t pixel, std::int32_t x0,
                        std::int32_t y0, std::int32_t cx, std::int32_t cy, std::int32_t x,
                        std::int32_t y);
FontStatus flatten_cubic(fm_outline_sink& target, std::int32_t pixel, std::int32_t x0,
                         std::int32_t y0, std::int32_t c1x, std::int32_t c1y, std::int32_t c2x,
                         std::int32_t c2y, std::int32_t x, std::int32_t y);
/// The subdivision depth of a curve whose second difference is `size`: the number of times it must
/// be quartered until it is at most 8 pixels.
[[nodiscard]] int flattening_levels(std::int64_t size, std::int32_t pixel);
/// 2 max(|a|, |b|) + min(|a|, |b|): the cheap length that decides flatness.
[[nodiscard]] std::int64_t sc_curve_size(std::int64_t a, std::int64_t b);

/// Passes everything to `inner` but its curves, which arrive there as lines. With `counting` set
/// each curve only lowers its count in the description and adds the lines it would become, which
/// sizes an outline record of lines.
class FlatteningSink final : public ForwardingSink {
 public:
  FlatteningSink(fm_outline_sink& inner, std::int32_t pixel, fm_char_desc* counting = nullptr)
      : ForwardingSink(inner), pixel_(pixel), counting_(counting) {}

  FontStatus quad_to(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y) override;
  FontStatus cubic_to(std::int32_t c1x, std::int32_t c1y, std::int32_t c2x, std::int32_t c2y,
                      std::int32_t x, std::int32_t y) override;

 private:
  std::int32_t pixel_;
  fm_char_desc* counting_;
};

struct ScanTarget {
  std::span<std::uint8_t> rows;  // the bitmap rows, top row first
  std::int32_t row_bytes = 0;
  std::int32_t row_count = 0;
  std::span<std::uint8_t> edges;  // small-size mode: row_count + 2 rows, a spare row at each end
  AxisGrid grid_x, grid_y;
  bool winding_fill = false;
  bool mirrored = false;       // the transformation mirrors: contour marks are inverted
  std::int32_t run_limit = 0;  // y-monotone pieces the back end announced
};

class ScanConverter final : public fm_outline_sink {
 public:
  explicit ScanConverter(const ScanTarget& target);

  FontStatus begin_outline(const fm_char_desc&) override { return FontStatus::ok; }
  /// In run mode merges the runs by the winding rule; 74 when they overflowed.
  FontStatus end_outline() override;
  FontStatus begin_contour(int orientation) override;
  FontStatus end_contour() override;
  FontStatus move_to(std::int32_t x, std::int32_t y) override;
  /// 74 when a crossing falls outside the rows or the spare column.
  FontStatus line_to(std::int32_t x, std::int32_t y) override;
  FontStatus quad_to(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y) override;
  FontStatus cubic_to(std::int32_t c1x, std::int32_t c1y, std::int32_t c2x, std::int32_t c2y,
                      std::int32_t x, std::int32_t y) override;

 private:
  struct Run {
    std::int32_t start = 0;  // 0-based scanline of its lowest crossing
    std::int32_t winding = 0;
    std::vector<std::int32_t> xs;  // one column per scanline, upward
  };
  struct Active {  // a run's crossing of the scanline being filled
    std::int32_t x;
    std::int32_t winding;
  };
  struct Crossing {
    int direction;
    bool mark;
    std::int32_t column;
    std::int32_t row_step;
    std::int64_t row_offset;
  };

  void change_direction();
  void sc_close_run();
  [[nodiscard]] bool toggle(std::int64_t row_offset, std::int32_t column);
  [[nodiscard]] bool toggle_edge(std::int64_t row_offset, std::int32_t column);
  [[nodiscard]] bool edge_span(std::int64_t row_offset, std::int32_t from, std::int32_t to);
  [[nodiscard]] bool join(const Crossing& at, std::int32_t previous, bool previous_mark,
                          bool first_of_edge);
  [[nodiscard]] bool cross(std::int32_t k, std::int32_t column);
  [[nodiscard]] bool track_edge(std::int32_t column, bool edge_mark, bool first_of_edge);
  [[nodiscard]] FontStatus sc_fill_runs();
  [[nodiscard]] bool fill_row(std::int64_t row, const std::vector<Active>& active);

  ScanTarget target_;
  std::int32_t x_ = 0, y_ = 0;
  int orientation_ = 0;
  int direction_ = -1;
  std::int32_t next_ = 0;  // the next scanline to be crossed, 1 the bottom row
  std::int64_t row_offset_ = 0;
  std::int32_t row_step_ = 0;
  bool mark_ = false;
  // Edge pixels: the previous crossing of the contour and the first one, joined at its end.
  bool first_pending_ = true;
  std::int32_t last_column_ = 0;
  bool last_mark_ = false;
  Crossing first_{};
  // Run mode.
  std::vector<Run> runs_;
  std::vector<std::int32_t> current_;
  std::int32_t run_start_ = 0;
  bool overflow_ = false;
  bool error_ = false;
};

}  // namespace zor::fonts
