// Drives the tiling routines for the judge beside it, one command a run:
//   write PATH LEVEL XMIN YMIN XMAX YMAX    Tiling_Default; prints the code
//   show PATH                               Tiling_Load; the code, then each tile's box and place
//   overlap PATH                            one answer for each box read from the input
//   slots PATH                              loads PATH into every numbered slot, then once more
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/vkbase/messages.h"
#include "zorlib/libraries/tilings.h"

namespace {

using zor::Box;

void print_box(const Box& box) {
  std::printf("%.17g %.17g %.17g %.17g", box.xmin, box.ymin, box.xmax, box.ymax);
}

int show(const std::string& path) {
  const auto tiling = zor::Tiling_Load(path);
  std::printf("code %d\n", static_cast<int>(zor::tiling_load_code()));
  if (!tiling) return 0;
  std::printf("tiles %d level %d cells %d %d\n", tiling->tile_count, tiling->level,
              tiling->cells[0], tiling->cells[1]);
  for (std::int32_t tile = 1; tile <= tiling->tile_count; ++tile) {
    std::printf("tile %d ", tile);
    print_box(*zor::Tiling_TileBox(*tiling, tile));
    const auto place = zor::Tiling_TileLocation(*tiling, tile, 255);
    std::printf(" %d %s\n", static_cast<int>(place.code), place.path.c_str());
  }
  return 0;
}

int overlap(const std::string& path) {
  const auto tiling = zor::Tiling_Load(path);
  if (!tiling) return 1;
  Box box;
  while (std::cin >> box.xmin >> box.ymin >> box.xmax >> box.ymax) {
    const auto met = zor::Tiling_OverlapBox(*tiling, box);
    if (met.only_tile != 0) {
      std::printf("-%d\n", met.only_tile);
    } else if (!met.tiles) {
      std::printf("0\n");
    } else {
      std::printf("b");
      for (auto n = zor::BITNXT(*met.tiles, 1); n != 0; n = zor::BITNXT(*met.tiles, n + 1))
        std::printf(" %d", n);
      std::printf("\n");
    }
  }
  return 0;
}

int slots(const std::string& path) {
  for (std::int32_t n = 0; n < zor::tiling_slots; ++n) {
    const auto loaded = zor::TILING_LOAD_F(path);
    if (loaded.status != 0 || loaded.handle != n) return 1;
  }
  const auto refused = zor::TILING_LOAD_F(path);
  std::printf("%d %d\n", refused.status, refused.handle);
  zor::TILING_FREE_F(7);
  std::printf("%d\n", zor::TILING_LOAD_F(path).handle);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 7 && args[0] == "write") {
      const Box extent{std::stod(args[3]), std::stod(args[4]), std::stod(args[5]),
                       std::stod(args[6])};
      const auto code = zor::Tiling_Default(args[1], "tiles", extent, std::stoi(args[2]));
      std::printf("code %d\n", static_cast<int>(code));
      return 0;
    }
    if (args.size() == 2 && args[0] == "show") return show(args[1]);
    if (args.size() == 2 && args[0] == "overlap") return overlap(args[1]);
    if (args.size() == 2 && args[0] == "slots") return slots(args[1]);
  } catch (const zor::CommandAborted&) {
    std::printf("aborted\n");
    return 0;
  }
  return 2;
}
