#include "platform/iso8211/record.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "support/text.h"

namespace zor::iso8211 {
namespace {

/// Cuts the data of one field into subfields.
class Splitter {
 public:
  Splitter(std::string_view data, SubfieldArea& out) : rest_(data), out_(out) {}

  /// The counts that open an array which gives its own dimensions.
  void dimensions() {
    const std::string_view count_text = delimited(unit_terminator);
    out_.add(count_text, "NUMBER OF DIMENSIONS", {.type = 'I'});
    for (int count = parse_int(count_text).value_or(0); count > 0 && !rest_.empty(); --count) {
      out_.add(delimited(unit_terminator), "DIMENSION LENGTH", {.type = 'I'});
    }
  }

  /// False when a binary value is cut short, or when the values end before a round of the labels
  /// does: every subfield of a field is there, an empty one as a bare unit terminator, so a field
  /// that ends early has lost a terminator, and its later values stand one place on. Then
  /// `missing_label` is the first label without a value. The dimensions of an array say how many
  /// values it has. Labels and formats cycle for as long as there is data, also without "*":
  /// surplus data is shown, not dropped.
  bool values(const FieldDescription& field) {
    const bool counts_labels = !field.labels.empty() && !field.self_sized;
    // A field with no data at all shifts nothing: it stands for its first subfield, empty.
    if (counts_labels && rest_.empty()) return true;
    std::size_t next_format = 0;
    std::size_t next_label = 0;
    for (bool first = true; !ran_out_; first = false) {
      const Format format = field.formats.next123fmt(next_format);
      const std::size_t size = format.size();
      if (next_label == 0 && !first && nothing_left_for(size)) break;
      if (size > 0 && rest_.empty()) break;
      if (format.type == 'B' && size > rest_.size() && !reclaim_terminator(size)) return false;
      if (counts_labels && size > rest_.size()) return misses(field, next_label);

      std::string_view label;
      if (!field.labels.empty()) {
        label = field.labels[next_label];
        if (++next_label == field.labels.size()) next_label = 0;
      }
      out_.add(size > 0 ? fixed(size) : delimited(format.delimiter), label, format);
    }
    return !counts_labels || next_label == 0 || misses(field, next_label);
  }

  std::string_view missing_label;

 private:
  bool misses(const FieldDescription& field, std::size_t label) {
    missing_label = field.labels[label];
    return false;
  }

  /// Between two rounds of the labels; some writers put a unit terminator behind the last value.
  [[nodiscard]] bool nothing_left_for(std::size_t size) const {
    return rest_.empty() || (size != 1 && rest_.size() == 1 && rest_.front() == unit_terminator);
  }

  /// Old writers leave the field terminator out when the last byte of a binary value has its code.
  bool reclaim_terminator(std::size_t size) {
    if (size != rest_.size() + 1) return false;
    rest_ = {rest_.data(), size};
    return true;
  }

  std::string_view fixed(std::size_t size) {
    const std::string_view value = rest_.substr(0, size);
    rest_.remove_prefix(value.size());
    return value;
  }

  std::string_view delimited(char own_delimiter) {
    // A plain search: the values are short, and a call of memchr costs more than looking.
    const char delimiter = own_delimiter == '\0' ? unit_terminator : own_delimiter;
    const auto end = std::ranges::find(rest_, delimiter);
    const std::string_view value(rest_.begin(), end);
    ran_out_ = end == rest_.end();
    rest_.remove_prefix(ran_out_ ? rest_.size() : value.size() + 1);
    return value;
  }

