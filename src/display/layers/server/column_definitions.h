// The attribute table of a server layer as the database product under the server spells it: the
// type names of each product, the column name that a table item becomes, and the column
// definitions text of a whole table.
//
//   const ColumnTypeNames& types = ServerLayer_ColumnTypeNames(version_text);
//   const auto text = ServerLayer_ColumnDefinitions(*table, renames, types);
//   if (!text) return -10;   // the message is issued
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/server_client/type_names.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::layers {

/// The names of the first product word that the server's version text holds in any case, tested
/// in the order "oracle", "sybase", "informix", "db2"; those of "oracle" when it holds none.
[[nodiscard]] const ColumnTypeNames& ServerLayer_ColumnTypeNames(std::string_view version_text);

/// Whether the name is one of the 95 words of the database language, in any case.
[[nodiscard]] bool ServerLayer_IsReservedWord(std::string_view name);

/// Renames of table items: each source item name, in any case, becomes its target. The first
/// entry for an item counts.
struct ColumnRenames {
  std::span<const std::string> sources{};
  std::span<const std::string> targets{};
};

/// The column an item becomes: renamed, "#" and "-" made "_", and "ISP_" before a reserved word;
/// empty for a blank item name.
[[nodiscard]] std::string server_column_name(std::string_view item, const ColumnRenames& renames);

/// Whether a column name can stand in the definitions text: letters, digits and "_", not starting
/// with a digit.
[[nodiscard]] bool is_plain_column_name(std::string_view name);

/// The type text of an item: the product's name for its type, a string's width in parentheses.
/// None for an item type that has no column type.
[[nodiscard]] std::optional<std::string> column_type_text(const ItemDescriptor& item,
                                                          const ColumnTypeNames& types);

/// The longest definitions text the server takes.
inline constexpr std::size_t definitions_size = 4096;

/// "NAME type, NAME type, ..." for the items of the table in order, each under its column name.
/// Nothing, after a NONFTL message naming the item, for an item of no column type, a column name
/// that is not plain, or a text that would reach `size` characters.
[[nodiscard]] std::optional<std::string> ServerLayer_ColumnDefinitions(
    TableHandle table, const ColumnRenames& renames, const ColumnTypeNames& types,
    std::size_t size = definitions_size);

}  // namespace zor::layers
