/*
 * Draws one annotation record on the map canvases: the words are unpacked and cut into text lines
 * once, and each canvas pass then draws the leader and the text lines with a scratch copy of the
 * record's text symbol. A pass notes the map's rotation, sets the map angle to 0, works out
 * placements unrotated and turns the resulting points itself before plotting them. Placement
 * points and a code give each text line its path, and the plotter kind decides whether it is set
 * backwards. The current symbols and alignment are saved before the passes and put back after
 * them.
 */
#include "display/annotation/annotation_plotting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "display/annotation/annotation_record.h"
#include "display/annotation/line_text.h"
#include "display/annotation/text_plotting.h"
#include "display/kernel/entry.h"
#include "display/kernel/pen.h"
#include "display/labels/text_boxes.h"
#include "display/labels/text_symbols.h"
#include "display/maps/line_engine.h"
#include "display/maps/maps.h"
#include "display/maps/pages.h"
#include "display/maps/symbol_table_edits.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/text_engine.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/features/line_placement.h"
#include "platform/vkfeat/features/offset_lines.h"

namespace zor::drawing::annotation {
namespace {

constexpr double degrees_per_radian = 57.29578;
// Cosine and sine of 27 degrees, the angle each barb makes with the leader.
constexpr double barb_cos = 0.8910065;
constexpr double barb_sin = 0.4539905;
constexpr std::size_t most_smoothed_points = 500;
constexpr std::int32_t leader_symbol = 1001;

// The kinds differ in how the text box is measured, which height the offsets use, and what sets a
// line backwards: a vote over its segments, or end justification alone.
enum class Plotter { voting, plain };

struct Call {
  Plotter plotter = Plotter::plain;
  PlotMode mode = PlotMode::draw;
  // Display angle in degrees; only the voting plotter reads it.
  float angle = 0;
  std::optional<ColorRecord> colour;
};

/// What a call works out once and its canvas passes share.
struct Work {
  AnnotationRecord record;
  std::vector<std::string> lines;
  // Taken from the sign of the record's leader count; leader_count below keeps the magnitude.
  bool arrowhead = false;
  std::size_t leader_count = 0;
  // The record's height or, when that is 0 or less, the height the first pass falls back to, which
  // later canvases reuse.
  double kept_height = 0;
};

/// The text heights of a pass: h, the ascent t and the descent d.
struct Heights {
  double h = 0;
  double ascent = 0;
  double descent = 0;
};

/// The map's rotation, undone for the drawing and redone here.
struct Frame {
  double page_factor = 1;
  double scale = 1;
  double angle = 0;
  Point centre;
  bool clip = false;
  double radians = 0;

