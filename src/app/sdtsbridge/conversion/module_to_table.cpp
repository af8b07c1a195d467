/*
 * Turns the records of a module into the rows of a table, in stages that hand a `ConvMap` on. A
 * scan first reads the records, notes the widest value of each subfield in the map and goes back
 * to where it began. Then the table's items are defined from the labels, those widths, the stored
 * definitions and the control file, and each map entry learns its item or is marked as ignored.
 * Last, a copier fills one row per record through those entries, and the `label_to_item` functions
 * differ in which rows they write and where long text goes.
 */
#include "app/sdtsbridge/conversion/module_to_table.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "app/sdtsbridge/control/queries.h"
#include "app/sdtsbridge/control/rules.h"
#include "app/sdtsbridge/modules/values.h"
#include "app/sdtsbridge/tables/item_values.h"
#include "app/sdtsbridge/tables/stored_items.h"
#include "app/sdtsbridge/tables/tables.h"
#include "app/sdtsbridge/transfer/scans.h"
#include "platform/iso8211/reader.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/item.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

/// How the copies and the scans say a damaged record: a value that its format refuses alike, and a
/// record that cannot be read in capitals or in small letters.
constexpr DamageTexts copying = {
    .refused = " %1%: Error checking data record subfield (rec %2%, stat %3%)."};
constexpr DamageTexts scanning = {
    .unreadable = " %1%: Error reading data record subfield (rec %2%, stat %3%).",
    .refused = copying.refused};

// ---- Measuring ----

std::size_t field_index(const iso8211::Ddr& ddr, const iso8211::Field& field) {
  // A record's field points at its description inside the DDR's own list, so the distance from the
  // start of that list is the index. This holds only for records read with that same DDR.
  return static_cast<std::size_t>(field.description - ddr.fields.data());
}

/// The entries of each field of the DDR.
template <class Entry>
std::vector<std::span<Entry>> entries_by_field(const iso8211::Ddr& ddr, std::span<Entry> entries) {
  // Indexed like the DDR's fields; a field that the map does not mention keeps an empty span. The
  // spans look into the caller's entries, so the map must outlive them and must not grow
  // meanwhile.
  std::vector<std::span<Entry>> fields(ddr.fields.size());
  for (auto first = entries.begin(); first != entries.end();) {
    const std::string& tag = first->label.tag;
    // Entries of one tag must stand together. If a tag came back after another one, its later run
    // would replace the earlier in the result.
    const auto last = std::find_if(first, entries.end(),
                                   [&](const XrefEntry& entry) { return entry.label.tag != tag; });
    // A run whose tag the DDR does not know is passed over, since no record can hold such a field.
    const iso8211::FieldDescription* field = ddr.find(tag);
    if (field != nullptr)
      fields[static_cast<std::size_t>(field - ddr.fields.data())] = {first, last};
    first = last;
  }
  return fields;
}

// Counts how often the labels are gone through, rounding up. With 2 labels, 6 subfields make (6 +
// 1) / 2 = 3 rounds, and 5 subfields also make 3. A field without labels counts as having one,
// which avoids a division by zero.
std::size_t rounds_of(const iso8211::Field& field) {
  const std::size_t labels = std::max<std::size_t>(field.description->labels.size(), 1);
  if (field.subfield_count() <= labels) return 1;  // the usual field, without a division
  return (field.subfield_count() + labels - 1) / labels;
}

/// Measures every record and shows it to `visit`.
template <class Visit>
Status measure(InputModule& module, ConvMap& map, std::string_view routine, Visit visit) {
  const auto fields = entries_by_field(module.ddr(), std::span(map.entries));
  // Kept so that the copy that follows starts at the same record as the scan did.
  const iso8211::Reader::Position start = module.reader().position();
  while (const iso8211::Record* record = module.next(routine, scanning)) {
    for (const iso8211::Field& field : record->fields()) {
      const std::span<XrefEntry> entries = fields[field_index(module.ddr(), field)];
      for (std::size_t i = 0; i < field.subfield_count() && !entries.empty(); ++i) {
        // Subfields beyond the entries start again at the first one: with 2 entries, subfields 0,
        // 2 and 4 all widen entry 0. The width only grows, so earlier records are not forgotten.
        int& width = entries[i % entries.size()].data_width;
        width = std::max(width, static_cast<int>(field.subfield(i).value.size()));
      }
    }
    visit(*record);
  }
  // Asked before going back, because it concerns the scan: `next` ends the loop in the same way at
  // the end of the module and at a damaged record.
  const bool whole = !module.failed();
  module.reader().restore(start);
  return status_of(whole);
}

