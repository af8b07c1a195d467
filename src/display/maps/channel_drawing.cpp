#include "display/maps/channel_drawing.h"

#include "display/channels/manager/drawing_calls.h"
#include "display/kernel/pen.h"
#include "display/maps/line_engine.h"
#include "display/maps/symbol_table_edits.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/text_engine.h"

namespace zor::drawing::maps {

void install_channel_drawing() {
  auto& calls = channels::drawing_calls();
  calls.line = [](std::span<const double> xy) { static_cast<void>(CLINE(xy)); };
  calls.line_symbol = [](std::int32_t symbol) { CLNSYM(symbol); };
  calls.copy_line_symbol = [](std::int32_t from, std::int32_t to) { return CLNCPY(from, to); };
  calls.colour_line_symbol = [](const channels::ColourWords& colour) { CLNTRU(colour); };
  calls.text_symbol = [](std::int32_t symbol) { static_cast<void>(CTXSYM(symbol)); };
  calls.copy_text_symbol = [](std::int32_t from, std::int32_t to) { return CTXCPY(from, to); };
  calls.colour_text_symbol = [](const channels::ColourWords& colour) { CTXTRU(colour); };
  calls.move = [](double x, double y) { CMOVE(x, y); };
  calls.text = [](std::string_view text) { CTEXT(text); };
  calls.output_off = [] { REMOVE(); };
  calls.output_on = [] { APPEAR(); };
}

}  // namespace zor::drawing::maps
