/*
 * Loads the transfer-wide modules into tables of the new coverage and then edits some of those
 * tables in place. imp_masterdd runs the steps in a fixed order, because later ones read what
 * earlier ones leave: transfer.master decides which identification and quality modules are read,
 * and the renaming steps need the DDSH, CATX, DDOM and DDDF tables to have been imported. In-place
 * edits go through TableUpdate, a forward cursor used as open, next, set, write and close. Its
 * write failures are held back until close, so the result of close has to be checked. The first
 * step to fail ends the import with its own status.
 */
#include "app/sdtsbridge/import/master_dictionary.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/sdtsbridge/conversion/attribute_maps.h"
#include "app/sdtsbridge/conversion/module_to_table.h"
#include "app/sdtsbridge/import/data_quality.h"
#include "app/sdtsbridge/modules/names.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/tables/tables.h"
#include "app/sdtsbridge/text/name_list.h"
#include "app/sdtsbridge/transfer/relates.h"
#include "app/sdtsbridge/transfer/scans.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

using enum GlobalImportStatus;

// Width of a text item whose value is empty, since the length of the value would give a width of
// 0.
constexpr int empty_value_width = 8;

/// The item of `label` made wide enough for any key label, in our own transfers, whose key labels
/// the import renames after the new coverages (`dddf_rename_keys`).
std::vector<LeastWidth> key_label_width(const Transfer& transfer, std::string_view module,
                                        std::string_view label) {
  // Labels of other producers are not renamed, so their items need no extra room.
  if (!transfer.is_own()) return {};
  return {{{std::string(module), std::string(label)}, max_item_name_length}};
}

/// Changes records of a table of the coverage in place, by item name.
class TableUpdate {
 public:
  /// Nothing, after a message, when the table is there but cannot be opened. A table that is not
  /// there has no records.
  static std::optional<TableUpdate> open(std::string_view cover, std::string_view extension) {
    const TableName name = coverage_table(cover, extension);
    // An empty TableUpdate is a success: its next() gives false at once and its close() gives ok,
    // so callers need no case of their own for a missing table.
    if (!table_exists(name)) return TableUpdate();
    Table table = DABOPN(name, TableAccess::update);
    if (!table) {
      INFORM(" Error opening DABL file <%1%> ", name.name);
      return std::nullopt;
    }
    return TableUpdate(std::move(table));
  }

  /// On to the next record that can be read.
  [[nodiscard]] bool next() {
    // The number is stepped before the read, so the first call reads record 1 and write() later
    // puts the row back under the number just read. Deleted records are passed over: with record 2
    // of 3 deleted, successive calls stop at 1 and 3, then give false.
    while (table_ && ++number_ <= record_count(*table_)) {
      const ReadStatus read = DABGET(*table_, number_, row_);
      // Cleared for each record, or a change to one record would make write() rewrite the
      // untouched ones after it.
      changed_ = false;
      if (read == ReadStatus::ok) return true;
      if (read != ReadStatus::deleted) break;
    }
    return false;
  }

  // Gives the value trimmed, and an empty text for an item that the table lacks, so callers can
  // compare it without looking the item up first. Needs a record that next() has read.
  [[nodiscard]] std::string text(std::string_view item) const {
    const std::optional<ItemDescriptor> descriptor = DABEXI(*table_, item);
    return descriptor ? std::string(trim(row_.text(*descriptor))) : std::string();
  }

  /// A value that does not fit is reported; what fits of a text is kept.
  template <class Value>
  void set(std::string_view item, const Value& value) {
    const std::optional<ItemDescriptor> descriptor = DABEXI(*table_, item);
    const EncodeStatus encoded =
        descriptor ? row_.set(*descriptor, value) : EncodeStatus::illegal_item;
    if (encoded != EncodeStatus::ok) INFORM(" DABL item %1% encode error. ", item);
    // A status of zero or above marks the record as changed, even when it was reported just
    // before. A set that fails leaves the mark of an earlier one standing, so the good values are
    // still written.
    changed_ = changed_ || static_cast<int>(encoded) >= 0;
  }

  /// Writes the record back when something in it has been set.
  void write() {
    // A failure is only remembered here; the walk goes on and close() reports it.
    if (changed_ && DABPUT(*table_, number_, row_) != Status::ok) failed_ = true;
  }

