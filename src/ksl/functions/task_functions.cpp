// [TASK]: a line of text goes to an outside program, and the first line that it answers comes back.
// The program reads standard input and writes standard output; or, when the text begins with the
// word "file", it is given the name of a file that holds the rest, and rewrites that file.

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "ksl/functions/call.h"
#include "ksl/functions/families.h"
#include "ksl/state/encoding.h"
#include "ksl/state/host_program.h"
#include "ksl/text/function_names.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/process.h"
#include "platform/vkbase/scratch.h"
#include "platform/vkbase/shell.h"
#include "support/file.h"
#include "support/result.h"
#include "support/status.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

constexpr std::string_view file_mode = "file ";

std::optional<std::string> find_program(std::string_view name) {
  for (const std::string& candidate : {std::string(name), SRCEXT(name, FileKind::tool)}) {
    std::string path = ANAME(candidate, PathCode::file);
    if (aexistC(path)) return path;
  }
  return std::nullopt;
}

std::optional<ScratchFile> file_holding(std::string_view line) {
  auto file = ScratchFile::create();
  if (!file || write_whole_file(file->path(), std::string(line) + '\n') != Status::ok) {
    return std::nullopt;
  }
  return file;
}

Answer first_line_of(const ScratchFile& scratch) {
  auto file = File::open(scratch.path(), File::Mode::read);
  std::string_view line;
  if (!file || file->read_line(line) != File::Read::ok) return FunctionStatus::task_failed;
  return std::string(trim_right(line));
}

Answer run_as_filter(const std::string& program, std::string_view text) {
  const auto input = file_holding(text);
  const auto output = ScratchFile::create();
  if (!input || !output) return FunctionStatus::task_failed;
  // An answer counts whatever the exit status; a program that could not run has given none.
  static_cast<void>(TSKEXE(program, input->path(), output->path()));
  return first_line_of(*output);
}

Answer run_on_file(const std::string& program, std::string_view text) {
  const auto file = file_holding(text);
  if (!file || PRGEXE({program, file->path()}) != 0) return FunctionStatus::task_failed;
  return first_line_of(*file);
}

Answer FUNTSK(const Arguments& arguments) {
  std::string text(trim_right(arguments.unquoted(2)));
  if (arguments.has(3)) {
    if (!equal_ignoring_case(text + ' ', file_mode)) return FunctionStatus::argument_count;
    text.append(" ").append(trim_right(arguments.unquoted(3)));
  }
  const auto program = find_program(arguments.unquoted(1));
  if (!program) return FunctionStatus::task_not_found;
  if (!host_program().allows_side_effects()) return FunctionStatus::task_failed;
  return starts_with_ignoring_case(text, file_mode)
             ? run_on_file(*program, text.substr(file_mode.size()))
             : run_as_filter(*program, text);
}

constexpr auto definitions = std::to_array<FunctionDefinition>({
    {Function::task, 2, 3, Splitting::commas_separate, FUNTSK},
});

}  // namespace

FunctionFamily task_functions() { return definitions; }

}  // namespace zor::ksl
