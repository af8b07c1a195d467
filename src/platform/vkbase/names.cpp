#include "platform/vkbase/names.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <iterator>
#include <span>
#include <utility>

#include "platform/vkbase/directory_listings.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/staging.h"
#include "platform/vkbase/system.h"
#include "platform/vkbase/workspace.h"
#include "support/text.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

enum class Place { itself, installation, coverage, subclass };

struct PathRule {
  PathCode code;
  Place place;
  std::string_view text;  ///< The installation's directory, the coverage's file or the extension.
};

constexpr auto path_rules = std::to_array<PathRule>({
    {PathCode::directory, Place::itself, ""},
    {PathCode::access_test, Place::itself, ""},
    {PathCode::dataset, Place::itself, ""},
    {PathCode::file, Place::itself, ""},
    {PathCode::optional_file, Place::itself, ""},
    {PathCode::workspace, Place::itself, ""},

    {PathCode::usage, Place::installation, "share/zor/usage"},
    {PathCode::shared, Place::installation, "share/zor"},
    {PathCode::station, Place::installation, "share/zor/stations"},
    {PathCode::tools, Place::installation, "share/zor/tools"},
    {PathCode::colours, Place::installation, "share/zor/colours"},
    {PathCode::database_definitions, Place::installation, "quillary"},
    {PathCode::startup, Place::installation, "share/zor/startup"},
    {PathCode::symbols, Place::installation, "share/zor/symbols"},
    {PathCode::plotters, Place::installation, "share/zor/plotters"},
    {PathCode::program, Place::installation, "bin"},
    {PathCode::service_program, Place::installation, "libexec/zor"},
    {PathCode::site_tools, Place::installation, "share/zor/site/tools"},
    {PathCode::site_startup, Place::installation, "share/zor/site/startup"},
    {PathCode::fonts, Place::installation, "share/zor/fonts"},
    {PathCode::data, Place::installation, "share/zor/data"},

    {PathCode::tics, Place::coverage, "tic.adf"},
    {PathCode::double_tics, Place::coverage, "dbltic.adf"},
    {PathCode::arc_cross_references, Place::coverage, "axr.adf"},
    {PathCode::label_cross_references, Place::coverage, "lxr.adf"},
    {PathCode::polygon_cross_references, Place::coverage, "pxr.adf"},
    {PathCode::arc_references, Place::coverage, "arf.adf"},
    {PathCode::prf, Place::coverage, "prf.adf"},
    {PathCode::pat, Place::coverage, "pat.adf"},
    {PathCode::aat, Place::coverage, "aat.adf"},
    {PathCode::edit_masks, Place::coverage, "msk.adf"},
    {PathCode::preliminary_polygons, Place::coverage, "par.adf"},
    {PathCode::log, Place::coverage, "log"},
    {PathCode::addresses, Place::coverage, "add.adf"},
    {PathCode::point_index, Place::coverage, "xbn.adf"},
    {PathCode::arc_index, Place::coverage, "abn.adf"},
    {PathCode::polygon_index, Place::coverage, "pbn.adf"},
    {PathCode::build_scratch_1, Place::coverage, "bs1.adf"},
    {PathCode::build_scratch_2, Place::coverage, "bs2.adf"},
    {PathCode::build_scratch_3, Place::coverage, "bs3.adf"},
    {PathCode::build_polygon_table, Place::coverage, "bpt.adf"},
    {PathCode::build_scratch_4, Place::coverage, "bs4.adf"},
    {PathCode::build_scratch_5, Place::coverage, "bs5.adf"},
    {PathCode::build_scratch_6, Place::coverage, "bs6.adf"},
    {PathCode::value_table, Place::coverage, "vat.adf"},
    {PathCode::tin_nodes_xy, Place::coverage, "tnxy.adf"},
    {PathCode::tin_nodes_z, Place::coverage, "tnz.adf"},
    {PathCode::tin_triangle_nodes, Place::coverage, "tnod.adf"},
    {PathCode::tin_triangle_edges, Place::coverage, "tedg.adf"},
    {PathCode::tin_hull, Place::coverage, "thul.adf"},
    {PathCode::tin_mask, Place::coverage, "tmsk.adf"},
    {PathCode::tin_header, Place::coverage, "tdenv.adf"},
    {PathCode::old_tin_nodes_xy, Place::coverage, "nxy."},
    {PathCode::old_tin_nodes_z, Place::coverage, "nz."},
    {PathCode::old_tin_triangle_nodes, Place::coverage, "nod."},
    {PathCode::old_tin_triangle_edges, Place::coverage, "edg."},
    {PathCode::old_tin_hull, Place::coverage, "hul."},
    {PathCode::old_tin_mask, Place::coverage, "msk."},
    {PathCode::old_tin_header, Place::coverage, "denv."},

    {PathCode::annotation_index, Place::subclass, "tbn"},
    {PathCode::region_cross_reference, Place::subclass, "rxp"},
    {PathCode::region_polygons, Place::subclass, "pal"},
    {PathCode::region_index, Place::subclass, "rbn"},
    {PathCode::group_definition, Place::subclass, "grp"},
    {PathCode::region_members_found, Place::subclass, "rxf"},
});

