/*
 * Fills a context with the values it starts from, in layers that build on one another. The decoder
 * setup picks the input precisions for the encoding and has to come first, because the defaults
 * copy their VDC widths out of those precisions. The defaults then take their sizes from their own
 * VDC extent, and their background and auxiliary colours from the first two entries of the colour
 * table. When the default extent changes later, the descriptor elements derive the sizes again
 * through the same function. Direct colours are scaled by whatever colour value extent the context
 * holds at the moment of the call.
 */
#include "cgm/elements/defaults.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "cgm/core/input.h"

namespace zor::cgm {
namespace {

using Widths = std::array<int, 21>;

// A slot that is left out keeps width 0, as name_width does in the character table. The slot's own
// number is the array position, so one of 21 or more would stop the constexpr tables from
// compiling.
constexpr Widths widths_of(std::initializer_list<std::pair<PrecisionSlot, int>> slots) {
  Widths widths{};
  for (const auto& [slot, width] : slots)
    widths[static_cast<std::size_t>(slot)] = width;
  return widths;
}

// The input precisions of the binary encoding, which clear text keeps as its limits.
constexpr Widths binary_widths = widths_of({{name_width, 16},
                                            {colour_index_width, 8},
                                            {colour_width, 8},
                                            {index_width, 16},
                                            {enumerated_width, 16},
                                            {integer_width, 16},
                                            {fixed_real_width, 16},
                                            {octet_width, 8},
                                            {vdc_integer_width, 16},
                                            {point_width, 16},
                                            {string_length_width, 8},
                                            {continuation_width, 1},
                                            {long_length_width, 15},
                                            {run_width, 8},
                                            {real_exponent_width, 9},
                                            {real_fraction_width, 23},
                                            {vdc_exponent_width, 9},
                                            {vdc_fraction_width, 23},
                                            {fixed_vdc_width, 16}});

// The character encoding's: digits of its numbers, and the exponent parameters of its reals.
constexpr Widths character_widths = widths_of({{colour_index_width, 10},
                                               {colour_width, 6},
                                               {index_width, 10},
                                               {enumerated_width, 10},
                                               {integer_width, 10},
                                               {fixed_real_width, 4},
                                               {octet_width, 7},
                                               {vdc_integer_width, 20},
                                               {point_width, 20},
                                               {real_exponent_width, 10},
                                               {real_fraction_width, -10},
                                               {vdc_exponent_width, 10},
                                               {vdc_fraction_width, -10}});

// Shared by the three setups, so that neither a floating-point choice made by an earlier REAL
// PRECISION nor a string left open carries over into the new decoder.
void reset_reals(cgx_context& context) {
  context.real_floating = false;
  context.vdc_real_floating = false;
  context.string_open = false;
}

}  // namespace

void cgx_binary_setup(cgx_context& context) {
  context.precision = binary_widths;
  reset_reals(context);
  cgx_input_setup(context);
}

// Goes further than the binary setup: the default exponents of -10 equal the fraction slots of the
// table. REAL PRECISION can later replace the pair for reals, while the VDC pair is a separate
// setting.
void cgx_character_setup(cgx_context& context) {
  context.precision = character_widths;
  context.real_exponents = 1;
  context.real_default_exponent = -10;
  context.vdc_exponents = 1;
  context.vdc_default_exponent = -10;
  // Fits the colour width of 6 bits: the largest component is 2^6 - 1 = 63, which
  // cgx_normalise_colour maps to 1.
  context.colour_value_extent = {{{0, 63}, {0, 63}, {0, 63}}};
  context.incremental_parameters = {0, 1};
  reset_reals(context);
  cgx_input_setup(context);
}

// The precision elements leave these widths unchanged in clear text, so cgx_set_defaults copies
// the same VDC widths from them as it does for a binary metafile.
void cgx_clear_text_setup(cgx_context& context) {
  context.precision = binary_widths;
  reset_reals(context);
  cgx_input_setup(context);
  context.element_end = false;
}

void cgx_decoder_setup(cgx_context& context) {
  switch (context.encoding) {
    case Encoding::binary: cgx_binary_setup(context); break;
    case Encoding::character: cgx_character_setup(context); break;
    case Encoding::clear_text: cgx_clear_text_setup(context); break;
    case Encoding::unset: break;
  }
}

void cgx_reset_ws_records(cgx_context& context) {
  context.line_record = {};
  context.marker_record = {};
  context.fill_record = {};
  context.edge_record = {};
  context.text_record = {};
  // Just the flag is dropped; the other fields of the transform keep what they held.
  context.text_transform.valid = false;
}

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
      // The cycle has eight colours and starts at entry 2: entry 9 takes cycle[7], white, and
      // entry 10 is red again.
      table[i].colour = cycle[(i - 2) % cycle.size()];
    }
  }
}

// Overwrites the derived sizes, including those a defaults element has set, so it belongs right
// after a change of the extent. An extent from (0, 0) to (200, 100) gives a character height of 1,
// line and edge widths of 0.2 and a marker size of 2.
void cgx_default_vdc_values(cgx_context& context) {
  auto& d = context.defaults;
  const auto [x1, y1, x2, y2] = d.vdc_extent;
  const float dx = x2 - x1;
  const float dy = y2 - y1;
  // Absolute values keep the sizes from turning negative when the extent runs right to left or
  // downwards. The pattern vectors below use the signed dx and dy and so follow its direction.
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
  // Also writes white and black into entries 0 and 1, so it has to run before the branches below
  // put their own colours there.
  cgx_default_colour_table(context.default_colours);
  // Entries 0 and 1 are the workstation's own first colours, else black and white.
  if (context.colour_capabilities.own_colour_table && context.workstation_colours) {
    context.default_colours[0].colour = (*context.workstation_colours)[0];
    context.default_colours[1].colour = (*context.workstation_colours)[1];
  } else {
    context.default_colours[0].colour = {0, 0, 0};
    context.default_colours[1].colour = {1, 1, 1};
  }
  // Read after the override, so that background and table entry 0 agree.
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
    // Converted before subtracting, because the difference of two distant int bounds could
    // overflow.
    const float range = static_cast<float>(high) - static_cast<float>(low);
    const float f = range > 0 ? (colour[i] - static_cast<float>(low)) / range : 0;
    // std::clamp would let a NaN through, hence the test before it. An infinite component becomes
    // 0, whereas a finite one above the extent is held at 1: with 0 to 63, 21 gives 0.333 and 80
    // gives 1.
    fractions[i] = std::clamp(std::isfinite(f) ? f : 0.0F, 0.0F, 1.0F);
  }
  return {fractions[0], fractions[1], fractions[2]};
}

}  // namespace zor::cgm