// ---- Defining ----

bool names(const SubfieldName& name, const LabelDefinition& label) {
  // The tag must match exactly, the label in capitals or small letters alike.
  return name.tag == label.tag && equal_ignoring_case(iso8211::bare_label(name.label), label.label);
}

// In these fields the label itself names the item, whatever naming mode the rules ask for.
bool is_attribute_field(std::string_view tag) {
  return tag == "ATPR" || tag == "ATTP" || tag == "ATSC" || tag == "ATTS";
}

/// The name under which AIDF knows a module: that of its file, without prefix and extension.
std::string stored_module_name(const Transfer& transfer, const InputModule& module) {
  // With the prefix "AB01", a file "AB01XXXX" gives "XXXX". A transfer that is not the program's
  // own, or a file without the prefix, gives an empty name, which `lab2itm_tbldef` takes to mean
  // that there are no stored definitions.
  const std::string file = upper(ENAME(module.path()));
  const std::string& prefix = transfer.location.prefix;
  return transfer.is_own() && file.starts_with(prefix) ? file.substr(prefix.size()) : "";
}

// A stored definition is taken whole and settles type and width; only without one is the item made
// from the label. A name from the rules goes before both, while the entry's own item name counts
// only where nothing was stored.
std::optional<ItemDefinition> item_for(const XrefEntry& entry, const ItemDefinition* stored,
                                       const ItemRules& rules, const ConvCtrl& control) {
  const LabelDefinition& label = entry.label;
  const NameMode mode = is_attribute_field(label.tag) ? NameMode::label : rules.mode;
  int width = entry.data_width;
  // The widest of the measured width and all matching least widths wins. With a measured 6 and a
  // least width of 10, the item gets 10. Where a stored definition exists, this width has no
  // effect.
  for (const LeastWidth& least : rules.widened) {
    if (names(least.subfield, label)) width = std::max(width, least.width);
  }
  std::optional<ItemDefinition> item =
      stored != nullptr ? *stored
                        : labdef2itmdef_ccf(label, width, mode,
                                            ccf_find_labelbecomes(control, label.tag, label.label));
  if (!item) return std::nullopt;

  const auto renaming = std::ranges::find_if(rules.renamed, [&](const Renaming& candidate) {
    return names(candidate.subfield, label) && !candidate.item.empty();
  });
  if (renaming != rules.renamed.end()) {
    item->name = renaming->item;
  } else if (stored == nullptr && !entry.item_name.empty()) {
    item->name = entry.item_name;
  }
  return item;
}

// ---- Copying ----

/// A table being filled from its first record on.
class RowAppender {
 public:
  // Starting at row 1 fills a table from the beginning; another first row lets a single record be
  // put in its place.
  explicit RowAppender(TableHandle table, int first = 1)
      : table_(table), blank_(DABIBF(table)), row_(blank_), next_(first) {}

  [[nodiscard]] Record& row() { return row_; }
  // Needed before each record: an ignored or absent subfield sets nothing, and would otherwise
  // leave the value of the record before it in the row.
  void clear() { row_ = blank_; }

  [[nodiscard]] bool write() {
    if (DABPUT(table_, next_, row_) != Status::ok) {
      INFORM(" Error save DABL record %1%. ", next_);
      return false;
    }
    // Moves on only after a successful write, so the next row number is always the first one not
    // yet written.
    ++next_;
    return true;
  }

