// The font specification: which font, at which size, slant, angle and resolution, and in which
// output form a character is wanted. The text engine fills one and hands it to `fm_set_font`.
#pragma once

#include <cstdint>
#include <string>

#include "fonts/raster/character.h"

namespace zor::fonts {

/// Bits of the specification's flags.
enum SpecFlag : std::uint16_t {
  spec_form_mask = 0x000f,        // the output form
  spec_winding_fill = 0x0010,     // fill overlapping contours by winding
  spec_dots_per_inch = 0x0080,    // resolutions in dots per inch, else per metre
  spec_size_unit_mask = 0x0300,   // 1: sizes in sixteenths of a point
  spec_kept_as_given = 0x0400,    // number and name are used as given
  spec_foreign = 0x0800,          // kept for the back end; stops selection by name
  spec_technology_mask = 0x3000,  // 0 library, 0x1000 Type 1, 0x2000 TrueType
  spec_size_class_mask = 0xc000,  // size class for hinting; 0 derived from the scale
};

/// Fixed-point terms are 16.16; sizes are in eighths of a point.
struct FontSpec {
  std::uint32_t font_number = 0;  // a library font's number; 0 when named
  std::int16_t point_size = 0;    // em height
  std::int16_t set_size = 0;      // em width; negative mirrors
  std::int32_t oblique_sine = 0x10000;
  std::int32_t oblique_cosine = 0;
  std::int32_t rotation_cosine = 0x10000;
  std::int32_t rotation_sine = 0;
  std::int32_t x_resolution = 0;
  std::int32_t y_resolution = 0;
  std::int32_t x_weight = 0x10000;
  std::int32_t y_weight = 0x10000;
  std::int16_t x_emboldening = 0;
  std::int16_t y_emboldening = 0;
  std::int16_t symbol_set = -1;  // negative: none
  std::uint16_t flags = 0;
  std::string name;  // a Type 1 or TrueType font's file; at most 62 characters when named

  friend bool operator==(const FontSpec&, const FontSpec&) = default;

  [[nodiscard]] Technology technology() const {
    return static_cast<Technology>(flags & spec_technology_mask);
  }
  [[nodiscard]] int output_form() const { return flags & spec_form_mask; }
  /// Selected by name: no number and not kept as given.
  [[nodiscard]] bool by_name() const {
    return font_number == 0 && (flags & spec_kept_as_given) == 0;
  }
};

/// The longest font name a specification may carry.
inline constexpr std::size_t font_name_limit = 62;

}  // namespace zor::fonts
