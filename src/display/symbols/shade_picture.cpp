/*
 * Keeps one picture as a list of entries placed relative to an origin and draws it again at other
 * points, cut to a polygon. SPBINI empties the buffer and sets the origin, and the recording calls
 * then append entries and widen a common extent. For a placement, SPBDRW compares that extent with
 * the polygon's edges, and SPBDRX replays the entries where the two may touch. The buffer is one
 * static object, so starting another picture discards the one before.
 */
#include "display/symbols/shade_picture.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "display/kernel/drivers.h"
#include "display/kernel/entry.h"
#include "display/kernel/fills.h"
#include "display/kernel/lines.h"
#include "display/kernel/pen.h"
#include "display/kernel/polylines.h"

namespace zor::symbols {
namespace {

// One shape serves every kind of entry; fields that a kind does not use keep their defaults, so a
// colour entry has an empty point list.
struct PictureEntry {
  PointList points;        ///< polylines, rings, dots
  ColorRecord colour{};    ///< colours and dots
  std::int32_t value = 0;  ///< the integer entries
  float diameter = 0;      ///< dots
};

// `kinds[i]` tells how to read `entries[i]`, so the two lists must grow and shrink together.
// `work` holds the moved copy of one entry during replay.
struct Picture {
  std::vector<PictureEntryKind> kinds;
  std::vector<PictureEntry> entries;
  float origin_x = 0;
  float origin_y = 0;
  PictureExtent extent;
  PointList work;
};

Picture& picture() {
  static Picture buffer;
  return buffer;
}

void record(PictureEntryKind kind, PictureEntry entry) {
  Picture& p = picture();
  p.kinds.push_back(kind);
  p.entries.push_back(std::move(entry));
}

/// Widens the extent to hold (p, q), relative to the origin.
void widen(float p, float q) {
  // Moving the left or lower edge adds the same amount to the size, so the opposite edge stays
  // put. From x = 0, width = 0, the value -2 gives x = -2, width = 2, and then 3 gives width = 5.
  PictureExtent& e = picture().extent;
  if (p < e.x) e.width += e.x - p, e.x = p;
  if (e.x + e.width < p) e.width = p - e.x;
  if (q < e.y) e.height += e.y - q, e.y = q;
  if (e.y + e.height < q) e.height = q - e.y;
}

void insert_relative(PointList& list, float x, float y) {
  const Picture& p = picture();
  XY_Insert(list, x - p.origin_x, y - p.origin_y);
  widen(list.x.back(), list.y.back());
}

/// Sines of 10° steps as the circle takes them, to four decimals.
constexpr std::array<float, 10> quarter_sines{0,      0.1736F, 0.342F,  0.5F,    0.6428F,
                                              0.766F, 0.866F,  0.9397F, 0.9848F, 1.0F};

// Folds any step into the first quadrant: step 12 (120°) is quadrant 1, within 3, and reads entry
// 9 - 3 = 6, 0.866. Nine steps more turn the sine into the cosine.
float circle_sine(std::size_t step) {
  const std::size_t quadrant = (step / 9) % 4;
  const std::size_t within = step % 9;
  switch (quadrant) {
    case 0: return quarter_sines[within];
    case 1: return quarter_sines[9 - within];
    case 2: return -quarter_sines[within];
    default: return -quarter_sines[9 - within];
  }
}

/// The entry's points moved to (px, py), in the work list; the pen lifted.
PointList& placed(const PointList& points, float px, float py) {
  // The recorded points stay relative, so an entry can be placed again and again. The returned
  // list is shared and holds only until the next call.
  PointList& work = picture().work;
  XY_Copy(points, work);
  XY_Translate(work, px, py);
  drawing::SKIP();
  return work;
}

void replay_line(const PointList& points, std::span<const float> x, std::span<const float> y,
                 float px, float py) {
  PointList& line = placed(points, px, py);
  if (line.size() == 0) return;
  const float first_x = line.x[0];
  const float first_y = line.y[0];
  static CrossingList crossings;
  // With a result of 0 the first point decides for the whole line: inside, it is drawn uncut,
  // otherwise nothing is drawn. After any other result nothing more is drawn here.
  if (clp_lines(crossings, line, x, y) == 0 && clp_inside(x, y, first_x, first_y)) {
    for (std::size_t first = 0; first < line.size(); first += drawing::most_poly_points) {
      // The last piece takes the remainder; pieces follow one another without repeating a point.
      const std::size_t n = std::min(drawing::most_poly_points, line.size() - first);
      drawing::POLY(std::span(line.x).subspan(first, n), std::span(line.y).subspan(first, n));
    }
  }
}

/// Replays a ring or a dot: -1 when its outline could not be clipped, else 0.
int replay_outline(const PictureEntry& entry, bool dot, std::span<const float> x,
                   std::span<const float> y, float px, float py, std::span<const RingPart> parts) {
  const PointList& ring = placed(entry.points, px, py);
  if (ring.size() == 0) return 0;
  const int clipped = mrk_outline(ring, x, y, parts);
  if (clipped == outline_self_crossing) return picture_clip_failed;
  // An outline reported as 0 is drawn whole or not at all, by its first point. A whole dot goes
  // out as a true dot about (px, py), not as its 36-sided ring.
  if (clipped == 0 && clp_inside(x, y, ring.x[0], ring.y[0])) {
    if (dot) {
      drawing::DRWDOT(px, py, entry.diameter, entry.colour);
    } else {
      drawing::PANEL(ring.x, ring.y);
    }
  }
  return 0;
}

}  // namespace

void SPBINI(double x0, double y0) {
  Picture& p = picture();
  p.kinds.clear();
  p.entries.clear();
  p.origin_x = static_cast<float>(x0);
  p.origin_y = static_cast<float>(y0);
  // Only this call resets the extent; without it a new picture would be tested with the reach of
  // the old one as well.
  p.extent = {};
}

void SPBLIN(std::span<const float> xy) {
  PictureEntry entry;
  // A last coordinate without a partner is ignored.
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2)
    insert_relative(entry.points, xy[i], xy[i + 1]);
  record(PictureEntryKind::polyline, std::move(entry));
}

