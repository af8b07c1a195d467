/*
 * Keeps the list of relates between the tables of a coverage, saves it to a table and reads it
 * back, and turns it into cross references between modules. On export, relx_fid_dabl gathers the
 * relates and f173_relxsav or relx_to_catx passes them on; relx_set_module must have named the
 * modules before relx_to_catx can make use of a row. The saved table holds only the relate's name
 * and its two tables, so f173_relxrd fetches the item from the relate file. exp_ne01_rcid works
 * without the list and asks the relate file directly.
 */
#include "app/sdtsbridge/transfer/relates.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "app/sdtsbridge/modules/names.h"
#include "app/sdtsbridge/tables/join_tables.h"
#include "app/sdtsbridge/tables/tables.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/staging.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/relates.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

constexpr std::string_view list_extension = "relx";

std::string in_relate_form(const TableName& table) { return '!' + upper(table.name); }

/// The bare name of a table that is given by a path or in the form of a relate.
std::string bare_name(std::string_view table) {
  // With neither sign present, find_last_of gives npos, and adding 1 wraps it to 0, so the whole
  // name is kept. "!ROADS.AAT" and "/data/roads.aat" both become "ROADS.AAT".
  return upper(table.substr(table.find_last_of("!/") + 1));
}

/// A relate that the library refuses is recorded all the same.
void define_relate(const RecordedRelate& relate, std::string_view related_item) {
  static_cast<void>(relputC({.name = relate.name,
                             .table = relate.to.table,
                             .item = relate.item,
                             .relate_item = std::string(related_item)}));
}

std::array<ItemDefinition, 3> list_items(std::span<const RecordedRelate> relates) {
  constexpr int table_width = 128;
  int name_width = 8;
  for (const RecordedRelate& relate : relates) {
    // Keeps a running maximum between 8 and 128: names of 5 and 12 characters give a width of 12,
    // and one of 200 gives 128. The lower bound cannot pass the upper one, which std::clamp
    // requires.
    name_width = std::clamp(static_cast<int>(relate.name.size()), name_width, table_width);
  }
  return {{{"RELATION", ItemType::character, name_width, name_width},
           {"FROM_TABLE", ItemType::character, table_width, table_width},
           {"TO_TABLE", ItemType::character, table_width, table_width}}};
}

}  // namespace

// Compares exactly, case included, so the tables must be given in the form in which they were
// recorded, such as that of in_relate_form.
const RecordedRelate* RelateList::relx_find(std::string_view name, std::string_view from_table,
                                            std::string_view to_table) const {
  const auto found = std::ranges::find_if(rows_, [&](const RecordedRelate& relate) {
    return relate.name == name && relate.from.table == from_table && relate.to.table == to_table;
  });
  return found == rows_.end() ? nullptr : &*found;
}

bool RelateList::f173_relxput(RecordedRelate relate) {
  if (relate.name.empty() || relate.from.table.empty() || relate.to.table.empty()) {
    INFORM(" f173_relxput: invalid input arguments. ");
    return false;
  }
  // The first record of a relate stays and a repeated one is refused. The caller gets the same
  // false as for an empty argument, but no message.
  if (relx_find(relate.name, relate.from.table, relate.to.table) != nullptr) return false;
  rows_.push_back(std::move(relate));
  return true;
}

void RelateList::relx_put_pair(const TableKey& from, const TableKey& to) {
  // The relate takes its name from the extension of the table it leads to, in upper case.
  RecordedRelate relate{upper(to.extension),
                        {in_relate_form(coverage_table(from.cover, from.extension))},
                        {in_relate_form(coverage_table(to.cover, to.extension))},
                        std::string(from.item)};
  // define_relate reads `relate`, so it has to come before the move. The relate is defined even if
  // the list already has it and refuses the second record.
  define_relate(relate, to.item);
  f173_relxput(std::move(relate));
}

// Records a chain: from the feature table to the join table, and from there to each module's
// table. A feature class without a join table leaves the list as it is.
void RelateList::relx_fid_dabl(std::string_view cover, FeatureClass feature_class,
                               std::span<const JoinedModule> modules,
                               std::optional<std::string_view> source_cover) {
  const std::optional<std::string_view> join = f173_join_name(feature_class);
  if (!join) return;
  const TableName coverage = DABZOR(cover);
  // The identifier is named after the source coverage when one is given, so "roads" makes
  // "ROADS_ID"; otherwise it is the user identifier of `cover` itself. The same item serves on
  // both sides of the first relate.
  const TableName features = DABCOV(coverage, feature_class);
  const std::string id =
      source_cover ? upper(*source_cover) + "_ID" : FATITM(coverage.name, IdentifierItem::user_id);
  relx_put_pair({cover, features.extension(), id}, {cover, *join, id});

  for (const JoinedModule& module : modules) {
    if (!module.related_already) {
      relx_modn(cover, *join, module.name);
      continue;
    }
    // A module that is related already is only put on the list; no relate is defined for it here.
    f173_relxput({upper(module.name),
                  {in_relate_form(coverage.with_extension(*join))},
                  {in_relate_form(coverage.with_extension(module.name))},
                  "MODN_ID"});
  }
}

