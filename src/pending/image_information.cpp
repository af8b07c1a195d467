/*
 * Each query answers an empty optional whatever the type and name, so callers need a path for an
 * unknown image.
 */
#include "pending/image_information.h"

namespace zor::raster {

std::optional<Box> IMGBOX(int, std::string_view) { return std::nullopt; }
// False even for a world whose rotation terms are not zero.
bool IMGISR(const World&) { return false; }
std::optional<int> IMGNBN(int, std::string_view) { return std::nullopt; }
std::optional<CellSize> IMGCEL(int, std::string_view) { return std::nullopt; }
std::optional<World> IMGWLD(int, std::string_view) { return std::nullopt; }

}  // namespace zor::raster
