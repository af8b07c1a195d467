// The spatial-index files of a coverage, which become stale when its topology changes.
#pragma once

#include <string_view>

#include "support/result.h"

namespace zor {

enum class IndexKind { all = 0, point = 1, arc = 2, polygon = 3, annotation = 4, region = 5 };

enum class [[nodiscard]] IndexStatus {
  ok = 0,
  no_coverage = -1,
  failed = -2,  ///< No such kind of index, or the file cannot be deleted.
  no_subclasses = -3,
};

/// Whether the index exists. The subclass counts for annotation and regions. A coverage that is
/// missing is reported (NONFTL).
Result<bool, IndexStatus> BINEX2(std::string_view cover, std::string_view subclass, IndexKind kind);

inline Result<bool, IndexStatus> BINEXI(std::string_view cover, IndexKind kind) {
  return BINEX2(cover, "", kind);
}

/// Deletes the indexes of one kind or of all kinds. Stops at the first failure, which is reported.
IndexStatus BINDEL(std::string_view cover, IndexKind kind);

}  // namespace zor
