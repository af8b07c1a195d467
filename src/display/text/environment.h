// The device's text environment: before a string is drawn, the device is told the size, angle,
// slant, font and colour of the text state as far as it can take them, and the text precision is
// chosen: the device draws the string, the device draws characters the kernel places, or the
// kernel draws strokes. Errors of routine 308.
#pragma once

namespace zor::drawing::text {

/// Brings the device in line with the text state and clears the text-state-changed flag.
void TXENVT();

}  // namespace zor::drawing::text