  std::string_view rest_;
  SubfieldArea& out_;
  bool ran_out_ = false;  // a delimited value reached the end of the field
};

/// The bytes that values of each kind may hold, looked up byte by byte: every value of a record
/// is looked at. A number has digits, signs, a point, an exponent's letter and blanks, or the
/// question marks that stand for a value not known; a text has
/// no control characters, the unit terminator of a field without formats apart; a binary value
/// has any bytes.
class AllowedBytes {
 public:
  constexpr AllowedBytes() {
    for (int code = 0; code < 256; ++code) {
      allowed_[kind(ValueKind::binary)][code] = true;
      allowed_[kind(ValueKind::text)][code] = code >= 0x20 ? code != 0x7f : code == unit_terminator;
    }
    for (const char c : std::string_view("0123456789 +-.EeDd?")) {
      allowed_[kind(ValueKind::number)][static_cast<unsigned char>(c)] = true;
    }
  }

  [[nodiscard]] constexpr bool allows(ValueKind value_kind, char byte) const {
    return allowed_[kind(value_kind)][static_cast<unsigned char>(byte)];
  }

 private:
  static constexpr std::size_t kind(ValueKind value_kind) {
    return static_cast<std::size_t>(value_kind);
  }
  std::array<std::array<bool, 256>, 3> allowed_{};
};
constexpr AllowedBytes allowed;

bool is_foreign(ValueKind kind, std::string_view value) {
  return !std::ranges::all_of(value, [&](char byte) { return allowed.allows(kind, byte); });
}

/// `is_foreign` for text, eight bytes at a time: a byte below the unit terminator, or 0x7F.
bool holds_control_characters(std::string_view text) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t highs = 0x8080808080808080;
  const auto below = [&](std::uint64_t word, std::uint64_t n) {
    return ((word - ones * n) & ~word & highs) != 0;
  };
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, 8);
    if (below(word, unit_terminator) || below(word ^ (ones * 0x7f), 1)) return true;
  }
  return is_foreign(ValueKind::text, text.substr(at));
}

/// How many whole rounds of the fixed widths of a field with a `round_size` its data holds; 0 when
/// it is none or holds a part of one.
std::size_t whole_rounds(const FieldDescription& description, std::size_t data_size) {
  if (description.round_size == 0) return 0;
  if (data_size == description.round_size) return 1;  // the usual field, without a division
  const std::size_t rounds = data_size / description.round_size;
  return rounds * description.round_size == data_size ? rounds : 0;
}

}  // namespace

SubfieldKey::SubfieldKey(const Ddr& ddr, std::string_view tag, std::string_view label)
    : field_(ddr.find(tag)), label_(bare_label(label)) {
  if (field_ == nullptr) return;
  by_text_ = field_->self_sized;
  if (label_.empty()) {
    position_ = 0;
    return;
  }
  // Subfields take the labels in turn from the first, so the first of a label has its place.
  const auto found = std::ranges::find(field_->labels, label_);
  if (found == field_->labels.end()) return;
  position_ = static_cast<std::size_t>(found - field_->labels.begin());
  if (position_ < field_->round_places.size()) {
    place_ = field_->round_places[position_];
    place_label_ = field_->labels[position_];
  }
}

std::optional<Subfield> SubfieldKey::looked_up_in(const Field& field) const {
  if (by_text_) return field.find(label_);
  if (position_ >= field.first_round_size()) return std::nullopt;
  return field.subfield(position_);
}

std::optional<Subfield> Field::find(std::string_view label) const {
  label = bare_label(label);
  if (label.empty()) return subfield(0);
  // A label's first subfield lies in the first round.
  if (cut.empty()) {
    const std::vector<std::string>& labels = description->labels;
    const auto found = std::ranges::find_if(
        labels, [&](const std::string& own) { return same_short_text(own, label); });
    if (found == labels.end()) return std::nullopt;
    return subfield(static_cast<std::size_t>(found - labels.begin()));
  }
  const auto found = std::ranges::find_if(
      cut, [&](const Subfield& subfield) { return same_short_text(subfield.label, label); });
  return found == cut.end() ? std::nullopt : std::optional(*found);
}

