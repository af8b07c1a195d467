/*
 * Builds the maps that say which items of a table go into an attribute module, and under which
 * labels. Feature tables share one routine, which walks the table's items, leaves out those that
 * are not to be written, labels the rest and appends them to the standard opening entries; three
 * thin functions only choose its settings. Other tables get a plain list in which ignored items
 * keep their place but are marked. In both paths the control file may change a label, and each
 * item that is to be written is entered in the data dictionary during the walk, so building a map
 * also changes the dictionary.
 */
#include "app/sdtsbridge/conversion/attribute_maps.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <utility>

#include "app/sdtsbridge/control/queries.h"
#include "app/sdtsbridge/control/rules.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/modules/names.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/tables/item.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

/// F-MEAS, T-MEAS, F-POS and T-POS, which follow the two links in every section table.
constexpr int first_section_measure = 3;
// Indexed by an item's logical number less `first_section_measure`, so the order must be that of
// the items: item 3 takes entry 0, item 6 takes entry 3. Item 2 gives -1 and item 7 gives 4, and
// both fall outside.
constexpr auto section_measure_definitions = std::to_array<std::string_view>(
    {"The measure along the route at which the section begins. This measure is in the same units "
     "as "
     "event data (e.g., miles in a milepost database). These measures are used to calibrate the "
     "route for assigning event locations.",
     "The measure along the route at which the section ends.",
     "Percentage of the arc's length where the section begins (e.g., a section that begins at an "
     "arc's midpoint is recorded as 50%). ",
     "Percentage of the arc's length at which the section ends (e.g., a section that ends at an "
     "arc's to-node is recorded as 100%). "});

/// The items that an import works out again from the features.
std::span<const std::string_view> derived_items(FeatureClass feature_class) {
  // Points share this list with polygons, as the switch below shows.
  static constexpr auto of_areas = std::to_array<std::string_view>({"AREA", "PERIMETER"});
  static constexpr auto of_arcs =
      std::to_array<std::string_view>({"FNODE#", "TNODE#", "LPOLY#", "RPOLY#", "LENGTH"});
  static constexpr auto of_nodes = std::to_array<std::string_view>({"ARC#"});
  // Classes without a list, such as sections, get an empty span, so nothing is skipped on this
  // account. The arrays are static, which is what allows a span of them to be returned.
  switch (feature_class) {
    case FeatureClass::point:
    case FeatureClass::polygon: return of_areas;
    case FeatureClass::arc: return of_arcs;
    case FeatureClass::node: return of_nodes;
    default: return {};
  }
}

// What is known of one item once the control file has been consulted: its map entry, and the texts
// that go only to the data dictionary.
struct LabelledItem {
  XrefEntry entry;
  ItemTexts texts;
  bool renamed = false;  // by the control file
};

// The label is settled in three steps, each overriding the one before: the item's own name, the
// usual label for such an item, and an active ITEMBECOMES statement of the control file.
LabelledItem label_item(const ConvCtrl& control, const Block* block, std::string_view tag,
                        const ItemDefinition& item) {
  LabelledItem result{{.label = {std::string(tag), item.name}, .item = item}};
  // A reference into the result, so that the steps below change the entry itself and not a copy.
  LabelDefinition& label = result.entry.label;
  if (auto usual = itmdef2labdef_default(tag, item)) label = *std::move(usual);

  const Statement* becomes = ccf_find_itmbecome(control, block, item.name);
  if (becomes != nullptr && becomes->active) {
    result.texts = itmbecome2labdef(*becomes, item, label);
    // A statement that gives the item its own name again does not count as renaming, so a user id
    // treated this way can still receive its standard label.
    result.renamed = becomes->text(1) != item.name;
  }
  return result;
}

/// What sets the attribute table of one feature class apart from the others.
struct FeatureTable {
  FeatureClass feature_class;
  // Absent for a class without subclasses. The block lookup is given this value as it stands, so
  // absent and blank are kept apart there, though both name their items after the coverage.
  std::optional<std::string_view> subclass = {};
  std::span<const std::string_view> skipped = {};
  std::string id_owner = {};  // whose name the user id is known by, when not the table's own
};

