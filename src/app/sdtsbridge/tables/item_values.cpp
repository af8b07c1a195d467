/*
 * Carries single values between a row of a table and the subfields of a module. On the way out,
 * the item is decoded from the row and handed by its type to an append function, which writes at
 * the end of the record text, so the order of calls is the order of the bytes. On the way in, the
 * subfield's format decides how its value is set in the row. Outwards, a number that does not fit
 * is a failure and leaves the record text as it was; inwards, it is only reported. Nothing is kept
 * between calls.
 */
#include "app/sdtsbridge/tables/item_values.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "app/sdtsbridge/modules/values.h"
#include "app/sdtsbridge/tables/columns.h"
#include "app/sdtsbridge/tables/tables.h"
#include "platform/iso8211/binary.h"
#include "platform/iso8211/format.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

// Used where the value brings no number of decimals: for text, for whole numbers under a real
// format and for items whose decimals are negative.
constexpr int usual_decimals = 3;
constexpr int most_decimals = 40;

bool is_real(char format) { return format == 'R' || format == 'S'; }

/// Whether `text` spells a real that is not finite: infinity, NaN, or one too large for a double.
/// One too small to tell from 0 is 0.
bool is_infinite_real(std::string_view text) {
  text = trim(text);
  // std::from_chars takes no leading plus sign.
  if (text.starts_with('+')) text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The spellings of infinity and NaN are read without an error, so the value itself has to be
  // tested.
  if (error == std::errc{}) return !std::isfinite(value);
  if (error != std::errc::result_out_of_range) return false;
  // Out of range covers both too large and too small and leaves `value` unset, so the sign of the
  // exponent decides: 1e999 is infinite, 1e-999 is not.
  const std::string_view number(text.data(), end);
  const std::size_t exponent = number.find_first_of("eE");
  return exponent == std::string_view::npos || !number.substr(exponent + 1).starts_with('-');
}

std::size_t fixed_width(const LabelDefinition& label) {
  return static_cast<std::size_t>(std::max(label.width, 0));
}

// A width of 0 stands for a delimited value, which takes any length.
bool fits(const LabelDefinition& label, std::size_t length) {
  return label.width <= 0 || length <= fixed_width(label);
}

std::span<char> place_padded(char format, std::string_view text, std::span<char> column) {
  // The text must not be longer than the column, for it is copied whole.
  const std::span<char> copy = padded_place(format, text.size(), column);
  std::ranges::copy(text, copy.begin());
  return copy;
}

/// `text` fits. Answers where the copy of `text` stands in `out`, valid until `out` changes.
std::span<char> append_padded(const LabelDefinition& label, std::string_view text,
                              std::string& out) {
  // Kept as an offset, since the resize may move the bytes. With width 6 and the text 12, six
  // blanks are added and two of them overwritten.
  const std::size_t start = out.size();
  // One growth of the record, blanks and all, for the many short values of a record.
  out.resize(start + std::max(fixed_width(label), text.size()), ' ');
  return place_padded(label.format, text, std::span(out).subspan(start));
}

/// `size` blanks at the end of `out`, for a value to be placed in.
std::span<char> append_blanks(std::size_t size, std::string& out) {
  // The span is taken after the resize and holds only until `out` grows again.
  out.resize(out.size() + size, ' ');
  return std::span(out).last(size);
}

/// The padding is blanks already.
void blank_controls(std::span<char> copy) {
  for (char& c : copy) {
    if (is_control_character(c)) c = ' ';
  }
}

Status refuse(const LabelDefinition& label, const MessageValue& value) {
  NONFTL(" Value %1% does not fit subfield %2% of format %3%(%4%).", value, label.label,
         label.format, label.width);
  return Status::failed;
}

Status append_binary(const LabelDefinition& label, std::int64_t number, std::string& out) {
  const auto append = [&](const auto& bytes) { out.append(bytes.data(), bytes.size()); };
  // The width in bits sets the number of bytes, the value does not: 5 takes 4 bytes at width 32,
  // and 40000 is refused at width 16. A number beyond 32 bits fails both tests, and width 0 is
  // refused for every number.
  if (label.width > short_bits && std::in_range<std::int32_t>(number)) {
    append(iso8211::long123tobytes(static_cast<std::int32_t>(number)));
  } else if (label.width > 0 && std::in_range<std::int16_t>(number)) {
    append(iso8211::short123tobytes(static_cast<std::int16_t>(number)));
  } else {
    return refuse(label, number);
  }
  return Status::ok;
}

