// The user-defined formats: image types from 1000 up, reached through a table of drivers. Three
// are present, all over NITF 2.0 files: CIB (1000, grey RPF frames), CADRG (1001, colour RPF
// frames) and NITF (1002, any other NITF image). A driver recognises its files, opens an image
// and describes it, reads its rows and closes it; one such image is open at a time.
//
//   const auto* driver = imgUdfByCode(1002);
//   UdfImageInfo info;
//   if (driver && driver->open(path, 0, 0, 0, 0, info) == Status::ok) { ...; driver->close(); }
//
// A JPEG image of several blocks is decompressed once a run, for each path and choice of bands,
// into a private scratch file that goes when the run ends.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "support/status.h"

namespace zor::raster {

struct UdfImageInfo {
  double upper_left_x = 0;
  double upper_left_y = 0;
  double cell_width = 0;
  double cell_height = 0;
  double stretch_scale = 0;
  std::array<double, 3> band_stretch_scales{};
  std::int32_t type = 0;
  std::int32_t bits = 0;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::int32_t bands = 0;
  std::int32_t colours = 0;
  std::int32_t lowest_coloured = 0;
  std::int32_t highest_coloured = 0;
  std::int32_t stretch_low = 0;
  std::int32_t stretch_high = 0;
  std::array<std::int32_t, 3> band_stretch_lows{};
  std::array<std::int32_t, 3> band_stretch_highs{};
};

/// Clears every field.
void udfResetInfo(UdfImageInfo& info);

struct UdfDriver {
  int code;
  /// Whether the file is of the driver's format; `name` receives the name that opened.
  bool (*identify)(std::string_view path, std::string& name);
  /// Band n from 1, else red, green and blue from 1, else the driver's default bands.
  Status (*open)(std::string_view path, int band, int red, int green, int blue, UdfImageInfo& info);
  Status (*close)();
  /// Row `row` from 0: the wanted planes of `columns` samples.
  Status (*read_row)(std::int64_t row, std::span<std::uint8_t> out);
  std::string_view name;
  std::string_view extension;
  /// What `identify` appends to the path it is given to find a file, in the order it tries them:
  /// a path that none of these files is beside is not of the driver's format.
  std::span<const std::string_view> tried_endings;
};

[[nodiscard]] const UdfDriver* imgUdfByCode(int code);
[[nodiscard]] const UdfDriver* imgUdfByIndex(int index);

/// The placement of a NITF image from the corners of its IGEOLO: upper-left x and y and the two
/// cell sizes. Between 80 south and 80 north in degrees; beyond, in metres from the pole as the
/// ADRG polar zones place their images.
struct NitfPlacement {
  double upper_left_x = 0;
  double upper_left_y = 0;
  double cell_width = 1;
  double cell_height = 1;
};
[[nodiscard]] NitfPlacement nitf_geographic_placement(std::string_view igeolo, std::int64_t rows,
                                                      std::int64_t columns);

}  // namespace zor::raster
