/*
 * Answers the kernel's page and canvas questions through one replaceable object. composition()
 * returns the installed one, or the built-in start_up while the pointer is null; the pointer is
 * not owned.
 */
#include "display/kernel/composition.h"

#include "display/kernel/state.h"

namespace zor::drawing {
namespace {

const Composition start_up;
const Composition* installed_composition = nullptr;

}  // namespace

float Composition::VALPGE(PageQuery item) const {
  const KernelState& k = kernel();
  // A factor of 0 or below counts as 1, which keeps the divisions below defined.
  const float factor = k.units_factor > 0 ? k.units_factor : 1.0F;
  switch (item) {
    case PageQuery::width: return k.surface[0] / factor;
    case PageQuery::height: return k.surface[1] / factor;
    case PageQuery::units_factor:
    case PageQuery::device_factor: break;
  }
  return 1.0F;
}

float Composition::VALCAN(CanvasQuery /*item*/) const { return 1.0F; }

std::array<double, 6> Composition::map_coefficients() const { return {1, 0, 0, 0, 1, 0}; }

const Composition& composition() {
  return installed_composition != nullptr ? *installed_composition : start_up;
}

void install_composition(const Composition* installed) { installed_composition = installed; }

}  // namespace zor::drawing
