// Shadesets: files of shade layers in records of one fixed length, numbers big-endian, loaded into
// the shade table as a whole. The five record lengths are generations of the format (see
// docs/storage.md); the fields a shorter record lacks take the defaults of `short_record_layer`.
// Loading replaces the symbols a file holds and leaves the others alone.
//
//   if (CSHSET("roads") != ShadesetStatus::read) ...
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zor::symbols {

inline constexpr std::array<std::int32_t, 5> shadeset_lengths{52, 68, 76, 88, 116};

enum class ShadesetStatus : int { read = 0, failed = -1 };

struct ShadesetFile {
  std::string path;
  std::int32_t record_length = 0;  ///< 0 when no length fits.
  ShadesetStatus status = ShadesetStatus::failed;
};

/// Finds the file of `name` (itself, then in the current directory, then in the installation's
/// symbol directory) and the record length at which its first ten records all start with a symbol
/// number 1..1060, trying the lengths that divide the file's size first.
[[nodiscard]] ShadesetFile CSHVER(std::string_view name);

/// Loads a shadeset. A full table or a bad symbol number stops the load with a message and the
/// layers stored so far; a file that cannot be read to its end fails, the layers stored so far
/// kept.
[[nodiscard]] ShadesetStatus CSHSET(std::string_view name);

}  // namespace zor::symbols
