#include "cgm/core/values.h"

#include <algorithm>
#include <cmath>

#include "cgm/core/value_encodings.h"

namespace zor::cgm {

using value_encoding::int_max;
using value_encoding::int_min;

int cgx_to_integer(float value) {
  if (!std::isfinite(value)) return 0;
  const double held = std::clamp(static_cast<double>(value), static_cast<double>(int_min),
                                 static_cast<double>(int_max));
  return static_cast<int>(held);
}

int cgx_read_values(cgx_context& context, ParameterType type, std::span<float> values) {
  switch (context.encoding) {
    case Encoding::binary: return read_binary_values(context, type, values);
    case Encoding::character: return read_character_values(context, type, values);
    case Encoding::clear_text: return read_text_values(context, type, values);
    case Encoding::unset: break;
  }
  return static_cast<int>(Status::encoding_not_supported);
}

int cgx_read_string(cgx_context& context, std::size_t capacity, std::string* characters) {
  switch (context.encoding) {
    case Encoding::binary: return read_binary_string(context, capacity, characters);
    case Encoding::character: return read_character_string(context, capacity, characters);
    case Encoding::clear_text: return read_text_string(context, capacity, characters);
    case Encoding::unset: break;
  }
  return static_cast<int>(Status::encoding_not_supported);
}

Status cgx_discard_string(cgx_context& context) {
  int got = static_cast<int>(StringRead::open);
  while (got == static_cast<int>(StringRead::open))
    got = cgx_read_string(context, scratch_words, nullptr);
  return got < 0 ? static_cast<Status>(got) : Status::ok;
}

void cgx_values_setup(cgx_context& context) {
  auto& p = context.precision;
  p.fill(0);
  if (context.encoding == Encoding::character) {
    p[colour_index_width] = 10;
    p[colour_width] = 6;
    p[index_width] = 10;
    p[enumerated_width] = 10;
    p[integer_width] = 10;
    p[fixed_real_width] = 4;
    p[octet_width] = 7;
    p[vdc_integer_width] = 20;
    p[point_width] = 20;
    p[real_exponent_width] = 10;
    p[real_fraction_width] = -10;
    p[vdc_exponent_width] = 10;
    p[vdc_fraction_width] = -10;
    context.real_exponents = 1;
    context.real_default_exponent = -10;
    context.vdc_exponents = 1;
    context.vdc_default_exponent = -10;
    context.colour_value_extent = {{{0, 63}, {0, 63}, {0, 63}}};
    context.incremental_parameters = {0, 1};
  } else {
    p[name_width] = 16;
    p[colour_index_width] = 8;
    p[colour_width] = 8;
    p[index_width] = 16;
    p[enumerated_width] = 16;
    p[integer_width] = 16;
    p[fixed_real_width] = 16;
    p[octet_width] = 8;
    p[vdc_integer_width] = 16;
    p[point_width] = 16;
    p[string_length_width] = 8;
    p[continuation_width] = 1;
    p[long_length_width] = 15;
    p[run_width] = 8;
    p[real_exponent_width] = 9;
    p[real_fraction_width] = 23;
    p[vdc_exponent_width] = 9;
    p[vdc_fraction_width] = 23;
    p[fixed_vdc_width] = 16;
  }
  context.real_floating = false;
  context.vdc_real_floating = false;
  context.string_open = false;
}

}  // namespace zor::cgm
