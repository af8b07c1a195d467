// Zeroed blocks for the raster readers and drivers. An exhausted heap is reported here, once, and
// answered with no block; the caller fails its own operation and the program goes on.
//
//   auto row = imgAllocWords(row_bytes);
//   if (!row) return Status::failed;
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/status.h"

namespace zor::raster {

/// `count` zeroed elements of `size` bytes. When the product overflows or the heap is exhausted,
/// "Unable to allocate memory" at INFORM and nothing.
[[nodiscard]] std::optional<std::vector<char>> imgCalloc(std::size_t count, std::size_t size);

/// `bytes` zeroed bytes rounded up to whole 4-byte words.
[[nodiscard]] std::optional<std::vector<char>> imgAllocWords(std::size_t bytes);

/// The first `count` characters of `text`, padded with NULs to `count` when it is shorter.
[[nodiscard]] std::optional<std::string> imgStrndup(std::string_view text, std::size_t count);

/// Copies `from` to the start of `to`; fails, copying nothing, when `to` is shorter.
[[nodiscard]] Status imgCopyBytes(std::span<char> to, std::span<const char> from);

/// Whether anything, file or directory, has that name.
[[nodiscard]] bool imgExists(std::string_view path);

}  // namespace zor::raster
