// The names that each database product under a layer server gives the seven column types, as
// column-definition texts spell them. The server's version text names its product.
//
//   const ColumnTypeNames& names = column_type_names(version.description);
//   names.of(ServerColumnType::string)   // "varchar2" on the first product
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/server_client/records.h"

namespace zor {

/// One product's name for each column type, in the order of `ServerColumnType`.
struct ColumnTypeNames {
  std::array<std::string_view, 7> names;

  [[nodiscard]] constexpr std::string_view of(ServerColumnType type) const {
    return names[static_cast<std::size_t>(type) - 1];
  }
};

struct ProductTypeNames {
  std::string_view word;  ///< What the version text holds, in any case, for this product.
  ColumnTypeNames types;
};

inline constexpr std::array<ProductTypeNames, 4> product_type_names{{
    {"oracle",
     {{"smallint", "integer", "float", "double precision", "varchar2", "long raw", "date"}}},
    {"sybase", {{"smallint", "integer", "real", "double precision", "varchar", "image", "date"}}},
    {"informix", {{"smallint", "integer", "smallfloat", "float", "varchar", "byte", "date"}}},
    {"db2", {{"smallint", "integer", "float", "float", "long varchar", "blob", "date"}}},
}};

/// The product of the first word of the table that `text` holds in any case; the first product
/// when it holds none.
[[nodiscard]] const ProductTypeNames& product_of(std::string_view text);

}  // namespace zor
