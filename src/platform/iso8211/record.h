// One data record, cut into fields and subfields. Everything in it is a view of the reader's buffer
// and is good until the reader moves on.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/iso8211/description.h"
#include "platform/iso8211/format.h"

namespace zor::iso8211 {

struct Subfield {
  std::string_view value;  ///< as stored: raw bytes for format B, else text with its padding
  std::string_view label;  ///< bare; empty when the field has no labels
  Format format;
};

struct Field {
  [[nodiscard]] std::string_view tag() const { return description->tag; }

  /// The first subfield of that label (a leading "!" is ignored), or nothing. An empty label
  /// stands for the field's first subfield.
  [[nodiscard]] std::optional<Subfield> find(std::string_view label) const;

  /// Never 0.
  [[nodiscard]] std::size_t subfield_count() const { return count; }
  /// Subfield `index`, below `subfield_count()`.
  [[nodiscard]] Subfield subfield(std::size_t index) const {
    if (!cut.empty()) return cut[index];
    const std::vector<RoundPlace>& places = description->round_places;
    if (places.empty()) return {data, {}, {}};
    const std::size_t round = index < places.size() ? 0 : index / places.size();
    const std::size_t label = index - round * places.size();
    const RoundPlace& place = places[label];
    return {{data.data() + round * description->round_size + place.offset, place.size},
            description->labels[label],
            place.format};
  }
  /// How far the places of a label's first subfield reach: a round of labels, the one subfield of
  /// a field that is not cut, or every subfield cut by the formats.
  [[nodiscard]] std::size_t first_round_size() const {
    if (!cut.empty()) return cut.size();
    return std::max<std::size_t>(description->round_places.size(), 1);
  }

  const FieldDescription* description = nullptr;
  std::string_view data;  ///< without the field terminator
  /// The subfields as the formats cut them. Empty where they need no cutting: data of whole rounds
  /// of fixed widths, whose places the description gives, and a field without labels or formats,
  /// which is one subfield.
  std::span<const Subfield> cut;
  std::size_t count = 0;
};

/// A subfield that a pass asks for in every record, looked up once in the DDR: a record then finds
/// it by its field's description and its label's place in a round, without comparing texts. It
/// finds what `Record::find(tag, label)` does, and is good while the DDR is not read again.
class SubfieldKey {
 public:
  SubfieldKey(const Ddr& ddr, std::string_view tag, std::string_view label);

  /// The subfield in `field`, which is of the key's description; or nothing. Inline, for a pass
  /// asks it of every record, and data of whole rounds, which is not cut, gives it by its place.
  [[nodiscard]] std::optional<Subfield> in(const Field& field) const {
    if (!by_text_ && field.cut.empty() && place_) {
      return Subfield{
          {field.data.data() + place_->offset, place_->size}, place_label_, place_->format};
    }
    return looked_up_in(field);
  }
  /// Null when the DDR has no such field.
  [[nodiscard]] const FieldDescription* field() const { return field_; }

 private:
  /// As `in`, by the label's text or by its place among the subfields.
  [[nodiscard]] std::optional<Subfield> looked_up_in(const Field& field) const;

  const FieldDescription* field_;
  std::string label_;  // bare
  // Where the dimensions of an array come first, the labels have no fixed places.
  bool by_text_ = false;
  std::size_t position_ = std::string_view::npos;  // of the label's first subfield; npos: none
  // Where the label's first subfield lies in data of whole rounds of fixed widths, and its label
  // as the description has it.
  std::optional<RoundPlace> place_;
  std::string_view place_label_;
};

/// The subfields of a record that are cut by their formats, in a vector that is never shortened,
/// so that cutting the records of a file fills the same memory and constructs nothing once it has
/// grown.
class SubfieldArea {
 public:
  [[nodiscard]] std::size_t size() const { return used_; }
  void clear() { used_ = 0; }
  /// Takes the parts of the subfield, which is built where it is stored: a whole subfield passed
  /// in would be loaded in wider pieces than it was stored, which stalls the processor. Always
  /// inline, for every subfield that is cut goes through here, and a call costs more than the work.
  [[gnu::always_inline]] void add(std::string_view value, std::string_view label, Format format) {
    if (stored_.size() == used_) stored_.emplace_back();
    Subfield& added = stored_[used_++];
    added.value = value;
    added.label = label;
    added.format = format;
  }
  [[nodiscard]] std::span<const Subfield> all() const { return std::span(stored_).first(used_); }

