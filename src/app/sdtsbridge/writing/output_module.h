// Writing a module: the DDR comes from a convmap, and each value is formatted as its label says.
//
//   auto module =
//       OutputModule::create(transfer, "LE01", cc_bld_labmap(layouts::line), {"exp_le01"});
//   if (!module) return Status::failed;
//   const Status written = module->record(n, {"wr_le01_rec"})
//       .field("LINE", "LE01", n, "LE").field("PIDL", "PC01", left).addresses("SADR", xy).end();
//   if (written != Status::ok || module->close() != Status::ok) return Status::failed;
//
// A module whose records mostly repeat one layout writes them through a callback, which puts the
// values of a record into the columns of the one before, worked out once, where it can:
//   const Status written = module->write(n, {"wr_le01_rec"}, [&](auto& record) {
//     record.field("LINE", "LE01", n, "LE").field("PIDL", "PC01", left).addresses("SADR", xy);
//   });
//
// Every failure has been reported when it is returned.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/tables/columns.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/transfer/files.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/iso8211/writer.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/record.h"
#include "support/bytes.h"
#include "support/result.h"
#include "support/status.h"

namespace zor::sdts {

/// A module writer's own words, which must be literals.
struct WriteTexts {
  std::string_view routine;
  /// A warning: %1% is the path, %2% the file name. An empty one says nothing.
  std::string_view exists = " Module already exist: %1% ";
  /// %1% is the routine, %2% the path, %3% the file name.
  std::string_view cannot_create = " %1%: Error on beg123file.";
  MessageKind cannot_create_is = MessageKind::fatal;
  std::string_view close_failed = " %1%: Error on end123file.";  ///< A warning.
};

/// A record writer's own words. Its other warnings differ only in the routine.
struct RecordTexts {
  std::string_view routine;
  std::string_view field_failed = " %1%: Error on wr123fld (%2%)";  ///< %2% is the tag.
  /// A field whose failure `values_failed` tells instead, such as the values of an attribute
  /// record; none when empty.
  std::string_view values_tag = {};
  std::string_view values_failed = {};

  [[nodiscard]] std::string_view failure_of(std::string_view tag) const {
    return !values_tag.empty() && tag == values_tag ? values_failed : field_failed;
  }
};

enum class CreateStatus { ok = 0, exists = -1, cannot_create = -2, bad_ddr = -3, bad_name = -4 };

/// What the DDR calls the file.
enum class ModuleTitle { file_name, module_name };

struct ModulePlace {
  Catalog catalog = Catalog::transfer;
  ModuleTitle title = ModuleTitle::file_name;
};

class OutputModule;
class PlannedRecord;

/// A record's number, spelled once: its identifier field and the subfields that name the record
/// itself repeat it.
class RecordNumber {
 public:
  RecordNumber(RecordNumbers style, std::int64_t number);

  /// The number after this one, whose digits are counted up: for one from 0 to below the greatest.
  [[nodiscard]] RecordNumber following() const {
    RecordNumber next = *this;
    next.count_up();
    return next;
  }
  /// Becomes that number, in place.
  void count_up() {
    ++value_;
    for (auto digit = bytes_.end() - 1;; --digit) {
      if (*digit == '9') {
        *digit = '0';
        continue;
      }
      if (*digit == ' ') {
        *digit = '1';
        ++digits_;
      } else {
        ++*digit;
      }
      break;
    }
    width_ = std::max(digits_, width_);
  }

  [[nodiscard]] std::int64_t value() const { return value_; }
  [[nodiscard]] std::string_view digits() const { return spelled(digits_); }
  /// As the record identifier field and a delimited RCID spell it: behind blanks to six
  /// characters when padded.
  [[nodiscard]] std::string_view identifier() const { return spelled(width_); }

 private:
  [[nodiscard]] std::string_view spelled(std::size_t size) const {
    return {bytes_.data() + bytes_.size() - size, size};
  }

