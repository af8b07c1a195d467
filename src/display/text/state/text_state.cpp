/*
 * Holds the single TextState, built on first use; a reset assigns into it, so references stay
 * valid.
 */
#include "display/text/state/text_state.h"

namespace zor::drawing::text {

TextState& text_state() {
  static TextState state;
  return state;
}

void reset_text_state() { text_state() = TextState{}; }

}  // namespace zor::drawing::text
