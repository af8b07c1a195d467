/*
 * Converts a tiling's header to and from the words of a V file's user header, and writes complete
 * index files. Packing and unpacking go through the same big-endian byte string, so they must list
 * the fields in the same order.
 */
#include "zorlib/libraries/tiling_file.h"

#include <array>
#include <bit>

#include "support/bytes.h"

namespace zor {
namespace {

// Ten 4-byte words make 40 bytes: four doubles of 8 and two integers of 4.
constexpr std::size_t header_bytes = sizeof(UserHeader::value_type) * UserHeader{}.size();

/// A location blank-padded to whole 4-byte words.
std::string tile_record(std::int32_t tile) {
  // "tile_1" has 6 characters and is padded to 8; "tile_1234" has 9 and becomes 12.
  std::string text = "tile_" + std::to_string(tile);
  text.resize((text.size() + 3) / 4 * 4, ' ');
  return text;
}

}  // namespace

// An xmin of 1.0 fills the first two words with 0x3FF00000 and 0, whatever the byte order of the
// machine.
UserHeader pack_tiling_header(const TilingHeader& header) {
  std::string bytes;
  ByteWriter out(bytes, std::endian::big);
  for (const double value :
       {header.extent.xmin, header.extent.ymin, header.extent.xmax, header.extent.ymax}) {
    out.write(value);
  }
  out.write(header.level);
  out.write(header.node_count);
  UserHeader words{};
  ByteReader in(bytes, std::endian::big);
  for (auto& word : words)
    word = in.read<std::int32_t>();
  return words;
}

TilingHeader unpack_tiling_header(const UserHeader& words) {
  std::string bytes;
  bytes.reserve(header_bytes);
  ByteWriter out(bytes, std::endian::big);
  for (const auto word : words)
    out.write(word);
  ByteReader in(bytes, std::endian::big);
  TilingHeader header;
  header.extent.xmin = in.read<double>();
  header.extent.ymin = in.read<double>();
  header.extent.xmax = in.read<double>();
  header.extent.ymax = in.read<double>();
  header.level = in.read<std::int32_t>();
  header.node_count = in.read<std::int32_t>();
  return header;
}

Status write_tiling_file(std::string_view path, const TilingHeader& header, Bitmap tile_nodes,
                         std::int32_t tiles) {
  auto file = VCREAT(path, 696969);
  if (!file || VHEADW(*file, pack_tiling_header(header)) != Status::ok ||
      BITWTR(*file, 1, tile_nodes) != Status::ok || VWRITR(*file, 2, "") != Status::ok) {
    return Status::failed;
  }
  for (std::int32_t tile = 1; tile <= tiles; ++tile) {
    // Tile 1 goes to record 3, behind the bitmap and the empty record 2 written above.
    if (VWRITR(*file, tile + 2, tile_record(tile)) != Status::ok) return Status::failed;
  }
  // A failure to close counts as a failure to write.
  return file.close();
}

}  // namespace zor
