// Image registrations: world transformations held in memory under an image's name, which place
// the image ahead of its world file or header. Names are compared as blank-padded texts of 128
// characters, case and all; the table holds 30.
//
//   if (IMGEPA("pic.tif", world) == Registration::full) ...
//   if (const auto placed = IMGEPH("pic.tif")) world = *placed;
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "raster/library/image_geometry.h"

namespace zor::raster {

inline constexpr std::size_t registration_capacity = 30;
inline constexpr std::size_t registration_name_limit = 128;

enum class Registration : int {
  stored = 0,
  full = 1,      ///< The table holds 30 names and this one is new: nothing was stored.
  too_long = 2,  ///< The name is longer than a registered name can be: nothing was stored.
};

/// The world of the active registration of `name`, or nothing.
[[nodiscard]] std::optional<World> IMGEPH(std::string_view name);

/// Registers `world` under `name`, making its entry active again when there is one.
[[nodiscard]] Registration IMGEPA(std::string_view name, const World& world);

/// Makes the registration of `name` inactive; it keeps its place and world.
void IMGEPD(std::string_view name);

/// Removes the registration of `name`; the later ones move down a place.
void IMGEPR(std::string_view name);

/// The number of registrations, active or not.
[[nodiscard]] std::size_t registration_count();

}  // namespace zor::raster
