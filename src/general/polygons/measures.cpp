#include "general/polygons/measures.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/box_lanes.h"

namespace zor::polygons {

Point Measures::centroid() const {
  if (area == 0.0) return {};
  return {x_moment / (area * 6.0), y_moment / (area * 6.0)};
}

namespace {

/// What the segments `from` to `to` of two lanes add to each measure but the box, as the scalar
/// sums add them: the same operations in the same order, so that each lane's bits are those of
/// one segment taken alone.
struct SegmentTerms {
  __m128d area;
  __m128d perimeter;
  __m128d x_moment;
  __m128d y_moment;
};

[[gnu::always_inline]] inline SegmentTerms terms_of(__m128d x1, __m128d y1, __m128d x2,
                                                    __m128d y2) {
  const __m128d dx = _mm_sub_pd(x2, x1);
  const __m128d dy = _mm_sub_pd(y2, y1);
  const __m128d minus_dy = _mm_xor_pd(dy, _mm_set1_pd(-0.0));
  return {
      _mm_mul_pd(_mm_add_pd(y2, y1), dx),
      _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dy, dy), _mm_mul_pd(dx, dx))),
      _mm_mul_pd(minus_dy, _mm_add_pd(_mm_mul_pd(_mm_add_pd(x2, x1), x1), _mm_mul_pd(x2, x2))),
      _mm_mul_pd(dx, _mm_add_pd(_mm_mul_pd(_mm_add_pd(y2, y1), y1), _mm_mul_pd(y2, y2))),
  };
}

/// Adds the terms of the low lane and then of the high lane: the sums keep the order of the
/// segments.
[[gnu::always_inline]] inline void add_in_order(double& sum, __m128d terms) {
  sum += _mm_cvtsd_f64(terms);
  sum += _mm_cvtsd_f64(_mm_unpackhi_pd(terms, terms));
}

}  // namespace

Measures MEASUR(std::span<const Point> points) {
  if (points.empty()) FATAL("NPNTS LESS THAN 1 (MEASUR)");
  const Point first = points.front();
  Measures sum{.box = {first.x, first.y, first.x, first.y}};
  if (points.size() == 1) {
    sum.x_moment = first.x;
    sum.y_moment = first.y;
    return sum;
  }
  BoxLanes box(sum.box);
  // Two segments at a time, each in a lane of its own; a last one alone goes in both lanes.
  const auto point_at = [&](std::size_t i) { return _mm_set_pd(points[i].y, points[i].x); };
  __m128d from = point_at(0);
  std::size_t i = 1;
  for (; i + 1 < points.size(); i += 2) {
    const __m128d middle = point_at(i);
    const __m128d to = point_at(i + 1);
    const SegmentTerms terms =
        terms_of(_mm_unpacklo_pd(from, middle), _mm_unpackhi_pd(from, middle),
                 _mm_unpacklo_pd(middle, to), _mm_unpackhi_pd(middle, to));
    add_in_order(sum.area, terms.area);
    add_in_order(sum.perimeter, terms.perimeter);
    add_in_order(sum.x_moment, terms.x_moment);
    add_in_order(sum.y_moment, terms.y_moment);
    box.add(points[i]);
    box.add(points[i + 1]);
    from = to;
  }
  if (i < points.size()) {
    const __m128d to = point_at(i);
    const SegmentTerms terms = terms_of(_mm_unpacklo_pd(from, from), _mm_unpackhi_pd(from, from),
                                        _mm_unpacklo_pd(to, to), _mm_unpackhi_pd(to, to));
    sum.area += _mm_cvtsd_f64(terms.area);
    sum.perimeter += _mm_cvtsd_f64(terms.perimeter);
    sum.x_moment += _mm_cvtsd_f64(terms.x_moment);
    sum.y_moment += _mm_cvtsd_f64(terms.y_moment);
    box.add(points[i]);
  }
  sum.box = box.box();
  sum.area /= 2.0;
  return sum;
}

void BLDSRT(std::span<Point> crossings) {
  std::ranges::sort(crossings, {}, [](Point crossing) {
    return std::pair{crossing.y, crossing.x};
  });
}

}  // namespace zor::polygons
