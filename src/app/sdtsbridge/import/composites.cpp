/*
 * Turns modules of a transfer into tables of a coverage, either one table per module or, for
 * complex composites, up to three. Each reader names the table, finds and opens the module's file,
 * maps its subfields from the DDR and measures them, and only then defines the table and copies
 * records into it. Attribute modules that the records refer to are imported through a callback
 * after the table is closed, and the relates to them are added to the transfer's list. The readers
 * for whole modules treat a module without a file as success, so callers can ask for optional
 * ones.
 */
#include "app/sdtsbridge/import/composites.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/modules/names.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "app/sdtsbridge/tables/tables.h"
#include "app/sdtsbridge/text/name_list.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/relates.h"
#include "platform/iso8211/record.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

using enum ModuleImportStatus;

// The comparison is case-sensitive, so the name must be upper case already; module_file sees to
// that. MIDE must match in full, while MQ is a prefix.
[[nodiscard]] bool lies_in_master(std::string_view module) {
  return module == "MIDE" || module.starts_with("MQ");
}

/// The file that the rule names, in whatever case it has in `directory`.
std::optional<std::string> file_by_rule(std::string_view directory, std::string name) {
  return catd_file_path(directory, ModuleEntry{.file = std::move(name)});
}

// Only a bad DDR keeps its own status; every other reason becomes a plain failure.
ModuleImportStatus failure_to_open(OpenStatus status) {
  return status == OpenStatus::bad_ddr ? bad_ddr : failed;
}

/// The first entry of that label in the field `tag`, else in any field.
XrefEntry* find_label(ConvMap& map, std::string_view tag, std::string_view label) {
  // The exact tag is tried first, because the same label may occur in several fields. The returned
  // pointer leads into map.entries and lasts only as long as those entries stay in place.
  if (XrefEntry* entry = map.cc_find_xrefmap(tag, label)) return entry;
  const auto found = std::ranges::find_if(
      map.entries, [&](const XrefEntry& entry) { return entry.label.label == label; });
  return found == map.entries.end() ? nullptr : &*found;
}

/// The module `name` of the transfer, found at `path`, opened for one of the readers here with the
/// texts of its messages.
Result<InputModule, ModuleImportStatus> open_for(const Transfer& transfer, std::string_view name,
                                                 const std::string& path, const ReadTexts& texts) {
  auto module = InputModule::open(path, texts);
  if (!module) return failure_to_open(module.error());
  expect_listed_records(transfer, name, *module);
  return std::move(*module);
}

// ---- Composites ----

ItemDefinition binary_item(std::string name) { return {std::move(name), ItemType::binary, 4, 5}; }
ItemDefinition name_item(std::string name) { return {std::move(name), ItemType::character, 8, 8}; }

/// The items that hold one reference: the module's name, then the record's id.
struct ReferenceItems {
  std::string_view module;
  std::string_view record;
};
// The same constants define the items and later fill them, so the names in the table and in
// set_reference cannot drift apart.
constexpr ReferenceItems attribute_items{"MODN_NAME", "MODN_ID"};
constexpr ReferenceItems member_items{"FRID_MODN", "FRID_RCID"};

/// One of the tables of a composite, filled from record 1 on. One that existed already is reported
/// and gets nothing, but the module is read all the same.
class CompositeTable {
 public:
  /// Nothing is made when `wanted` is false.
  CompositeTable(const TableName& name, std::span<const ReferenceItems> references, bool wanted)
      : name_(name) {
    // An unwanted table leaves table_ empty. Then begin, write and the setters do nothing and
    // close succeeds, so copy_composite needs no special case for it.
    if (!wanted) return;
    // This is no failure: failed_ stays false and the composite's other tables are still filled.
    // made_ stays false too, which keeps discard from erasing a table that was here before.
    if (table_exists(name)) {
      INFORM(" DABL file <%1%> already exists.", name.name);
      return;
    }
    std::vector<ItemDefinition> items{binary_item("RCID")};
    for (const auto& [module, record] : references) {
      items.push_back(name_item(std::string(module)));
      items.push_back(binary_item(std::string(record)));
    }
    table_ = DABDEF(name, items);
    if (!table_) {
      INFORM(" Error opening DABL file <%1%> ", name.name);
      failed_ = true;
      return;
    }
    // Set only once DABDEF has succeeded, since discard erases the table on the strength of this
    // flag.
    made_ = true;
    row_ = DABIBF(*table_);
  }

