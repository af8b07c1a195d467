/*
 * Walks a table row by row and decodes ids and numbers from the current row. The constructor opens
 * the table and readies the row buffer, but next() must return true before a value is read. Ids
 * take the cheapest road that fits: binary or plain digits first, then a double that is rounded.
 * Every failure names the routine given at construction.
 */
#include "app/slfbridge/export/source_table.h"

#include <bit>
#include <cmath>
#include <limits>

#include "app/slfbridge/format/failure.h"
#include "platform/vkfeat/tables/catalog.h"
#include "support/bytes.h"
#include "support/text.h"

namespace zor::slf {

SourceTable::SourceTable(TableName name, std::string_view routine, std::string_view unreadable)
    : name_(std::move(name)), routine_(routine), unreadable_(unreadable), table_(DABOPN(name_)) {
  if (!table_) {
    fail_in(routine_,
            table_exists(name_) ? "Unable to open DABL file %1%." : "DABL file %1% does not exist.",
            name_.name);
  }
  row_ = DABIBF(*table_);
  count_ = record_count(*table_);
}

ItemDescriptor SourceTable::require(std::string_view item, std::string_view complaint) const {
  const auto found = DABEXI(*table_, item);
  if (!found) fail_in(routine_, complaint, name_.name, item);
  return *found;
}

bool SourceTable::next() {
  // The number advances before the read, so row_number() names the row just read. If row 2 of 3 is
  // deleted, the caller sees rows 1 and 3.
  while (number_ < count_) {
    const ReadStatus status = DABGET(*table_, ++number_, row_);
    if (status == ReadStatus::ok) return true;
    if (status != ReadStatus::deleted) fail_to_read();
  }
  return false;
}

double SourceTable::number(const ItemDescriptor& item) const {
  const ItemValue value = DABDEC(row_, item);
  const auto number =
      item.is_text() && !value.text.empty() ? parse_double(value.text) : value.number;
  // Text that spells no number fails, and so do infinities and NaN, so reachable_id compares and
  // rounds finite values.
  if (!value || !number || !std::isfinite(*number)) fail_to_read();
  return *number;
}

namespace {

/// The id that `field` spells as most tables spell their ids, digits with blanks around them and
/// perhaps a minus sign, which `parse_double` reads exactly; none for any other text.
std::optional<Id> plain_digits(std::string_view field) {
  std::string_view digits = trim(field);
  // A blank field counts as id 0, not as unreadable.
  if (digits.empty()) return 0;
  const bool negative = digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  const auto whole = parse_whole_digits(digits);
  if (!whole) return std::nullopt;
  const auto magnitude = static_cast<Id>(*whole);
  return negative ? -magnitude : magnitude;
}

}  // namespace

std::optional<Id> SourceTable::plain_id(const ItemDescriptor& item) const {
  if (item.is_related() || !is_valid_width(item.type, item.width)) return std::nullopt;
  const std::string_view field = bytes(item);
  if (field.empty()) return std::nullopt;
  switch (item.type) {
    case ItemType::binary:
      return item.width == 2 ? load<std::int16_t>(field.data(), std::endian::native)
                             : load<std::int32_t>(field.data(), std::endian::native);
    case ItemType::floating: return std::nullopt;
    default: return plain_digits(field);
  }
}

std::optional<Id> SourceTable::reachable_id(const ItemDescriptor& item) const {
  // The limit applies to the magnitude, so ids from -4294967295 to 4294967295 pass.
  constexpr auto reach = std::numeric_limits<std::uint32_t>::max();
  // Most ids are decoded here, without the detour through a double.
  if (const auto plain = plain_id(item)) {
    // An id beyond the limit ends here; the double would give the same answer.
    return std::abs(*plain) > reach ? std::nullopt : plain;
  }
  const double value = number(item);
  if (std::abs(value) > reach) return std::nullopt;
  // Whole values skip the rounding; 12.5 goes on and becomes 13, and -12.5 becomes -13.
  if (const auto whole = exact_whole(value)) return *whole;
  return std::llround(value);
}

Id SourceTable::decoded_id(const ItemDescriptor& item) const {
  const auto id = reachable_id(item);
  if (!id) fail_to_read();
  return *id;
}

void SourceTable::fail_to_read() const { fail_in(routine_, unreadable_, name_.name); }

}  // namespace zor::slf
