/*
 * Sends each device operation, control request and text output to the driver selected by the
 * device number in the kernel state. While echo is on, the plot-file driver receives the call
 * first, whatever the current device is, unless that device is the plot file itself. Numbers in
 * the refused range leave an error word, and other numbers without a driver are passed over
 * silently. The remaining functions are helpers for drivers: bounds-checked argument reading,
 * conversion to raster units, and the text, polygon and pen handling they share.
 */
#include "display/kernel/devices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "display/kernel/colours.h"
#include "display/kernel/drivers.h"
#include "display/kernel/entry.h"
#include "display/kernel/symbol_calls.h"
#include "display/kernel/terminal_protocol.h"

namespace zor::drawing {
namespace {

constexpr std::int32_t plot_file = 102;

// The device table still hands out these numbers, so the refusal happens at the first request.
// Model 4105 selects device 9, and its initialise request leaves error word 223 × 100 + 30 + 9 =
// 22339.
bool refused_range(std::int32_t device) {
  return (device >= 3 && device <= 18) || (device >= 103 && device <= 105);
}

/// The error number of an unserved device: 30 + device below 100, 30 above.
int unserved(std::int32_t device) {
  return device < 100 ? error::no_driver + device : error::no_driver;
}

}  // namespace

Driver* driver_of(std::int32_t device) {
  switch (device) {
    case 1: return &tektronix_4010();
    case 2: return &tektronix_4014();
    case 101: return &terminal_file_device();
    case 102: return &plot_file_device();
    case 106: return &capture_device();
    case 107: return &output_device();
    case 108: return &picture_hit_device();
    case 109: return &marker_capture_device();
    default: return device == 100 || device >= 110 ? &workstation() : nullptr;
  }
}

Inquiry Driver::inquire(int request, int /*count*/) {
  if (request != 3 && request != 7) return {};
  return {{}, {kernel().device_position}, 0};
}

void DDGRPH(int operation, Ints ints, Reals reals) {
  KernelState& k = kernel();
  if (k.echo && k.device != plot_file) {
    // The plot-file driver shares the position and pen state with the current driver. Without
    // saving and restoring them, the current driver would start from the point the echo had
    // already moved to.
    const DevicePoint position = k.device_position;
    const bool pen_up = k.device_pen_up;
    plot_file_device().graphics(operation, ints, reals);
    k.device_position = position;
    k.device_pen_up = pen_up;
  }
  if (refused_range(k.device)) {
    return refuse(routine::graphics, unserved(k.device), ErrorClass::device_choice);
  }
  if (Driver* driver = driver_of(k.device)) driver->graphics(operation, ints, reals);
}

void DDCNTL(int request, Ints ints, Reals reals) {
  KernelState& k = kernel();
  if (k.echo && k.device != plot_file && request > 0) {
    plot_file_device().control(request, ints, reals);
  }
  if (refused_range(k.device)) {
    refuse(routine::control, unserved(k.device), ErrorClass::device_choice);
    // A failed initialise below 100 falls back to no device, so later graphics calls find no
    // driver and do nothing. Devices 103 to 105 keep their number and are refused again on each
    // call. The parameter named request does not hide the namespace, because a name before :: is
    // looked up only among namespaces, types and templates.
    if (request == request::initialise && k.device < 100) {
      k.device = 0;
      k.model = 0;
      k.variant = 1;
    }
    return;
  }
  if (Driver* driver = driver_of(k.device)) driver->control(request, ints, reals);
}

void DDOUT(int operation, int count, Ints codes, Reals reals) {
  KernelState& k = kernel();
  if (k.echo && k.device != plot_file) plot_file_device().output(operation, count, codes, reals);
  if (refused_range(k.device)) {
    return refuse(routine::text_output, unserved(k.device), ErrorClass::device_choice);
  }
  // The variant test matters after a failed device choice, which leaves device 0 with variant 1:
  // text still goes out here, while with another variant it finds no driver and is dropped.
  if ((k.device == 0 || (k.device >= 19 && k.device <= 99)) && k.variant == 1) {
    // A device of the host's own: the codes go out as a comment.
    return COMMOT(count, codes);
  }
  if (Driver* driver = driver_of(k.device)) driver->output(operation, count, codes, reals);
}

void DDSEND() {
  // With the exemption below, device 13 reaches driver_of, gets null and returns without an error
  // word.
  const std::int32_t device = kernel().device;
  // Device 13 keeps no buffer to send.
  if (refused_range(device) && device != 13) {
    return refuse(routine::send, unserved(device), ErrorClass::device_choice);
  }
  if (Driver* driver = driver_of(device)) driver->send();
}

// The converted reals live only until DDGRPH returns, in the array or in the vector, so a driver
// that needs them later has to copy them.
void operate(int operation, std::span<const float> reals) {
  const std::array<std::int32_t, 1> count{static_cast<std::int32_t>(reals.size())};
  // Moves, draws and pen settings carry a few reals: they go out from the stack.
  constexpr std::size_t few = 16;
  if (reals.size() <= few) {
    std::array<DeviceReal, few> words{};
    std::ranges::transform(reals, words.begin(), DeviceReal::of);
    return DDGRPH(operation, count, std::span(words.data(), reals.size()));
  }
  std::vector<DeviceReal> words(reals.size());
  std::ranges::transform(reals, words.begin(), DeviceReal::of);
  DDGRPH(operation, count, words);
}

std::array<DeviceReal, 3> colour_reals(const ColorRecord& colour) {
  return {DeviceReal::word(colour[0]), DeviceReal::word(colour[1]), DeviceReal::word(colour[2])};
}

ColorRecord colour_of(Reals reals, std::size_t first) {
  ColorRecord colour{};
  // The second test stops at the end of the reals, so a short list leaves the remaining words at
  // zero.
  for (std::size_t i = 0; i < 3 && first + i < reals.size(); ++i) {
    colour[i] = reals[first + i].as_word();
  }
  return colour;
}

float real_at(Reals reals, std::size_t index) {
  return index < reals.size() ? reals[index].value() : 0.0F;
}

std::int32_t int_at(Ints ints, std::size_t index) { return index < ints.size() ? ints[index] : 0; }

// NaN is handled first because clamp would pass it through and converting it to an integer is
// undefined. The upper bound is not the integer maximum, since that rounds up to 2^31 as a float
// and no longer fits: 3e9 gives 2147483520.
std::int32_t whole(float value) {
  if (std::isnan(value)) return 0;
  constexpr auto lowest = static_cast<float>(std::numeric_limits<std::int32_t>::min());
  constexpr float highest = 2147483520.0F;  // The largest float below 2^31.
  return static_cast<std::int32_t>(std::clamp(value, lowest, highest));
}

std::int32_t raster(float value, float resolution) { return whole(value * resolution / 100); }

std::int32_t raster(float value) { return raster(value, kernel().raster_resolution); }

void device_move(Reals reals) {
  KernelState& k = kernel();
  k.device_position = {real_at(reals, 0), real_at(reals, 1)};
  k.device_pen_up = true;
}

// The vertical gap follows the height in the proportions of the device cell. The horizontal gap
// does the same only when count is 2; with another count it is the third real, or 0 if that is
// absent. Doubling the cell width with count 2 thus doubles the gap.
void character_size(int count, Reals reals) {
  KernelState& k = kernel();
  const float width = real_at(reals, 0);
  const float height = real_at(reals, 1);
  const auto& cell = k.character_cell;
  k.text_size = {width, height};
  k.gap_lengths[1] = cell[3] * height / cell[1];
  k.gap_lengths[0] = count != 2 ? real_at(reals, 2) : cell[2] * width / cell[0];
}

void push_colour(std::vector<double>& to, const ColorRecord& colour) {
  for (const std::int32_t word : colour)
    to.push_back(word);
}

// False tells the driver that the operation, such as a string or a font change, is still its own
// to handle.
bool keep_text_setting(int operation, int count, Reals reals) {
  KernelState& k = kernel();
  switch (operation) {
    case text_op::angle: k.text_angle = real_at(reals, 0); return true;
    case text_op::slant: k.text_slant = real_at(reals, 0); return true;
    case text_op::size: character_size(count, reals); return true;
    case text_op::colour: k.text_colour = colour_of(reals, 0); return true;
    default: return false;
  }
}

// The dicer holds one polygon between calls, so start, edges and end must arrive in that order;
// the end fills before it releases the stored edges.
bool dice_polygon(int operation, Reals reals) {
  switch (operation) {
    case op::polygon_start: static_cast<void>(dice_start()); return true;
    case op::polygon_edge:
      static_cast<void>(dice_add(real_at(reals, 0), real_at(reals, 1)));
      return true;
    case op::polygon_end:
      static_cast<void>(dice_fill(kernel().polygon_limit));
      dice_release();
      return true;
    case op::polygon_check: static_cast<void>(dice_close()); return true;
    default: return false;
  }
}

// An index function set for the plot file takes precedence over the device's own colour lookup. If
// neither yields an index, the pen stays 1.
std::int32_t pen_of(const ColorRecord& colour) {
  std::int32_t index = 1;
  if (const auto& allocation = plot_file_colours().index) {
    index = allocation(colour);
  } else if (const auto device_index = CLRHDW(colour)) {
    index = *device_index;
  }
  return index == 0 ? 1 : index;
}

}  // namespace zor::drawing
