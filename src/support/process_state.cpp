#include "support/process_state.h"

#include <signal.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <string>

#include <fmt/format.h>

namespace zor {

namespace {

/// The fields of /proc/PID/stat after the command's name, the process state first; empty when
/// there is no such process.
std::string stat_after_name(int process) {
  std::ifstream stat(fmt::format("/proc/{}/stat", process));
  std::string line;
  if (!std::getline(stat, line)) return {};
  const std::size_t name_end = line.rfind(')');
  return name_end == std::string::npos || name_end + 2 >= line.size() ? std::string()
                                                                      : line.substr(name_end + 2);
}

}  // namespace

bool has_ended(int process) {
  if (process <= 0) return false;
  if (::kill(process, 0) != 0 && errno == ESRCH) return true;
  // A killed process whose parent has gone too may wait a long time to be collected.
  const std::string fields = stat_after_name(process);
  return !fields.empty() && fields.front() == 'Z';
}

std::optional<std::uint64_t> start_time(int process) {
  if (process <= 0) return std::nullopt;
  // The start time is the twenty-second field of the line, the state being the third.
  constexpr int fields_before_start = 22 - 3;
  const std::string fields = stat_after_name(process);
  std::size_t at = 0;
  for (int field = 0; field < fields_before_start; ++field) {
    at = fields.find(' ', at);
    if (at == std::string::npos) return std::nullopt;
    ++at;
  }
  std::uint64_t ticks = 0;
  const auto [end, error] =
      std::from_chars(fields.data() + at, fields.data() + fields.size(), ticks);
  if (error != std::errc()) return std::nullopt;
  return ticks;
}

}  // namespace zor
