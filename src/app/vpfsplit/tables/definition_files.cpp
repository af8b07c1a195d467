#include "app/vpfsplit/tables/definition_files.h"

#include <utility>

#include "app/vpfsplit/tables/diagnostics.h"
#include "app/vpfsplit/tables/files.h"
#include "app/vpfsplit/tables/tokens.h"

namespace zor::vpf {
namespace {

/// Appends one line of the file to `line`, and tells whether it asks for the next.
bool append_continued(std::string_view piece, std::string& line) {
  for (auto mark = char_position(piece, '\\'); mark; mark = char_position(piece, '\\')) {
    line += piece.substr(0, *mark);
    piece.remove_prefix(*mark);
    if (piece.size() == 1) return true;
    if (piece[1] == ' ') {
      const std::size_t remark_end = piece.find(' ', 2);
      piece.remove_prefix(remark_end == std::string_view::npos ? piece.size() : remark_end + 1);
    } else {
      line += piece.substr(0, 2);
      piece.remove_prefix(2);
    }
  }
  line += piece;
  return false;
}

template <class T>
std::optional<RowField> in_vector(std::optional<T> value) {
  if (!value) return std::nullopt;
  return std::vector{*value};
}

std::optional<RowField> null_value_from(const std::string& text, ColumnType type) {
  const std::int32_t integer = char_position(text, '*') ? variable : leading_integer(text);
  switch (type) {
    case ColumnType::float32: return in_vector(leading_number_as<float>(text));
    case ColumnType::float64: return in_vector(leading_number_as<double>(text));
    case ColumnType::int32: return std::vector{integer};
    case ColumnType::int16: return std::vector{static_cast<std::int16_t>(integer)};
    case ColumnType::text: return text;
    default: return std::nullopt;
  }
}

bool is_real(ColumnType type) { return type == ColumnType::float32 || type == ColumnType::float64; }

}  // namespace

std::optional<std::string> get_line(File& file) {
  std::string_view piece;
  do {
    if (file.read_line(piece) != File::Read::ok) return std::nullopt;
  } while (piece.starts_with('#'));

  std::string line;
  while (append_continued(piece, line) && file.read_line(piece) == File::Read::ok) {
  }
  return line;
}

std::optional<std::string> read_text_defstr(File& file) {
  file.seek(0);
  if (auto line = get_line(file); line && line->ends_with(';')) return line;
  vpf_diagnostic(" read_text_defstr: No definition string in input file.");
  return std::nullopt;
}

Status add_null_values(std::string_view path, Table& table) {
  auto file = open_with_dot(path, File::Mode::read);
  if (!file) {
    diagnose("add_null_values: error opening <{}>", path);
    return Status::failed;
  }
  while (const auto line = get_line(*file)) {
    if (trim_left_white(*line).empty()) continue;
    TokenReader in(*line);
    const std::string name(trim_trailing_blanks(in.token(',')));
    const auto field = table.column_number(name);
    if (!field) {
      diagnose("{}: Invalid field name <{}>", table.name(), name);
      return Status::failed;
    }
    const ColumnType type = table.columns()[*field].type;
    const std::string text = in.token('\n');
    auto value = null_value_from(text, type);
    if (!value && is_real(type)) {
      diagnose("add_null_values: <{}> is no number that column {} can hold", text, name);
      return Status::failed;
    }
    if (!value) {
      diagnose("add_null_values: column definition < {} > not supported", type_letter(type));
      return Status::failed;
    }
    table.set_null_value(*field, std::move(*value));
  }
  return Status::ok;
}

}  // namespace zor::vpf