  /// Writes the row once for each line of `text`, which goes into `item`.
  [[nodiscard]] bool write_lines(const ItemDescriptor& item, std::string_view text) {
    // The row is not cleared between lines, so its other items are repeated with each of them: a
    // text of three lines gives three rows that differ only in `item`. After a failure the rows
    // already written stay.
    while (const auto line = next_wrap_line(text, static_cast<std::size_t>(item.width))) {
      if (row_.set(item, *line) != EncodeStatus::ok || !write()) return false;
    }
    return true;
  }

 private:
  TableHandle table_;
  Record blank_;
  Record row_;
  int next_;
};

// The loops over `next` end in the same way at the end and at a failure, so this has to be asked
// afterwards to tell the cases apart.
CopyStatus status_at_end(InputModule& module) {
  if (!module.failed()) return CopyStatus::ok;
  return module.reader().cut_short() ? CopyStatus::cut_short : CopyStatus::damaged;
}

/// Turns each record into `rows.row()` and has `save` write it.
template <class Save>
CopyStatus copy_all(InputModule& module, const ConvMap& map, RowAppender& rows,
                    std::string_view routine, Save save) {
  // Must be asked before the first record is read, since afterwards an empty module could not be
  // told from one read to its end.
  if (module.at_end()) return CopyStatus::empty;
  // One copier serves the whole module, because it gathers the greatest number of rounds over all
  // records for the report at the end.
  RecordCopier copier(module.ddr(), map);
  while (const iso8211::Record* record = module.next(routine, copying)) {
    rows.clear();
    // Stops at the first record that fails. Rows written before it remain in the table, and the
    // report on left-out rounds is not made.
    if (copier.copy(*record, rows.row()) != Status::ok) return CopyStatus::not_converted;
    if (!save(*record)) return CopyStatus::not_saved;
  }
  copier.report_left_out(routine);
  return status_at_end(module);
}

/// The first subfield of that label in any field.
std::optional<iso8211::Subfield> find_label(const iso8211::Record& record, std::string_view label) {
  for (const iso8211::Field& field : record.fields()) {
    if (std::optional<iso8211::Subfield> subfield = field.find(label)) return subfield;
  }
  return std::nullopt;
}

// Nothing when the record has no RCID, or one that gives no integer.
std::optional<std::int64_t> record_id_of(const iso8211::Record& record) {
  const std::optional<iso8211::Subfield> id = find_label(record, "RCID");
  return id ? integer_of(*id) : std::nullopt;
}

/// What became of the item of one subfield.
enum class EntryItem { defined, ignored, lost, failed };

/// Where the items of a module's subfields come from.
struct ItemSources {
  const ItemRules& rules;
  const ConvCtrl& control;
  const StoredItems& stored_items;
  std::string_view module_name;
};

/// Defines the item of `entry` in `table`, unless the rules ignore its subfield: lost when the
/// table cannot take it, failed when the table fails.
EntryItem define_entry_item(TableHandle table, XrefEntry& entry, const ItemSources& sources,
                            NamLst& to_index) {
  const LabelDefinition& label = entry.label;
  // A mark set earlier is kept; the control file and the rules can add to it but not take it away.
  entry.ignored =
      entry.ignored || ccf_ignorelabel(sources.control, label.tag, label.label) ||
      std::ranges::any_of(sources.rules.ignored, [&](auto& name) { return names(name, label); });
  if (entry.ignored) return EntryItem::ignored;

  const bool holds_item = label.tag == "ATTP" || label.tag == "ATTS";
  // Only these two fields hold items that once came from a table, so only for them is a stored
  // definition looked up.
  const ItemDefinition* stored =
      holds_item ? sources.stored_items.aidf_item_def(sources.module_name, label.label) : nullptr;
  const std::optional<ItemDefinition> item =
      item_for(entry, stored, sources.rules, sources.control);
  const AddItemStatus added = item ? dabl_add_item(table, *item) : AddItemStatus::bad_definition;
  // An entry for which no item could be made is merely lost. When there was an item and the table
  // reports neither that it was added nor that its name was taken, the whole definition fails.
  if (item && !is_added_or_taken(added)) return EntryItem::failed;
  // A name already taken counts as lost: of two entries that give the same item, the first keeps
  // it and the second is not copied, so it cannot overwrite the first.
  entry.ignored = added != AddItemStatus::ok;
  if (entry.ignored) return EntryItem::lost;

  // The item just added is the last ordinary one, so the count of ordinary items is its number. It
  // is read back from the table because the copier needs its descriptor there, not the definition
  // that was handed in.
  entry.item = IRDITM(table, DABFTI(table).ordinary);
  if (item->indexed) to_index.push_back(entry.item->name);
  return EntryItem::defined;
}

}  // namespace

