// Opens the input as a Sun raster, an Impell image, an ERDAS image, a GRASS cell file or an SVF
// file (by the first byte) and reads every row of a window through the driver's row reader.
#include <algorithm>
#include <cstdint>
#include <string>

#include "display/images/drivers/erdas_images.h"
#include "display/images/drivers/grass_images.h"
#include "display/images/drivers/grid_file_images.h"
#include "display/images/drivers/sun_images.h"
#include "sandbox.h"

namespace {

constexpr std::int32_t most_rows = 512;

void read_window(zor::images::ImageRecord& record, std::int32_t first) {
  using namespace zor::images;
  if (record.readRow == nullptr || record.columns < 1) return;
  record.firstColumn = first % record.columns;
  record.windowColumns = record.columns - record.firstColumn;
  const std::int64_t bits = std::int64_t{record.firstColumn} * record.bitsPerSample;
  record.windowByteOffset = bits / 8;
  record.windowBitOffset = static_cast<std::int32_t>(bits % 8);
  record.windowBytes =
      (record.windowBitOffset + std::int64_t{record.windowColumns} * record.bitsPerSample + 7) / 8;
  if (imgAllocSampleRows(record) == -1 || imgAllocPlaneRows(record) == -1) return;
  imgStartRows(record);
  for (std::int32_t r = 0; r < std::min(record.rows, most_rows); r += 1 + r % 3)
    if (record.readRow(record, r) == -1) break;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor;
  if (size < 2) return 0;
  static const bool installed = [] {
    images::install_sun_images();
    images::install_erdas_images();
    images::install_grass_images();
    images::install_grid_file_images();
    return true;
  }();
  static_cast<void>(installed);
  const int format = data[0] % 6;
  const std::int32_t first = data[1];
  fuzz::run_in_sandbox([&] {
    constexpr std::string_view header =
        "proj: 0\nzone: 0\nnorth: 4\nsouth: 0\neast: 4\nwest: 0\nrows: 4\ncols: 4\nformat: 1\n"
        "compressed: 1\n";
    fuzz::put_file("db/loc/m/cellhd/c", header);
    fuzz::put_file("db/loc/m/colr/c", "% 1 9\n1:0 9:255\n");
    const std::array<std::pair<std::int32_t, std::string>, 6> opens{{{2, "in.ras"},
                                                                     {1, "in.rlc"},
                                                                     {3, "in.lan"},
                                                                     {3, "in.gis"},
                                                                     {4, "db/loc/m/cell/c"},
                                                                     {5, "in.svf"}}};
    const auto& [type, name] = opens[static_cast<std::size_t>(format)];
    fuzz::put_file(name, data + 2, size - 2);
    images::ImageRecord record;
    if (images::imgOpen(record, name, type, 1, images::kind_display) != -1)
      read_window(record, first);
    images::imgRelease(record);
    images::ImageRecord three;
    if (type == 3 && images::imgOpenRgb(three, name, type, 1, 2, 3, images::kind_display) != -1)
      read_window(three, first);
    images::imgRelease(three);
  });
  return 0;
}
