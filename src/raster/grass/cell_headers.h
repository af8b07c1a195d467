// The small text files of a GRASS database that place and describe a raster layer: the cell
// header ("cellhd") with its strict keyword syntax, the reclass form of a header and its table,
// the value range, and the path of each element file.
//
//   const auto header = grsReadCellHeaderPath("/data/grass/spearfish/PERMANENT/cell/elev");
//   if (!header) return Status::failed;     // said why: "cell header for [elev] ..."
//
// A raster's path is database/location/mapset/cell/name; reading it by path makes
// database/location the root of every later element path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "raster/grass/regions.h"
#include "support/status.h"

namespace zor::raster {

/// The longest database root.
inline constexpr std::size_t grass_root_limit = 255;
/// The longest element path.
inline constexpr std::size_t grass_path_limit = 1023;
/// The longest name and mapset that a reclass header may name.
inline constexpr std::size_t grass_reclass_name_limit = 29;

/// Sets database/location as the root; fails, keeping the old root, when it is too long.
[[nodiscard]] Status grsSetBase(std::string_view root);
/// root/mapset/element/name; nothing when it does not fit.
[[nodiscard]] std::optional<std::string> grsPath(std::string_view element, std::string_view name,
                                                 std::string_view mapset);

struct GrassRasterPath {
  std::string root;
  std::string name;
  std::string mapset;
};

/// Splits database/location/mapset/cell/name; nothing when a part is missing or the parent of
/// the name is not "cell".
[[nodiscard]] std::optional<GrassRasterPath> grsSplitPath(std::string_view path);

/// The cell header of the raster at `path`, whose database becomes the root. A path that does not
/// split says "Invalid format for GRASS name\n".
[[nodiscard]] std::optional<CellHead> grsReadCellHeaderPath(std::string_view path);

/// The cell header of the raster, or of the raster it is a reclass of. A failure says
/// "cell header for [NAME] in mapset [MAPSET] REASON", the reason "missing", "invalid",
/// "invalid reclass" or "illegal reclass" (a reclass of a reclass). A reclass header naming
/// anything but a plain name is invalid.
[[nodiscard]] std::optional<CellHead> grsReadCellHeader(std::string_view name,
                                                        std::string_view mapset);

struct CellHeaderParse {
  std::optional<CellHead> header;
  /// Why there is none ("duplicate rows field"); empty with a header.
  std::string_view refusal;
};

/// Parses a cell header's text in two passes: projection and zone first, wherever they stand, then
/// every other field once; the region is then checked and completed.
[[nodiscard]] CellHeaderParse grsParseCellHeader(std::string_view text);

enum class ReclassType : int { unusable = -1, none = 0, table = 1 };

struct GrassReclass {
  std::string name;
  std::string mapset;
  ReclassType type = ReclassType::none;
  std::int32_t min = 0;
  std::int32_t max = -1;
  /// Entry i is the new value of category min + i.
  std::vector<std::int32_t> table;
};

struct ReclassReading {
  /// 1 with a table, 0 for a header that is no reclass header, -1 for failure.
  int result = -1;
  GrassReclass reclass;
};

/// Reads the raster's cell header as a reclass header. A malformed table line says "Illegal
/// reclass format in cell header for [NAME in MAPSET]".
[[nodiscard]] ReclassReading grsReadReclass(std::string_view name, std::string_view mapset);

/// The smallest and largest negative and positive values of a layer; 0 where none was seen.
struct GrassRange {
  std::int32_t negative_min = 0;
  std::int32_t negative_max = 0;
  std::int32_t positive_min = 0;
  std::int32_t positive_max = 0;
};

struct RangeReading {
  /// 1 with a range, 0 when the layer has no range file, -1 when its first line holds no number.
  int result = -1;
  GrassRange range;
};

[[nodiscard]] RangeReading grsReadRange(std::string_view name, std::string_view mapset);

/// The range of a range file's first line, of up to four numbers; nothing when it has none.
[[nodiscard]] std::optional<GrassRange> grsParseRange(std::string_view line);

struct GrassRegion {
  double west = 0;
  double south = 0;
  double east = 0;
  double north = 0;
};

/// Writes the raster's cell header, replacing the old one; the counts are rounded from the edges
/// and resolutions.
[[nodiscard]] Status grsWriteCellHeader(std::string_view name, std::string_view mapset,
                                        std::int32_t proj, std::int32_t zone,
                                        const GrassRegion& region, double ew_res, double ns_res,
                                        std::int32_t format, std::int32_t compressed);

/// "45:30S"; nothing for a value that is not finite or beyond any latitude's size.
[[nodiscard]] std::optional<std::string> grsFormatLat(double value);
/// "170W", the value first brought into -180 to 180.
[[nodiscard]] std::optional<std::string> grsFormatLon(double value);
/// "0:30": degrees, minutes and seconds without a letter.
[[nodiscard]] std::optional<std::string> grsFormatRes(double value);

inline constexpr std::string_view grass_latitude_form = "dd:mm:ss{N|S}";
inline constexpr std::string_view grass_longitude_form = "ddd:mm:ss{E|W}";
inline constexpr std::string_view grass_resolution_form = "dd:mm:ss";

}  // namespace zor::raster
