#include "app/sdtsbridge/import/composite_attributes.h"

#include <utility>

#include "app/sdtsbridge/import/attribute_modules.h"
#include "app/sdtsbridge/import/own_attributes.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "support/text.h"

namespace zor::sdts {

CompositeAttributes::CompositeAttributes(ImportJob& job, FeatureClass feature_class,
                                         std::string subclass, std::string_view table_cover)
    : job_(&job),
      class_(feature_class),
      subclass_(std::move(subclass)),
      table_cover_(table_cover.empty() ? job.cover : std::string(table_cover)) {}

Status CompositeAttributes::create(bool with_modn_id) {
  table_ = DABCAT(table_cover_, class_, subclass_);
  if (!table_) return Status::failed;
  if (!with_modn_id) return Status::ok;
  const ItemDefinition modn_id{std::string(record_key), ItemType::binary, 4, 5, 0};
  return status_of(DABADI(*table_, modn_id) == AddItemStatus::ok);
}

Result<std::int64_t> CompositeAttributes::modn_id(const iso8211::Record& record, std::int64_t id) {
  read_references(record, "ATID", references_);
  for (const Reference& reference : references_) {
    AddNew_NamLst(upper(reference.module), modules_);
    id = reference.record;
  }
  if (modules_.size() > 1) {
    WARN(" Import %1%: Do not support one to many relation. ", subclass_);
    return Status::failed;
  }
  return id;
}

bool CompositeAttributes::put_modn_id(Record& row, std::int64_t id) const {
  return !DABEXI(*table_, record_key) || put(row, *table_, record_key, static_cast<double>(id));
}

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

}  // namespace zor::sdts
