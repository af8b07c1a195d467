// The status codes of feature drawing, which the drawing error texts turn into messages.
#pragma once

#include <cstdint>

namespace zor::drawing::features {

enum class DrawingStatus : std::int32_t {
  ok = 0,
  arc_read_failed = -1,
  bad_arc_node = -2,
  not_polygon_regions = -6,
  kernel_error = 1000,
  too_few_points = 1001,
  arc_access = 2001,
  label_access = 2002,
  arc_not_in_polygon = 2010,
  wrong_centroid = 2020,
  invalid_symbol = 2101,
  no_coverage = 3000,
  no_arc_file = 3010,
  no_arcs = 3011,
  no_tic_file = 3020,
  no_label_file = 3030,
  no_nct_file = 3040,
  no_alt_file = 3050,
  no_polygon_file = 3060,
  no_centroid_file = 3070,
  no_code_table = 3080,
  no_topology = 3090,
  poorly_formed = 3100,
  bad_tic_file = 3110,
};

}  // namespace zor::drawing::features
