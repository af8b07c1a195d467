// The variables of macros. A name that begins with "." is global, one that begins with ":" belongs
// to the host program, and any other is local to the current scope. Case does not matter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ksl/state/name_table.h"
#include "support/status.h"

namespace zor::ksl {

enum class VariableKind { local = 1, global = 2, program = 3 };
[[nodiscard]] VariableKind kind_of_variable(std::string_view name);

inline constexpr std::string_view program_variable = ":PROGRAM";

/// Starts without variables or scopes. The values are left to `strini`.
void SYMINI();
inline void KSLVIN() { SYMINI(); }
inline void SYMQIT() { SYMINI(); }

void SYMSET(std::string_view name, std::string_view value);

/// The value of a variable, or else of a reserved name such as DSC$ARCS.
[[nodiscard]] std::optional<std::string> SYMGET(std::string_view name);

/// The reserved names answer from layers above this one, which install `lookup` at start-up; it
/// gets the name in capitals. Until then no name is reserved.
void install_reserved_variables(std::optional<std::string> (*lookup)(std::string_view name));

/// The value for a menu to show: one blank when there is none.
[[nodiscard]] std::string KSLGVR(std::string_view name);

/// The handle of a global or local variable whose name is given in capitals.
[[nodiscard]] StringHandle SYMFND(std::string_view name);

/// Deletes the variables that a name or wildcard pattern matches; there need be none.
Status SYMDEL(std::string_view pattern);

/// The global table, or that of the current scope.
[[nodiscard]] const NameTable& variable_table(VariableKind kind);
[[nodiscard]] inline std::size_t SYMNLC() {
  return variable_table(VariableKind::local).hash_count();
}
[[nodiscard]] inline std::size_t SYMNGL() {
  return variable_table(VariableKind::global).hash_count();
}

enum class ScopeId : std::int32_t { none = 0 };

enum class ScopeAction {
  create = 0,    ///< A new, empty scope becomes the current one.
  share = -1,    ///< The current scope gets one more user.
  release = -2,  ///< One user fewer. With the last it ends, if no newer scope exists.
  clear_globals = -4,
};

void SYMLVL(ScopeAction action);
/// Makes a scope the current one; false, and no change, when there is no such scope.
bool SYMLVL(ScopeId scope);
[[nodiscard]] ScopeId SYMCUR();

/// Writes the names and handles to the argument file, and replaces them by those found there.
void SYMSND();
void SYMRCV();

/// The handles of the values of all variables of all scopes.
[[nodiscard]] std::vector<StringHandle> variable_handles();

/// Prints every table on standard output.
void SYMDMP();

}  // namespace zor::ksl
