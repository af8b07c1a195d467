/*
 * Chooses the source of a line afresh at each call. `RDLINE` and `RDLINE2` differ only in their
 * interpreter slot and share one stack of open files, which `RDFILE` pushes and `RDKSL` pops.
 */
#include "platform/vkbase/line_input.h"

#include <vector>

#include "platform/vkbase/files.h"
#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/terminal.h"

namespace zor {
namespace {

std::vector<File> redirections;

std::optional<std::string> next_line_of(File& file) {
  std::string_view line;
  const auto read = file.read_line(line);
  if (read == File::Read::end) return std::nullopt;
  if (read != File::Read::ok) ERROR("Unable to read %1%.", file.path());
  return std::string(line);
}

std::optional<std::string> next_line(std::optional<std::string> (*interpreter)()) {
  // At its end the file yields nothing; there is no falling back to an outer redirection before
  // `RDKSL`.
  if (!redirections.empty()) return next_line_of(redirections.back());
  if (interpreter != nullptr) return interpreter();
  if (!prompt_is_pending()) KSLDPR();
  return TTREAD();
}

}  // namespace

std::optional<std::string> RDLINE() { return next_line(CALL_GetCall(read_line_slot)); }

std::optional<std::string> RDLINE2() { return next_line(CALL_GetCall(second_read_line_slot)); }

Status RDFILE(std::string_view name) {
  auto file = open_file(name, File::Mode::read);
  if (!file) return Status::failed;
  // Reached only with an open file, so a failed `RDFILE` leaves the input as it was.
  redirections.push_back(std::move(*file));
  return Status::ok;
}

void RDKSL() {
  if (!redirections.empty()) redirections.pop_back();
}

}  // namespace zor
