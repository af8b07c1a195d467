// The fixed-width text fields of NITF headers: each field is read as its characters, a number as
// the decimal digits of its characters (blanks before them allowed), and each is written at its
// exact width, texts right-aligned and numbers zero-padded. One table of fields per record serves
// both reading and writing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "support/file.h"
#include "support/status.h"

namespace zor::raster::nitf {

/// Reads fields one after another from a position of a file; the first short read fails every
/// later one.
class FieldReader {
 public:
  FieldReader(File& file, std::uint64_t offset) : file_(file), at_(offset) {}

  /// `width` characters.
  [[nodiscard]] std::optional<std::string> text(std::size_t width);
  /// The number of `width` digits; nothing for a short read. Characters that are no digits end
  /// the number, as the standard conversion does; none at all give 0.
  [[nodiscard]] std::optional<std::int64_t> number(std::size_t width);
  /// `count` bytes, refused when the file holds fewer beyond the position.
  [[nodiscard]] std::optional<std::string> bytes(std::uint64_t count);

  [[nodiscard]] bool ok() const { return ok_; }
  [[nodiscard]] std::uint64_t position() const { return at_; }

 private:
  File& file_;
  std::uint64_t at_;
  bool ok_ = true;
};

/// Writes fields one after another at exact widths; a value too wide fails every later one.
class FieldWriter {
 public:
  void text(std::string_view value, std::size_t width);
  void number(std::int64_t value, std::size_t width);
  void bytes(std::string_view value) { out_ += value; }

  [[nodiscard]] bool ok() const { return ok_; }
  [[nodiscard]] const std::string& written() const { return out_; }

 private:
  std::string out_;
  bool ok_ = true;
};

/// A five-digit length of user-defined or extended data, then, with `overflow`, its three-digit
/// overflow field and length - 3 bytes, else length bytes. A length of 1 or 2 leaves no room for
/// the overflow field and is refused, as is a negative one.
[[nodiscard]] bool read_extension(FieldReader& in, std::int64_t& length, std::int64_t* overflow,
                                  std::string& data);
/// Writes what `read_extension` reads; clears `ok` when the data does not match its length.
void write_extension(FieldWriter& out, std::int64_t length, const std::int64_t* overflow,
                     const std::string& data, bool& ok);

/// The value of a number's digits as the standard conversion reads them.
[[nodiscard]] std::int64_t decimal_value(std::string_view digits);

/// Case-blind comparison of ASCII texts.
[[nodiscard]] bool same_letters(std::string_view a, std::string_view b);

/// A text field of a record, read and written at its width.
template <class Record>
struct TextField {
  std::size_t width;
  std::string Record::*member;
};

/// A numeric field of a record.
template <class Record>
struct NumberField {
  std::size_t width;
  std::int64_t Record::*member;
};

template <class Record>
[[nodiscard]] bool read_texts(FieldReader& in, Record& record,
                              std::span<const TextField<Record>> fields) {
  for (const auto& field : fields) {
    auto value = in.text(field.width);
    if (!value) return false;
    record.*field.member = std::move(*value);
  }
  return true;
}

template <class Record>
[[nodiscard]] bool read_numbers(FieldReader& in, Record& record,
                                std::span<const NumberField<Record>> fields) {
  for (const auto& field : fields) {
    const auto value = in.number(field.width);
    if (!value) return false;
    record.*field.member = *value;
  }
  return true;
}

template <class Record>
void write_texts(FieldWriter& out, const Record& record,
                 std::span<const TextField<Record>> fields) {
  for (const auto& field : fields)
    out.text(record.*field.member, field.width);
}

template <class Record>
void write_numbers(FieldWriter& out, const Record& record,
                   std::span<const NumberField<Record>> fields) {
  for (const auto& field : fields)
    out.number(record.*field.member, field.width);
}

}  // namespace zor::raster::nitf
