#include "app/sdtsbridge/import/own_attributes.h"

#include <utility>

#include "app/sdtsbridge/import/attribute_modules.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/ordering.h"
#include "support/text.h"

namespace zor::sdts {

bool put(Record& row, TableHandle table, std::string_view item, double value) {
  const std::optional<ItemDescriptor> descriptor = DABEXI(table, item);
  if (descriptor && row.set(*descriptor, value) == EncodeStatus::ok) return true;
  INFORM(" DABL item %1% encode error. ", item);
  return false;
}

OwnAttributes::OwnAttributes(ImportJob& job, InputModule module, FeatureClass feature_class,
                             std::string_view cover)
    : job_(&job),
      module_(std::move(module)),
      class_(feature_class),
      cover_(cover.empty() ? job.cover : std::string(cover)),
      id_label_(upper(cover_ == job.point_cover ? job.transfer.point_source.name
                                                : job.transfer.source.name) +
                "_ID") {}

Result<std::optional<OwnAttributes>> OwnAttributes::open(ImportJob& job, InputModule& objects,
                                                         FeatureClass feature_class,
                                                         std::string_view own_module,
                                                         std::string_view cover) {
  if (!f123_seek_fld(objects.ddr(), "ATID")) return std::optional<OwnAttributes>();
  const iso8211::Reader::Position start = objects.reader().position();
  const iso8211::Record* first = objects.next();
  std::string attribute_module = first ? std::string(trim(text_of(*first, "ATID", "MODN"))) : "";
  objects.reader().restore(start);
  if (first != nullptr && attribute_module.empty()) {
    INFORM(" Error reading subfield ATID->MODN from record 1.");
  }

  auto module = open_module(find_catd_mod(job.transfer, own_module), {"OwnAttributes"});
  if (!module) return Status::failed;
  std::optional<OwnAttributes> attributes(
      OwnAttributes(job, *std::move(module), feature_class, cover));
  if (attributes->define(attribute_module.empty() ? own_module : attribute_module) != Status::ok)
    return Status::failed;
  return attributes;
}

Status OwnAttributes::define(std::string_view attribute_module) {
  attribute_module_ = attribute_module;
  map_ = cc_ddr_xrefmap(module_.ddr());
  if (scan_max_data_len(module_, map_) != Status::ok) return Status::failed;
  for (std::size_t i = 0; i < map_.entries.size() && i < 3; ++i)
    map_.entries[i].ignored = true;

  if (DABEAT(cover_, class_)) {
    INFORM(" Already exist cover.%1%.", feature_table_extension(class_));
    return Status::failed;
  }
  table_ = DABCAT(cover_, class_);
  if (!table_) {
    INFORM(" Error creating %1% feature attribute table.", upper(feature_table_extension(class_)));
    return Status::failed;
  }

  // The first subfield of ATTP carries the source coverage's user ids when it is named for them;
  // it becomes the new coverage's id item. Any other subfield is an attribute like the rest.
  XrefEntry* id = map_.cc_find_xrefmap("ATTP", "");
  const bool carries_ids = id != nullptr && equal_ignoring_case(id->label.label, id_label_);
  if (carries_ids) id->ignored = true;
  const ItemRules rules{.control = &job_->control};
  Result<NamLst> to_index = lab2itm_tbldef(*table_, map_, rules, job_->transfer, module_);
  if (!to_index) return Status::failed;
  to_index_ = *std::move(to_index);
  if (carries_ids) {
    id->ignored = false;
    const int ordinal = DABORD(*table_, upper(EFILE(cover_)) + "-ID");
    id->item = IRDITM(*table_, ordinal);
  }
  copier_.emplace(module_.ddr(), map_);
  row_ = DABIBF(*table_);
  return Status::ok;
}

bool OwnAttributes::next(const iso8211::Record& object) {
  row_ = DABIBF(*table_);
  current_ = module_.next();
  if (current_ == nullptr) return false;
  const std::optional<std::int64_t> referred = integer_of(object, "ATID", "RCID");
  const std::optional<std::int64_t> own = integer_of(*current_, "ATPR", "RCID");
  if (!referred) INFORM(" Error reading subfield ATID->RCID.");
  if (!own) INFORM(" Read %1%'s ATPR->RCID subfield fail.", ENAME(module_.path()));
  if (referred && own && *referred != *own) {
    INFORM(" Read %1% module and ATID->RCID value mismatch %2% %3%. ", ENAME(module_.path()),
           *referred, *own);
  }
  return true;
}

std::optional<std::int64_t> OwnAttributes::user_id() const {
  if (current_ == nullptr) return std::nullopt;
  return integer_of(*current_, "ATTP", id_label_);
}

Status OwnAttributes::write(std::int32_t number) {
  if (current_ != nullptr && copier_->copy(*current_, row_) != Status::ok) return Status::failed;
  if (DABPUT(*table_, number, row_) != Status::ok) {
    INFORM(" Error save DABL record %1%. ", number);
    return Status::failed;
  }
  return Status::ok;
}

Status OwnAttributes::finish() {
  if (module_.failed()) return Status::failed;
  static_cast<void>(catx_relput_fat(*job_, cover_, class_, "", attribute_module_));
  for (const std::string& item : to_index_) {
    if (inxitmC(*table_, item) != Status::ok) NONFTL(" Error building item index");
  }
  return table_.close();
}

}  // namespace zor::sdts
