/*
 * Turns a convmap into an open module file and prepares what the record writers look up for each
 * value. Creation refuses a bad name or an existing file, opens the file, registers it for
 * removal, writes its DDR and then constructs the `OutputModule`. The constructor relies on that
 * DDR, since it asks the writer for the fields described there. It works out one slot for each
 * convmap entry and one plan for each run of entries with the same tag. Afterwards a record is
 * numbered before it is begun, and `close` ends the file.
 */
#include "app/sdtsbridge/writing/output_module.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/sdtsbridge/modules/labels.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/modules/names.h"
#include "app/sdtsbridge/tables/columns.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "app/sdtsbridge/text/name_list.h"
#include "app/sdtsbridge/writing/record_plans.h"
#include "platform/iso8211/description.h"
#include "platform/iso8211/format.h"
#include "platform/iso8211/record.h"
#include "platform/vkbase/files.h"
#include "support/text.h"

namespace zor::sdts {

namespace {

std::string_view tag_of(const XrefEntry& entry) { return entry.label.tag; }

// A width of 0 or less, which marks a delimited subfield, goes in as 0.
std::string format_control(const LabelDefinition& label) {
  return iso8211::Format{.type = label.format, .width = std::max(label.width, 0)}.text();
}

std::string format_controls(std::string_view tag, std::span<const LabelDefinition* const> labels) {
  // A pair of equal widths becomes one repeated control: if the first label gives "B(32)", the
  // result is "2B(32)", or "(2B(32))" when that label opens a repetition. The first label's format
  // stands for both, as the test compares widths alone.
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
  // `front` needs at least one entry under the tag that is not left out. That first label alone
  // decides whether the field repeats.
  const bool repeats = labels.front()->opens_repetition;
  const auto known = get_label_desc(tag).value_or(LabelDescription{"1600", tag});
  // A repeating field with labels X and Y gives "2600;&", the name in capitals, a unit terminator,
  // "*X!Y", another unit terminator and the format controls in parentheses. Repetition overrides
  // the controls known for the tag.
  return fmt::format("{0};&{1}{2}{3}{4}{2}({5})", repeats ? "2600" : known.controls,
                     upper(known.name), iso8211::unit_terminator, repeats ? "*" : "",
                     fmt::join(names, "!"), format_controls(tag, labels));
}

/// Whether a reader takes the byte in a label: a printable character other than "!", which
/// separates the labels in the DDR.
bool may_stand_in_label(char c) { return c >= ' ' && c <= '~' && c != '!'; }

/// Refuses labels that readers could not take or tell apart: one that holds "!", a terminator or
/// another byte that is no printable character, and the second of two equal labels in one field,
/// which readers never reach.
Status check_labels(const ConvMap& map) {
  // Keyed by tag and label together, so the same label may stand in two different fields.
  std::set<std::pair<std::string_view, std::string_view>> seen;
  for (const XrefEntry& entry : map.entries) {
    if (entry.ignored) continue;
    const LabelDefinition& label = entry.label;
    // An empty label passes here, having no byte to object to; `field_description` refuses it
    // later.
    if (!std::ranges::all_of(label.label, may_stand_in_label)) {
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

// An entry without an item does not count, even when its subfield is delimited.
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

// Checks the labels and puts together the field descriptions before the first call on the writer,
// so a convmap that cannot be described leaves the writer untouched.
Status item_to_label_wddr(std::string_view title, const ConvMap& map, iso8211::Writer& writer) {
  const auto refuse = [](std::string_view message) { return WARN(message), Status::failed; };
  // "TR01LE01.DDF" gives the title "TR01LE01"; a bare module name stays as it is.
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

// Depends on the item's definition and the label, not on a row, so the constructor can settle it
// once for each entry.
RecordWriter::ItemCopy RecordWriter::copy_of(const XrefEntry& entry) {
  using enum ItemCopy;
  if (!entry.item || entry.item->descriptor().is_related() ||
      !is_valid_width(entry.item->type, entry.item->width)) {
    return general;
  }
  const LabelDefinition& label = entry.label;
  switch (entry.item->type) {
    // A delimited text goes the general way: it has no column whose padding could bring back
    // trailing blanks.
    case ItemType::character: return label.format == 'A' && label.width > 0 ? text : general;
    case ItemType::binary:
      // In a narrower B column the item's 32 bits need not fit, so the value is not simply copied.
      return label.format == 'B' && label.width > short_bits ? binary : general;
    default: return general;
  }
}

// ---- OutputModule ----

Result<OutputModule, CreateStatus> OutputModule::create(Transfer& transfer, std::string_view name,
                                                        ConvMap map, const WriteTexts& texts,
                                                        ModulePlace place) {
  // The name becomes part of a path, so it is checked before the path is formed.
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
  const std::optional<std::string> on_disk = new_file_on_disk(file.path);
  auto writer = on_disk ? iso8211::Writer::beg123file(*on_disk) : nullptr;
  if (!writer) {
    report_not_created(texts, file);
    return CreateStatus::cannot_create;
  }
  // Registered only once the file has been begun, so a file that was there before is not deleted
  // with this run's. It comes before the DDR, so that a module refused with `bad_ddr` is still
  // removed unless the files are committed.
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

  // Slots point into `map_.entries`, not into the parameter that was moved from, so the entries
  // must not be added to or removed afterwards.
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
  // Groups neighbouring entries: a tag that came back after another one would get a second plan.
  // Columns of 4 and 6 characters with an ignored one of 3 between them make a round of 10.
  for (auto first = slots_.begin(); first != slots_.end();) {
    const std::string_view tag = tag_of(*first->entry);
    const auto last = std::find_if(first, slots_.end(), [&](const RecordWriter::EntrySlot& slot) {
      return tag_of(*slot.entry) != tag;
    });
    std::size_t round_width = 0;
    for (const RecordWriter::EntrySlot& slot : std::span(first, last)) {
      if (!slot.ignored) round_width += slot.column_width;
    }
    // A tag shorter than the key leaves zero bytes behind it, and a longer one is cut.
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

// Moving the vectors keeps their elements in place, so the slots' pointers to entries stay valid.
// These members are defined here because the header only declares `Pattern` and `FieldPlan`, whose
// destruction needs the whole types.
OutputModule::OutputModule(OutputModule&&) noexcept = default;
OutputModule& OutputModule::operator=(OutputModule&&) noexcept = default;
OutputModule::~OutputModule() = default;

RecordWriter OutputModule::record(std::int64_t number, const RecordTexts& texts) {
  number_record(number);
  return record_numbered(texts);
}

// Needs `number_record` to have run, as `last_number_` is read unchecked. Numbering is separate so
// that `write` can begin a record again under the same number after its planned one is spoilt.
RecordWriter OutputModule::record_numbered(const RecordTexts& texts) {
  RecordTexts spoken = texts;
  if (spoken.routine.empty()) spoken.routine = texts_.routine;
  return {*this, *last_number_, spoken};
}

Status OutputModule::close() {
  if (writer_->end123file() == Status::ok) return Status::ok;
  WARN(texts_.close_failed, texts_.routine);
  return Status::failed;
}

// The type is the tag of the first entry, so the convmap must not be empty. The count is that of
// the moment, so call this after the last record.
ModuleEntry OutputModule::entry() const {
  return {.name = name_,
          .type = map_.entries.front().label.tag,
          .file = file_.name,
          .record_count = record_count_};
}

// The digits stand at the end of the buffer, behind blanks that `count_up` turns into a new
// leading digit, as from 99 to 100. Padded, 42 has two digits and an identifier six wide, while
// 1234567 keeps its seven. The buffer's 20 bytes hold the longest number, 19 digits and a minus
// sign.
RecordNumber::RecordNumber(RecordNumbers style, std::int64_t number)
    : value_(number), digits_(spelled_size(number)) {
  bytes_.fill(' ');
  place_digits(number, std::span(bytes_).last(digits_));
  width_ = style == RecordNumbers::padded ? std::max(digits_, padded_number_width) : digits_;
}

}  // namespace zor::sdts
