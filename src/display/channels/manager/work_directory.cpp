/*
 * Keeps one directory per process for the channels' work files and hands out names in it. A
 * function-local static owns the directory, so the first request creates it and static destruction
 * removes it. Later requests check that it still stands and make it again when it does not. Table
 * names pass through that check too, while ZEGENAM looks in whatever directory its caller gives.
 */
#include "display/channels/manager/work_directory.h"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/scratch.h"
#include "platform/vkfeat/tables/catalog.h"
#include "support/text.h"

namespace zor::channels {
namespace {

/// Owns the directory and removes it, with what it holds, when the process ends.
class WorkDirectory {
 public:
  WorkDirectory() : path_(SCRNAM()) { make(); }
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;
  ~WorkDirectory() {
    // The error_code form does not throw on a file system error, which would otherwise terminate
    // the process from inside a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  [[nodiscard]] const std::string& path() const { return path_; }

  /// Makes the directory, or makes it again when something outside removed it.
  void make() const {
    std::error_code failure;
    // One call makes the directory and its "dabl", and directories that exist already are no
    // failure, so make() can be repeated.
    std::filesystem::create_directories(std::filesystem::path(path_) / "dabl", failure);
    if (failure) FATAL("Cannot create the channel work directory %1%", path_);
  }

 private:
  std::string path_;
};

}  // namespace

const std::string& channel_work_directory() {
  static const WorkDirectory directory;
  std::error_code unknown;
  if (!std::filesystem::is_directory(directory.path(), unknown)) directory.make();
  return directory.path();
}

TableName temporary_table_name() {
  const TableName neighbour{.directory = EJOIN(channel_work_directory(), "dabl"), .name = "ICT"};
  return DABTMP(neighbour);
}

std::string ZEGENAM(std::string_view directory, std::string_view prefix, std::int32_t& counter) {
  const auto letter = lower(prefix.substr(0, 1));
  if (counter < 0) counter = 0;
  for (;; ++counter) {
    // Tested before the name is built, so 99 is the last number tried and the name keeps two
    // digits.
    if (counter >= 100) {
      MESRTN("ZEGENAM");
      FATAL("No free filenames");
    }
    auto name = EJOIN(directory, fmt::format("{}{:02}", letter, counter));
    std::error_code unknown;
    // A name whose existence cannot be determined counts as taken.
    if (!std::filesystem::exists(name, unknown) && !unknown) return name;
  }
}

}  // namespace zor::channels
