/*
 * Tells rasters and TINs by name. A raster test goes either by the extension alone, which needs no
 * file to exist, or to the grid library's two existence checks, while a TIN counts as present when
 * either of its header files is there.
 */
#include "workspace/dataset_kinds.h"

#include <algorithm>
#include <array>

#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/strings.h"
#include "platform/vkgridio/cells/cell_layers.h"

namespace zor {
namespace {

constexpr std::array<std::string_view, 15> raster_extensions = {
    ".rlc", ".gis", ".lan", ".svf", ".lat", ".tif", ".bil", ".bip",
    ".bsq", ".bmp", ".jpg", ".img", ".cph", ".ovr", ".rs"};

}  // namespace

bool has_raster_extension(std::string_view name) {
  const auto point = name.rfind('.');
  if (point == name.npos) return false;
  // The last point counts: "scan.v2.TIF" gives ".TIF" and matches, while "maps.d/soil" gives
  // ".d/soil" and matches nothing.
  const std::string_view extension = name.substr(point);
  return std::ranges::any_of(raster_extensions, [&](std::string_view known) {
    return equal_ignoring_case(known, extension);
  });
}

bool raster_by_name(std::string_view name, RasterTest test) {
  if (test == RasterTest::by_extension) return has_raster_extension(name);
  // A third store of rasters, which the grid library's tests do not cover, does not exist here.
  return gridio::GenStackExists(name) || gridio::CellLyrExists(name);
}

bool TINEXI(std::string_view name) {
  // A blank name is answered here, before a file name is built from it.
  if (is_blank(name)) return false;
  return TINEXS(name, PathCode::tin_header) || TINEXS(name, PathCode::old_tin_header);
}

bool TINEXS(std::string_view name, PathCode code) { return mexistC(ANAME(name, code)); }

}  // namespace zor
