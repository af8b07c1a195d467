// The attribute tables of another producer's composites: each record may refer to one attribute
// record, whose id goes into MODN_ID, and all records to one attribute module at most.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/import/job.h"
#include "app/sdtsbridge/import/own_attributes.h"
#include "app/sdtsbridge/name_list.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::sdts {

class CompositeAttributes {
 public:
  /// The table of the subclass lies in `table_cover`, by default the job's coverage; the
  /// attribute modules always become tables of the job's coverage.
  CompositeAttributes(ImportJob& job, FeatureClass feature_class, std::string subclass,
                      std::string_view table_cover = {});

  /// Creates the table with its standard items, and MODN_ID when the composite has attributes.
  Status create(bool with_modn_id);
  [[nodiscard]] TableHandle table() const { return *table_; }

  /// The MODN_ID of a record: its last attribute reference, else `id`. Fails, after a message,
  /// for a reference to a second attribute module.
  Result<std::int64_t> modn_id(const iso8211::Record& record, std::int64_t id);
  /// Stores it when the table has the item.
  [[nodiscard]] bool put_modn_id(Record& row, std::int64_t id) const;

  /// Closes the table, imports the attribute module and relates the table to it.
  Status finish();

 private:
  ImportJob* job_;
  FeatureClass class_;
  std::string subclass_;
  std::string table_cover_;
  Table table_;
  NamLst modules_;
  std::vector<Reference> references_;
};

/// Begins the table of a composite's subclass: in our own transfers from its attribute module,
/// into `own`, when it has one; otherwise into `foreign`.
Status begin_composite_table(ImportJob& job, InputModule& composite, AttributeTarget own_target,
                             std::optional<OwnAttributes>& own, CompositeAttributes& foreign);

}  // namespace zor::sdts
