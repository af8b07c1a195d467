// Coverages as whole things. A coverage is a directory of feature files in a workspace, together
// with the tables of that workspace whose names begin with its own.
//
//   auto created = create_coverage(name);
//   if (!created) return Status::failed;
//   ...                  // any return or exception from here removes the coverage again
//   created->commit();
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/layout/precision.h"
#include "support/rollback.h"
#include "support/status.h"

namespace zor {

/// Whether `cover` is a coverage. A blank name is none.
[[nodiscard]] bool CEXIST(std::string_view cover);

/// Creates a coverage without features, in the precision of `creation_precision`, and its
/// workspace's table directory if that is missing. Fails, changing nothing, when anything at all
/// has the name, or when the workspace's table list is there and cannot be read, which it names.
Status CCREAT(std::string_view cover);

/// `CCREAT`, with a guard that removes what has been made unless it is committed. Unlike `CDELET`
/// it spares tables that had the coverage's prefix beforehand. Declare it before the channels and
/// tables of the coverage, so that they are closed first.
[[nodiscard]] std::optional<Rollback> create_coverage(std::string_view cover);

/// Deletes a coverage and its tables. Fails for a directory that is no coverage, and, changing
/// nothing, when the workspace's table list cannot be read, which it names.
Status CDELET(std::string_view cover);

/// Renames a coverage and its tables within their workspace. Fails when `to` is taken, and when the
/// workspace's table list cannot be read, which it names.
Status CRENAM(std::string_view from, std::string_view to);

enum class ClassState { no_coverage = -1, absent = 0, present = 1, with_table = 2 };

/// What the coverage has of a feature class. Nodes are present with the arcs, and preliminary
/// polygons count as polygons. The PAT of a coverage with polygons is not its points' table.
[[nodiscard]] ClassState CFCEXI(std::string_view cover, FeatureClass feature_class,
                                std::string_view subclass = {});

/// A feature class with its subclass, which is blank or in upper case.
struct ClassName {
  FeatureClass feature_class = FeatureClass::table;
  std::string subclass{};

  friend bool operator==(const ClassName&, const ClassName&) = default;
};

/// One entry of a coverage's contents.
struct CoverageEntry {
  FeatureClass feature_class;
  std::string subclass;
  ClassState state;
};

/// What the coverage holds, of one class or of all but the boundary, in the order of the class
/// codes and then of the subclass names. The list may be empty; nothing when there is no coverage.
[[nodiscard]] std::optional<std::vector<CoverageEntry>> COPEN(
    std::string_view cover, std::optional<FeatureClass> only = std::nullopt);

/// Whether the coverage has a region subclass that matches the wildcard `pattern`.
[[nodiscard]] bool REGEXI(std::string_view cover, std::string_view pattern);

/// Reads a class as users write it, in any case: "poly", "lines", "anno.streets".
[[nodiscard]] std::optional<ClassName> FC2COD(std::string_view text);

/// The name of a class, such as "POLYGON"; blank for one that is not part of a coverage.
[[nodiscard]] std::string_view COD2FC(FeatureClass feature_class);

inline constexpr auto& cexistC = CEXIST;
inline constexpr auto& ccreatC = CCREAT;
inline constexpr auto& cdeletC = CDELET;
inline constexpr auto& fc2codC = FC2COD;
inline constexpr auto& cod2fcC = COD2FC;
[[nodiscard]] inline auto copenC(std::string_view cover) { return COPEN(cover); }

}  // namespace zor
