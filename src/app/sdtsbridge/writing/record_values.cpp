/*
 * Writes texts, numbers, coordinates and table items into the fields of a record. While the record
 * repeats the one before, a value goes straight over the pattern's bytes at the offset its step
 * gives; one that cannot take that place leaves the pattern through `resume` and is written the
 * general way, which ends in `rejoin`. There, `next_slot` chooses the entry and writes a separator
 * still owed, so it runs before the value. `column_` marks the end of what is written and spare
 * blanks may stand behind it, so appending begins with `field_end` and ends with `appended`.
 */
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/tables/columns.h"
#include "app/sdtsbridge/tables/item_values.h"
#include "app/sdtsbridge/writing/output_module.h"
#include "app/sdtsbridge/writing/record_plans.h"
#include "platform/iso8211/binary.h"
#include "platform/iso8211/format.h"
#include "platform/vkfeat/tables/record.h"
#include "support/status.h"

namespace zor::sdts {

std::span<char> RecordWriter::repeated_column(const Step& step) {
  return {data().data() + base_ + step.size, step.slot->column_width};
}

// The four callables are one value's ways into a slot: over the pattern's column, spelled without
// formatting, into a fresh column, and appended to a string. They are tried from cheapest to most
// general, so a callable may run after another has refused the same value.
template <class TryPlace, class SpellPlainly, class Place, class Append>
RecordWriter& RecordWriter::put_value(Call call, const TryPlace& try_place,
                                      const SpellPlainly& spell_plainly, const Place& place,
                                      const Append& append) {
  if (const Step* step = repeat(call)) {
    switch (step->course) {
      case Course::column:
        // One that does not fit leaves the pattern, and the general course tells of it.
        if (try_place(*step->slot, repeated_column(*step))) return *this;
        break;
      case Course::none: return *this;
      case Course::appended: {
        // The plain spelling avoids the detour through `pattern_.value`, but is taken only if it
        // has exactly the length of the pattern's value.
        if (const std::optional<std::string_view> plain = spell_plainly(*step->slot);
            plain && place_plainly(repeated_place(*step), step->needs_separator, *plain)) {
          return *this;
        }
        const Status spelled = append(*step->slot, repeated_value(*step));
        if (spelled == Status::ok && place_repeated(*step)) return *this;
        // Falling through to the general course would call `append` a second time and tell of the
        // same failure twice.
        if (spelled != Status::ok) {
          // It has told of the value already.
          resume(*step);
          check(spelled);
          rejoin();
          return *this;
        }
        break;
      }
      case Course::general: break;
    }
    resume(*step);
  }
  // Read before `next_slot`, which writes the separator and sets the flag for the value after this
  // one.
  const bool separated = needs_separator_;
  const EntrySlot* slot = next_slot();
  if (slot == nullptr) {
    settle(Course::none);
  } else if (slot->column_width != 0) {
    // `repeated_column` starts at the step's own offset and leaves no room for a separator, so a
    // column behind one is not settled as a plain column.
    settle(separated ? Course::general : Course::column, slot);
    check(place(*slot, column(slot->column_width)));
  } else {
    settle(Course::appended, slot);
    check(append(*slot, field_end()));
    appended();
  }
  rejoin();
  return *this;
}

// The shortest way, for a text in a column that repeats; `step_` is moved on here because
// `put_value`, which goes through `repeat`, is passed over.
RecordWriter& RecordWriter::put(std::string_view text) {
  if (const Step* step = column_step(Call::text)) {
    place_text(step->slot->entry->label, text, repeated_column(*step));
    ++step_;
    return *this;
  }
  return put_text_otherwise(text);
}

RecordWriter& RecordWriter::put_text_otherwise(std::string_view text) {
  const auto place = [&](const EntrySlot& slot, std::span<char> column) {
    place_text(slot.entry->label, text, column);
    return Status::ok;
  };
  return put_value(
      Call::text,
      [&](const EntrySlot& slot, std::span<char> column) {
        // The result is dropped and true returned, so a text in a column never leaves the pattern.
        static_cast<void>(place(slot, column));
        return true;
      },
      [&](const EntrySlot& slot) {
        return slot.appends_plainly ? std::optional(text) : std::nullopt;
      },
      place,
      [&](const EntrySlot& slot, std::string& out) {
        append_text(slot.entry->label, text, out);
        return Status::ok;
      });
}

// A real is not written over the pattern: unless its step wrote nothing, the record leaves the
// pattern and the number is spelled anew, since no comparison of lengths is made here.
RecordWriter& RecordWriter::put(Decimals number) {
  if (const Step* step = repeat(Call::decimals)) {
    if (step->course == Course::none) return *this;
    resume(*step);
  }
  if (const EntrySlot* slot = next_slot()) {
    check(append_real(slot->entry->label, number.value, number.places, field_end()));
    appended();
  } else {
    settle(Course::none);
  }
  rejoin();
  return *this;
}

// `try_place_number` is the quick way; what it refuses goes to `place_integer`, whose status tells
// whether the number could be placed at all.
Status RecordWriter::place_number(const EntrySlot& slot, std::int64_t number,
                                  std::span<char> column) {
  if (try_place_number(slot, number, number_, column)) return Status::ok;
  return place_integer(slot.entry->label, number, column);
}

Status RecordWriter::append_number(const EntrySlot& slot, std::int64_t number, std::string& out) {
  const LabelDefinition& label = slot.entry->label;
  // Only an RCID label without a width takes the identifier of a record; the record's own is at
  // hand in `number_`, and another's is built in the style of the map.
  if (label.width > 0 || label.label != "RCID") return append_integer(label, number, out);
  out += number == number_.value() ? number_.identifier()
                                   : RecordNumber(module_.map_.style.numbers, number).identifier();
  return Status::ok;
}

RecordWriter& RecordWriter::put_integer(std::int64_t number) {
  if (const Step* step = column_step(Call::integer);
      step != nullptr && try_place_number(*step->slot, number, number_, repeated_column(*step))) {
    // Moved on only once the number is placed; after a refusal `put_integer_otherwise` must find
    // the same step again.
    ++step_;
    return *this;
  }
  return put_integer_otherwise(number);
}

RecordWriter& RecordWriter::put_integer_otherwise(std::int64_t number) {
  // Filled only as far as a value is spelled.
  std::array<char, std::numeric_limits<std::int64_t>::digits10 + 2> digits;
  // `digits` outlives the call, as the view that `spell_plainly` returns may point into it. Its 20
  // characters hold the 19 digits of the longest number and a sign.
  return put_value(
      Call::integer,
      [&](const EntrySlot& slot, std::span<char> column) {
        return try_place_number(slot, number, number_, column);
      },
      [&](const EntrySlot& slot) { return spell_plainly(slot, number, number_, digits); },
      [&](const EntrySlot& slot, std::span<char> column) {
        return place_number(slot, number, column);
      },
      [&](const EntrySlot& slot, std::string& out) { return append_number(slot, number, out); });
}

// Zero stands for an item that has to be converted, which `place_items` takes as a refusal.
std::size_t RecordWriter::copied_size(const EntrySlot& slot) {
  switch (slot.copy) {
    case ItemCopy::text: return slot.column_width;
    case ItemCopy::binary: return sizeof(std::int32_t);
    case ItemCopy::general: break;
  }
  return 0;
}

bool RecordWriter::place_item(const Record& row, const EntrySlot& slot, std::span<char> column) {
  const ItemDescriptor item = slot.entry->item->descriptor();
  const auto first = static_cast<std::size_t>(item.position - 1);
  const auto width = static_cast<std::size_t>(item.width);
  // Positions count from 1: an item at 5 of width 4 takes bytes 4 to 7, so the row needs at least
  // 8. A position below 1 is refused before the wrapped value of `first` can count.
  if (item.position < 1 || first + width > row.size()) return false;
  if (slot.copy == ItemCopy::binary) {
    const std::array<char, 4> bytes =
        iso8211::long123tobytes(static_cast<std::int32_t>(DABDEC(row, item).number));
    std::ranges::copy(bytes, column.begin());
    return true;
  }
  // Cut to the column when the item is wider; an item of 3 characters in a column of 5 is followed
  // by 2 blanks.
  const std::string_view text = row.bytes().substr(first, std::min(width, column.size()));
  copy_blanking_controls(text.data(), text.size(), column.data());
  std::fill(column.begin() + static_cast<std::ptrdiff_t>(text.size()), column.end(), ' ');
  return true;
}

bool RecordWriter::copy_item(const Record& row, const EntrySlot& slot, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + copied_size(slot));
  if (place_item(row, slot, std::span(out).subspan(start))) return true;
  // Takes back the room made, so that the caller can convert the item behind the same bytes.
  out.resize(start);
  return false;
}

