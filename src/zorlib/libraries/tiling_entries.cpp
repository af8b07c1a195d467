// The numbered tilings of the map libraries, and the one current tiling.
#include <algorithm>
#include <array>
#include <memory>

#include "platform/vkbase/messages.h"
#include "zorlib/libraries/tilings.h"

namespace zor {
namespace {

// Paths to load are cut to this length, and tile locations beyond it are refused.
constexpr std::size_t most_location = 255;

/// Made on first use, after the record files' own table, so that they are gone before it is.
struct LoadedTilings {
  // A handle is an index into this array, and an empty pointer marks a free slot.
  std::array<std::unique_ptr<Tiling>, tiling_slots> numbered;
  std::unique_ptr<Tiling> current;
};
LoadedTilings& loaded() {
  static LoadedTilings tilings;
  return tilings;
}

// Codes without a number of their own, running out of memory among them, become -9999.
std::int32_t load_status(TilingCode code) {
  switch (code) {
    case TilingCode::ok: return 0;
    case TilingCode::not_opened: return -1;
    case TilingCode::not_a_tiling: return -2;
    case TilingCode::no_bitmap: return -3;
    default: return -9999;
  }
}

std::int32_t location_status(TilingCode code) {
  if (code == TilingCode::ok) return 0;
  if (code == TilingCode::no_tile) return -1;
  return code == TilingCode::too_long ? -2 : -9999;
}

// The range is tested before the slot is looked at, since a negative handle would turn into a huge
// index. A freed handle fails like one never given out. `entry` is the routine named in the
// message.
const Tiling& numbered_tiling(std::int32_t handle, std::string_view entry) {
  if (handle < 0 || handle >= tiling_slots ||
      !loaded().numbered.at(static_cast<std::size_t>(handle))) {
    MESRTN(entry);
    FATAL("Bad tiling handle %1%.", handle);
  }
  return *loaded().numbered.at(static_cast<std::size_t>(handle));
}

const Tiling& current_tiling(std::string_view routine) {
  if (!loaded().current) {
    MESRTN(routine);
    FATAL("No tiling scheme currently loaded.");
  }
  return *loaded().current;
}

}  // namespace

// The slot is chosen before the file is opened, so a full table answers -4 without reading
// anything. The lowest free slot is used: with 0 and 2 held, the next handle is 1.
TilingLoad TILING_LOAD_F(std::string_view path) {
  const auto free = std::ranges::find_if(loaded().numbered, [](const auto& held) { return !held; });
  if (free == loaded().numbered.end()) return {-4, -1};
  *free = Tiling_Load(path.substr(0, std::min(path.size(), most_location)));
  // A failed load leaves the slot empty and so still free. The code must be fetched before another
  // load, which would overwrite it.
  if (!*free) return {load_status(tiling_load_code()), -1};
  return {0, static_cast<std::int32_t>(free - loaded().numbered.begin())};
}

// The reference holds only until the handle is freed.
const Tiling& FHANDLE2TILING(std::int32_t handle) {
  return numbered_tiling(handle, "FHANDLE2TILING");
}

TileOverlap TILING_OVERLAPBOX_F(std::int32_t handle, const Box& box) {
  return Tiling_OverlapBox(numbered_tiling(handle, "TILING_OVERLAPBOX_F"), box);
}

TileDirectory TILING_TILELOCATION_F(std::int32_t handle, std::int32_t tile) {
  auto located =
      Tiling_TileLocation(numbered_tiling(handle, "TILING_TILELOCATION_F"), tile, most_location);
  // The library call measures the stored record against the room, but joining it to the index
  // file's directory can make the path longer, so the result is measured again. An 8-byte record
  // behind a directory of 250 characters ends up here.
  if (located.code == TilingCode::ok && located.path.size() > most_location) {
    located = {TilingCode::too_long, {}};
  }
  return located;
}

std::optional<Box> TILING_TILEBOX_F(std::int32_t handle, std::int32_t tile) {
  return Tiling_TileBox(numbered_tiling(handle, "TILING_TILEBOX_F"), tile);
}

Box TILING_EXTENT_F(std::int32_t handle) {
  return numbered_tiling(handle, "TILING_EXTENT_F").extent;
}

std::int32_t TILING_INFORMATION_F(std::int32_t handle, std::int32_t code) {
  return Tiling_Information(numbered_tiling(handle, "TILING_INFORMATION_F"), code);
}

void TILING_FREE_F(std::int32_t handle) {
  // Looked up only for its check, so that freeing a bad or already freed handle is reported.
  // Afterwards the next load may give out the same number for another tiling.
  static_cast<void>(numbered_tiling(handle, "TILING_FREE_F"));
  loaded().numbered.at(static_cast<std::size_t>(handle)).reset();
}

// The earlier tiling is replaced even when the load fails, so after a failure there is no current
// tiling.
std::int32_t tiling_load(std::string_view path) {
  loaded().current = Tiling_Load(path);
  return load_status(loaded().current ? TilingCode::ok : tiling_load_code());
}

TileOverlap tiling_overlap_box(const Box& box) {
  return Tiling_OverlapBox(current_tiling("tiling_overlap_box"), box);
}

TileLocation tiling_tile_location(std::int32_t tile, std::size_t room) {
  auto located = Tiling_TileLocation(current_tiling("tiling_tile_location"), tile, room);
  return {location_status(located.code), std::move(located.path)};
}

std::optional<Box> tiling_tile_box(std::int32_t tile) {
  return Tiling_TileBox(current_tiling("tiling_tile_box"), tile);
}

// Every failure is reported as the same -1.
std::int32_t tiling_2_cover(std::string_view cover) {
  return Tiling_2Cover(current_tiling("tiling_2_cover"), cover) == TilingCode::ok ? 0 : -1;
}

Box tiling_extent() { return current_tiling("tiling_extent").extent; }

std::int32_t tiling_info(std::int32_t code) {
  // Code 0 asks whether a tiling is loaded, and is the one code that may be used without one.
  if (code == 0) return loaded().current ? 1 : 0;
  return Tiling_Information(current_tiling("tiling_info"), code);
}

// Does nothing when none is loaded; numbered tilings are not touched.
void tiling_free() { loaded().current.reset(); }

}  // namespace zor
