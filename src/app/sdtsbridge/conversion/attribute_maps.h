// The convmaps by which tables become attribute modules. Each item gets its default label, as the
// control file changes it, and is entered in the data dictionary on the way.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/control/control_file.h"
#include "app/sdtsbridge/dictionary/dictionary.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"

namespace zor::sdts {

/// The definition of every user id in the data dictionary.
inline constexpr std::string_view user_id_definition =
    "Feature subclass User-ID : A number assigned to each feature by the user. It can be used to "
    "relate additional attribute information to the feature.";

/// The label of the user id of a coverage or subclass: "ROADS_ID".
[[nodiscard]] std::string user_id_label(std::string_view owner);

/// A table that is about to be written as a module.
struct TableExport {
  const TableName& name;
  TableHandle table;
  std::string_view module;
  const ConvCtrl& control;
  DataDictionary& dictionary;
};

// These three give ATPR followed by ATTP.

/// The attribute table of points, arcs, polygons or nodes, without the items that an import can
/// work out again. The user id of points is named after `attribute_cover`, when there is one.
[[nodiscard]] ConvMap cc_attr_xrefmap(const TableExport& source, FeatureClass feature_class,
                                      std::string_view attribute_cover = {});

/// The table of a region, section or route subclass, without the items `skipped`. Nothing may be
/// left: see `has_items`.
[[nodiscard]] ConvMap cc_comp_xrefmap(const TableExport& source, FeatureClass feature_class,
                                      std::string_view subclass,
                                      std::span<const std::string_view> skipped = {});

/// The table of an annotation subclass.
[[nodiscard]] ConvMap cc_text_xrefmap(const TableExport& source, std::string_view subclass);

/// Whether any item is written.
[[nodiscard]] bool has_items(const ConvMap& map);

/// Any table: an entry for each of its ordinary items, in order, as subfields of `tag`. Those that
/// the control file ignores are marked so. `block` is the table's own in the control file, or null.
/// Empty for a module whose name begins with neither A nor B.
[[nodiscard]] std::vector<XrefEntry> cc_dabl_xrefmap(const TableExport& source,
                                                     std::string_view tag, const Block* block);

}  // namespace zor::sdts
