/*
 * Turns a tile name into a tile number, reading the bitmap and handing it to the device the first
 * time the name is met. CSHTLD searches the shared tile table first; a new name goes through
 * tile_path and read_tile, and a bitmap that was read takes the slot in next_free. When either
 * step fails, the not-found tile answers and the name gets no slot.
 */
#include "display/symbols/tiles.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "display/kernel/tiles.h"
#include "display/maps/shade_table.h"
#include "display/symbols/bitmap_files.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/strings.h"

namespace zor::symbols {
namespace {

constexpr std::string_view not_found_name = "NOTFOUND.BMP";
constexpr std::size_t most_tile_bytes = 8192;

struct TileBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::int32_t> words;
};

/// Whether `name` stays inside the directories searched: not absolute, no ".." part.
bool plain_name(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  std::size_t start = 0;
  // The test is <= so that a trailing separator leaves one last empty part. "a/../b" is refused at
  // its second part, while "a..b" is a single part and passes.
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

/// The path of the tile file `name`: the current directory first, then the symbol directory.
std::optional<std::string> tile_path(std::string_view name) {
  if (!plain_name(name)) return std::nullopt;
  for (const int variant : {1, 2}) {
    std::string path = SYMNAM(name, SymbolFileKind::tile, variant);
    if (aexistC(path)) return path;
  }
  return std::nullopt;
}

/// The bitmap of the file at `path` as 32-bit words of four bytes in memory order.
std::optional<TileBitmap> read_tile(const std::string& path) {
  std::array<std::uint8_t, most_tile_bytes> bytes{};
  const PatternFile file = PATXBM(path, bytes);
  if (file.result != BitmapFileResult::read) return std::nullopt;
  TileBitmap tile{file.width, file.height, {}};
  // The clamp keeps 4 * w + b inside the buffer: 2048 words of 4 bytes are its 8192 bytes.
  const auto words = static_cast<std::size_t>(std::clamp(file.words, 0, 2048));
  for (std::size_t w = 0; w < words; ++w) {
    // Bytes 01 02 03 04 give 0x04030201 whatever the byte order of the host.
    std::uint32_t word = 0;
    for (std::size_t b = 0; b < 4; ++b)
      word |= static_cast<std::uint32_t>(bytes[4 * w + b]) << (8 * b);
    tile.words.push_back(static_cast<std::int32_t>(word));
  }
  return tile;
}

/// Tile 1, loaded at its first use; 0 when the not-found bitmap cannot be read.
std::int32_t the_not_found_tile() {
  drawing::maps::TileTable& table = drawing::maps::tile_table();
  if (table.not_found_loaded) return not_found_tile;
  const auto tile = read_tile(SYMNAM(not_found_name, SymbolFileKind::tile, 2));
  // not_found_loaded stays false here, so the next failing name tries the bitmap again.
  if (!tile) return 0;
  drawing::TILDLD(not_found_tile, tile->width, tile->height, tile->words);
  table.not_found_loaded = true;
  return not_found_tile;
}

}  // namespace

std::int32_t CSHTLD(std::string_view name) {
  const std::string folded = CHRCAS(name.substr(0, name.find_last_not_of(' ') + 1));
  drawing::maps::TileTable& table = drawing::maps::tile_table();
  for (std::int32_t slot = 1; slot <= table.in_use; ++slot) {
    if (table.names[static_cast<std::size_t>(slot)] == folded) return slot;
  }
  // Tested after the search, so names already loaded still get their number when the table is
  // full.
  if (table.next_free < 0) {
    WARN("Tile table full.");
    return 0;
  }
  const auto path = tile_path(folded);
  const auto tile = path ? read_tile(*path) : std::nullopt;
  if (!tile) return the_not_found_tile();
  const std::int32_t slot = table.next_free;
  table.names[static_cast<std::size_t>(slot)] = folded;
  drawing::TILDLD(slot, tile->width, tile->height, tile->words);
  table.in_use = std::max(table.in_use, slot);
  // With in_use 7 and slot 8, in_use becomes 8 and next_free 9; once in_use reaches tile_count,
  // next_free is -1.
  table.next_free = table.in_use + 1 > drawing::maps::tile_count ? -1 : table.in_use + 1;
  return slot;
}

}  // namespace zor::symbols
