// The user's break during a long drawing. A loop arms the check before it starts, asks after each
// step whether to stop, and disarms it at the end; the break is the `QBREAK` flag, or a signal
// that has arrived and not yet been dealt with (the program's own handling then follows).
//
//   brksetC();
//   for (...) { draw_row(); if (qbreakC()) break; }
//   brkclrC();
#pragma once

#include "support/interrupt.h"

namespace zor {

/// Set by a break of the user (or a test standing in for one); cleared when a check is armed.
inline bool QBREAK = false;

inline void brksetC() { QBREAK = false; }
[[nodiscard]] inline bool qbreakC() { return QBREAK || interrupt_pending(); }
inline void brkclrC() {}

inline void BRKSET() { brksetC(); }
inline void BRKCLR() { brkclrC(); }

}  // namespace zor
