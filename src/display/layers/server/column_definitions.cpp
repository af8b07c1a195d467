#include "display/layers/server/column_definitions.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "platform/vkbase/messages.h"
#include "support/sql_words.h"
#include "support/text.h"

namespace zor::layers {

const ColumnTypeNames& ServerLayer_ColumnTypeNames(std::string_view version_text) {
  return product_of(version_text).types;
}

bool ServerLayer_IsReservedWord(std::string_view name) {
  // The layer server reserves one word more than the language does.
  const std::string word = upper(name);
  return word == "LEVEL" || is_sql_reserved_word(word);
}

std::string server_column_name(std::string_view item, const ColumnRenames& renames) {
  std::string name(trim_right(item));
  const std::size_t pairs = std::min(renames.sources.size(), renames.targets.size());
  for (std::size_t i = 0; i < pairs; ++i) {
    if (equal_ignoring_case(trim(renames.sources[i]), name)) {
      name = trim(renames.targets[i]);
      break;
    }
  }
  std::ranges::replace(name, '#', '_');
  std::ranges::replace(name, '-', '_');
  if (ServerLayer_IsReservedWord(name)) name.insert(0, "ISP_");
  return name;
}

bool is_plain_column_name(std::string_view name) {
  return !name.empty() && !is_digit(name.front()) &&
         std::ranges::all_of(name, [](char c) { return is_letter(c) || is_digit(c) || c == '_'; });
}

std::optional<std::string> column_type_text(const ItemDescriptor& item,
                                            const ColumnTypeNames& types) {
  switch (item.type) {
    case ItemType::date: return std::string(types.of(ServerColumnType::date));
    case ItemType::character:
      return fmt::format("{}({})", types.of(ServerColumnType::string), item.width);
    case ItemType::integer:
    case ItemType::numeric:
    case ItemType::binary:
    case ItemType::floating: {
      if (item.decimals > 0) {
        return std::string(types.of(item.width <= 4 ? ServerColumnType::real
                                                    : ServerColumnType::double_precision));
      }
      const ServerColumnType role = item.width <= 2   ? ServerColumnType::smallint
                                    : item.width <= 4 ? ServerColumnType::integer
                                                      : ServerColumnType::real;
      return std::string(types.of(role));
    }
  }
  return std::nullopt;
}

std::optional<std::string> ServerLayer_ColumnDefinitions(TableHandle table,
                                                         const ColumnRenames& renames,
                                                         const ColumnTypeNames& types,
                                                         std::size_t size) {
  std::string text;
  if (DABINF(table, TableFact::item_count) <= 0) return text;
  for (const std::string& item : ITMALL2(table)) {
    const std::string name = server_column_name(item, renames);
    if (name.empty()) continue;
    const auto descriptor = DABEXI(table, item);
    if (!descriptor) continue;
    if (!is_plain_column_name(name)) {
      NONFTL("%1% is not a valid column name.", name);
      return std::nullopt;
    }
    const auto type = column_type_text(*descriptor, types);
    if (!type) {
      NONFTL("%1% is an illegal column type for conversion.", trim_right(item));
      return std::nullopt;
    }
    const std::string definition = name + ' ' + *type;
    if (text.size() + definition.size() + 2 >= size) {
      NONFTL("The column definitions do not fit %1% characters at %2%.", size, name);
      return std::nullopt;
    }
    if (!text.empty()) text += ", ";
    text += definition;
  }
  return text;
}

}  // namespace zor::layers
