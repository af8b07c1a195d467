/*
 * Answers questions about files under user-given names, makes directories, and removes what an
 * unfinished run has left. make_dir_path works from the outermost missing level inwards and hands
 * the new directories to CreatedFiles only once all of them exist. CreatedFiles removes its paths
 * when it is destroyed unless commit() has emptied the list first. While the run stages, new files
 * and the outermost new directory are made under the name that stage() returns.
 */
#include "app/sdtsbridge/transfer/files.h"

#include <filesystem>
#include <ranges>

#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/staging.h"
#include "support/interrupt.h"

namespace zor::sdts {

bool path_exists(std::string_view name) { return !name.empty() && mexistC(sub_env(name)); }

Status file_delete(std::string_view name) { return ADELET(sub_env(name)); }

std::string full_path(std::string_view name) {
  const std::string expanded = sub_env(name);
  return expanded.starts_with('/') ? expanded : "./" + expanded;
}

void CreatedFiles::remove_all() {
  const InterruptShield shield;
  // A directory is added before its contents, so going backwards empties it before its own turn
  // comes; std::filesystem::remove does not delete a directory that still holds something. A path
  // that is already gone sets no error and is passed over quietly.
  for (const std::string& path : paths_ | std::views::reverse) {
    std::error_code error;
    std::filesystem::remove(path, error);
    // A directory that somebody else has put files into is theirs now.
    if (error && error != std::errc::directory_not_empty) {
      NONFTL(" Error deleting module <%1%> ", path);
    }
  }
  paths_.clear();
}

std::optional<std::string> new_file_on_disk(std::string_view path) {
  std::optional<std::string> on_disk = resolve_path(path);
  if (!on_disk || !is_staging()) return on_disk;
  return stage(std::filesystem::absolute(*on_disk).string());
}

Status make_dir_path(std::string_view path, Reporting reporting, CreatedFiles& created) {
  const auto tell = [&](std::string_view form, std::string_view directory) {
    if (reporting == Reporting::on) INFORM(form, directory);
  };

  // The deepest level comes first here, so the loop that creates them runs backwards: for "a/b/c"
  // with only "a" present, "a/b" is made before "a/b/c".
  std::vector<std::string> missing;
  for (std::string level(path); !level.empty() && !dexistC(level); level = EDIR(level)) {
    missing.push_back(level);
  }

  std::vector<std::string> made;
  for (const std::string& level : missing | std::views::reverse) {
    if (dexistC(level)) continue;  // "new/." and "new/.." appear with "new".
    // The outermost new directory stays hidden, with all below it, until the run is complete.
    const bool staged = made.empty() && is_staging() && !mexistC(level);
    const auto hidden =
        staged ? stage(ANAME(level, PathCode::file)) : std::optional<std::string>(level);
    if (hidden && DCREAT(*hidden) == Status::ok) {
      tell(" Create directory: %1% ", level);
      made.push_back(resolve_path(level).value_or(level));
      continue;
    }
    tell(" Can not create directory <%1%> ", level);
    // `made` begins with the outermost new directory, so deleting that one is meant to take the
    // deeper ones along. `created` has been given nothing at this point.
    if (!made.empty()) {
      const bool deleted = DDELET(made.front()) == Status::ok;
      tell(deleted ? " Delete directory: %1% " : " Can not delete directory <%1%> ", made.front());
    }
    return Status::failed;
  }
  for (std::string& directory : made) {
    created.add(std::move(directory));
  }
  return Status::ok;
}

}  // namespace zor::sdts
