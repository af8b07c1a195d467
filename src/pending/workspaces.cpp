#include "pending/workspaces.h"

#include "platform/vkbase/messages.h"

namespace zor {

Status WRKCPY(std::string_view, std::string_view) {
  NONFTL("Copying a workspace is not available.");
  return Status::failed;
}

Status WRKRNM(std::string_view, std::string_view) {
  NONFTL("Renaming a workspace is not available.");
  return Status::failed;
}

}  // namespace zor
