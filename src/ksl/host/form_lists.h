// The lists of a form's choice fields, built from their sources by the GET functions' own parsers
// and list builders, with the dates that tell whether a built list is still current.
//
//   const SourceList built = build_form_list(-4, "maps -POLYGON", form_key, field);
//   if (built.status == 0) ... the choice list holds the polygon coverages of maps
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ksl/menus/field_checks.h"
#include "ksl/menus/windows/interpreter_services.h"

namespace zor::ksl {

/// Fills the choice list from the source of `kind` (`FieldWord::value_type` below 0) and its
/// substituted line.
[[nodiscard]] SourceList build_form_list(int kind, std::string_view line, int form_key, int field);

/// Tests a value against the source of `kind` and its substituted line, as the GET function of
/// the source tests a typed answer; the value is not rewritten. LIBRARY and DEFLAYERS values, which
/// nothing tests, are `bad_source`; DATABASE values and the one-word DATALAYER and LAYERCOLS lines
/// are taken as they are.
[[nodiscard]] FieldCheck check_form_value(int kind, std::string_view line, std::string_view text,
                                          int form_key, int field);

/// The date of the data that the list of the source of `kind` was built from; nothing when there
/// is none.
[[nodiscard]] std::optional<int> form_source_date(int kind, std::string_view line);

/// The word for the kind of object the line asks for, as the error text of a FILE, COVERAGE,
/// LIBRARY or DATABASE field names it ("directory", "line coverage", "tile"); empty when the line
/// names none.
[[nodiscard]] std::string form_source_kind(int kind, std::string_view line);

/// The symbols a SYMBOL source asks for.
[[nodiscard]] std::optional<SymbolSource> form_symbol_source(std::string_view line);

}  // namespace zor::ksl
