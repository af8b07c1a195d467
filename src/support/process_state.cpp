#include "support/process_state.h"

#include <signal.h>

#include <cerrno>
#include <fstream>
#include <string>

#include <fmt/format.h>

namespace zor {

bool has_ended(int process) {
  if (process <= 0) return false;
  if (::kill(process, 0) != 0 && errno == ESRCH) return true;
  // A killed process whose parent has gone too may wait a long time to be collected.
  std::ifstream stat(fmt::format("/proc/{}/stat", process));
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t name_end = line.rfind(')');
  return name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] == 'Z';
}

}  // namespace zor
