/*
 * Passes one reset on to the drivers' own forget functions; the snapshots live in the drivers, so
 * nothing is stored here, and a driver takes part only through its call in this list.
 */
#include "display/images/drivers/header_snapshots.h"

#include "display/images/drivers/bmp_images.h"
#include "display/images/drivers/erdas_images.h"
#include "display/images/drivers/grid_file_images.h"
#include "display/images/drivers/standard_images.h"
#include "display/images/drivers/sun_images.h"
#include "display/images/drivers/tiff_images.h"
#include "zorlib/display/placeholders.h"

namespace zor::images {

void imgForgetHeaders() {
  imgForgetSunHeaders();
  imgForgetErdasHeader();
  imgForgetGridFileHeaders();
  imgForgetTiffHeader();
  imgForgetStandardHeader();
  imgForgetBmpHeader();
  (void)qlstub_i();
}

int imgSavedAdrgHeader(const ImageRecord& /*record*/, ColourTable* /*colours*/) { return -1; }

}  // namespace zor::images
