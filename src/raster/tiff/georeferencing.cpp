/*
 * Works out where a TIFF image lies in the world from its tags. tifReadWorld opens the file, takes
 * the first directory and tries a text tag with six numbers, then the model matrix or tie point
 * and scale, then the plain resolution and position tags. A World w maps a column and row to x =
 * w[0] * column + w[2] * row + w[4] and y = w[1] * column + w[3] * row + w[5]. Absent tags let the
 * search go on, while damaged model tags end it without a result.
 */
#include "raster/tiff/georeferencing.h"

#include <string>
#include <vector>

#include "raster/library/scanning.h"
#include "support/bytes.h"

namespace zor::raster {

namespace {

constexpr std::uint16_t resolution_unit_tag = 296;
constexpr std::uint16_t x_resolution_tag = 282, y_resolution_tag = 283;
constexpr std::uint16_t x_position_tag = 286, y_position_tag = 287;
constexpr std::uint16_t image_length_tag = 257;

/// The first `wanted` DOUBLE values of a tag; `absent` without the tag, `damaged` when it is of
/// another type, holds fewer, or counts more than its file holds.
Result<std::vector<double>, TagWorld> doubles(TiffHandle& tiff, TiffDirectoryId directory,
                                              std::uint16_t tag, std::uint32_t wanted) {
  const auto* entry = tifFindEntry(tiff, directory, tag);
  if (!entry) return TagWorld::absent;
  constexpr std::uint32_t size = 8;
  // The count is widened before the product: 0x20000000 values times 8 would wrap to 0 in 32 bits
  // and pass.
  if (entry->type != std::uint16_t(TiffType::double_) || entry->count < wanted ||
      std::uint64_t{entry->count} * size > tiff.file().size()) {
    return TagWorld::damaged;
  }
  // Only the wanted values are read, so a tie point tag of 12 doubles yields just its first point.
  std::string bytes(wanted * size, '\0');
  if (tifReadTagData(tiff, directory, tag, 0, bytes, wanted, TiffAccess::values) != 1) {
    return TagWorld::damaged;
  }
  std::vector<double> values(wanted);
  for (std::uint32_t i = 0; i < wanted; ++i) {
    values[i] = load<double>(bytes.data() + size * i, std::endian::native);
  }
  return values;
}

/// A RATIONAL as its two halves, or nothing when the tag is absent or unreadable.
std::optional<std::pair<std::uint32_t, std::uint32_t>> rational(TiffHandle& tiff,
                                                                TiffDirectoryId directory,
                                                                std::uint16_t tag) {
  if (!tifReadTag(tiff, directory, tag)) return std::nullopt;
  std::string bytes(8, '\0');
  if (tifReadTagData(tiff, directory, tag, 0, bytes, 1, TiffAccess::values) != 1) {
    return std::nullopt;
  }
  return std::pair{load<std::uint32_t>(bytes.data(), std::endian::native),
                   load<std::uint32_t>(bytes.data() + 4, std::endian::native)};
}

// A position in resolution units, or 0 when the tag gives none. Both halves are taken as signed,
// which allows positions below zero: 0xFFFFFFF6 over 2 gives -5.
double position(TiffHandle& tiff, TiffDirectoryId directory, std::uint16_t tag) {
  const auto parts = rational(tiff, directory, tag);
  if (!parts || parts->second == 0) return 0;
  return double(std::int32_t(parts->first)) / double(std::int32_t(parts->second));
}

// The inverse of a resolution: 300 over 1 pixels per unit give a step of 1/300 unit. 0 stands for
// an unknown step, which the caller replaces.
double step(TiffHandle& tiff, TiffDirectoryId directory, std::uint16_t tag) {
  const auto parts = rational(tiff, directory, tag);
  if (!parts || parts->first == 0 || parts->second == 0) return 0;
  return double(parts->second) / double(parts->first);
}

}  // namespace

std::optional<World> tifWorldFromText(TiffHandle& tiff, TiffDirectoryId directory) {
  const auto entry = tifReadTag(tiff, directory, tiff_world_text_tag);
  // The count comes from the file: no text is longer than the file that holds it.
  if (!entry || entry->count == 0 || entry->count > tiff.file().size()) return std::nullopt;
  std::string text(entry->count, '\0');
  if (tifReadTagData(tiff, directory, tiff_world_text_tag, 0, text, entry->count,
                     TiffAccess::values) != 1) {
    return std::nullopt;
  }
  // Cuts the text at its first NUL; without one, find returns npos and min keeps the whole text.
  text.resize(std::min(text.size(), text.find('\0')));
  return scan_reals<6>(text);
}

Result<World, TagWorld> tifWorldFromModel(TiffHandle& tiff, TiffDirectoryId directory) {
  const auto matrix = doubles(tiff, directory, model_transformation_tag, 16);
  // A readable matrix settles the placement before the other two tags are looked at.
  if (matrix) {
    const auto& m = *matrix;
    // The matrix is stored by rows and World by columns: m[0] and m[4] are what one column adds to
    // x and y, m[1] and m[5] what one row adds, m[3] and m[7] the origin.
    return World{m[0], m[4], m[1], m[5], m[3], m[7]};
  }
  const auto tiepoint = doubles(tiff, directory, model_tiepoint_tag, 6);
  const auto scale = doubles(tiff, directory, model_pixel_scale_tag, 3);
  // A tag that cannot be read leaves the placement unknown, whatever the others say.
  for (const auto error : {matrix.error(), tiepoint.error(), scale.error()}) {
    if (error == TagWorld::damaged) return TagWorld::damaged;
  }
  if (tiepoint) {
    const auto& t = *tiepoint;
    if (scale) {
      const auto& s = *scale;
      // Moves the origin from the tie point back to pixel 0, 0. With a scale of 10 and pixel (100,
      // 50) tied to (500000, 4000000), it lies at x = 499000 and y = 4000500. The y step is
      // negative because rows run down while y runs up.
      return World{s[0], 0, 0, -s[1], t[3] - s[0] * t[0], t[4] + s[1] * t[1]};
    }
    return World{0, 0, 0, 0, t[3] - t[0], t[4] + t[1]};
  }
  if (scale) return World{(*scale)[0], 0, 0, -(*scale)[1], 0, 0};
  return TagWorld::absent;
}

// Yields a World even when no tag is there, which makes it fit to be the last source tried.
World tifWorldFromResolution(TiffHandle& tiff, TiffDirectoryId directory) {
  const auto unit = tifReadTag(tiff, directory, resolution_unit_tag);
  // TIFF defines 2 as the unit when the tag is missing.
  const double factor = tifUnitFactor(unit ? std::uint16_t(unit->value) : 2);
  double c = position(tiff, directory, x_position_tag);
  double f = position(tiff, directory, y_position_tag);
  double a = step(tiff, directory, x_resolution_tag);
  double e = step(tiff, directory, y_resolution_tag);
  // An unknown step borrows the other one, which makes the pixels square; with neither known, both
  // are 1.
  if (a == 0 && e == 0) {
    a = e = 1;
  } else if (a == 0) {
    a = e;
  } else if (e == 0) {
    e = a;
  }
  World world = {a * factor, 0, 0, -(e * factor), c * factor, -(f * factor)};
  // The tags have neither scaled nor moved the image. The origin then goes up so that the last row
  // lies at y = 0: of 100 rows, row 0 is at 99 and row 99 at 0.
  if (world == World{1, 0, 0, -1, 0, 0}) {
    if (const auto rows = tifReadTag(tiff, directory, image_length_tag)) {
      world[5] = double(rows->value) - 1;
    }
  }
  return world;
}

std::optional<World> tifReadWorld(std::string_view path) {
  auto file = File::open(std::string(path), File::Mode::read);
  if (!file) return std::nullopt;
  auto tiff = tifOpen(*file, tiff_magic, TiffMode::read);
  if (!tiff) return std::nullopt;
  const auto first = tifReadDirectory(*tiff);
  if (!first) return std::nullopt;
  auto world = tifWorldFromText(*tiff, *first);
  bool damaged = false;
  if (!world) {
    const auto model = tifWorldFromModel(*tiff, *first);
    damaged = model.error() == TagWorld::damaged;
    if (model) world = *model;
  }
  // Damaged model tags bar this fallback, since the resolution would give a placement that
  // contradicts what the file tried to state.
  if (!world && !damaged) world = tifWorldFromResolution(*tiff, *first);
  static_cast<void>(tifClose(*tiff, true));
  // Tags that place the image nowhere are damage, not a placement to fall back from.
  if (!world || !places_image(*world)) return std::nullopt;
  return world;
}

}  // namespace zor::raster