  [[nodiscard]] bool failed() const { return failed_; }

  /// Starts the next record.
  void begin(std::int64_t composite) {
    if (!table_) return;
    row_ = DABIBF(*table_);
    set("RCID", static_cast<double>(composite));
  }

  void set_reference(const ReferenceItems& items, const Reference& reference) {
    set(items.module, reference.module);
    set(items.record, static_cast<double>(reference.record));
  }

  void write() {
    // After the first error no more rows are written, so a row whose item could not be encoded
    // never reaches the table. The error itself comes out in close.
    if (!table_ || failed_) return;
    // The count goes up before the write, so the first row is record 1.
    if (DABPUT(*table_, ++written_, row_) != Status::ok) {
      INFORM(" Error save DABL record %1%. ", written_);
      failed_ = true;
    }
  }

  /// False when anything went wrong.
  [[nodiscard]] bool close() {
    // The table is closed even after an earlier error, and that error still makes the result
    // false.
    if (table_ && table_.close() != Status::ok) failed_ = true;
    return !failed_;
  }

  /// Removes the table again if this made it.
  void discard() {
    if (table_) static_cast<void>(table_.close());
    if (made_) static_cast<void>(DABERS(name_));
  }

 private:
  template <class Value>
  void set(std::string_view item, const Value& value) {
    if (!table_ || failed_) return;
    // An item that the table lacks is handled as an encode error, so both cases give the same
    // message and stop the table.
    const std::optional<ItemDescriptor> descriptor = DABEXI(*table_, item);
    const EncodeStatus encoded =
        descriptor ? row_.set(*descriptor, value) : EncodeStatus::illegal_item;
    if (encoded != EncodeStatus::ok) {
      INFORM(" DABL item %1% encode error. ", item);
      failed_ = true;
    }
  }

  TableName name_;
  Table table_;
  Record row_;
  int written_ = 0;
  bool made_ = false;
  bool failed_ = false;
};

/// Copies the records of a composite into its tables.
bool copy_composite(InputModule& input, const CompositeScan& scan, CompositeTable& composites,
                    CompositeTable& attributes, CompositeTable& members) {
  std::vector<Reference> references;
  // `most` is the highest count in the whole module, not in this record, so it fixes one layout
  // for all composites. With 1 the reference goes into the composite's own row; with 2 or more
  // each reference gets a row in `table`. If `most` is 3 and composite 7 refers to records 21 and
  // 22, two rows are written, (7, 21) and (7, 22). With 0 nothing is stored.
  const auto distribute = [&](std::string_view tag, std::size_t most, const ReferenceItems& items,
                              CompositeTable& table, std::int64_t composite,
                              const iso8211::Record& record) {
    read_references(record, tag, references);
    if (most == 1 && !references.empty()) composites.set_reference(items, references.front());
    if (most < 2) return;
    for (const Reference& reference : references) {
      table.begin(composite);
      table.set_reference(items, reference);
      table.write();
    }
  };

  while (const iso8211::Record* record = input.next()) {
    const std::optional<std::int64_t> id = integer_of(*record, "COMP", "RCID");
    if (!id) {
      INFORM(" imp_complex_comp: A record of %1% has no COMP/RCID.", input.path());
      return false;
    }
    // The composite's row must be begun before distribute, which may put single references into
    // it, and written only after both calls.
    composites.begin(*id);
    distribute("ATID", scan.most_attributes, attribute_items, attributes, *id, *record);
    distribute("FRID", scan.most_members, member_items, members, *id, *record);
    composites.write();
  }
  // The loop also ends when reading breaks off, so the end of the module has to be told from an
  // error here.
  return !input.failed();
}

/// The attribute modules that a module's records refer to, and the items that are to hold the
/// record ids of each round of references.
struct ReferredModules {
  NamLst attribute_modules;
  NamLst id_items;
};

