// The header record as the import reads it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/slfbridge/format/coordinates.h"
#include "app/slfbridge/format/header_record.h"
#include "app/slfbridge/import/stream.h"

namespace zor::slf {

struct Header {
  /// Up to the end of the production history, which lies in its usual columns even when the file
  /// has no map section before it.
  std::string record;
  double resolution = 0;  ///< In seconds of arc; positive.
  Lattice lattice{};
  Counts counts{};
  std::int64_t feature_count = 0;

  [[nodiscard]] std::string_view operator[](Columns field) const { return field.of(record); }

  /// The overlays whose flags are set.
  [[nodiscard]] std::vector<Theme> themes() const;

  /// The corners, in degrees.
  [[nodiscard]] Box corners() const;
};

/// Reads the header from a new stream, and leaves that at the first segment.
[[nodiscard]] Header slf_read_header(Stream& in);

}  // namespace zor::slf
