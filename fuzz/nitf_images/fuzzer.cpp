// Reads one file as a NITF image: its header, first subheader, mask table, every row it can, its
// data extensions, and the NITF driver's description of it.

#include <algorithm>
#include <vector>

#include "raster/nitf/image_blocks.h"
#include "raster/user_formats/drivers.h"
#include "sandbox.h"

// The same file goes through two readers in turn: first the NitfFile calls, then, after nitfClose,
// the driver found under code 1002, which opens it by name again. If nitfOpen refuses the file,
// neither goes on; an unreadable image subheader skips only the mask and the rows.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::raster;
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_file("in.ntf", data, size);
    NitfFile nitf;
    if (nitfOpen("in.ntf", NitfMode::read, nitf) != zor::Status::ok) return;
    NitfImageSubheader image;
    if (nitfReadImageSubheader(0, nitf, image) == zor::Status::ok) {
      NitfMaskTable mask;
      static_cast<void>(nitfReadMaskTable(0, nitf, image, mask));
      const NitfBands bands{{0, 1, 2}, image.nbands >= 3 ? 3 : 1};
      // The row size follows from the input's own header, so the buffer is capped at 1 MiB.
      std::vector<std::uint8_t> row(std::min<std::size_t>(nitf_row_bytes(image, bands), 1 << 20));
      if (image.ic == "C3" || image.ic == "M3") static_cast<void>(nitfJpegStart(nitf, image, 0));
      for (std::int64_t r = 0; r < std::min<std::int64_t>(image.nrows, 64); ++r)
        static_cast<void>(nitfReadRows(nitf, image, bands, r, row));
      nitfJpegEnd();
    }
    NitfDesSubheader extension;
    static_cast<void>(nitfReadDesSubheader(0, nitf, extension));
    static_cast<void>(nitfClose(nitf));
    UdfImageInfo info;
    const auto& driver = *imgUdfByCode(1002);
    if (driver.open("in.ntf", 0, 0, 0, 0, info) == zor::Status::ok) {
      // Clamping before the cast keeps a negative width from becoming a huge size; the largest
      // buffer is 65536 * 6 = 393216 bytes.
      std::vector<std::uint8_t> row(std::size_t(std::clamp(info.columns, 0, 1 << 16)) * 6);
      static_cast<void>(driver.read_row(0, row));
      static_cast<void>(driver.close());
    }
  });
  return 0;
}