// Widths matter only where the label leaves them open. If every label has a fixed width, leaving
// aside the record identifier, the module is not read at all and the measured widths stay as they
// were.
Status scan_max_data_len(InputModule& module, ConvMap& map) {
  const bool all_fixed = std::ranges::all_of(map.entries, [](const XrefEntry& entry) {
    return entry.label.width > 0 || entry.label.tag == iso8211::record_identifier_tag;
  });
  if (all_fixed) return Status::ok;
  return measure(module, map, "scan_max_data_len", [](const iso8211::Record&) {});
}

Result<ModuleScan> scan_module(InputModule& module, ConvMap& map) {
  const iso8211::Ddr& ddr = module.ddr();
  ReferencedModules attributes;
  std::vector<std::size_t> most_rounds(ddr.fields.size());
  std::vector<std::size_t> rounds(ddr.fields.size());
  const auto count = [&](const iso8211::Record& record) {
    attributes.note(record, "ATID");
    for (const iso8211::Field& field : record.fields()) {
      const std::size_t index = field_index(ddr, field);
      // Adds this occurrence to the record's count and compares the new sum. A field that occurs
      // three times in a record with one round each reaches 3, just like a single occurrence with
      // three rounds.
      most_rounds[index] = std::max(most_rounds[index], rounds[index] += rounds_of(field));
    }
    // Only the counts that this record touched go back to zero, which is enough because the others
    // are zero already.
    for (const iso8211::Field& field : record.fields()) {
      rounds[field_index(ddr, field)] = 0;
    }
  };
  if (measure(module, map, "scan_module", count) != Status::ok) return Status::failed;

  ModuleScan scan{.attribute_modules = attributes.names()};
  for (std::size_t i = 0; i < ddr.fields.size(); ++i) {
    const iso8211::FieldDescription& field = ddr.fields[i];
    // A field that the DDR declares as repeating is listed as soon as it occurs at all, even with
    // one round. Any other field must reach at least two rounds in some record.
    if (!field.labels.empty() && most_rounds[i] > (field.repeating ? 0 : 1)) {
      scan.repetitions.push_back({field.tag, most_rounds[i]});
    }
  }
  return scan;
}

// Gives back the names of the items to be indexed and fills in the map on the way. After a failure
// the table may already hold some of the items.
Result<NamLst> lab2itm_tbldef(TableHandle table, ConvMap& map, const ItemRules& rules,
                              const Transfer& transfer, const InputModule& module) {
  // Stands in when the rules bring no control file, so that the lookups below need no null check.
  const ConvCtrl no_control;
  const ConvCtrl& control = rules.control != nullptr ? *rules.control : no_control;
  const std::string module_name = stored_module_name(transfer, module);
  const StoredItems no_items;
  const StoredItems& stored_items = module_name.empty() ? no_items : transfer.stored_items;

  NamLst to_index;
  bool lost = false;
  for (XrefEntry& entry : map.entries) {
    const EntryItem defined =
        define_entry_item(table, entry, {rules, control, stored_items, module_name}, to_index);
    if (defined == EntryItem::failed) return Status::failed;
    lost = lost || defined == EntryItem::lost;
  }

  // Every subfield is reported before the table is refused.
  if (lost && rules.lost == LostSubfields::refused) return Status::failed;
  // Items added by the control file follow those of the module and are in no map entry, so the
  // copy leaves them blank. A name that the table already has is no error here.
  for (const Statement* statement :
       all_statements(StatementCode::add_item, control.importing.globals)) {
    const std::optional<ItemDefinition> item = additm2itmrec(*statement);
    if (item && !is_added_or_taken(dabl_add_item(table, *item))) return Status::failed;
  }
  // Redefinitions come last, when the ordinary items they lie over are in the table.
  Result<std::vector<std::string>> redefined = stored_items.add_redefinitions(module_name, table);
  if (!redefined) return redefined.error();
  for (std::string& name : *redefined) {
    to_index.push_back(std::move(name));
  }
  return to_index;
}

