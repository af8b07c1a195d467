#include "display/kernel/tiles.h"

#include <array>
#include <vector>

#include "display/kernel/colours.h"
#include "display/kernel/devices.h"
#include "display/kernel/entry.h"
#include "display/kernel/fills.h"
#include "platform/vkbase/numbers.h"

namespace zor::drawing {
namespace {

constexpr int tile_background_routine = 916;
constexpr int tile_size_routine = 918;
constexpr int tile_load_routine = 919;

}  // namespace

void TILDLD(std::int32_t tile, std::int32_t width, std::int32_t height,
            std::span<const std::int32_t> words) {
  const auto count = static_cast<std::int32_t>(words.size());
  std::vector<std::int32_t> record{tile, width, height, count};
  record.reserve(words.size() + 4);
  for (const std::int32_t word : words)
    record.push_back(SWI4BN(word));
  EntryStep step(tile_load_routine, record, {});
  std::vector<DeviceReal> reals{
      DeviceReal::of(static_cast<float>(tile)), DeviceReal::of(static_cast<float>(width)),
      DeviceReal::of(static_cast<float>(height)), DeviceReal::of(static_cast<float>(count))};
  reals.reserve(words.size() + 4);
  for (const std::int32_t word : words)
    reals.push_back(DeviceReal::word(word));
  DDGRPH(op::tile, std::array{static_cast<std::int32_t>(reals.size())}, reals);
}

void TILSIZ(float width, float height) {
  const float device_width = DS2GDU(width);
  const float device_height = DS2GDU(height);
  EntryStep step(tile_size_routine, {}, {width, height});
  kernel().tile_size = {DeviceReal::of(device_width), DeviceReal::of(device_height)};
}

void TILBCL(const ColorRecord& colour) {
  set_colour(tile_background_routine, kernel().tile_background, colour);
}

}  // namespace zor::drawing
