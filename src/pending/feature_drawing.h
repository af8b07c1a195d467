// What drawing single features needs beyond lines and text, which is absent: the copying and
// colouring of line and text symbols, the choice of a text symbol, the drawing of an arc or a
// polygon with its own symbol. A copy answers -1, the rest does nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zor {

[[nodiscard]] std::int32_t CLNCPY(std::int32_t from, std::int32_t to);
void CLNTRU(const std::array<std::int32_t, 3>& colour);
void CTXSYM(std::int32_t symbol);
[[nodiscard]] std::int32_t CTXCPY(std::int32_t from, std::int32_t to);
void CTXDEL(std::int32_t symbol);
void CTXTRU(const std::array<std::int32_t, 3>& colour);

void ACTDR5(std::int32_t arc_channel, std::int32_t mode, std::int32_t arc);
void PFTDR5(std::int32_t polygon_channel, std::int32_t mode, std::int32_t polygon);

}  // namespace zor
