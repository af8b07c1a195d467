/*
 * Turns glyphs into device-space loops, boxes and bitmaps, and whole strings into surrounding
 * polygons. For an outline, a code is mapped and selected through the engine, the glyph's contours
 * are sorted into outer loops and holes, and each is written in a fixed direction. Character boxes
 * are measured from those loops, and the polygon code joins the boxes of a string laid out at
 * angle 0 before turning the result. Bitmaps take a separate path with optional emboldening. The
 * engine's form and angle are changed for a selection or layout and then put back, since other
 * calls share them.
 */
#include "fonts/text_engine/glyph_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <ranges>

#include "fonts/manager/font_manager.h"
#include "fonts/text_engine/engine.h"
#include "platform/vkbase/messages.h"

namespace zor::fonts {

namespace {

/// One contour of a glyph's outline record, as the loop ordering sees it.
struct SourceLoop {
  // Points into the outline record and is valid as long as that record is.
  const OutlineContour* contour = nullptr;
  double area = 0;  // twice the signed area, without the closing edge
  bool outer = false;
  OutlinePoint test;  // a hole's first point
};

std::span<const OutlinePoint> points_of(const OutlineRecord& r, const OutlineContour& c) {
  return std::span(r.points).subspan(static_cast<std::size_t>(c.first_point),
                                     static_cast<std::size_t>(c.point_count));
}

std::span<const Segment> segments_of(const OutlineRecord& r, const OutlineContour& c) {
  return std::span(r.segments)
      .subspan(static_cast<std::size_t>(c.first_segment),
               static_cast<std::size_t>(c.segment_count));
}

// Sums (x1 - x0)(y1 + y0) along the points. With y upwards, clockwise loops come out positive:
// (0,0), (0,2), (2,2), (2,0) gives 8, twice the area. The contour must have a point, as the first
// is kept for the nesting test.
SourceLoop classify(const OutlineRecord& record, const OutlineContour& contour) {
  const auto p = points_of(record, contour);
  double s = 0;
  for (std::size_t u = 0; u + 1 < p.size(); ++u)
    s += (static_cast<double>(p[u + 1].x) - p[u].x) * (static_cast<double>(p[u + 1].y) + p[u].y);
  const int orientation = s >= 0 ? 0 : 1;
  // A loop is outer when its measured direction agrees with the contour's own orientation mark,
  // and a hole when the two differ.
  const bool outer = (contour.orientation != 0 && orientation == 1) ||
                     (contour.orientation == 0 && orientation == 0);
  return {&contour, s, outer, p.front()};
}

/// Whether `point` lies inside the loop `outer`, by the crossings of a ray to the right.
bool inside(const OutlineRecord& record, const SourceLoop& outer, OutlinePoint point) {
  const auto p = points_of(record, *outer.contour);
  bool odd = false;
  const double x0 = point.x, y0 = point.y;
  // Starts with the edge from the last point to the first, so the loop is closed here even if its
  // points are not.
  for (std::size_t k = 0, l = p.size() - 1; k < p.size(); l = k++) {
    const double yk = p[k].y, yl = p[l].y, xk = p[k].x, xl = p[l].x;
    // An edge counts when its ends lie on different sides of y0, with a point at y0 itself taken
    // as below. Horizontal edges therefore drop out and the divisor is not 0. For a square from 0
    // to 4 and the point (1, 1), just the side at x = 4 is crossed, so the point is inside.
    if ((yk > y0) != (yl > y0) && (xl - xk) * (y0 - yk) / (yl - yk) + xk > x0) odd = !odd;
  }
  return odd;
}

/// For each loop, how many loops it is larger than (by |S|; of equal ones the later gains).
std::vector<int> area_ranks(const std::vector<SourceLoop>& loops) {
  std::vector<int> rank(loops.size(), 0);
  for (std::size_t j = 0; j < loops.size(); ++j) {
    for (std::size_t k = j + 1; k < loops.size(); ++k)
      ++rank[std::abs(loops[j].area) > std::abs(loops[k].area) ? j : k];
  }
  return rank;
}

/// Outer loops from the smallest up, each followed by the holes inside it; holes inside none
/// at the end.
std::vector<std::size_t> nested_order(const OutlineRecord& record,
                                      const std::vector<SourceLoop>& loops) {
  const std::vector<int> rank = area_ranks(loops);
  std::vector<std::size_t> outers;
  for (std::size_t i = 0; i < loops.size(); ++i)
    if (loops[i].outer) outers.push_back(i);
  // Smallest first, so that a hole lying inside two nested outer loops goes to the inner one. Were
  // the large loop taken first, it would claim the hole.
  std::stable_sort(outers.begin(), outers.end(),
                   [&](std::size_t a, std::size_t b) { return rank[a] < rank[b]; });
  std::vector<bool> placed(loops.size(), false);
  std::vector<std::size_t> order;
  for (const std::size_t o : outers) {
    order.push_back(o);
    for (std::size_t h = 0; h < loops.size(); ++h) {
      // Decided by the hole's first point alone. `placed` keeps a hole from being listed again
      // under a larger outer loop.
      if (loops[h].outer || placed[h] || !inside(record, loops[o], loops[h].test)) continue;
      placed[h] = true;
      order.push_back(h);
    }
  }
  for (std::size_t h = 0; h < loops.size(); ++h)
    if (!loops[h].outer && !placed[h]) order.push_back(h);
  return order;
}

/// The order of output: outer loops, each followed by the holes inside it.
std::vector<std::size_t> loop_order(const OutlineRecord& record,
                                    const std::vector<SourceLoop>& loops) {
  const std::size_t n = loops.size();
  const auto is_outer = [](const SourceLoop& l) { return l.outer; };
  const auto outer_count = static_cast<std::size_t>(std::ranges::count_if(loops, is_outer));
  // The inside tests matter just when there are several outer loops and at least one hole to share
  // out; with a single outer loop the holes go to it anyway.
  if (n >= 3 && outer_count >= 2 && outer_count < n) return nested_order(record, loops);
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i)
    order[i] = i;
  // Few loops: stored order, but an outer loop first.
  if (n > 0 && !loops[0].outer && outer_count > 0 && outer_count < n) {
    const auto first_outer =
        static_cast<std::size_t>(std::ranges::find_if(loops, is_outer) - loops.begin());
    // gtx_char_outline adds holes to the loop before them, so an outer loop has to lead: hole,
    // hole, outer becomes outer, hole, hole.
    std::swap(order[0], order[first_outer]);
  }
  return order;
}

/// Appends a loop, reversed when it runs the other way than `wanted`.
void write_loop(Loop& out, const OutlineRecord& record, const SourceLoop& loop, int wanted,
                double x, double y) {
  const auto p = points_of(record, *loop.contour);
  const auto s = segments_of(record, *loop.contour);
  // The same sign rule as in classify, so `wanted` 0 and 1 mean the directions measured there.
  const int orientation = loop.area >= 0 ? 0 : 1;
  const auto device = [&](const OutlinePoint& q) {
    // Glyph units are divided by the record's units per device unit and then moved to the
    // character's position.
    return LoopPoint{static_cast<float>(x + static_cast<double>(q.x) / record.x_unit),
                     static_cast<float>(y + static_cast<double>(q.y) / record.y_unit)};
  };
  if (orientation == wanted) {
    for (const auto& q : p)
      out.points.push_back(device(q));
    for (const Segment t : s)
      out.segments.push_back(static_cast<std::int16_t>(t));
    return;
  }
  for (const OutlinePoint& q : p | std::views::reverse)
    out.points.push_back(device(q));
  // Keeps front() and the countdown below off an empty list, where size() - 1 would wrap round.
  if (s.empty()) return;
  // The first segment stays in front and the others are reversed behind it: a, b, c, d becomes a,
  // d, c, b.
  out.segments.push_back(static_cast<std::int16_t>(s.front()));
  for (std::size_t i = s.size() - 1; i >= 1; --i)
    out.segments.push_back(static_cast<std::int16_t>(s[i]));
}

/// The member of `code` selected in `form`, for the length of a call.
struct Selected {
  MappedCode mapped;
  CharResult got;
};

}  // namespace

