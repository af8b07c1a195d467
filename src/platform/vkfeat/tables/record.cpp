#include "platform/vkfeat/tables/record.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/vkfeat/tables/related_item.h"
#include "support/bytes.h"
#include "support/decimal_digits.h"
#include "support/text.h"

namespace zor {
namespace {

constexpr std::endian machine_order = std::endian::native;

/// No D, I or N item is wide enough for a number of this size.
constexpr double digits_limit = 1e16;

/// Whether the item, taken as one of `type`, has a width of that type and lies in the record.
/// Inline in each of its callers, for every value encoded or decoded asks it: where `type` is
/// known, only the widths of that type are tried.
[[gnu::always_inline]] inline bool lies_within(const ItemDescriptor& item, ItemType type,
                                               std::size_t record_size) {
  return item.position >= 1 && is_valid_width(type, item.width) &&
         static_cast<std::size_t>(item.position) - 1 + item.width <= record_size;
}

[[gnu::always_inline]] inline bool lies_within(const ItemDescriptor& item,
                                               std::size_t record_size) {
  return lies_within(item, item.type, record_size);
}

constexpr bool is_stored_as_text(ItemType type) {
  return type != ItemType::binary && type != ItemType::floating;
}

/// `number` rounded half away from zero, as `std::round` gives it; most values are whole already.
double rounded(double number) { return exact_whole(number) ? number : std::round(number); }

template <class T>
bool in_range_of(double whole) {
  return whole >= std::numeric_limits<T>::min() && whole <= std::numeric_limits<T>::max();
}

ItemValue decode_digits(std::string_view field) {
  const std::string_view digits = trim(field);
  if (digits.empty()) return {};
  const auto number = parse_double(digits);
  if (!number) return {.status = DecodeStatus::bad_number, .text = digits};
  return {.number = *number, .text = digits};
}

EncodeStatus store_digits(std::span<char> field, std::string_view digits, char fill = ' ') {
  if (digits.size() > field.size()) return EncodeStatus::bad_value;
  std::ranges::copy(digits, std::fill_n(field.begin(), field.size() - digits.size(), fill));
  return EncodeStatus::ok;
}

/// `value` right-justified, spelled straight into its place.
EncodeStatus store_whole(std::span<char> field, std::int64_t value, char fill = ' ') {
  const std::uint64_t magnitude = magnitude_of(value);
  const std::size_t sign = value < 0 ? 1 : 0;
  if (sign + std::max<std::size_t>(decimal_digits(magnitude), 1) > field.size()) {
    return EncodeStatus::bad_value;
  }
  char* const end = field.data() + field.size();
  char* first = put_digits_before(end, magnitude);
  if (first == end) *--first = '0';
  if (sign != 0) *--first = '-';
  std::fill(field.data(), first, fill);
  return EncodeStatus::ok;
}

EncodeStatus store_date(std::span<char> field, std::int64_t date) {
  if (date < 0) return EncodeStatus::bad_value;
  return date == 0 ? store_digits(field, "") : store_whole(field, date, '0');
}

/// The same number in the fewest characters: "-0.50" becomes "-.5".
std::string shortened(std::string digits) {
  if (digits.find('.') == std::string::npos) return digits;
  digits.erase(digits.find_last_not_of('0') + 1);
  if (digits.ends_with('.')) digits.pop_back();
  if (digits.starts_with("0.") || digits.starts_with("-0.")) digits.erase(digits.find('0'), 1);
  return digits;
}

/// `number` rounded to `decimals` places, never with the sign of a zero.
std::string with_decimals(double number, int decimals) {
  std::array<char, 48> buffer;
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number,
                                 std::chars_format::fixed, decimals)
                       .ptr;
  std::string digits(buffer.data(), end);
  if (digits.starts_with('-') && digits.find_first_not_of("-0.") == std::string::npos) {
    digits.erase(0, 1);
  }
  return digits;
}

/// Out of line: the other kinds of item are stored more often, and without its room for texts.
[[gnu::noinline]] EncodeStatus store_decimal(std::span<char> field, double number, int decimals) {
  const int most_decimals = static_cast<int>(field.size()) - 1;
  if (decimals >= 0) {
    const std::string digits = with_decimals(number, std::min(decimals, most_decimals));
    return store_digits(field, digits.size() <= field.size() ? digits : shortened(digits));
  }
  for (int places = most_decimals; places >= 0; --places) {
    const std::string digits = shortened(with_decimals(number, places));
    if (digits.size() <= field.size()) return store_digits(field, digits);
  }
  return EncodeStatus::bad_value;
}

template <class T>
EncodeStatus store_binary(std::span<char> field, double number) {
  const double whole = rounded(number);
  if (!in_range_of<T>(whole)) return EncodeStatus::bad_value;
  store(field.data(), static_cast<T>(whole), machine_order);
  return EncodeStatus::ok;
}

EncodeStatus store_real(std::span<char> field, double number) {
  if (field.size() == sizeof(double)) {
    store(field.data(), number, machine_order);
    return EncodeStatus::ok;
  }
  // Rounding first lets the printed form of the largest float come back in.
  const auto single = static_cast<float>(number);
  if (std::isinf(single) && !std::isinf(number)) return EncodeStatus::bad_value;
  store(field.data(), single, machine_order);
  return EncodeStatus::ok;
}

/// A number stored in the field of an item of `type`, which is not a text and has a width of its
/// type; `decimals` are those of an N item. Inline in `encode_number`; a `NumberEncoder` calls it
/// through its address.
template <ItemType type>
[[gnu::always_inline]] inline EncodeStatus put_number(std::span<char> field, int decimals,
                                                      double number) {
  // Digits hold no more than `digits_limit`; below it the rounded value converts exactly.
  if (is_stored_as_text(type) && !(std::abs(number) < digits_limit)) {
    return EncodeStatus::bad_value;
  }
  if constexpr (type == ItemType::date) {
    return store_date(field, static_cast<std::int64_t>(rounded(number)));
  } else if constexpr (type == ItemType::integer) {
    return store_whole(field, static_cast<std::int64_t>(rounded(number)));
  } else if constexpr (type == ItemType::numeric) {
    return store_decimal(field, number, decimals);
  } else if constexpr (type == ItemType::binary) {
    return field.size() == 2 ? store_binary<std::int16_t>(field, number)
                             : store_binary<std::int32_t>(field, number);
  } else {
    return store_real(field, number);
  }
}

/// `DABENC` for an item of `type`, which is not a text. Each is a function of its own, so that
/// `DABENC` only chooses among them.
template <ItemType type>
[[gnu::noinline]] EncodeStatus encode_number(std::span<char> record, const ItemDescriptor& item,
                                             double number) {
  if (!lies_within(item, type, record.size())) return EncodeStatus::illegal_item;
  return put_number<type>(record.subspan(item.position - 1, item.width), item.decimals, number);
}

/// The storing step of each type that holds numbers, by the type's number.
constexpr std::array<NumberEncoder::Put*, 7> number_putters = {nullptr,
                                                               &put_number<ItemType::date>,
                                                               nullptr,
                                                               &put_number<ItemType::integer>,
                                                               &put_number<ItemType::numeric>,
                                                               &put_number<ItemType::binary>,
                                                               &put_number<ItemType::floating>};
static_assert(static_cast<std::size_t>(ItemType::floating) + 1 == number_putters.size());

}  // namespace

