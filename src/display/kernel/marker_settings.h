// The kernel's marker settings that the marker primitives draw with.
//
//   MRKCLR(HDWCLR(3));   // a record only when the colour changes
#pragma once

#include "display/kernel/state.h"

namespace zor::drawing {

/// The marker colour. Nothing while output is hidden or when it is the current one; no device call.
void MRKCLR(const ColorRecord& colour);

}  // namespace zor::drawing
