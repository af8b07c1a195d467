/*
 * Turns the variable tables into messages or file lines. SYMLST shows one kind under a heading,
 * VARLST picks the kind, the matches or the single variable from the text it is given, and SYMWRT
 * puts name and value into a caller's form. Table entries hold string handles, which strget turns
 * into text here; program variables come from MESWHO and the host program instead.
 */
#include "ksl/state/variable_listing.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ksl/report/messages.h"
#include "ksl/state/host_program.h"
#include "ksl/state/line_file.h"
#include "ksl/state/name_table.h"
#include "ksl/state/string_pool.h"
#include "platform/vkbase/message_text.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/strings.h"
#include "support/status.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

constexpr std::size_t name_column = 32;
// A value of 43 characters still stands beside its name; one of 44 goes to the next line.
constexpr std::size_t shortest_value_on_its_own_line = 44;
constexpr std::string_view undefined = "undefined variable";

std::string_view label_of(VariableKind kind) {
  if (kind == VariableKind::program) return "Program:";
  return kind == VariableKind::global ? "Global:" : "Local:";
}

void list_under_heading(std::string_view name, std::string_view value) {
  if (value.size() < shortest_value_on_its_own_line) return INFORM("  %1,32%  %2%", name, value);
  INFORM("  %1%", name);
  INFORM("    %1%", value);
}

void list_with_label(std::string_view name, std::string_view value) {
  const VariableKind kind = kind_of_variable(name);
  const std::size_t width =
      kind == VariableKind::program ? std::max(name_column, value.size()) : name_column;
  // The width is a minimum: a longer name is not cut but pushes the value to the right.
  INFORM("%1,8%  %2%  %3%", label_of(kind), fmt::format("{:{}}", name, width), value);
}

void symtab_list(const NameTable& table, std::string_view when_empty) {
  if (table.hash_count() == 0) INFORM(when_empty);
  for (const auto& [name, value] : table.entries())
    list_under_heading(name, strget(value));
}

void list_matches(std::string_view pattern) {
  const VariableKind kind = kind_of_variable(pattern);
  if (kind == VariableKind::program) {
    // The host program is not asked for this name; its value comes from MESWHO, so it is matched
    // apart from the others.
    if (CHRMWD(program_variable, pattern)) list_with_label(program_variable, MESWHO());
    return host_program().list_variables(pattern);
  }
  const auto matches = variable_table(kind).hash_match(pattern);
  // With no match the pattern itself is listed as undefined, so the user gets an answer.
  if (matches.empty()) list_with_label(pattern, undefined);
  for (const auto& [name, value] : matches)
    list_with_label(name, strget(value));
}

// The first character of a pattern selects the table, so "*" reaches local variables only and ".*"
// global ones. Listing both therefore takes two patterns. A pattern that is not blank overrides
// `which`.
std::vector<std::string> patterns_for(ListedVariables which, std::string_view pattern) {
  if (!is_blank(pattern)) return {CHRFCS(pattern)};
  if (which == ListedVariables::local) return {"*"};
  if (which == ListedVariables::global) return {".*"};
  return {".*", "*"};
}

}  // namespace

void SYMLST(VariableKind kind) {
  INFORM(label_of(kind));
  switch (kind) {
    case VariableKind::local:
      return symtab_list(variable_table(kind), "   No local variables defined");
    case VariableKind::global:
      return symtab_list(variable_table(kind), "   No global variables defined");
    case VariableKind::program:
      list_under_heading(program_variable, MESWHO());
      return host_program().list_variables(":*");
  }
  fatal("invalid symbol type (SYMLST)");
}

void VARLST(std::string_view pattern) {
  const std::string key = CHRFCS(pattern);
  // This test must precede the wildcard test, since as a pattern "*" would match local names
  // alone.
  if (key == "*") {
    for (const auto kind : {VariableKind::local, VariableKind::global, VariableKind::program}) {
      SYMLST(kind);
    }
  } else if (key == ".*" || key == ":*") {
    SYMLST(kind_of_variable(key));
  } else if (CHRVWD(key)) {
    list_matches(key);
  } else {
    // SYMGET also answers for reserved names, which the pattern search over the tables does not
    // find.
    list_with_label(key, SYMGET(key).value_or(std::string(undefined)));
  }
}

void SYMWRT(ListedVariables which, std::string_view pattern, std::string_view form,
            std::string_view file) {
  const LineFile out = is_blank(file) ? nullptr : kslcap(file);
  // A null `out` means either that no file was asked for or that it would not open; the name tells
  // which.
  if (!out && !is_blank(file)) return warn("Cannot open file %1%", file);
  for (const std::string& key : patterns_for(which, pattern)) {
    for (const auto& [name, value] : variable_table(kind_of_variable(key)).hash_match(key)) {
      // An empty value goes into the form as one blank.
      const std::string line = MESSUB(form, name, strqln(value) == 0 ? " " : strget(value));
      if (!out) {
        INFORM("%1%", line);
      } else if (kslcwr(out, line) != Status::ok) {
        // The first failure ends the whole listing; lines written before it stay in the file.
        return complain("Unable to write file %1%", file);
      }
    }
  }
}

}  // namespace zor::ksl
