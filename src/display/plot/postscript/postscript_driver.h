// The PostScript driver of the output dispatch: output kind 2 writes a PostScript document (EPS)
// with the installation's procedure sets, separation plates, printer marks, clipping and images;
// kind 3 an illustration document in the Illustrator 88 conventions. Options come from the
// keyword table read before the open.
//
//   install_postscript_driver();             // at the display's start-up
//   if (UPDOPN(2, "map.ps") < 0) ...;        // the dispatch then reaches the driver
#pragma once

namespace zor::drawing::plot::postscript {

/// Registers the driver's operations for kinds 2 and 3.
void install_postscript_driver();

}  // namespace zor::drawing::plot::postscript
