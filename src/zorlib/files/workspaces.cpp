#include "zorlib/files/workspaces.h"

#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/tables/catalog.h"
#include "support/rollback.h"
#include "support/text.h"

namespace zor {

Status WRKCRE(std::string_view name) {
  const auto directory = ANAME(name, PathCode::directory);
  if (WRKEXI(directory)) return Status::failed;
  Rollback remove_directory;
  if (!dexistC(directory)) {
    if (DCREAT(directory) != Status::ok) return Status::failed;
    remove_directory = Rollback([&] { static_cast<void>(DDELET(directory)); });
  }
  // The table directory is asked for by naming a coverage that would lie beside it.
  if (CREIFT(EJOIN(directory, "DUMMY")) != Status::ok) return Status::failed;
  remove_directory.commit();
  return Status::ok;
}

Status WRKDEL(std::string_view name) {
  const auto directory = ANAME(name, PathCode::directory);
  return !is_blank(name) && WRKEXI(directory) ? DDELET(directory) : Status::failed;
}

WorkspaceChange WRKSET(std::string_view name) {
  const bool is_workspace = WRKEXI(name);
  if (DSET(name) != Status::ok) return WorkspaceChange::failed;
  return is_workspace ? WorkspaceChange::ok : WorkspaceChange::plain_directory;
}

}  // namespace zor
