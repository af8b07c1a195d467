// Where a coverage keeps its features. The attribute tables beside them belong to the table family.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vkfeat/layout/precision.h"
#include "support/status.h"

namespace zor {

enum class CoverageFile {
  arcs,
  labels,
  polygons,  ///< with a subclass: the outlines of its regions
  preliminary_polygons,
  centroids,
  single_tics,
  double_tics,
  boundary,
  tolerances,
  edit_masks,
  links,
  summaries,
  annotation,
  region_members,
  sections,
  routes,
};

[[nodiscard]] constexpr CoverageFile tic_file(Precision precision) {
  return precision == Precision::single ? CoverageFile::single_tics : CoverageFile::double_tics;
}

/// The absolute path of the file, which need not exist. Blank, which no file is called, for a blank
/// coverage and for a subclass that would lead out of the coverage.
[[nodiscard]] std::string coverage_file(std::string_view cover, CoverageFile kind,
                                        std::string_view subclass = {});

[[nodiscard]] bool has_coverage_file(std::string_view cover, CoverageFile kind,
                                     std::string_view subclass = {});

/// Succeeds when the file is gone, also when it was never there.
Status remove_coverage_file(std::string_view cover, CoverageFile kind);

/// The subclasses that have a file of this kind, in upper case and in order; the blank one first.
/// Nothing when the coverage cannot be read.
[[nodiscard]] std::optional<std::vector<std::string>> subclasses_with(std::string_view cover,
                                                                      CoverageFile kind);

}  // namespace zor