  std::array<char, std::numeric_limits<std::int64_t>::digits10 + 2> bytes_;  // blanks, then digits
  std::int64_t value_;
  std::size_t digits_;
  std::size_t width_;
};

/// One record under way. After a failure the remaining calls do nothing and `end` tells of it.
///
/// The records of a module mostly make the same calls as the one before, with other values. So a
/// record begins as a copy of the module's pattern, the last record that did not repeat it, and a
/// call that repeats the pattern's puts its value straight into the pattern's column; a value whose
/// bytes the column does not fix is written as usual and the pattern taken up again behind it when
/// it is as long. At the first call that differs, the record goes its own way from there.
class [[nodiscard]] RecordWriter {
 public:
  /// Begins a field and puts `values`. A field that the convmap lacks or leaves out whole is not
  /// written.
  template <class... Values>
  RecordWriter& field(std::string_view tag, const Values&... values) {
    begin_field(tag);
    (put(values), ...);
    return *this;
  }

  /// The next value of the field. Values go to the convmap's entries for the tag in turn, round and
  /// round; one that goes to an entry which is left out is dropped. A text is cut or padded to a
  /// fixed width, and its terminator bytes become blanks; a number that does not fit is a failure.
  RecordWriter& put(std::string_view text);
  RecordWriter& put(Decimals number);
  template <std::integral Integer>
  RecordWriter& put(Integer number) {
    return put_integer(static_cast<std::int64_t>(number));
  }

  /// A whole field of 32-bit spatial addresses: x, y, x, y ...
  RecordWriter& addresses(std::string_view tag, std::span<const std::int32_t> coordinates);
  /// Completes the field under way with the values that the entries' items have in `row`.
  RecordWriter& items(const Record& row);

  Status end();

 private:
  friend class OutputModule;
  friend class PlannedRecord;
  enum class ItemCopy : std::uint8_t;
  struct EntrySlot;
  struct FieldPlan;
  struct Pattern;
  /// What a call of the record was, as its step in a pattern tells.
  /// `spoilt` is none: the step that a planned record is left at when a call does not repeat its
  /// pattern's, which every later call then fails to repeat.
  enum class Call : std::uint8_t { field, text, integer, decimals, addresses, items, end, spoilt };
  /// How a call put its value: into a column of its own, not at all, appended to the field
  /// behind the separator that its slot needs, or another way.
  enum class Course : std::uint8_t { column, none, appended, general };

  /// One call of a module's pattern, with the writer's state before it.
  struct Step {
    [[nodiscard]] bool names(std::string_view other) const {
      return named && other.size() == tag.size() &&
             std::memcmp(other.data(), tag.data(), tag.size()) == 0;
    }

    Call call;
    Course course = Course::general;
    bool needs_separator = false;
    bool named = false;  ///< that a field call named a tag of four characters, which `tag` holds
    std::array<char, iso8211::FieldExtent::tag_size> tag{};
    const FieldPlan* field = nullptr;
    const EntrySlot* slot = nullptr;  ///< that a value took
    std::size_t next = 0;
    std::size_t next_plan = 0;
    /// The bytes of the record's fields up to where the next value goes, or up to the end of the
    /// last field when none is under way.
    std::size_t size = 0;
    std::size_t fields = 0;  ///< those added to the writer
  };
  enum class Mode : std::uint8_t {
    general,    ///< every call goes its own way, and the record becomes the module's pattern
    repeating,  ///< the calls so far have repeated the pattern's
    resumed,    ///< a repeated call that goes the general way, in the pattern's record
  };

