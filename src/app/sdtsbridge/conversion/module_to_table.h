// Copying a module into a table.
//
//   ConvMap map = cc_ddr_xrefmap(module.ddr());
//   scan_max_data_len(module, map);
//   lab2itm_tbldef(*table, map, {.mode = NameMode::label}, transfer, module);
//   label_to_item_cpy(module, map, *table);
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/control/control_file.h"
#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "app/sdtsbridge/text/name_list.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/iso8211/description.h"
#include "platform/iso8211/record.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/result.h"
#include "support/status.h"

namespace zor::sdts {

// ---- Measuring. Both read from the module's position and return to it; damage is reported. ----

/// Raises each entry's `data_width` to its longest value. Reads nothing when all widths are fixed.
Status scan_max_data_len(InputModule& module, ConvMap& map);

struct ModuleScan {
  /// The fields that the DDR declares as repeating, and any other that does repeat.
  std::vector<Repetition> repetitions;
  NamLst attribute_modules;  ///< Named in ATID.
};

/// Measures likewise, and notes more.
Result<ModuleScan> scan_module(InputModule& module, ConvMap& map);

// ---- Defining the items ----

struct Renaming {
  SubfieldName subfield;
  std::string item;
};

/// What becomes of a subfield that gets no item, for its name is taken or the table is full.
enum class LostSubfields {
  left_out,  ///< It is reported, and the table is defined without it.
  refused,   ///< It is reported, and the table is not defined.
};

/// A subfield whose item must hold texts of `width` characters that the module may not have yet.
struct LeastWidth {
  SubfieldName subfield;
  int width;
};

struct ItemRules {
  /// The subfields of ATPR, ATTP, ATSC and ATTS are named by their labels in either mode.
  NameMode mode = NameMode::label;
  LostSubfields lost = LostSubfields::left_out;
  std::vector<SubfieldName> ignored = {};
  std::vector<Renaming> renamed = {};
  /// Raise the measured width of a variable text or number; an item defined otherwise keeps its.
  std::vector<LeastWidth> widened = {};
  const ConvCtrl* control = nullptr;  ///< Its IMPORT section applies.
};

/// Gives `table` an item for each entry of `map` that is not ignored, and links the entry to it. In
/// our own transfers the definitions are those of `transfer.stored_items`. A subfield that makes
/// no item, or whose item's name is taken, is reported, and ignored or refused as `rules.lost`
/// says; an item that the table cannot hold fails, reported. Returns the items that are to be
/// indexed.
Result<NamLst> lab2itm_tbldef(TableHandle table, ConvMap& map, const ItemRules& rules,
                              const Transfer& transfer, const InputModule& module);

// ---- Copying the records ----

/// Stores the subfields of records in the items to which a convmap links them. Of a repeating
/// field, as many rounds are stored as the map has entries for.
class RecordCopier {
 public:
  /// Both must outlive this, and the map must have been made from that DDR.
  RecordCopier(const iso8211::Ddr& ddr, const ConvMap& map);

  /// Leaves the other items of `row` as they are. Fails, with a message, for a field that the map
  /// does not know and for a format that SDTS does not have.
  Status copy(const iso8211::Record& record, Record& row);

  /// Informs of each field of which some record held more rounds than the map has entries for.
  void report_left_out(std::string_view routine) const;

 private:
  const iso8211::Ddr& ddr_;
  std::vector<std::span<const XrefEntry>> entries_;  // for each field of the DDR
  std::vector<std::size_t> used_;
  std::vector<std::size_t> most_used_;  // of any record
};

enum class CopyStatus {
  ok = 0,
  empty = 10,  ///< The module has no records, which is no failure.
  cut_short = 11,
  damaged = 12,
  not_converted = -4,
  not_saved = -5,
};

[[nodiscard]] constexpr bool succeeded(CopyStatus status) {
  return status == CopyStatus::ok || status == CopyStatus::empty;
}

// Each of these reads from the module's position on and writes from record 1 of the table.

/// Every record.
[[nodiscard]] CopyStatus label_to_item_cpy(InputModule& module, const ConvMap& map,
                                           TableHandle table);

/// The record whose RCID is `record_id`, as record `row_number`. A module without it is
/// `cut_short`.
[[nodiscard]] CopyStatus label_to_item_cpy_rec(InputModule& module, const ConvMap& map,
                                               TableHandle table, std::int64_t record_id,
                                               int row_number);

/// Every record, once for each line that its text for `item` makes at the item's width.
[[nodiscard]] CopyStatus label_to_item_split(InputModule& module, const ConvMap& map,
                                             TableHandle table, std::string_view item);

/// Every record once; and the text of `label`, in lines of 65 characters that carry the record's
/// RCID, into the new table `lines`.
[[nodiscard]] CopyStatus label_to_item_split2(InputModule& module, const ConvMap& map,
                                              TableHandle table, const TableName& lines,
                                              std::string_view label);

}  // namespace zor::sdts
