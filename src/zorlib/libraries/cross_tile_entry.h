// One entry of a cross-tile index, as its channels read it.
#pragma once

#include <cstdint>
#include <string>

namespace zor {

struct CtiEntry {
  double key = 0;
  std::string text;
  std::int32_t number = 0;  ///< Tile, or record of the mapsection.
};

}  // namespace zor