// Takes the entries as they are after the items have been defined. It keeps views into the map, so
// the map must stay alive and unchanged as long as the copier is used.
RecordCopier::RecordCopier(const iso8211::Ddr& ddr, const ConvMap& map)
    : ddr_(ddr),
      entries_(entries_by_field(ddr, std::span(map.entries))),
      used_(entries_.size()),
      most_used_(entries_.size()) {}

Status RecordCopier::copy(const iso8211::Record& record, Record& row) {
  for (const iso8211::Field& field : record.fields()) {
    // Starts the count afresh for each record; the fields that this record lacks are not looked
    // at.
    used_[field_index(ddr_, field)] = 0;
  }
  for (const iso8211::Field& field : record.fields()) {
    const std::size_t index = field_index(ddr_, field);
    if (entries_[index].empty()) {
      INFORM(" Field %1% has no subfield labels.", field.tag());
      return Status::failed;
    }
    // A field that occurs again goes on with the entries of the next round.
    const auto entries = entries_[index].subspan(std::min(used_[index], entries_[index].size()));
    // With 2 labels and 4 entries, the first occurrence of a field uses entries 0 and 1, the
    // second 2 and 3. A third finds none left and is not copied, but still brings the count to 6,
    // by which the report knows of it.
    used_[index] += rounds_of(field) * field.description->labels.size();

    most_used_[index] = std::max(most_used_[index], used_[index]);

    // Bounded by both sides: surplus subfields have no item to go into, and missing ones leave
    // their items blank.
    for (std::size_t i = 0; i < std::min(entries.size(), field.subfield_count()); ++i) {
      const std::optional<ItemDefinition>& item = entries[i].item;
      if (entries[i].ignored || !item) continue;
      if (lab2itm_cpy(field.subfield(i), item->descriptor(), item->name, row) != Status::ok) {
        return Status::failed;
      }
    }
  }
  return Status::ok;
}

void RecordCopier::report_left_out(std::string_view routine) const {
  for (std::size_t index = 0; index < entries_.size(); ++index) {
    const std::size_t labels = ddr_.fields[index].labels.size();
    // Fields without labels are passed over first, as the message divides by that number. With 4
    // entries, 2 labels and a count of 6, it says that the table holds 2 of up to 3 rounds.
    if (labels == 0 || most_used_[index] <= entries_[index].size()) continue;
    INFORM(
        " %1%: The table holds %2% of up to %3% rounds of field %4% in a record; the others are "
        "left out.",
        routine, entries_[index].size() / labels, most_used_[index] / labels,
        ddr_.fields[index].tag);
  }
}

CopyStatus label_to_item_cpy(InputModule& module, const ConvMap& map, TableHandle table) {
  RowAppender rows(table);
  return copy_all(module, map, rows, "label_to_item_cpy",
                  [&](const iso8211::Record&) { return rows.write(); });
}

