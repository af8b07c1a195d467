/*
 * Carries the steps that writers of spatial objects share, from opening a feature table to
 * cataloguing the finished modules. A writer opens its table, plans the attributes, builds an
 * object map to match, creates both modules together and writes its records. It then calls finish,
 * which closes each module before listing it and links the objects to what they refer to. Whether
 * there are attributes is settled at the planning step and must be the same in the map and in the
 * modules created.
 */
#include "app/sdtsbridge/export/object_modules.h"

#include <utility>

#include "app/sdtsbridge/control/queries.h"
#include "app/sdtsbridge/tables/tables.h"
#include "app/sdtsbridge/transfer/cross_references.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "support/text.h"

namespace zor::sdts {

void add_reference(ExportJob& job, ModuleRef from, ModuleRef to) {
  job.transfer.cross_references.add_xref_pair(
      {std::string(from.name), std::string(from.type), std::string(to.name), std::string(to.type)});
}

// Items are named after the subclass where the feature class has them, else after the stem of the
// table's name. The owner and the table are both made from name_, so name_ has to be declared
// before them in the class.
FeatureTable::FeatureTable(std::string_view cover, FeatureClass feature_class,
                           std::string_view subclass, std::string_view cannot_open)
    : name_(DABCOV(DABZOR(cover), feature_class, subclass)),
      owner_(has_subclasses(feature_class) ? subclass : name_.stem()),
      table_(dabl_open(name_)) {
  if (!table_) FATAL(cannot_open, EJOIN(name_.directory, lower(name_.name)));
  row_ = DABIBF(*table_);
  number_item_ = identifier(IdentifierItem::internal_number);
}

ItemDescriptor FeatureTable::item(std::string_view name) const {
  // An item that the table lacks comes back as an empty descriptor, not as a failure.
  return DABEXI(*table_, name).value_or(ItemDescriptor{});
}

ItemDescriptor FeatureTable::identifier(IdentifierItem kind) const {
  return item(FATITM(owner_, kind));
}

Status FeatureTable::read_feature(std::int32_t number, std::string_view missing,
                                  std::string_view mismatch) {
  const bool is_there = read(number);
  // The row holds a number to compare only if the read succeeded, hence the order of the tests.
  // Record 7 whose own number item says 9 is a mismatch, and the message names 7.
  if (is_there && own_number() == number) return Status::ok;
  WARN(is_there ? mismatch : missing, number);
  return Status::failed;
}

Result<std::optional<FeatureTable>> open_feature_table(std::string_view cover,
                                                       FeatureClass feature_class,
                                                       std::string_view empty) {
  std::optional<FeatureTable> table;
  // There are three outcomes: no table succeeds with an empty optional, a table with records is
  // returned open, and one without records fails with the caller's message.
  if (DABEAT(cover, feature_class) && table.emplace(cover, feature_class).empty()) {
    NONFTL(empty);
    return Status::failed;
  }
  return table;
}

std::optional<ModulePlan> plan_attributes(ExportJob& job, const std::optional<FeatureTable>& table,
                                          FeatureClass feature_class, std::string_view module,
                                          const WriteTexts& texts) {
  // Having no attributes is no failure; the caller sees the empty plan and leaves the attribute
  // module out.
  if (!table || class_ignored(job.control, feature_class)) return std::nullopt;
  // The table's name becomes the comment, which finish passes on to list_attributes, where it
  // finds the relates to update.
  return ModulePlan{
      std::string(module),
      cc_attr_xrefmap(table->as_module(job, module), feature_class, job.attribute_cover), texts,
      table->name().name};
}

ConvMap object_map(const ModuleLayout& layout, bool has_attributes) {
  ConvMap map = cc_bld_labmap(layout);
  // Writers can then name ATID in each record without asking whether there are attributes.
  if (!has_attributes) map.leave_out("ATID");
  return map;
}

void announce(std::string_view what, bool has_attributes) {
  INFORM(has_attributes ? " Creating %1% and Attribute Primary module... " : " Creating %1% ... ",
         what);
}

Result<ObjectModules> ObjectModules::create(ExportJob& job, ModulePlan objects,
                                            std::optional<ModulePlan> attributes, Creation order) {
  // The map and the comment are moved out of the plan, so each plan can be begun only once.
  const auto begin = [&](ModulePlan& plan) -> std::optional<Part> {
    auto module = OutputModule::create(job.transfer, plan.name, std::move(plan.map), plan.texts);
    if (!module) return std::nullopt;
    return Part{*std::move(module), std::move(plan.comment)};
  };
  std::optional<Part> attribute_part;
  // The order affects only which module is created first. If the second cannot be created, the
  // first is dropped without being listed.
  if (attributes && order == Creation::attributes_first) {
    attribute_part = begin(*attributes);
    if (!attribute_part) return Status::failed;
  }
  std::optional<Part> object_part = begin(objects);
  if (!object_part) return Status::failed;
  if (attributes && order == Creation::objects_first) {
    attribute_part = begin(*attributes);
    if (!attribute_part) return Status::failed;
  }
  ObjectModules modules(job, *std::move(object_part));
  modules.attributes_ = std::move(attribute_part);
  return modules;
}

Status ObjectModules::finish(const ObjectListing& listing) {
  if (objects_.module.close() != Status::ok) return Status::failed;
  ModuleEntry objects = objects_.module.entry();
  objects.comment = objects_.comment;
  objects.address_count = listing.address_count;
  // The entry is passed as a copy, because its name and type are needed for the references below.
  job_->list_objects(objects);
  for (const ModuleRef other : listing.refers_to) {
    add_reference(*job_, {objects.name, objects.type}, other);
  }
  if (!attributes_) return Status::ok;

  // By now the object module is listed, so a failure here leaves it in the catalogue without its
  // attributes, and the caller must treat the whole step as failed.
  if (attributes_->module.close() != Status::ok) return Status::failed;
  ModuleEntry attributes = attributes_->module.entry();
  attributes.comment = attributes_->comment;
  // When the listing gives no aggregate, list_attributes enters the module for every layer.
  attributes.aggregate = listing.attribute_aggregate;
  job_->list_attributes(attributes);
  add_reference(*job_, {objects.name, objects.type}, {attributes.name, attributes.type});
  return Status::ok;
}

}  // namespace zor::sdts
