// A transfer as another producer might write it: lower-case file names, its own field orders and
// entry-map widths, record ids that are not 1 to n, a chain too long for one arc. Its coordinates
// lie between (500000, 4000000) and (500200, 4000100).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "transfers/plain_modules.h"
#include "transfers/sample_transfer.h"

namespace zor::test {

/// Writes one module of the transfer, "in/tr01" and its name in lower case.
void write_module(std::string_view name, const PlainFields& descriptions,
                  const std::vector<PlainFields>& records, char leader = 'D');

/// A catalogue/cross-reference module with these pairs of module names.
void write_cross_references(const std::vector<std::pair<std::string, std::string>>& pairs);

/// An area point module of one point at the address (x, y) in the polygon of PC01 record
/// `polygon`, with that ATID.
void write_area_point(std::int32_t x, std::int32_t y, int polygon, const std::string& attribute);

/// One entity point, in polygon 30, with these attribute references.
void write_entity_points(const std::vector<std::string>& attributes);

/// Writes the transfer "in/tr01": two parcels between three chains, the first of `long_chain`
/// points, an entity point, regions, routes and sections. Its catalogue lists `more` too.
void write_transfer(int long_chain = 1000, const std::vector<ListedModule>& more = {});

}  // namespace zor::test
