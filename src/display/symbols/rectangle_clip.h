// Clipping a polygon against an axis-parallel box, as dicing cuts a polygon too large for a device
// into halves again and again. The polygon is in chained form: its first point P0 starts the
// first ring, every later point equal to P0 ends the ring in hand. Every place where a ring
// enters or leaves the box is recorded with its position along the box boundary; output rings
// follow a ring from an entry to its exit and then the box clockwise to the next entry, taking the
// corners passed. Rings that never leave the box stay whole. The result is right for rings with
// the interior on their right (outer ones clockwise, holes counterclockwise, y up), as loop
// splitting orients them; nothing here orients. Inconsistent crossings make the clip fail, and
// the caller fills that part another way. One clip at a time: `clip_poly_box` keeps its working
// rings from clip to clip, so that a dicing that clips again and again allocates them once.
//
//   auto [copy, box] = poly_copy_extent(polygon);
//   box->xmax = (box->xmin + box->xmax) / 2;
//   const ClipResult left = clip_poly_box(copy, *box);
#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace zor::symbols {

/// The dicing form of a polygon: its points in chained form.
struct PointPolygon {
  std::vector<std::array<float, 2>> points;
};

struct Box {
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

/// A copy of the polygon and its extent widened by 0.0012781 of its width and height on every
/// side; no box for a polygon without points.
[[nodiscard]] std::pair<PointPolygon, std::optional<Box>> poly_copy_extent(
    const PointPolygon& polygon);

enum class ClipOutcome {
  whole,    ///< all of the polygon lies in the box: the input is the answer
  clipped,  ///< the part inside, without points when nothing is inside
  failed,   ///< the crossings did not fit together
};
struct ClipResult {
  ClipOutcome outcome = ClipOutcome::failed;
  PointPolygon part;  ///< of `clipped` only
};
[[nodiscard]] ClipResult clip_poly_box(const PointPolygon& polygon, const Box& box);

/// Rings of double points, each closed by repeating its first point.
struct RingSet {
  std::vector<std::array<double, 2>> points;
  std::vector<int> starts;  ///< ring r holds points starts[r] .. starts[r + 1] - 1
  [[nodiscard]] int rings() const { return static_cast<int>(starts.size()); }
  [[nodiscard]] int begin(int r) const { return starts[static_cast<std::size_t>(r)]; }
  [[nodiscard]] int end(int r) const {
    return r + 1 < rings() ? starts[static_cast<std::size_t>(r) + 1]
                           : static_cast<int>(points.size());
  }
  void start_ring() { starts.push_back(static_cast<int>(points.size())); }
};

struct RingClip {
  ClipOutcome outcome = ClipOutcome::failed;
  RingSet rings;  ///< of `clipped` only
};
[[nodiscard]] RingClip ring_clip_box(const RingSet& rings, const Box& box);

struct Segment {
  std::array<double, 2> start{}, end{};
  bool start_cut = false;  ///< the start lay outside and was moved onto the box
  bool end_cut = false;
};
/// The part of the segment inside the box; nothing when none is.
[[nodiscard]] std::optional<Segment> segment_clip_box(const Segment& segment, const Box& box);

/// Inside under the even-odd rule of all rings; on a ring's boundary counts as inside.
[[nodiscard]] bool point_in_rings(std::array<double, 2> point, const RingSet& rings);

}  // namespace zor::symbols
