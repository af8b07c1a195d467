// The grammar of the control file's statements.
#pragma once

#include <optional>

#include "app/sdtsbridge/control/control_file.h"
#include "zorlib/commands/token.h"

namespace zor::sdts {

/// Where in the file a statement stands.
enum class Place { export_global = 1, export_block = 2, import_section = 4 };

/// Reads the arguments that follow `keyword` on line `line`, and reports what is wrong with them,
/// also as errors: the caller decides what severity they leave.
/// Nothing when the keyword begins no statement in that place; a number or an ambiguous
/// abbreviation is said to be no keyword.
[[nodiscard]] std::optional<Statement> parse_statement(const Token& keyword, Place place, int line);

/// Whether the current line has no more tokens.
[[nodiscard]] bool line_is_used_up();

}  // namespace zor::sdts
