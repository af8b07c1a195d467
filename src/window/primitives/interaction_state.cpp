/*
 * Holds the one interaction state in a function-local static, built on the first call, and lets
 * the mode switches drop positions left from earlier use.
 */
#include "window/primitives/interaction_state.h"

namespace zor::window {

InteractionState& interaction() {
  static InteractionState state;
  return state;
}

void set_dragze(std::int32_t on) {
  InteractionState& state = interaction();
  state.dragze_on = on;
  state.drag_start = {};
}

void set_pan(std::int32_t on) {
  InteractionState& state = interaction();
  state.pan_on = on;
  state.pan_anchor = {};
}

void set_brush(std::int32_t on) {
  InteractionState& state = interaction();
  state.brush_on = on;
  // Any nonzero value returns here with the stroke's arrays and last point untouched.
  if (on != 0) return;
  state.brush_last = {no_brush_point, no_brush_point};
  state.brush_capacity = 0;
  state.brush_count = nullptr;
  state.brush_x = {};
  state.brush_y = {};
}

}  // namespace zor::window
