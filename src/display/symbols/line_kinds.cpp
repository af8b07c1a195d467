/*
 * Turns a line symbol's layer into settings of the shared line-work state and then has the line
 * drawn. draw_line_kind unpacks the coordinates and picks the routine; each routine loads its
 * parameters, reads the pattern, fits the unit, sets the mode and passes the points on, mostly to
 * GENLIN. That order matters: fitting needs both the unit and the pattern's total, and the drawing
 * code reads everything from the state. The state outlives the call, which is how a layer can
 * reuse the unit of the one before.
 */
#include "display/symbols/line_kinds.h"

#include <array>
#include <cmath>
#include <vector>

#include "display/kernel/marker_settings.h"
#include "display/kernel/pen.h"
#include "display/maps/pages.h"
#include "display/symbols/line_figures.h"
#include "display/symbols/line_resampling.h"
#include "display/symbols/line_work.h"
#include "display/text/fonts/font_table.h"
#include "display/text/patterns/line_patterns.h"

namespace zor::symbols {
namespace {

/// Parameter i of the vector, 0 when the vector is shorter.
double parameter(std::span<const double> parameters, std::size_t i) {
  // Also covers a position of -1: load() casts it to an unsigned index beyond any vector, so an
  // absent value reads as 0.
  return i < parameters.size() ? parameters[i] : 0;
}

/// Where a kind's values stand in its parameter vector; -1 for none.
struct Layout {
  int width = -1;
  int inner = -1;
  int offset = -1;
  int unit = -1;
  int corner = -1;
  int join = -1;
  int tolerance = -1;
};

/// Steps 1 and 2 of every kind: the pen, the values of the vector and the unit, which a negative
/// fit tolerance keeps from the layer before.
void load(const Layout& at, std::span<const double> parameters, double pen) {
  LineWork& w = dlscmn();
  const auto value = [&](int i) { return parameter(parameters, static_cast<std::size_t>(i)); };
  w.pen = pen;
  w.offset = value(at.offset);
  w.corner = value(at.corner);
  w.join = value(at.join);
  w.tolerance = value(at.tolerance);
  // The figures are laid by the middle of the stroke, so the pen is taken off the outer width and
  // added to the inner: 0.2 and 0.1 with a pen of 0.02 become 0.18 and 0.12. Kinds without a width
  // leave both fields as the previous layer set them.
  if (at.width >= 0) {
    w.width = value(at.width) - pen;
    w.inner = value(at.inner) + pen;
  }
  // The unit kept here is the one the earlier layer ended with, after its defaults and fitting,
  // not the one it was given.
  if (!(w.tolerance < 0)) w.unit = value(at.unit);
}

/// Step 4: the pattern's on and off counts and their total, a total of 0 raised to one unit on
/// when `raise`.
void read_pattern(std::string_view pattern, bool raise) {
  LineWork& w = dlscmn();
  std::array<std::int32_t, drawing::text::most_pattern_digits> counts{};
  drawing::text::BRKUP(pattern, counts);
  w.total = 0;
  for (std::size_t i = 0; i < w.on.size(); ++i) {
    // Counts alternate on and off: 3, 1, 2, 1 gives on {3, 2}, off {1, 1} and a total of 7. Unused
    // places stay 0.
    w.on[i] = counts[2 * i];
    w.off[i] = counts[2 * i + 1];
    w.total += w.on[i] + w.off[i];
  }
  if (raise && w.total == 0) {
    w.on[0] = 1;
    w.total = 1;
  }
}

/// Step 5: the unit fitted to the line within the fit tolerance.
void fit_unit(std::span<const Point> points) {
  // A total below 1 occurs for double lines, which read their pattern without raising it.
  LineWork& w = dlscmn();
  // Only a tolerance above 0 can change the unit.
  if (!(w.tolerance > 0) || !(w.unit > 0) || w.total < 1) return;
  std::vector<double> xy;
  xy.reserve(2 * points.size());
  for (const Point& p : points) {
    xy.push_back(p.x);
    xy.push_back(p.y);
  }
  drawing::text::INTADJ(w.unit, w.total, w.tolerance, xy);
}

// Place 0 is a filler, so that codes 1 to 6 index the table directly: 2 is a zigzag, 5 arcs.
constexpr std::array<LineMode, 7> hazard_modes{
    LineMode::none,          LineMode::ticks, LineMode::zigzag, LineMode::braid,
    LineMode::slanted_ticks, LineMode::arcs,  LineMode::fans};

// Rounds codes and switches held as doubles, so 0.9999 still counts as 1.
std::int32_t rounded(double value) { return whole_count(value + 0.5); }

}  // namespace

void HRDLIN(std::span<const double> parameters, std::int32_t dash_code, std::string_view pattern,
            double pen, std::span<const Point> points) {
  if (points.size() < 2) return;
  load({.offset = 0, .unit = 1, .corner = 2, .join = 3, .tolerance = 4}, parameters, pen);
  LineWork& w = dlscmn();
  read_pattern(pattern, true);
  // One unit on, whether given or raised from an empty pattern, has no gaps to cut. A unit of 0
  // also makes fit_unit return at once.
  if (w.total < 2) w.unit = 0;
  fit_unit(points);
  w.mode = LineMode::plain;
  drawing::DASHPT(dash_code);
  // An uncut line with practically no offset skips the resampler and goes out as one stretch. The
  // negative last entry marks the end as no boundary: 9 points give {1, -9}.
  if (w.unit < pen && std::fabs(w.offset) <= pen / 100) {
    std::vector<std::int32_t> units{1, -static_cast<std::int32_t>(points.size())};
    GENOUT(units, points);
  } else {
    GENLIN(points);
  }
  // The dash setting sits outside the line-work state and would otherwise carry over to later
  // lines. It goes to 0, not to its earlier value.
  drawing::DASHPT(0);
}

void MRKLIN(std::span<const double> parameters, std::string_view pattern, double pen,
            std::span<const Point> points) {
  if (points.size() < 2) return;
  const std::int32_t glyph = whole_count(parameter(parameters, 0));
  // Leaves before load(), so a layer without a glyph changes nothing in the line-work state.
  if (glyph <= 0) return;
  load({.offset = 2, .unit = 3, .corner = 7, .join = 8, .tolerance = 9}, parameters, pen);
  LineWork& w = dlscmn();
  // The -1 is left in place on purpose: being below the pen, it makes GENLIN treat each point as a
  // boundary. Fitting is skipped for the same reason, and other units not above the pen become
  // 0.04.
  const bool every_vertex = w.unit == -1;
  if (w.unit <= pen && !every_vertex) w.unit = 0.04;
  read_pattern(pattern, true);
  if (!every_vertex) fit_unit(points);
  const double size = parameter(parameters, 4);
  drawing::MRKSIZ(static_cast<float>(size), static_cast<float>(size));
  // The code packs font and character: 30065 is font 3, character 65.
  std::int32_t font = glyph / 10000;
  drawing::text::FNTGET(font, drawing::text::FontReport::on);
  drawing::MRKFNT(font);
  w.character = glyph % 10000;
  const double page = drawing::maps::VALPGE(1);
  w.along = parameter(parameters, 5) * page;
  w.across = parameter(parameters, 6) * page;
  w.mode = LineMode::markers;
  GENLIN(points);
}

void DOTLIN(std::span<const double> parameters, std::string_view pattern, double pen,
            std::span<const Point> points) {
  if (points.size() < 2) return;
  load({.width = 0, .inner = 1, .offset = 2, .unit = 3, .corner = 4, .join = 5, .tolerance = 6},
       parameters, pen);
  LineWork& w = dlscmn();
  // Tested after load() has taken the pen off: a diameter of 0.03 with a pen of 0.02 leaves 0.01,
  // which is replaced by 0.06.
  if (w.width <= pen) w.width = 3 * pen;
  if (w.unit <= pen) w.unit = 0.04;
  read_pattern(pattern, true);
  fit_unit(points);
  w.mode = LineMode::dots;
  GENLIN(points);
}

void HZDLIN(std::span<const double> parameters, std::string_view pattern, double pen,
            std::span<const Point> points) {
  if (points.size() < 2) return;
  load({.width = 1, .inner = 5, .offset = 2, .unit = 3, .corner = 6, .join = 7, .tolerance = 8},
       parameters, pen);
  LineWork& w = dlscmn();
  if (w.width <= pen) w.width = 4 * pen;
  if (w.unit <= pen) w.unit = 0.04;
  read_pattern(pattern, true);
  fit_unit(points);
  const std::int32_t code = rounded(parameter(parameters, 0));
  w.swap = rounded(parameter(parameters, 4)) > 0 ? 1 : 0;
  // A code outside 1 to 6 draws nothing, but the state has been loaded by then, so a following
  // layer can still take over its unit.
  w.mode = code >= 1 && code <= 6 ? hazard_modes[static_cast<std::size_t>(code)] : LineMode::none;
  if (w.mode != LineMode::none) GENLIN(points);
}

void DBLLIN(std::span<const double> parameters, std::string_view pattern, double pen,
            std::span<const Point> points) {
  if (points.size() < 2) return;
  load({.width = 0, .inner = 1, .offset = 2, .unit = 3, .corner = 5, .join = 6, .tolerance = 7},
       parameters, pen);
  LineWork& w = dlscmn();
  // The pattern is not raised here, because a total of 0 means an undashed double line.
  read_pattern(pattern, false);
  if (w.total < 2) w.unit = 0;
  fit_unit(points);
  // A pattern of no units draws an undashed line whatever the pen.
  const bool dashed = w.unit > pen && w.total > 0;
  const bool closed = rounded(parameter(parameters, 4)) == 1;
  // Computes the enumerator: 1 open, 2 closed, 3 dashed open, 4 dashed closed. It depends on the
  // numeric values in LineMode, so reordering that enum changes the figure drawn.
  w.mode = static_cast<LineMode>((dashed ? 3 : 1) + (closed ? 1 : 0));
  GENLIN(points);
}

void draw_line_kind(const drawing::LineKindCall& call) {
  // Coordinates arrive as x, y pairs in one flat list; an odd value at the end is dropped by the
  // division.
  std::vector<Point> points(call.points.size() / 2);
  for (std::size_t i = 0; i < points.size(); ++i)
    points[i] = {call.points[2 * i], call.points[2 * i + 1]};
  switch (call.routine) {
    case drawing::LineRoutine::hard:
      return HRDLIN(call.parameters, call.dash_code, call.pattern, call.pen, points);
    case drawing::LineRoutine::markers:
      return MRKLIN(call.parameters, call.pattern, call.pen, points);
    case drawing::LineRoutine::dots: return DOTLIN(call.parameters, call.pattern, call.pen, points);
    case drawing::LineRoutine::hazard:
      return HZDLIN(call.parameters, call.pattern, call.pen, points);
    case drawing::LineRoutine::double_line:
      return DBLLIN(call.parameters, call.pattern, call.pen, points);
  }
}

}  // namespace zor::symbols
