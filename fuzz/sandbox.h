// What the fuzz targets share: a workspace that starts empty for every input, and a way to run
// code that may end in ERROR or FATAL.
//
//   extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
//     zor::fuzz::run_in_sandbox([&] { zor::fuzz::put_file("in.moss", data, size); ... });
//     return 0;
//   }
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/vkbase/messages.h"
#include "support/file.h"

namespace zor::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline void put_file(const std::filesystem::path& path, std::string_view bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  if (write_whole_file(path, bytes) != Status::ok) std::abort();
}

inline void put_file(const std::filesystem::path& path, const std::uint8_t* data,
                     std::size_t size) {
  put_file(path, as_text(data, size));
}

/// A directory of this process's own, in memory where the system offers that.
class Sandbox {
 public:
  Sandbox() : root_(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") {
    root_ += "/zorfuzzXXXXXX";
    if (::mkdtemp(root_.data()) == nullptr) std::abort();
  }
  ~Sandbox() { std::filesystem::remove_all(root_); }

  void enter_empty_workspace() const {
    std::filesystem::current_path(root_);
    std::filesystem::remove_all("work");
    std::filesystem::create_directory("work");
    std::filesystem::current_path("work");
  }

 private:
  std::string root_;
};

/// An orderly refusal of the input is no finding; any other exception is.
template <class Work>
void run_in_sandbox(Work work) {
  static const Sandbox sandbox;
  sandbox.enter_empty_workspace();
  const MessageCapture quiet;
  try {
    work();
  } catch (const CommandAborted&) {
  }
}

}  // namespace zor::fuzz