  // Closes the table even after a failed write, and gives failure if either went wrong.
  Status close() {
    if (table_ && table_.close() != Status::ok) failed_ = true;
    return status_of(!failed_);
  }

 private:
  TableUpdate() = default;
  explicit TableUpdate(Table table) : table_(std::move(table)), row_(DABIBF(*table_)) {}

  // Has to be declared before row_: members are initialized in this order, and the constructor
  // makes row_ from the table already moved in here.
  Table table_;
  Record row_;
  // Number of the record last read, 0 before the first call of next().
  int number_ = 0;
  bool changed_ = false;
  bool failed_ = false;
};

// The first letter alone decides. ddsh_catx_names tells the two kinds apart by it: "A" is primary,
// "B" secondary. An empty name is neither.
[[nodiscard]] bool is_attribute_module(std::string_view name) {
  return name.starts_with('A') || name.starts_with('B');
}

// ---- The master data dictionary ----

/// Its directory beside the transfer's, and the prefix of MDEF's file there.
void use_master_dictionary(Transfer& transfer) {
  const ModuleEntry* definitions = transfer.modules.find_mod_entry("MDEF");
  if (definitions == nullptr || !definitions->external) return;
  const std::string stem = upper(ENAME(definitions->file));
  // Drops the last four characters, the length of the module name: "ABCDMDEF" gives "ABCD". The
  // min keeps the unsigned subtraction from wrapping when the stem is shorter than four, which
  // gives an empty prefix.
  const std::string prefix = stem.substr(0, stem.size() - std::min<std::size_t>(stem.size(), 4));
  // The prefix comes from the transfer and will take part in file names, so it is checked first.
  // When it is refused, transfer.master stays as it was and the import goes on.
  if (!is_safe_name(prefix)) {
    INFORM(" Master Data Dictionary file <%1%> gives no transfer prefix.", definitions->file);
    return;
  }
  transfer.master = Location{EJOIN(transfer.location.directory, master_directory_name), prefix};
}

// ---- Identification ----

/// The title of our own transfers begins with the names of the source coverages.
std::string title_without_covers(std::string_view title) {
  const std::size_t separator = title.find_first_of(": ");
  if (separator == std::string_view::npos || separator + 2 > title.size()) return {};
  return std::string(title.substr(separator + 2));
}

void add_layer_names(const Transfer& transfer, std::string_view cover) {
  const ModuleEntry* lines = find_mod_type(transfer, "LE");
  if (lines == nullptr || !dabl_tbl_exists(cover, "IDEN")) return;
  // An empty layer or one beginning with "*" names no single layer, so the LAYER item then takes
  // the aggregate of the line module, if it has one.
  const bool any_layer = transfer.layer.empty() || transfer.layer.starts_with('*');
  const std::array<std::pair<std::string_view, std::string>, 3> names{
      {{"MAP", lines->map},
       {"THEME", lines->theme},
       {"LAYER", any_layer ? lines->aggregate.value_or("") : transfer.layer}}};

  const TableName table = coverage_table(cover, "IDEN");
  for (const auto& [item, value] : names) {
    // The item is as wide as its value: "ROADS" gives 5, an empty value 8, and anything longer
    // than max_text_width is held to that limit.
    const int width =
        value.empty() ? empty_value_width : std::min<int>(std::ssize(value), max_text_width);
    if (additC(table, {std::string(item), ItemType::character, width, width}) != AddItemStatus::ok)
      INFORM(" Item <%1%> cannot be added to <%2%> ", item, table.name);
  }
  // Opened only after the items are added, because TableUpdate makes its row from the table as it
  // stands at opening. Only the first record that can be read is filled.
  std::optional<TableUpdate> identification = TableUpdate::open(cover, "IDEN");
  if (!identification || !identification->next()) return;
  if (transfer.is_own())
    identification->set("TITL", title_without_covers(identification->text("TITL")));
  for (const auto& [item, value] : names)
    identification->set(item, value);
  identification->write();
  if (identification->close() != Status::ok) INFORM(" Error writing DABL file <%1%> ", table.name);
}

