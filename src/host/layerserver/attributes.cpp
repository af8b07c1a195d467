#include "host/layerserver/attributes.h"

#include <array>
#include <charconv>
#include <optional>

#include <fmt/format.h>

#include "platform/server_client/type_names.h"
#include "support/text.h"

namespace zor::layerserver {
namespace {

/// The type of a type name in one product's row; the last role wins where a name has two.
std::optional<ServerColumnType> type_in(const ColumnTypeNames& row, std::string_view name) {
  std::optional<ServerColumnType> found;
  for (std::size_t i = 0; i < row.names.size(); ++i)
    if (equal_ignoring_case(row.names[i], name)) found = static_cast<ServerColumnType>(i + 1);
  return found;
}

/// The definition's type at its end and the name before it.
struct SplitDefinition {
  std::string_view name;
  std::optional<ServerColumnType> type;
  std::int32_t width = -1;
};

std::int32_t width_at_end(std::string_view& definition) {
  definition = trim_right(definition);
  if (!definition.ends_with(')')) return -1;
  const std::size_t open = definition.rfind('(');
  if (open == std::string_view::npos) return -1;
  const std::string_view digits = trim(definition.substr(open + 1, definition.size() - open - 2));
  std::int32_t width = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), width);
  if (error != std::errc{} || end != digits.data() + digits.size()) return -1;
  definition = trim_right(definition.substr(0, open));
  return width;
}

SplitDefinition split(std::string_view definition, const ProductTypeNames& own) {
  SplitDefinition out;
  out.width = width_at_end(definition);
  std::size_t longest = 0;
  auto try_row = [&](const ColumnTypeNames& row) {
    for (const std::string_view name : row.names) {
      if (name.size() <= longest || name.size() >= definition.size()) continue;
      const std::string_view tail = definition.substr(definition.size() - name.size());
      const char before = definition[definition.size() - name.size() - 1];
      if (!equal_ignoring_case(tail, name) || (before != ' ' && before != '\t')) continue;
      longest = name.size();
      out.type = type_in(row, name);
      out.name = trim(definition.substr(0, definition.size() - name.size()));
    }
  };
  try_row(own.types);
  if (!out.type)
    for (const ProductTypeNames& p : product_type_names)
      try_row(p.types);
  return out;
}

/// The definitions, split at the commas outside parentheses and quoted names.
std::vector<std::string_view> definitions_of(std::string_view text) {
  std::vector<std::string_view> parts;
  int depth = 0;
  bool in_quotes = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') in_quotes = !in_quotes;
    if (in_quotes) continue;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

constexpr std::int32_t longest_text = 32000;

}  // namespace

std::variant<std::vector<ServerColumn>, std::int32_t> parse_definitions(std::string_view text,
                                                                        std::string_view product) {
  const ProductTypeNames& own = product_of(product);
  std::vector<ServerColumn> columns;
  for (const std::string_view definition : definitions_of(text)) {
    const SplitDefinition part = split(definition, own);
    if (!part.type || part.name.empty()) return server_code::bad_parameter;
    const bool string = *part.type == ServerColumnType::string;
    if (string && (part.width < 1 || part.width > longest_text)) return server_code::bad_parameter;
    for (const ServerColumn& earlier : columns)
      if (equal_ignoring_case(earlier.name, part.name)) return server_code::bad_parameter;
    ServerColumn column;
    column.name = std::string(part.name);
    column.type = *part.type;
    column.width = string ? static_cast<std::int16_t>(part.width) : std::int16_t{0};
    columns.push_back(std::move(column));
  }
  return columns;
}

std::string_view stored_type(ServerColumnType type) {
  switch (type) {
    case ServerColumnType::smallint:
    case ServerColumnType::integer: return "INTEGER";
    case ServerColumnType::real:
    case ServerColumnType::double_precision: return "REAL";
    case ServerColumnType::binary: return "BLOB";
    default: return "TEXT";
  }
}

void bind_value(Statement& statement, int index, const ServerColumn& column) {
  const ServerValue& value = column.value;
  if (column.indicator < 0) {
    statement.bind_null(index);
    return;
  }
  switch (column.type) {
    case ServerColumnType::smallint: statement.bind(index, std::int64_t{value.smallint}); return;
    case ServerColumnType::integer: statement.bind(index, std::int64_t{value.integer}); return;
    case ServerColumnType::real: statement.bind(index, double{value.real}); return;
    case ServerColumnType::double_precision: statement.bind(index, value.double_precision); return;
    case ServerColumnType::binary: statement.bind_blob(index, value.blob.data); return;
    case ServerColumnType::date:
      statement.bind_text(index, fmt::format("{:04}-{:02}-{:02}", value.date.year + 1900,
                                             value.date.month + 1, value.date.day));
      return;
    default: {
      const std::string_view text = value.text;
      statement.bind_text(
          index, text.substr(0, static_cast<std::size_t>(std::max<std::int16_t>(column.width, 0))));
      return;
    }
  }
}

void read_value(const Statement& statement, int index, ServerColumn& column) {
  ServerValue& value = column.value;
  value = {};
  column.indicator = statement.null(index) ? std::int16_t{-1} : std::int16_t{0};
  switch (column.type) {
    case ServerColumnType::smallint:
      value.smallint = static_cast<std::int16_t>(statement.integer(index));
      return;
    case ServerColumnType::integer:
      value.integer = static_cast<std::int32_t>(statement.integer(index));
      return;
    case ServerColumnType::real: value.real = static_cast<float>(statement.real(index)); return;
    case ServerColumnType::double_precision: value.double_precision = statement.real(index); return;
    case ServerColumnType::binary: value.blob.data = std::string(statement.blob(index)); return;
    case ServerColumnType::date: {
      const std::string_view text = statement.text(index);
      std::array<int, 3> parts{};
      std::size_t at = 0;
      for (int& part : parts) {
        const auto [end, error] =
            std::from_chars(text.data() + at, text.data() + text.size(), part);
        at = static_cast<std::size_t>(end - text.data()) + 1;
        if (error != std::errc{} || at > text.size() + 1) break;
      }
      value.date.year = parts[0] - 1900;
      value.date.month = parts[1] - 1;
      value.date.day = parts[2];
      return;
    }
    default: value.text = std::string(statement.text(index)); return;
  }
}

}  // namespace zor::layerserver
