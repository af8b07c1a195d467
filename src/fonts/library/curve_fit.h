// Curve output of library-font contours: runs of parabolic spans are fitted with cubics, so that an
// outline of the curve form carries curves and not their flattened lines. Coordinates are device
// sub-pixels x 8, as the contours hold them once transformed.
//
//   ifx_emit_curves(contours, sink, dx, dy, size_class);    // output form 3
//   ifx_emit_lines(contours, sink, box, dx, dy, size_class);  // output form 1
#pragma once

#include <array>
#include <cstdint>

#include "fonts/library/library_font.h"

namespace zor::fonts::library {

/// The direction of (x, y), not both 0, in whole half-degrees from +x: 0 to 360 for y >= 0,
/// -1 to -359 below the x axis.
[[nodiscard]] std::int32_t ifx_angle(std::int64_t x, std::int64_t y);

struct CurvePoint {
  std::int64_t x = 0, y = 0;
};

/// The tangent at `p0` of the parabolic span that leaves it through `p1` towards `p2`: the vector
/// from `p0` to the span half's control point.
[[nodiscard]] CurvePoint ifx_tangent(CurvePoint p0, CurvePoint p1, CurvePoint p2);

/// Streams contours into an outline sink: lines where they are straight or the size is small, and
/// cubics fitted to each run of smoothly joining parabolic spans at size class 3.
class CurveFitter {
 public:
  explicit CurveFitter(fm_outline_sink& sink) : sink_(sink) {}

  /// Streams one contour, every point moved by (dx, dy).
  FontStatus emit_contour(const Contour& contour, std::int32_t dx, std::int32_t dy,
                          std::int16_t size_class);

 private:
  static constexpr std::size_t run_capacity = 25;  // a run breaks at 23 points, a span adds 2

  /// Whether the span (s, m, e) continues the current run, with the angles of its start tangent
  /// and its chord.
  struct SpanTest {
    bool goes_on = true;
    std::int32_t start_tangent = 0, chord = 0;
  };
  SpanTest ifx_run_continues(CurvePoint s, CurvePoint m, CurvePoint e);
  /// Fits cubics to the current run and starts a new run at its last point.
  FontStatus ifx_fit_run();
  /// Fits the run's points `g` to `e`, splitting where one cubic does not do.
  FontStatus fit_range(std::size_t g, std::size_t e, CurvePoint t0, CurvePoint t1);
  /// Whether the cubic from run point `g` to `e` through `p1`, `p2` stays near the run's points.
  [[nodiscard]] bool ifx_fit_test(std::size_t g, std::size_t h, std::size_t e, CurvePoint p1,
                                  CurvePoint p2) const;
  [[nodiscard]] bool near_half(CurvePoint sample, std::size_t from, std::size_t to) const;
  [[nodiscard]] std::size_t split_point(std::size_t g, std::size_t e) const;
  void start_run(CurvePoint p);
  FontStatus line(CurvePoint p);

  fm_outline_sink& sink_;
  std::array<CurvePoint, run_capacity> run_{};
  std::array<std::int32_t, run_capacity> angles_{};  // per run point: start tangent or chord
  std::size_t run_size_ = 0;
  // What the continuation test keeps from the span before.
  std::int32_t last_sign_ = 0;
  std::int32_t last_end_tangent_ = 0;
  bool join_ = true;
  bool steer_ = true;
};

/// Streams `contours` of a part, every point moved by (dx, dy): lines where they are straight or
/// the size is small, cubics fitted to runs of parabolic spans at size class 3.
FontStatus ifx_emit_curves(const std::vector<Contour>& contours, fm_outline_sink& sink,
                           std::int32_t dx, std::int32_t dy, std::int16_t size_class);

/// Streams `contours` of a part as lines, every point moved by (dx, dy); at size class 3 each
/// parabolic curve is flattened adaptively, its points clamped into `box` (left, bottom, right,
/// top, already moved).
FontStatus ifx_emit_lines(const std::vector<Contour>& contours, fm_outline_sink& sink,
                          const std::array<std::int64_t, 4>& box, std::int32_t dx, std::int32_t dy,
                          std::int16_t size_class);

}  // namespace zor::fonts::library
