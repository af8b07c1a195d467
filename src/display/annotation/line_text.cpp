/*
 * Places text along map points, either in one piece or character by character. TXTPLT and BTXPLT
 * trim the text and run a pass on the canvases; one or two points take the short way, more go
 * through walk_line. That fills a Walk, whose anchor, vertex ahead and last azimuth carry the
 * state from one character to the next: next_direction finds the angle, `place` draws, `advance`
 * moves the anchor. When the line runs out, draw_rest sets the remaining codes in one go from
 * where the walk stopped.
 */
#include "display/annotation/line_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "display/annotation/text_plotting.h"
#include "display/kernel/entry.h"
#include "display/kernel/pen.h"
#include "display/kernel/text_bridge.h"
#include "display/labels/annotation.h"
#include "display/labels/text_boxes.h"
#include "display/labels/text_symbols.h"
#include "display/maps/line_engine.h"
#include "display/maps/maps.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/text_engine.h"
#include "display/text/primitives.h"
#include "platform/vkfeat/features/line_placement.h"

namespace zor::drawing::annotation {
namespace {

constexpr double degrees_per_radian = 57.29578;
constexpr std::size_t most_smoothed_points = 500;
constexpr int text_height_item = 38;
constexpr int character_spacing_item = 46;
constexpr int line_spacing_item = 47;
constexpr int direction_item = 29;
constexpr int font_item = 8;
constexpr int position_item = 7;

enum class Direction { horizontal, stacked, upright };
enum class Reading { forward, backward };

// The ranges are half open: 2 and 3.9 give stacked, 4 gives upright, and values below 2 or from 5
// on give horizontal.
[[nodiscard]] Direction direction_mode() {
  const float mode = maps::VALCTX(direction_item);
  if (mode >= 4 && mode < 5) return Direction::upright;
  if (mode >= 2 && mode < 4) return Direction::stacked;
  return Direction::horizontal;
}

[[nodiscard]] double azimuth(Point from, Point to) { return text_azimuth(from, to); }

[[nodiscard]] Point ahead(Point from, double degrees, double distance) {
  const double r = degrees / degrees_per_radian;
  return {from.x + distance * std::cos(r), from.y + distance * std::sin(r)};
}

/// `from` moved by (u, v) turned through `degrees`.
[[nodiscard]] Point turned(Point from, double degrees, double u, double v) {
  const double r = degrees / degrees_per_radian;
  return {from.x + u * std::cos(r) - v * std::sin(r), from.y + u * std::sin(r) + v * std::cos(r)};
}

[[nodiscard]] std::string_view without_trailing_blanks(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

void move_to(Point p) { maps::CMOVE(p.x, p.y); }

void text_angle(double degrees) { text::TXANGL(static_cast<float>(degrees)); }

/// One character as the walk measures it at angle 0.
struct Character {
  std::string text;
  std::array<double, 4> box{};  ///< Stacked: its y extent times the line spacing.
  double advance = 0;
  double width = 0;
  double height = 0;
};

// The angle is set to 0 first so that the box is not a turned one; `place` sets the drawing angle
// afterwards. Stacked characters advance by their height: a y extent from 0 to 2 with line spacing
// 1.5 gives width 2, and height and advance 3.
[[nodiscard]] Character measure(std::int32_t code, Direction direction) {
  Character c;
  text_angle(0);
  c.text = labels::TXCHARS(std::span(&code, 1));
  c.box = labels::CTXENT(c.text);
  c.width = c.box[2] - c.box[0];
  c.height = c.box[3] - c.box[1];
  c.advance = c.width;
  if (direction == Direction::stacked) {
    c.width = c.height;
    const double spacing = VALOF(line_spacing_item);
    c.box[1] *= spacing;
    c.box[3] *= spacing;
    c.advance = c.box[3] - c.box[1];
    c.height = c.advance;
  }
  return c;
}

/// Whether `vertex` lies at or past `target` in the direction `az`.
[[nodiscard]] bool beyond(Point vertex, Point target, double az, bool strict) {
  // One coordinate settles the order of two points on the same ray, and x is used except at
  // exactly 90 and 270. At azimuth 30, a vertex with the target's own x counts as beyond unless
  // `strict` is set.
  if (az < 90 || az > 270) return strict ? vertex.x > target.x : vertex.x >= target.x;
  if (az > 90 && az < 270) return strict ? vertex.x < target.x : vertex.x <= target.x;
  if (az == 90) return strict ? vertex.y > target.y : vertex.y >= target.y;
  return strict ? vertex.y < target.y : vertex.y <= target.y;
}

/// `p` projected onto the line through `a` and `b`.
[[nodiscard]] Point projected(Point p, Point a, Point b) {
  if (a.x == b.x) return {a.x, p.y};
  const double m = (a.y - b.y) / (a.x - b.x);
  // The line is written as y of x when it is flatter than 45 degrees and as x of y otherwise, so
  // neither slope grows large. For (2, 0) on the line through (0, 0) and (4, 4), n is 1 and c is
  // 0, which gives (1, 1).
  if (m * m < 1) {
    const double c = a.y - m * a.x;
    const double x = (m * p.y + p.x - m * c) / (m * m + 1);
    return {x, m * x + c};
  }
  const double n = 1 / m;
  const double c = a.x - n * a.y;
  const double y = (n * p.x + p.y - n * c) / (n * n + 1);
  return {n * y + c, y};
}

/// Where an upright character goes beside a forward line (`outline`: a font of the font index).
[[nodiscard]] Point upright_forward(Point at, double az, double w, double h, bool outline) {
  if (!outline) {
    // Due east the neighbouring rows part; the one from the south-east keeps the character above
    // its own stretch of the line.
    if (az == 0) return {at.x, at.y + h};
    if (az < 90) return {at.x - w * (90 - az) / 90, at.y + h};
    if (az < 181) return {at.x - w, at.y + h * (181 - az) / 90};
    if (az <= 270) return {at.x - w * (270 - az) / 90, at.y};
    return {at.x, at.y + h * (az - 270) / 90};
  }
  // These offsets join without a jump: none at 0, a width to the left at 90, a width left and down
  // at 180, a width down at 270, and back towards none at 360.
  if (az <= 90) return {at.x - w * az / 90, at.y};
  if (az <= 180) return {at.x - w, at.y - w * (az - 90) / 90};
  if (az <= 270) return {at.x - w * (270 - az) / 90, at.y - w};
  return {at.x, at.y - w * (360 - az) / 90};
}

/// Where an upright character goes beside a backward line.
[[nodiscard]] Point upright_backward(Point at, double az, double w, double h) {
  const Point p = ahead(at, az, w);
  if (az == 90) return {at.x - w, at.y};
  if (az < 90) return {p.x - w, p.y};
  if (az < 270) return {p.x, p.y - h};
  if (az == 270) return p;
  return at;
}

// The state of one walk in one pass. `line` is its own copy, smoothed or not, while `given` only
// views the caller's points. The anchor starts at the first point, so the vertex ahead starts as
// the second and only moves on; the line therefore needs at least two points. `last` means nothing
// until `placed` is true.
struct Walk {
  Reading reading = Reading::forward;
  Direction direction = Direction::horizontal;
  bool outline = false;
  bool drape = false;
  std::span<const Point> given;
  std::vector<Point> line;
  std::vector<std::int32_t> codes;
  Point anchor;
  std::size_t k = 2;  ///< The vertex ahead, from 1.
  double last = 0;    ///< The azimuth of the last character placed.
  bool placed = false;

  [[nodiscard]] Point vertex() const { return line[k - 1]; }
  [[nodiscard]] bool at_last_vertex() const { return k >= line.size(); }
};

void draw_string(const Walk& walk, std::string_view text) {
  if (walk.reading == Reading::forward && walk.drape) {
    maps::CTEXT(text);
  } else {
    OVTEXT(text);
  }
}

void draw_rest_forward(const Walk& walk, std::span<const std::int32_t> rest, Point at, double az) {
  switch (walk.direction) {
    case Direction::horizontal:
      move_to(at);
      text_angle(az);
      draw_string(walk, labels::TXCHARS(rest));
      return;
    case Direction::upright:
      text_angle(0);
      labels::CTXPLTV(rest, az, at, labels::Upright::yes);
      return;
    case Direction::stacked:
      text_angle(az + 90);
      labels::CTXPLTV(rest, az, at, labels::Upright::no);
      return;
  }
}

void draw_rest_backward(const Walk& walk, std::span<const std::int32_t> rest, Point at, double az) {
  switch (walk.direction) {
    case Direction::horizontal: {
      // The characters left are the first of the caller's text, drawn in their own order.
      const std::vector<std::int32_t> own(rest.rbegin(), rest.rend());
      const std::string text = labels::TXCHARS(own);
      text_angle(0);
      const std::array<double, 4> box = labels::CTXENT(text);
      text_angle(az + 180);
      // The string is drawn half round, so it starts from its far end and its upper right corner
      // lands on `at`. With azimuth 0, `at` (50, 20) and a box reaching 10 right and 2 up, it
      // starts at (60, 22) and that corner falls on (50, 20). The box has to be measured at angle
      // 0 for this.
      move_to(turned(at, az, box[2], box[3]));
      OVTEXT(text);
      return;
    }
    case Direction::upright:
      text_angle(0);
      BTXPLTV(rest, az, at, Stand::upright);
      return;
    case Direction::stacked:
      text_angle(az + 270);
      BTXPLTV(rest, az, at, Stand::stacked);
      return;
  }
}

void draw_rest(const Walk& walk, std::size_t from, Point at, double az) {
  // Reached with nothing left when the line ends just after the last character.
  if (from >= walk.codes.size()) return;
  const std::span<const std::int32_t> rest = std::span(walk.codes).subspan(from);
  if (walk.reading == Reading::forward) {
    draw_rest_forward(walk, rest, at, az);
  } else {
    draw_rest_backward(walk, rest, at, az);
  }
}

/// The direction of the next character: the vertex ahead is moved on until it lies beyond the
/// character's end. None when the line ends first.
[[nodiscard]] std::optional<double> next_direction(Walk& walk, double advance) {
  // The azimuth is taken afresh for each vertex tried, so a character spanning short stretches
  // points at the first vertex past its end. With advance 3 and vertices 1, 2 and 5 ahead on a
  // straight line, the one at 5 is chosen. A vertex exactly at the end is enough for forward text
  // but not for backward text. `k` stays moved on even when there is no result.
  const bool strict = walk.reading == Reading::backward;
  for (;;) {
    const double az = azimuth(walk.anchor, walk.vertex());
    if (beyond(walk.vertex(), ahead(walk.anchor, az, advance), az, strict)) return az;
    if (walk.at_last_vertex()) return std::nullopt;
    ++walk.k;
  }
}

// Leaves the anchor alone, because `advance` still needs the point where this character began.
void place(const Walk& walk, const Character& c, double az) {
  const Point at = walk.anchor;
  if (walk.reading == Reading::forward) {
    switch (walk.direction) {
      case Direction::horizontal: move_to(at), text_angle(az); break;
      case Direction::stacked: move_to(at), text_angle(az + 90); break;
      case Direction::upright:
        move_to(upright_forward(at, az, c.width, c.height, walk.outline));
        text_angle(0);
        break;
    }
    draw_string(walk, c.text);
    return;
  }
  switch (walk.direction) {
    case Direction::horizontal:
      move_to(turned(at, az, c.box[2], c.box[3])), text_angle(az + 180);
      break;
    case Direction::stacked:
      move_to(turned(at, az, c.box[0], c.box[3])), text_angle(az + 270);
      break;
    case Direction::upright:
      move_to(upright_backward(at, az, c.width, c.height));
      text_angle(0);
      break;
  }
  OVTEXT(c.text);
}

/// Moves the anchor past the character just drawn, from `end`, its end on the line: to `end`
/// when the line bends away from the character's top, else to where the top corner meets the
/// line ahead. False when the line ended and the rest of the codes were drawn at `end`.
[[nodiscard]] bool advance(Walk& walk, const Character& c, Point end, std::size_t next) {
  const auto towards = [&] { return azimuth(end, walk.vertex()); };
  const auto distance = [&] {
    return std::hypot(walk.vertex().x - end.x, walk.vertex().y - end.y);
  };
  // Vertices nearer to `end` than this character's own advance are passed over, so the bend is not
  // judged on a shorter stretch: with advance 4, a vertex 3 away is skipped.
  while (distance() < c.advance) {
    if (walk.at_last_vertex()) {
      draw_rest(walk, next, end, walk.last);
      return false;
    }
    ++walk.k;
  }
  // `turn` is the angle from the line ahead round to the way back. After a character at azimuth 0,
  // a line going on at 0 gives 180 and one at 330 gives 210, so the next character starts at
  // `end`. One at 30 gives 150: the line bends towards the character's top, where the next
  // character would run into it.
  const double back = walk.last >= 180 ? walk.last - 180 : walk.last + 180;
  double turn = back - towards();
  if (turn < 0) turn += 360;
  if (turn >= 180) {
    walk.anchor = end;
    return true;
  }
  // The gentler bend, as 150 above, clears the top right corner; a turn of 90 or less, such as 60
  // for a line doubling back at 120, clears the top left one. The anchor must still be the
  // character's start here.
  const Point corner = turned(walk.anchor, walk.last, turn > 90 ? c.box[2] : 0, c.box[3]);
  Point onto = projected(corner, end, walk.vertex());
  // The vertex ahead must stay beyond the new anchor, so each vertex passed means projecting the
  // corner again onto the stretch towards the next one.
  while (!beyond(walk.vertex(), onto, azimuth(walk.anchor, walk.vertex()), true)) {
    if (walk.at_last_vertex()) {
      draw_rest(walk, next, end, walk.last);
      return false;
    }
    ++walk.k;
    onto = projected(corner, end, walk.vertex());
  }
  walk.anchor = onto;
  return true;
}

void walk_codes(Walk& walk) {
  for (std::size_t i = 0; i < walk.codes.size(); ++i) {
    const Character c = measure(walk.codes[i], walk.direction);
    const auto az = next_direction(walk, c.advance);
    if (!az) {
      const double rest_az = walk.k == 2   ? azimuth(walk.anchor, walk.given.back())
                             : walk.placed ? walk.last
                                           : azimuth(walk.anchor, walk.vertex());
      move_to(walk.anchor);
      draw_rest(walk, i, walk.anchor, rest_az);
      return;
    }
    place(walk, c, *az);
    // Set before `advance`, which reads it both for the bend and for text left over.
    walk.last = *az;
    walk.placed = true;
    // The rest begins at i + 1 because this code is already drawn; when no direction was found
    // above, code i itself is still to be drawn.
    if (!advance(walk, c, ahead(walk.anchor, *az, c.advance), i + 1)) return;
  }
}

[[nodiscard]] double smoothing_step(Reading reading) {
  const int units = static_cast<int>(std::lround(maps::VALMAP(5)));
  double scale = units == 2 || units == 3 ? maps::VALMAP(1) : 1.0;
  // A scale of zero or one that is not finite would spoil the division, so it counts as 1. Height
  // 0.5 with scale 0.25 gives a step of 2, or 1 for forward text.
  if (scale == 0 || !std::isfinite(scale)) scale = 1.0;
  const double step = VALOF(text_height_item) / scale;
  return reading == Reading::forward ? step * 0.5 : step;
}

/// Sets the codes along the line of three or more points, in one group of primitives.
void walk_line(std::span<const Point> line, std::string_view text, Reading reading,
               Direction direction) {
  GRPBEG();
  Walk walk;
  walk.reading = reading;
  walk.direction = direction;
  walk.outline = direction == Direction::upright &&
                 TXFCHK(static_cast<std::int32_t>(maps::VALCTX(font_item))) == 0;
  walk.drape = maps::ctxcmn().drape;
  walk.given = line;
  const auto smooth = SPLINE(line, smoothing_step(reading), most_smoothed_points);
  // A smoothed line with fewer points than the given one is dropped for the given one, so the walk
  // has three points or more either way.
  if (smooth && smooth->size() >= line.size()) {
    walk.line = *smooth;
  } else {
    walk.line.assign(line.begin(), line.end());
  }
  walk.codes = text::TXCODES(static_cast<std::int32_t>(text.size()), text);
  walk.anchor = walk.line.front();
  walk_codes(walk);
  GRPEND();
}

void draw_whole(Point at, std::string_view text) {
  move_to(at);
  labels::ANNZZZ(1);
  maps::CTEXT(text);
  labels::ANNZZZ(0);
}

void short_forward(std::span<const Point> line, std::string_view text) {
  // A single point has no direction, so the angle in force is kept.
  if (line.size() == 2) labels::CTXANG(static_cast<float>(azimuth(line[0], line[1])));
  draw_whole(line[0], text);
}

// Horizontal text comes here in its own order and is drawn as one string, turned half round about
// its upper right corner when there are two points. Stacked and upright text comes reversed and is
// placed code by code from the first point. A single point counts as azimuth 0 for these.
void short_backward(std::span<const Point> line, std::string_view text, Direction direction) {
  const double az = line.size() == 2 ? azimuth(line[0], line[1]) : 0;
  if (direction == Direction::horizontal) {
    if (line.size() == 1) return draw_whole(line[0], text);
    labels::CTXANG(0);
    const std::array<double, 4> box = labels::CTXENT(text);
    labels::CTXANG(static_cast<float>(az + 180));
    return draw_whole(turned(line[0], az, box[2], box[3]), text);
  }
  const std::vector<std::int32_t> codes =
      text::TXCODES(static_cast<std::int32_t>(text.size()), text);
  Point at = line[0];
  text_angle(direction == Direction::stacked ? az + 270 : 0);
  BTXPLTV(codes, az, at, direction == Direction::stacked ? Stand::stacked : Stand::upright);
}

/// The line plotters' frame: the position code 1 meanwhile, every map canvas, annotation put once.
void plot_on_canvases(std::string_view text, std::span<const Point> line,
                      const std::function<void()>& pass) {
  // Read before CTXPOS(1) replaces it, and put back as a whole number after the last pass.
  const float position = maps::VALCTX(position_item);
  maps::CTXPOS(1);
  std::vector<double> xy;
  xy.reserve(2 * line.size());
  for (const Point& p : line)
    xy.insert(xy.end(), {p.x, p.y});
  repeat_on_map_canvases(Repetition::line, [&](bool hand_over) {
    if (hand_over) labels::ANNPUT(text, xy);
    pass();
  });
  maps::CTXPOS(static_cast<int>(position));
}

// Checked before any state is changed; the code further down takes the line's first point without
// testing for one.
[[nodiscard]] bool drawable(std::string_view text, std::span<const Point> line) {
  return !line.empty() && !text.empty() && maps::ctxcmn().current_kind != -1;
}

}  // namespace

double text_azimuth(Point from, Point to) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  if (dx == 0 && dy == 0) return 0;
  // The absolute differences give an angle in the first quadrant, which the signs then mirror into
  // place: (-1, -1) goes from about 45 to 135 and then to 225.
  double value = std::atan2(std::abs(dy), std::abs(dx)) * degrees_per_radian;
  if (dx < 0) value = 180 - value;
  if (dy < 0) value = 360 - value;
  return value;
}

void TXTPLT(std::string_view text, std::span<const Point> line) {
  text = without_trailing_blanks(text);
  if (!drawable(text, line)) return;
  // Read once, ahead of the passes, so each canvas gets the same direction.
  const Direction direction = direction_mode();
  plot_on_canvases(text, line, [&] {
    if (line.size() <= 2) return short_forward(line, text);
    walk_line(line, text, Reading::forward, direction);
  });
}

void BTXPLT(std::string_view text, std::span<const Point> line) {
  text = without_trailing_blanks(text);
  if (!drawable(text, line)) return;
  const Direction direction = direction_mode();
  std::string working(text);
  // Placing starts at the line's first point, where backward text ends, so "ABC" is placed as C,
  // B, A. Horizontal text on one or two points is drawn as a whole and keeps its order.
  if (line.size() > 2 || direction != Direction::horizontal)
    std::reverse(working.begin(), working.end());
  plot_on_canvases(working, line, [&] {
    if (line.size() <= 2) return short_backward(line, working, direction);
    walk_line(line, working, Reading::backward, direction);
  });
}

void BTXPLTV(std::span<const std::int32_t> codes, double angle, Point& at, Stand stand) {
  const double r = angle / degrees_per_radian;
  // The caller sets the text angle beforehand; nothing here turns the text. The pen goes to an
  // offset spot for each character, while `at` moves only along the angle, so the offsets do not
  // add up. An upright box 2 wide with character spacing 1.5 moves `at` by 3.
  for (const std::int32_t code : codes) {
    const std::string character = labels::TXCHARS(std::span(&code, 1));
    const std::array<double, 4> box = labels::CTXENT(character);
    double advance = 0;
    if (stand == Stand::upright) {
      const double w = box[2] - box[0];
      advance = (box[2] - box[0]) * VALOF(character_spacing_item);
      move_to(upright_backward(at, angle, w, box[3] - box[1]));
    } else {
      move_to(turned(at, angle, box[0], box[3]));
      advance = (box[3] - box[1]) * VALOF(line_spacing_item);
    }
    text::TEXT(static_cast<std::int32_t>(character.size()), character);
    at.x += advance * std::cos(r);
    at.y += advance * std::sin(r);
  }
}

}  // namespace zor::drawing::annotation
