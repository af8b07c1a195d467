// Cell arrays: a grid of nx × ny coloured cells on the parallelogram of three corners, read in
// batches (the whole array when small, else a row at a time), equal neighbouring cells merged
// into runs, and each run painted as one filled rectangle or parallelogram.
//
//   status = cgx_draw_cell_array(context, CellArray{p, q, r, nx, ny, bits});   // VDC corners
#pragma once

#include <array>

#include "cgm/core/context.h"

namespace zor::cgm {

/// P the corner of the first cell of the first row, R the far corner of the first row, Q the
/// corner opposite P; in VDC.
struct CellArray {
  std::array<float, 2> p{};
  std::array<float, 2> q{};
  std::array<float, 2> r{};
  int nx = 0;
  int ny = 0;
  int colour_precision = 0;  ///< the bits each colour is read with
};

/// Reads the cells of the element and paints them; colours that end early paint what was read.
[[nodiscard]] Status cgx_draw_cell_array(cgx_context& context, const CellArray& cells);

}  // namespace zor::cgm