// Forms 0, 1 and 2 ask for lines, quadratic and curves; adding 10 keeps holes as loops of their
// own. Form 12 is thus curves with separate holes. A glyph number below 1 returns an empty result
// before the form is even checked.
CharOutline gtx_char_outline(int form, std::uint32_t code, double x, double y) {
  const bool separate = form >= 10;
  if (separate) form -= 10;
  const MappedCode mapped = gtx_map_code(code);
  if (mapped.glyph < 1) return {};
  if (form < 0 || form > 2) return {1, {}};
  const EngineForm kept = gtx_output_form();
  // gtx_select_font copies the form into the font specification, so it needs to be set just around
  // that call. Restoring it at once covers the returns below.
  gtx_set_output_form(static_cast<EngineForm>(form + 1));
  // Selected with the text angle included, so a caller that wants upright outlines has to set the
  // angle to 0 first.
  static_cast<void>(gtx_select_font(mapped.member, false));
  gtx_set_output_form(kept);
  if (gtx_blank_escapement(mapped.glyph)) return {2, {}};
  const auto got = fm_get_char(static_cast<std::uint16_t>(mapped.glyph), 0);
  if ((got.status != FontStatus::ok && got.status != FontStatus::no_contours) || !got.glyph ||
      !got.glyph->outline) {
    return {2, {}};
  }
  const OutlineRecord& record = *got.glyph->outline;
  // Checked before any loop is built, so a glyph over the limit yields a message and status 4 but
  // no partial outline.
  if (record.contours.size() > max_loops) {
    NONFTL("Symbol %1% contains more than maximum of %2% closed loops", mapped.glyph,
           static_cast<int>(max_loops));
    return {4, {}};
  }
  std::vector<SourceLoop> loops;
  // Contours without points are left out because classify reads the first point.
  for (const OutlineContour& contour : record.contours)
    if (contour.point_count > 0) loops.push_back(classify(record, contour));  // one-point loops too
  CharOutline out;
  for (const std::size_t i : loop_order(record, loops)) {
    const SourceLoop& loop = loops[i];
    // A hole joins the loop before it unless holes are kept separate. When nothing has been
    // written yet, even a hole opens a loop, as there is none to join.
    const bool starts = loop.outer || separate || out.loops.empty();
    if (starts) out.loops.emplace_back();
    Loop& current = out.loops.back();
    // Outer loops are written in direction 0 and holes in direction 1, so the two run opposite
    // ways.
    write_loop(current, record, loop, loop.outer ? 0 : 1, x, y);
    if (!starts && !loop.outer) {
      // Leads back to the first point of the outer loop after each joined hole, making one
      // continuous path. An outer loop of four points with two holes of four has 4 + 5 + 5 = 14
      // points.
      current.points.push_back(current.points.front());
      current.segments.push_back(0);
    }
  }
  return out;
}

