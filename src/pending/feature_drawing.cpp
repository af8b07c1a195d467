#include "pending/feature_drawing.h"

namespace zor {

std::int32_t CLNCPY(std::int32_t /*from*/, std::int32_t /*to*/) { return -1; }
void CLNTRU(const std::array<std::int32_t, 3>& /*colour*/) {}
void CTXSYM(std::int32_t /*symbol*/) {}
std::int32_t CTXCPY(std::int32_t /*from*/, std::int32_t /*to*/) { return -1; }
void CTXDEL(std::int32_t /*symbol*/) {}
void CTXTRU(const std::array<std::int32_t, 3>& /*colour*/) {}

void ACTDR5(std::int32_t /*arc_channel*/, std::int32_t /*mode*/, std::int32_t /*arc*/) {}
void PFTDR5(std::int32_t /*polygon_channel*/, std::int32_t /*mode*/, std::int32_t /*polygon*/) {}

}  // namespace zor
