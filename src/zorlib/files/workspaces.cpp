/*
 * Makes, deletes, selects and lists the directories that WRKEXI accepts as workspaces. Creating,
 * deleting and listing resolve the name with ANAME first and put that question to the resolved
 * directory. Nothing is kept between calls: a listing goes on through the cursor that its caller
 * holds.
 */
#include "zorlib/files/workspaces.h"

#include <algorithm>

#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/coverage/coverage.h"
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
    // Armed only for a directory made here, so that a failing CREIFT leaves a plain directory that
    // was there before in place.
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
  // Asked before DSET, because a relative name would mean another directory once the current one
  // has changed.
  const bool is_workspace = WRKEXI(name);
  if (DSET(name) != Status::ok) return WorkspaceChange::failed;
  return is_workspace ? WorkspaceChange::ok : WorkspaceChange::plain_directory;
}

Result<std::vector<std::string>, CoverageListing> WRKCOV(std::string_view workspace,
                                                         std::size_t most, int& cursor) {
  const auto directory = ANAME(workspace, PathCode::directory);
  if (!WRKEXI(directory)) return CoverageListing::not_a_workspace;
  const auto entries = DOPEN(directory);
  if (!entries) return CoverageListing::unreadable;
  std::vector<std::string> names;
  const auto first = static_cast<std::size_t>(std::max(cursor, 1));
  // With `most` 2, cursor 1 and coverages at entries 1, 3 and 4, the loop stops after entry 3 and
  // leaves the cursor at 4.
  for (std::size_t number = first; number <= entries->size() && names.size() < most; ++number) {
    const ListedFile& entry = (*entries)[number - 1];
    ++cursor;
    if (entry.kind == EntryKind::directory && CEXIST(EJOIN(directory, entry.name))) {
      names.push_back(entry.name);
    }
  }
  return names;
}

}  // namespace zor
