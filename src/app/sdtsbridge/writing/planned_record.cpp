/*
 * Fills a record that starts out with the bytes and layout of the last pattern, so that only its
 * values need to be put in. plan_record() begins one while the pattern still holds; a put then
 * takes its step and writes between that step's offset and the next one's. A value that cannot be
 * placed there plainly spoils the plan.
 */
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

#include "app/sdtsbridge/tables/columns.h"
#include "app/sdtsbridge/writing/output_module.h"
#include "app/sdtsbridge/writing/record_plans.h"
#include "platform/iso8211/binary.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/record.h"
#include "support/bytes.h"
#include "support/status.h"

namespace zor::sdts {

std::span<char> PlannedRecord::place(const Step& step) const {
  // next_ must already stand on the step after this one: sizes of 20 and 28 give the eight bytes
  // from 20 on.
  return fields_.subspan(step.size, next_->size - step.size);
}

void PlannedRecord::put_text_otherwise(const Step& step, std::string_view text) {
  if (step.course == Course::none) return;
  if (step.course != Course::appended || !step.slot->appends_plainly ||
      !RecordWriter::place_plainly(place(step), step.needs_separator, text)) {
    spoil();
  }
}

void PlannedRecord::put_integer_otherwise(const Step& step, std::int64_t number) {
  if (step.course == Course::none) return;
  // Filled only as far as a value is spelled.
  std::array<char, std::numeric_limits<std::int64_t>::digits10 + 2> digits;
  const std::optional<std::string_view> plain =
      step.course == Course::appended
          ? RecordWriter::spell_plainly(*step.slot, number, number_, digits)
          : std::nullopt;
  if (!plain || !RecordWriter::place_plainly(place(step), step.needs_separator, *plain)) {
    spoil();
  }
}

PlannedRecord& PlannedRecord::put(Decimals /*number*/) {
  // A decimal number is dropped by a slot that is left out; every other is spelled to its size.
  if (const Step* step = take(Call::decimals); step != nullptr && step->course != Course::none) {
    spoil();
  }
  return *this;
}

PlannedRecord& PlannedRecord::addresses(std::string_view tag,
                                        std::span<const std::int32_t> coordinates) {
  begin_field(tag);
  const Step* step = take(Call::addresses);
  if (step == nullptr || step->course == Course::none) return *this;
  const std::span<char> bytes = place(*step);
  // A coordinate takes four bytes, so six of them fill a place of 24. Another count would change
  // the size of the record, which the fixed layout does not allow.
  if (coordinates.size_bytes() == bytes.size()) {
    iso8211::longs123tobytes(coordinates, bytes);
  } else {
    spoil();
  }
  return *this;
}

PlannedRecord& PlannedRecord::items(const Record& row) {
  const Step* step = take(Call::items);
  // Without an open field the items have no place and are passed over, and the plan stays good.
  if (step != nullptr && step->field != nullptr &&
      !RecordWriter::place_items(row, *step, place(*step))) {
    spoil();
  }
  return *this;
}

std::optional<PlannedRecord> OutputModule::plan_record() {
  const RecordWriter::Pattern& pattern = *pattern_;
  const std::string_view identifier = last_number_->identifier();
  // RecordWriter::end() sets repeated once a record has ended with the pattern's own layout. The
  // identifier must keep its size because it is copied over the old one in place.
  if (!pattern.whole || !pattern.repeated || pattern.first_plan != next_field_ ||
      pattern.identifier_size != identifier.size() || writer_->last_layout() != pattern.layout) {
    return std::nullopt;
  }
  const std::span<char> fields =
      writer_->beg123rec(pattern.layout, map_.style.leader, pattern.bytes);
  if (fields.empty()) return std::nullopt;
  copy_few(identifier.data(), identifier.size(), fields.data());
  planned_layout_ = pattern.layout;
  return PlannedRecord(pattern.steps, fields, *last_number_);
}

Status OutputModule::report_not_ended(const RecordTexts& texts) const {
  WARN(" %1%: Error on end123rec", texts.routine.empty() ? texts_.routine : texts.routine);
  return Status::failed;
}

void OutputModule::spoil_plan() {
  writer_->drop123rec();
  // With this cleared, plan_record() returns nothing until RecordWriter::end() has again ended a
  // record with the pattern's layout.
  pattern_->repeated = false;
}

}  // namespace zor::sdts
