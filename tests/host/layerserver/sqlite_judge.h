// Reads a dataset file with SQLite itself, to judge what the server stored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zor::test {

/// The first column of every row of `sql`, as text; throws when the statement fails.
[[nodiscard]] std::vector<std::string> sqlite_column(const std::filesystem::path& file,
                                                     const std::string& sql);

/// The one number that `sql` selects.
[[nodiscard]] std::int64_t sqlite_number(const std::filesystem::path& file, const std::string& sql);

}  // namespace zor::test
