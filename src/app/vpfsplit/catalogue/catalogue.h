// The directory tree of a VPF database, database/library/coverage/tile, and the tables that list
// its libraries ("lat") and their coverages ("cat"). Names come as stored, with trailing blanks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/vpfsplit/catalogue/query.h"
#include "support/result.h"

namespace zor::vpf {

/// Whether the directory has the tables "dht" and "lat".
[[nodiscard]] bool is_vpf_database(std::string_view directory);

[[nodiscard]] bool has_edge_tables(std::string_view directory);
[[nodiscard]] bool has_face_tables(std::string_view directory);

struct VpfPath {
  std::string coverage;  ///< database/library/coverage
  std::string tile;      ///< What follows that; may be empty.
};

enum class SplitStatus { ok = 0, no_directory = -1, above_coverage = -2, no_database = -3 };

/// Divides the path of an existing directory, looking for the database from its end upwards.
Result<VpfPath, SplitStatus> split_vpf_path(std::string_view path);

[[nodiscard]] std::optional<Names> database_library_names(std::string_view database);
/// As names (`element_as_name`): one that holds a NUL before its padding keeps it.
[[nodiscard]] std::optional<Names> library_coverage_names(std::string_view library);
[[nodiscard]] std::optional<Names> library_coverage_descriptions(std::string_view library);

}  // namespace zor::vpf
