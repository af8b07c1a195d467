// The input is a list of patches (`apply_patches`) to a sound tiling index file of level 3 and to
// two keyed index files, one keyed by text and one by number. The tiling is then loaded and asked
// for the tiles of boxes, each tile's box and location; the keyed files are opened and walked,
// sought and mapped.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/tables/keyed_tables.h"
#include "sandbox.h"
#include "zorlib/libraries/tilings.h"

namespace zor {
namespace {

constexpr std::array files = {"tiles.ts", "names.key", "numbers.key"};
constexpr ItemDescriptor name_item{.position = 1, .width = 8, .type = ItemType::character};
constexpr ItemDescriptor number_item{.position = 1, .width = 4, .type = ItemType::binary};

void make_files() {
  auto names = MTCRE(files[1], KeyKind::text, name_item.width);
  auto numbers = MTCRE(files[2], KeyKind::number, number_item.width);
  fuzz::require(names && numbers, "the keyed index files");
  for (std::int32_t value = 1; value <= 6; ++value) {
    const Key name{0, "LAYER" + std::to_string(value % 4)};
    const Key number{static_cast<double>(value * 7 % 5), ""};
    fuzz::require(
        MTADD(*names, name, value) == Status::ok && MTADD(*numbers, number, value) == Status::ok,
        "a keyed entry");
  }
  fuzz::require(MTCLS(names.release()) == Status::ok && MTCLS(numbers.release()) == Status::ok &&
                    Tiling_Default(files[0], "tiles", Box{0, 0, 200, 100}, 3) == TilingCode::ok,
                "the index files");
}

void use_tiling() {
  const auto tiling = Tiling_Load(files[0]);
  if (!tiling) return;
  for (const Box& box : {Box{10, 10, 20, 20}, Box{-50, -50, 250, 150}, Box{100, 50, 100, 50}})
    static_cast<void>(Tiling_OverlapBox(*tiling, box));
  for (std::int32_t tile = 0; tile <= std::min(tiling->tile_count, 64) + 1; ++tile) {
    static_cast<void>(Tiling_TileBox(*tiling, tile));
    static_cast<void>(Tiling_TileLocation(*tiling, tile, 128));
  }
  for (std::int32_t code = 0; code <= 3; ++code)
    static_cast<void>(Tiling_Information(*tiling, code));
}

void use_keyed(const ItemDescriptor& item, const Key& sought) {
  auto table = MTOPEN(item, item.is_text() ? files[1] : files[2], FileAccess::read);
  if (!table) return;
  KeyedEntry entry;
  for (int k = 0; k < 256 && MTNEXT(*table, entry) == NextStatus::entry; ++k) {
  }
  static_cast<void>(MTSEEK(*table, sought));
  static_cast<void>(MTSEEKNEXT(*table, sought, entry));
  auto values = BITCRE();
  for (const MapMode mode : {MapMode::equal, MapMode::less, MapMode::greater})
    static_cast<void>(MTMAP(*table, sought, static_cast<std::int32_t>(mode), *values));
}

}  // namespace
}  // namespace zor

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor;
  fuzz::run_in_sandbox([&] {
    make_files();
    fuzz::apply_patches(files, fuzz::as_text(data, size));
    use_tiling();
    use_keyed(name_item, {0, "LAYER2"});
    use_keyed(number_item, {2, ""});
  });
  return 0;
}
