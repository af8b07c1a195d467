// Finding rows through a thematic index. Member r of a result stands for row r. Its size is the
// table's row count, or 1 after a failure, or 0 when a gazetteer search could not begin.
//
//   const Bitset rows = vpftidx_search(path, 7, table.header().byte_order);
#pragma once

#include <bit>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/vpfsplit/indexes/index_file.h"
#include "app/vpfsplit/tables/bitset.h"

namespace zor::vpf {

/// A number for a column of any numeric type; a text for a text or a date, blanks included.
using SearchKey = std::variant<double, std::string>;

enum class DirectoryPlace { memory, file };

/// An open index. It closes with the object.
struct TidxHandle {
  File file;
  std::endian order;
  TidxHeader header;
  /// When it is in memory. That of a value index is then sorted.
  std::optional<std::vector<TidxEntry>> directory;
};

/// The directory of a gazetteer index is always read into memory.
[[nodiscard]] std::optional<TidxHandle> vpftidx_open(std::string_view path, std::endian order,
                                                     DirectoryPlace place = DirectoryPlace::memory);
inline void vpftidx_close(std::optional<TidxHandle>& index) { index.reset(); }

/// The rows that hold the value. Against a directory in memory, a text key that is too long is cut.
[[nodiscard]] Bitset vpftidx_find(TidxHandle& index, const SearchKey& key);

/// The rows whose text has every character of the query, in any order and letter case. A character
/// that is not in the index's set rules nothing out.
[[nodiscard]] Bitset vpftidx_gazetteer_find(TidxHandle& index, std::string_view query);

/// One search each, opening and closing the file.
[[nodiscard]] Bitset vpftidx_search(std::string_view path, const SearchKey& key, std::endian order);
[[nodiscard]] Bitset read_gazetteer_index(std::string_view path, std::string_view query,
                                          std::endian order);

}  // namespace zor::vpf
