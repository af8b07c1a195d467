/*
 * Sends each read of values or strings to the decoder of the metafile's encoding and checks or
 * converts what comes back. Counts and string results share one int with the negative statuses, so
 * callers must test the sign first. The read position lives in the context, so reads have to
 * follow the order of the element's parameters.
 */
#include "cgm/core/values.h"

#include <algorithm>
#include <cmath>

#include "cgm/core/value_encodings.h"

namespace zor::cgm {

using value_encoding::int_max;
using value_encoding::int_min;

int cgx_to_integer(float value) {
  // NaN would pass through the clamp unchanged, and its cast to int is undefined.
  if (!std::isfinite(value)) return 0;
  // Clamped as double because a float cannot hold 2147483647 and would round it up out of range.
  // 3e9 gives 2147483647; 2.9 is cut to 2.
  const double held = std::clamp(static_cast<double>(value), static_cast<double>(int_min),
                                 static_cast<double>(int_max));
  return static_cast<int>(held);
}

namespace {

int read_encoded_values(cgx_context& context, ParameterType type, std::span<float> values) {
  switch (context.encoding) {
    case Encoding::binary: return cgx_read_binary_values(context, type, values);
    case Encoding::character: return cgx_read_character_values(context, type, values);
    case Encoding::clear_text: return cgx_read_text_values(context, type, values);
    case Encoding::unset: break;
  }
  return static_cast<int>(Status::encoding_not_supported);
}

bool is_coordinate(ParameterType type) {
  return type == ParameterType::vdc || type == ParameterType::point ||
         type == ParameterType::point_list;
}

}  // namespace

// Only the first `got` values are tested, as the rest of the span was not filled; one bad
// coordinate refuses the whole batch.
int cgx_read_values(cgx_context& context, ParameterType type, std::span<float> values) {
  const int got = read_encoded_values(context, type, values);
  // A coordinate that is not finite places nothing: the element is damaged.
  if (got > 0 && is_coordinate(type) &&
      !std::ranges::all_of(values.first(static_cast<std::size_t>(got)),
                           [](float v) { return std::isfinite(v); }))
    return static_cast<int>(Status::bad_floating_point);
  return got;
}

int cgx_read_string(cgx_context& context, std::size_t capacity, std::string* characters) {
  switch (context.encoding) {
    case Encoding::binary: return cgx_read_binary_string(context, capacity, characters);
    case Encoding::character: return cgx_read_character_string(context, capacity, characters);
    case Encoding::clear_text: return cgx_read_text_string(context, capacity, characters);
    case Encoding::unset: break;
  }
  return static_cast<int>(Status::encoding_not_supported);
}

Status cgx_discard_string(cgx_context& context) {
  // Starting from `open` makes sure that at least one read takes place.
  int got = static_cast<int>(StringRead::open);
  while (got == static_cast<int>(StringRead::open))
    got = cgx_read_string(context, scratch_words, nullptr);
  // Both `none` and `complete` count as success, so an absent string is no error.
  return got < 0 ? static_cast<Status>(got) : Status::ok;
}

}  // namespace zor::cgm
