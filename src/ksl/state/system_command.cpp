#include "ksl/state/system_command.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ksl/state/host_program.h"
#include "ksl/text/quoting.h"
#include "ksl/text/tokens.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/log.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/process.h"
#include "platform/vkbase/shell.h"
#include "platform/vkbase/strings.h"
#include "platform/vkbase/workspace.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

/// Takes the first word off `command` if it names `program`, bare or by its place in the
/// installation.
bool take_program(std::string_view& command, std::string_view program) {
  const std::string_view word = command.substr(0, command.find_first_of(" \t"));
  for (const std::string_view directory : {"", "$ZORHOME/BIN/", "%ZORHOME%/BIN/"}) {
    if (!equal_ignoring_case(word, std::string(directory).append(program))) continue;
    command = strip(command.substr(word.size()));
    return true;
  }
  return false;
}

bool is_installed(const std::string& path, std::string_view name) {
  if (!aexistC(path)) INFORM("/&%1% is not installed at this time./&", name);
  return aexistC(path);
}

/// The file is made the shell's own input, so that its name never becomes part of the command.
void run_in_shell(std::string_view command, std::string_view input) {
  const std::string opening = input.empty() ? "" : "exec <" + shell_quoted(input) + '\n';
  static_cast<void>(OPRSYS(opening + std::string(command)));
}

Status run_dabl(std::string_view arguments, bool through_processor, std::string_view input) {
  const std::size_t arrow = std::min(arguments.find('>'), arguments.size());
  const std::string directory = FUNUNQ(strip(arguments.substr(0, arrow)));
  const std::string output =
      ANAME(FUNUNQ(strip(columns(arguments, arrow + 2, arguments.npos))), PathCode::optional_file);
  return OSDABL(directory.empty() && !through_processor ? "*" : directory, input, output);
}

void run_processor(std::string_view arguments, std::string_view input) {
  std::vector<std::string> command{ANAME("zor", PathCode::program)};
  if (!is_installed(command.front(), "ZOR")) return;
  const bool in_background = arguments.ends_with('&');
  if (in_background) arguments.remove_suffix(1);
  for (const auto word : CHRTKN_NOCOMMA(arguments).value_or(std::vector{arguments})) {
    command.push_back(FUNUNQ(word));
  }
  if (!in_background) {
    PRGEXE(std::move(command), {.input = std::string(input)});
    return;
  }
  // The input is opened before the shell returns, so that it may be deleted at once.
  std::string line = "exec 3<&0;";
  for (const std::string& word : command)
    line += ' ' + shell_quoted(word);
  run_in_shell(line + " <&3 &", input.empty() ? "/dev/null" : input);
}

}  // namespace

Status OSEXEC(std::string_view command, std::string_view input) {
  if (!host_program().allows_side_effects()) return Status::failed;
  if (!is_blank(input) && !aexistC(input)) return Status::failed;
  const std::string input_path = ANAME(input, PathCode::optional_file);

  command = strip(command);
  if (command.find('<') == command.npos) {
    std::string_view arguments = command;
    const bool names_processor = take_program(arguments, "ZOR");
    if (take_program(arguments, "DABL")) return run_dabl(arguments, names_processor, input_path);
    if (names_processor && command.find('>') == command.npos) {
      run_processor(arguments, input_path);
      return Status::ok;
    }
  }
  run_in_shell(command, input_path);
  return Status::ok;
}

Status OSDABL(std::string_view directory, std::string_view input, std::string_view output) {
  const std::string program = ANAME("dabl", PathCode::program);
  bool finished = false;
  {
    const DirectoryVisit visit(directory == "*"      ? ANAME("", PathCode::workspace)
                               : is_blank(directory) ? ANAME("dabl", PathCode::directory)
                                                     : std::string(directory));
    if (!visit) {
      INFORM("DABL directory cannot be accessed.");
      return Status::failed;
    }
    if (!is_installed(program, "DABL")) return Status::ok;
    STALOG("DABL");
    // What the program answers is its own affair; that it never ran, or was killed, is not.
    finished = PRGEXE({program}, {std::string(input), std::string(output)}).has_value();
  }
  ENDLOG(workspace_log, "DABL");
  if (finished) return Status::ok;
  INFORM("DABL could not be run to its end.");
  return Status::failed;
}

}  // namespace zor::ksl
