#include "display/channels/manager/work_directory.h"

#include <filesystem>
#include <system_error>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/scratch.h"
#include "platform/vkfeat/tables/catalog.h"

namespace zor::channels {
namespace {

/// Owns the directory and removes it, with what it holds, when the process ends.
class WorkDirectory {
 public:
  WorkDirectory() : path_(SCRNAM()) {
    std::error_code failure;
    std::filesystem::create_directories(std::filesystem::path(path_) / "dabl", failure);
    if (failure) FATAL("Cannot create the channel work directory %1%", path_);
  }
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;
  ~WorkDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

const std::string& channel_work_directory() {
  static const WorkDirectory directory;
  return directory.path();
}

TableName temporary_table_name() {
  const TableName neighbour{.directory = EJOIN(channel_work_directory(), "dabl"), .name = "ICT"};
  return DABTMP(neighbour);
}

}  // namespace zor::channels
