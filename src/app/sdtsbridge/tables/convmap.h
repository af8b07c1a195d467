// A convmap pairs the subfields of a module with the items of a table, an entry for each subfield.
// It is made once for a module, from a layout, a table or a DDR, and then serves every record.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "app/sdtsbridge/text/name_list.h"
#include "platform/iso8211/description.h"
#include "platform/vkfeat/tables/item.h"

namespace zor::sdts {

/// Names a subfield or, with an empty label, all those of a field.
struct SubfieldName {
  std::string tag;
  std::string label = {};
};

struct XrefEntry {
  LabelDefinition label = {};
  /// The item, with its position in the table's records; nothing for a subfield that has none.
  std::optional<ItemDefinition> item = {};
  /// In reading: the bytes of the longest value, as far as that is known.
  int data_width = 0;
  /// In reading: the name that the item is to get, when that has been decided beforehand.
  std::string item_name = {};
  /// The subfield is neither written nor copied.
  bool ignored = false;
};

/// The entries of one field stand together, in the order of its subfields.
struct ConvMap {
  /// The first entry of that tag and label (empty: any; a leading "!" is ignored), or null.
  [[nodiscard]] XrefEntry* cc_find_xrefmap(std::string_view tag, std::string_view label);
  [[nodiscard]] const XrefEntry* cc_find_xrefmap(std::string_view tag,
                                                 std::string_view label) const;

  /// Marks the entries of that tag and label (empty: all) as ignored.
  void leave_out(std::string_view tag, std::string_view label = {});

  /// The tags of the entries that are not ignored, each once, in order.
  [[nodiscard]] NamLst tag_list() const;

  std::vector<XrefEntry> entries;
  RecordStyle style = {};  ///< In writing.
};

/// The subfields of a layout, without items.
[[nodiscard]] ConvMap cc_labtbl_xrefmap(const ModuleLayout& layout,
                                        std::span<const SubfieldName> left_out);
[[nodiscard]] inline ConvMap cc_bld_labmap(const ModuleLayout& layout) {
  return cc_labtbl_xrefmap(layout, {});
}

/// The record identifier and every labelled subfield of a DDR, without items.
[[nodiscard]] ConvMap cc_ddr_xrefmap(const iso8211::Ddr& ddr);

/// The most rounds of its labels that a field makes in one record.
struct Repetition {
  std::string tag;
  std::size_t count = 0;
};

/// Gives each round of those fields entries of its own, whose items are to be named ATID_MODN1,
/// ATID_RCID1, ATID_MODN2 and so on. Returns the names of the RCID items.
NamLst cc_mod_xrefmap(ConvMap& map, std::span<const Repetition> repetitions);

/// For checking: print to standard output.
void cc_prn_xrefmap(const XrefEntry& entry);
void cc_prn_convmap(const ConvMap& map);

}  // namespace zor::sdts
