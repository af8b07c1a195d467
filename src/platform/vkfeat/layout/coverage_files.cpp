/*
 * Builds the path of a coverage's feature file from the coverage, the kind of file, a subclass and
 * a variant, and answers questions about such files. The tests and removals go through the one
 * path builder, so they share its refusal of blank coverages and unsuitable subclasses. The
 * listing works the other way round, matching the names in the directory against the names that
 * would be built. Nothing is kept between calls.
 */
#include "platform/vkfeat/layout/coverage_files.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include <fmt/format.h>

#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "support/text.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

std::string_view kind_name(CoverageFile kind) {
  // Indexed by the enumerator's value, so the order must follow `CoverageFile`. The assertion
  // below catches a missing name, not two that are swapped.
  constexpr std::array names{"arc", "lab", "pal", "par", "cnt", "tic", "dbltic", "bnd",
                             "tol", "msk", "lnk", "prf", "txt", "rxp", "sec",    "rat"};
  static_assert(names.size() == static_cast<std::size_t>(CoverageFile::routes) + 1);
  return names[static_cast<std::size_t>(kind)];
}

std::string file_name(CoverageFile kind, std::string_view subclass) {
  // The kind moves from stem to extension: arcs are in "arc.adf", those of subclass ROADS in
  // "roads.arc".
  return subclass.empty() ? fmt::format("{}.adf", kind_name(kind))
                          : fmt::format("{}.{}", lower(subclass), kind_name(kind));
}

}  // namespace

std::string coverage_file(std::string_view cover, CoverageFile kind, std::string_view subclass,
                          FileVariant variant) {
  subclass = trim(subclass);
  if (is_blank(cover) || !(subclass.empty() || is_plain_name(subclass))) return {};
  const std::string directory = ANAME(cover, PathCode::dataset);
  std::string name = file_name(kind, subclass);
  if (variant == FileVariant::history) name = history_file(name);
  return resolve_path(EJOIN(directory, name)).value_or("");
}

bool has_coverage_file(std::string_view cover, CoverageFile kind, std::string_view subclass,
                       FileVariant variant) {
  std::error_code error;
  return fs::is_regular_file(coverage_file(cover, kind, subclass, variant), error);
}

Status remove_coverage_file(std::string_view cover, CoverageFile kind, std::string_view subclass,
                            FileVariant variant) {
  std::error_code error;
  fs::remove(coverage_file(cover, kind, subclass, variant), error);
  // Removing a file that is not there sets no error, so it counts as success.
  return status_of(!error);
}

std::optional<std::vector<std::string>> subclasses_with(std::string_view cover, CoverageFile kind) {
  std::vector<std::string> subclasses;
  std::error_code error;
  fs::directory_iterator entry(ANAME(cover, PathCode::dataset), error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename();
    // "arc.adf" matches only as the blank subclass, "roads.arc" only by its stem.
    for (const std::string& subclass : {std::string(), entry->path().stem().string()}) {
      if (equal_ignoring_case(name, file_name(kind, subclass)))
        subclasses.push_back(upper(subclass));
    }
  }
  // An error part way discards what was found, so a partial list is never returned.
  if (error) return std::nullopt;
  std::ranges::sort(subclasses);
  return subclasses;
}

}  // namespace zor
