// Reads the header keyword file, which tells what the coverages cannot: product, dates, security,
// origin and history. format/header_keywords.cpp lists its lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/slfbridge/format/coordinates.h"
#include "app/slfbridge/format/header_record.h"

namespace zor::slf {

struct ExportHeader {
  std::string record = std::string(block_length, ' ');  ///< Complete but for the counts.
  std::string common_part = std::string(common_part_columns.width(), ' ');
  std::string project_name = std::string(width::project_name, ' ');
  std::optional<Theme> last_overlay;
  Lattice lattice;
};

/// `extent`, in degrees, gives the corners. Fails at the first value that is refused.
[[nodiscard]] ExportHeader SLFHDR(std::string_view header_file, const Box& extent);

}  // namespace zor::slf
