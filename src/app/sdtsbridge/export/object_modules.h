// What the writers of spatial and composite objects share: a module of objects, the attribute
// module that is written beside it record for record, and the table that feeds the latter.
//
//   auto modules = ObjectModules::create(job, {"PC01", map, texts}, attributes);
//   modules->objects().record(n)...field("ATID", "APPC", n).end();
//   if (modules->attributes() != nullptr) wr_ap_rec(*modules->attributes(), n, table.row());
//   modules->finish({.refers_to = ...});
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/sdtsbridge/conversion/attribute_maps.h"
#include "app/sdtsbridge/export/job.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/writing/output_module.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/result.h"
#include "support/status.h"

namespace zor::sdts {

struct ModuleRef {
  std::string_view name;
  std::string_view type;
};

inline constexpr ModuleRef node_module{"NO01", "PNTS"};
inline constexpr ModuleRef line_module{"LE01", "LINE"};
inline constexpr ModuleRef polygon_module{"PC01", "POLY"};

/// Adds a row to CATX.
void add_reference(ExportJob& job, ModuleRef from, ModuleRef to);

/// The attribute table of a feature class, in which record n describes feature n.
class FeatureTable {
 public:
  /// FATAL, with `cannot_open`, when the table will not open.
  FeatureTable(std::string_view cover, FeatureClass feature_class, std::string_view subclass = {},
               std::string_view cannot_open = " Can't open input DABL file: < %1% >");

  [[nodiscard]] const TableName& name() const { return name_; }
  [[nodiscard]] TableHandle handle() const { return *table_; }
  [[nodiscard]] bool empty() const { return record_count(*table_) == 0; }
  [[nodiscard]] TableExport as_module(ExportJob& job, std::string_view module) const {
    return {name_, *table_, module, job.control, job.dictionary};
  }

  /// An item that the table lacks reads as 0.
  [[nodiscard]] ItemDescriptor item(std::string_view name) const;
  [[nodiscard]] ItemDescriptor identifier(IdentifierItem kind) const;

  [[nodiscard]] bool read(std::int32_t number) {
    return DABGET(*table_, number, row_) == ReadStatus::ok;
  }
  /// Reads the record of a feature, which must carry the feature's number. Either warning may
  /// show that number as %1%.
  Status read_feature(std::int32_t number, std::string_view missing, std::string_view mismatch);
  [[nodiscard]] const Record& row() const { return row_; }
  /// The feature number that the row carries.
  [[nodiscard]] std::int32_t own_number() const { return row_.integer(number_item_); }

 private:
  TableName name_;
  std::string owner_;  // of the items "OWNER#" and "OWNER-ID"
  Table table_;
  Record row_;
  ItemDescriptor number_item_;
};

/// The table of a class without subclasses, unless there is none. Fails, with the message `empty`,
/// when it has no records.
Result<std::optional<FeatureTable>> open_feature_table(
    std::string_view cover, FeatureClass feature_class,
    std::string_view empty = " Empty DABL file, not exported");

struct ModulePlan {
  std::string name;
  ConvMap map;
  WriteTexts texts;
  std::string comment = {};  ///< For CATD: the subclass or the table that it is made from.
};

/// The attribute module for the table of a class without subclasses; nothing without a table and
/// when the control file ignores the class.
[[nodiscard]] std::optional<ModulePlan> plan_attributes(ExportJob& job,
                                                        const std::optional<FeatureTable>& table,
                                                        FeatureClass feature_class,
                                                        std::string_view module,
                                                        const WriteTexts& texts);

/// The convmap of a layout, with the field ATID only when there are attributes to point to.
[[nodiscard]] ConvMap object_map(const ModuleLayout& layout, bool has_attributes);

/// Announces " Creating `what` ...".
void announce(std::string_view what, bool has_attributes);

struct ObjectListing {
  std::int64_t address_count = 0;
  std::vector<ModuleRef> refers_to = {};  ///< Besides the attribute module.
  std::string attribute_aggregate = everywhere;
};

/// Which of the two modules is made first, and so is the one found there already when both are.
enum class Creation { objects_first, attributes_first };

class ObjectModules {
 public:
  static Result<ObjectModules> create(ExportJob& job, ModulePlan objects,
                                      std::optional<ModulePlan> attributes = std::nullopt,
                                      Creation order = Creation::objects_first);

  [[nodiscard]] OutputModule& objects() { return objects_.module; }
  /// Null when there is no attribute module.
  [[nodiscard]] OutputModule* attributes() { return attributes_ ? &attributes_->module : nullptr; }

  /// Closes the modules, and enters them in the catalogue with their cross-references.
  Status finish(const ObjectListing& listing);

 private:
  struct Part {
    OutputModule module;
    std::string comment;
  };

  ObjectModules(ExportJob& job, Part objects) : job_(&job), objects_(std::move(objects)) {}

  ExportJob* job_;
  Part objects_;
  std::optional<Part> attributes_;
};

}  // namespace zor::sdts
