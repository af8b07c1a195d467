/*
 * Answers size, band count and world for an image through one constant table that maps each
 * built-in type to its reader functions; types from the user-defined range go to their driver
 * instead. The readers share a pattern: read the header, refuse it with one message if it is
 * missing or damaged, and return a failed answer, while an empty answer means success with nothing
 * to tell. `imgReadWorld` depends on that difference to decide whether it may go on to the default
 * world, which it builds by asking for the size again. Nothing is kept between calls, so each
 * query reads its header afresh.
 */
#include "raster/information/image_queries.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "platform/vkbase/messages.h"
#include "platform/vkgridio/cells/cell_layers.h"
#include "raster/adrg/general_information.h"
#include "raster/grass/cell_headers.h"
#include "raster/headers/fixed_headers.h"
#include "raster/headers/grid_file_headers.h"
#include "raster/headers/standard_headers.h"
#include "raster/library/messages.h"
#include "raster/queries/format_queries.h"
#include "raster/tiff/georeferencing.h"
#include "raster/user_formats/drivers.h"
#include "raster/world/world_files.h"

namespace zor::raster {

namespace {

using SizeReader = ImageAnswer<ImageSize> (*)(std::string_view path);
using BandReader = ImageAnswer<std::int32_t> (*)(std::string_view path);
using WorldReader = ImageAnswer<World> (*)(std::string_view path);

/// What a type's world reader does when neither the world file nor its header place the image. A
/// header refused with its message (a failed answer) is not read again for the default world, whose
/// size would only repeat the message; a header that places nothing answers empty.
enum class Fallback { none, default_world };

/// One format's readers. A type whose world comes from its header alone has no world file.
struct ImageFormat {
  ImageType type;
  SizeReader size;
  BandReader bands;
  // When set, `imgReadWorld` looks for a world file before it asks the header; only the grid row
  // clears it.
  bool world_file;
  // Null for a type whose header is not asked for a placement; `imgReadWorld` then goes on to the
  // fallback and does not count it as a refusal.
  WorldReader header_world;
  Fallback fallback;
};

/// A header that cannot be read is reported in the format's line.
template <class Value>
ImageAnswer<Value> unreadable(std::string_view message) {
  // Reporting and failing in one expression lets a reader end with a single return, and keeps a
  // message from being printed without the failure.
  imgInform(message);
  return ImageAnswer<Value>::failed();
}

// Both ERDAS failures of the size query, an unreadable header and a size that is no count, are
// reported in this same line.
constexpr std::string_view erdas_unreadable = "Unable to read Erdas header\n";
constexpr std::string_view standard_unreadable = "Unable to read Standard header\n";

/// The size of the file at `path`, 0 when it cannot be told: the header's own read fails then.
std::uint64_t file_size(std::string_view path) {
  // The overload with an error code does not throw for a missing file but returns the largest
  // value of its type. That would let a header claim any amount of data, so it is turned into 0.
  std::error_code error;
  const auto size = std::filesystem::file_size(std::string(path), error);
  return error ? 0 : size;
}

/// The header of an ERDAS image that can be as it says; nothing after the message.
std::optional<ErdasHeader> erdas_header(std::string_view path) {
  auto header = erdasReadHeader(path);
  if (!header) {
    imgInform(erdas_unreadable);
    return std::nullopt;
  }
  // The damage is itself the text to print; an empty optional means the header passed.
  if (const auto damage = erdas_damage(path, *header, file_size(path))) {
    imgInform(*damage);
    return std::nullopt;
  }
  return header;
}

/// The header of a band-interleaved image that can be as it says; nothing after the message.
std::optional<StandardHeader> bil_header(std::string_view path,
                                         std::string_view unreadable_message) {
  // The message is a parameter because the size and band queries word the failure differently from
  // `bilHeaderWorld`.
  auto header = bilReadHeader(path);
  if (!header) {
    imgInform(unreadable_message);
    return std::nullopt;
  }
  if (const auto damage = bil_damage(path, *header)) {
    imgInform(*damage);
    return std::nullopt;
  }
  return header;
}

ImageAnswer<ImageSize> impellReadSize(std::string_view path) {
  const auto header = impellReadHeader(path);
  if (!header) return unreadable<ImageSize>("Unable to read Impell header\n");
  // The file size is passed in so that the header can be judged against what the file holds.
  if (const auto damage = impell_damage(path, *header, file_size(path))) {
    return unreadable<ImageSize>(*damage);
  }
  return ImageAnswer<ImageSize>::of(1, {header->rows, header->columns});
}

ImageAnswer<ImageSize> sunReadSize(std::string_view path) {
  const auto header = sunReadHeader(path);
  if (!header) return unreadable<ImageSize>("Unable to read Sun header\n");
  if (const auto damage = sun_damage(path, *header, file_size(path))) {
    return unreadable<ImageSize>(*damage);
  }
  // Height comes first, because an `ImageSize` is rows and then columns.
  return ImageAnswer<ImageSize>::of(1, {std::int32_t(header->height), std::int32_t(header->width)});
}

/// A size from the header: integers in the "HEAD74" form are exact, the reals of the "HEADER" form
/// are truncated, and one that is not a count (not finite, negative, or beyond 32 bits) is none.
std::optional<std::int32_t> erdas_count(double value) {
  // The test comes before the cast because casting a double outside the 32-bit range is undefined.
  // The bound is 2147483648, which a double holds exactly, so 2147483647.9 still passes and
  // truncates to 2147483647. A value of 512.7 gives 512, while -0.5 is refused although it would
  // truncate to 0.
  if (!std::isfinite(value) || value < 0 ||
      value >= double(std::numeric_limits<std::int32_t>::max()) + 1) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

ImageAnswer<ImageSize> erdasReadSize(std::string_view path) {
  const auto header = erdas_header(path);
  // `erdas_header` has already printed the reason, so a second message would repeat it.
  if (!header) return ImageAnswer<ImageSize>::failed();
  const auto rows = erdas_count(header->rows);
  const auto columns = erdas_count(header->columns);
  if (!rows || !columns) return unreadable<ImageSize>(erdas_unreadable);
  return ImageAnswer<ImageSize>::of(1, {*rows, *columns});
}

ImageAnswer<std::int32_t> erdasReadBands(std::string_view path) {
  // Only the header checks apply here; the rows and columns are not put through `erdas_count` as
  // they are in `erdasReadSize`.
  const auto header = erdas_header(path);
  if (!header) return ImageAnswer<std::int32_t>::failed();
  return ImageAnswer<std::int32_t>::of(1, header->bands);
}

ImageAnswer<ImageSize> bilReadSize(std::string_view path) {
  // The table uses this reader and `bilReadBands` for BIL, BIP and BSQ alike: the order of the
  // samples changes neither the size nor the band count.
  const auto header = bil_header(path, standard_unreadable);
  if (!header) return ImageAnswer<ImageSize>::failed();
  return ImageAnswer<ImageSize>::of(1, {header->rows, header->columns});
}

ImageAnswer<std::int32_t> bilReadBands(std::string_view path) {
  const auto header = bil_header(path, standard_unreadable);
  if (!header) return ImageAnswer<std::int32_t>::failed();
  return ImageAnswer<std::int32_t>::of(1, header->bands);
}

// Shared with `grassHeaderWorld`, so the size and world queries report a failure alike.
constexpr std::string_view grass_unreadable = "Unable to read Grass header\n";

ImageAnswer<ImageSize> grassReadSize(std::string_view path) {
  const auto header = grsReadCellHeaderPath(path);
  if (!header) return unreadable<ImageSize>(grass_unreadable);
  return ImageAnswer<ImageSize>::of(1, {header->rows, header->cols});
}

/// Rows and columns are signed words; an image of none, or more than its file holds, is damage.
ImageAnswer<ImageSize> svfReadSize(std::string_view path) {
  const auto header = svfReadHeader(path);
  if (!header) return unreadable<ImageSize>("Unable to read SVF header\n");
  if (const auto damage = svf_damage(path, *header, file_size(path))) {
    return unreadable<ImageSize>(*damage);
  }
  return ImageAnswer<ImageSize>::of(1, {header->rows, header->columns});
}

constexpr std::string_view lattice_unreadable = "Unable to read LATTICE header\n";

ImageAnswer<ImageSize> latticeReadSize(std::string_view path) {
  const auto header = latticeReadHeader(path);
  if (!header) return unreadable<ImageSize>(lattice_unreadable);
  return ImageAnswer<ImageSize>::of(1, {header->rows, header->columns});
}

ImageAnswer<ImageSize> adrgReadSize(std::string_view path) {
  // Only whether the file is a known kind matters for the size; `adrgReadWorld` also looks at
  // which kind it is.
  if (!adrgFileKind(path)) {
    INFORM("Unable to identify image file %1%", path);
    return ImageAnswer<ImageSize>::failed();
  }
  const auto general = adrgReadGeneral(path);
  if (!general) {
    INFORM("Error in read general information data");
    return ImageAnswer<ImageSize>::failed();
  }
  // The 64-bit constant makes the products 64-bit, so a large tile count is caught by the range
  // test below and does not wrap. 16777215 tiles give 2147483520 and pass; 16777216 give
  // 2147483648 and are refused.
  constexpr std::int64_t tile = 128;
  const auto rows = general->tile_rows * tile, columns = general->tile_columns * tile;
  if (rows < 1 || columns < 1 || rows > std::numeric_limits<std::int32_t>::max() ||
      columns > std::numeric_limits<std::int32_t>::max()) {
    return unreadable<ImageSize>(fmt::format("Invalid image size in ADRG header of {}\n", path));
  }
  return ImageAnswer<ImageSize>::of(1, {std::int32_t(rows), std::int32_t(columns)});
}

ImageAnswer<World> adrgReadWorld(std::string_view path) {
  const auto kind = adrgFileKind(path);
  if (!kind) {
    INFORM("Unable to identify image sub-type");
    return ImageAnswer<World>::failed();
  }
  const auto general = adrgReadGeneral(path);
  if (!general) {
    INFORM("Error in read general information data");
    return ImageAnswer<World>::failed();
  }
  // These kinds have no map placement. The answer is empty and not failed, so that `imgReadWorld`
  // goes on to the default world. The general information is read first, so an unreadable one
  // fails for these kinds too.
  if (*kind == AdrgKind::cph || *kind == AdrgKind::legend) return ImageAnswer<World>::empty();
  const auto world = adrg_world(*general);
  if (!world) {
    return unreadable<World>(fmt::format("Invalid map placement in ADRG header of {}\n", path));
  }
  return ImageAnswer<World>::of(1, *world);
}

// This wrapper and those after it give the TIFF, BMP and JPEG readers the signature the table
// needs. The second argument is the result number on success, and no message is added here.
ImageAnswer<ImageSize> tiff_size(std::string_view path) {
  return ImageAnswer<ImageSize>::from(tifReadSize(path), 1);
}
ImageAnswer<std::int32_t> tiff_bands(std::string_view path) {
  return ImageAnswer<std::int32_t>::from(tifReadBands(path), 1);
}
ImageAnswer<World> tiff_world(std::string_view path) {
  return ImageAnswer<World>::from(tifReadWorld(path), 1);
}
ImageAnswer<ImageSize> bmp_size(std::string_view path) {
  return ImageAnswer<ImageSize>::from(bmpReadSize(path), 0);
}
ImageAnswer<std::int32_t> bmp_bands(std::string_view path) {
  return ImageAnswer<std::int32_t>::from(bmpReadBands(path), 0);
}
ImageAnswer<ImageSize> jfif_size(std::string_view path) {
  return ImageAnswer<ImageSize>::from(jfifReadSize(path), 0);
}
ImageAnswer<std::int32_t> jfif_bands(std::string_view path) {
  return ImageAnswer<std::int32_t>::from(jfifReadBands(path), 0);
}

/// The box and cell size of a stack (the box of all its layers, the first layer's cells) or of a
/// grid; nothing, after the reason, when they cannot be read.
struct GridGeometry {
  gridio::CellBox box;
  gridio::CellSize cell;
};
std::optional<GridGeometry> gridReadGeometry(std::string_view path) {
  // Returns `nullopt` after printing, so each failed step below is one return statement.
  const auto failed = [](std::string_view message) {
    imgInform(message);
    return std::nullopt;
  };
  // A stack is tried first, under the path as given; anything else is taken as a grid.
  if (gridio::GenStackExists(path)) {
    const auto cell = gridio::GenStackCellSize(path);
    if (!cell) return failed("Unable to read Stack cellsize\n");
    const auto box = gridio::GenStackBnd(path);
    if (!box) return failed("Unable to read Stack box\n");
    return GridGeometry{*box, *cell};
  }
  // The path may be an expression, so only the grid name parsed out of it is looked up.
  const std::string grid = gridio::ParseEvalueExp(path).grid;
  if (!gridio::CellLyrExists(grid)) return failed("Unable to identify Grid\n");
  const auto header = gridio::CellLyrReadHeader(grid);
  if (!header) return failed("Unable to read Grid header\n");
  return GridGeometry{header->extent, {header->cellX, header->cellY}};
}

/// The cells of `cell` that `length` spans, to the nearest whole one.
std::optional<std::int32_t> cells_across(double length, double cell) {
  // Adding a half before truncating rounds to the nearest: a length of 100 in cells of 30 gives
  // 3.83 and so 3, while 105 gives 4.
  const double n = std::trunc(length / cell + 0.5);
  // Written as a negated range so that NaN, for which each comparison is false, is refused too. A
  // cell size of 0 yields infinity or NaN and ends here, before the cast.
  if (!(n >= 0 && n <= double(std::numeric_limits<std::int32_t>::max()))) return std::nullopt;
  return static_cast<std::int32_t>(n);
}

ImageAnswer<ImageSize> gridReadSize(std::string_view path) {
  const auto geometry = gridReadGeometry(path);
  if (!geometry) return ImageAnswer<ImageSize>::failed();
  const auto& [box, cell] = *geometry;
  // Rows are counted along y and columns along x, each with its own cell size.
  const auto rows = cells_across(box.ymax - box.ymin, cell.y);
  const auto columns = cells_across(box.xmax - box.xmin, cell.x);
  if (!rows || !columns) return ImageAnswer<ImageSize>::failed();
  return ImageAnswer<ImageSize>::of(1, {*rows, *columns});
}

/// A band for each layer of a stack; a grid has one. A stack of no layers has no image.
ImageAnswer<std::int32_t> gridReadBands(std::string_view path) {
  // Existence is enough for a plain grid; its header is not read, so this can succeed where
  // `gridReadSize` fails.
  if (!gridio::GenStackExists(path)) {
    if (!gridio::CellLyrExists(gridio::ParseEvalueExp(path).grid))
      return ImageAnswer<std::int32_t>::failed();
    return ImageAnswer<std::int32_t>::of(1, 1);
  }
  const auto layers = gridio::GenStackNamesRead(path);
  if (!layers || layers->empty()) return ImageAnswer<std::int32_t>::failed();
  return ImageAnswer<std::int32_t>::of(1, static_cast<std::int32_t>(layers->size()));
}

ImageAnswer<World> gridReadWorld(std::string_view path) {
  const auto geometry = gridReadGeometry(path);
  if (!geometry) return ImageAnswer<World>::failed();
  const auto& [box, cell] = *geometry;
  // The box gives outer edges but a world holds the centre of the upper left cell, hence the
  // half-cell shifts. A box from 0 to 300 in x and 0 to 200 in y with cells of 10 gives {10, 0, 0,
  // -10, 5, 195}. The y step is negative because rows run down the map.
  return ImageAnswer<World>::of(
      1, {cell.x, 0, 0, -cell.y, box.xmin + cell.x / 2, box.ymax - cell.y / 2});
}

template <std::int32_t count>
ImageAnswer<std::int32_t> fixed_bands(std::string_view) {
  // The count is a template argument, so each instance is a plain function that fits `BandReader`;
  // the path is ignored.
  return ImageAnswer<std::int32_t>::of(1, count);
}
// Empty counts as success, which lets `default_world` carry on with 0 rows where a failure would
// stop it.
ImageAnswer<ImageSize> no_size(std::string_view) { return ImageAnswer<ImageSize>::empty(); }
ImageAnswer<std::int32_t> no_bands(std::string_view) { return ImageAnswer<std::int32_t>::empty(); }

constexpr auto with_default = Fallback::default_world;

// One row per type: size, bands, whether a world file is tried, header placement, fallback. A new
// built-in type needs a row here, or the queries fail for it; `graphics_file` has none and so
// fails in all three. TIFF and grid have no fallback, so when their own reader fails the world
// query fails.
constexpr std::array<ImageFormat, 15> formats = {{
    {ImageType::rlc, impellReadSize, fixed_bands<1>, true, nullptr, with_default},
    {ImageType::sun_raster, sunReadSize, fixed_bands<1>, true, nullptr, with_default},
    {ImageType::erdas, erdasReadSize, erdasReadBands, true, erdasHeaderWorld, with_default},
    {ImageType::grass, grassReadSize, fixed_bands<1>, true, grassHeaderWorld, with_default},
    {ImageType::svf, svfReadSize, fixed_bands<1>, true, nullptr, with_default},
    {ImageType::lattice, latticeReadSize, fixed_bands<1>, true, latticeHeaderWorld, with_default},
    {ImageType::tiff, tiff_size, tiff_bands, true, tiff_world, Fallback::none},
    {ImageType::bil, bilReadSize, bilReadBands, true, bilHeaderWorld, with_default},
    {ImageType::bip, bilReadSize, bilReadBands, true, bilHeaderWorld, with_default},
    {ImageType::grid, gridReadSize, gridReadBands, false, gridReadWorld, Fallback::none},
    {ImageType::bsq, bilReadSize, bilReadBands, true, bilHeaderWorld, with_default},
    {ImageType::imagine, no_size, no_bands, true, nullptr, with_default},
    {ImageType::adrg, adrgReadSize, fixed_bands<3>, true, adrgReadWorld, with_default},
    {ImageType::bmp, bmp_size, bmp_bands, true, nullptr, with_default},
    {ImageType::jfif, jfif_size, jfif_bands, true, nullptr, with_default},
}};
// Keeps the rows in the order of the type codes. Two rows of the same type would still pass, and
// `format_of` would return the first.
static_assert(std::ranges::is_sorted(formats, {}, [](const ImageFormat& f) { return f.type; }));

const ImageFormat* format_of(ImageType type) {
  for (const auto& format : formats) {
    if (format.type == type) return &format;
  }
  // Null stands both for an unknown code and for a user-defined type; `imgReadWorld` tells the two
  // apart with `is_user_format`.
  return nullptr;
}

/// The default world of the image's size; fails only when the size does.
ImageAnswer<World> default_world(ImageType type, std::string_view path) {
  // Goes through the public query, so user-defined types work here too, and a size that cannot be
  // read may print its message.
  const auto size = imgReadSize(type, path);
  if (!size.ok()) return ImageAnswer<World>::failed();
  return ImageAnswer<World>::of(1, imgDefaultWorld(size.value ? size.value->rows : 0));
}

/// Opens the image through its driver (band 1), takes what `take` wants of its description and
/// closes it again; the close decides the result.
template <class Value, class Take>
ImageAnswer<Value> from_user_format(ImageType type, std::string_view path, Take take) {
  const auto* driver = imgUdfByCode(static_cast<int>(type));
  UdfImageInfo info;
  // A failed open returns without calling close; only an image that was opened is closed.
  if (!driver || driver->open(path, 1, 0, 0, 0, info) != Status::ok) {
    return ImageAnswer<Value>::failed();
  }
  // Taken before the close, while the description is still that of the open image.
  const Value value = take(info);
  // The value is dropped when the close fails, even though it was read.
  if (driver->close() != Status::ok) return ImageAnswer<Value>::failed();
  return ImageAnswer<Value>::of(0, value);
}

ImageAnswer<ImageSize> udfReadSize(ImageType type, std::string_view path) {
  return from_user_format<ImageSize>(type, path, [](const UdfImageInfo& info) {
    return ImageSize{info.rows, info.columns};
  });
}

ImageAnswer<std::int32_t> udfReadBands(ImageType type, std::string_view path) {
  return from_user_format<std::int32_t>(type, path,
                                        [](const UdfImageInfo& info) { return info.bands; });
}

ImageAnswer<World> udfReadWorld(ImageType type, std::string_view path) {
  return from_user_format<World>(type, path, [](const UdfImageInfo& info) {
    // The driver's upper left point is used as it stands, without the half-cell shift of
    // `gridReadWorld`.
    return World{info.cell_width, 0, 0, -info.cell_height, info.upper_left_x, info.upper_left_y};
  });
}

}  // namespace

ImageAnswer<ImageSize> imgReadSize(ImageType type, std::string_view path) {
  // Tested first, because user-defined types have no row in the table and would otherwise fail.
  if (is_user_format(type)) return udfReadSize(type, path);
  const auto* format = format_of(type);
  return format ? format->size(path) : ImageAnswer<ImageSize>::failed();
}

ImageAnswer<std::int32_t> imgReadBands(ImageType type, std::string_view path) {
  if (is_user_format(type)) return udfReadBands(type, path);
  const auto* format = format_of(type);
  return format ? format->bands(path) : ImageAnswer<std::int32_t>::failed();
}

ImageAnswer<World> imgReadWorld(ImageType type, std::string_view path) {
  const auto* format = format_of(type);
  // An unknown code ends here before any file is touched; past this line a null `format` means a
  // user-defined type.
  if (!format && !is_user_format(type)) return ImageAnswer<World>::failed();
  if (!format || format->world_file) {
    if (const auto world = imgReadWorldFile(path)) return ImageAnswer<World>::of(1, *world);
  }
  // A type without a header reader gets a failed answer as a placeholder; the test of
  // `header_world` further down keeps it from being taken for a refused header.
  const auto from_header =
      format ? (format->header_world ? format->header_world(path) : ImageAnswer<World>::failed())
             : udfReadWorld(type, path);
  // Both tests are needed, since an empty answer is ok but has no value. The result is rebuilt as
  // 1, whatever number the reader gave.
  if (from_header.ok() && from_header.value) return ImageAnswer<World>::of(1, *from_header.value);
  if (format && format->fallback == Fallback::none) return ImageAnswer<World>::failed();
  // Reached only by types with a default world: a refused header stops here, and an empty answer
  // goes on. A user-defined type has no `format`, so its failure also goes on, and the driver is
  // opened again for the size.
  if (format && format->header_world && !from_header.ok()) return ImageAnswer<World>::failed();
  return default_world(type, path);
}

ImageAnswer<World> erdasHeaderWorld(std::string_view path) {
  const auto header = erdas_header(path);
  if (!header) return ImageAnswer<World>::failed();
  // Types 21 to 98 and those from 100 up land here. The empty answer lets `imgReadWorld` use the
  // default world after the message.
  if (header->map_type != 99 && header->map_type >= 21) {
    imgInform("Unknown Erdas World Coordinate System\n");
    return ImageAnswer<World>::empty();
  }
  if (header->map_type == 0) return ImageAnswer<World>::empty();
  // The map point is taken as the header gives it, with no half-cell shift.
  return ImageAnswer<World>::of(
      1, {header->cell_width, 0, 0, -double(header->cell_height), header->map_x, header->map_y});
}

ImageAnswer<World> bilHeaderWorld(std::string_view path) {
  const auto header = bil_header(path, "Unable to read ascii image header\n");
  if (!header) return ImageAnswer<World>::failed();
  // Without a placement the header is still good, so `imgReadWorld` may go on to the default
  // world.
  if (!header->placed) return ImageAnswer<World>::empty();
  return ImageAnswer<World>::of(
      1, {header->xdim, 0, 0, -double(header->ydim), header->ulx, header->uly});
}

ImageAnswer<World> latticeHeaderWorld(std::string_view path) {
  const auto header = latticeReadHeader(path);
  if (!header) return unreadable<World>(lattice_unreadable);
  // The nodes are the cells' centres, the lower left one the origin: the top row lies rows - 1
  // spacings above it, the last column columns - 1 spacings across.
  const double top = header->yOrigin + (header->rows - 1) * header->ySpacing;
  // Not part of the answer; computed only so that a last column beyond the range of a double is
  // refused as well.
  const double right = header->xOrigin + (header->columns - 1) * header->xSpacing;
  if (!std::isfinite(top) || !std::isfinite(right)) {
    return unreadable<World>(fmt::format("Lattice {} reaches beyond finite coordinates\n", path));
  }
  // With 3 rows, a y spacing of 10 and a y origin of 100, `top` is 120, the y of the first row.
  return ImageAnswer<World>::of(1,
                                {header->xSpacing, 0, 0, -header->ySpacing, header->xOrigin, top});
}

ImageAnswer<World> grassHeaderWorld(std::string_view path) {
  const auto header = grsReadCellHeaderPath(path);
  if (!header) return unreadable<World>(grass_unreadable);
  if (header->proj == 0) return ImageAnswer<World>::empty();
  // West and north are edges, so the point moves half a cell inwards: a west of 600 with cells of
  // 30 gives 615, and a north of 900 gives 885.
  return ImageAnswer<World>::of(
      1, {header->ew_res, 0, 0, -header->ns_res, header->west + header->ew_res / 2,
          header->north - header->ns_res / 2});
}

}  // namespace zor::raster
