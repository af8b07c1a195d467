/*
 * Connects the symbol library to the layers below by storing its functions in two shared hook
 * tables, window::map_layer() and drawing::symbol_calls(). Both are reached by reference, so the
 * assignments change the tables in place and outlast the call. A lambda stands where arguments or
 * a result have to be adapted; elsewhere the library function itself is stored. No lambda captures
 * anything, so a second installation just stores the same targets again.
 */
#include "display/symbols/installation.h"

#include "display/kernel/symbol_calls.h"
#include "display/symbols/colour_map.h"
#include "display/symbols/colour_switch.h"
#include "display/symbols/device_colours.h"
#include "display/symbols/dicing.h"
#include "display/symbols/line_kinds.h"
#include "display/symbols/patterns.h"
#include "display/symbols/shade_picture.h"
#include "window/colours/colours.h"
#include "window/map_layer/map_layer.h"

namespace zor::symbols {
namespace {

void install_window_colours(window::MapLayer& hooks) {
  // The hook passes loose integers while cmap_layout works on one struct, so the values are packed
  // and the first four copied back. The copy runs whatever the result says; reserved_high and most
  // are inputs only.
  hooks.cmap_layout = [](int& reserved, int& ramp, int& cube, int& total, int reserved_high,
                         int most) {
    ColourMapLayout layout{reserved, ramp, cube, total, reserved_high, most};
    const int result = symbols::cmap_layout(layout);
    reserved = layout.reserved, ramp = layout.ramp, cube = layout.cube, total = layout.total;
    return result;
  };
  hooks.cmap_set_device = [](int device) { (void)symbols::cmap_set_device(device); };
  hooks.cmap_cube_size = symbols::cmap_cube_size;
  hooks.cmap_free_count = symbols::cmap_free_count;
  hooks.cmap_ramp_start = symbols::cmap_ramp_start;
  // A negative index means no match and becomes an empty optional. Any other index has
  // palette_index_flag added, so index 5 comes back as palette_index_flag + 5.
  hooks.cmap_match = [](int red, int green, int blue) -> std::optional<std::uint32_t> {
    const int index = symbols::cmap_match(red, green, blue).index;
    if (index < 0) return std::nullopt;
    return window::palette_index_flag + static_cast<std::uint32_t>(index);
  };
  hooks.cmap_set_entry = [](int index, int red, int green, int blue) {
    (void)symbols::cmap_set_entry(index, red, green, blue);
  };
}

}  // namespace

void install_symbol_hooks() {
  window::MapLayer& hooks = window::map_layer();
  install_window_colours(hooks);
  hooks.pattern = [](int slot, int columns, int rows, std::span<std::uint8_t> buffer) {
    return pat_get(slot, 0, columns, rows, buffer);
  };
  drawing::SymbolCalls& calls = drawing::symbol_calls();
  calls.line_kinds = draw_line_kind;
  // Assigning the whole struct resets any member not named here to its default, unlike the
  // member-by-member assignments below.
  calls.dicing = {.start = [] { return static_cast<int>(DICINI()); },
                  .add = [](float x, float y) { return static_cast<int>(DICADD(x, y)); },
                  .close = [] { return static_cast<int>(DICCLS()); },
                  .fill = [](std::int32_t limit) { return static_cast<int>(DICEPL(limit)); },
                  .release = DICNOP};
  drawing::ShadePictureRecorders& picture = calls.shade_picture;
  picture.line = SPBLIN;
  picture.polygon = SPBPOL;
  picture.fill_colour = SPBFCL;
  picture.line_colour = SPBLCL;
  picture.fill_panel = SPBPT3;
  picture.pen_first = SPBIN7;
  picture.pen_second = SPBIN6;
  picture.join = SPBPT8;
  picture.cap = SPBPT9;
  calls.patterns.allocate = PATALC;
  calls.patterns.define = [](int n, int width, int height, std::span<const std::uint8_t> bits) {
    return PATDEF(n, width, height, bits);
  };
  calls.device_colours.open = [](int model, int device_colours, int cube, int free) {
    (void)CMPOPN(static_cast<ColourModel>(model), device_colours, cube, free);
  };
  calls.device_colours.set = [](std::int32_t entry, const ColorRecord& record) {
    CMPSET(entry, record);
  };
  drawing::PlotFileColours& plot = calls.plot_colours;
  plot.open = [] { (void)CLROPN(); };
  plot.set = [](std::int32_t entry, const ColorRecord& record) { CLRSET(entry, record); };
  // CLRIDX answers through its second argument; starting value at 0 keeps the result defined even
  // if nothing is stored there.
  plot.index = [](const ColorRecord& record) {
    std::int32_t value = 0;
    CLRIDX(record, value);
    return value;
  };
}

}  // namespace zor::symbols
