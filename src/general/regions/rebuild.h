// Regions are named sets of polygons. Once a coverage has its polygons and says which of them make
// up each region, this works out the regions' outlines and measures.
#pragma once

#include <string_view>

namespace zor::regions {

/// Rebuilds every region subclass of `output_cover`: writes its outlines, numbers its regions 1, 2,
/// 3 ... in the order of its cross-reference file, and gives it an attribute table. The attributes
/// of the region that had the number n come from record n of the subclass's table in `input_cover`,
/// another coverage, of which nothing else is read.
///
/// In the blank subclass, which has no table, every connected part becomes a region of its own.
/// Failures are FATAL and leave what has been written.
void REGREP(std::string_view input_cover, std::string_view output_cover);

inline void regrepC(std::string_view input_cover, std::string_view output_cover) {
  REGREP(input_cover, output_cover);
}

}  // namespace zor::regions
