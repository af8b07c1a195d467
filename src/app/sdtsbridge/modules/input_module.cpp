/*
 * Opens one module of a transfer, steps through its records and turns their subfields into text,
 * numbers, references and points. InputModule::open checks the data description for the subfields
 * the caller needs before it hands out a module, so that a loop over next() can look them up by
 * tag and label. A null record ends such a loop both at the end and after a failure, which the
 * caller tells apart with failed(). Damage found on opening or reading is also passed to
 * note_read_failure, whatever messages are shown. The free functions work on a single record or
 * description and keep no state between calls.
 */
#include "app/sdtsbridge/modules/input_module.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/iso8211/binary.h"
#include "platform/iso8211/format.h"
#include "platform/iso8211/leader.h"
#include "platform/iso8211/module_file.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "support/file.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

using iso8211::Subfield;

/// Passes the first two subfields of each round of labels, in every field of that tag, to `use`.
/// The second is null in a round that lacks it. Stops, with false, as soon as `use` answers so.
template <class Use>
bool for_each_pair_in(const iso8211::Field& field, Use use) {
  const std::size_t count = field.subfield_count();
  // The step is at least two, so that fields with one label or none still advance and are taken
  // pair by pair. With three labels and six subfields, i is 0 and then 3: subfields 0 and 1 are
  // passed, then 3 and 4, and the third of each round is skipped.
  const std::size_t round = std::max<std::size_t>(field.description->labels.size(), 2);
  for (std::size_t i = 0; i < count; i += round) {
    const Subfield first = field.subfield(i);
    const std::optional<Subfield> second =
        i + 1 < count ? std::optional(field.subfield(i + 1)) : std::nullopt;
    if (!use(first, second ? &*second : nullptr)) return false;
  }
  return true;
}

// A tag may occur several times in a record, and its fields are taken in record order. A field
// without data is skipped, so a record that has nothing under the tag gives true.
template <class Use>
bool for_each_pair(const iso8211::Record& record, std::string_view tag, Use use) {
  for (const iso8211::Field& field : record.fields()) {
    if (!iso8211::same_short_text(field.tag(), tag) || field.data.empty()) continue;
    if (!for_each_pair_in(field, use)) return false;
  }
  return true;
}

/// A round of a reference field names a module and has a record id.
bool is_reference(const Subfield& module, const Subfield* id) {
  // Only the presence of the id is tested, not whether it is a number; read_references turns one
  // that cannot be read into 0.
  return id != nullptr && !is_blank(module.value);
}

constexpr std::size_t binary_pair_size = 8;

/// Whether the field was cut into whole rounds of x and y, each four bytes of binary, which then
/// stand in its data one behind the other.
bool holds_binary_pairs(const iso8211::Field& field) {
  const iso8211::FieldDescription& description = *field.description;
  const auto is_long = [](iso8211::Format format) {
    return format.type == 'B' && format.size() == 4;
  };
  // The last test makes the data a multiple of eight bytes, on which read_addresses relies when it
  // cuts out two blocks of four without checking the length again.
  return description.round_size == binary_pair_size && description.labels.size() == 2 &&
         is_long(description.formats.at(0)) && is_long(description.formats.at(1)) &&
         field.data.size() % binary_pair_size == 0;
}

/// A file of the module's name that holds no module's leader is a module that cannot be read, not
/// one that is missing.
void note_when_no_module(const std::optional<std::string>& on_disk) {
  // The forms that take an error code do not throw. When there is no such file nothing is noted,
  // which keeps a missing module apart from a damaged one; when its size cannot be had, it counts
  // as damaged.
  std::error_code error;
  if (!on_disk || !std::filesystem::is_regular_file(*on_disk, error)) return;
  const std::uintmax_t size = std::filesystem::file_size(*on_disk, error);
  note_read_failure(*on_disk, !error && size < iso8211::leader_size ? "cut short" : "damaged");
}

}  // namespace

// The result separates a file that could not be opened as a module from one whose description is
// unusable. An empty text in `texts` silences its message, but the failure is still noted.
Result<InputModule, OpenStatus> InputModule::open(std::string_view path, const ReadTexts& texts,
                                                  std::span<const NeededSubfield> needed) {
  const std::optional<std::string> on_disk = resolve_path(path);
  auto reader = on_disk ? iso8211::Reader::beg123file(*on_disk) : nullptr;
  if (!reader) {
    if (!texts.cannot_open.empty()) NONFTL(texts.cannot_open, path);
    note_when_no_module(on_disk);
    return OpenStatus::cannot_open;
  }
  // From here on the file is named as it was found, which may be spelt otherwise than asked for.
  if (reader->read123ddr() == iso8211::ReadStatus::failed) {
    if (!texts.bad_ddr.empty()) NONFTL(texts.bad_ddr, *on_disk);
    // A module that is there but cannot be read is never taken for one that is missing.
    const std::string& damage = reader->damage();
    note_read_failure(*on_disk, reader->cut_short() ? "cut short"
                                : damage.empty()    ? "damaged"
                                                    : damage);
    return OpenStatus::bad_ddr;
  }
  // An optional field may be absent from the description altogether, but once it is described it
  // must have the label too. The second lookup, by tag alone, makes that difference.
  for (const auto& [tag, label, optional_field] : needed) {
    if (f123_seek_fld(reader->ddr(), tag, label) ||
        (optional_field && !f123_seek_fld(reader->ddr(), tag))) {
      continue;
    }
    NONFTL(" Module %1% lacks the subfield %2% of its field %3%, which the import needs.", *on_disk,
           label, tag);
    note_read_failure(*on_disk, "damaged");
    return OpenStatus::bad_ddr;
  }
  return InputModule(std::move(reader), texts);
}

