/*
 * Reads and changes the process's current directory, and keeps a stack so that nested visits
 * return in reverse order. `DPUSH` records the directory it leaves and `DPOP` goes back to the
 * latest one recorded.
 */
#include "platform/vkbase/workspace.h"

#include <limits.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <vector>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"

namespace zor {
namespace {

std::vector<std::string> left_directories;

}  // namespace

std::string DGET() {
  // Asked for every name made absolute: the path is not taken apart unless it is too long.
  if (std::array<char, PATH_MAX> buffer; ::getcwd(buffer.data(), buffer.size()) != nullptr) {
    return buffer.data();
  }
  std::error_code error;
  const auto directory = std::filesystem::current_path(error);
  if (error) FATAL("Unable to find the current directory: %1%", error.message());
  return directory.string();
}

Status DSET(std::string_view directory) {
  return status_of(::chdir(ANAME(directory, PathCode::directory).c_str()) == 0);
}

Status DPUSH(std::string_view directory) {
  // Read before the change, since afterwards the directory to return to is no longer known.
  auto current = DGET();
  if (DSET(directory) != Status::ok) return Status::failed;
  left_directories.push_back(std::move(current));
  return Status::ok;
}

Status DPOP() {
  if (left_directories.empty()) return Status::failed;
  const bool returned = ::chdir(left_directories.back().c_str()) == 0;
  // Dropped even when the return failed, so the next `DPOP` tries the directory before it.
  left_directories.pop_back();
  return status_of(returned);
}

}  // namespace zor
