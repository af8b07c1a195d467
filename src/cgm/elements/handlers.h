// The handlers of the element classes, called by the element loop with the element's header
// read. Each answers 0, a negative status, or a positive count of the values it did get when the
// element holds fewer than it needs.
//
//   const auto status = class_handler(context.cdopcl)(context);
#pragma once

#include <array>
#include <span>

#include "cgm/core/context.h"
#include "cgm/core/values.h"

namespace zor::cgm {

using ElementHandler = Status (*)(cgx_context&);

/// The handler of an element class; classes without a handler answer -2.
[[nodiscard]] ElementHandler class_handler(int element_class);

[[nodiscard]] Status cgx_delimiter_element(cgx_context& context);
[[nodiscard]] Status cgx_metafile_descriptor(cgx_context& context);
[[nodiscard]] Status cgx_picture_descriptor(cgx_context& context);
[[nodiscard]] Status cgx_control_element(cgx_context& context);
[[nodiscard]] Status cgx_primitive_element(cgx_context& context);
[[nodiscard]] Status cgx_attribute_element(cgx_context& context);

/// Stores a pattern in the current list, or the default one, replacing one of its index.
[[nodiscard]] Status cgx_store_pattern(cgx_context& context, Pattern pattern, bool in_defaults);
[[nodiscard]] Status cgx_escape_element(cgx_context& context);
[[nodiscard]] Status cgx_external_element(cgx_context& context);
[[nodiscard]] Status cgx_segment_element(cgx_context& context);

/// The status of an element that no handler takes: -2.
[[nodiscard]] Status cgx_unhandled_element(cgx_context& context);

/// The status of an element whose class is known but not interpreted here: -67, a warning, so
/// that the element is skipped and the picture goes on.
[[nodiscard]] Status cgx_unsupported_element(cgx_context& context);

/// The begin-picture step shared by the element loop and the picture seek.
[[nodiscard]] Status cgx_begin_picture(cgx_context& context);

/// The begin or end-of-picture notice to each workstation (slot 19); a workstation that answers
/// 1, or has no such slot, gets its background painted at the start of a picture.
[[nodiscard]] Status cgx_clear_view(cgx_context& context, bool at_begin);

/// Paints the device window in colour table entry 0: a solid fill, then the rectangle.
[[nodiscard]] Status cgx_fill_background(cgx_context& context);

/// The parameters of REAL PRECISION and VDC REAL PRECISION as the encoding holds them: binary a
/// form and two widths; character three integers and an enumeration; clear text two reals (not
/// kept) and an integer, in `numbers[0]`.
struct RealPrecision {
  int form = 0;
  std::array<int, 3> numbers{};
  int exponents = 0;
};
[[nodiscard]] Status read_real_precision(cgx_context& context, RealPrecision& precision);

/// Reads exactly `values.size()` values: 0, a read's negative status, or the count read (as a
/// positive status) when the element held fewer.
[[nodiscard]] Status read_exact(cgx_context& context, ParameterType type, std::span<float> values);

}  // namespace zor::cgm
