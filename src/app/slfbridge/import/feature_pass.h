// Features become rows of code and join tables, and areas also the labels of their polygons.
#pragma once

#include <string>

#include "app/slfbridge/import/segment_pass.h"

namespace zor::slf {

struct FeaturesRead {
  std::string common_part;  ///< of the first feature, empty when there is none
  Counts counts;            ///< of the features read, by kind; no segments
};

/// Reads the header's count of features and writes their tables.
[[nodiscard]] FeaturesRead read_features(Stream& in, const Header& header, Theme theme,
                                         const Covers& covers, const SegmentShapes& shapes);

}  // namespace zor::slf