// The description has been read by now, so the position kept is that of the first data record. It
// is taken through reader_, since the parameter has been moved from, and this needs reader_ to be
// declared before first_record_.
InputModule::InputModule(std::unique_ptr<iso8211::Reader> reader, const ReadTexts& texts)
    : reader_(std::move(reader)), texts_(texts), first_record_(reader_->position()) {}

void InputModule::note_damage() const {
  const std::string& damage = reader_->damage();
  note_read_failure(reader_->file_name(), reader_->cut_short() ? "cut short"
                                          : damage.empty()     ? "damaged"
                                                               : damage);
}

InputModule::~InputModule() {
  // reader_ is null in a module whose reader has been moved into another, so the file is closed
  // once, by its last holder. A destructor cannot return a status, hence the warning.
  if (reader_ && reader_->end123file() != Status::ok) WARN(texts_.close_failed, texts_.routine);
}

const iso8211::Record* InputModule::next(std::string_view routine, const DamageTexts& damage) {
  // After a failure nothing more is read, so further calls give null without repeating the
  // message.
  if (failed()) return nullptr;
  const iso8211::Record* record = reader_->read123rec();
  if (failed()) {
    // A cut-off file is tested for first, then a refused value, and what is left is unreadable.
    // The record named is the one being tried: after four good records it is 5.
    INFORM(reader_->cut_short()       ? " %1%: Unexpected End Of Module (rec %2%)."
           : reader_->refused_value() ? damage.refused
                                      : damage.unreadable,
           routine.empty() ? texts_.routine : routine, records_read() + 1,
           static_cast<int>(iso8211::ReadStatus::failed));
    // What was read of the module is not all of it, so nothing made of it may count as whole.
    note_damage();
  } else if (at_end() && !ended_short_ && records_read() < promised_records_) {
    // A module cut at a record boundary reads as a whole one; only the count it was given shows it.
    ended_short_ = true;
    INFORM(" Module %1% ends after %2% of its %3% records.", path(), records_read(),
           promised_records_);
    note_read_failure(path(), "cut short");
  }
  return record;
}

std::optional<SubfieldValue> f123_get_sfld(const iso8211::Record& record, std::string_view tag,
                                           std::string_view label) {
  const std::optional<Subfield> found = record.find(tag, label);
  if (!found) return std::nullopt;
  Subfield subfield = *found;
  // A record identifier without a format type is read as an integer. The type is set on a copy, so
  // the record's own description is left alone.
  if (subfield.format.type == '\0' && tag == iso8211::record_identifier_tag) {
    subfield.format.type = 'I';
  }
  return f123_sfld_value(subfield);
}

std::optional<std::string> f123_get_sfld_s(const iso8211::Record& record, std::string_view tag,
                                           std::string_view label) {
  const std::optional<Subfield> found = record.find(tag, label);
  return found ? std::optional(f123_sfld_text(*found)) : std::nullopt;
}

// A missing subfield and an empty one both give an empty string; f123_get_sfld_s keeps them apart.
std::string text_of(const iso8211::Record& record, std::string_view tag, std::string_view label) {
  return f123_get_sfld_s(record, tag, label).value_or("");
}

// Nothing is returned both when the subfield is missing and when its value is no integer, so
// callers that use value_or(0) treat the two alike.
std::optional<std::int64_t> integer_of(const iso8211::Record& record, std::string_view tag,
                                       std::string_view label) {
  const std::optional<Subfield> found = record.find(tag, label);
  return found ? integer_of(*found) : std::nullopt;
}

std::optional<double> number_of(const iso8211::Record& record, std::string_view tag,
                                std::string_view label) {
  const std::optional<Subfield> found = record.find(tag, label);
  return found ? number_of(*found) : std::nullopt;
}

// A missing or blank value is quietly nothing, while one that is there but is no number is
// reported and sets `damaged`. The flag is never cleared here, so a caller can start it at false,
// read several subfields and test it once.
std::optional<double> stated_number(const iso8211::Record& record, std::string_view tag,
                                    std::string_view label, std::string_view routine,
                                    bool& damaged) {
  const std::optional<Subfield> found = record.find(tag, label);
  if (!found || is_blank(found->value)) return std::nullopt;
  if (const std::optional<double> value = number_of(*found)) return value;
  NONFTL(" %1%: %2% of %3% is no number <%4%>.", routine, label, tag, trim(found->value));
  damaged = true;
  return std::nullopt;
}

