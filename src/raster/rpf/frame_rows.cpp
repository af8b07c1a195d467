#include <algorithm>
#include <array>
#include <utility>

#include "raster/rpf/frames.h"

namespace zor::raster {

namespace {

constexpr std::uint16_t spatial_data_id = 140;
constexpr int codes_per_row = 64;
constexpr int code_row_bytes = 96;
constexpr int subframe_bytes = code_row_bytes * codes_per_row;
constexpr int pixels_per_code = 4;

/// The mask entry of subframe (row, column) of spectral group 0; nothing without a mask table.
std::optional<std::uint32_t> subframe_entry(const RpfFrame& frame, int subframe) {
  if (frame.mask.subframe_mask.size() < static_cast<std::size_t>(rpf_subframes) * rpf_subframes) {
    return std::nullopt;
  }
  return frame.mask.subframe_mask[std::size_t(subframe)];
}

/// The bytes of the code row that frame row `row` takes from subframe `subframe` of the spatial
/// data section at `spatial`.
bool read_code_bytes(File& file, const RpfFrame& frame, std::uint64_t spatial, int subframe,
                     int row, std::span<char, code_row_bytes> bytes) {
  const std::uint64_t subframe_offset =
      subframe_entry(frame, subframe).value_or(std::uint32_t(subframe * subframe_bytes));
  const int code_row = (row / pixels_per_code) % codes_per_row;
  return file.read_at(spatial + subframe_offset + std::uint64_t(code_row) * code_row_bytes,
                      bytes) == File::Read::ok;
}

/// The two 12-bit codes that pair `pair` of a code row's bytes holds in three bytes.
std::array<std::uint16_t, 2> code_pair(std::span<const char, code_row_bytes> bytes,
                                       std::size_t pair) {
  const auto b0 = static_cast<std::uint8_t>(bytes[pair * 3]);
  const auto b1 = static_cast<std::uint8_t>(bytes[pair * 3 + 1]);
  const auto b2 = static_cast<std::uint8_t>(bytes[pair * 3 + 2]);
  return {static_cast<std::uint16_t>(b0 * 16 + b1 / 16),
          static_cast<std::uint16_t>((b1 % 16) * 256 + b2)};
}

/// Calls `act` with each plane number from 0 to `planes` - 1, in order.
template <std::size_t planes, typename Act>
void for_each_plane(const Act& act) {
  [&]<std::size_t... plane>(std::index_sequence<plane...>) {
    (act(plane), ...);
  }(std::make_index_sequence<planes>{});
}

/// What a row delivers of each colour index: a byte of its colour record in each plane, 0 for
/// the transparent code, and whether the index names a record at all. An index's bytes lie
/// together in one four-byte entry, plane k's at k. The entries of indices that name no colour
/// are never read, and left unset.
template <std::size_t planes>
struct Expansion {
  static_assert(planes <= 3);
  using Colour = std::array<std::uint8_t, 4>;
  const RpfLookupTable* table = nullptr;
  std::array<Colour, 256> palette;
  std::array<std::uint8_t, 256> valid{};  ///< 1 for an index that names a colour, else 0
};

/// Fills in `expansion` for frame row `row`; fails for a table or byte that the row cannot use.
template <std::size_t planes>
bool expansion_of(const RpfFrame& frame, int row, std::span<const int, planes> bytes,
                  Expansion<planes>& expansion) {
  const auto table_number = std::size_t(row % pixels_per_code);
  if (frame.lookup.size() <= table_number || frame.colours.empty()) return false;
  const auto& table = frame.lookup[table_number];
  const auto& colours = frame.colours[0];
  if (table.value_bits != 8 || table.values_per_record < pixels_per_code) return false;
  const std::size_t record_length = colours.element_length;
  std::array<std::size_t, planes> wanted{};
  for (std::size_t k = 0; k < planes; ++k) {
    if (bytes[k] < 0 || std::size_t(bytes[k]) >= record_length) return false;
    wanted[k] = std::size_t(bytes[k]);
  }
  expansion.table = &table;
  auto& palette = expansion.palette;
  const std::size_t named = std::min<std::size_t>(colours.records, 256);
  const auto* record = reinterpret_cast<const std::uint8_t*>(colours.colours.data());
  for (std::size_t index = 0; index < named; ++index, record += record_length) {
    typename Expansion<planes>::Colour colour{};
    for_each_plane<planes>([&](std::size_t k) { colour[k] = record[wanted[k]]; });
    palette[index] = colour;
  }
  std::fill_n(expansion.valid.begin(), named, std::uint8_t{1});
  if (frame.mask.transparent_code_bits > 0) {
    const auto transparent = frame.mask.transparent_code;
    palette[transparent] = {};
    expansion.valid[transparent] = 1;
  }
  return true;
}

/// Delivers the pixels of the 64 codes of a code row's bytes in subframe column
/// `subframe_column` of each plane, up to the first code that names no record or a record with an
/// index that names no colour.
template <std::size_t planes>
bool expand_codes(const Expansion<planes>& expansion,
                  std::span<const char, code_row_bytes> code_bytes, int subframe_column,
                  std::span<std::uint8_t> out) {
  const auto& table = *expansion.table;
  const auto* values = reinterpret_cast<const std::uint8_t*>(table.values.data());
  const std::size_t per_record = table.values_per_record;
  const std::uint32_t records = table.records;
  const auto& valid = expansion.valid;
  const auto& palette = expansion.palette;
  auto* row = out.data() + static_cast<std::size_t>(subframe_column) * rpf_subframe_pixels;
  const auto expand = [&](std::size_t code_at, std::uint16_t code) {
    if (code >= records) return false;
    const auto* record = values + std::size_t(code) * per_record;
    const std::uint8_t first = record[0], second = record[1], third = record[2], fourth = record[3];
    // One test for the four, without a branch for each.
    if ((valid[first] & valid[second] & valid[third] & valid[fourth]) == 0) return false;
    for_each_plane<planes>([&](std::size_t plane) {
      auto* to = row + plane * rpf_frame_pixels + code_at * pixels_per_code;
      to[0] = palette[first][plane];
      to[1] = palette[second][plane];
      to[2] = palette[third][plane];
      to[3] = palette[fourth][plane];
    });
    return true;
  };
  for (std::size_t pair = 0; pair < codes_per_row / 2; ++pair) {
    const auto [even, odd] = code_pair(code_bytes, pair);
    if (!expand(2 * pair, even) || !expand(2 * pair + 1, odd)) return false;
  }
  return true;
}

template <std::size_t planes>
Status read_row(NitfFile& nitf, const RpfFrame& frame, int row, std::span<const int, planes> bytes,
                std::span<std::uint8_t> out) {
  if (row < 0 || row >= rpf_frame_pixels || out.size() < planes * std::size_t(rpf_frame_pixels)) {
    return Status::failed;
  }
  Expansion<planes> expansion;
  if (!expansion_of(frame, row, bytes, expansion)) return Status::failed;
  const auto spatial = frame.location_of(spatial_data_id);
  const int subframe_row = row / rpf_subframe_pixels;
  for (int column = 0; column < rpf_subframes; ++column) {
    const int subframe = subframe_row * rpf_subframes + column;
    if (subframe_entry(frame, subframe) == rpf_absent) {
      for (std::size_t k = 0; k < planes; ++k) {
        std::fill_n(out.begin() + std::ptrdiff_t(k * rpf_frame_pixels +
                                                 std::size_t(column * rpf_subframe_pixels)),
                    rpf_subframe_pixels, 0);
      }
      continue;
    }
    std::array<char, code_row_bytes> code_bytes;
    if (!nitf.file || !spatial ||
        !read_code_bytes(*nitf.file, frame, *spatial, subframe, row, code_bytes) ||
        !expand_codes(expansion, code_bytes, column, out)) {
      return Status::failed;
    }
  }
  return Status::ok;
}

/// One body for each number of planes, so that each code's pixels go out without a loop.
Status read_row(NitfFile& nitf, const RpfFrame& frame, int row, std::span<const int> bytes,
                std::span<std::uint8_t> out) {
  switch (bytes.size()) {
    case 1: return read_row(nitf, frame, row, bytes.first<1>(), out);
    case 2: return read_row(nitf, frame, row, bytes.first<2>(), out);
    case 3: return read_row(nitf, frame, row, bytes.first<3>(), out);
    default: return Status::failed;
  }
}

}  // namespace

Status rpfReadCodeRow(NitfFile& nitf, const RpfFrame& frame, int subframe, int row,
                      std::span<std::uint16_t, 64> codes) {
  const auto spatial = frame.location_of(spatial_data_id);
  if (!nitf.file || !spatial || subframe < 0 || subframe >= rpf_subframes * rpf_subframes ||
      row < 0 || row >= rpf_frame_pixels) {
    return Status::failed;
  }
  std::array<char, code_row_bytes> bytes;
  if (!read_code_bytes(*nitf.file, frame, *spatial, subframe, row, bytes)) return Status::failed;
  for (std::size_t pair = 0; pair < codes_per_row / 2; ++pair) {
    const auto [even, odd] = code_pair(bytes, pair);
    codes[2 * pair] = even;
    codes[2 * pair + 1] = odd;
  }
  return Status::ok;
}

Status rpfReadRowColour(NitfFile& nitf, const RpfFrame& frame, int row, const RpfBands& bands,
                        std::span<std::uint8_t> out) {
  if (bands.count < 1 || bands.count > 3) return Status::failed;
  return read_row(nitf, frame, row, std::span(bands.bands).first(std::size_t(bands.count)), out);
}

Status rpfReadRowGrey(NitfFile& nitf, const RpfFrame& frame, int row, std::span<std::uint8_t> out) {
  constexpr std::array<int, 1> first_byte = {0};
  return read_row(nitf, frame, row, first_byte, out);
}

}  // namespace zor::raster
