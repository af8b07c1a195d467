// The index file of a table whose rows vary in length: the row count, the position of the first
// row, then the position and the length of every row, all as words in the table's byte order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/vpfsplit/tables/header.h"
#include "support/file.h"

namespace zor::vpf {

struct IndexEntry {
  std::int32_t position = 0;
  std::int32_t length = 0;

  [[nodiscard]] std::int64_t end() const { return std::int64_t{position} + length; }
};

/// None when the file has fewer entries than it says. The entries themselves are not checked.
[[nodiscard]] std::optional<std::vector<IndexEntry>> read_row_index(File& file,
                                                                    const TableHeader& header);

/// Where the last of the rows ends in the table, or its header without rows.
[[nodiscard]] std::int64_t rows_end(std::span<const IndexEntry> entries, const TableHeader& header);

Status write_row_index(std::span<const IndexEntry> entries, const TableHeader& header, File& file);

}  // namespace zor::vpf