 private:
  std::vector<Subfield> stored_;
  std::size_t used_ = 0;
};

/// What a record's leader says about the records behind it.
enum class LeaderId : char {
  own = 'D',     ///< each has a leader and a directory of its own
  reused = 'R',  ///< they are bare field areas, laid out like this one
};

class Record {
 public:
  [[nodiscard]] LeaderId leader_id() const { return leader_id_; }
  /// In file order; never empty unless the reader leaves fields out. A tag may occur more than
  /// once.
  [[nodiscard]] std::span<const Field> fields() const { return fields_; }

  /// The first field of that tag, or null.
  [[nodiscard]] const Field* find(std::string_view tag) const;
  /// The first field with a value holding a byte that no value of its format has: a control
  /// character in a text, anything but a number's characters in a number. Null when there is none.
  [[nodiscard]] const Field* with_foreign_bytes() const;
  /// The subfield of that label in the first field of that tag, or nothing.
  [[nodiscard]] std::optional<Subfield> find(std::string_view tag, std::string_view label) const;
  /// The same by a key made from this record's DDR.
  [[nodiscard]] std::optional<Subfield> find(const SubfieldKey& key) const {
    if (key.field() == nullptr) return std::nullopt;
    const auto found = std::ranges::find(fields_, key.field(), &Field::description);
    return found == fields_.end() ? std::nullopt : key.in(*found);
  }

 private:
  friend class Reader;

  void start(LeaderId leader_id);
  /// The subfields of a field of the description that holds `stored_size` bytes, its terminator
  /// included, when they are found in place without cutting, which then could find no damage;
  /// 0 when the data is to be cut by its formats.
  [[nodiscard]] static std::size_t in_place(const FieldDescription& description,
                                            std::size_t stored_size);
  /// `stored` ends with the field terminator, and has the `in_place` subfields of its size.
  /// False when it does not fit the description. Inline, for the reader adds millions of fields
  /// found in place.
  [[nodiscard]] bool add(const FieldDescription& description, std::string_view stored,
                         std::size_t in_place) {
    if (!stored.ends_with(field_terminator)) return false;
    const std::string_view data = stored.substr(0, stored.size() - 1);
    if (in_place == 0) return add_cut(description, data);
    fields_.push_back({&description, data, {}, in_place});
    return true;
  }
  /// As `add`, for data to be cut by the formats.
  [[nodiscard]] bool add_cut(const FieldDescription& description, std::string_view data);
  /// Cuts `data` into subfields by the formats, at least one. False when a value is cut short, or
  /// when the data ends before a subfield of its labels, whose label is then `missing_label()`.
  [[nodiscard]] bool cut(const FieldDescription& description, std::string_view data);
  /// Where the last `cut` failed, the first label that the data holds no value for; empty where a
  /// binary value was cut short.
  [[nodiscard]] std::string_view missing_label() const { return missing_label_; }
  /// Points the fields at their subfields, which no longer move.
  void finish();

  LeaderId leader_id_ = LeaderId::own;
  std::string_view missing_label_;
  std::vector<Field> fields_;
  SubfieldArea subfields_;
  /// Of each field that was cut, its place among the fields and that of its first subfield.
  struct CutField {
    std::size_t field;
    std::size_t first_subfield;
  };
  std::vector<CutField> cut_fields_;
};

}  // namespace zor::iso8211
