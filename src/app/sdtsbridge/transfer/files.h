// Files by the names that users give, and the undoing of what a run has created.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/status.h"

namespace zor::sdts {

// These four expand environment variables, so a name from a transfer is never given to them.

/// A file or a directory; never for an empty name.
[[nodiscard]] bool path_exists(std::string_view name);
[[nodiscard]] inline bool file_exists(std::string_view name) { return path_exists(name); }
Status file_delete(std::string_view name);
/// An absolute name as it is, any other behind "./".
[[nodiscard]] std::string full_path(std::string_view name);

/// The files and directories that a run has made. They are removed with it unless committed.
class CreatedFiles {
 public:
  CreatedFiles() = default;
  CreatedFiles(const CreatedFiles&) = delete;
  CreatedFiles& operator=(const CreatedFiles&) = delete;
  ~CreatedFiles() { remove_all(); }

  /// `path` is the spelling on disk. A directory is added before what is made in it.
  void add(std::string path) { paths_.push_back(std::move(path)); }
  void commit() { paths_.clear(); }
  /// Removes them now, the newest first, and reports those that stay.
  void remove_all();

 private:
  std::vector<std::string> paths_;
};

/// Where the new file `path` is to be made: while the run stages, under its hidden name, so that it
/// comes into sight when the run is complete and a killed run leaves nothing that a later one
/// stumbles over. Nothing when `path` leads nowhere or the staging cannot be noted.
[[nodiscard]] std::optional<std::string> new_file_on_disk(std::string_view path);

enum class Reporting { silent, on };

/// Creates a directory and the missing ones above it. After a failure none of them is left.
Status make_dir_path(std::string_view path, Reporting reporting, CreatedFiles& created);

}  // namespace zor::sdts