// Status -1 marks a code mapped to glyph 0; 1 marks a blank, a failed outline or one without
// points.
CharBox gtx_char_box(std::uint32_t code, double x, double y) {
  const MappedCode mapped = gtx_map_code(code);
  if (mapped.glyph == 0) return {-1};
  if (gtx_blank_escapement(mapped.glyph)) return {1};
  // Form 0 gives straight lines, whose points bound the shape; control points of curves could lie
  // outside it.
  const CharOutline outline = gtx_char_outline(0, code, x, y);
  if (outline.status != 0) return {1};
  CharBox box;
  for (const Loop& loop : outline.loops) {
    for (const LoopPoint& p : loop.points) {
      box.x_min = std::min(box.x_min, double{p.x}), box.x_max = std::max(box.x_max, double{p.x});
      box.y_min = std::min(box.y_min, double{p.y}), box.y_max = std::max(box.y_max, double{p.y});
    }
  }
  // A single point is enough to bring x_min down to x_max or below, so a box still the wrong way
  // round has taken in none.
  if (box.x_min > box.x_max) return {1};
  return box;
}

// Fetches the character as a bitmap at the given position and emboldens it by |bold| pixels. A
// positive value grows the set bits, a negative one the clear bits.
CharMetrics gtx_char_metrics(std::uint32_t code, double x, double y, std::int32_t bold) {
  CharMetrics out;
  const MappedCode mapped = gtx_map_code(code);
  if (mapped.glyph <= 0) return out;
  const EngineForm kept = gtx_output_form();
  gtx_set_output_form(EngineForm::bitmap);
  static_cast<void>(gtx_select_font(mapped.member, false));
  gtx_set_output_form(kept);
  if (gtx_blank_escapement(mapped.glyph)) return {-1};
  const auto got = fm_get_char(static_cast<std::uint16_t>(mapped.glyph), 0);
  if ((got.status != FontStatus::ok && got.status != FontStatus::no_contours) || !got.glyph ||
      !got.glyph->bitmap) {
    return {2};
  }
  const BitmapRecord& glyph = *got.glyph->bitmap;
  const GlyphMetrics& m = glyph.metrics;
  // Rows are whole bytes, so the width in pixels is eight times the row bytes and includes unused
  // columns at the right.
  if (bitmap_init(out.bitmap, m.row_bytes * 8, m.rows, 2) != 0) return {3};
  // A copy: the cached rows go when the next character is made.
  std::copy_n(glyph.rows.begin(), std::min(glyph.rows.size(), out.bitmap.pixels.size()),
              out.bitmap.pixels.begin());
  // Origins come in sixteenths of a pixel: 24 stands for 1.5.
  out.x = static_cast<float>(m.x_origin / 16.0 + x);
  out.y = static_cast<float>(m.y_origin / 16.0 + y);
  out.left = m.left_indent;
  // What is left of the row beside indent and ink: 4 bytes, indent 3 and black width 20 leave 32 -
  // 3 - 20 = 9.
  out.right = m.row_bytes * 8 - m.left_indent - m.black_width;
  out.top = m.top_indent;
  out.bottom = m.rows - m.top_indent - m.black_depth;
  if (bold == 0) return out;
  const int n = std::abs(bold);
  // Goes in as the margins present now and is read afterwards as the columns and rows added on
  // each side.
  Margins added{out.left, out.right, out.top, out.bottom};
  const int padded = bitmap_pad(out.bitmap, Ink::set_bits, n, added);
  if (padded == 1) {
    out.status = 4;
    return out;
  }
  // Margins wide enough already: embolden in place of the ones there are.
  if (padded == -1) added = {};
  if (bitmap_bold(out.bitmap, bold > 0 ? Ink::set_bits : Ink::clear_bits, n) != 0) {
    out.status = 5;
    return out;
  }
  // The added margins move the bitmap's corner left and up, which keeps the ink in place: 3
  // columns and 2 rows change x by -3 and y by +2.
  out.x -= static_cast<float>(added.left);
  out.y += static_cast<float>(added.top);
  out.left += added.left, out.right += added.right;
  out.top += added.top, out.bottom += added.bottom;
  return out;
}

