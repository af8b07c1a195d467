#include "display/maps_fixture.h"

#include "display/kernel/composition.h"
#include "display/kernel/modelling.h"
#include "display/maps/canvases.h"
#include "display/maps/channel_drawing.h"
#include "display/maps/services.h"
#include "display/maps/tables.h"

namespace zor::drawing::test {

MapsTest::MapsTest() {
  maps::reset_tables();
  maps::window_calls() = {};
  maps::start_maps();
  maps::install_channel_drawing();
  open_plot("maps.plt");
  // As a device's selection leaves it: the kernel window is the surface, in inches.
  TRIDNT(1);
}

MapsTest::~MapsTest() {
  install_composition(nullptr);
  maps::window_calls() = {};
}

}  // namespace zor::drawing::test
