// The control elements (class 3), the escape element (class 6), the external elements (class 7)
// and the segment control elements (class 8). Segments themselves are the workstation's: the
// interpreter hands their elements on and keeps no segment store.
#include <array>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "cgm/core/values.h"
#include "cgm/elements/defaults.h"
#include "cgm/elements/handlers.h"
#include "platform/vkbase/terminal.h"

namespace zor::cgm {
namespace {

// A record of 2000 characters is still taken and one of 2001 is refused, whereas messages and
// application data are cut at 1999 characters and the rest is skipped without an error.
constexpr std::size_t longest_record = 2000;
constexpr std::size_t longest_message = 1999;
constexpr std::size_t most_filter_values = 100;
constexpr int no_clear_escape = -301;
constexpr int rectangle_escape = -302;

// A control value of the picture; inside a defaults replacement it is the default as well.
template <typename Member>
void set_value(cgx_context& context, Member PictureValues::*member, const Member& value) {
  context.current.*member = value;
  if (context.in_defaults) context.defaults.*member = value;
}

// The widths the decoder reads by follow the current values at once.
void apply_vdc_precision(cgx_context& context) {
  // Runs after `set_value`, because it copies from the current values and would otherwise install
  // the old widths. Points have no width of their own and follow the VDC integer width.
  const auto& current = context.current;
  context.precision[vdc_integer_width] = current.vdc_integer_width;
  context.precision[point_width] = current.vdc_integer_width;
  context.precision[fixed_vdc_width] = current.fixed_vdc_width;
  context.precision[vdc_exponent_width] = current.vdc_exponent_width;
  context.precision[vdc_fraction_width] = current.vdc_fraction_width;
  context.vdc_real_floating = current.vdc_real_floating;
  context.vdc_default_exponent = current.vdc_default_exponent;
  context.vdc_exponents = current.vdc_exponents;
}

// In clear text two numbers are read but nothing is stored, so the widths stay as they were. The
// other encodings carry one number, the width.
Status vdc_integer_precision(cgx_context& context) {
  std::array<float, 2> values{};
  if (context.encoding == Encoding::clear_text)
    return read_exact(context, ParameterType::integer, values);
  if (const auto s = read_exact(context, ParameterType::integer, std::span(values).first(1));
      s != Status::ok)
    return s;
  const int width = cgx_to_integer(values[0]);
  // The range is tested before anything is stored, so a binary width such as 0 or 33 leaves the
  // previous precision in force.
  if (context.encoding == Encoding::binary && (width < 1 || width > 32))
    return Status::illegal_data;
  set_value(context, &PictureValues::vdc_integer_width, width);
  apply_vdc_precision(context);
  return Status::ok;
}

// Binary form 0 sets the floating flag and both floating widths. The character encoding stores its
// widths and exponent settings and leaves the flag alone. Binary fixed and clear text clear the
// flag and store only the first number.
Status vdc_real_precision(cgx_context& context) {
  RealPrecision read;
  if (const auto s = read_real_precision(context, read); s != Status::ok) return s;
  const auto [first, second, third] = read.numbers;
  if (context.encoding == Encoding::binary && read.form == 0) {
    // The floating widths only choose single or double precision.
    set_value(context, &PictureValues::vdc_real_floating, true);
    set_value(context, &PictureValues::vdc_exponent_width, first);
    set_value(context, &PictureValues::vdc_fraction_width, second);
  } else if (context.encoding == Encoding::character) {
    set_value(context, &PictureValues::vdc_exponent_width, first);
    set_value(context, &PictureValues::vdc_fraction_width, second);
    set_value(context, &PictureValues::vdc_default_exponent, third);
    set_value(context, &PictureValues::vdc_exponents, read.exponents);
  } else {
    if (context.encoding == Encoding::binary && (first < 1 || first > 32))
      return Status::illegal_data;
    set_value(context, &PictureValues::vdc_real_floating, false);
    set_value(context, &PictureValues::fixed_vdc_width, first);
  }
  apply_vdc_precision(context);
  return Status::ok;
}

// The colour selection mode in force decides how the parameter is decoded: 0 reads one index,
// anything else a direct colour. Each branch leaves the other's member as it was.
Status auxiliary_colour(cgx_context& context) {
  if (context.current.colour_selection_mode != 0) {
    std::array<float, 3> colour{};
    if (const auto s = read_exact(context, ParameterType::colour, colour); s != Status::ok)
      return s;
    set_value(context, &PictureValues::auxiliary_colour, cgx_normalise_colour(context, colour));
    return Status::ok;
  }
  std::array<float, 1> index{};
  if (const auto s = read_exact(context, ParameterType::colour_index, index); s != Status::ok)
    return s;
  set_value(context, &PictureValues::auxiliary_index, cgx_to_integer(index[0]));
  return Status::ok;
}

// Serves both transparency and the clip indicator, the caller naming the member. Only the value 1
// switches on; 0, 2 or any other number switches off.
Status on_off(cgx_context& context, bool PictureValues::*member) {
  std::array<float, 1> value{};
  if (const auto s = read_exact(context, ParameterType::enumerated, value); s != Status::ok)
    return s;
  set_value(context, member, cgx_to_integer(value[0]) == 1);
  return Status::ok;
}

// The clip rectangle is taken into the view at the picture's first primitive, which sets the
// view up from the current values.
Status clip_rectangle(cgx_context& context) {
  std::array<float, 4> rectangle{};
  if (const auto s = read_exact(context, ParameterType::point, rectangle); s != Status::ok)
    return s;
  set_value(context, &PictureValues::clip_rectangle, rectangle);
  // The flag goes through `set_value` like the rectangle, so a defaults replacement carries both
  // along together.
  set_value(context, &PictureValues::clip_rectangle_given, true);
  return Status::ok;
}

// Reads a string of at most `capacity` characters, skipping the rest. -12 when there is none;
// `overflowed` tells whether the rest was skipped.
Status read_record(cgx_context& context, std::size_t capacity, std::string& text,
                   bool& overflowed) {
  // A negative answer is a status, 0 means no string, and `StringRead::open` means characters are
  // still to come. Those must be discarded, or the next read would start inside this string.
  // `text` keeps the part that fitted, and the caller decides whether that will do.
  const int got = cgx_read_string(context, capacity, &text);
  overflowed = false;
  if (got < 0) return static_cast<Status>(got);
  if (got == 0) return Status::no_string;
  if (got == static_cast<int>(StringRead::open)) {
    overflowed = true;
    return cgx_discard_string(context);
  }
  return Status::ok;
}

// Four numbers separated by blanks or commas.
bool holds_four_numbers(std::string_view text) {
  // Only counts; the values are thrown away. It stops at the fourth number, so "1,2 3 4 rest"
  // passes, while "1 2 x 4" ends at x with two and fails. "1-2-3-4" also holds four, since a sign
  // ends the number before it.
  int found = 0;
  std::size_t at = 0;
  while (at < text.size() && found < 4) {
    while (at < text.size() && (text[at] == ' ' || text[at] == ',' || text[at] == '\t'))
      ++at;
    if (at >= text.size()) break;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc()) break;
    ++found;
    at = static_cast<std::size_t>(end - text.data());
  }
  return found == 4;
}

// Element 3 only records a mode and a unit. The others read an identifier and a record, offer them
// to the workstation, and may then act on two identifiers here.
Status escape_element(cgx_context& context) {
  if (context.cdopid == 3) {
    std::array<float, 1> mode{};
    std::array<float, 1> unit{};
    if (const auto s = read_exact(context, ParameterType::enumerated, mode); s != Status::ok)
      return s;
    if (const auto s = read_exact(context, ParameterType::integer, unit); s != Status::ok) return s;
    context.incremental_parameters = {cgx_to_integer(mode[0]), cgx_to_integer(unit[0])};
    return Status::ok;
  }
  std::array<float, 1> identifier{};
  if (const auto s = read_exact(context, ParameterType::integer, identifier); s != Status::ok)
    return s;
  bool overflowed = false;
  std::string record;
  // Asking for one character beyond the limit lets a record of 2001 arrive whole and be caught by
  // its size; a longer one is caught by the overflow flag.
  if (const auto s = read_record(context, longest_record + 1, record, overflowed); s != Status::ok)
    return s;
  if (overflowed || record.size() > longest_record) return Status::buffer_overflow;
  context.message_buffer = record;
  const int id = cgx_to_integer(identifier[0]);
  if (context.workstation.escape) {
    auto status = Status::ok;
    const int answer =
        context.workstation.escape(context.handle, id, context.message_buffer, status);
    // An answer of 0 ends the element with the hook's status. A nonzero answer without an error
    // lets the handling below go on, as it does when there is no hook.
    if (status != Status::ok || answer == 0) return status;
  }
  if (id == no_clear_escape) context.clear_at_begin = false;
  if (id == rectangle_escape && holds_four_numbers(context.message_buffer))
    context.escape_rectangle_seen = true;
  return Status::ok;
}

Status message(cgx_context& context) {
  std::array<float, 1> action{};
  if (const auto s = read_exact(context, ParameterType::enumerated, action); s != Status::ok)
    return s;
  bool overflowed = false;
  std::string text;
  if (const auto s = read_record(context, longest_message, text, overflowed); s != Status::ok)
    return s;
  context.message_buffer = text;
  const bool wait = cgx_to_integer(action[0]) != 0;
  if (context.workstation.message) return context.workstation.message(context.handle, wait, text);
  std::fprintf(stderr, "%s%s\n%s", "CGM Message: ", text.c_str(),
               wait ? "Action Required. Hit Return to Continue." : "");
  std::fflush(stderr);
  // The wait needs a first description of kind 1. The test for an empty list has to come first, as
  // `front()` on an empty container is undefined.
  if (wait && !context.descriptions.empty() && context.descriptions.front().kind == 1) {
    std::array<char, 81> line{};
    // The terminal is handed over before the blocking read. The line, at most 80 characters of it,
    // is dropped, and end of input ends the wait just as Return does.
    hand_terminal_over();
    (void)std::fgets(line.data(), static_cast<int>(line.size()), stdin);
  }
  return Status::ok;
}

Status application_data(cgx_context& context) {
  std::array<float, 1> identifier{};
  if (const auto s = read_exact(context, ParameterType::integer, identifier); s != Status::ok)
    return s;
  bool overflowed = false;
  std::string data;
  if (const auto s = read_record(context, longest_message, data, overflowed); s != Status::ok)
    return s;
  context.message_buffer = data;
  if (!context.workstation.application_data) return Status::ok;
  return context.workstation.application_data(context.handle, cgx_to_integer(identifier[0]), data);
}

// A segment identifier and a transformation of four reals and a VDC translation.
Status read_transform(cgx_context& context, int& identifier, std::array<float, 6>& transform) {
  // Two reads are needed because the parts decode differently: values 0 to 3 as reals, 4 and 5 as
  // VDC. A failure can leave the outputs partly filled, so callers return without using them.
  std::array<float, 1> name{};
  if (const auto s = read_exact(context, ParameterType::name, name); s != Status::ok) return s;
  identifier = cgx_to_integer(name[0]);
  if (const auto s = read_exact(context, ParameterType::real, std::span(transform).first(4));
      s != Status::ok)
    return s;
  return read_exact(context, ParameterType::vdc, std::span(transform).subspan(4));
}

Status copy_segment(cgx_context& context) {
  int identifier = 0;
  std::array<float, 6> transform{};
  if (const auto s = read_transform(context, identifier, transform); s != Status::ok) return s;
  std::array<float, 1> application{};
  // This parameter comes after the transformation, so the reads must keep this order. They run
  // before the hook is looked for, so bad data is reported even without one.
  if (const auto s = read_exact(context, ParameterType::enumerated, application); s != Status::ok)
    return s;
  if (!context.workstation.copy_segment) return Status::ok;
  return context.workstation.copy_segment(context.handle, identifier, transform,
                                          cgx_to_integer(application[0]));
}

Status inheritance_filter(cgx_context& context) {
  std::vector<float> values(most_filter_values);
  const int got = cgx_read_values(context, ParameterType::enumerated, values);
  if (got < 0) return static_cast<Status>(got);
  // The last value is the setting and those before it are selections, hence at least two. With
  // four values read, 0 to 2 become selections and 3 is the setting.
  if (got < 2) return Status::insufficient_data;
  std::vector<int> selections;
  for (int i = 0; i + 1 < got; ++i)
    selections.push_back(cgx_to_integer(values[static_cast<std::size_t>(i)]));
  if (!context.workstation.inheritance_filter) return Status::ok;
  return context.workstation.inheritance_filter(
      context.handle, selections, cgx_to_integer(values[static_cast<std::size_t>(got - 1)]));
}

Status segment_transformation(cgx_context& context) {
  int identifier = 0;
  std::array<float, 6> transform{};
  if (const auto s = read_transform(context, identifier, transform); s != Status::ok) return s;
  if (!context.workstation.segment_transformation) return Status::ok;
  return context.workstation.segment_transformation(context.handle, identifier, transform);
}

}  // namespace

