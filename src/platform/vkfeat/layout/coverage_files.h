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

/// Which of a file's two forms: the features as they are, or their history, which a coverage
/// keeps beside them while its history is switched on.
enum class FileVariant { current = 0, history = 5 };

[[nodiscard]] constexpr CoverageFile tic_file(Precision precision) {
  return precision == Precision::single ? CoverageFile::single_tics : CoverageFile::double_tics;
}

/// The absolute path of the file, which need not exist. Blank, which no file is called, for a blank
/// coverage and for a subclass that would lead out of the coverage.
/// The history of a file is kept in the file of the same name followed by ".hst".
[[nodiscard]] std::string coverage_file(std::string_view cover, CoverageFile kind,
                                        std::string_view subclass = {},
                                        FileVariant variant = FileVariant::current);

[[nodiscard]] bool has_coverage_file(std::string_view cover, CoverageFile kind,
                                     std::string_view subclass = {},
                                     FileVariant variant = FileVariant::current);

/// Succeeds when the file is gone, also when it was never there.
Status remove_coverage_file(std::string_view cover, CoverageFile kind,
                            std::string_view subclass = {},
                            FileVariant variant = FileVariant::current);

/// The subclasses that have a file of this kind, in upper case and in order; the blank one first.
/// Nothing when the coverage cannot be read.
[[nodiscard]] std::optional<std::vector<std::string>> subclasses_with(std::string_view cover,
                                                                      CoverageFile kind);

}  // namespace zor
