// The installation's list of named datums, "datums.par". A record is a name, the semi-major axis,
// the inverse flattening (0 for a sphere) and the seven shift values, parted by blanks or commas.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "project/definition/state.h"
#include "support/result.h"

namespace zor::project {

struct NamedDatum {
  std::string name;
  DatumParameters parameters;
  std::optional<Spheroid> spheroid;  ///< If its axes are those of a known one.
};

enum class DatumLookup { found = 0, not_listed, no_file, damaged };

/// The first record called `name`, in any case. A file that cannot be opened, and a record before
/// that one that cannot be read, are reported.
[[nodiscard]] Result<NamedDatum, DatumLookup> find_datum(std::string_view name);

}  // namespace zor::project