/// Measures the subfields of `map` and, when the records are scanned for references, gives each
/// round of them entries of its own.
Result<ReferredModules> prepare_map(const Transfer& transfer, std::string_view module,
                                    InputModule& input, ConvMap& map, RecordScan scan) {
  ReferredModules references;
  if (scan != RecordScan::references) {
    // Without a scan for references both lists stay empty, and relate_attributes then has nothing
    // to import.
    if (scan_max_data_len(input, map) != Status::ok) return Status::failed;
    return references;
  }
  Result<ModuleScan> found = scan_module(input, map);
  if (!found) return Status::failed;
  references.attribute_modules = std::move(found->attribute_modules);
  // Our own IDEN refers to APID, which is read as the tolerances and makes no table.
  if (transfer.is_own() && upper(module) == "IDEN") {
    std::erase(references.attribute_modules, "APID");
    // With no attribute module left, the ATID subfields would only hold references to a table that
    // is not made, so they get no items. This has to precede cc_mod_xrefmap, which makes the
    // entries for each round.
    if (references.attribute_modules.empty()) map.leave_out("ATID");
  }
  references.id_items = cc_mod_xrefmap(map, found->repetitions);
  return references;
}

/// Imports the attribute modules that the table `name` refers to, and relates it to those that
/// were not there before. False when one cannot be imported.
bool relate_attributes(Transfer& transfer, std::string_view cover, const TableName& name,
                       const ReferredModules& references,
                       const AttributeImport& import_attributes) {
  const std::string extension(name.extension());
  const NamLst& modules = references.attribute_modules;
  const NamLst& items = references.id_items;
  for (std::size_t i = 0; i < modules.size(); ++i) {
    const Result<bool> was_there = import_attributes(modules[i]);
    if (!was_there) return false;
    // A table that was there before gets no new relate from here.
    if (*was_there) continue;
    // Module i is tied to item i, and the last item serves the modules beyond the list: with three
    // modules and two items the indexes are 0, 1 and 1. Without id items the relate starts from
    // RCID.
    const std::string item = items.empty() ? "RCID" : items[std::min(i, items.size() - 1)];
    transfer.relates.relx_put_pair({cover, extension, item}, {cover, modules[i]});
  }
  return true;
}

}  // namespace

// Finds the path of a module's file, or nothing when it has none. Modules of the master dictionary
// are looked up by naming rule in the master's directory. Others go by the catalog, and the naming
// rule is used only for those that the catalog doesn't list.
std::optional<std::string> module_file(const Transfer& transfer, std::string_view module) {
  const std::string name = upper(module);
  if (lies_in_master(name)) {
    if (!transfer.master) return std::nullopt;
    return file_by_rule(transfer.master->directory,
                        mod_file_name(transfer, name, Catalog::master).name);
  }
  const LocatedModule located = find_catd_file(transfer, name);
  if (located) return located.path;
  // A module that is listed but could not be located is not looked for under a guessed name.
  if (located.status != LocateStatus::not_listed) return std::nullopt;
  return file_by_rule(transfer.location.directory, mod_file_name(transfer, name).name);
}

std::optional<TableName> module_table(std::string_view cover, std::string_view module) {
  TableName table = coverage_table(cover, lower(module));
  // The length checked is that of the full table name, coverage included, so a module that fits
  // one coverage may be refused for another with a longer name. A name of exactly the greatest
  // length is accepted.
  if (!is_safe_name(module) || std::ssize(table.name) > max_table_name_length) {
    NONFTL(" Module %1% can not become a table named <%2%>.", module, table.name);
    return std::nullopt;
  }
  return table;
}

// Imports a whole module as one table. The table name is checked first, so an existing table is
// reported as existed without its file being opened. A result of attributes_failed means that the
// module's own table was completed and closed, but an attribute module behind it could not be
// imported.
ModuleImportStatus imp_module(Transfer& transfer, std::string_view cover, std::string_view module,
                              RecordScan scan, const ItemRules& rules,
                              const AttributeImport& import_attributes) {
  const std::optional<TableName> name = module_table(cover, module);
  if (!name) return failed;
  if (table_exists(*name)) {
    INFORM(" DABL file %1% already exist. ", name->name);
    return existed;
  }
  const std::optional<std::string> path = module_file(transfer, module);
  if (!path) return ok;
  auto input = open_for(transfer, module, *path,
                        {"imp_module", " imp_module: ERROR OPENING FILE %1% ",
                         " imp_module: ERROR READING DDR. ", " imp_module: Error on end123file."});
  if (!input) return input.error();
  INFORM(" Import %1% module as DABL %2%. ", module, name->name);

  ConvMap map = cc_ddr_xrefmap(input->ddr());
  // This also holds for a map without entries, so a table without items is never created.
  if (std::ranges::all_of(map.entries, &XrefEntry::ignored)) return no_subfields;
  // The records are gone through once before the table exists, because the item definitions need
  // the measured widths and the number of reference rounds.
  const Result<ReferredModules> references = prepare_map(transfer, module, *input, map, scan);
  if (!references) return failed;

  Table table = dabl_create(*name);
  if (!table || !lab2itm_tbldef(*table, map, rules, transfer, *input)) return failed;
  if (!succeeded(label_to_item_cpy(*input, map, *table))) {
    INFORM(" %1%, Copy module record to DABL record error. ", module);
    return failed;
  }
  if (table.close() != Status::ok) return failed;

  return relate_attributes(transfer, cover, *name, *references, import_attributes)
             ? ok
             : attributes_failed;
}

