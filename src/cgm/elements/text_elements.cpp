// The text primitives: TEXT, RESTRICTED TEXT and APPEND TEXT, which build a text from its
// fragments and draw it whole with its final fragment.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "cgm/core/memory.h"
#include "cgm/elements/handlers.h"
#include "cgm/elements/primitives.h"
#include "cgm/elements/text.h"
#include "cgm/elements/view.h"

namespace zor::cgm {

namespace {

constexpr std::size_t text_capacity = scratch_words;

// The final flag and string of a text fragment, with the room the text being built has left.
Status read_fragment(cgx_context& context, bool& final, std::string& fragment) {
  std::array<float, 1> flag{};
  if (const auto s = read_exact(context, ParameterType::enumerated, flag); s != Status::ok)
    return s;
  final = cgx_to_integer(flag[0]) != 0;
  const std::size_t room = text_capacity - std::min(text_capacity, context.text_buffer.size());
  const int got = cgx_read_string(context, room, &fragment);
  if (got < 1) return got < 0 ? static_cast<Status>(got) : Status::no_string;
  if (got == 2) (void)cgx_discard_string(context);
  return Status::ok;
}

// A fragment the interpreter draws with the whole text: its record in the point buffer holds the
// count of text attribute values, its start in the text less 1 and the values, and is followed by
// two zeros.
Status add_fragment(cgx_context& context, std::string_view fragment, float start) {
  const std::size_t record = 2 + text_state_values;
  while (context.fragment_floats + record + 2 > context.points.size()) {
    if (const auto s = cgx_grow_points(context); s != Status::ok) return s;
  }
  auto at = std::span(context.points).subspan(context.fragment_floats, record + 2);
  at[0] = static_cast<float>(cgx_text_state(context, "GET", at.subspan(2, text_state_values)));
  at[1] = start;
  at[record] = at[record + 1] = 0;
  context.fragment_floats += record;
  context.text_buffer += fragment;
  ++context.fragment_count;
  return Status::ok;
}

// A first fragment that is not the last, drawn by the workstation when it takes fragments:
// answers whether it did.
Status draw_first_fragment(cgx_context& context, std::string_view fragment, bool& drawn) {
  drawn = false;
  const auto& ws = context.workstation;
  const bool restricted = context.restricted_text && ws.restricted_text;
  if (context.software_text || !(restricted || (!context.restricted_text && ws.text))) {
    return Status::ok;
  }
  if (const auto s = cgx_apply_text_attributes(context); s != Status::ok) return s;
  auto status = Status::ok;
  if (restricted) {
    drawn = ws.restricted_text(context.handle, context.text_record, context.text_position,
                               context.restricted_box[0], context.restricted_box[1], fragment,
                               false, status) == 0;
  } else if (context.alignment_pending != 1) {
    drawn = ws.text(context.handle, context.text_record, context.text_position, fragment, false,
                    status) == 0;
  }
  return status;
}

void empty_text(cgx_context& context) {
  context.text_buffer.clear();
  context.fragment_floats = 0;
  context.fragment_count = 0;
}

}  // namespace

// TEXT and RESTRICTED TEXT: the first fragment of a text, drawn whole with its final one.
Status cgx_text(cgx_context& context) {
  context.alignment_pending &= ~2;
  empty_text(context);
  context.restricted_text = context.cdopid == restricted_text_id;
  if (context.restricted_text) {
    std::array<float, 2> box{};
    if (const auto s = read_exact(context, ParameterType::vdc, box); s != Status::ok) return s;
    context.restricted_box = {std::fabs(cgx_device_length(context, box[0])),
                              std::fabs(cgx_device_length(context, box[1]))};
  }
  std::array<float, 2> position{};
  if (const auto s = read_exact(context, ParameterType::point, position); s != Status::ok) return s;
  cgx_transform_points(context, position, position);
  context.text_position = {position[0], position[1]};
  bool final = false;
  std::string fragment;
  if (const auto s = read_fragment(context, final, fragment); s != Status::ok) return s;
  if (final) {
    context.element_state = state_picture_body;
    context.text_buffer = std::move(fragment);
    const auto status = cgx_output_text(context, context.text_buffer, true);
    empty_text(context);
    return status;
  }
  context.element_state = state_text_open;
  bool drawn = false;
  if (const auto s = draw_first_fragment(context, fragment, drawn); s != Status::ok || drawn) {
    return s;
  }
  return add_fragment(context, fragment, -1);
}

Status cgx_append_text(cgx_context& context) {
  bool final = false;
  std::string fragment;
  if (const auto s = read_fragment(context, final, fragment); s != Status::ok) return s;
  if (final) context.element_state = state_picture_body;
  const auto& ws = context.workstation;
  const bool takes_fragments = ws.append_text && !context.software_text;
  if (takes_fragments && context.text_buffer.empty()) {
    // The fragments before were drawn by the workstation: this one follows them there.
    if (const auto s = cgx_apply_text_attributes(context); s != Status::ok) return s;
    auto status = Status::ok;
    const bool drawn =
        ws.append_text(context.handle, context.text_record, fragment, final, status) == 0;
    if (status != Status::ok || drawn) return status;
  }
  const auto start = static_cast<float>(context.text_buffer.size()) - 1;
  if (const auto s = add_fragment(context, fragment, start); s != Status::ok) return s;
  if (!final && !takes_fragments) return Status::ok;
  const auto status = cgx_output_text(context, context.text_buffer, final);
  if (final) empty_text(context);
  return status;
}

}  // namespace zor::cgm