void SPBPOL(std::span<const float> xy) {
  PictureEntry entry;
  PointList& ring = entry.points;
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2)
    insert_relative(ring, xy[i], xy[i + 1]);
  if (ring.size() > 0 && (ring.x.back() != ring.x.front() || ring.y.back() != ring.y.front()))
    XY_Insert(ring, ring.x.front(), ring.y.front());
  // Gives the rings one common orientation whichever way the caller listed them. The ring is
  // closed before its area is taken.
  if (XY_Area(ring) > 0) XY_Reverse(ring);
  record(PictureEntryKind::polygon, std::move(entry));
}

void SPBFCL(const ColorRecord& colour) {
  record(PictureEntryKind::fill_colour, {.colour = colour});
}
void SPBLCL(const ColorRecord& colour) {
  record(PictureEntryKind::line_colour, {.colour = colour});
}
void SPBPT3(std::int32_t value) { record(PictureEntryKind::fill_panel, {.value = value}); }
void SPBPT8(std::int32_t value) { record(PictureEntryKind::join, {.value = value}); }
void SPBPT9(std::int32_t value) { record(PictureEntryKind::cap, {.value = value}); }
void SPBIN6(float value) { record(PictureEntryKind::pen_second, {.value = drawing::whole(value)}); }
void SPBIN7(float value) { record(PictureEntryKind::pen_first, {.value = drawing::whole(value)}); }