  RecordWriter(OutputModule& module, const RecordNumber& number, const RecordTexts& texts);
  /// Inline, for a record that repeats the pattern's fields goes no further.
  void begin_field(std::string_view tag) {
    if (repeat(Call::field, tag) == nullptr) find_field(tag);
  }
  /// The general course of `begin_field`.
  void find_field(std::string_view tag);
  void end_field();
  // The steps of every value, defined inline where the values are put.
  /// The slot that takes the next value, behind its separator; null when the value is dropped.
  inline const EntrySlot* next_slot();
  void put_separator();
  RecordWriter& put_integer(std::int64_t number);
  // What they do when the value does not simply take its repeated column.
  RecordWriter& put_text_otherwise(std::string_view text);
  RecordWriter& put_integer_otherwise(std::int64_t number);
  /// The pattern's step that a call of that kind repeats when it puts its value into a column,
  /// the step not yet taken; null for any other.
  [[nodiscard]] const Step* column_step(Call call) const {
    if (mode_ != Mode::repeating) return nullptr;
    const Step& step = steps_[step_];
    return step.call == call && step.course == Course::column ? &step : nullptr;
  }
  /// Puts a text or whole number: `place` into a blank column, or else `append` to the field; each
  /// fails, with a message, when the value does not fit. In a repeated column `try_place` puts it
  /// without a message, and answers whether it fitted; a repeated value that is appended takes the
  /// place of the pattern's when `spell_plainly` gives its bytes and they are as many.
  template <class TryPlace, class SpellPlainly, class Place, class Append>
  RecordWriter& put_value(Call call, const TryPlace& try_place, const SpellPlainly& spell_plainly,
                          const Place& place, const Append& append);
  void check(Status written);
  // The steps of a record that follows the module's pattern.
  /// The pattern's step that the call repeats; null when the call takes the general course, after
  /// the record has left the pattern if it was following it.
  const Step* repeat(Call call, std::string_view tag = {}) {
    if (mode_ == Mode::repeating) {
      const Step& step = steps_[step_];
      if (step.call == call && (call != Call::field || step.names(tag))) {
        ++step_;
        return &step;
      }
    }
    return depart(call, tag);
  }
  /// The same for a call that the pattern does not have in its place.
  const Step* depart(Call call, std::string_view tag);
  /// The column that the step's value takes in the pattern's bytes, blank.
  inline std::span<char> repeated_column(const Step& step);
  /// Takes up the writer's state before `step`, which the general course of its call then follows.
  void resume(const Step& step);
  /// Back to the pattern behind a resumed call when it has written as many bytes as the pattern's,
  /// or else the record's own way from there.
  void rejoin();
  /// Leaves the pattern before its step `at`, which the record does not repeat.
  void leave(std::size_t at);
  /// The pattern's fields that end before its step `at`.
  [[nodiscard]] std::span<const iso8211::FieldExtent> repeated_fields(std::size_t at) const;
  /// Gives the writer fields that the record took from the pattern.
  void add_repeated_fields(std::span<const iso8211::FieldExtent> fields);
  /// Adds the call, with the writer's state before it, to the steps of the record that is to
  /// become the module's pattern.
  void log(Call call, std::string_view tag);
  /// Notes how the call that has just been logged put its value.
  void settle(Course course, const EntrySlot* slot = nullptr);
  /// Into a column of the slot's width; false, and the column left blank, when it does not fit.
  /// The digits of `own`, the number of the record, are spelled already.
  static inline bool try_place_number(const EntrySlot& slot, std::int64_t number,
                                      const RecordNumber& own, std::span<char> column);
  /// The characters alone of a whole number that the slot appends as they stand, spelled into
  /// `digits` unless they are those of `own`; nothing for a slot that appends it otherwise.
  static inline std::optional<std::string_view> spell_plainly(
      const EntrySlot& slot, std::int64_t number, const RecordNumber& own,
      std::span<char, std::numeric_limits<std::int64_t>::digits10 + 2> digits);
  /// Puts `value`, terminators blanked, behind the separator that starts `place` when `separated`,
  /// when it fills the rest of the place; false when it does not.
  static inline bool place_plainly(std::span<char> place, bool separated, std::string_view value);
  /// The same, failing with a message.
  Status place_number(const EntrySlot& slot, std::int64_t number, std::span<char> column);
  /// Appends it as a subfield of the slot's that has no fixed width.
  Status append_number(const EntrySlot& slot, std::int64_t number, std::string& out);
  /// Appends to `out` the values that the entries' items have in `row`, for the field's slots from
  /// `next` on, each behind the separator that the slot before it needs; `next` and `separated`
  /// follow. Fails at the first value that fails.
  Status append_items(const Record& row, const FieldPlan& field, std::size_t& next, bool& separated,
                      std::string& out);
  /// What `copy_item` can do for the entry's values.
  static ItemCopy copy_of(const XrefEntry& entry);
  /// Appends the value that the slot's item has in `row`, copied as the slot's `copy` says; false
  /// when the item does not lie within the record, which the general course then tells of.
  static bool copy_item(const Record& row, const EntrySlot& slot, std::string& out);
  /// The bytes that such a copy takes; 0 for a slot whose values are not copied.
  static std::size_t copied_size(const EntrySlot& slot);
  /// The same into `column`, which is as long as `copied_size` says.
  static bool place_item(const Record& row, const EntrySlot& slot, std::span<char> column);
  /// Puts the values that the items of a repeated step take into `place`, the pattern's place for
  /// them, when every one is copied and they are as many bytes; false, with that place spoilt,
  /// when they are not, and the step then goes the general way.
  static bool place_items(const Record& row, const Step& step, std::span<char> place);
  /// The bytes of the pattern's record from where the step's value goes to where the next step's
  /// goes.
  std::span<char> repeated_place(const Step& step);
  /// Where the appended value of a repeated step is spelled: empty but for its separator.
  std::string& repeated_value(const Step& step);
  /// Puts that value in the pattern's place for it when it is as long; false when it is not.
  bool place_repeated(const Step& step);
  /// Where the field under way is put together: in place, in the record that the writer builds.
  inline std::string& data();
  /// The blanks of the next value's column, which the value then fills.
  inline std::span<char> column(std::size_t width);
  /// Blanks for a round of the field's columns, or for one of `width` at least.
  void add_blanks(std::size_t width);
  /// The field's bytes so far, for a value to be appended; `appended` takes note of it.
  std::string& field_end();
  void appended();

