/*
 * Copies one module file into a fresh table, or one table into a fresh module file. Import takes
 * the convmap from the module's DDR, measures the data, defines the items from the measured map
 * and then copies the records. Export derives the convmap from the table instead, moves it into
 * the output module and writes one record per row. Both directions undo what they created until
 * the result has been closed without error, so each commit has to stay behind its close.
 */
#include "app/sdtsbridge/conversion/single_module.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/sdtsbridge/control/control_file.h"
#include "app/sdtsbridge/conversion/attribute_maps.h"
#include "app/sdtsbridge/conversion/module_to_table.h"
#include "app/sdtsbridge/dictionary/dictionary.h"
#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/modules/names.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "app/sdtsbridge/tables/tables.h"
#include "app/sdtsbridge/text/name_list.h"
#include "app/sdtsbridge/transfer/files.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/result.h"
#include "support/rollback.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

// "tr01cats" gives "CATS", while the short "ab" is padded to "AB__". Without the padding the
// subtraction below would wrap around and substr would throw.
std::string module_name_of(std::string_view module_file) {
  std::string name = upper(ENAME(module_file));
  if (name.size() < module_name_length) name.resize(module_name_length, '_');
  return name.substr(name.size() - module_name_length);
}

}  // namespace

Status sdtsmod_imp(std::string_view module_file, std::string_view table_name,
                   std::string_view control_file, bool verbose) {
  auto module = InputModule::open(
      sub_env(module_file), {"sdtsmod_imp", " ERROR OPENING FILE %1% ", " ERROR READING DDR. "});
  if (!module) return Status::failed;
  ConvMap map = cc_ddr_xrefmap(module->ddr());
  // The widths have to be settled before lab2itm_tbldef turns the entries into items. The scan
  // returns to where it began, so the copy further down still meets the first record.
  if (scan_max_data_len(*module, map) != Status::ok) return Status::failed;
  const ConvCtrl control = read_control_file(control_file, verbose);

  const TableName name = DABPTH(table_name);
  // Asked before dabl_create, because afterwards a directory that was there all along could not be
  // told from a new one, and the rollback must delete only the latter.
  const bool had_directory = dexistC(name.directory);
  Rollback erase_table;  // before the table, which has to be closed first
  Table table = dabl_create(name);
  if (!table) return Status::failed;
  // Armed only once the table exists, so a failed dabl_create erases nothing. The lambda refers to
  // `name` and `had_directory`, which are declared earlier and therefore outlive it.
  erase_table = Rollback([&] {
    static_cast<void>(DABERS(name));
    if (!had_directory) static_cast<void>(DDELET(name.directory));
  });

  // The table is a copy of the module, so every subfield that is not ignored must find its item.
  const ItemRules rules{
      .mode = NameMode::tag_and_label, .lost = LostSubfields::refused, .control = &control};
  if (!lab2itm_tbldef(*table, map, rules, Transfer(), *module)) return Status::failed;
  // A table of no items holds no records.
  if (items_of(*table).empty()) {
    NONFTL(" No subfield of %1% becomes an item of table %2%.", module_file, table_name);
    return Status::failed;
  }
  // A module without records counts as success here and leaves a table that has items but no rows.
  if (!succeeded(label_to_item_cpy(*module, map, *table))) return Status::failed;
  if (verbose) {
    cc_prn_convmap(map);
    dabl_prt_table(name, *table);
  }
  if (table.close() != Status::ok) return Status::failed;
  erase_table.commit();
  return Status::ok;
}

Status sdtsmod_exp(std::string_view table_name, std::string_view module_file,
                   std::string_view control_file, bool verbose) {
  const TableName name = DABPTH(table_name);
  // A name mistyped is the user's to mend; only a table that is there and cannot be read is fatal.
  if (!table_exists(name)) {
    MESRTN("sdtsmodule");
    // No return follows, here or after the other ERROR and FATAL calls of this function: the lines
    // below rely on these not coming back.
    ERROR(" Can't open input DABL file: < %1% >: no such table.", table_name);
  }
  const Table table = dabl_open(name);
  if (!table) {
    MESRTN("sdtsmodule");
    FATAL(" Can't open input DABL file: < %1% >", table_name);
  }
  const ConvCtrl control = read_control_file(control_file, verbose);

  const std::string path = sub_env(module_file);
  const std::string module_name = module_name_of(path);
  if (!check_module_name(module_name)) return Status::failed;
  if (!module_name.starts_with('A') && !module_name.starts_with('B')) {
    NONFTL(" Module name %1% must begin with A or B.", module_name);
    return Status::failed;
  }
  // Needed only to satisfy cc_dabl_xrefmap; whatever it gathers is dropped when the function ends.
  DataDictionary unwritten;
  ConvMap map{
      cc_dabl_xrefmap({name, *table, module_name, control, unwritten}, module_name, nullptr),
      layouts::uniform};

  // As with the table, a directory mistyped is the user's to mend; any other failure is fatal.
  if (!dexistC(EDIR(path))) {
    ERROR(" sdtsmod_exp: Error on beg123file. < %1% >: no such directory.", module_file);
  }
  // Declared before the module so that it is destroyed after it, when the output is no longer in
  // use.
  CreatedFiles created;
  auto module = OutputModule::create(
      created, {EFILE(path), path}, module_name, std::move(map),
      {.routine = "sdtsmod_exp", .cannot_create = " %1%: Error on beg123file. < %2% >"});
  if (!module || item_to_label_wdr(*table, *module) != Status::ok) return Status::failed;
  if (module->close() != Status::ok) return Status::failed;
  created.commit();
  return Status::ok;
}

Status item_to_label_wdr(TableHandle table, OutputModule& module) {
  const std::vector<XrefEntry>& entries = module.map().entries;
  // Only the very first entry is looked at. A MODN that is linked to an item gets its value from
  // the row like any other subfield.
  const bool opens_with_name =
      !entries.empty() && !entries.front().item && entries.front().label.label == "MODN";
  const NamLst tags = module.map().tag_list();

  TableRows rows(table);
  while (rows.next()) {
    RecordWriter record = module.record(rows.number(), {"item_to_label_wdr"});
    for (const std::string& tag : tags) {
      record.field(tag);
      // The name goes in ahead of the row's items because its entry is the first of the map, and
      // so the first subfield of its field.
      if (opens_with_name && tag == entries.front().label.tag) record.put(module.name());
      record.items(rows.row());
    }
    if (record.end() != Status::ok) return Status::failed;
  }
  // The loop ends in the same way after the last row and after a failed read; only this check
  // tells them apart.
  return status_of(!rows.failed());
}

}  // namespace zor::sdts
