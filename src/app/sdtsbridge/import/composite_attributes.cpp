/*
 * Makes and fills the attribute tables of composites and ties them to the attribute modules that
 * their records refer to. begin_composite_table picks the source: in our own transfers an opened
 * attribute module when there is one, otherwise a new table whose rows take the record's id and
 * its reference. CompositeRows hides that choice behind begin, row, write and finish, called in
 * that order. The names of foreign attribute modules gather while rows are made, so those modules
 * are imported and related only in finish.
 */
#include "app/sdtsbridge/import/composite_attributes.h"

#include <utility>

#include "app/sdtsbridge/import/attribute_modules.h"
#include "app/sdtsbridge/import/own_attributes.h"
#include "app/sdtsbridge/transfer/relates.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/item.h"
#include "support/text.h"

namespace zor::sdts {

CompositeAttributes::CompositeAttributes(ImportJob& job, FeatureClass feature_class,
                                         std::string subclass, std::string_view one_to_many,
                                         std::string composite, std::string_view table_cover)
    : job_(&job),
      class_(feature_class),
      subclass_(std::move(subclass)),
      one_to_many_(one_to_many),
      composite_(std::move(composite)),
      table_cover_(table_cover.empty() ? job.cover : std::string(table_cover)) {}

Status CompositeAttributes::create(bool with_modn_id) {
  table_ = DABCAT(table_cover_, class_, subclass_);
  if (!table_) return Status::failed;
  if (!with_modn_id) return Status::ok;
  const ItemDefinition modn_id{std::string(record_key), ItemType::binary, 4, 5, 0};
  return status_of(DABADI(*table_, modn_id) == AddItemStatus::ok);
}

// The names gather in modules_ across calls, upper-cased so that case makes no second module. If
// record 1 refers to AP01 and record 2 to AP02, the call for record 2 fails.
Result<std::int64_t> CompositeAttributes::modn_id(const iso8211::Record& record, std::int64_t id) {
  read_references(record, "ATID", references_);
  for (const Reference& reference : references_) {
    AddNew_NamLst(upper(reference.module), modules_);
    id = reference.record;
  }
  if (modules_.size() > 1) {
    WARN(one_to_many_, composite_);
    return Status::failed;
  }
  return id;
}

// A table without the item counts as success, because create adds MODN_ID only when asked to.
bool CompositeAttributes::put_modn_id(Record& row, std::int64_t id) const {
  return !DABEXI(*table_, record_key) || put(row, *table_, record_key, static_cast<double>(id));
}

// The table is closed before any import, so a failed close leaves nothing related. Without
// references modules_ is empty and the loop does nothing.
Status CompositeAttributes::finish() {
  if (table_.close() != Status::ok) return Status::failed;
  for (const std::string& module : modules_) {
    bool existed = false;
    if (imp_attr_primary(*job_, job_->cover, class_, subclass_, module, existed) != Status::ok)
      return Status::failed;
    job_->transfer.relates.relx_modn(job_->cover, feature_table_extension(class_, subclass_),
                                     module);
  }
  return Status::ok;
}

Status begin_composite_table(ImportJob& job, InputModule& composite, AttributeTarget own_target,
                             std::optional<OwnAttributes>& own, CompositeAttributes& foreign) {
  if (job.transfer.is_own()) {
    auto opened = OwnAttributes::open(job, composite, std::move(own_target), "");
    // An error ends here, but a result that holds nothing leaves `own` empty, and the composite
    // goes on to `foreign`.
    if (!opened) return Status::failed;
    if (*opened) own.emplace(std::move(**opened));
  }
  if (own) return Status::ok;
  if (foreign.create(f123_seek_fld(composite.ddr(), "ATID")) != Status::ok) {
    INFORM(" Error creating the table of composite %1%.", ENAME(composite.path()));
    return Status::failed;
  }
  return Status::ok;
}

CompositeRows::CompositeRows(ImportJob& job, const AttributeTarget& target, std::string_view name,
                             std::string_view one_to_many)
    : foreign_(job, target.feature_class, target.subclass, one_to_many, std::string(name),
               target.cover),
      subclass_(target.subclass) {}

Result<CompositeRows> CompositeRows::begin(ImportJob& job, InputModule& composite,
                                           std::string_view name, AttributeTarget target,
                                           std::string_view one_to_many) {
  CompositeRows rows(job, target, name, one_to_many);
  if (begin_composite_table(job, composite, std::move(target), rows.own_, rows.foreign_) !=
      Status::ok) {
    return Status::failed;
  }
  return rows;
}

Record* CompositeRows::row(const iso8211::Record& record, std::int64_t id) {
  if (own_) {
    return own_->next(record) ? &own_->row() : nullptr;
  }
  const Result<std::int64_t> modn_id = foreign_.modn_id(record, id);
  if (!modn_id) return nullptr;
  // Both ids wait here until write, because the caller fills the row between the two calls.
  id_ = id;
  modn_id_ = *modn_id;
  row_ = DABIBF(foreign_.table());
  return &row_;
}

Status CompositeRows::write(std::int32_t number, std::string_view failure, bool filled) {
  if (own_) return filled ? own_->write(number) : Status::failed;
  const TableHandle table = foreign_.table();
  // The chain stops at the first failing step, so the row is written only once both ids are in,
  // and one message covers every cause. For a subclass LAKE the id goes into LAKE-ID.
  if (filled && put(row_, table, subclass_ + "-ID", static_cast<double>(id_)) &&
      foreign_.put_modn_id(row_, modn_id_) && DABPUT(table, number, row_) == Status::ok) {
    return Status::ok;
  }
  INFORM(failure, subclass_, number);
  return Status::failed;
}

}  // namespace zor::sdts