void read_references(const iso8211::Record& record, std::string_view tag,
                     std::vector<Reference>& out) {
  out.clear();
  for_each_pair(record, tag, [&](const Subfield& name, const Subfield* id) {
    // A reference with an unreadable id is kept with record 0 and not dropped, so the caller still
    // sees that a member was listed. Rounds with a blank module name or no id are left out.
    if (is_reference(name, id)) out.push_back({trim(name.value), integer_of(*id).value_or(0)});
    return true;
  });
}

// The names are views and not copies, so they hold only as long as the text of the record they
// were taken from.
void read_reference_modules(const iso8211::Record& record, std::string_view tag,
                            std::vector<std::string_view>& out) {
  out.clear();
  for_each_pair(record, tag, [&](const Subfield& name, const Subfield* id) {
    if (is_reference(name, id)) out.push_back(trim(name.value));
    return true;
  });
}

// Gives false at the first pair that lacks a coordinate or has one that is no number. The points
// before it are then still in `out`, so its content counts only when the result is true.
bool read_addresses(const iso8211::Record& record, std::string_view tag, std::vector<Point>& out) {
  out.clear();
  // Most spatial addresses are four-byte integers, which are read here without a call.
  const auto coordinate = [](const Subfield& subfield) {
    if (subfield.format.type == 'B' && subfield.value.size() == 4) {
      return std::optional(static_cast<double>(iso8211::bytes123tolong(subfield.value)));
    }
    return number_of(subfield);
  };
  const auto add = [&](const Subfield& first, const Subfield* second) {
    const std::optional<double> x = coordinate(first);
    const std::optional<double> y = second != nullptr ? coordinate(*second) : std::nullopt;
    if (x && y) out.push_back({*x, *y});
    return x && y;
  };
  for (const iso8211::Field& field : record.fields()) {
    if (!iso8211::same_short_text(field.tag(), tag) || field.data.empty()) continue;
    if (!holds_binary_pairs(field)) {
      if (!for_each_pair_in(field, add)) return false;
      continue;
    }
    const std::string_view data = field.data;
    // A field of 24 bytes gives `at` the values 0, 8 and 16, and so three points, with x in the
    // first four bytes of each block and y in the next four.
    for (std::size_t at = 0; at < data.size(); at += binary_pair_size) {
      out.push_back({static_cast<double>(iso8211::bytes123tolong(data.substr(at, 4))),
                     static_cast<double>(iso8211::bytes123tolong(data.substr(at + 4, 4)))});
    }
  }
  return true;
}

// The tag and name come from the first field that is neither file control nor the record
// identifier. The identifier adds one to the subfield count whatever its labels, and empty labels
// add nothing.
DdrSummary f123_ginfo(const iso8211::Ddr& ddr) {
  constexpr std::size_t narrowest = 8;
  constexpr std::size_t widest = 18;
  DdrSummary summary;
  std::size_t width = narrowest;
  for (const iso8211::FieldDescription& field : ddr.fields) {
    if (iso8211::is_file_control(field.tag)) continue;
    if (field.tag == iso8211::record_identifier_tag) {
      ++summary.subfield_count;
      continue;
    }
    if (summary.tag.empty()) {
      summary.tag = field.tag;
      summary.name = field.name;
    }
    for (const std::string& label : field.labels) {
      if (!label.empty()) ++summary.subfield_count;
      width = std::max(width, label.size());
    }
  }
  // The width starts at 8 and is capped at 18: a longest label of 5 characters gives 8, one of 12
  // gives 12, and one of 25 gives 18.
  summary.label_width = static_cast<int>(std::min(width, widest));
  return summary;
}

// Positions count from 1: the second label of the third field gives field 3 and label 2. An empty
// label asks for the field alone and leaves the label position at its default, while a label that
// is not found gives nothing even though the field exists.
std::optional<DdrPosition> f123_seek_fld_pos(const iso8211::Ddr& ddr, std::string_view tag,
                                             std::string_view label) {
  const iso8211::FieldDescription* field = ddr.find(tag);
  if (field == nullptr) return std::nullopt;
  // The subtraction works because find gives a pointer into ddr.fields itself, not to a copy.
  DdrPosition position{.field = static_cast<int>(field - ddr.fields.data()) + 1};
  if (label.empty()) return position;

  const auto found = std::ranges::find(field->labels, iso8211::bare_label(label));
  if (found == field->labels.end()) return std::nullopt;
  position.label = static_cast<int>(found - field->labels.begin()) + 1;
  return position;
}

void f123_list_close() {
  for (const iso8211::ModuleFile* module : iso8211::open_modules()) {
    INFORM(" Module %1% was not properly closed (f123_list_close)", module->title());
  }
}

// Lists the modules still open before closing them, as the messages need their titles. The first
// that cannot be closed ends the loop, and those after it are not tried.
Status f123_force_close() {
  f123_list_close();
  for (iso8211::ModuleFile* module : iso8211::open_modules()) {
    if (module->end123file() != Status::ok) {
      WARN(" Error on end123file %1% (f123_force_close)", module->title());
      return Status::failed;
    }
  }
  return Status::ok;
}

}  // namespace zor::sdts
