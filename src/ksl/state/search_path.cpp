#include "ksl/state/search_path.h"

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ranges>
#include <utility>

#include "ksl/report/messages.h"
#include "ksl/state/encoding.h"
#include "ksl/state/settings.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

std::array<std::vector<std::string>, 4> paths;

struct Search {
  PathList list;
  FileKind file;
  bool tries_name_itself;
};

Search search_for(SearchKind kind) {
  switch (kind) {
    case SearchKind::macro: return {PathList::macros, FileKind::macro, true};
    case SearchKind::menu: return {PathList::menus, FileKind::menu, true};
    case SearchKind::tool: return {PathList::tools, FileKind::macro, false};
    case SearchKind::startup: return {PathList::startup, FileKind::macro, false};
    case SearchKind::icon: return {PathList::menus, FileKind::icon, true};
  }
  fatal("Invalid type (SRCFND)");
}

void set_path(PathList list, std::vector<std::string> directories) {
  if (list == PathList::tools) {
    directories.push_back(ANAME("", PathCode::site_tools));
    directories.push_back(ANAME("", PathCode::tools));
  } else if (list == PathList::startup) {
    directories.push_back(ANAME("", PathCode::site_startup));
    directories.push_back(ANAME("", PathCode::startup));
  }
  search_path(list) = std::move(directories);
  changes.sources = true;
}

std::string existing_form_of(const std::string& name, FileKind kind) {
  std::vector<std::string> forms;
  if (EEXTSN(name).empty()) {
    if (kind != FileKind::icon) forms.push_back(SRCEXT(name, encoded_kind(kind)));
    forms.push_back(SRCEXT(name, kind));
  }
  forms.push_back(name);
  const auto found = std::ranges::find_if(forms, aexistC);
  return found == forms.end() ? "" : ANAME(*found, PathCode::file);
}

}  // namespace

std::vector<std::string>& search_path(PathList list) {
  if (list < PathList::macros || list > PathList::startup) fatal("Invalid TYPE (SRCPTH)");
  return paths[static_cast<std::size_t>(list) - 1];
}

void reset_search_paths() {
  for (const auto list : {PathList::macros, PathList::menus, PathList::tools, PathList::startup}) {
    set_path(list, {});
  }
}

PathStatus SRCPTH(PathList list, std::string_view directories) {
  const auto words = CHRTKN(directories);
  if (!words) return PathStatus::invalid;
  if (words->size() > most_given_directories) return PathStatus::too_many;
  std::vector<std::string> kept;
  for (const std::string_view word : *words) {
    std::string directory = ANAME(CHRUNQ(word), PathCode::directory);
    if (!dexistC(directory)) {
      warn("Directory %1% does not exist ", directory);
    } else if (std::ranges::find(kept, directory) == kept.end()) {
      kept.push_back(std::move(directory));
    }
  }
  set_path(list, std::move(kept));
  return PathStatus::ok;
}

std::string tool_directory(std::string_view entry) {
  return ESUB(entry, CHRLOW(host_settings().program_name));
}

std::string SRCFND(std::string_view name, SearchKind kind) {
  const Search search = search_for(kind);
  if (is_blank(name)) return "";
  std::vector<std::string> candidates;
  if (search.tries_name_itself) candidates.push_back(ANAME(name, PathCode::file));
  for (const std::string& entry : search_path(search.list)) {
    candidates.push_back(EJOIN(kind == SearchKind::tool ? tool_directory(entry) : entry, name));
  }
  for (const std::string& candidate : candidates) {
    if (std::string path = existing_form_of(candidate, search.file); !path.empty()) return path;
  }
  return "";
}

}  // namespace zor::ksl
