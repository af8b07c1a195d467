// Records of fixed columns, described by format descriptors.
//
//   const RecordFormat header("(I5,10X,A30,5X,I5)");   // parsed once
//   header.append(line, number, name, count);
//   if (header.read(line, number, name, count) != Status::ok) ...
//
// Descriptors: Iw, Iw.m (at least m digits), Fw.d, Aw, A (the whole text), nX, repeat counts and
// groups, as in "(1X,2(I3.2),F5.4)".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/vkbase/usual_reals.h"
#include "support/decimal_digits.h"
#include "support/status.h"

namespace zor {

/// Append one field, right-justified, or `width` asterisks when the value does not fit. A real
/// loses its leading zero where that makes it fit, and zero has no sign.
void append_integer_field(std::string& record, std::int64_t value, std::size_t width,
                          std::size_t least_digits = 1);
/// As above, for a real with `decimals` places.
void append_real_field(std::string& record, double value, std::size_t width, std::size_t decimals);
/// The same field by the road for every value, which checks the room for each character.
bool put_real_field_slowly(std::span<char> field, double value, std::size_t decimals);
/// A real field as `append_real_field` writes it, into blanks that the record has already; false
/// for the asterisks.
[[gnu::always_inline]] inline bool put_real_field(std::span<char> field, double value,
                                                  std::size_t decimals) {
  return usual_reals::put_usual_real(field, value, decimals) ||
         put_real_field_slowly(field, value, decimals);
}
/// The same field by the road for every value and every width.
bool put_integer_field_slowly(std::span<char> field, std::int64_t value, std::size_t least_digits);
/// An integer field as `append_integer_field` writes it, into blanks that the record has already;
/// false for the asterisks.
[[gnu::always_inline]] inline bool put_integer_field(std::span<char> field, std::int64_t value,
                                                     std::size_t least_digits = 1) {
  // Most values of the formats are positive and fit their fields, which are often of a fixed
  // width at the call: their digits go straight into place.
  const auto magnitude = static_cast<std::uint64_t>(value);
  if (value > 0 && least_digits <= 1 && field.size() < whole_powers_of_ten.size() &&
      magnitude < whole_powers_of_ten[field.size()]) {
    put_digits_before(field.data() + field.size(), magnitude);
    return true;
  }
  return put_integer_field_slowly(field, value, least_digits);
}

/// Read one field. Blanks are ignored, so a blank field is 0. A real may have an exponent, and
/// without a point its last `decimals` digits are decimals.
[[nodiscard]] std::optional<std::int32_t> read_integer_field(std::string_view field);
/// The real as `read_real_field` reads it, by the road for every field, which takes each character
/// apart.
[[nodiscard]] std::optional<double> read_real_field_slowly(std::string_view field,
                                                           std::size_t decimals);
/// As `read_integer_field`, for a real.
[[nodiscard, gnu::always_inline]] inline std::optional<double> read_real_field(
    std::string_view field, std::size_t decimals) {
  double value = 0;
  if (usual_reals::read_usual_real(field, decimals, value)) return value;
  return read_real_field_slowly(field, decimals);
}

/// One parsed format: the place, width and kind of every field of a record.
class RecordFormat {
 public:
  /// Throws `std::invalid_argument` for a malformed descriptor, and so do `append` and `read` for
  /// values that it does not describe: both are faults of the program.
  explicit RecordFormat(std::string_view descriptors);

  /// Appends the values, which may be fewer than the fields. A text is cut to its field, or
  /// blank-padded on the right.
  template <class... Values>
  void append(std::string& record, const Values&... values) const {
    [[maybe_unused]] std::size_t next = 0;
    (put(record, next++, widened(values)), ...);
  }

  /// As `append`, to a new record.
  template <class... Values>
  [[nodiscard]] std::string format(const Values&... values) const {
    std::string record;
    append(record, values...);
    return record;
  }

  /// Reads into `std::int32_t`, `double`, `float`, `std::string` and `std::string_view` (a view
  /// into `record`). A short record counts as blank-padded, and texts come without trailing blanks.
  /// Fails at the first field that is no number.
  template <class... Targets>
  Status read(std::string_view record, Targets&... targets) const {
    [[maybe_unused]] std::size_t next = 0;
    return status_of((get(record, next++, targets) && ...));
  }

  /// One field of the record, as the descriptors place it.
  struct Field {
    /// What the field holds.
    enum class Kind { integer, real, text } kind;
    std::size_t gap;     ///< Blanks between the field before and this one.
    std::size_t column;  ///< From 0.
    std::size_t width;   ///< 0 for a text of any length.
    std::size_t digits;  ///< The least digits of an integer, the decimals of a real.
  };

 private:
  /// `value` as one of the three kinds that `put` takes.
  template <class T>
  static auto widened(const T& value) {
    if constexpr (std::is_same_v<T, char>) {
      return std::string_view(&value, 1);
    } else if constexpr (std::is_integral_v<T>) {
      return static_cast<std::int64_t>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
      return static_cast<double>(value);
    } else {
      return std::string_view(value);
    }
  }

  /// The field at `index`, which must be there and of that kind; throws otherwise.
  [[nodiscard]] const Field& field(std::size_t index, Field::Kind kind) const;

  /// Appends one value to `record`, after the gap before its field.
  void put(std::string& record, std::size_t index, std::int64_t value) const;
  /// As above, for a real.
  void put(std::string& record, std::size_t index, double value) const;
  /// As above, for a text.
  void put(std::string& record, std::size_t index, std::string_view value) const;

  /// Reads one field of `record`; false when it holds no number.
  bool get(std::string_view record, std::size_t index, std::int32_t& target) const;
  /// As above, for a real.
  bool get(std::string_view record, std::size_t index, double& target) const;
  /// As above, for a single-precision real.
  bool get(std::string_view record, std::size_t index, float& target) const;
  /// As above, for a text, as a view into `record`.
  bool get(std::string_view record, std::size_t index, std::string_view& target) const;
  /// As above, for a text, copied.
  bool get(std::string_view record, std::size_t index, std::string& target) const;

  std::vector<Field> fields_;
};

}  // namespace zor
