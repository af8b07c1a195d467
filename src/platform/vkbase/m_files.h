// M files: binary files that are read and written in 16-bit units, whose positions count from 1.
// A transfer starts at the file's position and moves it on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/vkbase/record_files.h"
#include "support/file.h"
#include "support/handle.h"

namespace zor {

/// An M file open in this process.
using MFile = Handle<struct MFileTag>;

/// The size of a unit, in bytes.
inline constexpr std::size_t bytes_per_unit = 2;

/// Makes an empty file, or empties one.
Owned<MFile> MCREAT(std::string_view name);
/// Opens an existing file, at its first unit.
Owned<MFile> MOPEN(std::string_view name, FileAccess access);
/// Writes what is buffered and closes. Fails for a bad handle and when the writing fails.
Status MCLOSE(MFile file);
/// What `Owned<MFile>` calls.
inline Status close_channel(MFile file) { return MCLOSE(file); }

/// The two directions of a transfer. Half a unit is refused.
File::Read MREAD(MFile file, std::span<char> units);
/// As above, writing; a gap before the position reads as zeros.
Status MWRITE(MFile file, std::string_view units);

/// The position of the next transfer.
[[nodiscard]] std::optional<std::int64_t> MPOS(MFile file);
/// Moves to a unit, from 1, which may lie past the end. Fails below 1 and for a bad handle.
Status MSEEK(MFile file, std::int64_t position);

/// The number of whole units in the file.
[[nodiscard]] std::optional<std::int64_t> MSIZE(MFile file);

}  // namespace zor
