// What kind of dataset a name stands for, where that is told by its files or its extension:
// rasters and TINs.
//
//   if (raster_by_name(name, dexistC(name) ? RasterTest::as_grid : RasterTest::by_extension)) ...
#pragma once

#include <string_view>

#include "platform/vkbase/names.h"

namespace zor {

enum class RasterTest {
  as_grid = 0,       ///< A grid or a stack of grids of that name.
  by_extension = 1,  ///< A file whose extension is one of the raster formats.
};

/// Whether `name` is a raster in the sense of `test`.
[[nodiscard]] bool raster_by_name(std::string_view name, RasterTest test);
/// The reference form, and the name the existence function knows it by.
[[nodiscard]] inline bool RASEXI(std::string_view name, RasterTest test) {
  return raster_by_name(name, test);
}
[[nodiscard]] inline bool IMGDSX(std::string_view name, RasterTest test) {
  return RASEXI(name, test);
}

/// Whether the extension of `name`, from its last point, is one of a raster format, in any case.
[[nodiscard]] bool has_raster_extension(std::string_view name);

/// Whether the file that `name` resolves to by `code` exists.
[[nodiscard]] bool TINEXS(std::string_view name, PathCode code);

/// Whether a TIN of that name exists, under the current or the older name of its header file.
[[nodiscard]] bool TINEXI(std::string_view name);

}  // namespace zor
