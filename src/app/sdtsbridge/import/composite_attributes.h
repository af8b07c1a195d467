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
#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/text/name_list.h"
#include "platform/iso8211/record.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "support/result.h"
#include "support/status.h"

namespace zor::sdts {

class CompositeAttributes {
 public:
  /// The table of the subclass lies in `table_cover`, by default the job's coverage; the
  /// attribute modules always become tables of the job's coverage. `one_to_many` (%1% the
  /// composite) tells of records that refer to more than one attribute module.
  CompositeAttributes(ImportJob& job, FeatureClass feature_class, std::string subclass,
                      std::string_view one_to_many, std::string composite,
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
  std::string_view one_to_many_;
  std::string composite_;
  std::string table_cover_;
  Table table_;
  NamLst modules_;
  std::vector<Reference> references_;
};

/// Begins the table of a composite's subclass: in our own transfers from its attribute module,
/// into `own`, when it has one; otherwise into `foreign`.
Status begin_composite_table(ImportJob& job, InputModule& composite, AttributeTarget own_target,
                             std::optional<OwnAttributes>& own, CompositeAttributes& foreign);

/// The rows of a composite's table, whoever made the transfer: in our own transfers a row takes the
/// attributes of the composite's attribute module, record for record; in others its record's id
/// and MODN_ID.
///
///   auto rows = CompositeRows::begin(job, module, target);
///   for each record:
///     Record* row = rows->row(record, id);  put(*row, ...);  rows->write(number, ...);
///   rows->finish();
class CompositeRows {
 public:
  /// Makes the table of `target`, which names the subclass and where it goes, for the composite
  /// named `name`; `one_to_many` as for CompositeAttributes.
  static Result<CompositeRows> begin(ImportJob& job, InputModule& composite, std::string_view name,
                                     AttributeTarget target, std::string_view one_to_many);

  [[nodiscard]] bool is_own() const { return own_.has_value(); }
  [[nodiscard]] TableHandle table() const { return own_ ? own_->table() : foreign_.table(); }

  /// Starts the row of `record`, whose id is `id`; the reader puts the standard items. Null, after
  /// a message, when the record refers to a second attribute module. Every row of one record is
  /// the same row.
  [[nodiscard]] Record* row(const iso8211::Record& record, std::int64_t id);

  /// Writes the row as record `number`. `filled` is false when the reader could not put its
  /// items, which fails as a write does. `failure` (%1% the subclass, %2% the number) tells of a
  /// row of another producer's that cannot be written.
  Status write(std::int32_t number, std::string_view failure, bool filled = true);

  Status finish() { return own_ ? own_->finish() : foreign_.finish(); }

 private:
  CompositeRows(ImportJob& job, const AttributeTarget& target, std::string_view name,
                std::string_view one_to_many);

  std::optional<OwnAttributes> own_;
  CompositeAttributes foreign_;
  std::string subclass_;
  std::int64_t id_ = 0;
  std::int64_t modn_id_ = 0;
  Record row_;
};

}  // namespace zor::sdts