/// In DLG-3 transfers the identification refers to the attribute header of the layer's composite.
void relate_dlg3_header(Transfer& transfer, std::string_view cover, const GlobalReaders& readers) {
  for (const ModuleEntry* composite : transfer.modules.with_prefix("FF")) {
    // Composites that make features are not the layer's own. Of the rest, only one whose first
    // attribute module is AHDR counts, and the first such composite ends the search.
    if (readers.makes_features(*composite)) continue;
    const auto scan = f173_scan_comp(transfer, *composite);
    if (!scan || scan->attribute_modules.empty() || scan->attribute_modules.front() != "AHDR") {
      continue;
    }
    // The header is imported before IDEN is touched, so MODN and RCID are added only when there is
    // a record for them to refer to.
    const Result<std::optional<std::int64_t>> header = readers.import_dlg3_header(*composite);
    if (!header || !*header) return;

    const TableName table = coverage_table(cover, "IDEN");
    for (const ItemDefinition& item : {ItemDefinition{"MODN", ItemType::character, 4, 4},
                                       ItemDefinition{"RCID", ItemType::integer, 6, 6}}) {
      if (additC(table, item) != AddItemStatus::ok)
        INFORM(" Item <%1%> cannot be added to <%2%> ", item.name, table.name);
    }
    std::optional<TableUpdate> identification = TableUpdate::open(cover, "IDEN");
    if (!identification || !identification->next()) return;
    identification->set("MODN", std::string_view("AHDR"));
    identification->set("RCID", static_cast<double>(**header));
    identification->write();
    if (identification->close() != Status::ok) return;
    // The relate is recorded last, once the row that holds its key has been written and closed.
    transfer.relates.relx_put_pair({cover, "IDEN", "RCID"}, {cover, "AHDR"});
    return;
  }
}

/// Gives whether the IDEN table is new.
Result<bool> import_identification(Transfer& transfer, std::string_view cover,
                                   const GlobalReaders& readers) {
  // relate_dlg3_header adds items of these same names to IDEN, holding the key of the attribute
  // header, so the module's own are kept out.
  const ItemRules rules{.ignored = {{"IDEN", "MODN"}, {"IDEN", "RCID"}}};
  if (transfer.master) {
    const ModuleImportStatus master = imp_module(transfer, cover, "MIDE", RecordScan::references,
                                                 rules, readers.import_attributes);
    if (master != ModuleImportStatus::ok && master != ModuleImportStatus::existed)
      return Status::failed;
  }
  const ModuleImportStatus own =
      imp_module(transfer, cover, "IDEN", RecordScan::references, rules, readers.import_attributes);
  if (static_cast<int>(own) < 0) return Status::failed;
  // False for a table that was there before, which makes imp_masterdd leave its contents alone.
  return own != ModuleImportStatus::existed;
}

// ---- Data quality ----

struct QualityStep {
  std::string_view module;
  GlobalImportStatus failure;
};

constexpr auto master_quality =
    std::to_array<QualityStep>({{"MQCG", master_completeness}, {"MQHL", master_lineage}});
constexpr auto transfer_quality = std::to_array<QualityStep>({{"DQLC", failed},
                                                              {"DQPA", positional_accuracy},
                                                              {"DQAA", attribute_accuracy},
                                                              {"DQCG", completeness}});

GlobalImportStatus import_quality(const Transfer& transfer, std::string_view cover) {
  // Without a master dictionary the first list is empty, so the loop below goes straight to the
  // transfer's own modules.
  const std::span<const QualityStep> master =
      transfer.master ? master_quality : std::span<const QualityStep>();
  for (const auto& steps : {master, std::span<const QualityStep>(transfer_quality)}) {
    for (const auto& [module, failure] : steps) {
      // The first module that is not ok decides the result, and those after it are not tried.
      if (imp_dq_mod(transfer, cover, module) != ModuleImportStatus::ok) return failure;
    }
  }
  return imp_dqhl(transfer, cover) == LineageStatus::ok ? ok : lineage;
}

}  // namespace

