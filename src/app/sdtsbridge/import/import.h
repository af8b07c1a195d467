// Importing one layer of a transfer as a new coverage, with its tables, its polygon topology and,
// on request, a second coverage of its entity points.
#pragma once

#include <string>

#include "support/status.h"

namespace zor::sdts {

/// An empty name means none.
struct ImportRequest {
  std::string transfer = {};  ///< The directory and the prefix.
  std::string cover = {};
  std::string point_cover = {};  ///< A second coverage, for the entity points.
  std::string layer = {};        ///< None: the layer of the first line module.
  /// Neither follow an external master data dictionary nor import DDOM and DDDF.
  bool skip_dictionary = false;
  bool verbose = false;  ///< Progress texts; a failed import then leaves what it made.
};

/// Succeeds only when every coverage asked for has been made. A failed import leaves nothing, also
/// not the area coverage when only the point coverage fails, unless the import was verbose.
Status sdts_import(const ImportRequest& request);

}  // namespace zor::sdts
