// Runs a step as on a full disk: no file may grow past a few bytes meanwhile.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <functional>

namespace zor::test {

/// Calls `step` with the process's file-size limit at 2 bytes, and restores it afterwards.
inline void on_a_full_disk(const std::function<void()>& step) {
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  rlimit tight = previous;
  tight.rlim_cur = 2;
  setrlimit(RLIMIT_FSIZE, &tight);
  step();
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previous_handler);
}

}  // namespace zor::test
