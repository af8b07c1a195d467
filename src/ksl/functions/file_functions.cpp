// Copying, renaming and deleting files, directories, workspaces and tables. None of them ever
// replaces what exists, and each answers with a number for the macro to test.

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "ksl/functions/call.h"
#include "ksl/functions/families.h"
#include "ksl/report/messages.h"
#include "ksl/state/host_program.h"
#include "ksl/text/function_names.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/status.h"
#include "workspace/workspace_copies.h"
#include "zorlib/files/workspaces.h"

namespace zor::ksl {
namespace {

// A table at the end binds each function to a handler: copy and rename share one template, while
// delete and access have their own. The first three turn an option word into an Object, whose
// values follow the order of the words in the option lists, and dispatch on it to the file,
// workspace or table calls. They change something only when the host program allows side effects,
// and answer with an Outcome as a number. Access answers with a logical value instead.
enum class Object { file = 1, directory, workspace, table, drives };
// Macros test these numbers, so they must stay as they are. 100 comes from delete alone and 102
// from copy alone, while copy and rename share 101.
enum class Outcome { done = 0, not_deleted = 100, failed = 101, target_exists = 102 };

Outcome outcome_of(Status status) { return status == Status::ok ? Outcome::done : Outcome::failed; }

/// The status of an operation on `table`; when it failed for damage, the user learns which file,
/// and the macro goes on to test the answer.
Status told(Status status, const TableName& table) {
  // The status comes back unchanged, so a call can be wrapped in this without altering its result.
  if (status == Status::ok) return status;
  if (const auto damage = table_damage(table)) warn("%1%", *damage);
  return status;
}

Outcome copy_table(std::string_view from, std::string_view to) {
  const CopyTableStatus status = CPYDAB(DABPTH(from), DABPTH(to));
  if (status == CopyTableStatus::target_exists) return Outcome::target_exists;
  if (status == CopyTableStatus::ok) return Outcome::done;
  // The failure is already known, so this call serves only to warn of damage, and it looks at the
  // source table, not the target.
  static_cast<void>(told(Status::failed, DABPTH(from)));
  return Outcome::failed;
}

/// What the macro gets is a number; why the copy of `from` was refused goes to the user.
std::string refusal_of(CopyWorkspaceStatus status, std::string_view from) {
  // There is no default label, so a compiler can point out a status that is added later and not
  // handled here. For ok the text is empty.
  switch (status) {
    case CopyWorkspaceStatus::ok: break;
    case CopyWorkspaceStatus::no_source: return fmt::format("{} does not exist", from);
    case CopyWorkspaceStatus::not_a_workspace: return "the source is not a workspace";
    case CopyWorkspaceStatus::target_exists: return "the target is a directory that exists";
    case CopyWorkspaceStatus::copy_failed: return "its files could not be copied";
    case CopyWorkspaceStatus::externals_failed:
      return "the datasets of the copy could not be marked external";
  }
  return {};
}

Outcome copy_workspace(std::string_view from, std::string_view to) {
  // An existing workspace answers 102 without a warning. A target that is a plain directory passes
  // this test, is refused by WRKCPY, and so answers 101 with a warning.
  if (WRKEXI(to)) return Outcome::target_exists;
  const CopyWorkspaceStatus status = WRKCPY(from, to);
  if (status == CopyWorkspaceStatus::ok) return Outcome::done;
  warn("Unable to copy workspace %1% to %2%: %3%", from, to, refusal_of(status, from));
  return Outcome::failed;
}

Outcome FUNCOP(Object object, std::string_view from, std::string_view to) {
  switch (object) {
    // The target is tested before the copy starts, because a failure of the copy itself could only
    // be answered with 101.
    case Object::file: return aexistC(to) ? Outcome::target_exists : outcome_of(ACOPY(from, to));
    case Object::directory:
      return dexistC(to) ? Outcome::target_exists : outcome_of(DDCOPY(from, to));
    case Object::workspace: return copy_workspace(from, to);
    case Object::table: return copy_table(from, to);
    case Object::drives: break;
  }
  return Outcome::done;
}

Status rename_table(const TableName& from, const TableName& to) {
  // A table can be renamed only within its directory. Both directories go through ANAME first, so
  // resolved names are compared and not the text as typed.
  const bool stays =
      ANAME(from.directory, PathCode::directory) == ANAME(to.directory, PathCode::directory);
  return stays ? told(DABRNF(from, to), from) : Status::failed;
}

// A rename has no answer of its own for an existing target: whatever the reason, a refusal becomes
// 101.
Outcome FUNREN(Object object, std::string_view from, std::string_view to) {
  switch (object) {
    case Object::file: return outcome_of(ARENAM(from, to));
    case Object::directory: return outcome_of(DRENAM(from, to));
    case Object::workspace:
      return outcome_of(status_of(WRKRNM(from, to) == RenameWorkspaceStatus::ok));
    case Object::table: return outcome_of(rename_table(DABPTH(from), DABPTH(to)));
    case Object::drives: break;
  }
  return Outcome::done;
}

// With the operation as a template argument, each instance has the same signature as the other
// handlers and can stand in the constant table.
template <Outcome (*operation)(Object, std::string_view from, std::string_view to)>
Answer from_one_name_to_another(const Arguments& arguments) {
  const auto object =
      arguments.option(3, {"-FILE", "-DIRECTORY", "-WORKSPACE", "-DABL", "-DRIVES"}, Object::file);
  if (!object) return invalid_argument(3);
  // The option is checked first, so a wrong word is an invalid argument even where side effects
  // are not allowed.
  if (!host_program().allows_side_effects()) return number_of(Outcome::failed);
  return number_of(operation(*object, arguments.unquoted(1), arguments.unquoted(2)));
}

// Refusals and failed deletions alike come back as a failed status, which delete_object turns into
// 100.
Status FUNDEL(Object object, std::string_view name) {
  // A blank name could be taken for the current directory.
  if (is_whitespace(name) || !host_program().allows_side_effects()) return Status::failed;
  switch (object) {
    case Object::file: return ADELET(name);
    case Object::directory: return DDELET(name);
    case Object::workspace: return WRKDEL(name);
    case Object::table: return told(DABERS(DABPTH(name)), DABPTH(name));
    case Object::drives: break;
  }
  // The option list of delete_object has no -DRIVES, so a macro cannot get here.
  FATAL("Invalid TYPE (FUNDEL)");
}

Answer delete_object(const Arguments& arguments) {
  const auto object =
      arguments.option(2, {"-FILE", "-DIRECTORY", "-WORKSPACE", "-DABL"}, Object::file, 10);
  if (!object) return invalid_argument(2);
  const bool is_gone = FUNDEL(*object, arguments.unquoted(1)) == Status::ok;
  return number_of(is_gone ? Outcome::done : Outcome::not_deleted);
}

struct AccessMode {
  std::string_view option;
  Permission permission;
};

constexpr auto access_modes = std::to_array<AccessMode>({{"-READ", Permission::read},
                                                         {"-WRITE", Permission::write},
                                                         {"-EXECUTE", Permission::execute}});

/// The name and the mode come in either order.
Answer fun_access(const Arguments& arguments) {
  // The first pass takes argument 1 as the mode, the second argument 2. For a path followed by
  // -READ, the first pass finds no mode and the second tests the path for reading.
  for (const auto& [mode_number, name_number] : {std::pair(1, 2), std::pair(2, 1)}) {
    const int mode = FNDLST(arguments[mode_number], access_modes, &AccessMode::option);
    if (mode <= 0) continue;
    const std::string path = ANAME(arguments.unquoted(name_number), PathCode::access_test);
    // FNDLST counts places from 1, and the array from 0.
    return logical_answer(is_permitted(path, access_modes[mode - 1].permission));
  }
  return FunctionStatus::argument_count;
}

using enum Splitting;

// The handlers read their names without checking that they were given, so they rely on the
// smallest counts here: two names for copy and rename, one for delete. The optional last argument
// is the object's option word.
constexpr auto definitions = std::to_array<FunctionDefinition>({
    {Function::access, 2, 2, commas_separate, fun_access},
    {Function::copy, 2, 3, commas_separate, from_one_name_to_another<FUNCOP>},
    {Function::delete_, 1, 2, commas_separate, delete_object},
    {Function::rename, 2, 3, commas_separate, from_one_name_to_another<FUNREN>},
});

}  // namespace

FunctionFamily file_functions() { return definitions; }

}  // namespace zor::ksl
