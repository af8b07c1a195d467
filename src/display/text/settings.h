// The kernel settings that text and arcs read: text quality, cursor mode, escape character, world
// or screen text, the text pen, relative vectors and the angle unit. Each is a recorded primitive.
#pragma once

#include <cstdint>
#include <string_view>

namespace zor::drawing::text {

/// Selects quality 1 to 4 from the device's table of qualities (130 1 otherwise).
void TXQUAL(std::int32_t quality);
/// Where the pen goes after a string: 1 the next line, 2 after the string, 3 where it started.
void TXFCUR(std::int32_t mode);
/// The typesetting escape character, a code of 0 to 127.
void ATXESC(std::int32_t code);
/// As `ATXESC` with the first character of `character`.
void TXESC(std::string_view character);
/// Text sizes and angles follow the world transformation.
void TXWORL();
/// Text sizes and angles are device values.
void TXSCRN();
/// The text pen: kind 1 round or 2 flat, width value 1 to 100.
void PENTYP(std::int32_t kind, float value);
void VECREL();
void VECABS();
void DEGREE();
void RADIAN();
void GRADS();
void PIRAD();

}  // namespace zor::drawing::text
