// The rules that names in a VPF database obey, and names made to obey them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zor::vpf {

enum class VpfNameKind {
  short_column = 1,  ///< Up to 8 letters, digits and '_'.
  file = 2,          ///< The same, and an extension of up to 3 letters, none of them an 'x'.
  column = 3,        ///< Up to 16 letters, digits and "_$#-./".
};

enum class NameFault { none = 0, illegal = -1, stem_too_long = -2, too_long = -3 };

/// Every name must begin with a letter or a digit.
[[nodiscard]] NameFault vpfillegal_name(std::string_view name, VpfNameKind kind);

/// The column name for a DABL item: '&' becomes '$', '+' becomes '-' and '*' becomes '.'.
[[nodiscard]] std::optional<std::string> item_to_col(std::string_view item);

/// The kind of feature table that a thematic index belongs to.
enum class IndexedFeatures { other = 0, lines, areas, texts, entity_nodes, connected_nodes };

/// The file name for the thematic index of a column, such as "f_code.ati".
[[nodiscard]] std::string build_tindex_name(IndexedFeatures features, std::string_view column);

}  // namespace zor::vpf