// Writes as it goes, so a refusal can leave part of the place overwritten; `items` then spells all
// the values again from the step's first entry.
bool RecordWriter::place_items(const Record& row, const Step& step, std::span<char> place) {
  std::size_t at = 0;
  bool separated = step.needs_separator;
  for (const EntrySlot& slot : step.field->slots.subspan(step.next)) {
    if (slot.ignored) continue;
    if (separated) {
      if (at == place.size()) return false;
      place[at++] = iso8211::unit_terminator;
    }
    separated = slot.delimited;
    const std::size_t size = copied_size(slot);
    if (size == 0 || place.size() - at < size || !place_item(row, slot, place.subspan(at, size))) {
      return false;
    }
    at += size;
  }
  // Values that end short of the place would leave bytes of the record before behind them.
  return at == place.size();
}

// Needs `step_` to stand on the step after `step`, whose offset ends the place: offsets of 20 and
// 28 give 8 bytes, any separator included.
std::span<char> RecordWriter::repeated_place(const Step& step) {
  return std::span(data()).subspan(base_ + step.size, steps_[step_].size - step.size);
}

// The one string is used again for each value, so what it holds lasts only until the next call.
std::string& RecordWriter::repeated_value(const Step& step) {
  std::string& value = pattern_.value;
  value.clear();
  if (step.needs_separator) value += iso8211::unit_terminator;
  return value;
}

