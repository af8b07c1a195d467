// What the kernel asks of the page and canvas tables above it: the page's units factor, size and
// page-to-device factor, and the current canvas. Until pages and canvases are installed the answers
// are those of one page that fills the device: factor 1.0, the device surface in page units,
// canvas 1.
#pragma once

#include <array>

namespace zor::drawing {

enum class PageQuery { units_factor = 1, width = 2, height = 3, device_factor = 4 };
enum class CanvasQuery { current = 2 };

class Composition {
 public:
  virtual ~Composition() = default;
  [[nodiscard]] virtual float VALPGE(PageQuery item) const;
  [[nodiscard]] virtual float VALCAN(CanvasQuery item) const;
  /// The current slot's map-to-page coefficients a1..a6 (x' = a1·x + a2·y + a3); identity.
  [[nodiscard]] virtual std::array<double, 6> map_coefficients() const;
};

[[nodiscard]] const Composition& composition();

/// `installed` must outlive its use; null brings back the answers above.
void install_composition(const Composition* installed);

}  // namespace zor::drawing
