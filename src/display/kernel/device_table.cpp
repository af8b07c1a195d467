/*
 * Expands a compact list of model groups into a flat table at compile time and searches it to turn
 * a model and variant into a device number. NEWDEV drives the change: look up, fall back to a
 * terminal device file, release the old device, store the new numbers in the shared kernel state,
 * then initialise. The order matters because DDCNTL picks its driver from the stored device
 * number. With no device, DUMTRM sets the neutral attributes directly.
 */
#include "display/kernel/device_table.h"

#include <array>
#include <initializer_list>

#include "display/kernel/colours.h"
#include "display/kernel/devices.h"
#include "display/kernel/drivers.h"
#include "display/kernel/entry.h"
#include "display/kernel/state.h"
#include "display/kernel/terminal_protocol.h"

namespace zor::drawing {
namespace {

struct DeviceRow {
  std::int32_t model;
  std::int32_t variant;
  std::int32_t device;
};

/// A short list of numbers, held by value so that a table of them is a constant.
class Numbers {
 public:
  // There is room for ten numbers, which the longest model list fills exactly; an eleventh would
  // index past the array and so stop the constant table from compiling.
  constexpr Numbers(std::initializer_list<std::int32_t> numbers) {
    for (const std::int32_t number : numbers)
      numbers_[count_++] = number;
  }
  [[nodiscard]] constexpr const std::int32_t* begin() const { return numbers_.data(); }
  [[nodiscard]] constexpr const std::int32_t* end() const { return numbers_.data() + count_; }

