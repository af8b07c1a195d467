#include "app/vpfsplit/tables/header.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "app/vpfsplit/tables/diagnostics.h"
#include "app/vpfsplit/tables/files.h"
#include "app/vpfsplit/tables/tokens.h"

namespace zor::vpf {
namespace {

constexpr std::size_t description_length = 80;
constexpr std::size_t table_name_length = 12;
constexpr std::size_t variable_null_text_length = 10;

std::endian marked_order(char first) {
  return upper(first) == 'M' ? std::endian::big : std::endian::little;
}

/// The header text; none when the length word does not fit the file, or does not end the text at
/// its closing semicolon: a length that runs past it would take the first rows for columns.
std::optional<std::string> read_header_text(File& file) {
  std::array<char, word_size + 1> start{};
  if (file.read_at(0, start) != File::Read::ok) return std::nullopt;
  const auto length = load<std::int32_t>(start.data(), marked_order(start.back()));
  if (length <= 0 || word_size + length > file_length(file)) return std::nullopt;
  std::string text(static_cast<std::size_t>(length), '\0');
  if (file.read_at(word_size, text) != File::Read::ok || !text.ends_with(';')) return std::nullopt;
  return text;
}

/// The text between the byte-order mark and the closing semicolon.
std::string_view body_of(std::string_view text) {
  text = up_to(text.substr(0, text.size() - 1), '\0');
  if (!text.empty() && (upper(text.front()) == 'L' || upper(text.front()) == 'M')) {
    text.remove_prefix(1);
  }
  if (text.starts_with(';')) text.remove_prefix(1);
  return text;
}

std::size_t count_definitions(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); i += text[i] == '\\' ? 2 : 1) {
    if (text[i] == ':') ++count;
  }
  return count;
}

std::string_view first_line(std::string_view text) {
  return up_to(trim_trailing_blanks(text), '\n');
}

/// Whether a count is a decimal number, blanks around it, or blank, which is 0.
bool is_count(std::string_view text) {
  text = trim_right_white(trim_left_white(text));
  if (text.empty()) return true;
  if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<ColumnDef> parse_column(TokenReader& in) {
  ColumnDef column;
  column.name = first_line(in.token('='));
  const char letter = upper(in.letter());
  const auto type = column_type(letter);
  if (!type) {
    // A byte that prints as nothing, or moves the terminal, is shown as its code.
    const bool printable = letter > ' ' && letter <= '~';
    if (printable) {
      diagnose("parse_data_def: no such type < {} >", letter);
    } else {
      diagnose("parse_data_def: no such type < 0x{:02X} >", static_cast<unsigned char>(letter));
    }
    return std::nullopt;
  }
  column.type = *type;
  const std::string count = in.token(',');
  if (!char_position(count, '*') && !is_count(count)) {
    // Taken for 0, a damaged count would shift every later column of every row.
    diagnose("parse_data_def: the count of column {} is no number", column.name);
    return std::nullopt;
  }
  column.count = char_position(count, '*') ? variable : leading_integer(count);
  column.key_type = in.letter();
  column.description = first_line(in.token(',')).substr(0, description_length);
  column.value_description_table = in.token(',').substr(0, table_name_length);
  column.thematic_index = in.token(',');
  if (in.rest().size() < 2 || in.rest()[1] != ';') column.narrative_table = in.token(',');
  in.skip();
  return column;
}

bool varies_in_length(const ColumnDef& column) {
  return column.count == variable || column.type == ColumnType::triplet;
}

/// None when no file could hold a row of these columns.
std::optional<std::int32_t> record_length_of(std::span<const ColumnDef> columns) {
  std::int64_t length = 0;
  for (const ColumnDef& column : columns) {
    if (column.count < variable) return std::nullopt;
    length += std::max(column.count, 0) * static_cast<std::int64_t>(element_width(column.type));
    if (length > largest_table_size) return std::nullopt;
  }
  if (std::ranges::any_of(columns, varies_in_length)) return variable;
  return static_cast<std::int32_t>(length);
}

std::nullopt_t bad_file() {
  vpf_diagnostic("parse_data_def: Bad VPF file.");
  return std::nullopt;
}

}  // namespace

std::optional<TableHeader> parse_data_def(std::string text) {
  // What a reader of the file would not take: the text it is given ends at the closing semicolon.
  if (!text.ends_with(';')) return bad_file();
  TableHeader header{marked_order(text.front()), std::move(text)};
  TokenReader in(body_of(header.text));
  header.description = in.token(';').substr(0, description_length);
  header.narrative_table = in.token(';').substr(0, table_name_length);

  // A colon inside a description counts too, so the text can end before the count does.
  for (auto left = count_definitions(in.rest()); left > 0 && !in.rest().empty(); --left) {
    auto column = parse_column(in);
    if (!column) return std::nullopt;
    header.columns.push_back(std::move(*column));
  }
  const auto record_length = record_length_of(header.columns);
  if (!record_length) return bad_file();
  header.record_length = *record_length;
  return header;
}

std::optional<TableHeader> parse_data_def(File& file) {
  auto text = read_header_text(file);
  if (!text) return bad_file();
  return parse_data_def(std::move(*text));
}

std::optional<std::string> get_defstr(File& file) {
  auto text = read_header_text(file);
  if (!text) vpf_diagnostic("get_defstr: Bad VPF file.");
  return text;
}

bool is_vpf_table_file(std::string_view path) {
  auto file = open_with_dot(path, File::Mode::read);
  return file && read_header_text(*file);
}

RowField column_null_value(const TableHeader& header, std::size_t field) {
  const ColumnDef& column = header.columns.at(field);
  if (column.null_value) return *column.null_value;
  if (is_coordinate(column.type)) return zero_field(column.type, 1);
  if (column.type != ColumnType::text) return null_field(column.type, 1);
  const bool varies =
      std::ranges::any_of(std::span(header.columns).first(field + 1), varies_in_length);
  return std::string(varies ? variable_null_text_length : static_cast<std::size_t>(column.count),
                     ' ');
}

}  // namespace zor::vpf
