// Reads the input as a bitmap file of a fill tile or pattern (an X bitmap, a character picture,
// a Sun icon or a one-bit BMP), as a pattern and through the tile table, which gives it a tile.

#include <array>
#include <cstdint>

#include "display/maps/shade_table.h"
#include "display/symbols/bitmap_files.h"
#include "display/symbols/tiles.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::symbols;
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_file("TILE", data, size);
    static_cast<void>(bitmap_read_file("TILE"));
    std::array<std::uint8_t, 8192> bits{};
    static_cast<void>(PATXBM("TILE", bits));
    zor::drawing::maps::CSHTCL();
    static_cast<void>(CSHTLD("tile"));
  });
  return 0;
}