GlobalImportStatus imp_masterdd(Transfer& transfer, const ImportedCoverages& coverages,
                                MasterDictionary master, const GlobalReaders& readers) {
  const std::string_view cover = coverages.cover;
  const bool honoured = master == MasterDictionary::honoured;
  // Must come first: import_identification and import_quality both look at transfer.master.
  if (honoured) use_master_dictionary(transfer);

  const Result<bool> identified = import_identification(transfer, cover, readers);
  if (!identified) return failed;
  if (*identified) {
    if (transfer.xfer_kind == TransferKind::dlg3) relate_dlg3_header(transfer, cover, readers);
    add_layer_names(transfer, cover);
  }

  if (imp_modn_split(transfer, cover, "CATX", "COMT") != Status::ok ||
      imp_cats(transfer, cover) != Status::ok) {
    return failed;
  }
  // ATLB is widened already at import, because dddf_rename_keys may later put a longer label into
  // it than the transfer held.
  const ModuleImportStatus schema = imp_module(
      transfer, cover, "DDSH", RecordScan::lengths,
      {.ignored = {{"DDSH", "MODN"}}, .widened = key_label_width(transfer, "DDSH", "ATLB")},
      readers.import_attributes);
  // The names are changed only now, when both tables concerned, CATX from the step above and DDSH,
  // have been imported.
  if (static_cast<int>(schema) < 0 || ddsh_catx_names(transfer, cover) != Status::ok) return failed;
  // The operands run from left to right, so the labels are renamed after DDOM and DDDF are in
  // place. When the master dictionary is ignored, neither table is imported and no label is
  // renamed.
  if (honoured && (imp_modn_split(transfer, cover, "DDOM", "DVDF",
                                  key_label_width(transfer, "DDOM", "ATLB")) != Status::ok ||
                   imp_modn_split(transfer, cover, "DDDF", "DFIN",
                                  key_label_width(transfer, "DDDF", "EALB")) != Status::ok ||
                   dddf_rename_keys(transfer, coverages) != Status::ok)) {
    return failed;
  }
  return import_quality(transfer, cover);
}

Status imp_cats(const Transfer& transfer, std::string_view cover) {
  // Points into transfer.modules, which is const here, so the entries stay in place until the rows
  // are written.
  std::vector<const ModuleEntry*> commented;
  std::size_t longest = 0;
  for (const ModuleEntry& entry : transfer.modules) {
    if (!entry.in_layer(transfer.layer) || !is_attribute_module(entry.name) ||
        entry.comment.empty()) {
      continue;
    }
    commented.push_back(&entry);
    longest = std::max(longest, entry.comment.size());
  }
  if (commented.empty()) return Status::ok;

  const TableName name = coverage_table(cover, "CATS");
  // An existing table is kept as it is and counts as success.
  if (table_exists(name)) {
    INFORM(" DABL file <%1%> already exists.", name.name);
    return Status::ok;
  }
  // One more than the longest comment, up to max_text_width: a longest comment of 30 characters
  // gives 31.
  const int width = std::min<int>(static_cast<int>(longest) + 1, max_text_width);
  const auto items = std::to_array<ItemDefinition>(
      {{"NAME", ItemType::character, 4, 4}, {"COMT", ItemType::character, width, width}});
  Table table = DABDEF(name, items);
  if (!table) {
    INFORM(" Error reopening DABL file <%1%> ", name.name);
    return Status::failed;
  }
  // Dereferenced without a test, as the table was defined just above with exactly these two items.
  const ItemDescriptor module = *DABEXI(*table, "NAME");
  const ItemDescriptor comment = *DABEXI(*table, "COMT");
  for (int number = 1; const ModuleEntry* entry : commented) {
    Record row = DABIBF(*table);
    const bool filled = static_cast<int>(row.set(module, entry->name)) >= 0 &&
                        static_cast<int>(row.set(comment, entry->comment)) >= 0;
    if (!filled || DABPUT(*table, number++, row) != Status::ok) return Status::failed;
  }
  return table.close();
}

