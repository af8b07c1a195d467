// Decodes one TIFF strip with each decoder of the display: LZW, PackBits, and the modified
// Huffman and group 4 row expanders over every row of the strip. The first two bytes choose the
// row width (1 to 256 pixels, by the first) and the first pixel of the window (by the second).

#include <cstdint>
#include <vector>

#include "display/images/drivers/tiff_codecs.h"
#include "platform/vkgridio/ccitt/ccitt_expanders.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor;
  if (size < 2) return 0;
  const std::int32_t columns = data[0] + 1;
  const std::int32_t first = data[1] % columns;
  const std::span<const std::uint8_t> strip(data + 2, size - 2);
  fuzz::run_in_sandbox([&] {
    std::vector<std::uint8_t> decoded(4096);
    images::LzwDecoder lzw;
    if (images::imgLzwPrepare(lzw, static_cast<std::int64_t>(decoded.size())) == 0)
      static_cast<void>(images::imgLzwDecode(lzw, strip, decoded));
    images::PackBitsRoom room;
    static_cast<void>(images::imgPackBitsRoom(room, static_cast<std::int64_t>(decoded.size())));
    static_cast<void>(images::imgPackBitsDecode(room, strip, decoded));

    std::vector<std::uint8_t> samples(static_cast<std::size_t>(columns - first));
    std::vector<std::int32_t> index(8), map{0, 1, 1, 2, 5, 3, 200, -4};
    std::vector<std::int32_t> starts(static_cast<std::size_t>(columns)), ends(starts.size());
    gridio::set_g3_globals(first, columns - first, 0, strip, samples, {}, {});
    gridio::set_g4_globals(first, columns - first, 8, strip, samples, index, map);
    for (std::int32_t row = 0; row < 64; ++row) {
      if (gridio::G1DExpand(row % 2 == 0, row == 0, row, columns) != 0) break;
      if (gridio::G4Expand(row % 3 == 0, row == 0, row, columns) != 0) break;
    }
    for (std::int32_t row = 0; row < 16; row += 3)
      if (gridio::G4ExpandRuns8(true, row == 0, row, columns, starts, ends) < 0) break;
    gridio::G3Free();
    gridio::G4Free();
  });
  return 0;
}