Status RelateList::f173_relxsav(std::string_view cover) {
  // With nothing to save, no table is made and one that exists is not looked at.
  if (rows_.empty()) return Status::ok;
  const TableName name = coverage_table(cover, list_extension);
  if (table_exists(name)) {
    INFORM(" DABL file <%1%> already exists.", name.name);
    return Status::failed;
  }
  Table table = DABDEF(name, list_items(rows_));
  if (!table) {
    INFORM(" f173_relxsav: Error opening DABL file <%1%> ", name.name);
    return Status::failed;
  }

  const std::span<const ItemDefinition> items = items_of(*table);
  Record row = DABIBF(*table);
  int number = 0;
  for (const RecordedRelate& relate : rows_) {
    // The indices follow the order of the items in list_items, so the two must be changed
    // together.
    const bool fits = row.set(items[0].descriptor(), relate.name) == EncodeStatus::ok &&
                      row.set(items[1].descriptor(), relate.from.table) == EncodeStatus::ok &&
                      row.set(items[2].descriptor(), relate.to.table) == EncodeStatus::ok;
    // Records are numbered from 1, and the number is raised before the test so that the message
    // names the row that failed. A value that could not be encoded stops the save before its
    // record is written.
    if (++number; !fits || DABPUT(*table, number, row) != Status::ok) {
      INFORM(" Error save DABL record %1%. ", number);
      return Status::failed;
    }
  }
  // The list is emptied only after each row has been put, so a failure above leaves it whole in
  // memory.
  rows_.clear();
  return table.close();
}

Result<int> RelateList::f173_relxrd(std::string_view cover) {
  if (is_blank(cover)) return 0;
  const TableName name = coverage_table(cover, list_extension);
  const Table table = DABOPN(name);
  // A list that is there but cannot be read is no list that is missing.
  if (!table) {
    if (is_damaged_table(name)) return Status::failed;
    return 0;
  }
  // relgetC below looks relates up in the file chosen here, so this has to come before the loop.
  if (relsetC(relate_file_of(cover)) != Status::ok) return Status::failed;

  const std::size_t listed_before = rows_.size();
  int count = 0;
  TableRows rows(*table);
  for (; rows.next(); ++count) {
    RecordedRelate relate{
        rows.text("RELATION"), {rows.text("FROM_TABLE")}, {rows.text("TO_TABLE")}};
    // A relate that the file does not define is still listed, with its item left unset.
    if (const std::optional<Relate> defined = relgetC(relate.name)) {
      relate.item = defined->item;
    } else {
      INFORM(" relxrd: Relate name %1% on found.", relate.name);
    }
    rows_.push_back(std::move(relate));
  }
  // The loop ends in the same way at the last row and at a read error, so the error has to be
  // asked for. The rows added by this call are then dropped, and those listed before it remain.
  if (rows.failed()) {
    rows_.resize(listed_before);
    return Status::failed;
  }
  return count;
}

void RelateList::relx_set_module(std::string_view table, std::string_view module,
                                 std::string_view type) {
  const std::string name = bare_name(table);
  for (RecordedRelate& relate : rows_) {
    // The `to` side is only a candidate here and is tested on the next line. A row is filled in on
    // one side at most, the `from` side if that fits.
    RelateSide& side = bare_name(relate.from.table) == name ? relate.from : relate.to;
    if (bare_name(side.table) != name) continue;
    side.module = module;
    side.type = type;
  }
}

// The relate's item becomes the comment of the cross reference. A row with a side that has no
// module or type is refused by add_xref_pair, and the refusal is ignored here. Of several relates
// between the same two modules the last one remains, since each replaces the one before.
void RelateList::relx_to_catx(CrossReferences& cross_references) const {
  for (const auto& [name, from, to, item] : rows_) {
    cross_references.add_xref_pair({from.module, from.type, to.module, to.type, item});
  }
}

void RelateList::relx_print() const {
  int position = 0;
  for (const auto& [name, from, to, item] : rows_) {
    // Printed as 1 once either side has been given a module, and as 0 otherwise.
    const bool matched = !from.module.empty() || !to.module.empty();
    MESLIN(fmt::format(" ({:2}) {:d} <{}> <{}> ", position++, matched, name, item));
    MESLIN(fmt::format("\t fr: <{}> {} {} ", from.table, from.module, from.type));
    MESLIN(fmt::format("\t to: <{}> {} {} ", to.table, to.module, to.type));
  }
}

std::string relate_file_of(std::string_view cover) {
  // Beside the coverage under its own name, also while the coverage is still being made.
  return ANAME(EEXTND(visible_path(ANAME(cover, PathCode::dataset)), "rel"), PathCode::file);
}

// Finds the module whose table the join table is related to by RCID. An empty string means that
// there is no such relate, which is not an error; failure is kept for a related table whose
// extension will not do as a module name.
Result<std::string> exp_ne01_rcid(std::string_view cover, FeatureClass feature_class) {
  const std::optional<std::string_view> join = f173_join_name(feature_class);
  const std::string file = relate_file_of(cover);
  if (!join || !aexistC(file) || relsetC(file) != Status::ok) return "";

  const std::optional<Relate> relate = relgetC(*join);
  // Only a relate that leads to RCID from an item of another name counts; one with RCID on both
  // sides is passed over.
  if (!relate || !equal_ignoring_case(relate->relate_item, "RCID") ||
      equal_ignoring_case(relate->item, "RCID")) {
    return "";
  }
  const std::string module(DABPTH(relate->table).extension());
  if (!check_module_name(module)) return Status::failed;
  return module;
}

}  // namespace zor::sdts
