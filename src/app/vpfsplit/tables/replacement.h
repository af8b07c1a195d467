// Replacing a table file and its index file in one step, so that whenever the process dies every
// reader finds either the old pair or the new one.
//
//   auto replacement = TableReplacement::begin(path, IndexFile::included);
//   ... write replacement->new_table() and replacement->new_index() ...
//   if (replacement->commit() != Status::ok) ...
//
// Two renames would leave a moment in which the index describes the wrong file. So both names are
// first made symbolic links through one link, "current", in a hidden directory beside the table;
// turning that link switches both; then the new files take the names over. On a file system
// without links the two renames are all there is, and `settle_table` completes them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/rollback.h"
#include "support/status.h"

namespace zor::vpf {

enum class IndexFile { none, included };

class TableReplacement {
 public:
  [[nodiscard]] static std::optional<TableReplacement> begin(std::string_view table_path,
                                                             IndexFile index);

  /// Where the caller is to create the new files. A table created at the first has its index at
  /// the second.
  [[nodiscard]] std::string new_table() const;
  [[nodiscard]] std::string new_index() const;

  /// Puts the new files in place, with the owner and permissions of the old ones. Without this the
  /// table stays as it was and nothing is left beside it.
  Status commit();

 private:
  friend class ReplacementBatch;

  TableReplacement(std::filesystem::path staging, std::vector<std::filesystem::path> targets);

  /// Has the disk start writing the new files, without waiting for it.
  void start_writing_out() const;
  /// Gets the new files to the disk, with the owner and permissions of the old ones.
  [[nodiscard]] bool finish_new_files() const;
  /// Then puts them in place.
  [[nodiscard]] bool put_in_place() const;
  [[nodiscard]] bool prepare_links() const;
  [[nodiscard]] bool switch_links() const;

  std::filesystem::path staging_;
  std::vector<std::filesystem::path> targets_;  ///< The table, then its index.
  Rollback clean_up_;
};

/// Replacements of several tables that are put in place together: the new files of each start
/// for the disk as it is added, their syncs are waited for a few at a time rather than one after the
/// other, and then each table is replaced as `commit` would, so that each is wholly old or wholly
/// new whenever the process dies.
///
///   ReplacementBatch batch;
///   ... begin a replacement, write its files, batch.add(std::move(*replacement), path) ...
///   const std::vector<Status> replaced = batch.commit();
class ReplacementBatch {
 public:
  /// Takes a replacement whose new files have been written, and gives its place in the batch.
  std::size_t add(TableReplacement replacement, std::string table_path);
  /// The replacements added since the last `commit`.
  [[nodiscard]] std::size_t size() const { return entries_.size(); }

  /// Puts every replacement in place, in the order they came, once the new files of all of them
  /// are on the disk; when those of one cannot be finished, none is put in place. One that fails
  /// has a diagnostic and keeps its table as it was. The outcomes are in the same order.
  std::vector<Status> commit();

 private:
  struct Entry {
    TableReplacement replacement;
    std::string table_path;  ///< As the caller named it.
  };

  /// Gets the new files of every replacement to the disk. The outcomes are in the order of
  /// `entries_`.
  [[nodiscard]] std::vector<Status> finish_new_files() const;

  std::vector<Entry> entries_;
};

/// Tidies up after a process that died while replacing this table; otherwise does nothing.
Status settle_table(std::string_view table_path);

}  // namespace zor::vpf