  OutputModule& module_;
  iso8211::Writer& writer_;
  Pattern& pattern_;  // the module's
  Mode mode_ = Mode::general;
  const Step* steps_ = nullptr;       // the pattern's
  std::size_t step_ = 0;              // its next step while it is repeated
  std::size_t base_ = 0;              // where the record's fields begin in `data()`
  Step* logged_ = nullptr;            // the step of the call under way, while it is logged
  std::span<const FieldPlan> plans_;  // the module's, at hand for each field
  // Fields come in the order of the convmap as a rule, so the search for the next one begins
  // behind the last; the module keeps it for the next record.
  std::size_t next_plan_;
  RecordTexts texts_;
  RecordNumber number_;
  std::string& record_;  // the writer's `field_data()`
  const FieldPlan* field_ = nullptr;
  std::size_t next_ = 0;
  // Where the field's next value goes in `data()`. The bytes behind it are blanks, which columns
  // take and the end of the field cuts away.
  std::size_t column_ = 0;
  bool needs_separator_ = false;
  bool failed_ = false;
};

/// A record that repeats the calls and layout of the module's pattern, filled in a copy of its
/// bytes where the file's writer gathers its records: each call puts its value straight into the
/// place that the pattern has for it. A call that the pattern does not have in its place, or a
/// value that does not fill the pattern's place, spoils the record, which the module then writes
/// again through a `RecordWriter`; so do the calls of the `RecordWriter` that it does not have.
class [[nodiscard]] PlannedRecord {
 public:
  template <class... Values>
  PlannedRecord& field(std::string_view tag, const Values&... values) {
    begin_field(tag);
    (put(values), ...);
    return *this;
  }
  // Inline, as most values take a column.
  inline PlannedRecord& put(std::string_view text);
  PlannedRecord& put(Decimals number);
  template <std::integral Integer>
  PlannedRecord& put(Integer number) {
    return put_integer(static_cast<std::int64_t>(number));
  }
  PlannedRecord& addresses(std::string_view tag, std::span<const std::int32_t> coordinates);
  PlannedRecord& items(const Record& row);

 private:
  friend class OutputModule;
  using Step = RecordWriter::Step;
  using Call = RecordWriter::Call;
  using Course = RecordWriter::Course;

  PlannedRecord(std::span<const Step> steps, std::span<char> fields, const RecordNumber& number)
      : next_(steps.data()), fields_(fields), number_(number) {}

