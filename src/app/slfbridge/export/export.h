// The export: up to three coverages, a header keyword file and a table of texts become one SLF
// file.
#pragma once

#include <string>

#include "support/status.h"

namespace zor::slf {

/// A blank name stands for none.
struct ExportRequest {
  std::string slf_file;  ///< Must not exist.
  std::string header_file;
  bool lines_from_areas = false;  ///< The area coverage's arcs are line features too.
  std::string area_cover{};
  std::string point_cover{};
  std::string line_cover{};
  std::string text_table{};
};

/// Writes the SLF file. After a failure, which has been reported, nothing of it is left.
[[nodiscard]] Status CRESLF(const ExportRequest& request);

}  // namespace zor::slf