 private:
  std::array<std::int32_t, 10> numbers_{};
  std::size_t count_ = 0;
};

/// Models that share their variants and device number.
struct RowGroup {
  Numbers models;
  Numbers variants;
  std::int32_t device;
};

/// Calls `visit` with every row of the table, in the table's order.
template <class Visit>
constexpr void for_each_row(Visit visit) {
  const std::array groups{
      RowGroup{{0}, {1, 2}, 0},
      RowGroup{{240}, {1}, 15},
      RowGroup{{1001}, {1}, 13},
      RowGroup{{3179, 3279}, {1}, 14},
      RowGroup{{461}, {1}, 18},
      RowGroup{{4006, 4010, 4051, 4052}, {1}, 1},
      RowGroup{{4012, 4013}, {1, 2}, 1},
      RowGroup{{4014, 4015}, {1}, 1},
      RowGroup{{4014, 4015}, {2}, 2},
      RowGroup{{4016}, {1, 2}, 2},
      RowGroup{{4054}, {1}, 2},
      RowGroup{{4025}, {1, 5, 9, 13}, 5},
      RowGroup{{4027}, {1, 2}, 6},
      RowGroup{{4105}, {1}, 9},
      RowGroup{{4107, 4109, 4205, 4207, 4208, 4209}, {1}, 12},
      RowGroup{{4111}, {1, 2}, 10},
      RowGroup{{4112, 4113}, {1, 5}, 8},
      RowGroup{{4114}, {1, 5}, 7},
      RowGroup{{4115}, {1, 2, 3, 4, 5, 6, 7, 8}, 17},
      RowGroup{{4510}, {1, 5}, 11},
      RowGroup{{4662}, {1, 5}, 3},
      RowGroup{{4663}, {1, 5, 9, 13}, 4},
      RowGroup{{4125}, {1, 2, 3, 4, 5, 6, 7, 8}, 16},
      RowGroup{{4224, 4225, 4235, 4236, 4237, 4324, 4325, 4335, 4336, 4337}, {1, 2}, 16},
      RowGroup{{5279}, {1, 5}, 14},
      RowGroup{{5379}, {1, 2, 5, 6}, 14},
      RowGroup{{9999}, {0, 1, 2, 3, 4, 5, 6}, 100},
      RowGroup{{1039}, {1, 2, 5, 6}, 102},
      RowGroup{{8500}, {1}, 103},
      RowGroup{{400}, {1}, 104},
      RowGroup{{719}, {1}, 105},
      RowGroup{{1040}, {1}, 106},
      RowGroup{{1041}, {1, 2, 3, 4, 5, 6, 7, 8}, 107},
      RowGroup{{1042}, {1}, 108},
      // Never reached: device 109 is entered only by the marker capture.
      RowGroup{{1042}, {1}, 109},
  };
  for (const RowGroup& group : groups) {
    for (const std::int32_t model : group.models) {
      for (const std::int32_t variant : group.variants)
        visit(DeviceRow{model, variant, group.device});
    }
  }
}

// The rows are walked twice at compile time: here to count them, since the array type needs its
// size first, and again below to fill it. A group gives models × variants rows, so {4012, 4013}
// with {1, 2} adds four.
constexpr std::size_t row_count() {
  std::size_t count = 0;
  for_each_row([&count](const DeviceRow&) { ++count; });
  return count;
}

constexpr std::array<DeviceRow, row_count()> rows = [] {
  std::array<DeviceRow, row_count()> table{};
  std::size_t at = 0;
  for_each_row([&](const DeviceRow& row) { table[at++] = row; });
  return table;
}();

static_assert(rows.size() == 118, "the device table has 118 rows");

constexpr std::int32_t small_variant_limit = 100;

}  // namespace

// A linear search in which the first match wins, so the order of the groups settles duplicates:
// (1042, 1) gives 108.
std::optional<std::int32_t> device_of(std::int32_t model, std::int32_t variant) {
  for (const DeviceRow& row : rows) {
    if (row.model == model && row.variant == variant) return row.device;
  }
  return std::nullopt;
}

void NEWDEV(std::int32_t& model, std::int32_t& variant) {
  KernelState& k = kernel();
  // A variant of 100 or more carries a switch in its size: 101 clears small_variant, then is
  // looked up, stored and handed back as 1.
  k.small_variant = variant < small_variant_limit;
  if (!k.small_variant) variant -= small_variant_limit;
  std::optional<std::int32_t> device = device_of(model, variant);
  if (!device && UTDSYS(model)) device = 101;
  if (!device) {
    refuse(routine::new_device, error::unusable, ErrorClass::device_choice);
    model = 0;
    variant = 1;
    device = 0;
  }
  // This must precede the assignment to k.device, or the release would go to the new device's
  // driver.
  if (k.device != 0) DDCNTL(request::release, {}, {});
  k.line_length = k.base_line_length - (k.terminal_switch ? 1 : 0);
  k.device = *device;
  // The lookup comes first because the table lists the 43xx models under their own numbers: 4324
  // finds device 16 and is then stored as 4224.
  if (model / 100 == 43) model -= 100;
  k.model = model;
  k.variant = variant;
  if (k.device != 0) {
    DDCNTL(request::initialise, {}, {});
  } else {
    DUMTRM();
  }
}

void DUMTRM() {
  KernelState& k = kernel();
  k.line_colour = k.text_colour = k.shade_colour = k.tile_background = HDWCLR(1);
  k.marker_colour = HDWCLR(0);
  k.fill_value = 0;
  k.device_fill_value = 0;
  k.fill = 1;
  k.panels = false;
  k.device_tiles = false;
  k.panel_quality = 0;
  k.tile_number = 0;
  k.tile_flag = 0;
  k.tile_size = {};
  k.device_patterns = -1;
  k.device_clips = k.dots = k.groups = k.eps = false;
  k.polylines = false;
  k.polygon_limit = 0;
  k.pen_widths = {-1.0F, -1.0F};
  k.line_cap = k.line_join = -1.0F;
  k.text_capabilities = {};
  k.device_text_angle = k.device_text_slant = 0;
  k.device_text_size = k.device_text_font = k.text_direction = 0;
  k.quality_table = {1, 1, 1, 1};
  TerminalState& t = terminal_state();
  t.preamble.clear();
  t.started = true;
  t.input_active = false;
  t.sizes = 0;
  t.factors = {1, 1, 1, 1};
  // This relies on NEWDEV having stored the model already. By the formula in raster(), the first
  // four lengths come to 11, 14, 3 and 8 raster units at 780, as in 1.4102564 × 780 / 100 = 11.
  if (k.model == 0) {
    k.device_unit_size = 1.0F;
    k.raster_resolution = 780;
    k.character_cell = {1.4102564F, 1.7948718F, 0.3846154F, 1.0256410F, 1, 1, 1, 1};
  }
  // If either of the first two values is below 100, all four are reset: 150 and 80 become 100 and
  // 100.
  if (k.surface[0] < 100 || k.surface[1] < 100) k.surface = {100, 100, 100, 100};
}

}  // namespace zor::drawing
