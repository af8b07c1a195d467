// Features become rows of code and join tables, and areas also the labels of their polygons.
#pragma once

#include <string>

#include "app/slfbridge/import/segment_pass.h"

namespace zor::slf {

/// Gives the common part of the first feature, or an empty text when there is none.
[[nodiscard]] std::string read_features(Stream& in, const Header& header, Theme theme,
                                        const Covers& covers, const SegmentShapes& shapes);

}  // namespace zor::slf