  // Rotates counterclockwise about the centre: with centre (0, 0) and 90 degrees, (1, 0) becomes
  // (0, 1).
  [[nodiscard]] Point turned(Point p) const {
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return {centre.x + (p.x - centre.x) * c - (p.y - centre.y) * s,
            centre.y + (p.x - centre.x) * s + (p.y - centre.y) * c};
  }
};

// The callback runs twice for modes other than draw and remove, so it must give the same drawing
// each time.
void in_mode(PlotMode mode, const std::function<void()>& draw) {
  if (mode == PlotMode::draw) return draw();
  REMOVE();
  draw();
  APPEAR();
  if (mode != PlotMode::remove) draw();
}

[[nodiscard]] std::vector<double> interleaved(std::span<const Point> points) {
  std::vector<double> xy;
  xy.reserve(2 * points.size());
  for (const Point& p : points)
    xy.insert(xy.end(), {p.x, p.y});
  return xy;
}

[[nodiscard]] double length_of(std::span<const Point> line) {
  double total = 0;
  for (std::size_t i = 1; i < line.size(); ++i)
    total += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
  return total;
}

/// The text lines: the words of the text, as many as the record counts.
[[nodiscard]] std::vector<std::string> text_lines(const AnnotationRecord& r,
                                                  std::string_view text) {
  if (r.text_lines < 1) return {std::string(text)};
  const auto words = CHRTKN(text);
  if (!words) return {std::string(text)};
  const std::size_t count = std::min(words->size(), static_cast<std::size_t>(r.text_lines));
  return {words->begin(), words->begin() + static_cast<std::ptrdiff_t>(count)};
}

// Gives nothing for a record that cannot be read or a text of blanks, so plot returns before it
// touches any drawing state.
[[nodiscard]] std::optional<Work> prepare(std::span<const std::int32_t> words) {
  auto record = read_annotation_record(words);
  if (!record) return std::nullopt;
  const auto last = record->text.find_last_not_of(' ');
  if (last == std::string::npos) return std::nullopt;
  Work w;
  w.record = std::move(*record);
  // Split before the count is raised below: a count of 0 keeps the whole text as one line, while a
  // count of 1 would keep only its first word.
  w.lines = text_lines(w.record, std::string_view(w.record.text).substr(0, last + 1));
  if (w.record.text_lines < 1) {
    w.record.text_lines = 1;
    w.record.first_points[0] = 1;
  }
  w.kept_height = w.record.height;
  w.arrowhead = w.record.leader_count > 0;
  w.leader_count = static_cast<std::size_t>(std::abs(w.record.leader_count));
  return w;
}

// A scale of 0 counts as 1, because heights and the arrowhead size are divided by the result.
[[nodiscard]] double map_scale() {
  const double scale = maps::VALMAP(1);
  return scale == 0 ? 1.0 : scale;
}

// Sets the symbol's page size and returns the map-unit heights that the offsets are built from.
// The record's height is preferred, then the symbol's own size, then one based on VALOF(38).
// Height 10 at scale 0.01 gives page height 0.1, and a symbol 0.1 wide by 0.2 high then gets width
// 0.05.
[[nodiscard]] Heights set_height(const Call& call, Work& w) {
  const double scale = map_scale();
  double h = w.kept_height;
  if (h <= 0) h = maps::VALCTX(4) / scale;
  double page_height = 0;
  if (h > 0) {
    page_height = h * scale;
  } else {
    h = VALOF(38) / scale * maps::VALCTX(16);
  }
  const double x_size = maps::VALCTX(6);
  const double y_size = maps::VALCTX(4);
  const double page_width = x_size > 0 && y_size > 0 ? page_height * x_size / y_size : 0;
  maps::CTXSIZ(static_cast<float>(page_width), static_cast<float>(page_height));
  // Stored before the plain plotter's line below, which multiplies it.
  if (w.kept_height <= 0) w.kept_height = h;
  if (call.plotter == Plotter::plain) h = maps::SYMSCL(maps::VALCTX(16)) * w.kept_height;
  // For h 10 the ascent is 6.6 and the descent 3.4 when VALCTX(8) is above 40, otherwise 10 and 0.
  const double ascent = maps::VALCTX(8) > 40 ? 0.66 * h : h;
  return {h, ascent, h - ascent};
}

void set_spacing_and_alignment(const AnnotationRecord& r) {
  // A spacing of 0 or less leaves the symbol's own in place.
  if (r.spacing > 0 && std::abs(r.spacing - maps::VALCTX(11)) > 1e-5) {
    labels::CTXSPA(0);
    labels::CTXGAP(r.spacing, -100.0F);
  }
  labels::CTXALN(r.alignment);
}

// Reads the angle, centre and clipping before MAPANG and MAPCLP change them, because plot_pass
// restores the map from this frame.
[[nodiscard]] Frame map_frame() {
  Frame f;
  f.page_factor = maps::VALPGE(1);
  f.scale = map_scale();
  f.angle = maps::VALMAP(6);
  f.centre = {maps::VALMAP(14), maps::VALMAP(15)};
  f.clip = maps::VALMAP(16) > 0;
  f.radians = static_cast<float>(f.angle / degrees_per_radian);
  if (f.angle != 0) {
    maps::MAPANG(0.0);
    if (std::abs(f.angle) > 5e-8) maps::MAPCLP(0);
  }
  return f;
}

/// The two barbs of the arrowhead at the leader's tip; none when no earlier point gives the
/// leader a direction.
[[nodiscard]] std::optional<std::array<Point, 2>> barbs(std::span<const Point> leader,
                                                        const Frame& f, double total) {
  const Point tip = leader.back();
  // At most a quarter of the leader, so a short one is not swamped: page factor 1 and scale 0.01
  // allow 10 map units, but a leader 20 long gets 5.
  const double size = std::min(0.1 / f.page_factor / f.scale, total / 4);
  for (std::size_t j = leader.size() - 1; j-- > 0;) {
    const double vx = leader[j].x - tip.x;
    const double vy = leader[j].y - tip.y;
    const double length = std::hypot(vx, vy);
    // A point this close to the tip gives no usable direction, so the search goes on to the one
    // before it.
    if (length < 1e-8) continue;
    const double ux = vx * size / length;
    const double uy = vy * size / length;
    // With the tip at (0, 0), the earlier point at (10, 0) and size 1, the barbs end at about
    // (0.891, -0.454) and (0.891, 0.454).
    return std::array<Point, 2>{
        Point{tip.x + ux * barb_cos + uy * barb_sin, tip.y + uy * barb_cos - ux * barb_sin},
        Point{tip.x + ux * barb_cos - uy * barb_sin, tip.y + uy * barb_cos + ux * barb_sin}};
  }
  return std::nullopt;
}

// The pass's text symbol must be current already, because a call without a colour gets the
// leader's colour through CTXGCL.
void draw_leader(const Call& call, const Work& w, const Frame& f) {
  std::vector<Point> leader;
  for (std::size_t i = 0; i < w.leader_count; ++i) {
    const Point p = w.record.leader[i];
    if (leader.empty() || !(p == w.record.leader[i - 1])) leader.push_back(p);
  }
  for (Point& p : leader)
    p = f.turned(p);
  // Fewer than two distinct points have no direction, so neither line nor arrowhead is drawn.
  if (leader.size() < 2) return;
  const double total = length_of(leader);
  std::vector<Point> smooth = leader;
  if (leader.size() >= 3) {
    // The straight points stay when SPLINE yields nothing; the arrowhead is worked out from the
    // unsmoothed points either way.
    if (auto curve = SPLINE(leader, total / 250, most_smoothed_points)) smooth = std::move(*curve);
  }
  const auto head = w.arrowhead ? barbs(leader, f, total) : std::nullopt;
  maps::CLNSYM(leader_symbol);
  ColorRecord colour{};
  if (call.colour) {
    colour = *call.colour;
  } else {
    CTXGCL(colour);
  }
  maps::CLNTRU(colour);
  const std::vector<double> xy = interleaved(smooth);
  in_mode(call.mode, [&] {
    (void)maps::CLINE(xy);
    if (!head) return;
    // One stroke from barb to tip to barb, inside the callback so that the arrowhead is taken off
    // and redrawn together with its line.
    maps::CMOVE((*head)[0].x, (*head)[0].y);
    maps::CDRAW(leader.back().x, leader.back().y);
    maps::CDRAW((*head)[1].x, (*head)[1].y);
  });
}

enum class Justify { start, centre, end };
enum class Baseline {
  across,
  height_and_across,
  half_ascent,
  half_height_and_descent,
  ascent_and_across,
  descent_less_across
};

// `along` tells whether the record's along distance shifts the text on the line.
struct LineCode {
  Baseline baseline;
  Justify justify;
  bool along;
};

/// The line placements of codes 1 to 12; any other code is placed as 1.
constexpr std::array<LineCode, 12> line_codes{{
    {Baseline::across, Justify::start, true},
    {Baseline::across, Justify::centre, true},
    {Baseline::height_and_across, Justify::end, true},
    {Baseline::half_ascent, Justify::start, true},
    {Baseline::half_ascent, Justify::centre, true},
    {Baseline::half_height_and_descent, Justify::end, true},
    {Baseline::ascent_and_across, Justify::start, true},
    {Baseline::ascent_and_across, Justify::centre, true},
    {Baseline::descent_less_across, Justify::end, true},
    {Baseline::across, Justify::start, false},
    {Baseline::half_ascent, Justify::start, false},
    {Baseline::ascent_and_across, Justify::start, false},
}};

// Signed distance from the placement line to the baseline, before line_placement flips it for
// end-justified text. With h 10, ascent 6.6, descent 3.4 and across 2, code 1 gives 2, code 4
// gives -3.3, code 6 gives 8.4 and code 7 gives -8.6.
[[nodiscard]] double baseline_offset(Baseline b, const Heights& hs, double across) {
  switch (b) {
    case Baseline::across: return across;
    case Baseline::height_and_across: return hs.h + across;
    case Baseline::half_ascent: return -(hs.ascent / 2);
    case Baseline::half_height_and_descent: return hs.h / 2 + hs.descent;
    case Baseline::ascent_and_across: return -(hs.ascent + across);
    case Baseline::descent_less_across: return hs.descent - across;
  }
  return across;
}

/// A text line of its measured box set beside the anchor by its code.
[[nodiscard]] Point point_placement(std::int32_t code, Point anchor, double w, double height,
                                    const AnnotationRecord& r) {
  // The start values are those of code 1, so codes outside 1 to 12, negative ones included, are
  // placed like it.
  int horizontal = 1;
  int vertical = 0;
  if (code >= 1 && code <= 9) {
    // The remainder picks the column and the quotient the row. Code 5 centres a 20 by 10 box on
    // (100, 100), giving (90, 95); code 9 with along 1 and across 2 gives (79, 88).
    horizontal = code % 3;
    vertical = (code - 1) / 3;
  } else if (code >= 10 && code <= 12) {
    vertical = code - 10;
  }
  const double dx = horizontal == 1 ? -r.along : horizontal == 2 ? w / 2 : w + r.along;
  const double dy = vertical == 0 ? -r.across : vertical == 1 ? height / 2 : height + r.across;
  return {anchor.x - dx, anchor.y - dy};
}

/// The line from the point `along` from its start, or back from its end when negative.
[[nodiscard]] std::vector<Point> from_start(const std::vector<Point>& line, double along) {
  if (along == 0) return line;
  // `before` counts the line points passed: on (0, 0), (10, 0), (20, 0) with along 15 it is 2,
  // leaving (15, 0) and (20, 0). When it is 0 the result is the single point.
  const PointAlong p = ALONG(line, along);
  std::vector<Point> out{p.point};
  if (p.before > 0)
    out.insert(out.end(), line.begin() + static_cast<std::ptrdiff_t>(p.before), line.end());
  return out;
}

[[nodiscard]] std::vector<Point> from_centre(const std::vector<Point>& line, double w) {
  const double total = length_of(line);
  const double m = (total - w) / 2;
  if (m >= 0) return from_start(line, m);
  const double az = AZMUTH(line[1], line[0]) / degrees_per_radian;
  std::vector<Point> out{{line[0].x - m * std::cos(az), line[0].y - m * std::sin(az)}};
  out.insert(out.end(), line.begin() + 1, line.end());
  return out;
}

/// The line reversed from the point `along` back from its end, or from its start when negative.
[[nodiscard]] std::vector<Point> from_end(const std::vector<Point>& line, double along) {
  std::vector<Point> out;
  std::size_t before = line.size() - 1;
  if (along != 0) {
    const PointAlong p = ALONG(line, -along);
    out.push_back(p.point);
    before = p.before;
  } else {
    out.push_back(line.back());
  }
  for (std::size_t j = before; j > 0; --j)
    out.push_back(line[j - 1]);
  return out;
}

/// The placement line of a text line of k >= 2 placement points, set by its code.
[[nodiscard]] std::vector<Point> line_placement(std::int32_t raw_code,
                                                std::span<const Point> places,
                                                std::string_view text, double w, const Heights& hs,
                                                const AnnotationRecord& r, Justify& justify) {
  const std::int32_t code = std::abs(raw_code);
  // A negative code uses the same table row with across and along taken as 0.
  const bool plain = raw_code < 0;
  const LineCode c =
      code >= 1 && code <= 12 ? line_codes[static_cast<std::size_t>(code - 1)] : line_codes[0];
  const double across = plain ? 0 : r.across;
  const double along = plain || !c.along ? 0 : r.along;
  double offset = baseline_offset(c.baseline, hs, across);
  std::vector<Point> line = code >= 10 && code <= 12 ? ANNPLA(places, text) : ANNFLP(places);
  // Returns before justify is set, so the caller's start justification stands.
  if (line.size() < 2) return line;
  justify = c.justify;
  switch (c.justify) {
    case Justify::start: line = from_start(line, along); break;
    case Justify::centre: line = from_centre(line, w); break;
    case Justify::end:
      // Reversing the line swaps its sides, so the offset changes sign to keep the text on the
      // same side.
      offset = -offset;
      line = from_end(line, along);
      break;
  }
  // A line cut down to one point has no direction to offset from, and offsets up to 0.01 are
  // ignored.
  if (std::abs(offset) > 0.01 && line.size() >= 2) line = OFFGEN(line, -1.0, offset, 0.01).points;
  return line;
}

/// Whether text set along the line would read upside down on a display turned by `angle`
/// degrees: most of its segments run between a quarter and three quarters of a turn from the
/// display's own direction. An end-justified line, already reversed, is judged as it runs.
[[nodiscard]] bool votes_reversed(std::span<const Point> line, float angle) {
  const auto upside_down = [&](Point a, Point b) {
    double turn = std::fmod(text_azimuth(a, b) - angle, 360.0);
    // fmod keeps the sign of its argument: azimuth 10 against angle 100 gives -90, lifted to 270,
    // which counts as upright.
    if (turn < 0) turn += 360;
    return turn > 90 && turn < 270;
  };
  if (line.size() < 2) return false;
  if (line.size() == 2) return upside_down(line[0], line[1]);
  // A tie leaves the line as it is, as with three points whose two segments disagree.
  int votes = 0;
  for (std::size_t i = 1; i < line.size(); ++i)
    votes += upside_down(line[i - 1], line[i]) ? 1 : -1;
  return votes > 0;
}

/// The placement points of a text line after its origin, each repeat of the one before dropped.
[[nodiscard]] std::vector<Point> placement_points(std::span<const Point> range) {
  std::vector<Point> places;
  // Starts at 1 to leave out the origin; a range of two or more points therefore yields at least
  // one place, which draw_text_line relies on.
  for (std::size_t i = 1; i < range.size(); ++i)
    if (places.empty() || !(range[i] == places.back())) places.push_back(range[i]);
  return places;
}

struct LinePass {
  const Call& call;
  const Work& work;
  const Frame& frame;
  // Shared by the text lines of a pass, so a height raised by one line also holds for those after
  // it.
  Heights& heights;
};

void draw_text_line(LinePass& p, std::size_t n) {
  const AnnotationRecord& r = p.work.record;
  const std::string& text = p.work.lines[n];
  const std::size_t count = p.work.lines.size();
  // A negative start hides this text line, while its magnitude still ends the range of the line
  // before.
  if (r.first_points[n] < 0) return;
  const auto first = static_cast<std::size_t>(r.first_points[n]);
  // Starts count from 1 and last is inclusive: starts 1 and 4 over 6 points give points 1 to 3 and
  // 4 to 6.
  const std::size_t last = n + 1 == count
                               ? r.points.size()
                               : static_cast<std::size_t>(std::abs(r.first_points[n + 1])) - 1;
  // A text line needs its origin and at least one placement point; starts that are out of order
  // end here too.
  if (last < first + 1 || last > r.points.size()) return;
  // The line before may have left the map's angle set, and the box has to be measured at angle 0.
  labels::CTXANG(0.0F);
  maps::CTXVGK();
  const std::array<double, 4> box =
      p.call.plotter == Plotter::voting ? labels::CTXENT(text) : CTXENTBLK(text);
  const double w = box[2] - box[0];
  const double height = box[3] - box[1];
  if (p.call.plotter == Plotter::voting && height > p.heights.h) {
    p.heights.h = height;
    // The descent stays and the ascent takes the growth: descent 3.4 with a box 12 high gives
    // ascent 8.6.
    p.heights.ascent = p.heights.h - p.heights.descent;
  }
  const std::span<const Point> range(r.points.data() + first - 1, last - first + 1);
  const std::vector<Point> places = placement_points(range);
  Justify justify = Justify::start;
  std::vector<Point> line;
  if (places.size() == 1) {
    line = {point_placement(r.codes[n], places.front(), w, height, r)};
  } else {
    line = line_placement(r.codes[n], places, text, w, p.heights, r, justify);
  }
  // Placement was worked out with the rotation undone, so the points are turned only now.
  for (Point& q : line)
    q = p.frame.turned(q);
  // Two points are an origin and one anchor: no line carries the map's rotation, so the text angle
  // has to.
  if (r.points.size() == 2 && p.frame.angle != 0) {
    labels::CTXANG(static_cast<float>(p.frame.angle));
    maps::CTXVGK();
  }
  const bool end_set = justify == Justify::end;
  const bool reverse =
      p.call.plotter == Plotter::voting ? votes_reversed(line, p.call.angle) : end_set;
  in_mode(p.call.mode, [&] { reverse ? BTXPLT(text, line) : TXTPLT(text, line); });
}

void plot_pass(const Call& call, Work& w) {
  const auto scratch = labels::CTXSCR();
  if (!scratch) FATAL("NO FREE SCRATCH TEXT SYMBOLS");
  // Size, colour and spacing are changed on a copy, leaving the record's symbol as it was; symbol
  // 1 is used when the record's does not exist.
  const std::int32_t symbol = maps::CTXEXI(w.record.symbol) ? w.record.symbol : 1;
  if (maps::CTXCPY(symbol, *scratch) != 0) {
    NONFTL("Cannot make a copy of symbol %1% ", symbol);
    return;
  }
  (void)maps::CTXSYM(*scratch);
  if (call.colour) maps::CTXTRU(*call.colour);
  Heights heights = set_height(call, w);
  set_spacing_and_alignment(w.record);
  const Frame frame = map_frame();
  draw_leader(call, w, frame);
  LinePass pass{call, w, frame, heights};
  for (std::size_t n = 0; n < w.lines.size(); ++n)
    draw_text_line(pass, n);
  // Undoes what map_frame changed, so the next canvas or drawing finds the map rotated and clipped
  // as before.
  if (frame.angle != 0) {
    maps::MAPANG(frame.angle);
    maps::MAPCLP(frame.clip ? 1 : 0);
  }
  maps::CTXDEL(*scratch);
}

void plot(const Call& call, std::span<const std::int32_t> record) {
  auto work = prepare(record);
  if (!work) return;
  // Read before the first pass, since each pass makes its scratch symbol current and then deletes
  // it.
  const auto line_symbol = static_cast<int>(maps::VALCLN(3));
  const auto text_symbol = static_cast<std::int32_t>(maps::VALCTX(5));
  const auto alignment = static_cast<std::int32_t>(maps::VALCTX(30));
  repeat_on_map_canvases(Repetition::annotation, [&](bool) { plot_pass(call, *work); });
  (void)maps::CTXSYM(text_symbol);
  maps::CLNSYM(line_symbol);
  labels::CTXALN(alignment);
}

}  // namespace

void SANPLT(PlotMode mode, std::span<const std::int32_t> record, float angle,
            const std::optional<ColorRecord>& colour) {
  plot({Plotter::voting, mode, angle, colour}, record);
}

// The angle passed on is 0 because the plain plotter does not read it.
void ANNPLT(PlotMode mode, std::span<const std::int32_t> record,
            const std::optional<ColorRecord>& colour) {
  plot({Plotter::plain, mode, 0, colour}, record);
}

}  // namespace zor::drawing::annotation