// The map lists only what is written: left-out items have no entry at all, unlike in
// `cc_dabl_xrefmap`, which keeps them and marks them.
ConvMap feature_table_map(const TableExport& source, const FeatureTable& kind) {
  const Block* block = ccf_find_block(source.control, kind.feature_class, kind.subclass);
  const Scope scope = source.dictionary.ccf_srcdef_auth(block);
  // The table of a class without subclass, and that of the blank subclass, name their items
  // after the coverage.
  const std::string_view owner =
      kind.subclass && !is_blank(*kind.subclass) ? *kind.subclass : source.name.stem();
  const std::string number_item = FATITM(owner, IdentifierItem::internal_number);
  const std::string id_item = FATITM(owner, IdentifierItem::user_id);

  ConvMap map = cc_bld_labmap(layouts::attribute_primary);
  for (const ItemDefinition& item : items_of(source.table)) {
    // Redefined items only show columns that ordinary items already hold, and the internal number
    // is never written for any feature class. The control file's own wish to ignore an item comes
    // last.
    if (item.redefined || item.name == number_item ||
        std::ranges::find(kind.skipped, item.name) != kind.skipped.end() ||
        ccf_item_ignored(source.control, block, item.name)) {
      continue;
    }
    auto [entry, texts, renamed] = label_item(source.control, block, "ATTP", item);
    // The dictionary gets its own copy because its item name may differ from the table's. The
    // entry in the map must keep the real name, by which the item is known in the table.
    XrefEntry described = entry;
    Scope item_scope = scope;
    const int measure = item.logical_number - first_section_measure;

    if (item.name == id_item) {
      if (!kind.id_owner.empty()) {
        described.item->name = FATITM(kind.id_owner, IdentifierItem::user_id);
        // A label chosen in the control file wins over the standard one. Otherwise map and
        // dictionary receive the same label, so that the module and its description agree.
        if (!renamed) described.label.label = entry.label.label = user_id_label(kind.id_owner);
      }
      texts.definition = user_id_definition;
      // The definition is a fixed text and not the user's, so the scope is the product's and not
      // the one that the control file's source authority gives.
      item_scope = Scope::product;
    } else if (kind.feature_class == FeatureClass::section && measure >= 0 &&
               measure < std::ssize(section_measure_definitions)) {
      texts.definition = section_measure_definitions[measure];
      item_scope = Scope::product;
    }
    // Must come before the entry is moved into the map. The texts are moved away here and are not
    // used again.
    source.dictionary.add_data_dictionary(
        {source.module, described, std::move(texts), item_scope, block});
    map.entries.push_back(std::move(entry));
  }
  return map;
}

}  // namespace

std::string user_id_label(std::string_view owner) {
  std::string label = FATITM(owner, IdentifierItem::user_id);
  // A name that cannot become a label still serves, and has lost its hyphen.
  static_cast<void>(legal_sdtsname(label));
  return label;
}

// Only points with a named attribute coverage borrow a name for the user id; other tables use
// their own stem, which leaves the item name as it is but still gives the id its standard label.
ConvMap cc_attr_xrefmap(const TableExport& source, FeatureClass feature_class,
                        std::string_view attribute_cover) {
  const bool borrows_name = feature_class == FeatureClass::point && !is_blank(attribute_cover);
  return feature_table_map(
      source, {feature_class, std::nullopt, derived_items(feature_class),
               borrows_name ? EFILE(attribute_cover) : std::string(source.name.stem())});
}

// No id owner is passed, so the user id keeps the label that `label_item` gave it, though it still
// gets the standard definition.
ConvMap cc_comp_xrefmap(const TableExport& source, FeatureClass feature_class,
                        std::string_view subclass, std::span<const std::string_view> skipped) {
  return feature_table_map(source, {feature_class, subclass, skipped});
}

ConvMap cc_text_xrefmap(const TableExport& source, std::string_view subclass) {
  return feature_table_map(source, {FeatureClass::annotation, subclass, {}, std::string(subclass)});
}

// Entries that carry no item, or are marked as ignored, do not count; a map that holds nothing
// else has no attributes to write.
bool has_items(const ConvMap& map) {
  return std::ranges::any_of(map.entries,
                             [](const XrefEntry& entry) { return entry.item && !entry.ignored; });
}

std::vector<XrefEntry> cc_dabl_xrefmap(const TableExport& source, std::string_view tag,
                                       const Block* block) {
  std::vector<XrefEntry> entries;
  // The first letter of the module name decides: A is primary, B is secondary, and anything else
  // returns before the dictionary is touched.
  const bool is_primary = source.module.starts_with('A');
  if (!is_primary && !source.module.starts_with('B')) return entries;
  const Scope scope = source.dictionary.ccf_srcdef_auth(block);
  const std::string_view extension = source.name.extension();

  for (const ItemDefinition& item : items_of(source.table)) {
    if (item.redefined) continue;
    auto [entry, texts, renamed] = label_item(source.control, block, tag, item);
    entry.ignored = ccf_item_ignored(source.control, block, item.name);
    // Holds only for the table's first ordinary item, while the list is still empty. A MODN_ID
    // further on is ignored like any other item when the control file says so.
    if (entry.ignored && entries.empty() && item.name == "MODN_ID") {
      INFORM(" DABL item MODN_ID not ignore. ");
      entry.ignored = false;
    }
    if (!entry.ignored) {
      source.dictionary.add_data_dictionary(
          {source.module, entry, std::move(texts), scope, block,
           is_primary ? AttributeModule::primary : AttributeModule::secondary,
           extension.size() == module_name_length ? extension : std::string_view{}});
    }
    // Ignored items are added too, so the list keeps one entry for each ordinary item in table
    // order, although the dictionary has not heard of them.
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace zor::sdts