// Searches forward from the module's current position, writes only the first record with that id
// and leaves the module just behind it. A record that lies before the position is not found.
CopyStatus label_to_item_cpy_rec(InputModule& module, const ConvMap& map, TableHandle table,
                                 std::int64_t record_id, int row_number) {
  while (const iso8211::Record* record = module.next("label_to_item_cpy_rec", copying)) {
    // A record without an id compares unequal to any number and is passed over.
    if (record_id_of(*record) != record_id) continue;
    RowAppender rows(table, row_number);
    RecordCopier copier(module.ddr(), map);
    if (copier.copy(*record, rows.row()) != Status::ok) return CopyStatus::not_converted;
    copier.report_left_out("label_to_item_cpy_rec");
    return rows.write() ? CopyStatus::ok : CopyStatus::not_saved;
  }
  if (module.failed()) return status_at_end(module);
  INFORM(" label_to_item_cpy_rec: Unexpected End Of Module (rec %1%).", row_number);
  return CopyStatus::cut_short;
}

// Each record becomes as many rows as its text needs lines. If no active character item has that
// name, each record gives one row as in the plain copy.
CopyStatus label_to_item_split(InputModule& module, const ConvMap& map, TableHandle table,
                               std::string_view item) {
  const auto split = std::ranges::find_if(map.entries, [&](const XrefEntry& entry) {
    return !entry.ignored && entry.item && entry.item->name == item &&
           entry.item->type == ItemType::character;
  });
  // The text goes into the table as lines of the item's width, so it is not stored whole first.
  ConvMap copied = map;
  // Marked in the copy only: `split` still points into the caller's map, whose entry supplies the
  // label and the item for the lines.
  if (split != map.entries.end()) copied.entries[split - map.entries.begin()].ignored = true;
  RowAppender rows(table);
  return copy_all(module, copied, rows, "label_to_item_split", [&](const iso8211::Record& record) {
    const std::optional<iso8211::Subfield> text =
        split != map.entries.end() ? record.find(split->label.tag, split->label.label)
                                   : std::nullopt;
    // A record without text still gets its one row, so its other values are not lost.
    if (!text || is_blank(text->value)) return rows.write();
    return rows.write_lines(split->item->descriptor(), trim_right(text->value));
  });
}

// Here the main table keeps one row per record, and the lines go to a second table that refers
// back to the record by RCID.
CopyStatus label_to_item_split2(InputModule& module, const ConvMap& map, TableHandle table,
                                const TableName& lines, std::string_view label) {
  constexpr int line_width = 65;
  const auto definitions = std::to_array<ItemDefinition>(
      {{"RCID", ItemType::binary, 4, 4},
       {std::string(label), ItemType::character, line_width, line_width}});
  // An existing table of lines is left as it is, and only the main table is filled.
  if (table_exists(lines)) {
    INFORM(" DABL file <%1%> already exists.", lines.name);
    return label_to_item_cpy(module, map, table);
  }
  Table line_table = DABDEF(lines, definitions);
  if (!line_table) {
    INFORM(" Error opening DABL file <%1%> ", lines.name);
    return CopyStatus::not_saved;
  }

  // Read back from the new table in the order of `definitions`: the id first, the text second.
  const ItemDescriptor id_item = items_of(*line_table)[0].descriptor();
  const ItemDescriptor text_item = items_of(*line_table)[1].descriptor();
  RowAppender rows(table);
  RowAppender line_rows(*line_table);
  const auto save = [&](const iso8211::Record& record) {
    const std::optional<iso8211::Subfield> text = find_label(record, label);
    // A record without a usable id gets 0, so its lines are still written.
    const auto id = static_cast<double>(record_id_of(record).value_or(0));
    if (line_rows.row().set(id_item, id) != EncodeStatus::ok) {
      INFORM(" DABL item %1% encode error. ", "RCID");
      return false;
    }
    // The row of the main table goes first, and lines follow only when that succeeded. The id set
    // above stays in the line row and is repeated for each line.
    return rows.write() && (!text || line_rows.write_lines(text_item, trim_right(text->value)));
  };
  const CopyStatus status = copy_all(module, map, rows, "label_to_item_split2", save);
  // The table is closed whatever the copy gave, and a failure to close replaces even a good
  // status, since the lines may then not be stored.
  return line_table.close() == Status::ok ? status : CopyStatus::not_saved;
}

}  // namespace zor::sdts