// Imports a module whose subfield `label` may hold long text. Text that fits an item stays in the
// module's table, while wider text goes to a second table related through RCID. Here an existing
// table and a missing file both count as success, the latter after a warning.
Status imp_modn_split(Transfer& transfer, std::string_view cover, std::string_view module,
                      std::string_view label, std::span<const LeastWidth> widened) {
  const std::optional<TableName> name = module_table(cover, module);
  if (!name) return Status::failed;
  if (table_exists(*name)) return Status::ok;
  const std::optional<std::string> path = module_file(transfer, module);
  if (!path) {
    // The lookup is repeated only for its status, which chooses between the two warnings.
    const LocateStatus missing = find_catd_file(transfer, module).status;
    if (missing == LocateStatus::not_in_master || missing == LocateStatus::no_master_file) {
      WARN(" Master Data Dictionary module do not exist: %1% ", module);
    } else {
      WARN(" %1% module does not exist. ", module);
    }
    return Status::ok;
  }
  auto input = open_for(
      transfer, module, *path,
      {"imp_modn_split", " imp_modn_split: ERROR OPENING FILE %1% ",
       " imp_modn_split: ERROR READING DDR. %1% ", " imp_modn_split: Error on end123file."});
  if (!input) return Status::failed;
  INFORM(" Import %1% module as DABL %2%. ", module, name->name);

  ConvMap map = cc_ddr_xrefmap(input->ddr());
  if (scan_max_data_len(*input, map) != Status::ok) return Status::failed;
  const XrefEntry* text = find_label(map, module, label);
  // The choice rests on the measured width, so scan_max_data_len must have run. Text of exactly
  // max_text_width still counts as short, and a label that isn't found counts as short too.
  const bool is_long = text != nullptr && text->data_width > max_text_width;
  ItemRules rules{.ignored = {{std::string(module), "MODN"}},
                  .widened = {widened.begin(), widened.end()}};
  // The long subfield must be left out before lab2itm_tbldef defines the items, since its text
  // goes to the second table instead.
  if (is_long) rules.ignored.push_back({text->label.tag, text->label.label});

  Table table = dabl_create(*name);
  if (!table || !lab2itm_tbldef(*table, map, rules, transfer, *input)) return Status::failed;
  CopyStatus copied = CopyStatus::ok;
  if (is_long) {
    // A module DDSH gets its long text in a table DDSH2.
    const std::string lines = std::string(module) + "2";
    copied = label_to_item_split2(*input, map, *table, coverage_table(cover, lines), label);
    transfer.relates.relx_put_pair({cover, name->extension(), "RCID"}, {cover, lines, "RCID"});
  } else {
    // The item name may differ from the label, so the entry's item is preferred and the label is
    // used only when there is none.
    const bool has_item = text != nullptr && text->item;
    copied = label_to_item_split(*input, map, *table, has_item ? text->item->name : label);
  }
  if (!succeeded(copied)) return Status::failed;
  return table.close();
}

// Imports a single record of a module, chosen by its id, and follows no attribute references.
ModuleImportStatus imp_module_rec(const Transfer& transfer, std::string_view cover,
                                  std::string_view module, std::int64_t record_id,
                                  const ItemRules& rules) {
  const std::optional<TableName> name = module_table(cover, module);
  if (!name) return failed;
  if (table_exists(*name)) {
    INFORM(" imp_module_rec: DABL file %1% already exist. ", name->name);
    return existed;
  }
  const std::optional<std::string> path = module_file(transfer, module);
  if (!path) return ok;
  auto input =
      open_for(transfer, module, *path,
               {"imp_module_rec", " imp_module_rec: ERROR OPENING FILE %1% ",
                " imp_module_rec: ERROR READING DDR. ", " imp_module_rec: Error on end123file."});
  if (!input) return input.error();

  ConvMap map = cc_ddr_xrefmap(input->ddr());
  // The widths are measured over the whole module, even though one record is copied.
  if (scan_max_data_len(*input, map) != Status::ok) return failed;
  Table table = dabl_create(*name);
  if (!table || !lab2itm_tbldef(*table, map, rules, transfer, *input)) return failed;
  // This is stricter than the other readers, which take whatever succeeded() accepts: any status
  // but ok fails here.
  if (label_to_item_cpy_rec(*input, map, *table, record_id, 1) != CopyStatus::ok) return failed;
  return table.close() == Status::ok ? ok : failed;
}

