/*
 * Creates the interpreter context and keeps its shared state consistent between statuses,
 * workstations, rewinds and pictures. A context is allocated first, given its options, and then
 * has its workstations described, because the default capabilities are computed from a
 * description. Capability blocks start from computed defaults that optional workstation slots may
 * overwrite, and a failing slot ends the setup with its status. Rewinding touches only the reading
 * position and element state, while the picture reset restores attributes, colours and patterns
 * from the metafile's defaults.
 */
#include "cgm/core/context.h"

#include <algorithm>
#include <new>

#include <fmt/format.h>

#include "platform/vkbase/names.h"

namespace zor::cgm {

std::unique_ptr<cgx_context> cgx_new_context(std::FILE* message_stream) {
  try {
    auto context = std::make_unique<cgx_context>();
    // The three colour vectors start at the same length because reset_colours walks them with one
    // index.
    context->colours.resize(256);
    context->colour_changed.resize(256);
    context->default_colours.resize(256);
    context->workstation_colours = std::make_unique<ColourTable>();
    context->text_scratch.reserve(4096);
    context->token.reserve(128);
    context->points.resize(scratch_words);
    // The stream is borrowed: destroying the context does not close it.
    context->message_stream = message_stream;
    return context;
  } catch (const std::bad_alloc&) {
    // Whatever was allocated before the failure is released as the local pointer unwinds, so the
    // caller gets either a full context or nothing.
    return nullptr;
  }
}

void cgx_init_options(cgx_context& context) {
  context.vdc_window = {0, 0, 1, 1};
  context.view_fraction = {0, 0, 1, 1};
  context.rotation = 0;
  context.centre_view = false;
  context.direct_colour_preferred = false;
  context.pause_wait = -1;
  context.font_config_name.reset();
  context.resolution_override = 0;
  context.point_reduction = false;
  context.trace_stream = stdout;
  context.trace_level = 0;
  context.font_directory = ANAME("cgm", PathCode::shared);
}

int cgx_status_grade(const cgx_context& context, Status status) {
  if (!is_workstation_status(status)) return table_grade(status);
  if (!context.workstation.status_grade) return 2;
  return context.workstation.status_grade(context.handle, status);
}

Status worse_status(const cgx_context& context, Status first, Status second) {
  // The comparison is strict: grades 3 and 2 give the first status, 2 and 2 the second.
  return cgx_status_grade(context, first) > cgx_status_grade(context, second) ? first : second;
}

std::string_view cgmtrn_errtext(cgx_context& context, Status status) {
  if (const auto text = table_text(status)) return *text;
  if (context.workstation.status_text) {
    if (auto text = context.workstation.status_text(context.handle, status)) {
      // The returned view points into the context, so the next text stored here replaces it; a
      // caller that needs it longer must copy it.
      context.status_text = std::move(*text);
      return context.status_text;
    }
  }
  context.status_text =
      fmt::format("Interpreter error: Error number {} encountered.\n", static_cast<int>(status));
  return context.status_text;
}

void cgx_report_status(cgx_context& context, Status status) {
  // The grade is recorded before the slot is tested, so it counts even when no workstation
  // listens, and a milder status never lowers it.
  context.worst_grade = std::max(context.worst_grade, cgx_status_grade(context, status));
  if (!context.workstation.report) return;
  context.workstation.report(context.handle, status, context.cdopcl, context.cdopid,
                             context.element_offset, context.element_count);
}

namespace {

constexpr std::size_t most_workstations = 6;

Status set_capabilities(cgx_context& context) {
  const auto& ws = context.workstation;
  // The defaults come from the last description, not the primary one, and the list must not be
  // empty; the caller checks that.
  const auto& last = context.descriptions.back();
  const float d = last.device_width;
  const float r = static_cast<float>(last.raster_width);
  context.colour_capabilities = ColourCapabilities{};
  if (ws.colour_capabilities) {
    if (const auto s = ws.colour_capabilities(context.handle, context.colour_capabilities);
        s != Status::ok)
      return s;
  }
  // This depends on the answer just fetched: without a colour table of its own the workstation is
  // not asked for one.
  if (context.colour_capabilities.own_colour_table && ws.colour_table) {
    if (const auto s = ws.colour_table(context.handle, *context.workstation_colours);
        s != Status::ok)
      return s;
  }
  // A device width of 1 and a raster of 4000 give 0.001, 1 and 0.00025; a raster width of zero
  // gives 0 instead of a division by zero.
  context.line_widths = {false, d / 1000, d, r > 0 ? d / r : 0};
  if (ws.line_widths) {
    if (const auto s = ws.line_widths(context.handle, context.line_widths); s != Status::ok)
      return s;
  }
  // Edges inherit the line values after the workstation has adjusted them, so this must follow the
  // line slot. Drawing is switched off again because drawing lines does not imply drawing edges;
  // only the edge slot can turn it on.
  context.edge_widths = context.line_widths;
  context.edge_widths.draws = false;
  if (ws.edge_widths) {
    if (const auto s = ws.edge_widths(context.handle, context.edge_widths); s != Status::ok)
      return s;
  }
  context.ws_draws_edges = context.edge_widths.draws;
  const float nominal = 0.01F * d;
  // With a device width of 0.3 the sizes are 0.003, 0.3 and 0.0003.
  context.marker_sizes = {false, nominal, 100 * nominal, 0.1F * nominal};
  if (ws.marker_sizes) {
    if (const auto s = ws.marker_sizes(context.handle, context.marker_sizes); s != Status::ok)
      return s;
  }
  // A workstation without a fill operation is assumed to support no kind of fill, unless the
  // capabilities slot says otherwise.
  const bool fills = static_cast<bool>(ws.fill);
  context.fill_capabilities = {
      {fills, fills, fills, fills, fills, fills}, fills ? 16 : 0, fills ? 256 : 0};
  if (ws.fill_capabilities) {
    if (const auto s = ws.fill_capabilities(context.handle, context.fill_capabilities);
        s != Status::ok)
      return s;
  }
  context.text_capabilities = TextCapabilities{};
  if (ws.text_capabilities) {
    if (const auto s = ws.text_capabilities(context.handle, context.text_capabilities);
        s != Status::ok)
      return s;
  }
  return Status::ok;
}

}  // namespace

Status cgx_set_up_workstations(cgx_context& context, std::span<const int> types) {
  context.descriptions.clear();
  context.primary_workstation = -1;
  // Types beyond the sixth are ignored without an error.
  const auto count = std::min(types.size(), most_workstations);
  for (std::size_t i = 0; i < count; ++i) {
    WorkstationDescription description;
    description.type = types[i];
    if (context.workstation.describe) {
      // A failure here leaves the descriptions gathered so far in the list and the capabilities
      // untouched.
      if (const auto s = context.workstation.describe(context.handle, description); s != Status::ok)
        return s;
    }
    context.descriptions.push_back(description);
    // The value is a position in the list: kinds 2, 1, 0 make it 1. It stays -1 when no kind fits,
    // and the setup still succeeds.
    if (context.primary_workstation < 0 && (description.kind == 0 || description.kind == 1))
      context.primary_workstation = static_cast<int>(i);
  }
  if (context.descriptions.empty()) return Status::no_workstation;
  return set_capabilities(context);
}

Status cgx_rewind(cgx_context& context) {
  // A failed seek returns before anything in the context changes.
  if (!context.stream || std::fseek(context.stream, 0, SEEK_SET) != 0) return Status::seek_failed;
  context.picture_number = 0;
  context.element_count = 0;
  context.cbrecn = 0;
  context.buffer_offset = 0;
  context.buffer_count = 0;
  context.buffer_bits = 8 * context.chunk_length;
  // Placing the position at the buffer's end marks it as used up: a chunk length of 80 puts both
  // at 640 bits.
  context.cbpont = context.buffer_bits;
  context.partition_bits = 0;
  context.more_partitions = false;
  context.last_buffer = false;
  context.element_end = false;
  context.string_open = false;
  // A successful seek clears only the end-of-file mark, so an earlier read error would otherwise
  // stay set on the stream.
  std::clearerr(context.stream);
  // States 1 and 2 fall back to closed; every higher state, from 4 up, becomes picture closed.
  context.element_state = context.element_state < 3 ? state_closed : state_picture_closed;
  return Status::ok;
}

namespace {

// The colour table of a new picture: every entry that differs from its default is marked so that
// the workstation hears of it before the first primitive.
void reset_colours(cgx_context& context) {
  // Entries the last picture added are no longer in use: lookups and additions see the defaults'
  // count, and the room stays for the next picture.
  const auto in_use = static_cast<std::size_t>(context.default_colour_count);
  // With 512 entries and 256 defaults both vectors are cut to 256. They are not grown here, and
  // the default table must hold at least as many entries as remain.
  if (context.colours.size() > in_use) {
    context.colours.resize(in_use);
    context.colour_changed.resize(in_use);
  }
  context.colour_count = context.default_colour_count;
  bool any_change = false;
  for (std::size_t i = 0; i < context.colours.size(); ++i) {
    auto& entry = context.colours[i];
    const auto& fallback = context.default_colours[i];
    // The device number belonged to the last picture's colour, so it is forgotten even when the
    // colour stays the same.
    entry.device_index = -1;
    // Marks are only added, never cleared, so a change the workstation has not yet heard of
    // survives the reset.
    if (entry.index != fallback.index) context.colour_changed[i] = true;
    entry.index = fallback.index;
    if (i >= 1 && !(entry.colour == fallback.colour)) context.colour_changed[i] = true;
    any_change = any_change || context.colour_changed[i];
    entry.colour = fallback.colour;
  }
  if (!(context.current.background == context.defaults.background))
    context.background_changed = true;
  if (!(context.colours[0].colour == context.defaults.background)) context.colour_changed[0] = true;
  any_change = any_change || context.colour_changed[0];
  context.colours[0].colour = context.defaults.background;
  if (context.background_changed && context.colour_capabilities.own_colour_table)
    context.colours[0].device_index = 0;
  context.colour_table_changed = any_change;
}

}  // namespace

void cgx_reset_picture_state(cgx_context& context) {
  // Copying the defaults would overwrite the last picture's background, and reset_colours could
  // then no longer see that it differs.
  const auto background = context.current.background;
  context.current = context.defaults;
  context.current.background = background;  // compared with the default below
  cgx_mark_attributes_pending(context);
  if (context.encoding == Encoding::binary) {
    // The control values of the VDC precisions belong to the picture too.
    context.precision[vdc_integer_width] = context.current.vdc_integer_width;
    // Points take the VDC integer width too, so both slots must change together.
    context.precision[point_width] = context.current.vdc_integer_width;
    context.precision[fixed_vdc_width] = context.current.fixed_vdc_width;
    context.precision[vdc_exponent_width] = context.current.vdc_exponent_width;
    context.precision[vdc_fraction_width] = context.current.vdc_fraction_width;
    context.vdc_real_floating = context.current.vdc_real_floating;
  }
  reset_colours(context);
  // The patterns are copied, so a picture that changes them leaves the defaults intact.
  cgx_restore_patterns(context);
  // This must wait until reset_colours has made its comparison.
  context.current.background = context.defaults.background;
  context.view_pending = true;
  context.escape_rectangle_seen = false;
}

}  // namespace zor::cgm