void SPBCIR(float d, const ColorRecord& colour) {
  PictureEntry entry{.colour = colour, .diameter = d};
  const float r = d / 2;
  // Starts at (0, r) and runs clockwise with y up. Step 36 yields the same values as step 0, so
  // the ring closes exactly. The points are already relative to the dot's centre, hence no origin
  // is subtracted.
  for (std::size_t i = 0; i <= 36; ++i) {
    XY_Insert(entry.points, r * circle_sine(i), r * circle_sine(i + 9));
    widen(entry.points.x.back(), entry.points.y.back());
  }
  record(PictureEntryKind::dot, std::move(entry));
}

std::span<const PictureEntryKind> picture_entries() { return picture().kinds; }
PictureExtent picture_extent() { return picture().extent; }
// An index past the last entry throws `std::out_of_range`.
const PointList& picture_points(std::size_t index) { return picture().entries.at(index).points; }

PictureSide SPBDRW(std::span<const float> x, std::span<const float> y, float px, float py) {
  const PictureExtent& e = picture().extent;
  const float lx = e.x + px;
  const float ly = e.y + py;
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const float ex = std::min(x[i], x[i + 1]);
    const float ey = std::min(y[i], y[i + 1]);
    const float ew = std::abs(x[i + 1] - x[i]);
    const float eh = std::abs(y[i + 1] - y[i]);
    // Compares boxes, not the edge itself, so `boundary` can be reported without a real crossing:
    // the edge (0, 0) to (10, 10) meets a 1 by 1 picture at (8, 1) this way. That costs a clip,
    // not a wrong picture. Boxes that merely touch do not count.
    if (lx < ex + ew && ex < lx + e.width && ly < ey + eh && ey < ly + e.height)
      return PictureSide::boundary;
  }
  return clp_inside(x, y, px, py) ? PictureSide::inside : PictureSide::outside;
}

int SPBDRX(std::span<const float> x, std::span<const float> y, float px, float py,
           std::span<const RingPart> parts) {
  drawing::FILPAN(0, 0);
  drawing::MOVE(px, py);
  int status = 0;
  const Picture& p = picture();
  // Recorded order matters, as colours, pen and fill settings act on the outlines after them. They
  // also remain set on return, which is why `draw_cells` sets its fill again before each replay.
  for (std::size_t i = 0; i < p.kinds.size(); ++i) {
    const PictureEntry& entry = p.entries[i];
    switch (p.kinds[i]) {
      case PictureEntryKind::fill_colour: drawing::SHDCLR(entry.colour); break;
      case PictureEntryKind::line_colour: drawing::LINCLR(entry.colour); break;
      case PictureEntryKind::fill_panel: drawing::FILPAN(entry.value, 0); break;
      case PictureEntryKind::pen_second:
        // Each of the two pen entries replaces one argument and takes the other from `VALOF`.
        drawing::PENSIZ(drawing::VALOF(116), static_cast<float>(entry.value));
        break;
      case PictureEntryKind::pen_first:
        drawing::PENSIZ(static_cast<float>(entry.value), drawing::VALOF(117));
        break;
      case PictureEntryKind::join: drawing::PENLJN(entry.value); break;
      case PictureEntryKind::cap: drawing::PENCAP(entry.value); break;
      case PictureEntryKind::polyline: replay_line(entry.points, x, y, px, py); break;
      case PictureEntryKind::polygon:
        // A failure is remembered while the remaining entries are still replayed.
        if (replay_outline(entry, false, x, y, px, py, parts) != 0) status = picture_clip_failed;
        break;
      case PictureEntryKind::dot:
        drawing::SHDCLR(entry.colour);
        if (replay_outline(entry, true, x, y, px, py, parts) != 0) status = picture_clip_failed;
        break;
    }
  }
  return status;
}

// Origin and extent survive, so SPBDRW would still answer for the old picture, while SPBDRX would
// draw none of its entries.
void SPBFRE() {
  Picture& p = picture();
  p.kinds.clear();
  p.entries.clear();
}

}  // namespace zor::symbols
