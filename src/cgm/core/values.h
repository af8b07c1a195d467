// Parameter decoding: element handlers ask for a number of values of one parameter type, or for
// a string, and receive 32-bit floats or characters, decoded in the current encoding under the
// precisions that the metafile descriptor and control elements have set.
//
//   std::array<float, 4> extent;
//   const int got = cgx_read_values(context, ParameterType::point, extent);  // < 0: a status
//   std::string name;
//   cgx_read_string(context, 1023, &name);
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "cgm/core/context.h"

namespace zor::cgm {

enum class ParameterType {
  colour_index = 1,
  colour = 2,
  index = 3,
  enumerated = 4,
  integer = 5,
  real = 6,
  octet = 7,
  vdc = 8,
  point = 9,
  string_length = 10,
  continuation = 11,
  long_length = 12,
  local = 13,
  colour_list = 14,
  floating_real = 16,
  point_list = 21,
  name = 30,
};

/// Reads up to `values.size()` values. Answers how many were delivered (fewer when the element's
/// data ends; 0 when none is there) or a negative status.
[[nodiscard]] int cgx_read_values(cgx_context& context, ParameterType type,
                                  std::span<float> values);

/// Reads up to `values.size()` integers of a clear-text element as they are written, which the
/// 24 bits of a float could not all hold. Answers as `cgx_read_values`.
[[nodiscard]] int cgx_read_text_integers(cgx_context& context, std::span<std::int32_t> values);

/// What a string read found.
enum class StringRead { none = 0, complete = 1, open = 2 };

/// Reads one string parameter, at most `capacity` characters, into `characters` (nothing:
/// skipped). A negative answer is a status; 2 leaves the rest for the next call.
[[nodiscard]] int cgx_read_string(cgx_context& context, std::size_t capacity,
                                  std::string* characters);

/// Reads and drops the rest of an open string.
[[nodiscard]] Status cgx_discard_string(cgx_context& context);

/// A count, index or width from a decoded value: a non-finite value gives 0 and the rest is held
/// inside the 32-bit range, so that the element's own checks refuse what does not fit.
[[nodiscard]] int cgx_to_integer(float value);

/// The value of a clear-text enumeration name, upper-cased; -1 when it is not known.
[[nodiscard]] int cgx_enumeration_value(std::string_view name, int element_id);

}  // namespace zor::cgm
