// What the layers below ask of the map display, answered from the current slots: the kernel's
// page and canvas questions and the runtime's page items. `start_maps` runs the map display's
// start-up after the kernel's and installs both; the display start-up calls it.
//
//   start_kernel();
//   start_maps();
#pragma once

#include "display/kernel/composition.h"
#include "display/kernel/plot_library.h"

namespace zor::drawing::maps {

class MapComposition : public Composition {
 public:
  [[nodiscard]] float VALPGE(PageQuery item) const override;
  [[nodiscard]] float VALCAN(CanvasQuery item) const override;
  [[nodiscard]] std::array<double, 6> map_coefficients() const override;
};

class MapServices : public KernelServices {
 public:
  [[nodiscard]] float VALPGE(PageItem item) const override;
  [[nodiscard]] float VALCTX(TextItem item) const override;
  [[nodiscard]] double VALMAP(int item) const override;
  [[nodiscard]] zor::Status CUNITS(int units) const override;
  [[nodiscard]] Point TRNPGE(Point point, int kind) const override;
};

[[nodiscard]] const MapServices& map_services();

/// The page, canvas, graph and map tables at their start, and both sets of answers installed.
void start_maps();

}  // namespace zor::drawing::maps
