// The headers that the format drivers keep of the last image each opened, forgotten together.
//
//   imgForgetHeaders();   // every snapshot but GRASS's now answers -1
#pragma once

#include "display/images/record/image_record.h"

namespace zor::images {

/// Forgets the last Sun raster, Impell, ERDAS, SVF, lattice, TIFF, standard, ADRG and BMP headers and
/// tells the Imagine source to forget its own. The GRASS header is kept.
void imgForgetHeaders();

/// The ADRG driver keeps no header of the images it opens: always -1.
[[nodiscard]] int imgSavedAdrgHeader(const ImageRecord& record, ColourTable* colours);

}  // namespace zor::images
