// The plans that a module's records are written by, worked out once when the module is created:
// a slot for each entry of the convmap, a plan for each field, and the pattern that records which
// repeat the one before take up. Private to the module writer.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/tables/columns.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/writing/output_module.h"
#include "platform/iso8211/writer.h"

namespace zor::sdts {

/// The width of a record number that is padded, as records name themselves.
constexpr std::size_t padded_number_width = 6;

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
  /// That the record ended last repeated it whole and in its layout, as the next most likely does.
  bool repeated = false;
  std::string value;  ///< where a value that is appended is spelled when the pattern is repeated
};

inline std::string& RecordWriter::data() { return record_; }

std::optional<std::string_view> RecordWriter::spell_plainly(
    const EntrySlot& slot, std::int64_t number, const RecordNumber& own,
    std::span<char, std::numeric_limits<std::int64_t>::digits10 + 2> digits) {
  if (!slot.appends_plainly) return std::nullopt;
  const bool is_own = number == own.value();
  if (slot.names_record) return is_own ? std::optional(own.identifier()) : std::nullopt;
  if (is_own) return own.digits();
  const std::size_t size = spelled_size(number);
  place_digits(number, digits.first(size));
  return std::string_view(digits.data(), size);
}

bool RecordWriter::place_plainly(std::span<char> place, bool separated, std::string_view value) {
  // The separator stands in the pattern's bytes already.
  const std::size_t at = separated ? 1 : 0;
  if (at + value.size() != place.size()) return false;
  std::ranges::transform(value, place.begin() + static_cast<std::ptrdiff_t>(at),
                         [](char c) { return is_control_character(c) ? ' ' : c; });
  return true;
}

}  // namespace zor::sdts