  /// The pattern's next step, taken, when the call repeats it; null, and the record spoilt, when
  /// it does not. The last step, the end, is never taken, nor any of a spoilt record.
  const Step* take(Call call) {
    if (next_->call != call) {
      spoil();
      return nullptr;
    }
    return next_++;
  }
  void spoil() { next_ = &spoilt_step; }
  void begin_field(std::string_view tag) {
    if (const Step* step = take(Call::field); step != nullptr && !step->names(tag)) spoil();
  }
  inline PlannedRecord& put_integer(std::int64_t number);
  // What they do with a value that takes no column.
  void put_text_otherwise(const Step& step, std::string_view text);
  void put_integer_otherwise(const Step& step, std::int64_t number);
  /// Whether every call has repeated the pattern's, up to its end.
  [[nodiscard]] bool whole() const { return next_->call == Call::end; }
  [[nodiscard]] const Step& end_step() const { return *next_; }
  /// The column of the value of `step`, a step just taken.
  [[nodiscard]] inline std::span<char> column(const Step& step) const;
  /// Its place, up to where the next step's value goes.
  [[nodiscard]] inline std::span<char> place(const Step& step) const;

  static constexpr Step spoilt_step{.call = Call::spoilt};

  const Step* next_;        // the pattern's step that the next call is to repeat
  std::span<char> fields_;  // the record's, a copy of the pattern's
  const RecordNumber& number_;
};

class OutputModule {
 public:
  /// Creates the module's file and writes its DDR. The file is deleted again unless
  /// `transfer.created` is committed.
  static Result<OutputModule, CreateStatus> create(Transfer& transfer, std::string_view name,
                                                   ConvMap map, const WriteTexts& texts,
                                                   ModulePlace place = {});
  /// The same for a file that belongs to no transfer.
  static Result<OutputModule, CreateStatus> create(CreatedFiles& created,
                                                   const ModuleFileName& file,
                                                   std::string_view name, ConvMap map,
                                                   const WriteTexts& texts,
                                                   ModuleTitle title = ModuleTitle::file_name);

  OutputModule(OutputModule&&) noexcept;
  OutputModule& operator=(OutputModule&&) noexcept;
  ~OutputModule();

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] const ModuleFileName& file() const { return file_; }
  [[nodiscard]] const ConvMap& map() const { return map_; }
  /// Whether a subfield that is written has no fixed width.
  [[nodiscard]] bool has_delimited_subfields() const { return has_delimited_subfields_; }
  /// The records written so far.
  [[nodiscard]] std::int64_t record_count() const { return record_count_; }

  /// Begins a record with `number` in its identifier field. By default it speaks as the module's
  /// routine. The module must stay where it is until the record has ended.
  RecordWriter record(std::int64_t number, const RecordTexts& texts = {});
  /// Writes record `number` through `fill`, which makes its calls on the writer it is given: a
  /// `PlannedRecord` when the records before have repeated the module's pattern, and else, or when
  /// that record is spoilt, a `RecordWriter`. So `fill` may be called twice, and only puts values.
  template <class Fill>
  Status write(std::int64_t number, const RecordTexts& texts, const Fill& fill) {
    number_record(number);
    if (std::optional<PlannedRecord> planned = plan_record()) {
      fill(*planned);
      if (planned->whole()) {
        if (writer_->end123rec(planned_layout_) != Status::ok) return report_not_ended(texts);
        next_field_ = planned->end_step().next_plan;
        ++record_count_;
        return Status::ok;
      }
      spoil_plan();
    }
    RecordWriter record = record_numbered(texts);
    fill(record);
    return record.end();
  }

  Status close();

  /// The module's name, type, file and record count, for `add_mod_entry`.
  [[nodiscard]] ModuleEntry entry() const;

 private:
  friend class RecordWriter;

  OutputModule(std::unique_ptr<iso8211::Writer> writer, ModuleFileName file, std::string_view name,
               ConvMap map, const WriteTexts& texts);

