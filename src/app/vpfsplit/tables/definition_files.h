// Text files that describe a table to be written: its header text, and its null values. A line
// that begins with '#' is a comment, and a backslash at the end of a line joins the next to it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/vpfsplit/tables/table.h"
#include "support/file.h"

namespace zor::vpf {

/// The next line that is not a comment; none at the end of the file. A backslash and a blank begin
/// a remark, which is dropped up to and including the next blank.
[[nodiscard]] std::optional<std::string> get_line(File& file);

/// The first line of the file, which must be a header text with its closing semicolon.
[[nodiscard]] std::optional<std::string> read_text_defstr(File& file);

/// Sets the null values of the table's columns from lines of the form "NAME,value". Fails at a
/// column that the table lacks or that is not of type F, R, I, S or T.
Status add_null_values(std::string_view path, Table& table);

}  // namespace zor::vpf
