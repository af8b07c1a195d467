#include "platform/vkbase/shell.h"

#include "platform/vkbase/names.h"
#include "platform/vkbase/process.h"
#include "platform/vkbase/strings.h"
#include "platform/vkbase/system.h"

namespace zor {
namespace {

constexpr const char* standard_shell = "/bin/sh";

bool last_command_failed = false;

}  // namespace

Status OPRSYS(std::string_view command) {
  const auto exit_status = is_blank(command)
                               ? PRGEXE({GETENVIRON("SHELL").value_or(standard_shell)})
                               : PRGEXE({standard_shell, "-c", std::string(command)});
  last_command_failed = exit_status != 0;
  return status_of(!last_command_failed);
}

int SCSTAT() { return last_command_failed ? 1 : 0; }

Status TSKEXE(std::string_view program, std::string_view input, std::string_view output) {
  const Redirection files{ANAME(input, PathCode::optional_file),
                          ANAME(output, PathCode::optional_file)};
  return status_of(PRGEXE({ANAME(program, PathCode::file)}, files) == 0);
}

std::string shell_quoted(std::string_view text) { return "'" + strrpl(text, "'", R"('\'')") + "'"; }

}  // namespace zor
