// The extent of the paint of a stroked path, as a PostScript interpreter strokes it: the pen's
// half width on both sides of every segment, the caps at the two ends and the joins between the
// segments, mitres cut to a bevel beyond the miter limit. A bounding box gathered from the path's
// points alone crops half of every line along it. The path is taken a point at a time and not
// held.
//
//   StrokeExtent extent({.width = 14.4, .cap = 0, .join = 0, .miter_limit = 3.85});
//   for (const PathPoint& p : path) extent.add(p);
//   const auto [x1, y1, x2, y2] = extent.box();
#pragma once

#include <array>
#include <optional>

namespace zor::drawing::plot::postscript {

using PathPoint = std::array<double, 2>;

struct StrokeStyle {
  double width = 0;         ///< points
  int cap = 0;              ///< 0 butt, 1 round, 2 projecting square
  int join = 0;             ///< 0 miter, 1 round, 2 bevel
  double miter_limit = 10;  ///< the longest mitre, in widths
};

class StrokeExtent {
 public:
  explicit StrokeExtent(const StrokeStyle& style);

  /// The next point of the open path, in points.
  void add(const PathPoint& p);
  /// The box x1, y1, x2, y2 (points) that holds all the paint of stroking the path so far; the
  /// points' own box for a width of 0. At least one point was added.
  [[nodiscard]] std::array<double, 4> box() const;

 private:
  struct Box {
    std::array<double, 4> corners;
    void add(double x, double y);
    void add_square(const PathPoint& p, double h);
  };
  void add_cap(Box& b, const PathPoint& p, const PathPoint& outward) const;
  void add_join(const PathPoint& p, const PathPoint& in, const PathPoint& out);

  StrokeStyle style_;
  double h_;  ///< Half the width.
  Box box_;
  std::optional<PathPoint> first_, last_;
  std::optional<PathPoint> first_direction_, last_direction_;
};

}  // namespace zor::drawing::plot::postscript