namespace {

struct Point {
  double x = 0, y = 0;
};

// Four parallel lists, indexed by the character's place in the string.
struct Boxes {
  std::vector<double> x_min, y_min, x_max, y_max;
};

/// The points of a stepped outline and the notch mark it shares between its steps.
struct Outline {
  std::vector<Point> p;
  // Set when a walk back stops at a point that sticks out beyond the new box, and cleared by the
  // step that deals with it.
  bool notch = false;

  void add(double x, double y) { p.push_back({x, y}); }
  [[nodiscard]] const Point& last() const { return p.back(); }
  /// The last two points both take the larger of their y values.
  void level_last_two() {
    // Needs at least two points.
    const double top = std::max(p[p.size() - 1].y, p[p.size() - 2].y);
    p[p.size() - 1].y = p[p.size() - 2].y = top;
  }
};

/// Up to the top of `d`, a character taller than the one before it.
void climb_to(Outline& o, const Boxes& b, std::size_t d) {
  // The first point always stays, so the outline never empties.
  while (o.p.size() > 1 && o.last().x > b.x_min[d]) {
    if (o.last().y > b.y_max[d]) {
      o.notch = true;
      break;
    }
    o.p.pop_back();
  }
  const Point last = o.last();
  if (last.x == b.x_min[d]) {
    if (last.y != b.y_max[d]) o.add(last.x, b.y_max[d]);
    o.add(b.x_max[d], b.y_max[d]);
  } else if (o.notch) {
    o.add(last.x, b.y_max[d]);
    o.notch = false;
  } else {
    o.add(b.x_min[d], last.y);
    o.add(b.x_min[d], b.y_max[d]);
    o.add(b.x_max[d], b.y_max[d]);
  }
}

/// Down to the bottom of `c`, walking back, where the character before it stands higher.
void descend_to(Outline& o, const Boxes& b, std::size_t c, std::size_t d) {
  if (!(o.last().x > b.x_min[c])) return;
  while (o.p.size() > 1 && o.last().x < b.x_max[c]) {
    if (o.last().y < b.y_min[c]) {
      o.notch = true;
      break;
    }
    o.p.pop_back();
  }
  const Point last = o.last();
  if (last.x == b.x_max[c] || o.notch) {
    if (last.y != b.y_min[c]) o.add(last.x, b.y_min[c]);
    o.notch = false;
  } else {
    o.add(b.x_max[c], last.y);
    o.add(b.x_max[c], b.y_min[c]);
  }
  o.add(b.x_min[c], b.y_min[c]);
  o.add(b.x_min[c], b.y_min[d]);
}

/// The stepped outline of horizontal text: along the tops, back along the bottoms.
std::vector<Point> stepped_across(const Boxes& b, const std::vector<std::size_t>& seq, double h) {
  Outline o;
  const std::size_t c0 = seq.front(), z = seq.back();
  o.add(b.x_min[c0], b.y_min[c0]);
  o.add(b.x_min[c0], b.y_max[c0]);
  for (std::size_t j = 0; j + 1 < seq.size(); ++j) {
    const std::size_t c = seq[j], d = seq[j + 1];
    if (std::abs(b.y_max[c] - b.y_max[d]) < h) continue;
    if (b.y_max[d] < b.y_max[c]) {
      // A lower neighbour begins at the right edge of the higher box, so the higher one stays
      // covered in full.
      o.add(b.x_max[c], b.y_max[c]);
      o.add(b.x_max[c], b.y_max[d]);
    } else {
      climb_to(o, b, d);
    }
  }
  o.add(b.x_max[z], b.y_max[z]);
  // Small differences were skipped, so the closing edge could slope. Tops 10 and 10.3 with h 0.5
  // are both drawn at 10.3, the higher, so that neither box is cut.
  o.level_last_two();
  o.add(b.x_max[z], b.y_min[z]);
  for (std::size_t j = seq.size() - 1; j >= 1; --j) {
    const std::size_t c = seq[j], d = seq[j - 1];
    if (std::abs(b.y_min[c] - b.y_min[d]) < h) continue;
    if (b.y_min[d] < b.y_min[c]) {
      // The deeper box before reaches under this one where they overlap: step down where it
      // ends, not where this one starts, or its corner would be left out.
      const double step = std::max(b.x_min[c], b.x_max[d]);
      o.add(step, b.y_min[c]);
      o.add(step, b.y_min[d]);
    } else {
      descend_to(o, b, c, d);
    }
  }
  if (o.p[o.p.size() - 1].x != o.p[o.p.size() - 2].x) o.level_last_two();
  // Repeats the first point to close the polygon.
  o.p.push_back(o.p.front());
  return o.p;
}

/// The stepped outline of vertical text: down the right side, back up the left.
std::vector<Point> stepped_down(const Boxes& b, const std::vector<std::size_t>& seq, double h) {
  std::vector<Point> p;
  const std::size_t c0 = seq.front(), z = seq.back();
  p.push_back({b.x_min[c0], b.y_max[c0]});
  p.push_back({b.x_max[c0], b.y_max[c0]});
  for (std::size_t j = 0; j + 1 < seq.size(); ++j) {
    const std::size_t c = seq[j], d = seq[j + 1];
    if (std::abs(b.x_max[c] - b.x_max[d]) < h) continue;
    // The step is put where the wider box stays whole: at the bottom of c when the next box is
    // narrower, at the top of d when it is wider. Right edges 10 and then 14, with the top of d at
    // 18, give (10, 18) and (14, 18).
    const double y = b.x_max[d] < b.x_max[c] ? b.y_min[c] : b.y_max[d];
    p.push_back({b.x_max[c], y});
    p.push_back({b.x_max[d], y});
  }
  p.push_back({b.x_max[z], b.y_min[z]});
  p.push_back({b.x_min[z], b.y_min[z]});
  for (std::size_t j = seq.size() - 1; j >= 1; --j) {
    const std::size_t c = seq[j], d = seq[j - 1];
    if (std::abs(b.x_min[c] - b.x_min[d]) < h) continue;
    // The same rule going up the left side, where d is now the box above c.
    const double y = b.x_min[d] <= b.x_min[c] ? b.y_min[d] : b.y_max[c];
    p.push_back({b.x_min[c], y});
    p.push_back({b.x_min[d], y});
  }
  p.push_back(p.front());
  return p;
}

}  // namespace

