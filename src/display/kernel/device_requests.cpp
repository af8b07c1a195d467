/*
 * Passes device requests, colour resets and embedded pictures on to the output device, opening an
 * entry step with the call's arguments before the device is addressed. A picture comes as EPSSTR,
 * then EPSDAT, then EPSEND. The kernel's eps flag decides in each of them whether the device gets
 * the operation; without it EPSSTR draws a crossed box and the other two send nothing.
 */
#include "display/kernel/device_requests.h"

#include "display/kernel/colours.h"
#include "display/kernel/composition.h"
#include "display/kernel/devices.h"
#include "display/kernel/entry.h"
#include "display/kernel/lines.h"
#include "display/kernel/pen.h"
#include "display/kernel/viewing.h"

namespace zor::drawing {
namespace {

namespace number {
constexpr int bell = 41;
constexpr int hard_copy = 42;
constexpr int home = 43;
constexpr int background = 121;
constexpr int colour_map = 152;
constexpr int eps_start = 926;
constexpr int eps_data = 927;
constexpr int eps_end = 928;
constexpr int reset_colours = 931;
}  // namespace number

void plain_request(int routine, int request) {
  EntryStep step(routine, {}, {});
  DDCNTL(request, {}, {});
}

/// The placeholder of an embedded picture: the box and both diagonals.
void crossed_box(const std::array<float, 4>& box) {
  const auto [x1, y1, x2, y2] = box;
  KernelState& k = kernel();
  // The current line colour is kept because the box is drawn in index 1; the last line puts it
  // back.
  const ColorRecord saved = k.line_colour;
  LINCLR(HDWCLR(1));
  SKIP();
  // One chain of points: round the box to the first corner, along one diagonal, back over a side
  // already drawn, then along the other diagonal.
  for (const auto& [x, y] : std::array<std::array<float, 2>, 8>{
           {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}, {x2, y2}, {x1, y2}, {x2, y1}}}) {
    DRAW(x, y);
  }
  LINCLR(saved);
}

}  // namespace

void HOME() { plain_request(number::home, request::home); }
void HDCOPY() { plain_request(number::hard_copy, request::hard_copy); }
void BELL() { plain_request(number::bell, request::bell); }

void CLRMAP(std::int32_t index, const ColorRecord& colour) {
  EntryStep step(number::colour_map, {index, colour[0], colour[1], colour[2]}, {});
  // The step takes the record's three words as they are, while the device gets the colour as reals
  // and the index as its only integer.
  const auto reals = colour_reals(colour);
  DDCNTL(request::colour_map, std::array<std::int32_t, 1>{index}, reals);
}

void BKGCLR(std::int32_t colour) {
  EntryStep step(number::background, {colour}, {});
  DDCNTL(request::background, std::array<std::int32_t, 1>{colour}, {});
}

void CLRNUL2() {
  KernelState& k = kernel();
  // Hidden output leaves before the step is made, so the settings below also keep their values.
  if (k.hidden) return;
  EntryStep step(number::reset_colours, {}, {});
  const ColorRecord one = HDWCLR(1);
  const auto reals = colour_reals(one);
  DDGRPH(op::line_colour, std::array<std::int32_t, 1>{3}, reals);
  // The eight settings are assigned directly and not through set_colour, so the whole reset makes
  // a single step. Only the line colour is sent to the device here.
  for (ColorRecord* colour : {&k.line_colour, &k.text_colour, &k.shade_colour, &k.tile_background,
                              &k.marker_colour, &k.reset_colour, &k.marker_mask, &k.text_mask}) {
    *colour = one;
  }
  k.text_changed = true;
}

void EPSSTR(float x, float y, float scale, const std::array<float, 4>& box) {
  EntryStep step(number::eps_start, {}, {x, y, scale, box[0], box[1], box[2], box[3]});
  // The box goes to DRAW in the caller's coordinates, so this branch comes before the conversion
  // to device points.
  if (!kernel().eps) return crossed_box(box);
  const DevicePoint at = TRAN2(x, y);
  const DevicePoint first = TRAN2(box[0], box[1]);
  const DevicePoint second = TRAN2(box[2], box[3]);
  // Position and corners are already device points; the scale is multiplied by the page's units
  // factor, so 0.5 with a factor of 2.54 is sent as 1.27.
  operate(op::eps_begin, {at.x, at.y, scale * composition().VALPGE(PageQuery::units_factor),
                          first.x, first.y, second.x, second.y});
}

void EPSDAT(std::span<const std::int32_t> codes) {
  EntryStep step(number::eps_data, codes, {});
  if (!kernel().eps) return;
  // The output device takes the integers as the line's characters, the count being their number.
  DDGRPH(op::eps_data, codes, {});
}

void EPSEND() {
  EntryStep step(number::eps_end, {}, {});
  if (kernel().eps) DDGRPH(op::eps_end, std::array<std::int32_t, 1>{0}, {});
}

}  // namespace zor::drawing
