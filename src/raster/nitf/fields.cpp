/*
 * Turns fixed-width characters into values and back. FieldReader passes numbers and byte runs
 * through text, the one place that reads the file and moves the position, while FieldWriter
 * gathers its output in memory. Each keeps its first failure in ok_, so callers may run a series
 * of fields and test once.
 */
#include "raster/nitf/fields.h"

#include <cctype>
#include <limits>

#include <fmt/format.h>

namespace zor::raster::nitf {

// A sign is accepted after the blanks, so " -12x" gives -12 and "abc" gives 0. Callers that need a
// count or a length must therefore refuse negative values themselves.
std::int64_t decimal_value(std::string_view digits) {
  std::size_t at = 0;
  while (at < digits.size() && std::isspace(static_cast<unsigned char>(digits[at])))
    ++at;
  bool negative = false;
  if (at < digits.size() && (digits[at] == '-' || digits[at] == '+')) {
    negative = digits[at] == '-';
    ++at;
  }
  std::int64_t value = 0;
  // Fields hold at most 12 digits, far from the limit of 64 bits.
  for (; at < digits.size() && digits[at] >= '0' && digits[at] <= '9'; ++at)
    value = value * 10 + (digits[at] - '0');
  return negative ? -value : value;
}

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t at = 0; at < a.size(); ++at) {
    if (std::tolower(static_cast<unsigned char>(a[at])) !=
        std::tolower(static_cast<unsigned char>(b[at]))) {
      return false;
    }
  }
  return true;
}

std::optional<std::string> FieldReader::text(std::size_t width) {
  if (!ok_) return std::nullopt;
  std::string value(width, '\0');
  if (file_.read_at(at_, value) != File::Read::ok) {
    ok_ = false;
    return std::nullopt;
  }
  at_ += width;
  return value;
}

std::optional<std::int64_t> FieldReader::number(std::size_t width) {
  const auto digits = text(width);
  if (!digits) return std::nullopt;
  return decimal_value(*digits);
}

std::optional<std::string> FieldReader::bytes(std::uint64_t count) {
  // Testing count against the size first keeps the subtraction from wrapping. With 100 bytes in
  // the file and a count of 30, position 70 passes and 71 fails. A length taken from the file is
  // thus checked before text allocates a string of that size.
  if (!ok_ || count > file_.size() || at_ > file_.size() - count) {
    ok_ = false;
    return std::nullopt;
  }
  return text(static_cast<std::size_t>(count));
}

void FieldWriter::text(std::string_view value, std::size_t width) {
  // A refused value is left out and later fields are still appended, so written() is meaningful
  // only while ok() holds.
  if (value.size() > width) {
    ok_ = false;
    return;
  }
  out_.append(width - value.size(), ' ');
  out_ += value;
}

void FieldWriter::number(std::int64_t value, std::size_t width) {
  // The width counts the sign: -5 at width 3 gives "-05", while 1000 gives four characters and is
  // refused.
  const auto digits = fmt::format("{:0{}d}", value, width);
  if (digits.size() != width) {
    ok_ = false;
    return;
  }
  out_ += digits;
}

bool read_extension(FieldReader& in, std::int64_t& length, std::int64_t* overflow,
                    std::string& data) {
  const auto value = in.number(5);
  if (!value || *value < 0) return false;
  length = *value;
  // Neither overflow nor data is touched here; the caller's values stay.
  if (length == 0) return true;
  std::int64_t data_length = length;
  if (overflow) {
    if (length < 3) return false;
    const auto read = in.number(3);
    if (!read) return false;
    *overflow = *read;
    // The length includes the overflow digits: 10 means 3 digits and 7 bytes.
    data_length = length - 3;
  }
  auto bytes = in.bytes(static_cast<std::uint64_t>(data_length));
  if (!bytes) return false;
  data = std::move(*bytes);
  return true;
}

void write_extension(FieldWriter& out, std::int64_t length, const std::int64_t* overflow,
                     const std::string& data, bool& ok) {
  out.number(length, 5);
  if (length == 0) return;
  const std::int64_t data_length = overflow ? length - 3 : length;
  // ok is only ever cleared, so one flag can serve several calls.
  if (data_length < 0 || std::int64_t(data.size()) != data_length) ok = false;
  if (overflow) out.number(*overflow, 3);
  out.bytes(data);
}

}  // namespace zor::raster::nitf