/// A character item under a numeric format.
Status append_spelled_number(const LabelDefinition& label, std::string_view text,
                             std::string& out) {
  const std::optional<double> real = leading_real(text);
  const std::optional<std::int64_t> whole = leading_integer(text);
  // Text without a leading number is reported and then written as 0, so it does not make the
  // record fail.
  if (is_real(label.format) ? !real : !whole) {
    INFORM(" Subfield <%1%> encode error: value <%2%> as type %3%.", label.label, text,
           label.format);
  }
  return is_real(label.format) ? append_real(label, real.value_or(0), usual_decimals, out)
                               : append_integer(label, whole.value_or(0), out);
}

/// The digits of an I item are taken as they stand, for a double does not hold sixteen of them.
std::int64_t whole_value(const ItemDefinition& item, const ItemValue& value) {
  // 9007199254740993 has sixteen digits and would come back from a double as 9007199254740992.
  // Other types, and text that does not parse, are rounded to the nearest whole number, halves
  // away from zero.
  const auto exact = item.type == ItemType::integer ? parse_int64(value.text) : std::nullopt;
  return exact.value_or(std::llround(value.number));
}

EncodeStatus store_number(const iso8211::Subfield& subfield, const ItemDescriptor& item,
                          Record& row) {
  const bool is_binary = subfield.format.type == 'B';
  // A text item takes the subfield's own spelling without a check for a number. Binary bytes are
  // no spelling and have to be turned into digits further down.
  if (item.is_text() && !is_binary) return row.set(item, trim(subfield.value));

  if (is_real(subfield.format.type)) {
    // Only a value that holds no number is looked at twice; most hold one.
    const std::optional<double> number = number_of(subfield);
    // An infinite or too large real leaves the item unset, while a value with no number in it is
    // stored as 0.
    if (!number && is_infinite_real(subfield.value)) return EncodeStatus::bad_value;
    return row.set(item, number.value_or(0));
  }
  const std::optional<std::int64_t> whole = integer_of(subfield);
  // Text that begins as a real but gives no whole number is an error here, as is a binary value
  // that gives none. Text with no number at all goes on as 0.
  if (!whole && (is_binary || leading_real(subfield.value))) return EncodeStatus::bad_value;
  if (item.is_text() || item.type == ItemType::integer) {
    // Integer items are set from digits as well, so that long numbers do not pass through a
    // double.
    const fmt::format_int digits(whole.value_or(0));
    return row.set(item, std::string_view(digits.data(), digits.size()));
  }
  return row.set(item, static_cast<double>(whole.value_or(0)));
}

}  // namespace

Status refuse_number(const LabelDefinition& label, std::int64_t number) {
  return refuse(label, number);
}

void append_text(const LabelDefinition& label, std::string_view text, std::string& out) {
  if (label.width > 0) {
    place_text(label, text, append_blanks(fixed_width(label), out));
  } else {
    // Only the new copy is handed on, so that bytes already in the record keep their terminators.
    blank_controls(append_padded(label, text, out));
  }
}

Status append_integer(const LabelDefinition& label, std::int64_t number, std::string& out) {
  if (label.format == 'B') return append_binary(label, number, out);
  if (is_real(label.format)) {
    // The number 5 becomes 5.000, or 5.00 in a width of 4.
    return append_real(label, static_cast<double>(number), usual_decimals, out);
  }
  // The length is known before anything is appended, so a refusal leaves no blanks behind, and the
  // digits can be written straight into their column. Digits are not cut: 12345 is refused at
  // width 4.
  const std::size_t size = spelled_size(number);
  if (!fits(label, size)) return refuse(label, number);
  place_digits(number, padded_place(label.format, size,
                                    append_blanks(std::max(fixed_width(label), size), out)));
  return Status::ok;
}

