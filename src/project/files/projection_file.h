// Projection files: one definition as keyword lines, followed by the projection's parameter lines.
// Programs reach the reader and the writer through the PROJECT call slots, which their main fills.
//
//   PRJREG();
//   Definition definition{.projection = ProjectionCode::utm, .zone = 17};
//   if (prjcrsC(cover, DatasetKind::coverage, definition) != Status::ok) ...
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "project/definition/definition.h"
#include "project/definition/state.h"
#include "support/status.h"

namespace zor::project {

/// What a name stands for, which decides where its projection file is.
enum class DatasetKind : std::int32_t {
  projection_file = 0,  ///< The name is that of the file itself.
  coverage = 1,
  tin = 2,
  grid = 3,
  lattice = 4,
  file = 5,
  image = 6,
  stack = 7,
};

/// The path of the projection file of `name`, which need not exist.
[[nodiscard]] std::string projection_file_path(std::string_view name, DatasetKind kind);

/// Reads the projection file of `name` into `definition`. Without a file that is the default
/// definition (projection UNKNOWN) and success; a file that cannot be read or parsed is reported,
/// and gives the same definition and failure. Loads the source side of the projection state.
[[nodiscard]] Status PRJGET(std::string_view name, DatasetKind kind, Definition& definition);

/// Writes the projection file of `name`; after a failure an older file is as it was. A FIPS zone is
/// left in `definition` without its offset. A named datum's name and a user-defined datum's values
/// come from the projection state, the latter from its output side.
[[nodiscard]] Status PRJCRE(std::string_view name, DatasetKind kind, Definition& definition);

/// Puts `PRJGET` into PROJECT slots 0 and 2 and `PRJCRE` into slots 1 and 3.
void prjregC();

/// The start-up step of a program that reads or writes projection files.
void PRJREG(Edition edition = Edition::full);

/// Read through slot 0 and slot 2. An empty slot sets the projection to UNKNOWN and succeeds.
[[nodiscard]] Status PRJGTS(std::string_view name, DatasetKind kind, Definition& definition);
[[nodiscard]] Status prjgtsC(std::string_view name, DatasetKind kind, Definition& definition);

/// Write through slot 1 and slot 3. An empty slot writes nothing and succeeds.
[[nodiscard]] Status PRJCRS(std::string_view name, DatasetKind kind, Definition& definition);
[[nodiscard]] Status prjcrsC(std::string_view name, DatasetKind kind, Definition definition);

}  // namespace zor::project
