/*
 * Measures text by moving the pen to the origin and asking the text layer for extents, then turns
 * the size into map units. CTXBOX holds plotting, saves the pen, picks one of three ways to
 * measure and finally puts the pen back; CTXENT is the same with the gap after the last character.
 * The resulting box starts at (0, 0), which is what TXTLOC relies on when it shifts the box to its
 * anchor.
 */
#include "display/labels/text_boxes.h"

#include <algorithm>
#include <string>

#include "display/kernel/entry.h"
#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/viewing.h"
#include "display/maps/conversions.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/text_engine.h"
#include "display/text/primitives.h"
#include "display/text/typeset_layout.h"

namespace zor::drawing::labels {
namespace {

// Starting limits beyond any real extent, so the first measured line replaces both.
constexpr double no_extent = 9.0e27;

text::GapAfterLast gap_of(LineLength length) {
  return length == LineLength::with_gap ? text::GapAfterLast::with : text::GapAfterLast::without;
}

/// The extent of the lines between backslashes, each measured from the origin.
struct Lines {
  double xmin = no_extent;
  double xmax = -no_extent;
  double height = 0;
  std::int32_t count = 0;
};

void measure_line(const std::string& line, LineLength length, Lines& lines) {
  // Empty lines add neither to the count nor to the height, so a leading backslash changes
  // nothing.
  if (line.empty()) return;
  MOVE(0, 0);
  const text::TextExtent e =
      text::TXTENT2(static_cast<std::int32_t>(line.size()), line, gap_of(length));
  lines.xmin = std::min({lines.xmin, static_cast<double>(e.x1), static_cast<double>(e.x2)});
  lines.xmax = std::max({lines.xmax, static_cast<double>(e.x1), static_cast<double>(e.x2)});
  // Overwritten by each line, so the total height rests on the last line measured.
  lines.height = e.y2 - e.y1;
  ++lines.count;
}

[[nodiscard]] std::array<double, 4> broken_lines(std::string_view text, LineLength length,
                                                 maps::LabelBox& box) {
  Lines lines;
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      line += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '\\') {
      // A doubled backslash is text: one is kept, the second is skipped, and the line goes on.
      line += '\\';
      ++i;
    } else {
      if (!line.empty()) {
        measure_line(line, length, lines);
        // Positions count from 1 in the original text: the backslash in Main\Street is at index 4
        // and is recorded as 5.
        SETMAP(box.breaks, static_cast<int>(i + 1));
      }
      line.clear();
    }
  }
  measure_line(line, length, lines);
  box.lines = lines.count;
  if (lines.count == 0) return {};
  // Two lines of height 12 with a spacing value of 1.25 give 2 * 1.25 * 12 = 30.
  return {lines.xmin, 0, lines.xmax, lines.count * VALOF(47) * lines.height};
}

[[nodiscard]] std::array<double, 4> typeset_line(std::string_view text) {
  const std::string wrapped = "!LIN-1;" + std::string(text) + "!LIN;";
  text::MARGIN(-1.0F);
  const text::TextExtent e = text::TYPENT(static_cast<std::int32_t>(wrapped.size()), wrapped);
  // Nothing laid out (no line ended) leaves the extent inverted: the text has no size then.
  if (!(e.x2 >= e.x1) || !(e.y2 >= e.y1)) return {};
  return {e.x1, e.y1, e.x2, e.y2};
}

[[nodiscard]] std::array<double, 4> one_line(std::string_view text, LineLength length) {
  const text::TextExtent e =
      text::TXTENT2(static_cast<std::int32_t>(text.size()), text, gap_of(length));
  return {e.x1, e.y1, e.x2, e.y2};
}

}  // namespace

maps::LabelBox CTXBOX(std::string_view text, LineLength length) {
  maps::CTXVGK();
  maps::LabelBox box;
  INIMAP(box.breaks);
  PLTHLD(true);
  // Both positions are read before the pen goes to the origin: the map position is where TRNDIS2
  // converts the sizes below, and the world position is restored at the end.
  const maps::PagePoint map_at = maps::CWHERE();
  const DevicePoint world_at = WHERE();
  MOVE(0, 0);
  if (!text.empty()) {
    std::array<double, 4> e{};
    // Backslashes are looked for first, so a text holding one is measured line by line even when
    // the current kind is 1.
    if (text.find('\\') != std::string_view::npos) {
      e = broken_lines(text, length, box);
    } else if (maps::ctxcmn().current_kind == 1) {
      e = typeset_line(text);
      box.lines = 1;
    } else {
      e = one_line(text, length);
      box.lines = 1;
    }
    box.box = {0, 0, maps::TRNDIS2(e[2] - e[0], map_at.x, map_at.y),
               maps::TRNDIS2(e[3] - e[1], map_at.x, map_at.y)};
  }
  PLTHLD(false);
  MOVE(world_at.x, world_at.y);
  return box;
}

std::array<double, 4> CTXENT(std::string_view text) {
  return CTXBOX(text, LineLength::with_gap).box;
}

void TXTLOC(double x, double y, std::array<double, 4>& box) {
  auto code = static_cast<int>(maps::VALCTX(7));
  if (code == 0) code = static_cast<int>(VALOF(7));
  const double w = box[2] - box[0];
  const double h = box[3] - box[1];
  double x0 = x;
  // For a code outside 1 to 9 the box hangs below the point, its left edge at x and its top at y.
  double y0 = y - h;
  if (code >= 1 && code <= 9) {
    // Code 5 gives column 2 and row 1, the centre: a 4 by 2 box at (10, 20) becomes 8, 19, 12, 21.
    const int column = code % 3;  // 1 left, 2 centre, 0 right
    const int row = (code - 1) / 3;
    x0 = column == 1 ? x : column == 2 ? x - w / 2 : x - w;
    y0 = row == 0 ? y : row == 1 ? y - h / 2 : y - h;
  }
  box[0] += x0;
  box[2] += x0;
  box[1] += y0;
  box[3] += y0;
}

}  // namespace zor::drawing::labels