const PathRule& rule_for(PathCode code) {
  const auto rule = std::ranges::find(path_rules, code, &PathRule::code);
  if (rule == path_rules.end()) FATAL("Invalid path code %1% (ANAME)", static_cast<int>(code));
  return *rule;
}

/// True for a dangling link too: its name is taken.
bool is_on_disk(const char* path) {
  struct stat facts {};
  return ::lstat(path, &facts) == 0;
}

/// The entry of `directory` that `wanted` stands for when none is spelt so: one that differs only
/// in case, else one that also differs in a final point. `wanted` itself when there is none,
/// empty when there are several. `names` are the directory's, if it can be read.
std::optional<std::string> other_spelling(const std::string& directory, const std::string& wanted,
                                          const DirectoryNames* names) {
  // What this run is making is found under its own name before it is put in place.
  if (auto hidden = staged_entry(directory, wanted)) return hidden;
  if (names == nullptr) return wanted;
  std::vector<const std::string*> but_for_case;
  std::vector<const std::string*> but_for_point;
  for (const auto& name : names->spelt_like(spelling_key(wanted))) {
    (equal_ignoring_case(name, wanted) ? but_for_case : but_for_point).push_back(&name);
  }
  const auto& matches = but_for_case.empty() ? but_for_point : but_for_case;
  if (matches.size() > 1) return std::nullopt;
  return matches.empty() ? wanted : *matches.front();
}

std::optional<std::string> other_spelling(const std::string& directory, const std::string& wanted) {
  return other_spelling(directory, wanted, directory_names(directory).get());
}

/// The entry of `directory` that `wanted` stands for: `wanted` itself when there is none, empty
/// when there are several.
std::optional<std::string> find_entry(const fs::path& directory, const std::string& wanted) {
  if (is_on_disk((directory / wanted).c_str())) return wanted;
  return other_spelling(directory.string(), wanted);
}

/// The directory above `path`. Above a link lies the parent of its target, as the kernel has it.
fs::path parent_of(const fs::path& path) {
  std::error_code error;
  if (!fs::is_symlink(path, error)) return path.parent_path();
  const auto target = fs::canonical(path, error);
  return (error ? path : target).parent_path();
}

/// A path taken apart at its slashes, without empty components and ".".
struct PathSteps {
  bool from_root = false;
  bool climbs = false;  ///< Whether a step is "..".
  std::vector<std::string_view> names;

  explicit PathSteps(std::string_view path) : from_root(path.starts_with('/')) {
    for (std::size_t at = 0; at < path.size();) {
      const auto end = std::min(path.find('/', at), path.size());
      const auto name = path.substr(at, end - at);
      if (!name.empty() && name != ".") names.push_back(name);
      climbs = climbs || name == "..";
      at = end + 1;
    }
  }

  /// The path of the first `count` steps, spelt as given.
  [[nodiscard]] std::string spelt(std::size_t count) const {
    std::string path = from_root ? "/" : "";
    std::size_t size = path.size() + count;
    for (std::size_t step = 0; step < count; ++step)
      size += names[step].size();
    path.reserve(size);
    for (std::size_t step = 0; step < count; ++step) {
      if (step > 0) path += '/';
      path += names[step];
    }
    return path;
  }
};

std::string canonical_path(std::string_view name) {
  const std::string given = EJOIN(DGET(), name);
  // A path that the kernel resolves as spelt is spelt as on disk at every step; so is the
  // directory of a file still to be made.
  if (const PathSteps steps(given); !steps.climbs && !steps.names.empty()) {
    if (auto whole = steps.spelt(steps.names.size()); is_on_disk(whole.c_str())) return whole;
    // A directory that can be read is there; one that cannot may still be.
    const auto above = steps.spelt(steps.names.size() - 1);
    if (const auto names = above.empty() ? nullptr : directory_names(above);
        names || is_on_disk(above.c_str())) {
      const std::string last(steps.names.back());
      const auto entry = other_spelling(above, last, names.get()).value_or(last);
      return above.ends_with('/') ? above + entry : above + '/' + entry;
    }
  }
  fs::path path;
  for (const auto& component : fs::path(given)) {
    if (component == "..") {
      path = parent_of(path);
    } else if (!component.empty() && component != ".") {
      path /= find_entry(path, component.string()).value_or(component.string());
    }
  }
  return path.string();
}

/// The nearest directory above the program that holds the installed data, so that the tests deep in
/// the build tree find it too.
std::string home_of_running_program() {
  std::error_code error;
  const auto beside = fs::read_symlink("/proc/self/exe", error).parent_path();
  for (auto home = beside; home.has_relative_path(); home = home.parent_path()) {
    if (fs::is_directory(home / "share/zor", error)) return home.string();
  }
  return beside.parent_path().string();
}

}  // namespace

