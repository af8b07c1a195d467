/*
 * Answers questions about an image from its type code and name: the name is trimmed, then handed
 * to the query, registration and world-file functions. Box and cell size both get their
 * transformation from IMGWLD, where a registered name wins over what the type reads. No state is
 * kept here between calls.
 */
#include "raster/information/image_information.h"

#include <cmath>

#include "raster/information/image_queries.h"
#include "raster/world/registrations.h"
#include "raster/world/world_files.h"

namespace zor::raster {

namespace {

/// The name up to its last non-blank character, or nothing when that is too long to pass on.
std::optional<std::string_view> passed_name(std::string_view name) {
  // Trimming precedes the length test, so 128 characters padded with blanks to 200 still pass. An
  // all-blank name goes on as an empty one.
  const auto end = name.find_last_not_of(' ');
  name = end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1);
  if (name.size() > image_name_limit) return std::nullopt;
  return name;
}

ImageType type_of(int type) { return static_cast<ImageType>(type); }

}  // namespace

std::optional<ImageSize> IMGSIZE_F(int type, std::string_view name) {
  const auto path = passed_name(name);
  if (!path) return std::nullopt;
  const auto size = imgReadSize(type_of(type), *path);
  // Only -1 counts as failure; another result without a value becomes 0 by 0, so a returned size
  // may be empty.
  if (size.result == -1) return std::nullopt;
  return size.value.value_or(ImageSize{});
}

std::optional<std::int32_t> IMGBANDS_F(int type, std::string_view name) {
  const auto path = passed_name(name);
  if (!path) return std::nullopt;
  const auto bands = imgReadBands(type_of(type), *path);
  if (bands.result == -1) return std::nullopt;
  return bands.value.value_or(0);
}

std::optional<World> IMGWORLD_F(int type, std::string_view name) {
  const auto path = passed_name(name);
  if (!path) return std::nullopt;
  const auto world = imgReadWorld(type_of(type), *path);
  // A transformation has no default, so success without a value also gives nothing.
  if (!world.ok() || !world.value) return std::nullopt;
  return world.value;
}

std::optional<World> IMGWLD(int type, std::string_view name) {
  const auto path = passed_name(name);
  if (!path) return std::nullopt;
  // The type plays no part in this lookup, so a registered name is answered even for a negative
  // type.
  if (const auto registered = IMGEPH(*path)) return registered;
  return IMGWORLD_F(type, *path);
}

std::optional<Box> IMGBOX(int type, std::string_view name) {
  if (type < 0) return std::nullopt;
  const auto size = IMGSIZE_F(type, name);
  if (!size) return std::nullopt;
  const auto world = IMGWLD(type, name);
  if (!world) return std::nullopt;
  return imgWorldBox(size->rows, size->columns, *world);
}

bool IMGISR(const World& world) {
  // The float literal widens to slightly more than 0.001, so a double cross term of 0.001 does not
  // count as turned.
  constexpr double threshold = 0.001f;
  return std::abs(world[2]) > threshold || std::abs(world[1]) > threshold;
}

std::optional<int> IMGNBN(int type, std::string_view name) { return IMGBANDS_F(type, name); }

std::optional<CellSize> IMGCEL(int type, std::string_view name) {
  // Without this test a registered name would give a cell size for a negative type.
  if (type < 0) return std::nullopt;
  const auto world = IMGWLD(type, name);
  if (!world) return std::nullopt;
  // Signs are dropped: an E of -30 gives 30.
  return CellSize{std::abs((*world)[0]), std::abs((*world)[3])};
}

Status IMGWLW(int type, std::string_view name, const World& world) {
  const auto path = passed_name(name);
  if (!path) return Status::failed;
  return IMGWRITEWORLD_F(type, *path, world);
}

}  // namespace zor::raster
