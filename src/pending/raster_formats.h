// The size, bands and placement of ADRG images and the user-defined formats
// (CIB, CADRG, NITF), whose header readers are absent: every query answers -1.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zor::raster {

[[nodiscard]] int adrgReadSize(std::string_view path, std::int32_t& rows, std::int32_t& columns);
[[nodiscard]] int adrgReadWorld(std::string_view path, std::array<double, 6>& world);

}  // namespace zor::raster
