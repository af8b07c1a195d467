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
  TableReplacement(std::filesystem::path staging, std::vector<std::filesystem::path> targets);

  [[nodiscard]] bool prepare_links() const;
  [[nodiscard]] bool switch_links() const;

  std::filesystem::path staging_;
  std::vector<std::filesystem::path> targets_;  ///< The table, then its index.
  Rollback clean_up_;
};

/// Tidies up after a process that died while replacing this table; otherwise does nothing.
Status settle_table(std::string_view table_path);

}  // namespace zor::vpf