// Imports a composite module as a table of composites and, where records have more than one
// attribute or member reference, separate tables for those. The counts and attribute modules come
// from `scan`, which must describe this same module, since the layout is fixed before any record
// is read.
ModuleImportStatus imp_complex_comp(Transfer& transfer, std::string_view cover,
                                    std::string_view module, const CompositeScan& scan,
                                    const AttributeImport& import_attributes) {
  const std::optional<TableName> name = module_table(cover, module);
  if (!name) return failed;
  const std::optional<std::string> path = module_file(transfer, module);
  if (!path) return ok;
  auto input = open_for(
      transfer, module, *path,
      {"imp_complex_comp", " imp_complex_comp: ERROR OPENING FILE %1% ",
       " imp_complex_comp: ERROR READING DDR. ", " imp_complex_comp: Error on end123file."});
  if (!input) return input.error();
  INFORM(" Complex composite module %1% as DABL table(s). ", module);

  // The extra tables add the field's tag to the extension, so ff01 leads to ff01ATID and ff01FRID.
  const std::string extension(name->extension());
  const std::string attribute_extension = extension + "ATID";
  const std::string member_extension = extension + "FRID";
  const bool several_attributes = scan.most_attributes > 1;
  const bool several_members = scan.most_members > 1;
  std::vector<ReferenceItems> in_composites;
  // Only a greatest count of exactly 1 puts the reference beside the composite. Members come
  // before attributes, which sets the order of the items in the table.
  if (scan.most_members == 1) in_composites.push_back(member_items);
  if (scan.most_attributes == 1) in_composites.push_back(attribute_items);

  CompositeTable composites(*name, in_composites, true);
  CompositeTable attributes(coverage_table(cover, attribute_extension),
                            std::span(&attribute_items, 1), several_attributes);
  CompositeTable members(coverage_table(cover, member_extension), std::span(&member_items, 1),
                         several_members);
  // If one of the tables could not be made, the module isn't read at all.
  const bool copied = !composites.failed() && !attributes.failed() && !members.failed() &&
                      copy_composite(*input, scan, composites, attributes, members);
  bool closed = composites.close();
  // close() stands on the left of && so that it runs even when an earlier table failed to close.
  closed = attributes.close() && closed;
  closed = members.close() && closed;
  if (!copied || !closed) {
    // All three go together, so a failed import leaves no composites without their references.
    // Tables that existed before are kept.
    for (CompositeTable* table : {&composites, &attributes, &members})
      table->discard();
    return failed;
  }

  NamLst related;
  // Only modules imported by this call enter `related`; those that were there already get no
  // relate below.
  for (const std::string& attribute_module : scan.attribute_modules) {
    const Result<bool> was_there = import_attributes(attribute_module);
    if (!was_there) return failed;
    if (!*was_there) related.push_back(attribute_module);
  }

  RelateList& relates = transfer.relates;
  if (several_members)
    relates.relx_put_pair({cover, extension, "RCID"}, {cover, member_extension, "RCID"});
  // The composites table has a single MODN_ID, so it is tied to one module at most: the scan's
  // first, and only if this call imported it. A non-empty `related` also ensures that the scan's
  // list has a front.
  if (scan.most_attributes == 1 && !related.empty() &&
      related.front() == scan.attribute_modules.front()) {
    relates.relx_modn(cover, extension, related.front());
  }
  // With several attributes the path has two steps: RCID leads from a composite to its rows in the
  // attribute reference table, and from there a relate goes to each newly imported module.
  if (several_attributes) {
    relates.relx_put_pair({cover, extension, "RCID"}, {cover, attribute_extension, "RCID"});
    for (const std::string& attribute_module : related)
      relates.relx_modn(cover, attribute_extension, attribute_module);
  }
  return ok;
}

}  // namespace zor::sdts
