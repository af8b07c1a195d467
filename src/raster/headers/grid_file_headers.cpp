#include "raster/headers/grid_file_headers.h"

#include <array>

#include <fmt/format.h>

#include "platform/vkgridio/svf/svf_files.h"

namespace zor::raster {

namespace {

/// What `greadC` says when it delivered every word asked for.
constexpr std::int32_t all_words = -1;

/// The first record of an image: its count word, its rows and its columns.
constexpr std::uint64_t svf_header_bytes = 2 + 2 * 2;

}  // namespace

std::optional<SvfHeader> svfReadHeader(std::string_view path) {
  const std::int32_t channel = gridio::gopenC(path);
  if (channel < 0) return std::nullopt;
  std::array<std::int16_t, 2> words{};
  std::int32_t status = 0;
  gridio::greadC(channel, 2, words, status);
  std::int32_t closed = 0;
  gridio::gcloseC(channel, closed);
  if (status != all_words) return std::nullopt;
  return SvfHeader{words[0], words[1]};
}

std::optional<std::string> svf_damage(std::string_view path, const SvfHeader& header,
                                      std::uint64_t file_size) {
  if (header.rows < 1 || header.columns < 1)
    return fmt::format("Invalid image size in SVF header of {}\n", path);
  // Each row is a record of its count word and the columns' values, after the first record.
  const std::uint64_t row_bytes = 2 + 2 * std::uint64_t(header.columns);
  if (file_size < svf_header_bytes ||
      (file_size - svf_header_bytes) / row_bytes < std::uint64_t(header.rows))
    return fmt::format("Image file {} is shorter than its header says\n", path);
  return std::nullopt;
}

std::optional<gridio::LatticeHeader> latticeReadHeader(std::string_view path) {
  std::int32_t handle = 0, kind = 0, status = 0;
  gridio::latopnC(path, handle, kind, status);
  if (status != 0) return std::nullopt;
  gridio::LatticeHeader header;
  gridio::lathdrC(handle, header, status);
  std::int32_t closed = 0;
  gridio::latclsC(handle, closed);
  if (status != 0) return std::nullopt;
  return header;
}

}  // namespace zor::raster
