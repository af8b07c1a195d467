// The attribute elements (class 5): each stores its value in the current picture's attributes
// (and, inside a defaults replacement, in the defaults) and marks its group pending, so that the
// group is resolved for the workstation when a primitive of it is drawn.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "cgm/core/values.h"
#include "cgm/elements/colours.h"
#include "cgm/elements/defaults.h"
#include "cgm/elements/handlers.h"

namespace zor::cgm {
namespace {

// An attribute element is checked against the current state, its group is marked pending, and the
// function for the group picks the field to set by context.cdopid. The small readers take one
// parameter, return early on a failed read with the old value intact, and store through set_value.
// Pattern table, colour table and aspect source flags instead loop until the element runs out of
// values, so what they stored before an error can remain. How a colour or a size is read depends
// on modes held in context.current, so these must be set before the elements that rely on them.
constexpr std::size_t pattern_growth = 64;
constexpr std::size_t largest_pattern_floats = scratch_words;

// Value is deduced from the member and from the argument, and both must agree, so callers convert
// first: a float for an int field does not compile. The overload below serves fields that lie
// directly in PictureValues.
template <typename Value, typename Member>
void set_value(cgx_context& context, Member PictureValues::*group, Value Member::*member,
               const Value& value) {
  context.current.*group.*member = value;
  if (context.in_defaults) context.defaults.*group.*member = value;
}

template <typename Value>
void set_value(cgx_context& context, Value PictureValues::*member, const Value& value) {
  context.current.*member = value;
  if (context.in_defaults) context.defaults.*member = value;
}

// The type says how the value is encoded, not how it is kept: index, enumerated and colour index
// parameters all end up as an int.
template <typename Member>
Status index_value(cgx_context& context, Member PictureValues::*group, int Member::*member,
                   ParameterType type = ParameterType::index) {
  std::array<float, 1> value{};
  if (const auto s = read_exact(context, type, value); s != Status::ok) return s;
  set_value(context, group, member, cgx_to_integer(value[0]));
  return Status::ok;
}

// A real that must be finite: an infinite one is damage of its element, which changes nothing.
template <typename Member>
Status finite_real_value(cgx_context& context, Member PictureValues::*group,
                         float Member::*member) {
  std::array<float, 1> value{};
  if (const auto s = read_exact(context, ParameterType::real, value); s != Status::ok) return s;
  if (!std::isfinite(value[0])) return Status::bad_floating_point;
  set_value(context, group, member, value[0]);
  return Status::ok;
}

// A width or size: a scale factor in scaled mode, else a VDC length.
template <typename Member>
Status size_value(cgx_context& context, int mode, Member PictureValues::*group,
                  float Member::*scaled, float PictureValues::*absolute) {
  std::array<float, 1> value{};
  // The mode decides both how the parameter is decoded and where it goes. In mode 1 it is a real
  // for the group's scaled field; in another mode it is a VDC length for the field in
  // PictureValues. The field not chosen keeps its old value.
  const auto type = mode == 1 ? ParameterType::real : ParameterType::vdc;
  if (const auto s = read_exact(context, type, value); s != Status::ok) return s;
  if (mode == 1) {
    set_value(context, group, scaled, value[0]);
  } else {
    set_value(context, absolute, value[0]);
  }
  return Status::ok;
}

// A colour parameter: three components under direct colour selection, else one index.
template <typename Member>
Status colour_value(cgx_context& context, Member PictureValues::*group) {
  // Just one of the two colour fields is written, so the other still holds what an earlier element
  // under the other selection mode gave it.
  if (context.current.colour_selection_mode != 0) {
    std::array<float, 3> colour{};
    if (const auto s = read_exact(context, ParameterType::colour, colour); s != Status::ok)
      return s;
    set_value(context, group, &Member::colour, cgx_normalise_colour(context, colour));
    return Status::ok;
  }
  return index_value(context, group, &Member::colour_index, ParameterType::colour_index);
}

// Ids 1 to 4 have their own cases; the dispatcher sends one more id here, 38, which reaches the
// default.
Status cgx_line_attribute(cgx_context& context) {
  const int mode = context.current.line_width_mode;
  switch (context.cdopid) {
    case 1: return index_value(context, &PictureValues::line, &LineAttributes::bundle);
    case 2: return index_value(context, &PictureValues::line, &LineAttributes::type);
    case 3:
      return size_value(context, mode, &PictureValues::line, &LineAttributes::scaled_width,
                        &PictureValues::line_width);
    case 4: return colour_value(context, &PictureValues::line);
    default: {
      std::array<float, 1> join{};
      if (const auto s = read_exact(context, ParameterType::index, join); s != Status::ok) return s;
      context.current.line.join = cgx_to_integer(join[0]);
      return Status::ok;
    }
  }
}

Status cgx_marker_attribute(cgx_context& context) {
  switch (context.cdopid) {
    case 5: return index_value(context, &PictureValues::marker, &MarkerAttributes::bundle);
    case 6: return index_value(context, &PictureValues::marker, &MarkerAttributes::type);
    case 7:
      return size_value(context, context.current.marker_size_mode, &PictureValues::marker,
                        &MarkerAttributes::scaled_size, &PictureValues::marker_size);
    // Reached with id 8, the last of the marker range 5 to 8.
    default: return colour_value(context, &PictureValues::marker);
  }
}

// The orientation vectors scaled so that the longer has a hundredth of the VDC extent's larger
// side; a vector of length 0 changes nothing.
Status character_orientation(cgx_context& context) {
  std::array<float, 4> vectors{};
  if (const auto s = read_exact(context, ParameterType::vdc, vectors); s != Status::ok) return s;
  const float up = std::hypot(vectors[0], vectors[1]);
  const float base = std::hypot(vectors[2], vectors[3]);
  // The comparisons are written as !(x > 0) so that a NaN length fails them as well as 0. The
  // element is then accepted and the old orientation stays.
  if (!(up > 0) || !(base > 0) || !std::isfinite(up) || !std::isfinite(base)) return Status::ok;
  const auto& extent = context.current.vdc_extent;
  const float m =
      0.01F * std::max(std::abs(extent[2] - extent[0]), std::abs(extent[3] - extent[1]));
  // Both vectors are divided by the same s, which keeps their directions and the ratio of their
  // lengths. For an extent of 1000 by 500, m is 10; up (0, 20) and base (10, 0) give s = 2 and
  // become (0, 10) and (5, 0).
  const float s = std::max(up, base) / m;
  // An extent without size makes m 0 and s infinite, and an infinite extent makes s 0; neither may
  // reach the division.
  if (!(s > 0) || !std::isfinite(s)) return Status::ok;
  for (auto& v : vectors)
    v /= s;
  set_value(context, &PictureValues::orientation, vectors);
  return Status::ok;
}

// The alignments, then the continuous alignment, two reals read one by one so that a real that
// is not a valid finite number leaves the rest of the element read. Such a real matters only when
// an alignment is continuous.
Status text_alignment(cgx_context& context) {
  std::array<float, 2> alignment{};
  if (const auto s = read_exact(context, ParameterType::enumerated, alignment); s != Status::ok)
    return s;
  const int horizontal = cgx_to_integer(alignment[0]);
  const int vertical = cgx_to_integer(alignment[1]);
  // Both alignments are stored before the reals are read, so they hold even when the rest of the
  // element is refused.
  set_value(context, &PictureValues::text, &TextAttributes::horizontal, horizontal);
  set_value(context, &PictureValues::text, &TextAttributes::vertical, vertical);
  std::array<float, 2> continuous{};
  int got = 0;
  bool invalid = false;
  for (auto& real : continuous) {
    const int one = cgx_read_values(context, ParameterType::real, std::span(&real, 1));
    // A bad real may show as an error code or as a value that is not finite. Either way it counts
    // as read and the loop goes on to the next one; other errors end the element at once.
    if (one == static_cast<int>(Status::bad_floating_point) || (one == 1 && !std::isfinite(real))) {
      invalid = true;
    } else if (one < 0) {
      return static_cast<Status>(one);
    } else if (one == 0) {
      break;
    }
    ++got;
  }
  // Horizontal 4 and vertical 6 are the continuous alignments. With horizontal 4 a bad real gives
  // insufficient_data; with horizontal 1 and vertical 2 the same real is passed over. In both
  // cases neither continuous value is stored, even if the other real was good.
  const bool continuous_used = horizontal == 4 || vertical == 6;
  if (invalid) return continuous_used ? Status::insufficient_data : Status::ok;
  // Two reals must be present even when no alignment is continuous.
  if (got < 2) return Status::insufficient_data;
  set_value(context, &PictureValues::text, &TextAttributes::continuous_horizontal, continuous[0]);
  set_value(context, &PictureValues::text, &TextAttributes::continuous_vertical, continuous[1]);
  return Status::ok;
}

Status cgx_text_attribute(cgx_context& context) {
  switch (context.cdopid) {
    case 9: return index_value(context, &PictureValues::text, &TextAttributes::bundle);
    case 10: return index_value(context, &PictureValues::text, &TextAttributes::font);
    case 11:
      return index_value(context, &PictureValues::text, &TextAttributes::precision,
                         ParameterType::enumerated);
    // Expansion and spacing go through the finite reader, so an infinite value is refused here and
    // cannot get into later text sizes.
    case 12: return finite_real_value(context, &PictureValues::text, &TextAttributes::expansion);
    case 13: return finite_real_value(context, &PictureValues::text, &TextAttributes::spacing);
    case 14: return colour_value(context, &PictureValues::text);
    case 15: {
      std::array<float, 1> height{};
      if (const auto s = read_exact(context, ParameterType::vdc, height); s != Status::ok) return s;
      set_value(context, &PictureValues::character_height, height[0]);
      return Status::ok;
    }
    case 16: return character_orientation(context);
    case 17:
      return index_value(context, &PictureValues::text, &TextAttributes::path,
                         ParameterType::enumerated);
    case 18: return text_alignment(context);
    case 19: return index_value(context, &PictureValues::text, &TextAttributes::character_set);
    default:
      return index_value(context, &PictureValues::text, &TextAttributes::alternate_character_set);
  }
}

Status cgx_fill_attribute(cgx_context& context) {
  switch (context.cdopid) {
    case 21: return index_value(context, &PictureValues::fill, &FillAttributes::bundle);
    case 22:
      return index_value(context, &PictureValues::fill, &FillAttributes::style,
                         ParameterType::enumerated);
    case 23: return colour_value(context, &PictureValues::fill);
    case 24: return index_value(context, &PictureValues::fill, &FillAttributes::hatch);
    case 25: return index_value(context, &PictureValues::fill, &FillAttributes::pattern);
    case 31: {
      std::array<float, 2> point{};
      if (const auto s = read_exact(context, ParameterType::point, point); s != Status::ok)
        return s;
      // The point is stored as read, in VDC; no transformation is applied here.
      set_value(context, &PictureValues::fill_reference, Point{point[0], point[1]});
      return Status::ok;
    }
    // Reached with id 33: four VDC values, the two vectors of the pattern size, kept together as
    // one array.
    default: {
      std::array<float, 4> size{};
      if (const auto s = read_exact(context, ParameterType::vdc, size); s != Status::ok) return s;
      set_value(context, &PictureValues::pattern_size, size);
      return Status::ok;
    }
  }
}

Status cgx_edge_attribute(cgx_context& context) {
  switch (context.cdopid) {
    case 26: return index_value(context, &PictureValues::edge, &EdgeAttributes::bundle);
    case 27: return index_value(context, &PictureValues::edge, &EdgeAttributes::type);
    case 28:
      return size_value(context, context.current.edge_width_mode, &PictureValues::edge,
                        &EdgeAttributes::scaled_width, &PictureValues::edge_width);
    case 29: return colour_value(context, &PictureValues::edge);
    case 30: {
      std::array<float, 1> visible{};
      if (const auto s = read_exact(context, ParameterType::enumerated, visible); s != Status::ok)
        return s;
      // Only the value 1 makes edges visible; any other value turns them off.
      set_value(context, &PictureValues::edge, &EdgeAttributes::visible,
                cgx_to_integer(visible[0]) == 1);
      return Status::ok;
    }
    default: {
      std::array<float, 1> join{};
      if (const auto s = read_exact(context, ParameterType::index, join); s != Status::ok) return s;
      context.current.edge.join = cgx_to_integer(join[0]);
      return Status::ok;
    }
  }
}

// The flags of each group's pseudo type.
struct FlagGroup {
  int type;
  int first;
  int last;
};
// The first five ranges split flags 0 to 17 without overlap and 511 stands for all of them. A new
// flag needs its range here, the limit of 17 in the check below and room in both flag arrays.
constexpr std::array<FlagGroup, 6> flag_groups{
    {{506, 15, 17}, {507, 11, 14}, {508, 6, 10}, {509, 3, 5}, {510, 0, 2}, {511, 0, 17}}};

Status cgx_aspect_source_flags(cgx_context& context) {
  // Any group's flags can change, so every group is marked before the first pair is read; flags
  // set before a later pair fails are then still resolved.
  cgx_mark_attributes_pending(context);
  while (true) {
    std::array<float, 2> pair{};
    const int got = cgx_read_values(context, ParameterType::enumerated, pair);
    if (got < 0) return static_cast<Status>(got);
    if (got == 1) return Status::insufficient_data;
    if (got == 0) return Status::ok;
    const int type = cgx_to_integer(pair[0]);
    const int value = cgx_to_integer(pair[1]);
    int first = type;
    int last = type;
    // Types 0 to 17 name a single flag, others must be one of the pseudo types: the pair 509, 1
    // sets flags 3, 4 and 5 to 1. An unknown type is refused before it can index the arrays.
    if (type < 0 || type > 17) {
      const auto group = std::ranges::find(flag_groups, type, &FlagGroup::type);
      if (group == flag_groups.end()) return Status::bad_aspect_source;
      first = group->first;
      last = group->last;
    }
    for (int flag = first; flag <= last; ++flag) {
      context.current.aspect_source_flags[static_cast<std::size_t>(flag)] = value;
      if (context.in_defaults)
        context.defaults.aspect_source_flags[static_cast<std::size_t>(flag)] = value;
    }
  }
}

Status cgx_colour_table(cgx_context& context) {
  std::array<float, 1> start{};
  if (const auto s = read_exact(context, ParameterType::colour_index, start); s != Status::ok)
    return s;
  int index = cgx_to_integer(start[0]);
  // Only the start needs this test, since the index just counts up from it.
  if (index < 0) return Status::illegal_data;
  // An entry stored but past the device colours is not sent: the element says so once, when the
  // rest of the table is in.
  auto unsent = Status::ok;
  while (true) {
    std::array<float, 3> colour{};
    const int got = cgx_read_values(context, ParameterType::colour, colour);
    if (got < 0) return static_cast<Status>(got);
    if (got == 0) return unsent;
    if (got < 3) return Status::insufficient_data;
    // In mode 2 entries are only stored. In mode 0 all are also sent, and in other modes just
    // index 0 is: a table from 0 with three colours in mode 1 sends entry 0 and stores 1 and 2.
    const auto use = context.colour_mode == 2                 ? ColourUse::store
                     : index == 0 || context.colour_mode == 0 ? ColourUse::store_and_send
                                                              : ColourUse::store;
    const auto s =
        cgx_set_colour(context, index, index, cgx_normalise_colour(context, colour), use);
    // This one status does not stop the loop, so that the colours after it are still read and
    // stored; any other failure ends the element, with the entries before it kept.
    if (s == Status::illegal_data) {
      unsent = s;
    } else if (s != Status::ok) {
      return s;
    }
    ++index;
  }
}

}  // namespace

Status cgx_store_pattern(cgx_context& context, Pattern pattern, bool in_defaults) {
  auto& list = in_defaults ? context.default_patterns : context.patterns;
  // An entry with empty cells is a free place, and its index means nothing. The search for the
  // same index must therefore skip such entries, or it could match a stale number; only when it
  // finds none is a free place taken, and the list grows last.
  auto entry = std::ranges::find_if(list, [&](const Pattern& held) {
    return !held.cells.empty() && held.index == pattern.index;
  });
  if (entry == list.end())
    entry = std::ranges::find_if(list, [](const Pattern& held) { return held.cells.empty(); });
  try {
    if (entry == list.end()) {
      // Growing comes before the push, so if memory runs out the exception leaves the list as it
      // was and the caller gets out_of_memory.
      list.reserve(list.size() + pattern_growth);
      list.push_back(std::move(pattern));
      return Status::ok;
    }
    *entry = std::move(pattern);
  } catch (const std::bad_alloc&) {
    return Status::out_of_memory;
  }
  return Status::ok;
}

namespace {

// The cells of a pattern, from colours with repeat counts: -21 for more than `cells`, 0 for
// the cells left out.
Status read_pattern_cells(cgx_context& context, bool direct, std::size_t cells,
                          std::vector<float>& colours) {
  const std::size_t per_cell = direct ? 3 : 1;
  // The array is filled with 0 at full size first, so cells left out by a short element need no
  // further step when the values end.
  colours.assign(cells * per_cell, 0);
  std::size_t stored = 0;
  while (true) {
    std::array<float, 4> entry{};
    // One entry is the repeat count and a colour: four values under direct colour, two with an
    // index. Fewer values than that at the end make a broken entry.
    const int got =
        cgx_read_values(context, ParameterType::colour_list, std::span(entry).first(per_cell + 1));
    if (got < 0) return static_cast<Status>(got);
    if (got == 0) return Status::ok;
    if (got < static_cast<int>(per_cell + 1)) return Status::insufficient_data;
    const auto rgb = direct ? cgx_normalise_colour(context, {entry[1], entry[2], entry[3]}) : Rgb{};
    // With an index the copy below takes per_cell = 1 value, so the green and blue places are
    // never used.
    const std::array<float, 3> cell{direct ? rgb.red : entry[1], rgb.green, rgb.blue};
    // A repeat count of 0 or less still stands for one cell. With 4 cells, an entry repeated 3
    // times and another repeated twice run past the end at the fifth cell, and the element is
    // refused.
    for (int repeat = std::max(1, cgx_to_integer(entry[0])); repeat > 0; --repeat) {
      if (stored >= cells) return Status::buffer_overflow;
      std::copy_n(cell.begin(), per_cell,
                  colours.begin() + static_cast<std::ptrdiff_t>(stored * per_cell));
      ++stored;
    }
  }
}

// The cells of a pattern as the workstation takes them: RGB triples (form 1) or device colour
// numbers (form 0), handed to its pattern slot.
Status hand_over_pattern(cgx_context& context, int index, int nx, int ny, bool direct,
                         std::vector<float>& cells) {
  // A workstation without a pattern slot is no error; the pattern has been stored by then.
  if (!context.workstation.pattern) return Status::ok;
  const bool takes_indices = context.colour_capabilities.keeps_colours;
  const std::size_t count = cells.size() / (direct ? 3 : 1);
  std::vector<float> prepared;
  prepared.reserve(takes_indices ? count : 3 * count);
  auto status = Status::ok;
  // The mapping calls report through status. The loop stops at the first failure, and the test
  // after it keeps a half-built list from reaching the workstation.
  for (std::size_t i = 0; i < count && status == Status::ok; ++i) {
    if (direct) {
      const Rgb colour{cells[3 * i], cells[3 * i + 1], cells[3 * i + 2]};
      if (takes_indices)
        prepared.push_back(static_cast<float>(cgx_map_rgb(context, colour, status)));
      else
        prepared.insert(prepared.end(), {colour.red, colour.green, colour.blue});
    } else if (takes_indices) {
      prepared.push_back(
          static_cast<float>(cgx_map_index(context, cgx_to_integer(cells[i]), status)));
    } else {
      Rgb colour;
      (void)cgx_colour_of_index(context, cgx_to_integer(cells[i]), colour);
      prepared.insert(prepared.end(), {colour.red, colour.green, colour.blue});
    }
  }
  if (status != Status::ok) return status;
  (void)context.workstation.pattern(context.handle, index, nx, ny, prepared, takes_indices ? 0 : 1);
  return Status::ok;
}

// PATTERN TABLE: nx by ny cells of colours with repeat counts. Both sizes must be at least 1 and
// the cells must fit the point buffer; cells the element leaves out are 0 and a colour more
// than the cells is refused.
Status cgx_pattern_table(cgx_context& context) {
  // The dispatcher does not mark the fill group for this id, so it is done here, before anything
  // can fail.
  context.pending_fill = true;
  std::array<float, 4> header{};
  // The pattern index is read as an index and the other three values as integers, so the header
  // takes two reads, in this order.
  if (const auto s = read_exact(context, ParameterType::index, std::span(header).first(1));
      s != Status::ok)
    return s;
  if (const auto s = read_exact(context, ParameterType::integer, std::span(header).subspan(1));
      s != Status::ok)
    return s;
  const int index = cgx_to_integer(header[0]);
  const int nx = cgx_to_integer(header[1]);
  const int ny = cgx_to_integer(header[2]);
  const int local = cgx_to_integer(header[3]);
  const bool direct = context.current.colour_selection_mode != 0;
  // The product is formed in 64 bits because two int sizes such as 65536 by 65536 do not fit in
  // 32. The limit counts four floats a cell whether colours are direct or indexed.
  const auto cells = static_cast<std::int64_t>(nx) * ny;
  if (nx < 1 || ny < 1 || cells * 4 > static_cast<std::int64_t>(largest_pattern_floats))
    return Status::illegal_data;
  if (context.encoding == Encoding::binary && (local < 0 || local > 32))
    return Status::illegal_data;
  const int width = local != 0 ? local
                    : direct   ? context.precision[colour_width]
                               : context.precision[colour_index_width];
  // The width must be set before the cells are read, because their colours are decoded with it.
  cgx_set_local_precision(context, width);
  // CELL ARRAY may have left this flag on. Here read_pattern_cells takes the repeat counts apart
  // itself.
  context.run_length_colours = false;
  std::vector<float> colours;
  if (const auto status =
          read_pattern_cells(context, direct, static_cast<std::size_t>(cells), colours);
      status != Status::ok)
    return status;
  // The colours are copied into the pattern, not moved, as hand_over_pattern still needs them once
  // the pattern has been given away. With at least one cell the array is not empty, so a stored
  // pattern cannot be mistaken for a free place.
  Pattern pattern{index, nx, ny, colours, direct ? 1 : 0, false};
  // Storing comes first, so the pattern remains in the list even when handing it to the
  // workstation fails.
  if (const auto s = cgx_store_pattern(context, std::move(pattern), context.in_defaults);
      s != Status::ok)
    return s;
  return hand_over_pattern(context, index, nx, ny, direct, colours);
}

}  // namespace

Status cgx_attribute_element(cgx_context& context) {
  const int id = context.cdopid;
  const bool text = id >= 9 && id <= 20;
  // Text attributes are also legal while a text is open, so attributes can change between its
  // parts; an id from another group in that state is refused before anything is marked or read.
  int legal = state_defaults | state_picture_body | state_segment_open;
  if (text) legal |= state_text_open;
  if ((context.element_state & legal) == 0) return Status::illegal_in_state;
  if ((id >= 1 && id <= 4) || id == 38) {
    // The group is marked before its parameters are read, so it is resolved again even if the
    // element then fails.
    context.pending_line = true;
    return cgx_line_attribute(context);
  }
  if (id >= 5 && id <= 8) {
    context.pending_marker = true;
    return cgx_marker_attribute(context);
  }
  if (text) {
    context.pending_text = true;
    return cgx_text_attribute(context);
  }
  if ((id >= 21 && id <= 25) || id == 31 || id == 33) {
    context.pending_fill = true;
    return cgx_fill_attribute(context);
  }
  if ((id >= 26 && id <= 30) || id == 45) {
    context.pending_edge = true;
    return cgx_edge_attribute(context);
  }
  // These elements mark what they need themselves: the pattern table its fill group, the aspect
  // source flags every group.
  switch (id) {
    case 32: return cgx_pattern_table(context);
    case 34: return cgx_colour_table(context);
    case 35: return cgx_aspect_source_flags(context);
    default: return cgx_unhandled_element(context);
  }
}

}  // namespace zor::cgm
