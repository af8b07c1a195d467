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
#include "support/status.h"

namespace zor::sdts {

std::span<char> PlannedRecord::column(const Step& step) const {
  return fields_.subspan(step.size, step.slot->column_width);
}

std::span<char> PlannedRecord::place(const Step& step) const {
  return fields_.subspan(step.size, steps_[step_].size - step.size);
}

PlannedRecord& PlannedRecord::put(std::string_view text) {
  const Step* step = take(Call::text);
  if (step == nullptr) return *this;
  switch (step->course) {
    case Course::column: place_text(step->slot->entry->label, text, column(*step)); break;
    case Course::none: break;
    case Course::appended:
      if (!step->slot->appends_plainly ||
          !RecordWriter::place_plainly(place(*step), step->needs_separator, text)) {
        spoilt_ = true;
      }
      break;
    case Course::general: spoilt_ = true; break;
  }
  return *this;
}

PlannedRecord& PlannedRecord::put_integer(std::int64_t number) {
  const Step* step = take(Call::integer);
  if (step == nullptr) return *this;
  switch (step->course) {
    case Course::column:
      if (!RecordWriter::try_place_number(*step->slot, number, number_, column(*step))) {
        spoilt_ = true;
      }
      break;
    case Course::none: break;
    case Course::appended: {
      // Filled only as far as a value is spelled.
      std::array<char, std::numeric_limits<std::int64_t>::digits10 + 2> digits;
      const std::optional<std::string_view> plain =
          RecordWriter::spell_plainly(*step->slot, number, number_, digits);
      if (!plain || !RecordWriter::place_plainly(place(*step), step->needs_separator, *plain)) {
        spoilt_ = true;
      }
      break;
    }
    case Course::general: spoilt_ = true; break;
  }
  return *this;
}

PlannedRecord& PlannedRecord::put(Decimals /*number*/) {
  // A decimal number is dropped by a slot that is left out; every other is spelled to its size.
  if (const Step* step = take(Call::decimals); step != nullptr && step->course != Course::none) {
    spoilt_ = true;
  }
  return *this;
}

PlannedRecord& PlannedRecord::addresses(std::string_view tag,
                                        std::span<const std::int32_t> coordinates) {
  begin_field(tag);
  const Step* step = take(Call::addresses);
  if (step == nullptr || step->course == Course::none) return *this;
  const std::span<char> bytes = place(*step);
  if (coordinates.size_bytes() == bytes.size()) {
    iso8211::longs123tobytes(coordinates, bytes);
  } else {
    spoilt_ = true;
  }
  return *this;
}

PlannedRecord& PlannedRecord::items(const Record& row) {
  const Step* step = take(Call::items);
  if (step != nullptr && step->field != nullptr &&
      !RecordWriter::place_items(row, *step, place(*step))) {
    spoilt_ = true;
  }
  return *this;
}

std::optional<PlannedRecord> OutputModule::plan_record() {
  const RecordWriter::Pattern& pattern = *pattern_;
  const std::string_view identifier = last_number_->identifier();
  if (!pattern.whole || !pattern.repeated || pattern.first_plan != next_field_ ||
      pattern.identifier_size != identifier.size() || writer_->last_layout() != pattern.layout) {
    return std::nullopt;
  }
  planned_ = pattern.bytes;
  identifier.copy(planned_.data(), identifier.size());
  return PlannedRecord(pattern.steps, planned_, *last_number_);
}

Status OutputModule::add_planned(const PlannedRecord& record, const RecordTexts& texts) {
  if (writer_->wr123rec(pattern_->layout, map_.style.leader, planned_) != Status::ok) {
    WARN(" %1%: Error on end123rec", texts.routine.empty() ? texts_.routine : texts.routine);
    return Status::failed;
  }
  next_field_ = record.end_step().next_plan;
  ++record_count_;
  return Status::ok;
}

void OutputModule::spoil_plan() { pattern_->repeated = false; }

}  // namespace zor::sdts