ItemValue DABDEC(std::string_view record, const ItemDescriptor& item) {
  if (item.is_related()) return decode_related_item(record, item);
  if (!lies_within(item, record.size())) return {.status = DecodeStatus::illegal_item};
  const std::string_view field = record.substr(item.position - 1, item.width);
  switch (item.type) {
    case ItemType::character: return {.text = trim_right(field)};
    case ItemType::binary:
      return {.number = static_cast<double>(item.width == 2
                                                ? load<std::int16_t>(field.data(), machine_order)
                                                : load<std::int32_t>(field.data(), machine_order))};
    case ItemType::floating:
      return {.number = item.width == 4
                            ? static_cast<double>(load<float>(field.data(), machine_order))
                            : load<double>(field.data(), machine_order)};
    default: return decode_digits(field);
  }
}

EncodeStatus DABENC(std::span<char> record, const ItemDescriptor& item, double number) {
  switch (item.type) {
    case ItemType::date: return encode_number<ItemType::date>(record, item, number);
    case ItemType::integer: return encode_number<ItemType::integer>(record, item, number);
    case ItemType::numeric: return encode_number<ItemType::numeric>(record, item, number);
    case ItemType::binary: return encode_number<ItemType::binary>(record, item, number);
    case ItemType::floating: return encode_number<ItemType::floating>(record, item, number);
    case ItemType::character:
      return lies_within(item, record.size()) ? EncodeStatus::bad_value
                                              : EncodeStatus::illegal_item;
  }
  return EncodeStatus::illegal_item;
}

EncodeStatus DABENC(std::span<char> record, const ItemDescriptor& item, std::string_view text) {
  if (!lies_within(item, record.size())) return EncodeStatus::illegal_item;
  const std::span<char> field = record.subspan(item.position - 1, item.width);
  if (item.is_text()) {
    const std::size_t kept = std::min(text.size(), field.size());
    const bool is_cut = !is_blank(text.substr(kept));
    std::char_traits<char>::move(field.data(), text.data(), kept);  // `text` may lie in `record`
    std::ranges::fill(field.subspan(kept), ' ');
    return is_cut ? EncodeStatus::text_cut : EncodeStatus::ok;
  }
  if (is_blank(text)) {
    return is_stored_as_text(item.type) ? store_digits(field, "") : DABENC(record, item, 0.0);
  }
  if (item.type == ItemType::integer) {
    if (const auto whole = parse_int64(text)) return store_whole(field, *whole);
  }
  const auto number = parse_double(text);
  return number ? DABENC(record, item, *number) : EncodeStatus::bad_value;
}

std::optional<NumberEncoder> NumberEncoder::of(const ItemDescriptor& item,
                                               std::size_t record_size) {
  if (item.is_text() || item.is_related() || !lies_within(item, record_size)) return std::nullopt;
  return NumberEncoder(number_putters.at(static_cast<std::size_t>(item.type)), item);
}

Record::Record(std::span<const ItemDefinition> items) {
  for (const ItemDefinition& item : items) {
    if (!item.redefined) bytes_.append(item.width, is_stored_as_text(item.type) ? ' ' : '\0');
  }
}

std::int32_t Record::integer(const ItemDescriptor& item) const {
  const double whole = std::round(number(item));
  return in_range_of<std::int32_t>(whole) ? static_cast<std::int32_t>(whole) : 0;
}

}  // namespace zor
