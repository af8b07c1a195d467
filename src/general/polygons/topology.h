// Polygon topology from the polygon numbers that a coverage's arcs and labels already carry.
#pragma once

#include <string_view>

namespace zor::polygons {

/// Writes the coverage's PAL, CNT and PRF files, with a record for every number from 1 to the
/// highest that an arc names, and stores the box of the universe polygon as the boundary.
///
/// The numbers are trusted; no geometry is tested. An arc side or a label whose number is not
/// among them belongs to no polygon. Failures end the command (ERROR or FATAL) and leave the files
/// written so far.
void COVPAL(std::string_view cover);

inline void covpalC(std::string_view cover) { COVPAL(cover); }

}  // namespace zor::polygons
