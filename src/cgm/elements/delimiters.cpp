// The delimiter elements: they open and close the metafile, its pictures, picture bodies and
// segments, and drive most transitions of the metafile state.
#include <array>

#include "cgm/core/headers.h"
#include "cgm/core/values.h"
#include "cgm/elements/colours.h"
#include "cgm/elements/handlers.h"
#include "cgm/elements/loop.h"
#include "cgm/elements/records.h"
#include "cgm/elements/text.h"
#include "cgm/elements/view.h"

namespace zor::cgm {
namespace {

constexpr int metafile_name_kind = 1;
constexpr int picture_name_kind = 3;
constexpr int notice_begin = 1;
constexpr int notice_end = 2;
constexpr int notice_picture_body = 1;

bool in_state(const cgx_context& context, int states) {
  return (context.element_state & states) != 0;
}

// Reads a name of at most 1023 characters; the rest of a longer one is skipped. Answers the
// string read's result.
int read_name(cgx_context& context, std::size_t capacity, std::string& name) {
  const int got = cgx_read_string(context, capacity, &name);
  if (got == static_cast<int>(StringRead::open)) {
    if (const auto status = cgx_discard_string(context); status != Status::ok)
      return static_cast<int>(status);
  }
  if (name.size() > longest_name) name.resize(longest_name);
  return got;
}

Status no_op(cgx_context& context) {
  if (context.encoding != Encoding::binary) return Status::invalid_opcode;
  cgx_set_local_precision(context, 8);
  std::array<float, 64> discarded{};
  while (true) {
    const int got = cgx_read_values(context, ParameterType::local, discarded);
    if (got < 0) return static_cast<Status>(got);
    if (got < static_cast<int>(discarded.size())) return Status::ok;
  }
}

Status cgx_begin_metafile(cgx_context& context) {
  if (!in_state(context, state_closed)) return Status::illegal_in_state;
  context.element_state = state_metafile_description;
  const int got = read_name(context, longest_name, context.metafile_name);
  if (got < 0) return static_cast<Status>(got);
  if (got == 0) return Status::ok;
  if (context.workstation.names)
    return context.workstation.names(context.handle, metafile_name_kind, context.metafile_name);
  return Status::ok;
}

Status cgx_end_metafile(cgx_context& context) {
  if (!in_state(context, state_metafile_description | state_picture_closed))
    return Status::illegal_in_state;
  context.element_state = state_closed;
  return Status::ok;
}

Status notice(cgx_context& context, int what) {
  if (!context.workstation.notice) return Status::ok;
  return context.workstation.notice(context.handle, context.element_count, what, 0,
                                    notice_picture_body);
}

// The workstation hears the picture's modes and, when it was given, the background colour.
Status cgx_picture_body_setup(cgx_context& context) {
  const auto& current = context.current;
  if (context.workstation.picture_modes) {
    const auto status = context.workstation.picture_modes(
        context.handle, current.colour_selection_mode, current.line_width_mode,
        current.edge_width_mode, current.marker_size_mode);
    if (status != Status::ok) return status;
  }
  // Device colours are allocated anew for every picture body.
  const bool indexed = current.colour_selection_mode == 0;
  context.allocated_colours = context.colour_mode == 2 || (indexed && context.colour_mode != 1)
                                  ? context.device_colour_count
                                  : 1;
  if (context.background_set || context.background_pending) {
    if (context.workstation.background) {
      const auto status = context.workstation.background(context.handle, current.background, 0);
      if (status != Status::ok) return status;
    }
    if (const auto status =
            cgx_set_colour(context, 0, 0, current.background, ColourUse::store_and_send);
        status != Status::ok)
      return status;
    context.background_set = false;
  }
  return cgx_send_colour(context, 0, current.background);
}

Status cgx_begin_picture_body(cgx_context& context) {
  if (!in_state(context, state_picture_description)) return Status::illegal_in_state;
  context.element_state = state_picture_body;
  if (const auto status = notice(context, notice_begin); status != Status::ok) return status;
  return cgx_picture_body_setup(context);
}

Status cgx_end_picture(cgx_context& context) {
  if (!in_state(context, state_picture_body)) {
    context.element_state = state_picture_closed;
    return Status::illegal_in_state;
  }
  if (context.play_mode) {
    if (const auto status = cgx_picture_pause(context); status != Status::ok) {
      context.element_state = state_picture_closed;
      return status;
    }
  }
  auto status = cgx_clear_view(context, false);
  if (status == Status::ok) {
    if (context.view_pending) status = Status::no_primitives;
    context.view_pending = true;
    if (const auto told = notice(context, notice_end); told != Status::ok) status = told;
  }
  context.element_state = state_picture_closed;
  return status;
}

// The picture mapping set aside for an open segment, whose primitives reach the workstation in
// VDC under the identity.
void cgx_save_segment_transform(cgx_context& context) {
  context.segment_saved_mapping = context.mapping;
  context.mapping = {0, 0, 1, 1, 0, 0};
}

void cgx_restore_segment_transform(cgx_context& context) {
  context.mapping = *context.segment_saved_mapping;
  context.segment_saved_mapping.reset();
}

// Every attribute group that changed since it was applied, in the order line, marker, text,
// fill, edge.
Status apply_pending_attributes(cgx_context& context) {
  struct Group {
    bool cgx_context::*pending;
    Status (*apply)(cgx_context&);
  };
  static constexpr std::array<Group, 5> groups{{
      {&cgx_context::pending_line, cgx_apply_line_attributes},
      {&cgx_context::pending_marker, cgx_apply_marker_attributes},
      {&cgx_context::pending_text, cgx_apply_text_attributes},
      {&cgx_context::pending_fill, cgx_apply_fill_attributes},
      {&cgx_context::pending_edge, cgx_apply_edge_attributes},
  }};
  for (const auto& group : groups) {
    if (!(context.*group.pending)) continue;
    if (const auto status = group.apply(context); status != Status::ok) return status;
  }
  return Status::ok;
}

// A segment sets the picture mapping aside so that its primitives reach the workstation in VDC.
// A nested BEGIN SEGMENT and an END SEGMENT without an open segment are ignored: the one saved
// mapping belongs to the open segment alone.
Status begin_segment(cgx_context& context) {
  std::array<float, 1> identifier{};
  if (context.segment_depth != 0) {
    const int got = cgx_read_values(context, ParameterType::name, identifier);
    return got < 0 ? static_cast<Status>(got) : Status::ok;
  }
  const int place = context.element_state == state_metafile_description  ? 0
                    : context.element_state == state_picture_description ? 1
                                                                         : 2;
  context.segment_saved_state = context.element_state;
  context.segment_depth = 1;
  context.element_state = state_segment_open;
  if (const auto status = cgx_picture_body_setup(context); status != Status::ok) return status;
  // The picture is set up once, here when the segment comes first: its primitives draw at the
  // picture's widths, and the mapping set aside is the picture's.
  if (context.view_pending) {
    if (const auto status = cgx_set_view(context); status != Status::ok) return status;
    context.view_pending = false;
  }
  cgx_save_segment_transform(context);
  const int got = cgx_read_values(context, ParameterType::name, identifier);
  if (got <= 0) return got < 0 ? static_cast<Status>(got) : Status::ok;
  if (const auto status = apply_pending_attributes(context); status != Status::ok) return status;
  if (context.workstation.begin_segment)
    return context.workstation.begin_segment(context.handle, place, cgx_to_integer(identifier[0]));
  return Status::ok;
}

Status end_segment(cgx_context& context) {
  if (context.segment_depth != 1 || context.element_state != state_segment_open ||
      !context.segment_saved_mapping)
    return Status::ok;
  context.segment_depth = 0;
  context.element_state = context.segment_saved_state;
  cgx_restore_segment_transform(context);
  if (context.workstation.end_segment) return context.workstation.end_segment(context.handle);
  return Status::ok;
}

}  // namespace

Status cgx_begin_picture(cgx_context& context) {
  if (!context.inquiry_mode &&
      !in_state(context, state_metafile_description | state_picture_closed))
    return Status::illegal_in_state;
  ++context.picture_number;
  context.element_state = state_picture_description;
  if (context.metafile_version < 1) return Status::bad_version;
  const int got = read_name(context, longest_name + 1, context.picture_name);
  if (got < 0) return static_cast<Status>(got);
  if (got == 0) return Status::no_string;
  if (context.workstation.names)
    return context.workstation.names(context.handle, picture_name_kind, context.picture_name);
  return Status::ok;
}

Status cgx_fill_background(cgx_context& context) {
  if (const auto s = cgx_solid_fill(context, 0, context.colours[0].colour); s != Status::ok)
    return s;
  auto status = Status::ok;
  (void)cgx_fill_rectangle(context, context.device_window, status);
  return status;
}

Status cgx_clear_view(cgx_context& context, bool at_begin) {
  if (at_begin && !context.clear_at_begin) return Status::ok;
  const int clear_mode = context.clear_at_begin ? 2 : (context.escape_rectangle_seen ? 1 : 0);
  for (const auto& description : context.descriptions) {
    int answer = 1;
    if (context.workstation.clear) {
      auto status = Status::ok;
      answer =
          context.workstation.clear(context.handle, description.type, context.colours[0].colour,
                                    description.viewport, at_begin, clear_mode, status);
      if (status != Status::ok) return status;
    }
    // A workstation that leaves the background to the interpreter has it painted at the start
    // of a picture, on a colour device.
    if (answer == 1 && at_begin && context.colour_capabilities.colour_device &&
        context.clear_at_begin) {
      if (const auto s = cgx_fill_background(context); s != Status::ok) return s;
    }
  }
  return Status::ok;
}

Status cgx_delimiter_element(cgx_context& context) {
  if (context.element_state == state_closed && context.cdopid != 1) return Status::ok;
  switch (context.cdopid) {
    case 0: return no_op(context);
    case 1: return cgx_begin_metafile(context);
    case 2: return cgx_end_metafile(context);
    case 3: return cgx_begin_picture(context);
    case 4: return cgx_begin_picture_body(context);
    case 5: return cgx_end_picture(context);
    case 6: return begin_segment(context);
    case 7: return end_segment(context);
    default: return cgx_unhandled_element(context);
  }
}

}  // namespace zor::cgm