Status append_real(const LabelDefinition& label, double number, int decimals, std::string& out) {
  if (!std::isfinite(number)) return refuse(label, fmt::to_string(number));
  if (label.format != 'A' && !is_real(label.format)) {
    // Converting a double beyond the range of the 64-bit integer is undefined, so this test has to
    // come before the cast. The cast drops the fraction: 2.9 becomes 2.
    if (std::abs(number) >= 0x1p63) return refuse(label, number);
    return append_integer(label, static_cast<std::int64_t>(number), out);
  }

  // The longest spelling has a sign, 309 digits, a point and 40 decimals, 351 characters in all,
  // and the buffer holds 352. That is why the result of std::to_chars is not tested for an error.
  std::array<char, std::numeric_limits<double>::max_exponent10 + most_decimals + 4> buffer{};
  // Each round spells the number anew with one decimal less, so rounding errors do not add up. At
  // width 6 with 3 decimals, 123.456 is too long and 123.46 is taken.
  for (int places = std::clamp(decimals, 0, most_decimals); places >= 0; --places) {
    const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number,
                                    std::chars_format::fixed, places)
                          .ptr;
    const std::string_view text(buffer.data(), end);
    if (!fits(label, text.size())) continue;
    append_padded(label, text, out);
    return Status::ok;
  }
  return refuse(label, number);
}

Status itm2lab_cpy2(const Record& row, const XrefEntry& entry, std::string& out) {
  const LabelDefinition& label = entry.label;
  const ItemDefinition& item = *entry.item;
  // Tested before the row is decoded. Z is not among the letters, though lab2itm_cpy reads it.
  if (std::string_view("ABCIRS").find(label.format) == std::string_view::npos) {
    INFORM(" itm2lab_cpy2: Invalid subfield format<%1%>", label.format);
    return Status::failed;
  }
  const ItemValue value = DABDEC(row, item.descriptor());
  // A bad number is reported, and the value that the decoding gave is still used.
  if (value.status == DecodeStatus::bad_number) {
    INFORM(" Subfield <%1%> encode error: value <%2%> as type %3%.", label.label, value.text,
           label.format);
  }

  switch (item.type) {
    case ItemType::character:
      if (label.format != 'A') return append_spelled_number(label, value.text, out);
      append_text(label, value.text, out);
      return Status::ok;
    case ItemType::date:
      if (label.format == 'A') {
        append_text(label, itm2lab_date(value.number, label.width), out);
        return Status::ok;
      }
      if (label.format == 'C' || label.format == 'S') {
        INFORM(" Item type <%1%> can not become subfield type <%2%>.", 'D', label.format);
      }
      // Under a format other than A, a date is written as the whole number that its decoding gave.
      [[fallthrough]];
    case ItemType::integer:
    case ItemType::binary: return append_integer(label, whole_value(item, value), out);
    case ItemType::numeric:
    case ItemType::floating:
      // Negative decimals mean that the item does not set any.
      return append_real(label, value.number, item.decimals < 0 ? usual_decimals : item.decimals,
                         out);
  }
  INFORM(" itm2lab_cpy2: Invalid item type <%1%>.", static_cast<int>(item.type));
  return Status::failed;
}

void itm2lab_bin(const LabelDefinition& label, std::string& out) {
  if (label.format != 'B') {
    out.append(fixed_width(label), ' ');
  } else if (label.width > 0) {
    // Has to follow the same widths as append_binary, or the subfields after this one would shift.
    // A delimited subfield gets no bytes at all.
    out.append(label.width > short_bits ? 4 : 2, '\0');
  }
}

Status lab2itm_cpy(const iso8211::Subfield& subfield, const ItemDescriptor& item,
                   std::string_view item_name, Record& row) {
  EncodeStatus stored = EncodeStatus::ok;
  switch (subfield.format.type) {
    case '\0':
    case 'A':
    case 'C':
    case 'Z':
      if (item.type != ItemType::date) {
        stored = row.set(item, subfield.value);
      } else if (const std::optional<double> date = lab2itm_date(subfield.value)) {
        stored = row.set(item, *date);
      } else {
        // Read in another form, it would be another day.
        INFORM(" DABL item %1%: <%2%> is no date MM/DD/YYYY. ", item_name, trim(subfield.value));
        // The day is stored as 0 and the call still succeeds.
        stored = row.set(item, 0.0);
      }
      break;
    case 'B':
    case 'I':
    case 'R':
    case 'S': stored = store_number(subfield, item, row); break;
    default:
      INFORM(" lab2itm_cpy: Invalid subfield type <%1%>. ", subfield.format.type);
      return Status::failed;
  }
  // A text cut to the item's width has lost what the item cannot hold, which is said.
  if (stored != EncodeStatus::ok) {
    // From here on the answer is ok whatever was stored; only an unknown format fails.
    INFORM(" DABL item %1% encode error. ", item_name);
  }
  return Status::ok;
}

}  // namespace zor::sdts
