/*
 * Builds composite, attribute, data-quality and cross-reference records by chaining fields onto a
 * record of the module. The composite and attribute writers take their record number from the
 * caller, while the other two count on from the records the module already has. The result is the
 * status of the finished record, apart from attribute modules with delimited subfields, which are
 * refused before anything is written.
 */
#include "app/sdtsbridge/writing/record_writers.h"

#include <string>
#include <vector>

#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "platform/vkbase/messages.h"

namespace zor::sdts {
namespace {

// Leaves the whole field out, tag included, for a reference without a module name or with a record
// number of 0 or less.
void put_reference(RecordWriter& record, std::string_view tag, const Reference& reference) {
  if (reference.module.empty() || reference.record <= 0) return;
  record.field(tag, reference.module, reference.record);
}

Status write_attributes(OutputModule& module, std::int64_t number, const Record& row,
                        std::string_view routine, std::string_view identity_tag,
                        std::string_view values_tag) {
  // Tested before the record is begun, so a refusal adds nothing to the module.
  if (module.has_delimited_subfields()) {
    WARN(" %1%: do not allow variable lenght field.", routine);
    return Status::failed;
  }
  const RecordTexts texts{.routine = routine,
                          .values_tag = values_tag,
                          .values_failed = " %1%: Error on wr123fld (%2%) "};
  // The callable is generic in `record`, so it must keep to calls that every writer `write` may
  // hand it offers.
  return module.write(number, texts, [&](auto& record) {
    record.field(identity_tag, module.name(), number).field(values_tag).items(row);
  });
}

constexpr std::string_view field_failed_with_stop = " %1%: Error on wr123fld (%2%).";

}  // namespace

Status wr_ff_rec(OutputModule& module, const Composite& composite) {
  RecordWriter record = module.record(composite.number, {"wr_ff_rec"});
  record.field("COMP", module.name(), composite.number, "FF");
  put_reference(record, "ATID", composite.attributes);
  // The field is opened once for all members, and each then adds a module name and a number: 3
  // members make 6 values in one FRID.
  if (!composite.members.empty()) record.field("FRID");
  for (const std::int32_t member : composite.members) {
    record.put(composite.member_module).put(member);
  }
  put_reference(record, "CPID", composite.parent);
  return record.end();
}

Status wr_ap_rec(OutputModule& module, std::int64_t number, const Record& row) {
  return write_attributes(module, number, row, "wr_ap_rec", "ATPR", "ATTP");
}

Status wr_as_rec(OutputModule& module, std::int64_t number, const Record& row) {
  return write_attributes(module, number, row, "wr_as_rec", "ATSC", "ATTS");
}

// The tag comes from the first entry of the map, which therefore must not be empty.
Status wr_dq_rec(OutputModule& module, std::string_view comment) {
  const std::int64_t number = module.record_count() + 1;
  return module.record(number, {"wr_dq_rec", field_failed_with_stop})
      .field(module.map().entries.front().label.tag, module.name(), number, comment)
      .end();
}

Status wr_catx_rec(OutputModule& module, const CrossReference& reference) {
  const std::int64_t number = module.record_count() + 1;
  // The first "CATX" is the field's tag, the second the module name written as its first value.
  return module.record(number, {"wr_catx_rec", field_failed_with_stop})
      .field("CATX", "CATX", number, reference.first_name, reference.first_type,
             reference.second_name, reference.second_type, reference.comment)
      .end();
}

}  // namespace zor::sdts