std::optional<std::string> resolve_path(std::string_view name) {
  name = trim_right(name);
  if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
  const fs::path given(name);
  if (is_on_disk(given.c_str())) return given.string();
  std::vector<fs::path> components;
  std::ranges::copy_if(given, std::back_inserter(components),
                       [](const fs::path& component) { return !component.empty(); });
  fs::path path;
  std::size_t looked_up = 0;
  // Every step to a directory that is there is spelt as on disk.
  if (components.size() > 1) {
    for (const auto& component : std::span(components).first(components.size() - 1))
      path /= component;
    if (is_on_disk(path.c_str())) {
      looked_up = components.size() - 1;
      // When that is all but the name as given, the name is known not to be spelt so.
      const std::string last = components.back().string();
      if ((path / last).native() == given.native()) {
        const auto entry = other_spelling(path.string(), last);
        if (!entry) return std::nullopt;
        return (path / *entry).string();
      }
    } else {
      path.clear();
    }
  }
  for (const auto& component : std::span(components).subspan(looked_up)) {
    const auto entry = find_entry(path, component.string());
    if (!entry) return std::nullopt;
    path /= *entry;
  }
  return path.string();
}

std::string as_handed_back(std::string_view path) {
  std::string handed(path);
  // The end of the part that is on disk; the root always is.
  std::size_t on_disk = handed.size();
  while (on_disk > 1 && !is_on_disk(handed.substr(0, on_disk).c_str())) {
    const auto slash = handed.rfind('/', on_disk - 1);
    on_disk = slash == std::string::npos ? 0 : std::max<std::size_t>(slash, 1);
  }
  return handed.substr(0, on_disk) + lower(std::string_view(handed).substr(on_disk));
}

std::string ANAME(std::string_view name, PathCode code) {
  name = trim_right(name);
  if (code == PathCode::optional_file && name.empty()) return {};
  // A blank name of the fonts directory names its code-set file.
  if (code == PathCode::fonts && name.empty()) name = "codeset";
  const auto& rule = rule_for(code);
  switch (rule.place) {
    case Place::itself: return canonical_path(name);
    case Place::installation: return canonical_path(EJOIN(EJOIN(GETEXE(), rule.text), name));
    case Place::coverage: return canonical_path(EJOIN(name, rule.text));
    case Place::subclass: break;
  }
  return FNAME(name, "", code);
}

FileWildcard split_wildcard(std::string_view wildcard) {
  wildcard = trim_right(wildcard);
  std::string pattern = EFILE(wildcard);
  if (pattern.find_first_of("*?") == std::string::npos) {
    const std::string resolved = ANAME(wildcard, PathCode::file);
    return {EDIR(resolved), EFILE(resolved)};
  }
  return {ANAME(EDIR(wildcard), PathCode::file), std::move(pattern)};
}

std::string history_file(std::string_view path) {
  return path.empty() ? std::string() : std::string(path) + ".hst";
}

std::string FNAME(std::string_view cover, std::string_view subclass, PathCode code) {
  if (const int plain = static_cast<int>(code) - history_code_offset; plain > 0) {
    return history_file(FNAME(cover, subclass, static_cast<PathCode>(plain)));
  }
  const auto& rule = rule_for(code);
  if (rule.place != Place::subclass) return ANAME(cover, code);
  subclass = trim(subclass);
  if (subclass.empty()) return canonical_path(EJOIN(cover, EEXTND(rule.text, "adf")));
  if (!is_plain_name(subclass)) return {};
  return canonical_path(EJOIN(cover, EEXTND(lower(subclass), rule.text)));
}

std::string shortest_spelling(std::string_view name) {
  const std::string absolute = canonical_path(name);
  const std::string relative =
      "./" + std::filesystem::path(absolute).lexically_relative(canonical_path("")).string();
  return relative.size() < absolute.size() ? relative : absolute;
}

std::string PRJPTH(std::string_view name, PathKind kind) {
  if (kind == PathKind::file) return canonical_path(name);
  if (kind == PathKind::coverage || dexistC(name)) return canonical_path(EJOIN(name, "prj.adf"));
  return canonical_path(EJOIN(EDIR(name), EEXTND(ENAME(name), "prj")));
}

std::string MLNAME(std::string_view location, std::string_view name, LibraryPart part) {
  switch (part) {
    case LibraryPart::member: return canonical_path(EJOIN(location, lower(trim(name))));
    case LibraryPart::database: return canonical_path(EJOIN(location, "database/dabl"));
    case LibraryPart::index: return canonical_path(EJOIN(location, "database/index"));
    case LibraryPart::catalogue: break;
  }
  return canonical_path(EJOIN(GETEXE(), "tables/dabl"));
}

std::string GETEXE() {
  if (auto home = GETENVIRON("ZORHOME"); home && !home->empty()) return std::move(*home);
  static const std::string found = home_of_running_program();
  return found;
}

bool IS83WORKSPACE(std::string_view cover) {
  return !aexistC(EJOIN(EDIR(canonical_path(cover)), "dabl/zordr9"));
}

std::string SYMNAM(std::string_view name, SymbolFileKind /*kind*/, int variant) {
  // Shadesets and tiles keep their own names; only the directory differs.
  return variant == 2 ? ANAME(name, PathCode::symbols) : ANAME(name, PathCode::file);
}

}  // namespace zor
