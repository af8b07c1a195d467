/*
 * Collects the attribute references of features while their records are read, then imports and
 * relates the modules they name. prepare, alone or through feature_table, comes first, note
 * follows for each record, and finish comes last, since the list of modules is complete only then.
 * The References value given at construction decides whether ids go to an item of the feature
 * table, to a join table or nowhere.
 */
#include "app/sdtsbridge/import/foreign_attributes.h"

#include <algorithm>
#include <vector>

#include "app/sdtsbridge/import/attribute_modules.h"
#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/tables/tables.h"
#include "app/sdtsbridge/transfer/relates.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "support/text.h"

namespace zor::sdts {

// Without this call modn_item_ and join_ stay empty, and put_modn_id and note then succeed without
// storing any id.
Status ForeignAttributes::prepare(TableHandle features) {
  if (references_ == References::single) {
    const ItemDefinition modn_id{std::string(record_key), ItemType::binary, 4, 5, 0};
    if (dabl_add_item(features, modn_id) != AddItemStatus::ok) return Status::failed;
    modn_item_ = DABEXI(features, record_key);
  } else if (references_ == References::several) {
    join_ = JoinTable::dabl_join_tbl(cover_, class_);
    if (!join_) return Status::failed;
  }
  return Status::ok;
}

Table ForeignAttributes::feature_table(std::string_view cannot_create) {
  Table table = DABCAT(cover_, class_);
  if (!table) {
    INFORM(cannot_create);
    return {};
  }
  if (prepare(*table) != Status::ok) return {};
  return table;
}

Status ForeignAttributes::note(const iso8211::Record& record, std::int64_t feature_id) {
  if (references_ == References::none) {
    modn_id_ = 0;
    return Status::ok;
  }
  read_references(record, "ATID", scratch_);
  return note(scratch_, feature_id);
}

// The last reference wins in modn_id(): for records 7 and 9 it gives 9, while the join table gets
// a row for each. Names are put in upper case so that spellings differing only in case count as
// one module.
Status ForeignAttributes::note(std::span<const Reference> references, std::int64_t feature_id) {
  modn_id_ = 0;
  if (references_ == References::none) return Status::ok;
  for (const Reference& reference : references) {
    AddNew_NamLst(upper(reference.module), modules_);
    modn_id_ = reference.record;
    if (join_ && join_->append(feature_id, upper(reference.module), reference.record) != Status::ok)
      return Status::failed;
  }
  return Status::ok;
}

// True as well when there is no item, so callers need not test for one.
bool ForeignAttributes::put_modn_id(Record& row, std::int64_t modn_id) const {
  return !modn_item_ || row.set(*modn_item_, static_cast<double>(modn_id)) == EncodeStatus::ok;
}

// An import that fails ends the work at once; tables and relates made before it remain.
Status ForeignAttributes::finish() {
  if (join_ && join_->close() != Status::ok) return Status::failed;
  std::vector<JoinedModule> joined;
  const std::string features = feature_table_extension(class_);
  // What relates to the attribute tables: the features themselves, or their join table.
  const std::string source =
      references_ == References::several ? std::string(*f173_join_name(class_)) : features;
  for (const std::string& module : modules_) {
    // The points may share the attribute tables that the area coverage has already.
    if (cover_ != job_->cover && dabl_tbl_exists(job_->cover, module)) {
      // The table is related where it lies, not imported again, and stays out of `joined`.
      job_->transfer.relates.relx_put_pair({cover_, source}, {job_->cover, module});
      continue;
    }
    bool existed = false;
    if (imp_attr_primary(*job_, cover_, class_, "", module, existed) != Status::ok)
      return Status::failed;
    joined.push_back({module, existed});
  }
  // MODN_ID holds a record number without its module, so with two modules it could not tell which
  // table is meant, and no relate is made.
  if (references_ == References::single && joined.size() == 1) {
    job_->transfer.relates.relx_modn(cover_, features, joined.front().name);
  } else if (references_ == References::several) {
    job_->transfer.relates.relx_fid_dabl(cover_, class_, joined);
  }
  return Status::ok;
}

}  // namespace zor::sdts
