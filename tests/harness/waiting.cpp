#include "harness/waiting.h"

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

}  // namespace zor::testing
