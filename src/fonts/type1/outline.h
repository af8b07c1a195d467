// The outline of one Type 1 glyph as a charstring run draws it: every point transformed to
// device units of 1/16 pixel through the hinter, contours kept in one 16384-byte work area
// (points growing from its start, each contour's descriptor and segment tags from its end), the
// box and the y-reversal count kept as the points arrive; and its replay into an outline sink.
//
//   builder.t1_begin_glyph(sbx, sby, wx, desc);  // at the side-bearing command
//   builder.t1_move_to(x, y); builder.t1_line_to(x, y); ... builder.t1_close_contour();
//   builder.t1_end_glyph(desc);
//   builder.t1_make_outline(desc, sink, dx, dy);  // as often as wanted
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "fonts/raster/character.h"
#include "fonts/type1/hinting.h"

namespace zor::fonts::type1 {

/// The status of a full work area.
inline constexpr FontStatus outline_area_full = FontStatus{328};

class t1_outline {
 public:
  explicit t1_outline(Hinter& hinter) : hinter_(hinter) { reserve(); }

  /// Starts a glyph: the escapement of `wx` character units in 1/8782 em for a font whose
  /// FontMatrix[0] is `matrix_x`; an em of 0 or beyond 32767 units gives escapement 0.
  FontStatus t1_begin_glyph(std::int32_t sbx, std::int32_t sby, std::int32_t wx, double matrix_x,
                            fm_char_desc& desc);
  FontStatus t1_move_to(std::int32_t x, std::int32_t y, fm_char_desc& desc);
  FontStatus t1_line_to(std::int32_t x, std::int32_t y, fm_char_desc& desc);
  FontStatus t1_curve_to(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                         std::int32_t x3, std::int32_t y3, fm_char_desc& desc);
  FontStatus t1_close_contour(fm_char_desc& desc);
  FontStatus t1_end_glyph(fm_char_desc& desc);

  /// Replays the stored outline moved by (dx, dy); 950 for output form 2.
  FontStatus t1_make_outline(const fm_char_desc& desc, fm_outline_sink& sink, std::int32_t dx,
                             std::int32_t dy) const;

  /// The position of the device point stored last in the open contour, which a flex may align;
  /// none when the contour holds no segment yet.
  [[nodiscard]] std::optional<std::size_t> last_point() const;
  [[nodiscard]] DevicePoint& point(std::size_t at) { return points_[at]; }
  /// Empties the outline (a metrics-only run).
  void clear();

 private:
  struct Contour {
    std::size_t first_point = 0;  // its start point; the segments' points follow
    std::size_t first_tag = 0;
    std::uint16_t segments = 0, curves = 0;
  };

  void reserve();
  [[nodiscard]] bool has_room(std::size_t points) const;
  FontStatus add_segment(std::uint8_t tag, std::initializer_list<DevicePoint> points,
                         fm_char_desc& desc);
  void widen_box(DevicePoint p);
  void reversal_step(std::int32_t y, fm_char_desc& desc);

  Hinter& hinter_;
  std::vector<DevicePoint> points_;
  std::vector<std::uint8_t> tags_;  // 1 line, 0 curve
  std::vector<Contour> contours_;
  Contour open_;
  std::size_t tag_low_ = 0;  // the lowest byte the descriptors and tags would take
  DevicePoint start_;
  std::int32_t x_min_ = 32000, x_max_ = -32000, y_min_ = 32000, y_max_ = -32000;
  bool up_ = true, direction_set_ = false;
  std::int32_t last_y_ = 0;
};

}  // namespace zor::fonts::type1