namespace {

/// The box of each character widened by `margin`; one without a box of its own takes its
/// neighbour's. None when no character has a box.
std::optional<Boxes> character_boxes(std::span<const std::uint32_t> codes, const Advances& at,
                                     double margin, std::vector<bool>& own) {
  const std::size_t n = codes.size();
  Boxes b;
  b.x_min.resize(n), b.y_min.resize(n), b.x_max.resize(n), b.y_max.resize(n);
  own.assign(n, false);
  std::optional<std::size_t> first;
  for (std::size_t i = 0; i < n; ++i) {
    const CharBox box = gtx_char_box(codes[i], at.x[i], at.y[i]);
    if (box.status != 0) continue;
    own[i] = true;
    if (!first) first = i;
    b.x_min[i] = box.x_min - margin, b.y_min[i] = box.y_min - margin;
    b.x_max[i] = box.x_max + margin, b.y_max[i] = box.y_max + margin;
  }
  if (!first) return std::nullopt;
  for (std::size_t i = 0; i < n; ++i) {
    if (own[i]) continue;
    // Characters before the first real box take that box; later ones take their predecessor's,
    // which is already filled because the loop runs upwards. A space between two letters thus
    // follows the first letter and causes no step of its own.
    const std::size_t from = i < *first ? *first : i - 1;
    b.x_min[i] = b.x_min[from], b.y_min[i] = b.y_min[from];
    b.x_max[i] = b.x_max[from], b.y_max[i] = b.y_max[from];
  }
  return b;
}

// Needs at least one own box, which character_boxes ensures by returning none otherwise. Gives
// five points, clockwise from the lower left, the last equal to the first.
std::vector<Point> rectangle_around(const Boxes& b, const std::vector<bool>& own) {
  double x_min = 1e9, y_min = 1e9, x_max = -1e9, y_max = -1e9;
  for (std::size_t i = 0; i < own.size(); ++i) {
    if (!own[i]) continue;
    x_min = std::min(x_min, b.x_min[i]), y_min = std::min(y_min, b.y_min[i]);
    x_max = std::max(x_max, b.x_max[i]), y_max = std::max(y_max, b.y_max[i]);
  }
  return {{x_min, y_min}, {x_min, y_max}, {x_max, y_max}, {x_max, y_min}, {x_min, y_min}};
}

/// The text angle set to 0 for the length of a call.
class Unturned {
 public:
  // angle_ is read before set(0) replaces the angle in the shared state.
  Unturned() : angle_(gtx_get_state().angle) { set(0); }
  Unturned(const Unturned&) = delete;
  Unturned& operator=(const Unturned&) = delete;
  ~Unturned() { set(angle_); }
  [[nodiscard]] double angle() const { return angle_; }

