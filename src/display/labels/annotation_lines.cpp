/*
 * Works out the area an annotation's text covers along its points, without drawing it. ANNCPL sets
 * up a scratch text symbol and passes its sizes to annotation_footprint, which splits the note
 * with parts_of and runs add_part on the parts that have at least two points. There a baseline is
 * placed, fitted to the text width and offset by the text height to give the opposite edge. The
 * measuring callback reads the current text symbol, so the scratch symbol has to stay current
 * until the footprint is finished.
 */
#include "display/labels/annotation_lines.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "display/kernel/entry.h"
#include "display/labels/text_boxes.h"
#include "display/labels/text_symbols.h"
#include "display/maps/maps.h"
#include "display/maps/symbol_table_edits.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/text_engine.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/features/line_placement.h"
#include "platform/vkfeat/features/offset_lines.h"

namespace zor::drawing::labels {
namespace {

constexpr double degrees_per_radian = 57.29578;
// Below this length a segment is taken to have no direction, which also keeps the divisions by
// segment length away from zero.
constexpr double tiny = 1e-8;
constexpr std::size_t most_points = 520;
constexpr std::size_t most_smoothed = 500;
constexpr std::size_t most_characters = 320;
constexpr double body_share = 0.66;

using Line = std::vector<Point>;

/// The baseline's offset from its line, the alignment along it and the horizontal offset.
struct Placement {
  double offset = 0;  ///< Up from the line in its direction.
  int align = -1;     ///< -1 from the start, 0 centred, 1 from the end.
  double along = 0;
};

// Codes 1 to 9 form a grid: the row, (code - 1) / 3, picks the offset and the column, (code - 1) %
// 3 - 1, the alignment. Code 6 gives row 1 and align 1, so -body / 2 from the line's end. Codes 10
// to 12 take the same three offsets from the start without a shift; other codes use the first row
// at the start.
[[nodiscard]] Placement placement_of(int code, const Annotation& note, double body) {
  const double yo = note.offset_x;  // across the line
  const double xo = note.offset_y;  // along it
  // By row: on the line, centred on it, below it.
  const std::array<double, 3> offsets{yo, -body / 2, -(yo + body)};
  if (code >= 1 && code <= 9)
    return {offsets[static_cast<std::size_t>((code - 1) / 3)], (code - 1) % 3 - 1, xo};
  if (code >= 10 && code <= 12) return {offsets[static_cast<std::size_t>(code - 10)], -1, 0};
  return {yo, -1, xo};
}

[[nodiscard]] Line offset(std::span<const Point> line, double d) {
  return OFFGEN(line, -1.0, d, 0.01).points;
}

/// The baseline of text `w` long on the placement line by the alignment.
[[nodiscard]] Line aligned(const Line& line, const Placement& p, double w, double& d) {
  if (line.size() < 2) return line;
  // Starts at a point found along the line and goes on from vertex at.before. A before of 0 leaves
  // a single point, which reach() later stretches to the text width.
  const auto from_vertex = [&](const PointAlong& at) {
    Line out{at.point};
    if (at.before != 0)
      out.insert(out.end(), line.begin() + static_cast<std::ptrdiff_t>(at.before), line.end());
    return out;
  };
  if (p.align < 0) return p.along != 0 ? from_vertex(ALONG(line, p.along)) : line;
  if (p.align == 0) {
    // Half the slack goes in front of the text: on a line of 10, text 4 long starts 3 along it.
    // With a line of 4 and text 10 long, s is -3, so a new first point is set 3 from line[0] and
    // reach() adds what is still missing at the far end.
    const double s = (line_length(line) - w) / 2;
    if (s >= 0) return from_vertex(ALONG(line, s));
    const double a = AZMUTH(line[1], line[0]) / degrees_per_radian;
    Line out{{line[0].x - s * std::cos(a), line[0].y - s * std::sin(a)}};
    out.insert(out.end(), line.begin(), line.end());
    return out;
  }
  // Text set from the end walks the line backwards, which swaps its left and right sides. Changing
  // the sign of d keeps the baseline on the intended side; add_part flips the rise for the same
  // reason.
  d = -d;
  Line out;
  std::size_t last = line.size();
  if (p.along != 0) {
    const PointAlong at = ALONG(line, -p.along);
    out.push_back(at.point);
    last = at.before;
  }
  // After a shift, last is at.before, which drops the vertices beyond the new starting point. The
  // counter runs one above the index so that an unsigned value can stop at 0.
  for (std::size_t i = last; i > 0; --i)
    out.push_back(line[i - 1]);
  return out;
}

void cut_at(Line& baseline, double w) {
  // Written as a negation so that NaN is turned away together with zero and negative widths.
  if (!(w > 0)) return;
  const PointAlong at = ALONG(baseline, w);
  if (at.before == 0) return;
  baseline.resize(at.before);
  baseline.push_back(at.point);
}

/// Lengthens the last segment, or makes a line of a point, so that it is at least `w` long.
void reach(Line& baseline, double w) {
  if (baseline.empty()) return;
  const double length = line_length(baseline);
  if (!(w > length)) return;
  // A line without length gives no direction to follow, so the text is laid level. Past this test
  // there are at least two points, which the size() - 2 below relies on.
  if (length < tiny) {
    baseline = {baseline[0], {baseline[0].x + w, baseline[0].y}};
    return;
  }
  const double shortfall = w - length;
  Point& end = baseline.back();
  const Point before = baseline[baseline.size() - 2];
  const double segment = std::hypot(end.x - before.x, end.y - before.y);
  if (shortfall <= tiny || segment <= tiny) return;
  end = {end.x + (end.x - before.x) / segment * shortfall,
         end.y + (end.y - before.y) / segment * shortfall};
}

void extend(Point& end, Point from, double by) {
  const double segment = std::hypot(end.x - from.x, end.y - from.y);
  if (segment < tiny) {
    end.x += by;
    return;
  }
  end = {end.x + (end.x - from.x) / segment * by, end.y + (end.y - from.y) / segment * by};
}

// Covers the margin at the two ends of the text; add_part covers it below and above through d and
// rise.
void widen(Line& baseline, double margin) {
  if (margin == 0 || baseline.size() < 2) return;
  extend(baseline.front(), baseline[1], margin);
  extend(baseline.back(), baseline[baseline.size() - 2], margin);
}

struct PartText {
  std::string text;
  std::size_t first = 0;  ///< Of the part's points, from 0.
  std::size_t end = 0;    ///< One past its last point.
  int code = 1;
  // Set for a negative placement: add_part then drops the offset and the shift along the line but
  // keeps the alignment. A two-point part does not read it.
  bool zeroed = false;
};

/// The baseline of a two-point part: level, anchored at its second point.
[[nodiscard]] Line two_point_baseline(const PartText& part, const Annotation& note, Point q,
                                      std::array<double, 2> size, double margin) {
  const double w = size[0];
  const double t = size[1];
  // The column is 1 for text starting at q, 2 for centred and 0 for text ending there. Code 5
  // gives column 2 and row 1: with w = 6, t = 2, margin 1 and q = (10, 10), the baseline runs from
  // (6, 8) to (14, 8).
  int column = part.code % 3;
  int row = (part.code - 1) / 3;
  if (part.code >= 10 && part.code <= 12) {
    column = 1;
    row = part.code - 10;
  } else if (part.code < 1 || part.code > 12) {
    column = 1;
    row = 0;
  }
  const double xo = note.offset_y;
  const double yo = note.offset_x;
  const double dx = column == 1 ? -xo : column == 2 ? w / 2 : w + xo;
  const double dy = row == 0 ? -yo : row == 1 ? t / 2 : t + yo;
  const Point start{q.x - dx - margin, q.y - dy - margin};
  return {start, {start.x + w + 2 * margin, start.y}};
}

/// The outline of one part: its first baseline point, its top line, its baseline backwards.
void add_part(const PartText& part, const Annotation& note, double margin, const PartMeasure& m,
              Line& outline, Line& starts) {
  const std::span<const Point> points(note.points.data() + part.first, part.end - part.first);
  const std::array<double, 2> size = m.text_size(part.text);
  const double w = size[0];
  Line baseline;
  // The baseline sits one margin lower and the rise gains two, so height 2 with margin 0.5 spans
  // 3, from 0.5 below the text to 0.5 above it.
  double rise = m.height + 2 * margin;
  if (points.size() == 2) {
    baseline = two_point_baseline(part, note, points[1], size, margin);
  } else {
    Placement p = placement_of(part.code, note, m.body);
    if (part.zeroed) p = {.offset = 0, .align = p.align, .along = 0};
    double d = p.offset - margin;
    const Line line = part.code > 9 && m.height > 0 ? ANNPLA(points, part.text) : ANNFLP(points);
    baseline = aligned(line, p, w, d);
    if (const auto smooth = SPLINE(baseline, m.tolerance, most_smoothed);
        smooth && smooth->size() > baseline.size())
      baseline = *smooth;
    // Offsetting a bent line changes its length, so reach() runs after the offset to restore the
    // text width. The margin is added last, or the fitting would count it as room for text.
    cut_at(baseline, w);
    if (std::fabs(d) > 0.01) baseline = offset(baseline, d);
    reach(baseline, w);
    widen(baseline, margin);
    if (p.align > 0) rise = -rise;
  }
  if (baseline.empty()) return;
  // The ring goes up to the top line, along it and back down the baseline, ending where it began:
  // A, A', B', B, A for a baseline from A to B.
  const Line top = offset(baseline, rise);
  starts.push_back(baseline.front());
  outline.push_back(baseline.front());
  outline.insert(outline.end(), top.begin(), top.end());
  outline.insert(outline.end(), baseline.rbegin(), baseline.rend());
}

[[nodiscard]] std::vector<PartText> parts_of(const Annotation& note) {
  const std::string text = note.text.substr(0, std::min(note.text.size(), most_characters));
  const std::size_t k = note.points.size();
  std::vector<PartText> parts;
  if (note.part_count <= 0) {
    parts.push_back({.text = text,
                     .first = 0,
                     .end = k,
                     .code = std::abs(note.placements[0]),
                     .zeroed = note.placements[0] < 0});
    return parts;
  }
  const auto words = CHRTKN(text).value_or(std::vector<std::string_view>{});
  const std::size_t count =
      std::min({words.size(), static_cast<std::size_t>(note.part_count), Annotation::max_parts});
  for (std::size_t p = 0; p < count; ++p) {
    const std::int32_t start = note.part_starts[p];
    // Starts count from 1, and a negative one switches its part off while still ending the part
    // before it. With starts 1, -4, 7 and 9 points, the first part takes indexes 0 to 2, the
    // second is off and the third takes 6 to 8.
    const std::int32_t next =
        p + 1 < count ? std::abs(note.part_starts[p + 1]) - 1 : static_cast<std::int32_t>(k);
    PartText part{.text = std::string(words[p]),
                  .code = std::abs(note.placements[p]),
                  .zeroed = note.placements[p] < 0};
    if (start < 1 || next > static_cast<std::int32_t>(k) || next < start) {
      part.first = part.end = 0;  // switched off, or outside the record's points
    } else {
      part.first = static_cast<std::size_t>(start - 1);
      part.end = static_cast<std::size_t>(next);
    }
    parts.push_back(std::move(part));
  }
  return parts;
}

[[nodiscard]] std::array<double, 4> box_of(const Line& outline) {
  if (outline.empty()) return {};
  std::array<double, 4> b{outline[0].x, outline[0].y, outline[0].x, outline[0].y};
  for (const Point& p : outline) {
    b[0] = std::min(b[0], p.x);
    b[1] = std::min(b[1], p.y);
    b[2] = std::max(b[2], p.x);
    b[3] = std::max(b[3], p.y);
  }
  return b;
}

/// The symbol's state that the footprint changes and gives back.
struct KeptSymbol {
  std::int32_t symbol = 0;
  std::int32_t alignment = 1;
};

}  // namespace

Footprint annotation_footprint(const Annotation& note, double margin, std::int32_t part,
                               const PartMeasure& measure) {
  Footprint f;
  const std::vector<PartText> parts = parts_of(note);
  // An end of 0 is the mark parts_of leaves on a part it rejected.
  if (part > 0 && (static_cast<std::size_t>(part) > parts.size() ||
                   parts[static_cast<std::size_t>(part - 1)].end == 0))
    return f;
  Line starts;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    if (part > 0 && p + 1 != static_cast<std::size_t>(part)) continue;
    if (parts[p].end - parts[p].first < 2) continue;
    add_part(parts[p], note, margin, measure, f.outline, starts);
  }
  // Each ring closes on its own start, so the joined outline is led back through the earlier
  // starts: after rings at S1, S2 and S3 it adds S2 and S1, which closes the whole at S1.
  if (starts.size() > 1) f.outline.insert(f.outline.end(), starts.rbegin() + 1, starts.rend());
  f.box = box_of(f.outline);
  return f;
}

