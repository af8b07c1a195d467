#include "cgm/elements/defaults.h"

#include <algorithm>
#include <cmath>

namespace zor::cgm {

void cgx_default_colour_table(std::span<ColourEntry> table) {
  constexpr std::array<Rgb, 8> cycle{Rgb{1, 0, 0}, Rgb{0, 1, 0}, Rgb{0, 0, 1}, Rgb{1, 1, 0},
                                     Rgb{1, 0, 1}, Rgb{0, 1, 1}, Rgb{0, 0, 0}, Rgb{1, 1, 1}};
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i].index = static_cast<int>(i);
    table[i].device_index = -1;
    if (i == 0) {
      table[i].colour = {1, 1, 1};
    } else if (i == 1) {
      table[i].colour = {0, 0, 0};
    } else {
      table[i].colour = cycle[(i - 2) % cycle.size()];
    }
  }
}

void cgx_default_vdc_values(cgx_context& context) {
  auto& d = context.defaults;
  const auto [x1, y1, x2, y2] = d.vdc_extent;
  const float dx = x2 - x1;
  const float dy = y2 - y1;
  const float larger = std::max(std::abs(dx), std::abs(dy));
  const float smaller = std::min(std::abs(dx), std::abs(dy));
  d.clip_rectangle = d.vdc_extent;
  d.fill_reference = {x1, y1};
  d.pattern_size = {0, dy, dx, 0};
  d.character_height = 0.01F * smaller;
  d.orientation = {0, d.character_height, d.character_height, 0};
  d.line_width = 0.001F * larger;
  d.edge_width = 0.001F * larger;
  d.marker_size = 0.01F * larger;
}

void cgx_set_defaults(cgx_context& context) {
  context.defaults = PictureValues{};
  context.defaults.vdc_integer_width = context.precision[vdc_integer_width];
  context.defaults.fixed_vdc_width = context.precision[fixed_vdc_width];
  context.defaults.vdc_exponent_width = context.precision[vdc_exponent_width];
  context.defaults.vdc_fraction_width = context.precision[vdc_fraction_width];
  cgx_default_vdc_values(context);
  cgx_default_colour_table(context.default_colours);
  // Entries 0 and 1 are the workstation's own first colours, else black and white.
  if (context.colour_capabilities.own_colour_table && context.workstation_colours) {
    context.default_colours[0].colour = (*context.workstation_colours)[0];
    context.default_colours[1].colour = (*context.workstation_colours)[1];
  } else {
    context.default_colours[0].colour = {0, 0, 0};
    context.default_colours[1].colour = {1, 1, 1};
  }
  context.defaults.background = context.default_colours[0].colour;
  context.defaults.auxiliary_colour = context.default_colours[1].colour;
  context.default_colour_count = static_cast<int>(context.default_colours.size());
  // Pattern 1: one cell of colour index 1.
  context.default_patterns.assign(1, Pattern{1, 1, 1, {1.0F}, 0, false});
}

Rgb cgx_normalise_colour(const cgx_context& context, const std::array<float, 3>& colour) {
  std::array<float, 3> fractions{};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto [low, high] = context.colour_value_extent[i];
    const float range = static_cast<float>(high) - static_cast<float>(low);
    const float f = range > 0 ? (colour[i] - static_cast<float>(low)) / range : 0;
    fractions[i] = std::clamp(std::isfinite(f) ? f : 0.0F, 0.0F, 1.0F);
  }
  return {fractions[0], fractions[1], fractions[2]};
}

}  // namespace zor::cgm