const Field* Record::find(std::string_view tag) const {
  const auto found = std::ranges::find_if(
      fields_, [&](const Field& field) { return same_short_text(field.description->tag, tag); });
  return found == fields_.end() ? nullptr : &*found;
}

namespace {

/// A field cut into its subfields: each value by its own format.
bool cut_values_are_foreign(const Field& field) {
  return std::ranges::any_of(field.cut, [](const Subfield& subfield) {
    return is_foreign(kind_of(subfield.format), subfield.value);
  });
}

/// A field in place with no binary values: text everywhere but in the numbers, which are short.
bool text_rounds_are_foreign(const Field& field) {
  const FieldDescription& description = *field.description;
  if (holds_control_characters(field.data)) return true;
  const std::size_t round_size = description.round_kinds.size();
  for (std::size_t round = 0; round < field.data.size(); round += round_size) {
    for (const RoundPlace& place : description.round_places) {
      if (kind_of(place.format) == ValueKind::number &&
          is_foreign(ValueKind::number, field.data.substr(round + place.offset, place.size))) {
        return true;
      }
    }
  }
  return false;
}

/// A field in place holding binary values among the others: byte by byte, by the kind of each.
bool mixed_rounds_are_foreign(const Field& field) {
  const std::vector<ValueKind>& kinds = field.description->round_kinds;
  for (std::size_t round = 0; round < field.data.size(); round += kinds.size()) {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      if (!allowed.allows(kinds[i], field.data[round + i])) return true;
    }
  }
  return false;
}

bool holds_foreign_bytes(const Field& field) {
  const FieldDescription& description = *field.description;
  if (description.binary == FieldDescription::Binary::all) return false;
  if (!field.cut.empty()) return cut_values_are_foreign(field);
  // A field found in place is the one value of a field without formats, or whole rounds.
  if (description.round_kinds.empty()) return holds_control_characters(field.data);
  if (description.binary == FieldDescription::Binary::none) return text_rounds_are_foreign(field);
  return mixed_rounds_are_foreign(field);
}

}  // namespace

const Field* Record::with_foreign_bytes() const {
  const auto found = std::ranges::find_if(fields_, holds_foreign_bytes);
  return found == fields_.end() ? nullptr : &*found;
}

std::optional<Subfield> Record::find(std::string_view tag, std::string_view label) const {
  const Field* field = find(tag);
  return field == nullptr ? std::nullopt : field->find(label);
}

void Record::start(LeaderId leader_id) {
  leader_id_ = leader_id;
  fields_.clear();
  subfields_.clear();
  cut_fields_.clear();
}

std::size_t Record::in_place(const FieldDescription& description, std::size_t stored_size) {
  if (stored_size == 0) return 0;
  if (description.labels.empty() && description.formats.empty() && !description.self_sized) {
    return 1;
  }
  return whole_rounds(description, stored_size - 1) * description.labels.size();
}

bool Record::add_cut(const FieldDescription& description, std::string_view data) {
  const std::size_t first = subfields_.size();
  if (!cut(description, data)) return false;
  cut_fields_.push_back({fields_.size(), first});
  fields_.push_back({&description, data, {}, subfields_.size() - first});
  return true;
}

bool Record::cut(const FieldDescription& description, std::string_view data) {
  const std::size_t first = subfields_.size();
  Splitter splitter(data, subfields_);
  if (description.self_sized) splitter.dimensions();
  if (!splitter.values(description)) {
    missing_label_ = splitter.missing_label;
    return false;
  }
  if (subfields_.size() == first) {
    const bool labelled = !description.labels.empty();
    subfields_.add(data,
                   labelled ? std::string_view(description.labels.front()) : std::string_view{},
                   description.formats.at(0));
  }
  return true;
}

void Record::finish() {
  // A field found in place keeps `cut` empty.
  for (const auto& [field, first_subfield] : cut_fields_) {
    fields_[field].cut = subfields_.all().subspan(first_subfield, fields_[field].count);
  }
}

}  // namespace zor::iso8211