Status ddsh_catx_names(const Transfer& transfer, std::string_view cover) {
  if (!transfer.is_own()) return Status::ok;
  // Module name, and the extension of the table that it came from.
  std::vector<std::pair<std::string, std::string>> renamed;
  for (const ModuleEntry& entry : transfer.modules) {
    if (entry.comment.empty()) continue;
    const std::size_t point = entry.comment.rfind('.');
    // The part after the last point, or the whole comment when it has none: "ROADS.ACOD" gives
    // "ACOD". "ROADS.AAT" gives "AAT", which is not four characters long and so renames nothing.
    std::string extension = entry.comment.substr(point == std::string::npos ? 0 : point + 1);
    if (extension.size() == 4 && is_attribute_module(extension))
      renamed.emplace_back(entry.name, std::move(extension));
  }
  const auto rename = [&](TableUpdate& rows, std::string_view name_item, std::string_view type_item,
                          std::string_view primary, std::string_view secondary) {
    // When several entries share a module name, the first one in the module list wins. Rows that
    // name no such module are left unchanged, and write() then skips them.
    const auto found = std::ranges::find(renamed, rows.text(name_item),
                                         &std::pair<std::string, std::string>::first);
    if (found == renamed.end()) return;
    rows.set(name_item, found->second);
    // The type follows the first letter of the new name, so that name and type agree.
    rows.set(type_item, found->second.starts_with('A') ? primary : secondary);
  };

  std::optional<TableUpdate> schema = TableUpdate::open(cover, "DDSH");
  if (!schema) return Status::failed;
  while (schema->next()) {
    rename(*schema, "NAME", "TYPE", "ATPR", "ATSC");
    schema->write();
  }
  if (schema->close() != Status::ok) return Status::failed;

  std::optional<TableUpdate> references = TableUpdate::open(cover, "CATX");
  if (!references) return Status::failed;
  while (references->next()) {
    // A cross-reference names two modules, and either, both or neither may have a new name. Both
    // sides are set before the single write.
    rename(*references, "NAM1", "TYP1", "Attribute Primary", "Attribute Secondary");
    rename(*references, "NAM2", "TYP2", "Attribute Primary", "Attribute Secondary");
    references->write();
  }
  return references->close();
}

namespace {

/// A user-id label that the import gives the name of the coverage it made.
struct KeyRename {
  std::string from;
  std::string to;
  // Nothing more to look for: the label has been renamed, or there was none to rename from the
  // start.
  bool done;
  // Set only when a definition was really changed. Unlike done, it lets the other tables follow.
  bool renamed = false;
};

/// Renames the labels in the coverage's definitions, each once, where this system defined them.
Status rename_defined_keys(std::string_view cover, std::span<KeyRename> keys) {
  const auto all_done = [&] { return std::ranges::all_of(keys, &KeyRename::done); };
  std::optional<TableUpdate> definitions = TableUpdate::open(cover, "DDDF");
  if (!definitions) return Status::failed;
  while (!all_done() && definitions->next()) {
    // Definitions of another authority may use the same label and keep it.
    if (definitions->text("AUTH") != "VELK") continue;
    for (KeyRename& key : keys) {
      if (key.done || definitions->text("EALB") != key.from) continue;
      definitions->set("EALB", key.to);
      key.done = true;
      key.renamed = true;
    }
    definitions->write();
  }
  return definitions->close();
}

/// Renames the renamed labels in the table of `extension`, which names them in its item ATLB.
Status rename_labelled_rows(std::string_view cover, std::string_view extension,
                            std::span<const KeyRename> keys) {
  std::optional<TableUpdate> rows = TableUpdate::open(cover, extension);
  if (!rows) return Status::failed;
  while (rows->next()) {
    // Read once, before the loop, so a label just given is not taken up by the next key: with keys
    // A to B and B to C, a row labelled A ends as B.
    const std::string label = rows->text("ATLB");
    for (const KeyRename& key : keys) {
      if (key.renamed && label == key.from) rows->set("ATLB", key.to);
    }
    rows->write();
  }
  return rows->close();
}

}  // namespace

Status dddf_rename_keys(const Transfer& transfer, const ImportedCoverages& coverages) {
  if (!transfer.is_own()) return Status::ok;
  // As the export labels the user ids: by their item, whose name may be shorter than the cover's.
  const auto key_of = [](std::string_view cover) { return user_id_label(EFILE(cover)); };
  // A point label is renamed only when both the source and the new point coverage are named.
  // Otherwise its key starts as done, is never searched for and never counts as renamed.
  const bool has_points = !transfer.point_source.name.empty() && !coverages.point_cover.empty();
  std::array<KeyRename, 2> keys{
      {{key_of(transfer.source.name), key_of(coverages.cover), false},
       {key_of(transfer.point_source.name), key_of(coverages.point_cover), !has_points}}};
  // Has to run before the loop below, as it sets the renamed marks that decide which labels change
  // there.
  if (rename_defined_keys(coverages.cover, keys) != Status::ok) return Status::failed;
  // The schema and the domains name the label too, and are read by it.
  for (const std::string_view extension : {"DDSH", "DDOM"}) {
    if (rename_labelled_rows(coverages.cover, extension, keys) != Status::ok) return Status::failed;
  }
  return Status::ok;
}

}  // namespace zor::sdts
