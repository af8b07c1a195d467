// The metafile descriptor elements (class 1) and the picture descriptor elements (class 2), with
// METAFILE DEFAULTS REPLACEMENT, whose elements change the defaults every picture starts from.
#include <array>
#include <string>
#include <vector>

#include "cgm/core/headers.h"
#include "cgm/core/input.h"
#include "cgm/core/memory.h"
#include "cgm/core/values.h"
#include "cgm/elements/defaults.h"
#include "cgm/elements/handlers.h"

namespace zor::cgm {
namespace {

constexpr std::size_t font_list_capacity = 128;
constexpr std::size_t longest_font_name = 256;
constexpr std::size_t character_set_capacity = 2;
constexpr std::size_t longest_character_set_name = 25;

using Values = std::vector<DescriptorValue>;

// The handlers store a value in the context first and tell the workstation last, so a missing
// callback loses nothing. The callback recognises the element by cdopid, and its status becomes
// the status of the element.
Status tell(cgx_context& context, bool metafile, const Values& values) {
  const auto& slot =
      metafile ? context.workstation.metafile_values : context.workstation.picture_values;
  if (!slot || values.empty()) return Status::ok;
  return slot(context.handle, context.cdopid, values);
}

// A bit width from a precision element. Binary widths are 1 to 32 (a local precision also 0);
// the character encoding checks its colour widths, the only ones it reads by.
bool acceptable_width(const cgx_context& context, int width, bool colour) {
  if (context.encoding == Encoding::binary) return width >= 1 && width <= 32;
  if (context.encoding == Encoding::character && colour) return width >= 1 && width <= 32;
  // Clear text ends here as well: its colour width needs no check because precision_element does
  // not store it.
  return true;
}

// The clear-text form of INTEGER, INDEX and NAME PRECISION: the smallest and largest value, which
// do not change decoding. COLOUR INDEX PRECISION is one value by the standard, and the pair of a
// range as writers of the other precisions give it; either is taken.
Status text_precision(cgx_context& context, PrecisionSlot slot, bool tells) {
  // INTEGER PRECISION needs both ends of its range, so a lone 32767 is insufficient data, while a
  // lone 255 is enough for COLOUR INDEX PRECISION. The workstation receives as many numbers as
  // were read.
  std::array<std::int32_t, 2> values{};
  const int got = cgx_read_text_integers(context, values);
  if (got < 0) return static_cast<Status>(got);
  if (got < (slot == colour_index_width ? 1 : 2)) return Status::insufficient_data;
  if (!tells) return Status::ok;
  return tell(context, true, Values(values.begin(), values.begin() + got));
}

// INTEGER, INDEX, COLOUR, COLOUR INDEX and NAME PRECISION: one width, or in clear text the
// range of `text_precision`.
Status precision_element(cgx_context& context, PrecisionSlot slot, bool colour, bool tells) {
  // COLOUR PRECISION in clear text is not sent this way; it goes on below and is read as a single
  // number.
  if (context.encoding == Encoding::clear_text && !colour)
    return text_precision(context, slot, tells);
  std::array<float, 1> values{};
  const auto status = read_exact(context, ParameterType::integer, values);
  if (status != Status::ok) return status;
  const int width = cgx_to_integer(values[0]);
  if (!acceptable_width(context, width, colour)) return Status::illegal_data;
  // Takes effect for the values read from here on, which is why the width is checked before it is
  // stored. In clear text the table stays as the setup left it.
  if (context.encoding != Encoding::clear_text) context.precision[slot] = width;
  if (!tells) return Status::ok;
  return tell(context, true, {width});
}

Status metafile_version(cgx_context& context) {
  std::array<float, 1> version{};
  if (const auto status = read_exact(context, ParameterType::integer, version);
      status != Status::ok)
    return status;
  const int value = cgx_to_integer(version[0]);
  // Version 0 is accepted here, but cgx_begin_picture refuses to start a picture with a version
  // below 1.
  if (value < 0 || value > 3) return Status::bad_version;
  context.metafile_version = value;
  return tell(context, true, {static_cast<double>(value)});
}

Status metafile_description(cgx_context& context) {
  std::string text;
  const int got = cgx_read_string(context, longest_name, &text);
  if (got < 0) return static_cast<Status>(got);
  if (got == 0) return Status::ok;
  // A description too long for the limit is read past and dropped whole: the stored one stays as
  // it was and the workstation is not told.
  if (got == static_cast<int>(StringRead::open)) return cgx_discard_string(context);
  context.metafile_description = text;
  return tell(context, true, {text});
}

Status vdc_type(cgx_context& context) {
  std::array<float, 1> type{};
  if (const auto status = read_exact(context, ParameterType::enumerated, type);
      status != Status::ok)
    return status;
  const int value = cgx_to_integer(type[0]);
  context.vdc_real = value == 1;
  context.defaults.vdc_extent = context.vdc_real ? std::array<float, 4>{0, 0, 1, 1}
                                                 : std::array<float, 4>{0, 0, 32767, 32767};
  cgx_default_vdc_values(context);
  return tell(context, true, {value});
}

// What is kept depends on the encoding: binary chooses fixed or floating point with its widths,
// the character encoding takes widths and exponent rules, and clear text has its numbers read but
// not stored. The workstation is not told in any of them.
Status real_precision(cgx_context& context) {
  RealPrecision read;
  if (const auto s = read_real_precision(context, read); s != Status::ok) return s;
  const auto [first, second, third] = read.numbers;
  if (context.encoding == Encoding::binary) {
    if (read.form == 1) {
      if (first < 1 || first > 32) return Status::illegal_data;
      // Needed when a floating form came earlier, since the flag would otherwise stay raised.
      context.real_floating = false;
      context.precision[fixed_real_width] = first;
    } else {
      // The floating widths only choose single or double precision.
      context.real_floating = true;
      context.precision[real_exponent_width] = first;
      context.precision[real_fraction_width] = second;
    }
  } else if (context.encoding == Encoding::character) {
    context.precision[real_exponent_width] = first;
    context.precision[real_fraction_width] = second;
    context.real_default_exponent = third;
    context.real_exponents = read.exponents;
  }
  return Status::ok;
}

Status maximum_colour_index(cgx_context& context) {
  std::array<float, 1> index{};
  if (const auto s = read_exact(context, ParameterType::colour_index, index); s != Status::ok)
    return s;
  context.max_colour_index = cgx_to_integer(index[0]);
  return tell(context, true, {context.max_colour_index});
}

Status colour_value_extent(cgx_context& context) {
  std::array<float, 6> values{};
  if (const auto s = read_exact(context, ParameterType::colour, values); s != Status::ok) return s;
  std::array<std::array<int, 2>, 3> extent{};
  for (std::size_t i = 0; i < 3; ++i) {
    // The three lowest values come first and the three highest after them, so 0 0 0 63 63 63 pairs
    // up as 0 to 63 for each component.
    extent[i] = {cgx_to_integer(values[i]), cgx_to_integer(values[i + 3])};
    // Low has to be strictly below high, because cgx_normalise_colour divides by the difference.
    // The extent goes into the context after the loop, so one bad pair leaves the old extent
    // whole.
    if (extent[i][0] >= extent[i][1]) return Status::illegal_data;
  }
  context.colour_value_extent = extent;
  Values told;
  for (const float value : values)
    told.emplace_back(cgx_to_integer(value));
  return tell(context, true, told);
}

// Names until none is left; the first 128 are kept, each with at most 256 characters.
Status font_list(cgx_context& context) {
  std::vector<std::string> names;
  std::string name;
  while (true) {
    // Read with far more room than a font name may keep, so that a name somewhat over the limit is
    // cut below and the list goes on. A name that overruns even this buffer ends the element with
    // an overflow, and the old font list stays.
    const int got = cgx_read_string(context, scratch_words, &name);
    if (got < 0) return static_cast<Status>(got);
    if (got == 0) break;
    if (got == static_cast<int>(StringRead::open)) {
      if (const auto s = cgx_discard_string(context); s != Status::ok) return s;
      return Status::buffer_overflow;
    }
    if (names.size() < font_list_capacity) {
      if (name.size() > longest_font_name) name.resize(longest_font_name);
      names.push_back(name);
    }
  }
  context.font_list = names;
  // Emptied together with the list, so that nothing cached under the previous names outlives them.
  context.font_cache.clear();
  Values told(names.begin(), names.end());
  return tell(context, true, told);
}

// Reads pairs of a type and a name until one of the two is missing; a type without a name after it
// is dropped.
Status character_set_list(cgx_context& context) {
  std::vector<cgx_context::CharacterSet> sets;
  std::string name;
  auto status = Status::ok;
  while (true) {
    std::array<float, 1> type{};
    const int got = cgx_read_values(context, ParameterType::enumerated, type);
    if (got < 0) return static_cast<Status>(got);
    if (got == 0) break;
    const int read = cgx_read_string(context, longest_character_set_name, &name);
    if (read < 0) return static_cast<Status>(read);
    if (read == 0) break;
    if (read == static_cast<int>(StringRead::open)) {
      // The name that does not fit ends the reading, and the pairs before it are still stored.
      status = Status::buffer_overflow;
      break;
    }
    // Further pairs are read but not kept, which moves the input past them.
    if (sets.size() < character_set_capacity) sets.push_back({cgx_to_integer(type[0]), name});
  }
  context.character_sets = sets;
  if (status != Status::buffer_overflow) return status;
  Values told;
  for (const auto& set : sets) {
    told.emplace_back(set.name);
    told.emplace_back(set.type);
  }
  const auto told_status = tell(context, true, told);
  return told_status == Status::ok ? status : told_status;
}

Status character_coding(cgx_context& context) {
  std::array<float, 1> value{};
  if (const auto s = read_exact(context, ParameterType::enumerated, value); s != Status::ok)
    return s;
  context.character_coding = cgx_to_integer(value[0]);
  return tell(context, true, {context.character_coding});
}

// The elements of a defaults replacement, each skipped whole so that the next header is found
// however much of it was read; elements that have no default are refused with -27.
Status defaults_replacement_element(cgx_context& context) {
  // The handlers called here are the ones used outside a replacement; they tell the difference by
  // in_defaults and the element state. Class 1 is refused too, apart from the end marker, which
  // the calling loop catches first.
  switch (context.cdopcl) {
    case 2: return cgx_picture_descriptor(context);
    case 3: return cgx_control_element(context);
    case 5: return cgx_attribute_element(context);
    case 6: return cgx_escape_element(context);
    default: return Status::illegal_in_defaults;
  }
}

// Runs the elements inside the replacement one by one until the data is used up or the end marker
// comes. An error of grade 2 or more ends the whole replacement, while a lesser one is reported
// and costs just the element it arose in.
Status cgx_defaults_replacement(cgx_context& context) {
  while (true) {
    // A binary element header takes at least 16 bits, so a shorter remainder, such as 8 bits of
    // padding, cannot hold another element.
    if (context.encoding == Encoding::binary && context.defaults_bits < 16) return Status::ok;
    if (const auto status = cgx_read_header(context); status != Status::ok) return status;
    if (context.cdopcl < 0 || context.cdopcl > 7) {
      cgx_msg(context, -2, context.cdopcl);
      return Status::invalid_opcode;
    }
    if (context.cdopcl == 1 && context.cdopid == end_of_defaults_id) return Status::ok;
    auto status = defaults_replacement_element(context);
    // Done before grading, so that a positive status is judged and reported as missing data.
    if (static_cast<int>(status) > 0) status = Status::insufficient_data;
    if (cgx_status_grade(context, status) >= 2) return status;
    if (status != Status::ok) cgx_report_status(context, status);
    if (const auto skipped = cgx_skip_element(context); skipped != Status::ok) return skipped;
  }
}

Status metafile_defaults_replacement(cgx_context& context) {
  if (context.encoding == Encoding::binary) {
    // An empty replacement is valid and changes nothing. One that continues in a further partition
    // is refused, because the loop counts its data from a single partition.
    if (context.partition_bits == 0 && !context.more_partitions) return Status::ok;
    if (context.more_partitions) return Status::partitioned_defaults;
  }
  // The flag makes set_value write the defaults as well, and the state lets cgx_picture_descriptor
  // accept its elements before a picture has begun. Both are needed for the whole loop.
  context.in_defaults = true;
  context.element_state = state_defaults;
  // Has to be copied before partition_bits is cleared, as this count is what ends the loop in the
  // binary encoding.
  context.defaults_bits = context.partition_bits;
  // The replacement's own data is read as the elements it holds.
  context.partition_bits = 0;
  context.more_partitions = false;
  const auto status = cgx_defaults_replacement(context);
  // Flag and state are put back before the status is returned, so a failed replacement does not
  // leave later elements writing into the defaults. The state can be a constant because
  // cgx_metafile_descriptor admits no other.
  context.in_defaults = false;
  context.element_state = state_metafile_description;
  return status;
}

// ------------------------------------------------------------------------------------------
// Picture descriptor elements: inside a defaults replacement they set the default too.

template <typename Member>
void set_value(cgx_context& context, Member PictureValues::*member, const Member& value) {
  // The current value changes in either case. An element in a picture's own description stops
  // there, so the next picture can still start from the unchanged default.
  context.current.*member = value;
  if (context.in_defaults) context.defaults.*member = value;
}

// The member pointer picks the mode to set, which lets four elements share this code. The value is
// stored as read, without a range check.
Status mode_element(cgx_context& context, int PictureValues::*member) {
  std::array<float, 1> mode{};
  if (const auto s = read_exact(context, ParameterType::enumerated, mode); s != Status::ok)
    return s;
  const int value = cgx_to_integer(mode[0]);
  set_value(context, member, value);
  return tell(context, false, {value});
}

Status scale_mode(cgx_context& context) {
  std::array<float, 1> mode{};
  std::array<float, 1> factor{};
  if (const auto s = read_exact(context, ParameterType::enumerated, mode); s != Status::ok)
    return s;
  const int got = cgx_read_values(context, ParameterType::floating_real, factor);
  const int value = cgx_to_integer(mode[0]);
  // In mode 0 a malformed factor is tolerated, since the factor is checked for mode 1 alone; other
  // read errors still end the element.
  if (got < 0 && !(got == static_cast<int>(Status::bad_floating_point) && value == 0))
    return static_cast<Status>(got);
  if (got == 0) return Status::insufficient_data;
  // Written as a negation so that a NaN is refused along with zero and negative factors.
  if (value == 1 && !(factor[0] > 0)) return Status::illegal_data;
  set_value(context, &PictureValues::scaling_mode, value);
  set_value(context, &PictureValues::metric_factor, factor[0]);
  return tell(context, false, {value, static_cast<double>(factor[0])});
}

Status vdc_extent(cgx_context& context) {
  std::array<float, 4> extent{};
  if (const auto s = read_exact(context, ParameterType::point, extent); s != Status::ok) return s;
  set_value(context, &PictureValues::vdc_extent, extent);
  // The sizes of the defaults hang on their extent: a default of (0, 0) to (100, 50) brings the
  // character height to 0.5 and the line width to 0.1.
  if (context.in_defaults) cgx_default_vdc_values(context);
  // Compares for equality alone, so a mirrored extent such as (100, 0) to (0, 50) is valid, while
  // one without width or height is not.
  if (extent[2] == extent[0] || extent[1] == extent[3]) return Status::bad_vdc_extent;
  Values told;
  for (const float value : extent)
    told.emplace_back(static_cast<double>(value));
  return tell(context, false, told);
}

Status background_colour(cgx_context& context) {
  std::array<float, 3> colour{};
  if (const auto s = read_exact(context, ParameterType::colour, colour); s != Status::ok) return s;
  // Scaled at once by the extent now in force; a later COLOUR VALUE EXTENT does not alter a
  // background already stored. The workstation is told these fractions, not the numbers read.
  const auto background = cgx_normalise_colour(context, colour);
  set_value(context, &PictureValues::background, background);
  // Either of the two flags makes cgx_picture_body_setup send the background. That function lowers
  // background_set afterwards and leaves background_pending raised.
  context.background_set = true;
  context.background_pending = true;
  context.colour_table_changed = true;
  return tell(context, false,
              {static_cast<double>(background.red), static_cast<double>(background.green),
               static_cast<double>(background.blue)});
}

Status line_and_edge_type_definition(cgx_context& context) {
  std::array<float, 1> type{};
  std::array<float, 1> repeat{};
  // Whatever goes wrong in reading the type or the repeat length is answered as insufficient data;
  // the reader's own status is not passed on.
  if (read_exact(context, ParameterType::index, type) != Status::ok)
    return Status::insufficient_data;
  // The repeat length has the unit of the line width mode current at this point, so the mode has
  // to be set before the definition.
  const auto repeat_type =
      context.current.line_width_mode == 1 ? ParameterType::real : ParameterType::vdc;
  if (read_exact(context, repeat_type, repeat) != Status::ok) return Status::insufficient_data;
  std::vector<float> chunk(4096);
  int line_type = cgx_to_integer(type[0]);
  // The dash list may be of any length and is passed on in chunks: 5000 numbers make one call with
  // 4096 and one with 904. A list of exactly 4096 needs a second read to find its end, and the
  // test for got > 0 keeps that from causing an empty call.
  while (true) {
    const int got = cgx_read_values(context, ParameterType::integer, chunk);
    if (got < 0) return static_cast<Status>(got);
    if (context.workstation.line_type_definition && got > 0) {
      std::vector<int> dashes(static_cast<std::size_t>(got));
      for (std::size_t i = 0; i < dashes.size(); ++i)
        dashes[i] = cgx_to_integer(chunk[i]);
      const auto status = context.workstation.line_type_definition(
          context.handle, line_type, static_cast<double>(repeat[0]), dashes);
      if (status != Status::ok) return status;
    }
    // The real line type goes with the first chunk; 0 in later calls marks them as its
    // continuation.
    line_type = 0;
    if (got < static_cast<int>(chunk.size())) return Status::ok;
  }
}

}  // namespace

// Asks for exactly one state, so these elements are refused once a picture has begun and also
// while a replacement is being read. The last two arguments of precision_element say whether the
// width is a colour width and whether the workstation hears of it.
Status cgx_metafile_descriptor(cgx_context& context) {
  if (context.element_state != state_metafile_description) return Status::illegal_in_state;
  switch (context.cdopid) {
    case 1: return metafile_version(context);
    case 2: return metafile_description(context);
    case 3: return vdc_type(context);
    case 4: return precision_element(context, integer_width, false, true);
    case 5: return real_precision(context);
    case 6: return precision_element(context, index_width, false, true);
    case 7: return precision_element(context, colour_width, true, true);
    case 8: return precision_element(context, colour_index_width, false, true);
    case 9: return maximum_colour_index(context);
    case 10: return colour_value_extent(context);
    case 11:
    // Accepted without reading their parameters.
    case 18: return Status::ok;
    case 12: return metafile_defaults_replacement(context);
    case 13: return font_list(context);
    case 14: return character_set_list(context);
    case 15: return character_coding(context);
    case 16: return precision_element(context, name_width, false, false);
    default: return cgx_unhandled_element(context);
  }
}

Status cgx_picture_descriptor(cgx_context& context) {
  // The states are single bits, so one mask tests all three. state_defaults has to be among them,
  // because defaults_replacement_element sends its class 2 elements here.
  if ((context.element_state & (state_defaults | state_picture_description | state_segment_open)) ==
      0)
    return Status::illegal_in_state;
  switch (context.cdopid) {
    case 1: return scale_mode(context);
    case 2: return mode_element(context, &PictureValues::colour_selection_mode);
    case 3: return mode_element(context, &PictureValues::line_width_mode);
    case 4: return mode_element(context, &PictureValues::marker_size_mode);
    case 5: return mode_element(context, &PictureValues::edge_width_mode);
    case 6: return vdc_extent(context);
    case 7: return background_colour(context);
    case 17: return line_and_edge_type_definition(context);
    default: return cgx_unhandled_element(context);
  }
}

}  // namespace zor::cgm
