// A box widened point by point, for the loops that bound many points: both coordinates of a
// point are taken at once in the lanes of one SSE2 register, and the bounds come out the same, to
// the bit, as `Box::add` gives them point by point.
//
//   BoxLanes bounds(Box{});
//   for (const Point point : points) bounds.add(point);
//   const Box box = bounds.box();
#pragma once

#include <emmintrin.h>

#include "platform/vkfeat/features/geometry.h"

namespace zor {

class BoxLanes {
 public:
  explicit BoxLanes(const Box& box)
      : low_(_mm_set_pd(box.ymin, box.xmin)), high_(_mm_set_pd(box.ymax, box.xmax)) {}

  /// A bound takes the point's coordinate only where that lies strictly beyond it, as `std::min`
  /// and `std::max` take their second argument: so a tie or a NaN keeps the bound in hand.
  [[gnu::always_inline]] void add(Point point) {
    const __m128d lanes = _mm_set_pd(point.y, point.x);
    low_ = _mm_min_pd(lanes, low_);
    high_ = _mm_max_pd(lanes, high_);
  }

  [[nodiscard]] Box box() const {
    Box box;
    _mm_storel_pd(&box.xmin, low_);
    _mm_storeh_pd(&box.ymin, low_);
    _mm_storel_pd(&box.xmax, high_);
    _mm_storeh_pd(&box.ymax, high_);
    return box;
  }

 private:
  __m128d low_;   ///< xmin and ymin
  __m128d high_;  ///< xmax and ymax
};

}  // namespace zor
