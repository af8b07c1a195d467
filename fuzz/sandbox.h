// What the fuzz targets share: a workspace that starts empty for every input, and a way to run
// code that may end in ERROR or FATAL.
//
//   extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
//     zor::fuzz::run_in_sandbox([&] { zor::fuzz::put_file("in.moss", data, size); ... });
//     return 0;
//   }
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/vkbase/messages.h"
#include "support/bytes.h"
#include "support/file.h"

namespace zor::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// The sound files a target makes are its own; one that cannot be made is a fault of the target.
inline void require(bool sound, const char* what) {
  if (sound) return;
  std::fprintf(stderr, "cannot make %s\n", what);
  std::abort();
}

inline void put_file(const std::filesystem::path& path, std::string_view bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  if (write_whole_file(path, bytes) != Status::ok) std::abort();
}

inline void put_file(const std::filesystem::path& path, const std::uint8_t* data,
                     std::size_t size) {
  put_file(path, as_text(data, size));
}

/// Lays one input out as several files, so that the fuzzer can change each: every file but the
/// last is a length of two bytes, most significant first, and that many bytes (fewer where the
/// input ends); the last takes what remains. Files that the input does not reach are not made.
/// fuzz/pack_files.py writes seeds in this layout.
inline void put_files(std::initializer_list<std::filesystem::path> paths, const std::uint8_t* data,
                      std::size_t size) {
  std::size_t at = 0, left = paths.size();
  for (const auto& path : paths) {
    if (at >= size) return;
    std::size_t length = size - at;
    if (--left > 0) {
      length = at + 1 < size ? std::size_t{data[at]} << 8 | data[at + 1] : 0;
      at = std::min(at + 2, size);
      length = std::min(length, size - at);
    }
    put_file(path, data + at, length);
    at += length;
  }
}

/// Changes files made sound by the target, so that the fuzzer reaches past their checks: each
/// patch is a byte that picks one of `paths`, two for the offset (least significant first) and
/// one for the new value. An offset past the end cuts the file short.
inline void apply_patches(std::span<const char* const> paths, std::string_view patches) {
  for (ByteReader in(patches, std::endian::little); in.holds(1, 4);) {
    const char* const path = paths[in.read<std::uint8_t>() % paths.size()];
    const auto offset = in.read<std::uint16_t>();
    const auto value = in.read<char>();
    std::string bytes = read_whole_file(path).value();
    if (offset < bytes.size()) {
      bytes[offset] = value;
    } else if (!bytes.empty()) {
      bytes.resize(offset % bytes.size());
    }
    put_file(path, bytes);
  }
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