  /// Numbers the next record: inline, for records mostly come one after the other, and their
  /// numbers are counted up.
  void number_record(std::int64_t number) {
    const bool follows = last_number_ && last_number_->value() >= 0 &&
                         last_number_->value() < std::numeric_limits<std::int64_t>::max() &&
                         number == last_number_->value() + 1;
    if (follows) {
      last_number_->count_up();
    } else {
      last_number_ = RecordNumber(map_.style.numbers, number);
    }
  }
  /// Begins the record numbered last.
  RecordWriter record_numbered(const RecordTexts& texts);
  /// Begins the record numbered last as a copy of the pattern's when the record before has
  /// repeated it in its layout; nothing when it has not, or the record's identifier is not as
  /// long as the pattern's.
  std::optional<PlannedRecord> plan_record();
  /// Tells that a record which has repeated the pattern to its end could not be ended.
  Status report_not_ended(const RecordTexts& texts) const;
  /// Takes a spoilt record away, and puts the records that follow through a `RecordWriter` until
  /// they repeat a pattern again.
  void spoil_plan();

  std::unique_ptr<iso8211::Writer> writer_;
  ModuleFileName file_;
  std::string name_;
  ConvMap map_;
  WriteTexts texts_;
  std::vector<RecordWriter::EntrySlot> slots_;  // one for each entry of `map_`, in its order
  std::vector<RecordWriter::FieldPlan> fields_;
  std::unique_ptr<RecordWriter::Pattern> pattern_;
  std::optional<RecordNumber> last_number_;  // of the record begun last
  iso8211::Writer::Layout planned_layout_;   // the pattern's, while a planned record is under way
  std::optional<iso8211::Writer::DescribedField> identifier_;
  std::size_t next_field_ = 0;  // where the next record's search for its first field starts
  bool has_delimited_subfields_ = false;
  std::int64_t record_count_ = 0;
};

/// What the writing of every value needs of its entry, kept close together.
enum class RecordWriter::ItemCopy : std::uint8_t {
  general,  ///< decoded and spelled as the label says
  /// The bytes of a character item into an A column as they stand, but for terminators: the
  /// trailing blanks that a text loses come back as the column's padding.
  text,
  /// A binary item, which always fits 32 bits, into a B column of that width.
  binary,
};

struct RecordWriter::EntrySlot {
  const XrefEntry* entry;
  /// Of the column that its texts and whole numbers take; 0 when they are appended.
  std::size_t column_width;
  bool ignored;
  bool delimited;  ///< A separator follows unless it ends the field.
  /// That a text or whole number it takes is appended as its characters alone: delimited, under
  /// a format that spells whole numbers in digits.
  bool appends_plainly;
  /// That it names a record, whose own number is spelled as the record identifier field spells it.
  bool names_record;
  /// How the value of its item in a table's own records is copied, when the copy can be worked
  /// out once for all of them.
  ItemCopy copy;
};

bool RecordWriter::try_place_number(const EntrySlot& slot, std::int64_t number,
                                    const RecordNumber& own, std::span<char> column) {
  const char format = slot.entry->label.format;
  // Records name themselves in several subfields, whose digits are spelled already.
  if (number == own.value()) {
    const std::string_view digits = own.digits();
    if (digits.size() > column.size()) return false;
    copy_few(digits.data(), digits.size(), padded_place(format, digits.size(), column).data());
    return true;
  }
  const std::size_t size = spelled_size(number);
  if (size > column.size()) return false;
  place_digits(number, padded_place(format, size, column));
  return true;
}

PlannedRecord& PlannedRecord::put(std::string_view text) {
  const Step* step = take(Call::text);
  if (step == nullptr) return *this;
  if (step->course == Course::column) {
    place_text(step->slot->entry->label, text, column(*step));
  } else {
    put_text_otherwise(*step, text);
  }
  return *this;
}

PlannedRecord& PlannedRecord::put_integer(std::int64_t number) {
  const Step* step = take(Call::integer);
  if (step == nullptr) return *this;
  if (step->course != Course::column) {
    put_integer_otherwise(*step, number);
  } else if (!RecordWriter::try_place_number(*step->slot, number, number_, column(*step))) {
    spoil();
  }
  return *this;
}

std::span<char> PlannedRecord::column(const Step& step) const {
  return fields_.subspan(step.size, step.slot->column_width);
}

/// Writes the DDR that describes the entries of `map` which are not left out.
Status item_to_label_wddr(std::string_view title, const ConvMap& map, iso8211::Writer& writer);

}  // namespace zor::sdts
