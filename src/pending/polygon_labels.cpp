/*
 * Reports that label points are not available and returns -1, leaving the caller's point
 * unchanged.
 */
#include "pending/polygon_labels.h"

#include "platform/vkbase/messages.h"

namespace zor {

std::int32_t LGPLAB(std::int32_t, Point&) {
  NONFTL("Label points of shapefile polygons are not available.");
  return -1;
}

}  // namespace zor
