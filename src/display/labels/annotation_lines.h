// Where the text of an annotation lies when it is set along its line: for each part the baseline
// of the part's text along the part's points, lifted by the text height, joined into one closed
// outline (the footprint) with its box. Nothing is drawn. Also the box entry of an annotation in a
// channel's box table.
//
//   const Footprint f = ANNCPL(note, 0, 0);    // every part
//   BCTBD5(boxes, record_number, f.box);
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "display/channels/points/box_table.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/features/records.h"

namespace zor::drawing::labels {

struct Footprint {
  std::vector<Point> outline;
  std::array<double, 4> box{};  ///< xmin, ymin, xmax, ymax; 0 for an empty outline.
};

/// What the footprint is measured with: the text height and body height in map units, the
/// smoothing tolerance and the box (width, height) of a part's text set level.
struct PartMeasure {
  double height = 0;
  double body = 0;
  double tolerance = 0;
  std::function<std::array<double, 2>(std::string_view)> text_size;
};

/// The footprint of the annotation's parts (all for `part` 0, else that one) grown by `margin`
/// on every side, measured with `measure`. A part switched off, one of fewer than two points or
/// with points outside the record is left out; at most 20 parts and 320 characters are used.
[[nodiscard]] Footprint annotation_footprint(const Annotation& note, double margin,
                                             std::int32_t part, const PartMeasure& measure);

/// The footprint measured with the annotation's own text symbol (symbol 1 when it has none),
/// through a scratch symbol that is freed after; the current symbol and alignment are kept. No
/// points, more than 520, or no free scratch symbol give an empty footprint.
[[nodiscard]] Footprint ANNCPL(const Annotation& note, double margin, std::int32_t part);

/// Adds the box of annotation `record` to the box table, each side held to the table's grid;
/// a side that is not a number counts as the lowest.
void BCTBD5(channels::BoxTable& table, std::int32_t record, const std::array<double, 4>& box);

}  // namespace zor::drawing::labels
