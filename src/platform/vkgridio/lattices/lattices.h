// Lattices: surfaces sampled at the nodes of a regular mesh, kept in one file of a header and
// rows of single-precision heights, top row first (docs/storage.md, "Lattices").
//
//   std::int32_t handle = 0, kind = 0, status = 0;
//   latopnC("surface.lat", handle, kind, status);   // status 0 when open
//   LatticeHeader h;  lathdrC(handle, h, status);  latrdC(handle, 0, row, status);
//   latclsC(handle, status);
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zor::gridio {

struct LatticeHeader {
  std::int32_t columns = 0, rows = 0;
  double xOrigin = 0, yOrigin = 0;    ///< the lower left node
  double xSpacing = 0, ySpacing = 0;  ///< between nodes
  double zMinimum = 0, zMaximum = 0;
};

/// Opens a lattice; `status` 0 and `handle` set, or `status` 1 for a file that is none or whose
/// heights are not all there. `kind` is the height type, 1 for single-precision floats.
void latopnC(std::string_view path, std::int32_t& handle, std::int32_t& kind, std::int32_t& status);
/// The header; `status` 0, or 1 for a handle that is not open.
void lathdrC(std::int32_t handle, LatticeHeader& header, std::int32_t& status);
/// Row `row` (0 at the top) into the first `columns` heights of `out`; `status` 0, or 1 for a
/// row outside the lattice, a buffer too short or a failed read.
void latrdC(std::int32_t handle, std::int32_t row, std::span<float> out, std::int32_t& status);
void latclsC(std::int32_t handle, std::int32_t& status);

}  // namespace zor::gridio
