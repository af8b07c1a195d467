// In our own transfers each object module has an attribute module of its own (APLE for the lines,
// APNO, APNE, APPC), whose records go in step with the objects'. It becomes the feature attribute
// table, item for item as the AIDF module describes it.
//
//   auto attributes = OwnAttributes::open(job, lines, FeatureClass::arc, "APLE", texts);
//   while (const iso8211::Record* line = lines.next()) {
//     attributes->next(*line);  ... attributes->row().set(...);  attributes->write(id);
//   }
//   attributes->finish();
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/sdtsbridge/conversion/module_to_table.h"
#include "app/sdtsbridge/import/job.h"
#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/text/name_list.h"
#include "platform/iso8211/reader.h"
#include "platform/iso8211/record.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "support/result.h"
#include "support/status.h"

namespace zor::sdts {

/// Where the attribute table goes, and how the source coverage's ids are called there.
struct AttributeTarget {
  std::string cover;  ///< Where the table is made.
  FeatureClass feature_class = FeatureClass::table;
  std::string subclass = {};
  /// Subfields that go into the table's standard items, the source coverage's ids first:
  /// ("PARCELS_ID", "COPY-ID"), ("LOTS_ID", "LOTS-ID"), ("F_MEAS", "F-MEAS").
  std::vector<std::pair<std::string, std::string>> standard;
  std::string relates_cover;  ///< Whose relates lead to the table.
};

/// The feature attribute table of `cover`, the job's coverage or its point coverage.
[[nodiscard]] AttributeTarget feature_target(const ImportJob& job, FeatureClass feature_class,
                                             std::string_view cover = {});

/// How an object finds its attribute record: the next one, as our own transfers write them, or the
/// one of the id that the object names, whatever its place.
enum class RecordOrder { in_step, by_id };

class OwnAttributes {
 public:
  /// Nothing without a failure when the object module has no ATID field. Fails, after a message,
  /// when the attribute module cannot be read or the table cannot be made.
  /// `own_module` is the attribute module; empty: the one that the first object names.
  static Result<std::optional<OwnAttributes>> open(ImportJob& job, InputModule& objects,
                                                   AttributeTarget target,
                                                   std::string_view own_module);

  /// The same for the attribute module of that name, whatever the objects say. By id, the module is
  /// read through once first to find its records.
  static Result<OwnAttributes> of(ImportJob& job, AttributeTarget target, std::string_view module,
                                  RecordOrder order = RecordOrder::in_step);

  /// Takes the attribute record that goes with `object` and starts a row of it.
  /// In step, a mismatch of the two ids is reported and the record is used all the same; by id, an
  /// id that no record has is reported and the row has no attributes. False, after a message, when
  /// the module cannot be read or, in step, has ended before the objects: each object of ours has
  /// its record, so a module that ends first is damage.
  bool next(const iso8211::Record& object);
  /// The source coverage's user id in the current attribute record, if it carries one. Inline, for
  /// the reason `Found` gives.
  [[nodiscard]] std::optional<std::int64_t> user_id() const {
    if (current_ == nullptr || !user_id_) return std::nullopt;
    return integer_of(*current_, *user_id_);
  }
  /// The row being made; the reader sets its standard items.
  [[nodiscard]] Record& row() { return row_; }
  [[nodiscard]] TableHandle table() const { return *table_; }
  /// Writes the row as record `number`, with the attributes of the current record.
  Status write(std::int32_t number);
  /// Records the relates of the table, closes it and builds its indexes.
  Status finish();

 private:
  OwnAttributes(ImportJob& job, InputModule module, AttributeTarget target);
  Status define(std::string_view attribute_module);
  Status find_records(std::string_view attribute_module);
  [[nodiscard]] std::optional<std::int64_t> referred_id(const iso8211::Record& object) const;
  const iso8211::Record* record_of(const iso8211::Record& object);

  ImportJob* job_;
  InputModule module_;
  AttributeTarget target_;
  iso8211::SubfieldKey own_id_;                       // ATPR's RCID
  std::optional<iso8211::SubfieldKey> user_id_;       // the source coverage's id, if it has a name
  std::optional<iso8211::SubfieldKey> referring_id_;  // the objects' ATID RCID, once opened by them
  std::string attribute_module_;
  ConvMap map_;
  Table table_;
  NamLst to_index_;
  std::optional<RecordCopier> copier_;
  std::optional<std::map<std::int64_t, iso8211::Reader::Position>> places_;  // by id: each record's
  const iso8211::Record* current_ = nullptr;
  Record blank_;  // what every row starts from, made once
  Record row_;
};

/// Encodes a value of one of the table's standard items; reports one that does not fit.
bool put(Record& row, TableHandle table, std::string_view item, double value);

/// A standard item of a table, looked up once for the rows of a loop.
struct StandardItem {
  StandardItem(TableHandle table, std::string_view item) : name(item), found(DABEXI(table, item)) {}

  /// As `put` above.
  [[nodiscard]] bool put(Record& row, double value) const;

  std::string name;
  std::optional<ItemDescriptor> found;
};

}  // namespace zor::sdts
