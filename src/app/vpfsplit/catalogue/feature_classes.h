// The feature classes of a coverage: their names, tables, descriptions and primitives. Class names
// are compared in any letter case. A query that fails says why and answers with nothing.
//
// The queries that say so also take a primitive class under its second number, 2200 higher.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "app/vpfsplit/catalogue/query.h"
#include "app/vpfsplit/catalogue/table_kinds.h"

namespace zor::vpf {

using PrimitiveFlags = std::set<PrimitiveClass>;

/// Each class once, as its first row of the schema spells it.
[[nodiscard]] std::optional<Names> coverage_feature_class_names(std::string_view library,
                                                                std::string_view coverage);
/// The classes of all coverages, each as "coverage\class".
[[nodiscard]] std::optional<Names> library_feature_class_names(std::string_view library);

[[nodiscard]] PrimitiveFlags feature_class_primitive_type(std::string_view library,
                                                          std::string_view coverage,
                                                          std::string_view feature_class);

/// The path of the class's first feature table, or of its last complex one.
[[nodiscard]] std::optional<std::string> feature_class_table(std::string_view library,
                                                             std::string_view coverage,
                                                             std::string_view feature_class);
/// The same among the tables that link to `primitive`, under either number.
[[nodiscard]] std::optional<std::string> feature_class_table(std::string_view library,
                                                             std::string_view coverage,
                                                             PrimitiveClass primitive,
                                                             std::string_view feature_class);

/// From the coverage's "fca", or without one from the header of the class's feature table.
[[nodiscard]] std::optional<std::string> feature_class_description(std::string_view library,
                                                                   std::string_view coverage,
                                                                   std::string_view feature_class);
[[nodiscard]] std::optional<std::string> feature_class_table_description(std::string_view table);

/// The classes that are built on `primitive`.
[[nodiscard]] Names primitive_feature_classes(std::string_view library, std::string_view coverage,
                                              PrimitiveClass primitive);
/// The same by the coverage's path and either number, with a complaint about any other number.
[[nodiscard]] Names cov_subcls_nam(std::string_view coverage_path, PrimitiveClass primitive);
/// The feature table of the first of those.
[[nodiscard]] std::optional<std::string> primitive_feature_table(std::string_view coverage_path,
                                                                 PrimitiveClass primitive);

}  // namespace zor::vpf
