// Coverages that are ready for an SDTS export. Anything that goes wrong throws.
//
//     +---------2---------+      Arc 1 (id 11) runs from node 1 round the left to node 2, arc 2
//     (12) |   101   |   102   |      on round the right to node 1, and arc 3 (13) up the middle.
//     The left
//     +---------1---------+      parcel is polygon 2, the right one 3; each is 100 units square.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/layout/precision.h"
#include "platform/vkfeat/tables/item.h"
#include "project/definition/definition.h"

namespace zor::test {

/// Rows of a table, every value as a text.
using TextRows = std::vector<std::vector<std::string>>;

struct Parcels {
  std::string cover = "parcels";
  Precision precision = Precision::double_;
  Point corner = {500000, 4000000};  ///< The lower left one.
  std::int32_t upper_node = 2;
  std::optional<project::Definition> projection = project::Definition{
      .projection = project::ProjectionCode::utm, .zone = 17, .datum = project::Datum::nad27};
};

/// The tics 21 to 24 go clockwise from the lower left corner. The arcs have CLASS (I 3) 1, 2 and
/// 30; the parcels have OWNER (C 12) Ames and Birch and SOLD (D) 19870314 and 20011130.
void make_parcels(const Parcels& parcels = {});

/// Gives the parcels one of everything that becomes a composite or a label point:
///
///   region LOTS     1 = polygons 2 and 3, 2 = polygon 3; USE farm, yard
///   route BUS       1 = sections 1 and 2 (arcs 1, 2), 2 = section 3 (arc 3); NAME Ring, Cross
///   text NAMES      "Ames" on one point, "Birch Lane" on three with an arrow; FONT serif, sans
///   text NOTES      "disputed", without a table
void add_subclasses(std::string_view cover = "parcels");

/// A point coverage with the wells 7 and 8, in polygons 3 and 2, whose DEPTH is 12.5 and 40.
void make_wells(std::string_view cover = "wells");

/// Creates the attribute table of a class: its standard items and then `items`.
void fill_attributes(std::string_view cover, FeatureClass feature_class, std::string_view subclass,
                     const std::vector<ItemDefinition>& items, const TextRows& rows);

/// Creates a table such as "PARCELS.CODES".
void fill_table(std::string_view name, const std::vector<ItemDefinition>& items,
                const TextRows& rows);

}  // namespace zor::test
