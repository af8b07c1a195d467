#include "harness/waiting.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace zor::testing {

bool eventually(const std::function<bool()>& seen, std::chrono::milliseconds every,
                std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!seen()) {
    if (std::chrono::steady_clock::now() >= deadline) return seen();
    std::this_thread::sleep_for(every);
  }
  return true;
}

namespace {

/// The processor time that `process` has used so far, in clock ticks; nothing once it is gone.
std::optional<long long> processor_ticks(int process) {
  const std::string path = "/proc/" + std::to_string(process) + "/stat";
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  std::array<char, 1024> text{};
  const ssize_t got = ::read(file, text.data(), text.size() - 1);
  ::close(file);
  if (got <= 0) return std::nullopt;
  // The name in parentheses may hold spaces: the fields are counted from the last one. The times
  // in user and system mode are the 14th and 15th fields, the 12th and 13th after the name.
  const std::string stat(text.data(), static_cast<std::size_t>(got));
  std::istringstream fields(stat.substr(stat.rfind(')') + 1));
  std::string skipped;
  for (int field = 3; field <= 13; ++field)
    fields >> skipped;
  long long user = 0, system = 0;
  if (!(fields >> user >> system)) return std::nullopt;
  return user + system;
}

}  // namespace

bool at_work(int process, std::chrono::milliseconds spent, std::chrono::seconds limit) {
  const auto start = processor_ticks(process);
  if (!start) return false;
  const long long ticks = spent.count() * ::sysconf(_SC_CLK_TCK) / 1000;
  return eventually(
      [&] {
        const auto now = processor_ticks(process);
        return now && *now - *start >= ticks;
      },
      std::chrono::milliseconds(5), limit);
}

}  // namespace zor::testing
