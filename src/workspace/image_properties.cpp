/*
 * Answers four questions about an image whose type is already known: whether it has a colour map,
 * how it is compressed, its statistics and its depth. The four functions at the end switch on the
 * type and either answer at once or pass the path to a reader for that format, which opens what it
 * needs itself. Most answers separate three cases: 1 with a value, 0 when there is nothing to
 * report, and failure. The type is taken on trust from the caller, so it has to belong to the
 * path. GRASS and grid readers must first set up their library.
 */
#include "workspace/image_properties.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "platform/vkgridio/cells/cell_layers.h"
#include "raster/grass/cell_headers.h"
#include "raster/grass/colour_tables.h"
#include "raster/headers/fixed_headers.h"
#include "raster/headers/standard_headers.h"
#include "raster/library/messages.h"
#include "raster/queries/format_queries.h"
#include "raster/user_formats/drivers.h"
#include "support/bytes.h"
#include "support/file.h"

namespace zor::workspace {

namespace {

using raster::ImageAnswer;
using raster::ImageType;
using Name = ImageAnswer<std::string>;
using Depth = ImageAnswer<int>;
using Statistics = ImageAnswer<ImageStatistics>;

constexpr std::uint16_t bits_per_sample_tag = 258;
constexpr std::uint16_t colour_map_tag = 320;

// TIFF.

int tiff_colour_map(std::string_view path) {
  // A colour map needs at least one value each for red, green and blue, hence the 3; a missing tag
  // gives 0. The -1 stands for a file whose first directory gave no answer.
  return raster::with_first_directory<int>(
             path,
             [](raster::TiffHandle& tiff, raster::TiffDirectoryId first) {
               const auto map = tifReadTag(tiff, first, colour_map_tag);
               return std::optional(map && map->count >= 3 ? 1 : 0);
             })
      .value_or(-1);
}

Name tiff_compression(std::string_view path) {
  const auto found = raster::tifReadCompression(path);
  if (!found) return Name::failed();
  // Method 1 is uncompressed and answers 0 without a name. A method outside this list, such as 7,
  // fails rather than passing for uncompressed.
  switch (found->method) {
    case 1: return Name{0, std::nullopt};
    case 2: return Name::of(1, "TIFF-2");
    case 3: return Name::of(1, "TIFF-3");
    // Group 4 coding whose options allow uncompressed runs counts as uncompressed.
    case 4: return found->t6_options & 2u ? Name{0, std::nullopt} : Name::of(1, "TIFF-4");
    case 5: return Name::of(1, "TIFF-5");
    case 32773: return Name::of(1, "Pack-Bits");
    default: return Name::failed();
  }
}

/// BitsPerSample: one value, or the first values up to three, which must all be 8.
Depth tiff_depth(std::string_view path) {
  // A refusal inside the lambda is already an answer and passes through; `value_or` covers the
  // case where the directory gave none.
  return raster::with_first_directory<Depth>(
             path,
             [](raster::TiffHandle& tiff, raster::TiffDirectoryId first) -> std::optional<Depth> {
               const auto tag = tifReadTag(tiff, first, bits_per_sample_tag);
               // TIFF defines 1 bit as the default when the tag is absent.
               if (!tag) return Depth::of(1, 1);
               if (tag->count == 1) {
                 // A depth that no reader takes is refused here as the drawing refuses it.
                 if (raster::tiff_depth_is_readable(tag->value))
                   return Depth::of(1, int(tag->value));
                 raster::imgInform(
                     fmt::format("BitsPerSample = {} is not supported\n", tag->value));
                 return Depth::failed();
               }
               // Three 16-bit values fill the six bytes of `values`, so the cap also guards the
               // buffer. Of four samples, the fourth is not looked at.
               const auto count = std::min<std::uint32_t>(tag->count, 3);
               std::array<char, 6> values{};
               if (tifReadTagData(tiff, first, bits_per_sample_tag, 0, values, count,
                                  raster::TiffAccess::values) != 1) {
                 return Depth::failed();
               }
               for (std::uint32_t at = 0; at < count; ++at) {
                 std::uint16_t bits = 0;
                 // The array holds chars with no promise of alignment for a 16-bit value, so the
                 // two bytes are copied out.
                 std::memcpy(&bits, values.data() + at * 2, 2);
                 // Samples of 8, 8 and 16 bits fail as a whole; the 8 returned below is the depth
                 // of one sample, not the sum.
                 if (bits != 8) return Depth::failed();
               }
               return Depth::of(1, 8);
             })
      .value_or(Depth::failed());
}

// Sun raster.

int sun_colour_map(std::string_view path) {
  const auto header = raster::sunReadHeader(path);
  if (!header) return -1;
  // Map type 0 is no map and 1 an RGB map; any other type gives -1, like an unreadable header.
  return header->map_type == 0 ? 0 : header->map_type == 1 ? 1 : -1;
}

Name sun_compression(std::string_view path) {
  const auto header = raster::sunReadHeader(path);
  if (!header) return Name::failed();
  // Types 0 and 1 are the old and the standard form, both with plain pixels; type 2 is run-length
  // encoded.
  if (header->type == 0 || header->type == 1) return {0, std::nullopt};
  if (header->type == 2) return Name::of(1, "RUN LENGTH");
  return Name::failed();
}

Depth sun_depth(std::string_view path) {
  const auto header = raster::sunReadHeader(path);
  if (!header) return Depth::failed();
  return Depth::of(1, int(header->depth));
}

// ERDAS.

/// The path with its last four characters replaced by each ending in turn, the first that opens.
std::optional<File> erdas_companion(std::string_view path, std::string_view lower,
                                    std::string_view upper) {
  if (path.size() < 4) return std::nullopt;
  // For "/d/pic.lan" the stem is "/d/pic", and "/d/pic.trl" is tried before "/d/pic.TRL".
  const auto stem = std::string(path.substr(0, path.size() - 4));
  for (const auto ending : {lower, upper}) {
    if (auto file = File::open(stem + std::string(ending), File::Mode::read)) {
      return std::move(*file);
    }
  }
  return std::nullopt;
}

// Both words have seven characters, which is why `erdas_colour_map` reads seven bytes.
bool is_trailer(std::string_view record) {
  return record.starts_with("TRAILER") || record.starts_with("TRAIL74");
}

int erdas_colour_map(std::string_view path) {
  auto trailer = erdas_companion(path, ".trl", ".TRL");
  // No trailer means no colour map. Every failure in this function gives 0, so a caller cannot
  // tell a broken trailer from a missing one.
  if (!trailer) return 0;
  std::string start(7, '\0');
  if (trailer->read_at(0, start) != File::Read::ok || !is_trailer(start)) return 0;
  // Three tables of 256 bytes, 768 in all, start at byte 128 and so end at byte 896 of the
  // trailer.
  std::string tables(3 * 256, '\0');
  return trailer->read_at(128, tables) == File::Read::ok ? 1 : 0;
}

Depth erdas_depth(std::string_view path) {
  const auto header = raster::erdasReadHeader(path);
  if (!header) return Depth::failed();
  constexpr std::array<int, 3> depths = {8, 4, 16};
  // The range is checked before the cast, since a negative pack type would turn into a huge index.
  // Pack types 0, 1 and 2 mean 8, 4 and 16 bits.
  if (header->pack_type < 0 || header->pack_type > 2) return Depth::failed();
  return Depth::of(1, depths[std::size_t(header->pack_type)]);
}

constexpr std::size_t statistics_record = 1152;

Statistics erdas_statistics(std::string_view path) {
  // Statistics are looked for beside a ".lan" image; a ".gis" image answers 0 without any file
  // being opened.
  if (!path.ends_with(".lan") && !path.ends_with(".LAN")) return {0, std::nullopt};
  auto file = erdas_companion(path, ".sta", ".STA");
  if (!file) return {0, std::nullopt};
  // A file of part of a record has lost the rest of it, which may be the record that counts.
  const auto damaged = [&](std::string_view what) {
    raster::imgInform(fmt::format("Statistics file {} {}\n", file->path(), what));
    return Statistics::failed();
  };
  // 2304 bytes are two whole records, while 2400 would leave 96 over and fail. An empty file
  // passes this test and ends as 0 below.
  if (file->size() % statistics_record != 0) return damaged("is cut inside a record");
  std::optional<ImageStatistics> found;
  std::string record(statistics_record, '\0');
  for (std::uint64_t at = 0; at < file->size(); at += statistics_record) {
    if (file->read_at(at, record) != File::Read::ok) return damaged("cannot be read");
    // Byte 7 holds the band number. The loop runs on after a match, so the last usable record of
    // band 1 is the one reported.
    if (record[7] != 1) continue;
    // A trailer states its byte order by its name; any other record holds its reals as the
    // machines that write these files keep them, low byte first.
    const auto order = record.starts_with("TRAILER") ? std::endian::big : std::endian::little;
    const auto mean = load<float>(record.data() + 12, order);
    const auto deviation = load<float>(record.data() + 24, order);
    // A mean or deviation that is not a number is no statistic of the band.
    if (!std::isfinite(mean) || !std::isfinite(deviation)) continue;
    // Byte 9 is the minimum and byte 8 the maximum. The cast to unsigned keeps 200 from becoming
    // -56 where `char` is signed.
    found = ImageStatistics{float(static_cast<std::uint8_t>(record[9])),
                            float(static_cast<std::uint8_t>(record[8])), mean, deviation};
  }
  // Without a record of the first band the file tells nothing.
  if (!found) return {0, std::nullopt};
  return Statistics::of(1, *found);
}

// Band images.

int standard_colour_map(std::string_view path) { return raster::bilHasColorsByName(path) ? 1 : 0; }

Statistics standard_statistics(std::string_view path) {
  const auto statistics = raster::bilReadStatsByName(path);
  // Statistics that cannot be read, or that lack entry 1, count as nothing to report and not as a
  // failure.
  if (!statistics || !(*statistics)[1].present) return {0, std::nullopt};
  const auto& band = (*statistics)[1];
  return Statistics::of(1, {band.minimum, band.maximum, band.mean, band.deviation});
}

Depth standard_depth(std::string_view path) {
  const auto header = raster::bilReadHeader(path);
  if (!header) return Depth::failed();
  return Depth::of(1, header->bits);
}

// GRASS.

struct GrassRaster {
  // After a reclass, all three members describe the raster that was reclassified, not the one
  // named by the caller.
  raster::GrassRasterPath path;
  raster::CellHead header;
  std::string cell_file;
};

/// The raster, followed through a reclass to the raster it reclassifies.
std::optional<GrassRaster> grass_raster(std::string_view path) {
  auto parts = raster::grsSplitPath(path);
  // The base must be set before the calls below, which receive a name and mapset but no root. It
  // is state kept outside this function, and each call sets it anew.
  if (!parts || raster::grsSetBase(parts->root) != Status::ok) return std::nullopt;
  const auto reclass = raster::grsReadReclass(parts->name, parts->mapset);
  // Any result other than 1 leaves the name and mapset as they were split from the path. One
  // reclass is followed, not a chain of them.
  if (reclass.result == 1) {
    parts->name = reclass.reclass.name;
    parts->mapset = reclass.reclass.mapset;
  }
  const auto cell = raster::grsPath("cell", parts->name, parts->mapset);
  if (!cell || !std::filesystem::exists(*cell)) return std::nullopt;
  const auto header = raster::grsReadCellHeader(parts->name, parts->mapset);
  // `grass_depth` relies on this range of 0 to 3.
  if (!header || header->format < 0 || header->format > 3) return std::nullopt;
  return GrassRaster{*parts, *header, *cell};
}

int grass_colour_map(std::string_view path) {
  const auto grass = grass_raster(path);
  if (!grass) return -1;
  raster::GrassColors colours;
  const int found = raster::grsReadColors(grass->path.name, grass->path.mapset, colours);
  // A negative result from the colour reader becomes `damaged_colour_map`; 0 and above pass
  // through unchanged.
  return found < 0 ? damaged_colour_map : found;
}

Name grass_compression(std::string_view path) {
  const auto grass = grass_raster(path);
  if (!grass) return Name::failed();
  // The cell file is opened before the header is consulted, so an unreadable one fails even where
  // the header says uncompressed.
  auto cell = File::open(grass->cell_file, File::Mode::read);
  if (!cell) return Name::failed();
  switch (grass->header.compressed) {
    case 0: return {0, std::nullopt};
    case 1: return Name::of(1, "3.0 COMPRESSED");
    // With -1 the header does not settle the matter, and the first three bytes of the cell file
    // decide. Without the mark, or if they cannot be read, the raster counts as uncompressed.
    case -1: {
      std::string start(3, '\0');
      const bool marked = cell->read_at(0, start) == File::Read::ok && start == "\xFB\xFF\xFB";
      return marked ? Name::of(1, "PRE 3.0 COMPRESSED") : Name{0, std::nullopt};
    }
    default: return Name::failed();
  }
}

Depth grass_depth(std::string_view path) {
  const auto grass = grass_raster(path);
  if (!grass) return Depth::failed();
  // The format is the number of bytes in a cell less one: 0 gives 8 bits and 3 gives 32.
  return Depth::of(1, (grass->header.format + 1) * 8);
}

/// 1 or 0 for a yes or no, -1 for no answer.
int answer_of(const std::optional<bool>& has) {
  if (!has) return -1;
  return *has ? 1 : 0;
}

// User-defined formats.

std::optional<raster::UdfImageInfo> user_format_info(ImageType type, std::string_view path) {
  const auto* driver = raster::imgUdfByCode(static_cast<int>(type));
  raster::UdfImageInfo info;
  // `open` fills `info`, which is a plain copy here and outlives the `close` below. A driver that
  // failed to open is not closed.
  if (!driver || driver->open(path, 1, 0, 0, 0, info) != Status::ok) return std::nullopt;
  static_cast<void>(driver->close());
  return info;
}

/// Opens the grid that answers for `path`, a grid or the first layer of a stack, gives it to
/// `take` and closes it again; failure when it does not open.
template <class Answer, class Take>
Answer from_grid(std::string_view path, Take take) {
  // This comes before every other grid call here, so callers of `from_grid` need no setup of their
  // own.
  static_cast<void>(gridio::GridIOInit());
  std::string grid = gridio::ParseEvalueExp(path).grid;
  if (gridio::GenStackExists(path)) {
    const auto layers = gridio::GenStackNamesRead(path);
    // For a stack, its first layer answers for all the others.
    grid = layers && !layers->empty() ? layers->front() : std::string();
  }
  const auto layer = gridio::CellLyrOpen(grid);
  if (!layer) return Answer::failed();
  // The layer is open just while `take` runs, so the answer must hold values and no reference to
  // the layer or its handle.
  Answer answer = take(*layer);
  gridio::CellLyrClose(layer->handle);
  return answer;
}

Name grid_compression(std::string_view path) {
  return from_grid<Name>(path, [](const gridio::OpenLayer& layer) {
    return layer.header.storage == gridio::CellStorage::runs ? Name::of(1, "RUN LENGTH")
                                                             : Name{0, std::nullopt};
  });
}

Statistics grid_statistics(std::string_view path) {
  return from_grid<Statistics>(path, [](const gridio::OpenLayer& layer) {
    gridio::CellStatistics s;
    // Zero means success here. The doubles are then narrowed to the floats of `ImageStatistics`,
    // which can lose digits.
    if (gridio::StaGetDbl(layer.handle, s) != 0) return Statistics::failed();
    return Statistics::of(1, {static_cast<float>(s.minimum), static_cast<float>(s.maximum),
                              static_cast<float>(s.mean), static_cast<float>(s.deviation)});
  });
}

/// 8 when the cells can be read as bytes, which the layer is then set to; else 32.
Depth grid_depth(std::string_view path) {
  return from_grid<Depth>(path, [](const gridio::OpenLayer& layer) {
    // The check runs first, and `&&` leaves the access depth alone when it fails. If the check
    // passes but the setting does not, the answer is still 32.
    const bool bytes = gridio::CellLyr8BitAccessOK(layer.handle) &&
                       gridio::CellLyrSetAccessDepth(layer.handle, 8) == 1;
    return Depth::of(1, bytes ? 8 : 32);
  });
}

}  // namespace

// Besides 1, 0 and -1, a GRASS raster can give `damaged_colour_map`. Types with a fixed answer
// return it without touching the path, even if no such file exists.
int image_has_colormap(ImageType type, std::string_view path) {
  switch (type) {
    case ImageType::rlc: return 0;
    case ImageType::sun_raster: return sun_colour_map(path);
    case ImageType::erdas: return erdas_colour_map(path);
    case ImageType::grass: return grass_colour_map(path);
    case ImageType::svf: return 1;
    case ImageType::lattice:
    case ImageType::grid: return 0;
    case ImageType::tiff: return tiff_colour_map(path);
    case ImageType::bil:
    case ImageType::bip:
    case ImageType::bsq: return standard_colour_map(path);
    case ImageType::imagine:
    case ImageType::adrg: return 0;
    case ImageType::bmp: return answer_of(raster::bmpHasColormap(path));
    case ImageType::jfif: return answer_of(raster::jfifHasColormap(path));
    // Here the driver must open the image to count its colours. A user-defined format without a
    // case of its own falls to the -1 below.
    case ImageType::cib: {
      const auto info = user_format_info(type, path);
      return info ? (info->colours != 0 ? 1 : 0) : -1;
    }
    default: return -1;
  }
}

raster::ImageAnswer<std::string> image_compression_name(ImageType type, std::string_view path) {
  switch (type) {
    case ImageType::rlc: return Name::of(1, "RUN LENGTH");
    case ImageType::sun_raster: return sun_compression(path);
    case ImageType::grass: return grass_compression(path);
    case ImageType::tiff: return tiff_compression(path);
    case ImageType::grid: return grid_compression(path);
    case ImageType::erdas:
    case ImageType::svf:
    case ImageType::lattice:
    case ImageType::bil:
    case ImageType::bip:
    case ImageType::bsq:
    case ImageType::imagine:
    case ImageType::adrg:
    // These types answer 0 without opening the path, so the result says nothing about whether the
    // file is sound.
    case ImageType::cib: return {0, std::nullopt};
    case ImageType::bmp: {
      const auto name = raster::bmpCompressionName(path);
      // A missing name is a failure, while an empty one means that the bitmap is uncompressed.
      if (!name) return Name::failed();
      return name->empty() ? Name{0, std::nullopt} : Name::of(1, *name);
    }
    case ImageType::jfif: return Name::from(raster::jfifCompressionName(path), 1);
    default: return Name::failed();
  }
}

raster::ImageAnswer<ImageStatistics> image_statistics(ImageType type, std::string_view path) {
  switch (type) {
    case ImageType::erdas: return erdas_statistics(path);
    case ImageType::bil:
    case ImageType::bip:
    case ImageType::bsq: return standard_statistics(path);
    case ImageType::grid: return grid_statistics(path);
    default: {
      const int code = static_cast<int>(type);
      // Known types without statistics answer 0, nothing to report; a code outside 1 to 15 that is
      // no user-defined format fails.
      if ((code >= 1 && code <= 15) || raster::is_user_format(type)) return {0, std::nullopt};
      return Statistics::failed();
    }
  }
}

raster::ImageAnswer<int> image_depth(ImageType type, std::string_view path) {
  switch (type) {
    case ImageType::rlc: return Depth::of(1, 1);
    case ImageType::sun_raster: return sun_depth(path);
    case ImageType::erdas: return erdas_depth(path);
    case ImageType::grass: return grass_depth(path);
    case ImageType::svf: return Depth::of(1, 16);
    case ImageType::lattice: return Depth::of(1, 32);
    case ImageType::grid: return grid_depth(path);
    case ImageType::tiff: return tiff_depth(path);
    case ImageType::bil:
    case ImageType::bip:
    case ImageType::bsq: return standard_depth(path);
    // An IMAGINE file gets 0 and no value, so a caller must check for a value before using the
    // depth.
    case ImageType::imagine: return {0, std::nullopt};
    case ImageType::adrg: return Depth::of(1, 8);
    case ImageType::bmp: return Depth::from(raster::bmpReadDepth(path), 1);
    case ImageType::jfif: return Depth::from(raster::jfifReadDepth(path), 1);
    default: {
      // Unlike the colour map and compression queries, this one asks the driver of any
      // user-defined format. The test comes first so that no driver is looked up for an unknown
      // code.
      if (!raster::is_user_format(type)) return Depth::failed();
      const auto info = user_format_info(type, path);
      if (!info) return Depth::failed();
      return Depth::of(1, info->bits);
    }
  }
}

}  // namespace zor::workspace