 private:
  static void set(float angle) {
    // Reads the state afresh and changes the angle alone, so a zero size that font selection
    // turned into 1 in the meantime survives the restoring.
    TextState state = gtx_get_state();
    state.angle = angle;
    gtx_set_state(state);
  }
  float angle_;
};

}  // namespace

// Works on upright text first, because the boxes are parallel to the axes and would not fit turned
// characters, and turns the finished polygon at the end. Status 1 means the layout failed, -1 that
// no character has a box.
Polygon gtx_text_polygons(std::span<const std::uint32_t> codes, double fit_length, double x0,
                          double y0, bool stepped, double margin) {
  std::vector<bool> own;
  std::optional<Boxes> boxes;
  double angle = 0;
  {
    // Covers both the layout and the character boxes, as gtx_char_outline passes the angle to the
    // font manager too. The block ends before the polygon is built, and the early return restores
    // the angle as well.
    const Unturned unturned;
    angle = unturned.angle();
    const Advances at = gtx_text_advances(codes, fit_length, x0, y0);
    if (at.status != 0) return {1, {}, {}};
    boxes = character_boxes(codes, at, margin, own);
  }
  if (!boxes) return {-1, {}, {}};
  const int direction = gtx_get_state().direction;
  std::vector<Point> points;
  if (!stepped) {
    points = rectangle_around(*boxes, own);
  } else {
    std::vector<std::size_t> seq(codes.size());
    // Leftward and upward text is taken from its end, so the outline functions see characters from
    // left to right or from top to bottom.
    const bool backwards = direction == 1 || direction == 3;
    for (std::size_t i = 0; i < seq.size(); ++i)
      seq[i] = backwards ? seq.size() - 1 - i : i;
    // Differences under half the margin are not worth a step: a margin of 4 ignores those below 2.
    points = direction <= 1 ? stepped_across(*boxes, seq, margin / 2)
                            : stepped_down(*boxes, seq, margin / 2);
  }
  Polygon out;
  const double c = std::cos(angle), s = std::sin(angle);
  for (const Point& p : points) {
    const bool turned = angle != 0;
    // A counter-clockwise turn about the text origin: at a quarter turn a point 10 to the right of
    // it ends 10 above. Angle 0 passes the points through unchanged.
    out.x.push_back(turned ? x0 + (p.x - x0) * c - (p.y - y0) * s : p.x);
    out.y.push_back(turned ? y0 + (p.x - x0) * s + (p.y - y0) * c : p.y);
  }
  return out;
}

}  // namespace zor::fonts
