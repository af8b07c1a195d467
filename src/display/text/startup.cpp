#include "display/text/startup.h"

#include "display/kernel/state.h"
#include "display/text/fonts/font_table.h"
#include "display/text/fonts/font_units.h"
#include "display/text/fonts/stroke_store.h"
#include "display/text/state/text_state.h"

namespace zor::drawing::text {

void start_text() {
  close_all_units();
  reset_font_table();
  reset_text_state();
  INIFNT();
  KernelState& k = kernel();
  k.text_spacing = 1;
  k.text_alignment = 1;
  k.text_cursor = 1;
  k.text_position = 1;
}

}  // namespace zor::drawing::text
