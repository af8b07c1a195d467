// The files of a TIN directory and their fixed layouts: which file holds what under each name set,
// the 96-byte header record, the version word and the mask words. Every number in these files is
// big-endian; the header is packed and unpacked field by field.
//
//   const auto header = unpack_header(bytes);            // nothing unless 96 bytes
//   const std::int32_t version = version_of_word(header->version_word);
//   pack_header(fields, buffer);                          // offsets 12, 36 and 92 left as they are
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/vkbase/names.h"

namespace zor::tin {

/// Which name set a directory's files go by; also the number that says so.
enum class DirectoryFormat : std::int32_t { older = 60000, current = 60100, fresh = 70001 };

enum class TinFile { header, nodes_xy, nodes_z, triangle_nodes, triangle_edges, hull, mask };

/// The name code of `file` in the name set of `format`.
[[nodiscard]] PathCode path_code(TinFile file, DirectoryFormat format);

/// Bytes per record; the mask is counted in words.
[[nodiscard]] std::size_t record_size(TinFile file);

inline constexpr std::size_t header_size = 96;
inline constexpr std::int32_t newest_version = 70001;
inline constexpr std::int32_t oldest_integer_version = 60000;

/// The header record without its three reserved words.
struct HeaderFields {
  std::int32_t nodes = 0;
  std::int32_t triangles = 0;
  std::int32_t ring_records = 0;
  std::int32_t data_triangles = 0;
  std::int32_t data_nodes = 0;
  std::int32_t outer_ring_nodes = 0;
  float zmin = 0;
  float zmax = 0;
  std::array<double, 4> extent{};  ///< xmin, ymin, xmax, ymax.
  double tolerance = 0;
  double second_real = 0;
  std::uint32_t version_word = 0;  ///< Bits of an int32 or, in old files, of a real32.
};

/// Nothing when `record` is not one header long.
[[nodiscard]] std::optional<HeaderFields> unpack_header(std::string_view record);

/// Writes every field into `record`; the reserved words keep what `record` held.
void pack_header(const HeaderFields& fields, std::span<char, header_size> record);

/// The version that a stored word stands for: the integer when it lies in 60000..70001, else the
/// real it holds read as major.minor with two places (6.1 gives 60100).
[[nodiscard]] std::int32_t version_of_word(std::uint32_t word);
/// The version as a real: 70001 is 7.01 and 60100 is 6.1.
[[nodiscard]] float version_real(std::int32_t version);
/// The word to store: versions below 60200 as the real, later ones as the integer.
[[nodiscard]] std::uint32_t word_of_version(std::int32_t version);

/// Where the bit of triangle `triangle` (from 1) lies: word from 1, bit from the lowest.
struct MaskBit {
  std::int64_t word;
  int bit;
};
[[nodiscard]] constexpr MaskBit mask_bit(std::int64_t triangle) {
  return {(triangle + 31) / 32 + 3, static_cast<int>((triangle - 1) % 32)};
}
inline constexpr std::int64_t mask_header_words = 3;

/// Cuts big-endian mask words after the last one that is not zero and fills the three header
/// words. The number of words left, or nothing when no bit is set.
[[nodiscard]] std::optional<std::int32_t> finish_mask(std::string& words);

}  // namespace zor::tin
