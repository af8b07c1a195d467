// How the tables of a feature class hang together: the kind of relationship between its features
// and its primitives, and the chain of links that leads from one of its tables to another.
//
// The searches compare names in any letter case, and take only the first 8 characters of a class
// name and the first 12 of a table name that they are given.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/vpfsplit/catalogue/schema.h"
#include "app/vpfsplit/tables/bitset.h"

namespace zor::vpf {

enum class RelationshipType {
  none = 0,  ///< Also after a failure.
  one_to_one = 1,
  one_to_many = 2,   ///< Each primitive refers to its feature.
  many_to_one = 3,   ///< Each feature refers to its primitive.
  many_to_many = 4,  ///< There is a join table.
};

[[nodiscard]] RelationshipType get_relationship_type(std::string_view library,
                                                     std::string_view coverage,
                                                     std::string_view feature_class);

/// The rows of the class that lead away from `table`.
[[nodiscard]] Bitset fcs_class_table_rows(const Schema& schema, std::string_view feature_class,
                                          std::string_view table);

/// Whether `target` can be reached from `start` by way of row `row`, without coming back to
/// `start`. After that first link, the links must stand in the schema in their order.
[[nodiscard]] bool fcs_path_exists(const Schema& schema, std::string_view feature_class,
                                   std::string_view start, std::string_view target,
                                   std::int32_t row);

/// How many of the rows that lead away from `start` have such a path.
[[nodiscard]] std::int32_t count_fcs_matches(const Schema& schema, std::string_view feature_class,
                                             std::string_view start, std::string_view target);

/// The first row of the class that leads from `table` to any table but `previous`.
[[nodiscard]] std::optional<std::int32_t> fcs_next_link(const Schema& schema,
                                                        std::string_view feature_class,
                                                        std::string_view table,
                                                        std::string_view previous);

/// The second table of each link is the first of the next.
using RelateChain = std::vector<RelateLink>;

/// Whether a link starts at exactly this name.
[[nodiscard]] bool relate_chain_has_table(std::string_view table, const RelateChain& chain);

/// The chain that begins with match number `occurrence`, from 0, or when there are too few with the
/// last row that leads away from `start`. Empty when it breaks off or comes back to a table it has
/// left before it reaches `target`.
[[nodiscard]] RelateChain fcs_relate_chain(const Schema& schema, std::string_view feature_class,
                                           std::string_view start, std::string_view target,
                                           std::size_t occurrence = 0);

struct FeatureClassRelate {
  RelateChain chain;
  /// Link k joins tables k and k + 1. A table of primitives is left for the caller, who knows the
  /// tile, to open; one that does not open is absent as well.
  std::vector<std::optional<Table>> tables;
};

/// Finds the chain in the coverage's schema and opens its tables. Empty when there is no chain, as
/// in a schema without the column FEATURE_CLASS or TABLE1.
[[nodiscard]] FeatureClassRelate select_feature_class_relate(std::string_view coverage_path,
                                                             std::string_view feature_class,
                                                             std::string_view start,
                                                             std::string_view target,
                                                             std::size_t occurrence = 0);

inline void release_feature_class_relate(FeatureClassRelate& relate) { relate = {}; }

}  // namespace zor::vpf
