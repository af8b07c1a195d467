// Questions about managed databases, their map libraries and layers, their tables and the
// coverages of a workspace, each answered as one text: a list of names joined by commas, or one
// value. The questions that only a database server can answer say that no server is reachable.
//
//   const auto found = QLDESC(4, 1, {"db.t*"}, 200);   // the libraries of DB that begin with T
//   if (found.status == 0) use(found.answer);          // "TOWNS"
//
// Names of databases, libraries and layers are looked up in small letters; answers are in
// capitals.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vkfeat/layout/feature_class.h"

namespace zor::workspace {

/// The longest answer.
inline constexpr std::size_t longest_description = 4096;

struct Description {
  /// 0; 1, 2 or 3 when that argument is missing or invalid; -1 for a wrong argument count or a
  /// question for the server; -17, -33 or -38 for failures; -111 when the answer was cut short.
  std::int32_t status = 0;
  std::string answer;
};

struct DescribeRequest {
  std::int32_t code = 0;
  std::int32_t count = 0;                       ///< How many of `arguments` the question has.
  std::array<std::string_view, 3> arguments{};  ///< Blank or empty is absent.
  std::array<std::string_view, 3> server_texts{};
  std::size_t maximum = longest_description;
};

/// Answers question `code` (the codes are listed in docs/library-names-and-access.md).
[[nodiscard]] Description ql_describe(const DescribeRequest& request);

/// `ql_describe` with six texts, the first three the arguments; the maximum is kept within the
/// longest answer.
[[nodiscard]] Description QLDESC(std::int32_t code, std::int32_t count,
                                 std::array<std::string_view, 6> texts, std::size_t maximum);

/// The classes and subclasses of a coverage, highest class code first: points, arcs, polygons,
/// nodes, annotation of a named subclass, sections, routes, regions.
struct ClassList {
  std::int32_t status = 0;  ///< -17 blank name, -38 no coverage; reported.
  std::vector<std::pair<FeatureClass, std::string>> classes;
};
[[nodiscard]] ClassList ql_get_fclass_list(std::string_view cover);

// ---- Names in managed databases ----

/// The coverage that "database.library.layer" (a leading point dropped) names: the database's
/// location joined with the library and the layer. -1 without two points, -2 for a database that
/// has no definition.
struct ManagedPath {
  std::int32_t status = 0;
  std::string path;
};
[[nodiscard]] ManagedPath managed_path(std::string_view name);
/// The path alone, when the name resolves.
[[nodiscard]] std::optional<std::string> QLLPTH(std::string_view name);

/// What the definition of a database says of where it lies; number -999 and blanks when it has
/// none.
struct DatabasePlace {
  std::string location;
  std::string node;
  std::int32_t number = -999;
};
[[nodiscard]] DatabasePlace ql_definition(std::string_view database);
/// The location alone, when the database is defined.
[[nodiscard]] std::optional<std::string> QLQDBP(std::string_view database);

}  // namespace zor::workspace