// Any one of the three states is enough. The test comes before the dispatch, so an element in the
// wrong place is refused with none of its parameters read.
Status cgx_control_element(cgx_context& context) {
  if ((context.element_state & (state_defaults | state_picture_body | state_segment_open)) == 0)
    return Status::illegal_in_state;
  switch (context.cdopid) {
    case 1: return vdc_integer_precision(context);
    case 2: return vdc_real_precision(context);
    case 3: return auxiliary_colour(context);
    case 4: return on_off(context, &PictureValues::transparency);
    case 5: return clip_rectangle(context);
    case 6: return on_off(context, &PictureValues::clip_indicator);
    default: return cgx_unhandled_element(context);
  }
}

Status cgx_escape_element(cgx_context& context) { return escape_element(context); }

Status cgx_external_element(cgx_context& context) {
  switch (context.cdopid) {
    case 1: return message(context);
    case 2: return application_data(context);
    default: return cgx_unhandled_element(context);
  }
}

Status cgx_segment_element(cgx_context& context) {
  switch (context.cdopid) {
    case 1: return copy_segment(context);
    case 2: return inheritance_filter(context);
    case 4: return segment_transformation(context);
    // Accepted without reading parameters or telling the workstation, so these succeed with no
    // effect; numbers not listed go to `cgx_unhandled_element` instead.
    case 3:
    case 5:
    case 6:
    case 7: return Status::ok;
    default: return cgx_unhandled_element(context);
  }
}

}  // namespace zor::cgm