Footprint ANNCPL(const Annotation& note, double margin, std::int32_t part) {
  const std::size_t k = note.points.size();
  if (k == 0 || k > most_points) return {};
  double scale = maps::VALMAP(1);
  if (scale == 0) scale = 1;
  // Read before the scratch symbol becomes current, since these values describe the current
  // symbol.
  const KeptSymbol kept{static_cast<std::int32_t>(maps::VALCTX(5)),
                        static_cast<std::int32_t>(maps::VALCTX(30))};
  const std::optional<std::int32_t> scratch = CTXSCR();
  if (!scratch) return {};
  const std::int32_t source = maps::CTXEXI(note.symbol) ? note.symbol : 1;
  if (maps::CTXCPY(source, *scratch) != 0) return {};
  maps::CTXSYM(*scratch);
  const double hs = maps::VALCTX(4);
  const double ws = maps::VALCTX(6);
  // h is in map units, while hs and the sizes given to CTXSIZ are larger by scale. With hs = 0.5
  // and scale = 2, a note without a height gets h = 0.25 and CTXSIZ receives 0.5 again. The width
  // keeps the symbol's ratio ws / hs.
  double h = note.height;
  if (h == 0) h = (hs != 0 ? hs : VALOF(38) * maps::VALCTX(16)) / scale;
  maps::CTXSIZ(ws > 0 && hs > 0 ? static_cast<float>(ws / hs * h * scale) : 0.0F,
               static_cast<float>(h * scale));
  if (note.gap > 0 && std::fabs(note.gap - maps::VALCTX(11)) > 0.00001) {
    CTXSPA(0);
    CTXGAP(note.gap, -100.0F);
  }
  CTXALN(note.alignment >= 0 && note.alignment <= 4 ? note.alignment : 0);
  const PartMeasure measure{.height = h,
                            .body = maps::VALCTX(8) > 40 ? body_share * h : h,
                            .tolerance = VALOF(38) / scale * 0.5,
                            .text_size = [](std::string_view text) -> std::array<double, 2> {
                              // At angle 0 the sides of the extent box are the text's own width
                              // and height; at a slant they would mix the two.
                              CTXANG(0);
                              maps::CTXVGK();
                              const std::array<double, 4> box = CTXENT(text);
                              return {box[2] - box[0], box[3] - box[1]};
                            }};
  Footprint f = annotation_footprint(note, margin, part, measure);
  maps::CTXDEL(*scratch);
  maps::CTXSYM(kept.symbol);
  // Put back as it was: through the setter an alignment of 0 would come back as 1.
  maps::ctxcmn().alignment = kept.alignment;
  return f;
}

void BCTBD5(channels::BoxTable& table, std::int32_t record, const std::array<double, 4>& box) {
  // A NaN compares false with any number and so has no place in an ordering; minus infinity gives
  // it one.
  const auto held = [](double v) {
    return std::isnan(v) ? -std::numeric_limits<double>::infinity() : v;
  };
  BCTADD(table, Box{held(box[0]), held(box[1]), held(box[2]), held(box[3])}, record);
}

}  // namespace zor::drawing::labels
