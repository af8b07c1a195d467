// A directory of its own for each test, and plain ways to fill and inspect it.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zor::test {

/// A new, empty directory that is the current one while this lives. Its name has a capital and a
/// blank, as users' directories do. TMPDIR points at a second new directory meanwhile.
class TempWorkspace {
 public:
  TempWorkspace();
  TempWorkspace(const TempWorkspace&) = delete;
  TempWorkspace& operator=(const TempWorkspace&) = delete;
  ~TempWorkspace();

  [[nodiscard]] std::filesystem::path path() const { return root_ / "My Maps"; }
  [[nodiscard]] std::filesystem::path scratch_path() const { return root_ / "tmp"; }

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_directory_;
  std::string previous_scratch_;
};

/// Creates the directories above `path` as needed.
void write_file(const std::filesystem::path& path, std::string_view bytes);
/// Throws when the file cannot be read.
[[nodiscard]] std::string read_file(const std::filesystem::path& path);
[[nodiscard]] std::vector<std::string> lines_of(std::string_view text);

/// The sorted names in a directory.
[[nodiscard]] std::vector<std::string> names_in(const std::filesystem::path& directory = ".");

/// Every file below `directory` with its contents, by relative path.
using Snapshot = std::map<std::string, std::string>;
[[nodiscard]] Snapshot snapshot(const std::filesystem::path& directory = ".");

/// The file of table `name` with this ending, as the table list of the workspace "." names it:
/// "dabl/zor0004.dat". Throws when the list does not name the table.
[[nodiscard]] std::string table_file(std::string_view name, std::string_view ending);

/// A path below the root of the source tree, such as "examples/moss/roads.moss".
[[nodiscard]] std::filesystem::path source_path(std::string_view relative);

}  // namespace zor::test
