// Finding the files of a VPF library. Libraries come from media that change the letter case of
// names and add a point to those without an extension, so "edg" may be "EDG." on disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "support/file.h"
#include "support/result.h"

namespace zor::vpf {

/// The spelling on disk of a file or directory; none when it does not exist.
[[nodiscard]] std::optional<std::string> locate(std::string_view path);

[[nodiscard]] bool file_exists(std::string_view path);

/// As `file_exists`, after environment variables in the path have been replaced.
[[nodiscard]] bool vpfexist(std::string_view path);
[[nodiscard]] bool vpfexist_in(std::string_view directory, std::string_view name);

enum class Access { existence = 0, write = 2, read = 4, read_and_write = 6 };
[[nodiscard]] bool file_access_ok(std::string_view path, Access access);

/// Whether both paths lead to one existing file.
[[nodiscard]] bool is_same_file(std::string_view a, std::string_view b);

/// Opens the file under whichever spelling it has.
Result<File, std::error_code> open_with_dot(std::string_view path, File::Mode mode);

[[nodiscard]] inline std::int64_t file_length(const File& file) {
  return static_cast<std::int64_t>(file.size());
}

/// The path of a table's index file: "edx" for "edg", "edx." for "edg.", and "fcz" for "fcs".
[[nodiscard]] std::string index_file_path(std::string_view table_path);

}  // namespace zor::vpf
