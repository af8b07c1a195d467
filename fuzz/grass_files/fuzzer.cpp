// Reads one text as a GRASS cell header, a range line and a colour table, and looks colours up.

#include <cstdint>
#include <vector>

#include "raster/grass/cell_headers.h"
#include "raster/grass/colour_tables.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::raster;
  const auto text = zor::fuzz::as_text(data, size);
  static_cast<void>(grsParseCellHeader(text));
  static_cast<void>(grsParseRange(text));
  static_cast<void>(grsScanLatitude(text));
  static_cast<void>(grsScanEasting(text, lat_lon_projection));
  GrassColors colours;
  if (grsParseColors(text, colours) == zor::Status::ok) {
    const std::vector<std::int32_t> cells = {0, 1, -1, 255, 2147483647, -2147483647 - 1, 1000};
    std::vector<std::uint8_t> red(cells.size()), green(cells.size()), blue(cells.size());
    grsColorLookup(cells, red, green, blue, colours);
    static_cast<void>(grsColorsText(colours, false));
    // The old format has a line for every value of the table's range, which a header line can
    // make four thousand million values wide.
    constexpr std::int64_t widest_written = 1 << 16;
    if (std::int64_t{colours.range.maximum} - colours.range.minimum < widest_written) {
      static_cast<void>(grsColorsText(colours, true));
    }
  }
  return 0;
}
