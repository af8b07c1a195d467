/*
 * Brings the kernel from its zeroed state to one ready for drawing; `half_turn` is set first
 * because the angle unit is derived from it.
 */
#include "display/kernel/startup.h"

#include <numbers>

#include "display/kernel/device_table.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/state.h"
#include "display/kernel/unit_io.h"
#include "display/kernel/viewing.h"

namespace zor::drawing {

void start_kernel() {
  KernelState& k = kernel();
  k.half_turn = std::numbers::pi_v<float>;
  k.minimum_extent = 0.00001F;
  k.precision_exponent = 75;
  k.base_line_length = 132;
  UIOINI();
  PLTINI();
  std::int32_t model = 0;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  INCHES();
  k.angle_unit = k.half_turn / 180;
  // The stored form of a grain g of 0, since 0.8g² + 0.8g + 0.2 is then 0.2.
  k.grain = 0.2F;
  CLIP();
  TRIDNT(1);
}

}  // namespace zor::drawing
