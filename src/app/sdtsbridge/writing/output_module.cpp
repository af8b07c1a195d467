#include "app/sdtsbridge/writing/output_module.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "app/sdtsbridge/modules/labels.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/modules/names.h"
#include "app/sdtsbridge/tables/columns.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "app/sdtsbridge/tables/item_values.h"
#include "app/sdtsbridge/text/name_list.h"
#include "platform/iso8211/binary.h"
#include "platform/iso8211/description.h"
#include "platform/iso8211/format.h"
#include "platform/iso8211/record.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/staging.h"
#include "support/text.h"

namespace zor::sdts {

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

/// A field of the module as its records write it, worked out once.
struct RecordWriter::FieldPlan {
  std::string tag;
  /// The bytes of a tag of four characters, which a record's fields are looked up by.
  std::array<char, iso8211::FieldExtent::tag_size> key;
  std::optional<iso8211::Writer::DescribedField> described;
  std::span<const EntrySlot> slots;
  /// The columns of one round of its entries: the blanks by which the field grows at a time.
  std::size_t round_width;
  bool left_out;

  [[nodiscard]] bool has_tag(std::string_view other) const;
};

/// The last record of a module that did not repeat the one before: its calls, which end with its
/// end, and the bytes and layout of its fields.
struct RecordWriter::Pattern {
  std::vector<Step> steps;
  std::string bytes;
  std::vector<iso8211::FieldExtent> fields;
  iso8211::Writer::Layout layout;
  std::size_t first_plan = 0;  ///< where its search for its first field began
  std::size_t identifier_size = 0;
  bool whole = false;  ///< the steps, bytes and fields are those of one record
  std::string value;   ///< where a value that is appended is spelled when the pattern is repeated
};

namespace {

constexpr std::size_t padded_number_width = 6;

std::string_view tag_of(const XrefEntry& entry) { return entry.label.tag; }

std::string format_control(const LabelDefinition& label) {
  return iso8211::Format{.type = label.format, .width = std::max(label.width, 0)}.text();
}

std::string format_controls(std::string_view tag, std::span<const LabelDefinition* const> labels) {
  if (tag == "SADR" && labels.size() == 2 && labels[0]->width == labels[1]->width) {
    const std::string pair = '2' + format_control(*labels[0]);
    return labels[0]->opens_repetition ? fmt::format("({})", pair) : pair;
  }
  std::vector<std::string> formats;
  for (const LabelDefinition* label : labels) {
    formats.push_back(format_control(*label));
  }
  return fmt::format("{}", fmt::join(formats, ","));
}

/// Nothing when a label is empty.
std::optional<std::string> field_description(std::string_view tag, const ConvMap& map) {
  std::vector<const LabelDefinition*> labels;
  std::vector<std::string_view> names;
  for (const XrefEntry& entry : map.entries) {
    if (entry.ignored || entry.label.tag != tag) continue;
    if (entry.label.label.empty()) return std::nullopt;
    labels.push_back(&entry.label);
    names.push_back(entry.label.label);
  }
  const bool repeats = labels.front()->opens_repetition;
  const auto known = get_label_desc(tag).value_or(LabelDescription{"1600", tag});
  return fmt::format("{0};&{1}{2}{3}{4}{2}({5})", repeats ? "2600" : known.controls,
                     upper(known.name), iso8211::unit_terminator, repeats ? "*" : "",
                     fmt::join(names, "!"), format_controls(tag, labels));
}

/// Refuses labels that readers could not tell apart: one that holds "!" or a terminator, which
/// separate the labels in the DDR, and the second of two equal labels in one field, which readers
/// never reach.
Status check_labels(const ConvMap& map) {
  constexpr auto separators =
      std::to_array<char>({'!', iso8211::unit_terminator, iso8211::field_terminator});
  std::set<std::pair<std::string_view, std::string_view>> seen;
  for (const XrefEntry& entry : map.entries) {
    if (entry.ignored) continue;
    const LabelDefinition& label = entry.label;
    if (label.label.find_first_of(std::string_view(separators.data(), separators.size())) !=
        std::string::npos) {
      WARN(" item_to_label_wddr: Invalid subfield %1% ", label.label);
      return Status::failed;
    }
    if (!seen.emplace(label.tag, label.label).second) {
      WARN(" item_to_label_wddr: Subfield %1% twice in field %2% ", label.label, label.tag);
      return Status::failed;
    }
  }
  return Status::ok;
}

bool has_delimited_items(const ConvMap& map) {
  return std::ranges::any_of(map.entries, [](const XrefEntry& entry) {
    return !entry.ignored && entry.item && entry.label.width <= 0;
  });
}

void report_not_created(const WriteTexts& texts, const ModuleFileName& file) {
  const std::string text = MESSUB(texts.cannot_create, texts.routine, file.path, file.name);
  if (texts.cannot_create_is == MessageKind::fatal) FATAL("%1%", text);
  issue_message(texts.cannot_create_is, text);
}

}  // namespace

Status item_to_label_wddr(std::string_view title, const ConvMap& map, iso8211::Writer& writer) {
  const auto refuse = [](std::string_view message) { return WARN(message), Status::failed; };
  if (ends_with_ignoring_case(title, ".DDF")) title.remove_suffix(4);
  if (check_labels(map) != Status::ok) return Status::failed;

  std::vector<std::pair<std::string, std::string>> fields = {
      {std::string(iso8211::file_control_tag), "0000;&" + upper(title)},
      {std::string(iso8211::record_identifier_tag), "0100;&DDF RECORD IDENTIFIER"}};
  for (const std::string& tag : map.tag_list()) {
    std::optional<std::string> description = field_description(tag, map);
    if (!description) return refuse(" item_to_label_wddr: Zero length subfield.");
    fields.emplace_back(tag, *std::move(description));
  }

  if (writer.beg123ddrec() != Status::ok)
    return refuse(" item_to_label_wddr: Error on beg123ddrec");
  for (const auto& [tag, description] : fields) {
    if (writer.wr123ddfld(tag, description) != Status::ok) {
      return refuse(" item_to_label_wddr: Error on wr123ddfld");
    }
  }
  if (writer.end123ddrec() != Status::ok)
    return refuse(" item_to_label_wddr: Error on end123ddrec");
  return Status::ok;
}

RecordWriter::ItemCopy RecordWriter::copy_of(const XrefEntry& entry) {
  using enum ItemCopy;
  if (!entry.item || entry.item->descriptor().is_related() ||
      !is_valid_width(entry.item->type, entry.item->width)) {
    return general;
  }
  const LabelDefinition& label = entry.label;
  switch (entry.item->type) {
    case ItemType::character: return label.format == 'A' && label.width > 0 ? text : general;
    case ItemType::binary:
      return label.format == 'B' && label.width > short_bits ? binary : general;
    default: return general;
  }
}

// ---- OutputModule ----

Result<OutputModule, CreateStatus> OutputModule::create(Transfer& transfer, std::string_view name,
                                                        ConvMap map, const WriteTexts& texts,
                                                        ModulePlace place) {
  if (!check_module_name(name)) return CreateStatus::bad_name;
  return create(transfer.created, mod_file_name(transfer, name, place.catalog), name,
                std::move(map), texts, place.title);
}

Result<OutputModule, CreateStatus> OutputModule::create(CreatedFiles& created,
                                                        const ModuleFileName& file,
                                                        std::string_view name, ConvMap map,
                                                        const WriteTexts& texts,
                                                        ModuleTitle title) {
  if (mexistC(file.path)) {
    if (!texts.exists.empty()) WARN(texts.exists, file.path, file.name);
    return CreateStatus::exists;
  }
  std::optional<std::string> on_disk = resolve_path(file.path);
  // A new module comes into sight when the run is complete.
  if (on_disk && is_staging()) on_disk = stage(std::filesystem::absolute(*on_disk).string());
  auto writer = on_disk ? iso8211::Writer::beg123file(*on_disk) : nullptr;
  if (!writer) {
    report_not_created(texts, file);
    return CreateStatus::cannot_create;
  }
  created.add(*on_disk);

  const std::string_view ddr_title = title == ModuleTitle::file_name ? file.name : name;
  if (item_to_label_wddr(ddr_title, map, *writer) != Status::ok) return CreateStatus::bad_ddr;
  return OutputModule(std::move(writer), file, name, std::move(map), texts);
}

OutputModule::OutputModule(std::unique_ptr<iso8211::Writer> writer, ModuleFileName file,
                           std::string_view name, ConvMap map, const WriteTexts& texts)
    : writer_(std::move(writer)),
      file_(std::move(file)),
      name_(name),
      map_(std::move(map)),
      texts_(texts),
      pattern_(std::make_unique<RecordWriter::Pattern>()) {
  if (has_delimited_items(map_)) map_.style.leader = iso8211::LeaderId::own;

  slots_.reserve(map_.entries.size());
  for (const XrefEntry& entry : map_.entries) {
    const std::size_t column_width =
        has_text_column(entry.label) ? static_cast<std::size_t>(entry.label.width) : 0;
    const LabelDefinition& label = entry.label;
    const bool delimited = label.width <= 0;
    const bool appends_plainly =
        delimited && label.format != 'B' && label.format != 'R' && label.format != 'S';
    slots_.push_back({&entry, column_width, entry.ignored, delimited, appends_plainly,
                      delimited && label.label == "RCID", RecordWriter::copy_of(entry)});
  }
  for (auto first = slots_.begin(); first != slots_.end();) {
    const std::string_view tag = tag_of(*first->entry);
    const auto last = std::find_if(first, slots_.end(), [&](const RecordWriter::EntrySlot& slot) {
      return tag_of(*slot.entry) != tag;
    });
    std::size_t round_width = 0;
    for (const RecordWriter::EntrySlot& slot : std::span(first, last)) {
      if (!slot.ignored) round_width += slot.column_width;
    }
    std::array<char, iso8211::FieldExtent::tag_size> key{};
    tag.copy(key.data(), key.size());
    fields_.push_back({std::string(tag),
                       key,
                       writer_->described_field(tag),
                       {first, last},
                       round_width,
                       std::ranges::all_of(first, last, &RecordWriter::EntrySlot::ignored)});
    first = last;
  }
  identifier_ = writer_->described_field(iso8211::record_identifier_tag);
  has_delimited_subfields_ = std::ranges::any_of(
      slots_, [](const RecordWriter::EntrySlot& slot) { return slot.delimited && !slot.ignored; });
}

OutputModule::OutputModule(OutputModule&&) noexcept = default;
OutputModule& OutputModule::operator=(OutputModule&&) noexcept = default;
OutputModule::~OutputModule() = default;

RecordWriter OutputModule::record(std::int64_t number, const RecordTexts& texts) {
  // Records mostly come one after the other, and their numbers are counted up.
  const bool follows = last_number_ && last_number_->value() >= 0 &&
                       last_number_->value() < std::numeric_limits<std::int64_t>::max() &&
                       number == last_number_->value() + 1;
  if (follows) {
    last_number_->count_up();
  } else {
    last_number_ = RecordNumber(map_.style.numbers, number);
  }
  return {*this,
          *last_number_,
          {texts.routine.empty() ? texts_.routine : texts.routine, texts.field_failed}};
}

Status OutputModule::close() {
  if (writer_->end123file() == Status::ok) return Status::ok;
  WARN(texts_.close_failed, texts_.routine);
  return Status::failed;
}

ModuleEntry OutputModule::entry() const {
  return {.name = name_,
          .type = map_.entries.front().label.tag,
          .file = file_.name,
          .record_count = record_count_};
}

// ---- RecordWriter ----

/// Tags have four characters, which one comparison of four bytes tells apart.
bool RecordWriter::FieldPlan::has_tag(std::string_view other) const {
  return tag.size() == key.size() && other.size() == key.size() &&
         std::memcmp(key.data(), other.data(), key.size()) == 0;
}

RecordNumber::RecordNumber(RecordNumbers style, std::int64_t number)
    : value_(number), digits_(spelled_size(number)) {
  bytes_.fill(' ');
  place_digits(number, std::span(bytes_).last(digits_));
  width_ = style == RecordNumbers::padded ? std::max(digits_, padded_number_width) : digits_;
}

void RecordNumber::count_up() {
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
  if (pattern_.whole && pattern_.first_plan == next_plan_ &&
      pattern_.identifier_size == identifier.size()) {
    mode_ = Mode::repeating;
    steps_ = pattern_.steps.data();
    data() += pattern_.bytes;
    identifier.copy(data().data() + base_, identifier.size());
    return;
  }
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

std::string& RecordWriter::data() { return record_; }

std::span<char> RecordWriter::repeated_column(const Step& step) {
  return {data().data() + base_ + step.size, step.slot->column_width};
}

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
        if (const std::optional<std::string_view> plain = spell_plainly(*step->slot);
            plain && place_plainly(*step, *plain)) {
          return *this;
        }
        const Status spelled = append(*step->slot, repeated_value(*step));
        if (spelled == Status::ok && place_repeated(*step)) return *this;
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
  const bool separated = needs_separator_;
  const EntrySlot* slot = next_slot();
  if (slot == nullptr) {
    settle(Course::none);
  } else if (slot->column_width != 0) {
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

bool RecordWriter::try_place_number(const EntrySlot& slot, std::int64_t number,
                                    std::span<char> column) {
  const char format = slot.entry->label.format;
  // Records name themselves in several subfields, whose digits are spelled already.
  if (number == number_.value()) {
    const std::string_view digits = number_.digits();
    if (digits.size() > column.size()) return false;
    digits.copy(padded_place(format, digits.size(), column).data(), digits.size());
    return true;
  }
  const std::size_t size = spelled_size(number);
  if (size > column.size()) return false;
  place_digits(number, padded_place(format, size, column));
  return true;
}

Status RecordWriter::place_number(const EntrySlot& slot, std::int64_t number,
                                  std::span<char> column) {
  if (try_place_number(slot, number, column)) return Status::ok;
  return place_integer(slot.entry->label, number, column);
}

Status RecordWriter::append_number(const EntrySlot& slot, std::int64_t number, std::string& out) {
  const LabelDefinition& label = slot.entry->label;
  if (label.width > 0 || label.label != "RCID") return append_integer(label, number, out);
  out += number == number_.value() ? number_.identifier()
                                   : RecordNumber(module_.map_.style.numbers, number).identifier();
  return Status::ok;
}

RecordWriter& RecordWriter::put_integer(std::int64_t number) {
  if (const Step* step = column_step(Call::integer);
      step != nullptr && try_place_number(*step->slot, number, repeated_column(*step))) {
    ++step_;
    return *this;
  }
  return put_integer_otherwise(number);
}

RecordWriter& RecordWriter::put_integer_otherwise(std::int64_t number) {
  // Filled only as far as a value is spelled.
  std::array<char, std::numeric_limits<std::int64_t>::digits10 + 2> digits;
  const auto spell_plainly = [&](const EntrySlot& slot) -> std::optional<std::string_view> {
    if (!slot.appends_plainly) return std::nullopt;
    const bool own = number == number_.value();
    if (slot.names_record) return own ? std::optional(number_.identifier()) : std::nullopt;
    if (own) return number_.digits();
    const std::size_t size = spelled_size(number);
    place_digits(number, std::span(digits).first(size));
    return std::string_view(digits.data(), size);
  };
  return put_value(
      Call::integer,
      [&](const EntrySlot& slot, std::span<char> column) {
        return try_place_number(slot, number, column);
      },
      spell_plainly,
      [&](const EntrySlot& slot, std::span<char> column) {
        return place_number(slot, number, column);
      },
      [&](const EntrySlot& slot, std::string& out) { return append_number(slot, number, out); });
}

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
  if (item.position < 1 || first + width > row.size()) return false;
  if (slot.copy == ItemCopy::binary) {
    const std::array<char, 4> bytes =
        iso8211::long123tobytes(static_cast<std::int32_t>(DABDEC(row, item).number));
    std::ranges::copy(bytes, column.begin());
    return true;
  }
  const std::string_view text = row.bytes().substr(first, std::min(width, column.size()));
  const auto copied = std::ranges::transform(text, column.begin(),
                                             [](char c) { return is_terminator(c) ? ' ' : c; });
  std::fill(copied.out, column.end(), ' ');
  return true;
}

bool RecordWriter::copy_item(const Record& row, const EntrySlot& slot, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + copied_size(slot));
  if (place_item(row, slot, std::span(out).subspan(start))) return true;
  out.resize(start);
  return false;
}

bool RecordWriter::place_items(const Record& row, const Step& step) {
  const std::span<char> place =
      std::span(data()).subspan(base_ + step.size, steps_[step_].size - step.size);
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
  return at == place.size();
}

bool RecordWriter::place_plainly(const Step& step, std::string_view value) {
  const std::size_t at = base_ + step.size + (step.needs_separator ? 1 : 0);
  if (at + value.size() != base_ + steps_[step_].size) return false;
  // The separator stands in the pattern's bytes already.
  std::ranges::transform(value, data().begin() + static_cast<std::ptrdiff_t>(at),
                         [](char c) { return is_terminator(c) ? ' ' : c; });
  return true;
}

std::string& RecordWriter::repeated_value(const Step& step) {
  std::string& value = pattern_.value;
  value.clear();
  if (step.needs_separator) value += iso8211::unit_terminator;
  return value;
}

bool RecordWriter::place_repeated(const Step& step) {
  const std::string& value = pattern_.value;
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
  if (step->field == nullptr || place_items(row, *step)) return *this;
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
  check(spelled);
  rejoin();
  return *this;
}

Status RecordWriter::append_items(const Record& row, const FieldPlan& field, std::size_t& next,
                                  bool& separated, std::string& out) {
  while (next < field.slots.size()) {
    const EntrySlot& slot = field.slots[next++];
    if (slot.ignored) continue;
    if (separated) out += iso8211::unit_terminator;
    separated = slot.delimited;
    const XrefEntry& entry = *slot.entry;
    if (slot.copy != ItemCopy::general && copy_item(row, slot, out)) continue;
    if (!entry.item) {
      itm2lab_bin(entry.label, out);
    } else if (itm2lab_cpy2(row, entry, out) != Status::ok) {
      return Status::failed;
    }
  }
  return Status::ok;
}

Status RecordWriter::end() {
  Status ended = Status::ok;
  if (const Step* step = repeat(Call::end)) {
    next_plan_ = step->next_plan;
    module_.next_field_ = next_plan_;
    // As a rule the pattern is the layout of the record before, whose head this one repeats.
    if (writer_.last_layout() == pattern_.layout) {
      ended = writer_.end123rec(pattern_.layout);
    } else {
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
    pattern_.whole = ended == Status::ok && mode_ == Mode::general;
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
  for (std::size_t i = 0; i < plans_.size(); ++i, at = at + 1 == plans_.size() ? 0 : at + 1) {
    if (!plans_[at].has_tag(tag)) continue;
    next_plan_ = at + 1;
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

const RecordWriter::EntrySlot* RecordWriter::next_slot() {
  if (field_ == nullptr) return nullptr;
  if (next_ == field_->slots.size()) next_ = 0;
  const EntrySlot& slot = field_->slots[next_++];
  if (slot.ignored) return nullptr;

  if (needs_separator_) put_separator();
  needs_separator_ = slot.delimited;
  return &slot;
}

void RecordWriter::put_separator() {
  field_end() += iso8211::unit_terminator;
  appended();
}

std::span<char> RecordWriter::column(std::size_t width) {
  std::string& bytes = data();
  if (column_ + width > bytes.size()) add_blanks(width);
  const std::span<char> blanks(bytes.data() + column_, width);
  column_ += width;
  return blanks;
}

void RecordWriter::add_blanks(std::size_t width) {
  data().resize(column_ + std::max(width, field_->round_width), ' ');
}

std::string& RecordWriter::field_end() {
  std::string& bytes = data();
  bytes.resize(column_);
  return bytes;
}

void RecordWriter::appended() { column_ = data().size(); }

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
  if (!failed_ && size == pattern_.steps[step_].size) {
    data().resize(base_ + size);
    data().append(pattern_.bytes, size);
    mode_ = Mode::repeating;
    return;
  }
  if (!failed_) add_repeated_fields(repeated_fields(step_ - 1));
  pattern_.steps.resize(step_);
  pattern_.whole = false;
  mode_ = Mode::general;
}

void RecordWriter::leave(std::size_t at) {
  resume(pattern_.steps[at]);
  add_repeated_fields(repeated_fields(at));
  pattern_.steps.resize(at);
  pattern_.whole = false;
  mode_ = Mode::general;
}

void RecordWriter::add_repeated_fields(std::span<const iso8211::FieldExtent> fields) {
  if (writer_.wr123flds(fields) == Status::ok) return;
  WARN(texts_.field_failed, texts_.routine,
       std::string_view(fields.back().tag.data(), fields.back().tag.size()));
  failed_ = true;
  field_ = nullptr;
}

std::span<const iso8211::FieldExtent> RecordWriter::repeated_fields(std::size_t at) const {
  return std::span(pattern_.fields).first(pattern_.steps[at].fields);
}

void RecordWriter::check(Status written) {
  if (written == Status::ok) return;
  WARN(texts_.field_failed, texts_.routine, field_->tag);
  failed_ = true;
  field_ = nullptr;
}

}  // namespace zor::sdts
