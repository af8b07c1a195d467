// The headers that the format drivers keep of the last image each opened, forgotten together.
//
//   imgForgetHeaders();   // every snapshot but GRASS's now answers -1
#pragma once

namespace zor::images {

/// Forgets the last Sun raster, Impell, ERDAS, SVF, lattice, TIFF, standard and BMP headers and
/// tells the Imagine source to forget its own. The GRASS header is kept.
void imgForgetHeaders();

}  // namespace zor::images
