/*
 * Draws, removes or flashes a region by resolving its symbol and label, then sending its arcs and
 * text through the shared table of drawing calls. RGTDRW prepares line symbol slot 1001 once and
 * replays the same outline and label for each pass. RGTDAR draws the outline arc by arc, while
 * RGTDLB asks RGTGAP for boxes and centres the text in them. Symbols must be selected before
 * anything is drawn with them.
 */
#include "display/channels/regions/region_drawing.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "display/channels/arcs/arc_channels.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/drawing_calls.h"
#include "display/channels/regions/region_channels.h"
#include "display/channels/regions/region_labels.h"
#include "display/channels/regions/region_record.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"

namespace zor::channels {
namespace {

/// The slot that a region's line and text symbols are copied into for drawing.
constexpr std::int32_t drawing_slot = 1001;
constexpr std::int32_t label_symbol = 1;
/// Item symbols from this range are line symbols; others fall back on the region's own.
constexpr std::int32_t highest_item_symbol = 1010;
constexpr std::int32_t flashes = 3;
constexpr std::int32_t most_label_boxes = 100;

void draw_arc(const RegionChannelRecord& record, const PolygonArc& entry,
              std::int32_t line_symbol) {
  // Zero entries separate the rings of an outline and have no arc to draw.
  if (entry.arc == 0) return;
  const auto arcs = record.arc_channel;
  // The sign only tells which way the ring follows the arc, so drawing drops it.
  const auto arc = ACTGAL(arcs, std::abs(entry.arc));
  const auto read = ACTGTR(arcs, arc);
  if (read.status < 0) return;
  if (record.flag && read.arc.left_polygon == read.arc.right_polygon) return;
  const auto& calls = drawing_calls();
  if (line_symbol == 0) {
    draw_if_set(calls.own_symbol_arc, arcs, arc);
    return;
  }
  std::vector<double> xy;
  xy.reserve(read.arc.points.size() * 2);
  for (const auto& point : read.arc.points) {
    xy.push_back(point.x);
    xy.push_back(point.y);
  }
  // No symbol is passed here: the line takes the one RGTDAR selected before its loop.
  draw_if_set(calls.line, std::span<const double>(xy));
}

}  // namespace

void RGTDRW(std::int32_t channel, RegionDrawing mode, std::int32_t number, std::int32_t line_symbol,
            std::int32_t colour_flag, const std::array<std::int32_t, 3>& colour) {
  if (draw_flag(DrawClass::regions) == 0 || number < 1) return;
  const auto& record = region_class().select(channel);
  const auto history = RGTHIS(channel, number);
  const bool symbol_item = record.symbols.symbol_wanted();
  const bool text_item = record.symbols.text_wanted();
  std::int32_t item_symbol = -1;
  std::string label;
  if (symbol_item || text_item) {
    // When neither is wanted this lookup is skipped, and the -1 above leaves the choice to the
    // region's own symbol.
    const auto shown = RGTGSL(channel, number).shown;
    item_symbol = shown.symbol;
    label = shown.text;
  }
  const auto style = highlighted(region_class().select(channel).history, history,
                                 {line_symbol, colour_flag, colour});
  auto symbol =
      item_symbol >= 0 && item_symbol <= highest_item_symbol ? item_symbol : history.symbol;
  if (style.symbol > 0) symbol = style.symbol;
  const auto& calls = drawing_calls();
  // An item symbol of 0 passes the range test but still ends as the region's own here; 1200 fails
  // the test and does so earlier. Colour is applied only after the copy is selected.
  draw_if_set(calls.copy_line_symbol, symbol > 0 ? symbol : history.symbol, drawing_slot);
  draw_if_set(calls.line_symbol, drawing_slot);
  if (style.colour_flag == 1) draw_if_set(calls.colour_line_symbol, style.colour);

  const bool labelled = text_item && !is_blank(label);
  const auto outline_and_label = [&] {
    RGTDAR(channel, number, drawing_slot);
    if (labelled) RGTDLB(channel, number, style.colour_flag, style.colour, label);
  };
  // Removal repeats the drawing between output_off and output_on. The label part needs a region
  // that is still live, since RGTGAP returns no boxes for a deleted one.
  const auto taken_off = [&] {
    draw_if_set(calls.output_off);
    outline_and_label();
    draw_if_set(calls.output_on);
  };
  // Flash passes both tests, then repeats the pair in the loop, so it ends with the region drawn.
  if (mode != RegionDrawing::draw) taken_off();
  if (mode != RegionDrawing::remove) outline_and_label();
  if (mode == RegionDrawing::flash) {
    for (int flash = 0; flash < flashes; ++flash) {
      taken_off();
      outline_and_label();
    }
  }
}

void RGTDAR(std::int32_t channel, std::int32_t number, std::int32_t line_symbol) {
  const auto outline = whole_outline(channel, number, "Error in reading region.PAL %1%");
  // Returning before the symbol is selected leaves the current line symbol unchanged for an
  // unreadable outline.
  if (!outline) return;
  if (line_symbol != 0) draw_if_set(drawing_calls().line_symbol, line_symbol);
  for (const auto& entry : outline->arcs)
    draw_arc(region_class().select(channel), entry, line_symbol);
}

void RGTDLB(std::int32_t channel, std::int32_t number, std::int32_t colour_flag,
            const std::array<std::int32_t, 3>& colour, std::string_view text) {
  if (draw_flag(DrawClass::regions) == 0 || number < 1 || is_blank(text)) return;
  static_cast<void>(region_class().select(channel));  // a channel not in use is FATAL here too
  const auto& calls = drawing_calls();
  if (colour_flag == 1) {
    // Colouring works on a copy in the slot, so text symbol 1 keeps its own colour for later
    // labels.
    draw_if_set(calls.copy_text_symbol, label_symbol, drawing_slot);
    draw_if_set(calls.text_symbol, drawing_slot);
    draw_if_set(calls.colour_text_symbol, colour);
  } else {
    draw_if_set(calls.text_symbol, label_symbol);
  }
  const auto extent = calls.text_extent ? calls.text_extent(text) : std::nullopt;
  if (!extent) return;
  // Polygons beyond the first 100 get no label.
  const auto found = RGTGAP(channel, number, extent->width, extent->height, most_label_boxes);
  if (found.status != 0) return;
  for (const auto& [x1, y1, x2, y2] : found.boxes) {
    // A box from x 10 to 30 and a text 8 wide start at 10 + (20 - 8) / 2 = 16. A box that is only
    // a point at 10 gives 6, which still centres the text on it.
    draw_if_set(calls.move, x1 + (x2 - x1 - extent->width) / 2,
                y1 + (y2 - y1 - extent->height) / 2);
    draw_if_set(calls.text, text);
  }
}

}  // namespace zor::channels
