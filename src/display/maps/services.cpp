/*
 * Answers page, canvas and map questions from the layers below by forwarding them to this
 * namespace's own functions, with enum items cast or mapped to plain item numbers. The two answer
 * objects hold no data, so a reply reflects the tables at the moment of the call. `start_maps`
 * fills the page and map tables before it installs the objects.
 */
#include "display/maps/services.h"

#include "display/maps/conversions.h"
#include "display/maps/maps.h"
#include "display/maps/pages.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/tables.h"
#include "zorlib/display/display_services.h"

namespace zor::drawing::maps {

float MapComposition::VALPGE(PageQuery item) const {
  switch (item) {
    case PageQuery::units_factor: return maps::VALPGE(4);
    case PageQuery::width: return maps::VALPGE(2);
    case PageQuery::height: return maps::VALPGE(3);
    case PageQuery::device_factor: return maps::VALPGE(1);
  }
  // Reached only by a value that is no listed enumerator; 1 leaves a product unchanged.
  return 1.0F;
}

float MapComposition::VALCAN(CanvasQuery /*item*/) const {
  return static_cast<float>(tables().canvases.current);
}

std::array<double, 6> MapComposition::map_coefficients() const {
  return current_transformation().forward;
}

float MapServices::VALPGE(PageItem item) const { return maps::VALPGE(static_cast<int>(item)); }

float MapServices::VALCTX(TextItem item) const { return maps::VALCTX(static_cast<int>(item)); }

double MapServices::VALMAP(int item) const { return maps::VALMAP(item); }

// Any status but `ok` collapses to `failed`, so the finer reason stays inside this namespace.
zor::Status MapServices::CUNITS(int units) const {
  return maps::CUNITS(units) == Status::ok ? zor::Status::ok : zor::Status::failed;
}

Point MapServices::TRNPGE(Point point, int kind) const {
  const PagePoint p = maps::TRNPGE(point.x, point.y, kind);
  return {p.x, p.y};
}

const MapServices& map_services() {
  static const MapServices services;
  return services;
}

void start_maps() {
  // Static because its address is handed over below and must outlive this call.
  static const MapComposition answers;
  PGEINI();
  MAPINI();
  install_composition(&answers);
  install_display(&map_services());
}

}  // namespace zor::drawing::maps
