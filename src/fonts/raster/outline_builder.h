// The outline builder: the outline sink that stores what a back end streams as an outline record
// of typed segments over one point array, sized beforehand from the counts in the description.
//
//   ras_outline_capacity(desc, back_end);        // for lines, a counting pass flattens curves
//   OutlineBuilder builder(cache, form);
//   back_end.make_outline(builder, 0, 0);         // builder.take() is the record
#pragma once

#include <optional>

#include "fonts/raster/character.h"
#include "fonts/raster/records.h"

namespace zor::fonts {

/// Sets the point and segment capacities and the outline size of `desc` for its output form. For
/// lines a counting pass streams the character first and counts each curve as the lines it becomes.
/// 93 when a capacity or an offset of the record would not fit its 16-bit field.
FontStatus ras_outline_capacity(fm_char_desc& desc, CharacterMaker& back_end, std::int32_t pixel);

class OutlineBuilder final : public fm_outline_sink {
 public:
  explicit OutlineBuilder(MemoryPool& cache) : cache_(cache) {}

  /// 93 when the record cannot be charged; 607 for a character without contours, whose
  /// head-only record is kept.
  FontStatus begin_outline(const fm_char_desc& desc) override;
  /// Reverses the contours of output form 3 that run the other way, then gives back unused room.
  FontStatus end_outline() override;
  /// 93 for a contour beyond the announced count.
  FontStatus begin_contour(int orientation) override;
  FontStatus end_contour() override;
  FontStatus move_to(std::int32_t x, std::int32_t y) override;
  FontStatus line_to(std::int32_t x, std::int32_t y) override;
  FontStatus quad_to(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y) override;
  FontStatus cubic_to(std::int32_t c1x, std::int32_t c1y, std::int32_t c2x, std::int32_t c2y,
                      std::int32_t x, std::int32_t y) override;

  /// The record built so far.
  [[nodiscard]] std::optional<OutlineRecord> take() { return std::move(record_); }

 private:
  FontStatus add(Segment type, std::initializer_list<OutlinePoint> points);
  void reverse(OutlineContour& contour);

  MemoryPool& cache_;
  fm_char_desc desc_;
  std::optional<OutlineRecord> record_;
};

/// Raises each quadratic to the cubic that traces it (controls truncated toward zero) on its way
/// to `inner`.
class CubicRaisingSink final : public ForwardingSink {
 public:
  using ForwardingSink::ForwardingSink;
  FontStatus quad_to(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y) override;
};

}  // namespace zor::fonts
