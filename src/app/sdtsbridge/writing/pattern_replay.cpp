/*
 * Writes a record by repeating the bytes of an earlier one for as long as its calls and sizes
 * agree with it. The constructor either copies the pattern's bytes and puts the new identifier
 * over the old, or begins an empty pattern whose steps are logged call by call. When a call
 * departs from the pattern, the state before that step is restored and writing goes on generally,
 * or rejoins the pattern if the sizes meet again. A record that ends in general mode leaves its
 * bytes, fields and layout in the module's pattern for the next.
 */
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "app/sdtsbridge/writing/output_module.h"
#include "app/sdtsbridge/writing/record_plans.h"
#include "platform/iso8211/description.h"
#include "platform/iso8211/record.h"
#include "platform/vkbase/messages.h"
#include "support/status.h"

namespace zor::sdts {

/// Tags have four characters, which one comparison of four bytes tells apart.
bool RecordWriter::FieldPlan::has_tag(std::string_view other) const {
  return tag.size() == key.size() && other.size() == key.size() &&
         std::memcmp(key.data(), other.data(), key.size()) == 0;
}

RecordWriter::RecordWriter(OutputModule& module, const RecordNumber& number,
                           const RecordTexts& texts)
    : module_(module),
      writer_(*module.writer_),
      pattern_(*module.pattern_),
      plans_(module.fields_),
      next_plan_(module.next_field_),
      texts_(texts),
      number_(number),
      record_(writer_.field_data()) {
  const bool outgrows_leader = module_.map_.style.leader == iso8211::LeaderId::reused &&
                               number_.identifier().size() > padded_number_width;
  if (outgrows_leader) {
    NONFTL(" Record number %1% does not fit module %2%.", number_.value(), module_.name_);
    failed_ = true;
    return;
  }
  if (writer_.beg123rec(module_.map_.style.leader) != Status::ok) {
    WARN(" %1%: Error on beg123rec", texts_.routine);
    failed_ = true;
    return;
  }
  base_ = data().size();
  const std::string_view identifier = number_.identifier();
  // Offsets in the pattern count from the start of the identifier, so its size must agree: one
  // more character would shift each later step by one.
  if (pattern_.whole && pattern_.first_plan == next_plan_ &&
      pattern_.identifier_size == identifier.size()) {
    mode_ = Mode::repeating;
    steps_ = pattern_.steps.data();
    data() += pattern_.bytes;
    identifier.copy(data().data() + base_, identifier.size());
    return;
  }
  // Cleared before anything is written, so a record that fails midway leaves no pattern to repeat.
  pattern_.whole = false;
  pattern_.steps.clear();
  pattern_.first_plan = next_plan_;
  pattern_.identifier_size = identifier.size();
  data() += identifier;
  const Status written = module_.identifier_ ? writer_.wr123fld(*module_.identifier_)
                                             : writer_.wr123fld(iso8211::record_identifier_tag);
  if (written != Status::ok) {
    WARN(" %1%: Error on wr123fld (0001)", texts_.routine);
    failed_ = true;
  }
}

Status RecordWriter::end() {
  Status ended = Status::ok;
  if (const Step* step = repeat(Call::end)) {
    next_plan_ = step->next_plan;
    module_.next_field_ = next_plan_;
    // As a rule the pattern is the layout of the record before, whose head this one repeats.
    if (writer_.last_layout() == pattern_.layout) {
      ended = writer_.end123rec(pattern_.layout);
      pattern_.repeated = ended == Status::ok;
    } else {
      pattern_.repeated = false;
      // The fields were copied as mere bytes; with another layout used in between, the writer is
      // given their extents before it ends the record.
      add_repeated_fields(pattern_.fields);
      if (failed_) return Status::failed;
      ended = writer_.end123rec();
    }
  } else {
    end_field();
    if (failed_) return Status::failed;
    module_.next_field_ = next_plan_;
    if (mode_ == Mode::general) {
      pattern_.bytes.assign(data(), base_);
      // The records that repeat it put their values into blank columns.
      for (const Step& step : pattern_.steps) {
        if (step.course == Course::column) {
          std::fill_n(pattern_.bytes.begin() + static_cast<std::ptrdiff_t>(step.size),
                      step.slot->column_width, ' ');
        }
      }
      const std::span<const iso8211::FieldExtent> fields = writer_.record_fields();
      pattern_.fields.assign(fields.begin(), fields.end());
    }
    ended = writer_.end123rec();
    // Calls made in resumed mode are not logged, so only a record that ends in general mode has
    // steps that match its bytes.
    pattern_.whole = ended == Status::ok && mode_ == Mode::general;
    pattern_.repeated = false;
    pattern_.layout = writer_.last_layout();
  }
  if (ended != Status::ok) {
    WARN(" %1%: Error on end123rec", texts_.routine);
    return Status::failed;
  }
  ++module_.record_count_;
  return Status::ok;
}

void RecordWriter::find_field(std::string_view tag) {
  end_field();
  next_ = 0;
  needs_separator_ = false;
  if (failed_) return;

  std::size_t at = next_plan_ < plans_.size() ? next_plan_ : 0;
  // The search wraps: with five plans and next_plan_ at 3 it tries 3, 4, 0, 1, 2. Fields that come
  // in plan order match at the first try, and a repeated tag finds its later plan.
  for (std::size_t i = 0; i < plans_.size(); ++i, at = at + 1 == plans_.size() ? 0 : at + 1) {
    if (!plans_[at].has_tag(tag)) continue;
    next_plan_ = at + 1;
    // A field left out still moves next_plan_ on, but field_ stays null, so end_field() writes
    // nothing for it.
    if (!plans_[at].left_out) {
      field_ = &plans_[at];
      column_ = data().size();
    }
    return;
  }
}

void RecordWriter::end_field() {
  if (field_ == nullptr) return;
  data().resize(column_);
  check(field_->described ? writer_.wr123fld(*field_->described) : writer_.wr123fld(field_->tag));
  field_ = nullptr;
}

// Leaving the pattern switches to general mode, so the same call is then logged as the first new
// step. In resumed mode nothing is logged, as the old steps may still serve.
const RecordWriter::Step* RecordWriter::depart(Call call, std::string_view tag) {
  logged_ = nullptr;
  if (mode_ == Mode::repeating) leave(step_);
  if (mode_ == Mode::general && !failed_) log(call, tag);
  return nullptr;
}

void RecordWriter::log(Call call, std::string_view tag) {
  Step& step = pattern_.steps.emplace_back();
  step.call = call;
  step.named = tag.size() == step.tag.size();
  if (step.named) tag.copy(step.tag.data(), step.tag.size());
  step.needs_separator = needs_separator_;
  step.field = field_;
  step.next = next_;
  step.next_plan = next_plan_;
  // An open field counts only up to column_, where end_field() would cut it, so the sizes of two
  // neighbouring steps bound the bytes that one call added.
  step.size = (field_ != nullptr ? column_ : data().size()) - base_;
  step.fields = writer_.record_fields().size();
  logged_ = &step;
}

void RecordWriter::settle(Course course, const EntrySlot* slot) {
  if (logged_ == nullptr) return;
  logged_->course = course;
  logged_->slot = slot;
}

void RecordWriter::resume(const Step& step) {
  field_ = step.field;
  next_ = step.next;
  needs_separator_ = step.needs_separator;
  next_plan_ = step.next_plan;
  column_ = base_ + step.size;
  data().resize(column_);
  mode_ = Mode::resumed;
}

void RecordWriter::rejoin() {
  if (mode_ != Mode::resumed) return;
  const std::size_t size = (field_ != nullptr ? column_ : data().size()) - base_;
  // If the next step began at 28 and the rewritten value also ends at 28, the pattern's bytes from
  // 28 on still fit and are appended. An end at 30 would shift them, so the remaining steps are
  // dropped.
  if (!failed_ && size == pattern_.steps[step_].size) {
    data().resize(base_ + size);
    data().append(pattern_.bytes, size);
    mode_ = Mode::repeating;
    return;
  }
  // step_ is already past the rewritten step, so step_ - 1 gives the fields that were complete
  // before it.
  if (!failed_) add_repeated_fields(repeated_fields(step_ - 1));
  pattern_.steps.resize(step_);
  pattern_.whole = false;
  mode_ = Mode::general;
}

void RecordWriter::leave(std::size_t at) {
  // This must come before the resize below, which destroys the step that resume() reads by
  // reference.
  resume(pattern_.steps[at]);
  add_repeated_fields(repeated_fields(at));
  pattern_.steps.resize(at);
  pattern_.whole = false;
  mode_ = Mode::general;
}

void RecordWriter::add_repeated_fields(std::span<const iso8211::FieldExtent> fields) {
  if (writer_.wr123flds(fields) == Status::ok) return;
  const std::string_view tag(fields.back().tag.data(), fields.back().tag.size());
  WARN(texts_.failure_of(tag), texts_.routine, tag);
  failed_ = true;
  field_ = nullptr;
}

std::span<const iso8211::FieldExtent> RecordWriter::repeated_fields(std::size_t at) const {
  return std::span(pattern_.fields).first(pattern_.steps[at].fields);
}

void RecordWriter::check(Status written) {
  if (written == Status::ok) return;
  WARN(texts_.failure_of(field_->tag), texts_.routine, field_->tag);
  failed_ = true;
  field_ = nullptr;
}

}  // namespace zor::sdts
