// Changing a table by writing a new one and putting it in the old one's place. Whatever happens,
// the table is afterwards wholly the old one or wholly the new one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "app/vpfsplit/tables/replacement.h"
#include "app/vpfsplit/tables/table.h"

namespace zor::vpf {

/// Changes fields of row `number`: `values[i]` holds the field `fields[i]` given to `rewrite_rows`.
using FieldEditor = std::function<void(std::int32_t number, std::span<RowField> values)>;

/// Lets `edit` change the fields `fields`, which ascend, of each of the rows `numbers`, which
/// ascend too, and replaces the table's files in one pass. The other fields are not unpacked. The
/// bytes come out as from a `write_row` for each row; when none changes, nothing is written.
/// `table` goes on showing the old rows.
Status rewrite_rows(Table& table, std::span<const std::int32_t> numbers,
                    std::span<const std::size_t> fields, const FieldEditor& edit);

/// Changes the triplet ids of row `number`: `ids[i]` is that of the field `fields[i]` given to
/// `rewrite_triplet_ids`.
using TripletIdEditor = std::function<void(std::int32_t number, std::span<TripletId> ids)>;

/// As `rewrite_rows`, for fields whose columns hold exactly one triplet id each (type K, count 1).
Status rewrite_triplet_ids(Table& table, std::span<const std::int32_t> numbers,
                           std::span<const std::size_t> fields, const TripletIdEditor& edit);
/// The same, leaving the new files to `batch` to put in place; what fails before is reported.
Status rewrite_triplet_ids(Table& table, std::span<const std::int32_t> numbers,
                           std::span<const std::size_t> fields, const TripletIdEditor& edit,
                           ReplacementBatch& batch);

/// Creates an empty table with the same header, named like `table` with a '$' appended.
[[nodiscard]] std::optional<Table> open_companion_table(const Table& table);

/// Puts the closed table `other_path` in the place of the table `path`.
Status replace_table_file(std::string_view path, std::string_view other_path, IndexFile index);

}  // namespace zor::vpf
