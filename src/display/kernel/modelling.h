// The modelling transformation: a 2×3 matrix that every world point passes through before the
// window-to-viewport mapping, so that symbols and layouts are placed and sized by concatenation.
// With the modelling switch off a new transformation acts after the matrix (in world
// coordinates); after `MODELT` it acts first (in modelling coordinates).
//
//   PIVOT(5, 5);  SCALE(0.5, 0.5);   // halves what is drawn about (5, 5)
#pragma once

#include "display/kernel/state.h"

namespace zor::drawing {

enum class Concatenation { replace = 0, concatenate = 1 };

/// Replaces or concatenates; refuses a singular matrix (7301).
void MTRAN(const Affine& matrix, Concatenation mode);
/// Scales about the pivot.
void SCALE(float sx, float sy);
void TRANSL(float tx, float ty);
void PIVOT(float x, float y);
void MODELT();
/// Resets the modelling transformation; `whole_device` also the window and viewport.
void TRIDNT(int whole_device);

/// Determinants below this are singular: 10 to the power −(precision exponent div 2).
[[nodiscard]] float singular_limit();

/// The pivot mapped through the matrix, or as given once the modelling switch is on.
[[nodiscard]] DevicePoint fixed_point();

}  // namespace zor::drawing
