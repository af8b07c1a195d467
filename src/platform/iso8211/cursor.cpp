/*
 * Keeps a place in the current record as a field and a subfield number, both pointing at what the
 * next read takes. Reads move past what they return, and a new record is loaded only when one is
 * next asked for, so stepping back still works after a record's last value.
 */
#include "platform/iso8211/cursor.h"

namespace zor::iso8211 {

const Record* Cursor::record() {
  if (record_ != nullptr && field_ < record_->fields().size()) return record_;
  if (reader_.at_end()) return nullptr;  // The last record stays, to be backed up into.
  record_ = reader_.read123rec();
  field_ = subfield_ = 0;
  return record_;
}

Step Cursor::read123fld() {
  if (record() == nullptr) return nothing_read();
  // Fetched before leave_field moves field_ on.
  const Field* field = &record_->fields()[field_];
  return {.field = field,
          .status = leave_field(field_ == 0 ? ReadStatus::start_of_record : ReadStatus::inside)};
}

Step Cursor::read123sfld() {
  if (record() == nullptr) return nothing_read();
  const Field* field = &record_->fields()[field_];
  const std::size_t index = subfield_;
  current_ = field->subfield(index);
  const bool opens_field = index == 0;
  const bool opens_record = opens_field && field_ == 0;
  const bool ends_field = ++subfield_ == field->subfield_count();

  // The order of the tests decides: a lone subfield in a later field both opens and ends it, and
  // gives end_of_field.
  const ReadStatus status = opens_record  ? ReadStatus::start_of_record
                            : ends_field  ? ReadStatus::end_of_field
                            : opens_field ? ReadStatus::start_of_field
                                          : ReadStatus::inside;
  return {field, &current_, index, ends_field ? leave_field(status) : status};
}

// Needs a step from read123sfld, as one from read123fld has a null subfield.
SubfieldTexts Cursor::check123sfld(const Step& step) {
  std::string label(step.subfield->label);
  if (step.field->description->repeating) label.insert(0, 1, '!');
  return {std::move(label), step.subfield->format.text()};
}

ReadStatus Cursor::back123fld() {
  if (record_ == nullptr) return ReadStatus::failed;
  // After the last of three fields, field_ is 3 and becomes 2; partway through a field, only
  // subfield_ goes back.
  if (subfield_ == 0 && field_ > 0) --field_;
  subfield_ = 0;
  return field_ == 0 ? ReadStatus::start_of_record : ReadStatus::inside;
}

ReadStatus Cursor::back123rec() {
  if (record_ == nullptr) return ReadStatus::failed;
  field_ = subfield_ = 0;
  return ReadStatus::start_of_record;
}

Step Cursor::nothing_read() const {
  return {.status = reader_.failed() ? ReadStatus::failed : ReadStatus::end_of_file};
}

ReadStatus Cursor::leave_field(ReadStatus otherwise) {
  subfield_ = 0;
  if (++field_ < record_->fields().size()) return otherwise;
  return reader_.at_end() ? ReadStatus::end_of_file : ReadStatus::end_of_record;
}

}  // namespace zor::iso8211
