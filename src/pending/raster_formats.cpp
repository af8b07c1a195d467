/*
 * Both readers return -1 and leave the caller's output arguments unwritten.
 */
#include "pending/raster_formats.h"

namespace zor::raster {

int adrgReadSize(std::string_view, std::int32_t&, std::int32_t&) { return -1; }
int adrgReadWorld(std::string_view, std::array<double, 6>&) { return -1; }

}  // namespace zor::raster
