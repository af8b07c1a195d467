// The places from which an export takes what a transfer says about itself: the control file, the
// text files that it names, and the tables that an import has left with the coverage.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/control/control_file.h"
#include "app/sdtsbridge/tables/tables.h"
#include "platform/vkfeat/tables/table.h"
#include "support/file.h"
#include "support/result.h"

namespace zor::sdts {

/// The value that a SetLabel statement gives the subfield.
[[nodiscard]] std::optional<std::string_view> label_value(const ConvCtrl& control,
                                                          std::string_view module,
                                                          std::string_view tag,
                                                          std::string_view label);

/// A module's COMT by its Comment statement, a file's lines run together; else by SetLabel.
[[nodiscard]] std::optional<std::string> module_comment(const ConvCtrl& control,
                                                        std::string_view module,
                                                        std::string_view tag);

/// As `File::read_line`, passing over blank lines.
File::Read next_text_line(File& file, std::string_view& line);

/// The lines of a file that are not blank. Nothing when it cannot be read.
[[nodiscard]] std::optional<std::vector<std::string>> text_lines(std::string_view path);

/// The texts that a statement gives: its argument `index` itself when its option is TEXT, else the
/// lines of the file named there. One that cannot be read gives none and the warning `cannot_open`.
[[nodiscard]] std::vector<std::string> texts_of(const Statement& statement, std::size_t index,
                                                std::string_view cannot_open);

/// COVER.EXTENSION, or no table when there is none. Fails, with a message, when it will not open.
Result<Table> open_optional_table(std::string_view cover, std::string_view extension);

/// Moves `rows`, over COVER.EXTENSION, on to its first record: false when it has none. Fails, with
/// a message naming the table, when that record is there and cannot be read.
Result<bool> first_record(TableRows& rows, std::string_view cover, std::string_view extension);

}  // namespace zor::sdts
