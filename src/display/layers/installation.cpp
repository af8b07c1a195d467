/*
 * Gives three datasource kinds their drivers and the annotation code its record writer. Until the
 * drivers are registered, an operation that one of these kinds serves answers -2 even for a
 * defined layer.
 */
#include "display/layers/installation.h"

#include "display/labels/annotation.h"
#include "display/layers/coverages/coverage_driver.h"
#include "display/layers/interface/driver.h"
#include "display/layers/interface/layer_records.h"
#include "display/layers/server/server_driver.h"
#include "display/layers/shapefiles/shapefile_driver.h"

namespace zor::layers {

void install_layer_drivers() {
  register_layer_driver(DatasourceKind::coverage, coverage_driver());
  register_layer_driver(DatasourceKind::shapefile, shapefile_driver());
  register_layer_driver(DatasourceKind::server, server_driver());
}

void install_layer_records() { drawing::labels::annotation_layer_calls().put_record = LAYPUT; }

}  // namespace zor::layers
