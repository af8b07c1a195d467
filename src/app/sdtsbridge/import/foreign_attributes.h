// Other producers tie objects to attribute records by ATID references. A module whose records
// refer to one record each gives its feature attribute table the item MODN_ID; one whose records
// refer to several gets a join table. The modules referred to become tables of their own.
//
//   ForeignAttributes attributes(job, FeatureClass::arc, scan.attributes);
//   attributes.prepare(aat);
//   for each record: attributes.note(record, id); row.set(MODN_ID, attributes.modn_id());
//   attributes.finish();
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/import/job.h"
#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/tables/join_tables.h"
#include "app/sdtsbridge/text/name_list.h"
#include "app/sdtsbridge/transfer/scans.h"
#include "platform/iso8211/record.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "support/status.h"

namespace zor::sdts {

class ForeignAttributes {
 public:
  /// The tables are those of `cover`, by default the job's coverage.
  ForeignAttributes(ImportJob& job, FeatureClass feature_class, References references,
                    std::string_view cover = {})
      : job_(&job),
        class_(feature_class),
        references_(references),
        cover_(cover.empty() ? job.cover : std::string(cover)) {}

  [[nodiscard]] bool any() const { return references_ != References::none; }
  /// Gives the table MODN_ID, or makes the join table.
  Status prepare(TableHandle features);
  /// Makes the feature attribute table of the class in the coverage, and prepares it. Empty when
  /// either fails; `cannot_create` is the message for a table that cannot be made.
  [[nodiscard]] Table feature_table(std::string_view cannot_create);
  /// Takes the references of one record of the feature with that id.
  Status note(const iso8211::Record& record, std::int64_t feature_id);
  /// Takes references that the feature has from elsewhere.
  Status note(std::span<const Reference> references, std::int64_t feature_id);
  /// Of the last record noted; 0 when it referred to none.
  [[nodiscard]] std::int64_t modn_id() const { return modn_id_; }
  /// Stores `modn_id` in the row, when the table has the item.
  bool put_modn_id(Record& row, std::int64_t modn_id) const;
  /// Closes the join table, imports the modules referred to and relates them.
  Status finish();

 private:
  ImportJob* job_;
  FeatureClass class_;
  References references_;
  std::string cover_;
  NamLst modules_;
  std::optional<JoinTable> join_;
  std::optional<ItemDescriptor> modn_item_;
  std::vector<Reference> scratch_;
  std::int64_t modn_id_ = 0;
};

}  // namespace zor::sdts
