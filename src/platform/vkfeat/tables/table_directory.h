// A workspace's "dabl" directory: the file "zor.dir" that lists the tables, and the names of the
// files that belong to each. Internal.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/vkbase/staging.h"
#include "platform/vkfeat/tables/catalog.h"
#include "support/status.h"

namespace zor {

inline constexpr std::string_view table_directory_name = "dabl";
inline constexpr std::string_view directory_file_name = "zor.dir";

/// Names the files of one table. Which workspace and which number is all it knows.
class TablePaths {
 public:
  TablePaths(std::string directory, int number)
      : directory_(std::move(directory)), number_(number) {}

  [[nodiscard]] const std::string& directory() const { return directory_; }
  [[nodiscard]] int number() const { return number_; }

  [[nodiscard]] std::string items() const { return file(".nit"); }
  /// The rows of an internal table; the link to them of an external one.
  [[nodiscard]] std::string data() const { return file(".dat"); }
  [[nodiscard]] std::string index(int ordinal) const;

  /// The file that holds the rows. Nothing when the link is damaged or leads out of the workspace.
  [[nodiscard]] std::optional<std::string> rows(bool external) const;
  /// What `data()` must hold to lead to `rows_path`. Nothing when that is outside the workspace.
  [[nodiscard]] std::optional<std::string> link_to(const std::string& rows_path) const;

  /// Removes the table's files from the table directory.
  void remove_files() const;

 private:
  [[nodiscard]] std::string file(std::string_view ending) const;

  std::string directory_;
  int number_;
};

/// The file that lists the deleted records among the rows in `rows_path`.
[[nodiscard]] std::string deletions_path(const std::string& rows_path);

/// The directory file, read whole and locked against other processes for as long as this lives.
/// The lock is not recursive: never open a second one on the same directory meanwhile.
class TableDirectory {
 public:
  enum class Lock { shared, exclusive };

  /// Makes the directory and an empty directory file, unless they exist.
  static Status create(const std::string& directory);

  [[nodiscard]] static bool exists(const std::string& directory);

  /// Waits for the lock. Nothing when the file is missing or damaged.
  [[nodiscard]] static std::optional<TableDirectory> open(const std::string& given, Lock lock);

  /// The directory file, as the run sees it, when it is there and cannot be read as a list: not a
  /// whole number of entries, an entry that names no file or, in use, no valid table name, or two
  /// of one number. While the run works on its own copy, the shared list counts too.
  [[nodiscard]] static std::optional<std::string> damaged_list(const std::string& directory);

  TableDirectory(TableDirectory&& other) noexcept;
  TableDirectory& operator=(TableDirectory&&) = delete;
  ~TableDirectory();

  [[nodiscard]] std::span<const DirectoryEntry> entries() const { return entries_; }
  [[nodiscard]] TablePaths paths(const DirectoryEntry& entry) const {
    return {directory_, entry.number};
  }

  /// The entry in use under this name, even one whose external rows have gone.
  [[nodiscard]] std::optional<DirectoryEntry> find_entry(std::string_view name) const;
  /// The entry of the table of this name, if the table exists.
  [[nodiscard]] std::optional<DirectoryEntry> find_table(std::string_view name) const;
  /// The entries in use that are named `prefix`, a point and an extension.
  [[nodiscard]] std::vector<DirectoryEntry> entries_of_coverage(std::string_view prefix) const;
  /// False for an external table whose rows have gone.
  [[nodiscard]] bool has_rows(const DirectoryEntry& entry) const;
  /// The file that holds the rows of the table of this name; nothing when there is no such table
  /// or its link is damaged.
  [[nodiscard]] std::optional<std::string> table_rows(std::string_view name) const;

  /// A number that no entry in use has and no file of the directory holds; nothing when the
  /// directory is full.
  [[nodiscard]] std::optional<int> free_number() const;

  /// Writes the entry with this number, or appends it. Needs the exclusive lock.
  Status store(const DirectoryEntry& entry);
  /// Marks the entry as deleted and removes its files, but not external rows. Likewise.
  Status erase(DirectoryEntry entry);

  /// Whether the entry must be in the list before its files are made: a kill in between leaves
  /// files that the next run finds through the entry, in a list of the run's own.
  [[nodiscard]] static bool lists_first() { return is_staging(); }

 private:
  TableDirectory(std::string directory, int lock_descriptor);

  /// Whether the shared list, as the run found it, holds a table of this number.
  [[nodiscard]] bool is_shared(int number) const;
  /// Whether the item definitions or the rows (or link) of this number are there.
  [[nodiscard]] bool has_files(int number) const;
  /// The run's own copy of a shared list, made at its first change, or the list itself.
  std::optional<std::string> list_to_write();

  std::string directory_;
  int lock_descriptor_;
  std::vector<DirectoryEntry> entries_;
  /// While the run works on its own copy of the list, the tables in use in the shared one.
  std::vector<int> shared_numbers_;
};

/// What becomes of the files of the tables when the run's own list is put in place or given up.
[[nodiscard]] StagedListSettler table_list_settler();

}  // namespace zor
