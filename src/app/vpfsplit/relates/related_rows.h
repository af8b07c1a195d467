// Following links from a row of one table to the related rows of another. A tile id of 1 or more
// keeps every step to the rows of that tile, in the tables that have a column TILE_ID.
//
//   auto relate = select_feature_class_relate(coverage, "roadl", "roadl.lft", "edg");
//   const auto edges = relate_chain_rows(feature_row, relate, tile);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/vpfsplit/relates/chains.h"

namespace zor::vpf {

/// A number for a key column of type I, S or K, where it is the external id; a text for type T.
using RelateKey = std::variant<std::int32_t, std::string>;

/// The ascending numbers of the rows whose column holds the key. For the column "ID" the key is the
/// row number itself. A thematic index is used when the column has one, and is believed.
[[nodiscard]] std::vector<std::int32_t> relate_find_rows(const RelateKey& key, Table& table,
                                                         std::string_view column,
                                                         std::int32_t tile);

/// The first of those; 0 when there is none.
[[nodiscard]] std::int32_t relate_find_row(const RelateKey& key, Table& table,
                                           std::string_view column, std::int32_t tile);

/// What `relate_chain_row` gives when a triplet id on the way points into another tile.
inline constexpr std::int32_t in_another_tile = -2;

/// The row of the chain's last table that `row` of its first leads to, taking the first related row
/// at every step; 0 when there is none or `row` is of another tile.
[[nodiscard]] std::int32_t relate_chain_row(const TableRow& row, FeatureClassRelate& relate,
                                            std::int32_t tile);

/// All such rows, each once. The last table must be open.
[[nodiscard]] std::vector<std::int32_t> relate_chain_rows(const TableRow& row,
                                                          FeatureClassRelate& relate,
                                                          std::int32_t tile);

}  // namespace zor::vpf
