// Building thematic indexes. An index is put together in memory and takes its name in one step, so
// a failure leaves nothing behind and an older index as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/vpfsplit/indexes/index_file.h"
#include "app/vpfsplit/tables/table.h"

namespace zor::vpf {

enum class IndexKind {
  compact = 2,   ///< Row ids of 16 bits, if the table is small enough for them.
  long_ids = 3,  ///< Row ids of 32 bits.
};

/// Builds an index over a column and gives the number of its entries. A request such as
/// "RIGHT_FACE\T" indexes the id (I), tile (T) or external id (E) of a triplet; plainly named, a
/// triplet is indexed by its external id. `index_set` is for a gazetteer index.
[[nodiscard]] std::optional<std::int32_t> vpftidx_create(IndexType type,
                                                         std::string_view table_path,
                                                         std::string_view index_path,
                                                         std::string_view column_request,
                                                         std::string_view index_set = {},
                                                         IndexKind kind = IndexKind::compact);

enum class [[nodiscard]] GazetteerStatus {
  ok = 0,
  no_index = -1,
  no_table = -2,
  no_column = -3,
  not_text = -4,
};

/// Builds a gazetteer index for the characters of `index_set`, in any letter case.
GazetteerStatus vpftidx_create_gazetteer(std::string_view table_path, std::string_view index_path,
                                         std::string_view column, std::string_view index_set);

/// A setting for the index of that name, or for "ALL". The value "LONG" asks for long ids.
struct IndexOption {
  std::string name;
  std::string value;
};

/// By the first option for this index, else by the first for all.
[[nodiscard]] IndexKind tindex_kind(std::string_view index_name,
                                    std::span<const IndexOption> options);

/// Builds, beside the table, every index that its columns name. The table's rows must be in its
/// file. A name with a directory part, or that of a table, is refused; the others are still built.
Status build_column_tindexes(const Table& table, std::span<const IndexOption> options = {});

}  // namespace zor::vpf