bool RecordWriter::place_repeated(const Step& step) {
  const std::string& value = pattern_.value;
  // The bytes behind keep their offsets, so only a value of equal length can take the place.
  if (value.size() != steps_[step_].size - step.size) return false;
  value.copy(data().data() + base_ + step.size, value.size());
  return true;
}

RecordWriter& RecordWriter::addresses(std::string_view tag,
                                      std::span<const std::int32_t> coordinates) {
  begin_field(tag);
  if (const Step* step = repeat(Call::addresses)) {
    if (step->course == Course::none) return *this;
    // As many as the pattern's take their place.
    const std::size_t size = steps_[step_].size - step->size;
    // Each coordinate takes 4 bytes, so 6 of them fit only a place of 24.
    if (coordinates.size_bytes() == size) {
      iso8211::longs123tobytes(coordinates, std::span(data()).subspan(base_ + step->size, size));
      return *this;
    }
    resume(*step);
  }
  if (field_ != nullptr) {
    iso8211::longs123tobytes(coordinates, field_end());
    appended();
  } else {
    settle(Course::none);
  }
  rejoin();
  return *this;
}

RecordWriter& RecordWriter::items(const Record& row) {
  const Step* step = repeat(Call::items);
  if (step == nullptr) {
    if (field_ != nullptr) {
      check(append_items(row, *field_, next_, needs_separator_, field_end()));
      if (field_ != nullptr) appended();
    }
    rejoin();
    return *this;
  }
  if (step->field == nullptr || place_items(row, *step, repeated_place(*step))) return *this;
  // Copies, because `append_items` moves them on and the writer's own state may change only after
  // the pattern is left.
  std::size_t next = step->next;
  bool separated = step->needs_separator;
  std::string& values = pattern_.value;  // the separators come with them
  values.clear();
  const Status spelled = append_items(row, *step->field, next, separated, values);
  if (spelled == Status::ok && place_repeated(*step)) return *this;
  // The values as they are spelled, which the record then takes its own way behind.
  resume(*step);
  data() += values;
  next_ = next;
  needs_separator_ = separated;
  appended();
  // Checked last, so that the values spelled before a failure are in the record and its position
  // is settled.
  check(spelled);
  rejoin();
  return *this;
}

// Stops at the first item that cannot be converted, leaving the values before it in `out` and
// `next` behind the failed entry.
Status RecordWriter::append_items(const Record& row, const FieldPlan& field, std::size_t& next,
                                  bool& separated, std::string& out) {
  while (next < field.slots.size()) {
    const EntrySlot& slot = field.slots[next++];
    if (slot.ignored) continue;
    if (separated) out += iso8211::unit_terminator;
    separated = slot.delimited;
    const XrefEntry& entry = *slot.entry;
    // An item that cannot be copied goes on to the conversion below; its separator is already
    // written and stays.
    if (slot.copy != ItemCopy::general && copy_item(row, slot, out)) continue;
    if (!entry.item) {
      itm2lab_bin(entry.label, out);
    } else if (itm2lab_cpy2(row, entry, out) != Status::ok) {
      return Status::failed;
    }
  }
  return Status::ok;
}

const RecordWriter::EntrySlot* RecordWriter::next_slot() {
  if (field_ == nullptr) return nullptr;
  // The entries start over for the next round: with 3 slots, the fourth value goes to slot 0.
  if (next_ == field_->slots.size()) next_ = 0;
  const EntrySlot& slot = field_->slots[next_++];
  // An ignored entry uses up its value but leaves the separator owed to the next entry that is
  // written.
  if (slot.ignored) return nullptr;

  if (needs_separator_) put_separator();
  needs_separator_ = slot.delimited;
  return &slot;
}

void RecordWriter::put_separator() {
  field_end() += iso8211::unit_terminator;
  appended();
}

// The span points into the record's bytes and is good only until they are next resized.
std::span<char> RecordWriter::column(std::size_t width) {
  std::string& bytes = data();
  if (column_ + width > bytes.size()) add_blanks(width);
  const std::span<char> blanks(bytes.data() + column_, width);
  column_ += width;
  return blanks;
}

void RecordWriter::add_blanks(std::size_t width) {
  // Grows by a whole round, so that the columns after this one find their blanks: with a round of
  // 20, a column of 5 leaves 15 for the others.
  data().resize(column_ + std::max(width, field_->round_width), ' ');
}

std::string& RecordWriter::field_end() {
  std::string& bytes = data();
  // Cuts off the spare blanks, which would otherwise stand between the last value and the one
  // appended.
  bytes.resize(column_);
  return bytes;
}

void RecordWriter::appended() { column_ = data().size(); }

}  // namespace zor::sdts
