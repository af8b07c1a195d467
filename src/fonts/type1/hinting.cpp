/*
 * Fits glyph coordinates to the pixel grid: stem hints become edges pairing a font coordinate with
 * a fitted device position, and points between edges are interpolated. t1_set_matrix comes first
 * and prepares scales, zone references and snap widths; it leaves the edge tables alone, so
 * t1_reset_edges must follow before stems are added. The stem methods fill one table for x and one
 * for y, and any added edge clears finished_. transform then sorts the tables and computes slopes
 * on demand before mapping a point. Device positions are in sixteenths of a pixel.
 */
#include "fonts/type1/hinting.h"

#include <algorithm>
#include <cstdlib>

#include "fonts/raster/numeric.h"

namespace zor::fonts::type1 {

namespace {

// Matrix terms count 1/32768 pixel a unit, so this is 30 pixels a font unit; from there on
// transform ignores the edges.
constexpr std::int32_t large_term = 0xF0000;
constexpr std::int32_t min_stem = 16;
constexpr std::int32_t snap_half_range = 8;
constexpr std::int32_t std_tolerance = 0;
constexpr std::int32_t frame = 2047;
// A mark written into an edge's character field, far outside the frame of 2047, until the edge is
// removed.
constexpr std::int32_t dropped = 32000;

/// u x term in device units, rounded.
[[nodiscard]] std::int32_t scaled(std::int32_t u, std::int32_t term) {
  // Dividing by 2048 turns 1/32768 pixel into 1/16 pixel, with ties rounded up: 52 units at a term
  // of 4096 give 104, or 6.5 pixels. The product needs 64 bits.
  return wrap_i32((std::int64_t{u} * term + 1024) >> 11);
}
[[nodiscard]] std::int32_t magnitude(std::int32_t v) { return wrap_i32(std::llabs(v)); }
[[nodiscard]] std::int32_t to_pixel(std::int32_t v) {
  return wrap_i32((std::int64_t{v} + 8) & ~15);
}
// Clearing the low four bits rounds towards minus infinity for negative values too: -1 becomes
// -16.
[[nodiscard]] std::int32_t floor_pixel(std::int32_t v) { return v & ~15; }
[[nodiscard]] std::int32_t ceil_pixel(std::int32_t v) {
  return wrap_i32((std::int64_t{v} + 15) & ~15);
}

}  // namespace

// Keeps a pointer to `hints` and also writes to it, so the object must outlive the hinter's use of
// it. The order matters: classification yields the scales that zones and snap ranges are computed
// from.
void Hinter::t1_set_matrix(FontHints& hints, std::int32_t a, std::int32_t b, std::int32_t c,
                           std::int32_t d) {
  hints_ = &hints;
  a_ = a, b_ = b, c_ = c, d_ = d;
  const std::int64_t largest =
      std::max({std::llabs(a), std::llabs(b), std::llabs(c), std::llabs(d)});
  large_ = largest >= large_term;
  // Scales and kind are not recomputed on this path, which is why transform tests large_ before
  // anything else.
  if (large_) return;
  classify_matrix();
  if (y_scale_ != 0) set_zone_references(hints);
  // An empty snap list falls back to the standard width, so the range tables built next have an
  // entry.
  if (hints.snap_h_count == 0) hints.snap_h[0] = hints.std_hw, hints.snap_h_count = 1;
  if (hints.snap_v_count == 0) hints.snap_v[0] = hints.std_vw, hints.snap_v_count = 1;
  set_snap_ranges(hints, static_cast<std::int32_t>(largest));  // below 0xF0000 here
  // Below blue_scale the limit keeps its earlier value; the zone methods test blue_scale first and
  // do not read it then. The cap of 8 is half a pixel.
  if (y_scale_ != 0 && magnitude(y_scale_) >= hints.blue_scale) {
    overshoot_limit_ = std::min(8, scaled(hints.blue_shift, magnitude(y_scale_)));
  }
}

void Hinter::classify_matrix() {
  // Near-zero terms would otherwise make an upright matrix look slanted and cost it its hints.
  for (std::int32_t* term : {&a_, &b_, &c_, &d_}) {
    if (std::llabs(*term) < 8) *term = 0;
  }
  // The sum encodes which terms remain: 3 is upright (a, d), 1 a quarter turn (b, c), 6 has a, b
  // and perhaps d, 8 has all four. An axis gets a scale where one device coordinate depends on it
  // alone; for kind 6 that is y through d, while x stays unhinted.
  matrix_kind_ = (a_ != 0 ? (b_ != 0 ? 6 : 3) : 0) + (c_ != 0 ? (d_ != 0 ? 2 : 1) : 0);
  x_scale_ = matrix_kind_ == 3 || matrix_kind_ == 5   ? a_
             : matrix_kind_ == 1 || matrix_kind_ == 7 ? c_
                                                      : 0;
  y_scale_ = matrix_kind_ == 3 || matrix_kind_ == 6   ? d_
             : matrix_kind_ == 1 || matrix_kind_ == 2 ? b_
                                                      : 0;
}

// Bottom zones align on their upper value, top zones on their lower one, each rounded outwards
// from the glyph. A negative scale flips the device axis and so the rounding. A top zone starting
// at 450 with a scale of 1000 gives 220, rounded up to 224. Slots from 6 on belong to the top
// zones.
void Hinter::set_zone_references(const FontHints& hints) {
  const bool up = y_scale_ > 0;
  for (std::size_t i = 0; 2 * i + 1 < static_cast<std::size_t>(hints.bottom_count); ++i) {
    const std::int32_t v = scaled(hints.bottom_zones[2 * i + 1], y_scale_);
    zone_ref_[i] = up ? floor_pixel(v) : ceil_pixel(v);
  }
  for (std::size_t i = 0; 2 * i + 1 < static_cast<std::size_t>(hints.top_count); ++i) {
    const std::int32_t v = scaled(hints.top_zones[2 * i], y_scale_);
    zone_ref_[6 + i] = up ? ceil_pixel(v) : floor_pixel(v);
  }
}

void Hinter::set_snap_ranges(FontHints& hints, std::int32_t largest) {
  const auto range_of = [](std::int32_t w) {
    return SnapRange{w - snap_half_range, w + snap_half_range, to_pixel(w)};
  };
  // Alike means the widths differ by less than half a device unit at the largest term. The flag
  // stays set for later matrices, since this branch cuts the snap lists in `hints` to one entry.
  if (snap_alike_ || scaled(std::abs(hints.std_hw - hints.std_vw), largest) <= std_tolerance) {
    snap_alike_ = true;
    const std::int32_t mean = (hints.std_hw + hints.std_vw) / 2;
    std_hw_scaled_ = std_vw_scaled_ = mean;
    snap_v_ = {{range_of(magnitude(scaled(mean, x_scale_)))}, 1};
    snap_h_ = {{range_of(magnitude(scaled(mean, y_scale_)))}, 1};
    hints.snap_h_count = hints.snap_v_count = 1;
    return;
  }
  std_hw_scaled_ = magnitude(scaled(hints.std_hw, y_scale_));
  std_vw_scaled_ = magnitude(scaled(hints.std_vw, x_scale_));
  const auto fill = [&](SnapRanges& ranges, std::span<const std::int16_t> values,
                        std::int32_t scale, std::int32_t standard) {
    ranges.count = values.size();
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::int32_t w = magnitude(scaled(values[i], scale));
      // A width near the standard one borrows its range, so both draw equally thick: with a
      // standard of 40, a width of 33 gets 48 instead of its own rounding, 32.
      ranges.ranges[i] =
          std::abs(w - standard) > snap_half_range ? range_of(w) : range_of(standard);
    }
  };
  fill(snap_h_, std::span(hints.snap_h).first(static_cast<std::size_t>(hints.snap_h_count)),
       y_scale_, std_hw_scaled_);
  fill(snap_v_, std::span(hints.snap_v).first(static_cast<std::size_t>(hints.snap_v_count)),
       x_scale_, std_vw_scaled_);
}

// Seeds each hinted axis with a very wide stem, so fit has two edges to interpolate between even
// in a glyph without hints. The tables are empty here, so the statuses can be dropped.
void Hinter::t1_reset_edges() {
  t1_x_edges.count = t1_y_edges.count = 0;
  finished_ = false;
  if (y_scale_ != 0) static_cast<void>(t1_hstem(-frame, frame));
  if (x_scale_ != 0) static_cast<void>(t1_vstem(-frame, frame));
}

FontStatus Hinter::add_edge(EdgeTable& table, std::int32_t character, std::int32_t fitted,
                            std::size_t limit) {
  finished_ = false;
  // A repeated coordinate takes the newer position and needs no room, so it succeeds even in a
  // full table. This also keeps coordinates unique within a table.
  for (std::size_t i = 0; i < table.count; ++i) {
    if (table.edges[i].character == character) {
      table.edges[i].fitted = fitted;
      return FontStatus::ok;
    }
  }
  if (table.count >= limit) return edges_full;
  table.edges[table.count++] = {character, 0, fitted};
  return FontStatus::ok;
}

// The first range strictly containing the size decides, otherwise plain rounding; the result is at
// least one pixel. The sign survives, so an edge can be placed downwards from its partner.
std::int32_t Hinter::snap_width(std::int32_t u1, std::int32_t u2, std::int32_t scale,
                                const SnapRanges& ranges) const {
  const std::int32_t w = scaled(wrap_i32(std::int64_t{u2} - u1), scale);
  const std::int32_t size = magnitude(w);
  std::int32_t c = to_pixel(size);
  for (std::size_t i = 0; i < ranges.count; ++i) {
    if (ranges.ranges[i].low < size && size < ranges.ranges[i].high) {
      c = ranges.ranges[i].value;
      break;
    }
  }
  c = std::max(c, min_stem);
  return w < 0 ? -c : c;
}

// The second edge is placed from the first rather than rounded itself, so thickness does not
// depend on position. With a scale of 4096 and no matching range, 52 to 72 gives 112 and 160;
// rounding 72 directly would give 144, a pixel thinner.
FontStatus Hinter::t1_vstem(std::int32_t x1, std::int32_t x2) {
  if (x_scale_ == 0) return FontStatus::ok;
  if (t1_x_edges.count >= 49) return edges_full;
  const std::int32_t f1 = to_pixel(scaled(x1, x_scale_));
  // The check above stands for both edges, so the table may reach 50.
  static_cast<void>(add_edge(t1_x_edges, x1, f1, 50));
  return add_edge(t1_x_edges, x2, wrap_i32(std::int64_t{f1} + t1_snap_width_v(x1, x2)), 50);
}

// Both ends of a zone count as inside. The first match wins, and an odd trailing value is ignored.
std::int32_t Hinter::in_zone(std::span<const std::int16_t> zones, std::int16_t count,
                             std::int32_t y) const {
  const auto pairs = static_cast<std::size_t>(std::max<std::int16_t>(count, 0)) / 2;
  for (std::size_t i = 0; i < pairs; ++i) {
    if (zones[2 * i] <= y && y <= zones[2 * i + 1]) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// Places a stem whose lower edge lies in a bottom zone. Below blue_scale the whole zone collapses
// onto its reference; above it a small overshoot is flattened and a larger one gets at least a
// full pixel. For a zone of -15 to 0, a scale of 4096 and a limit of 8, y1 = -3 scales to -6 and
// lands on 0, -6 scales to -12 and lands on -16, and -15 scales to -30 and lands on -32.
FontStatus Hinter::hstem_in_bottom_zone(std::size_t zone, std::int32_t y1, std::int32_t y2) {
  const FontHints& h = *hints_;
  const std::int32_t lower = h.bottom_zones[2 * zone], upper = h.bottom_zones[2 * zone + 1];
  const std::int32_t ref = zone_ref_[zone];
  std::int32_t fitted = ref;
  FontStatus status = FontStatus::ok;
  const auto add = [&](std::int32_t character, std::int32_t value) {
    if (status == FontStatus::ok) status = add_edge(t1_y_edges, character, value, 49);
  };
  const std::int32_t v = scaled(y1, y_scale_);
  if (magnitude(y_scale_) < h.blue_scale) {
    add(lower, ref), add(upper, ref);
  } else if (overshoot_limit_ > magnitude(v - ref)) {
    add(upper - h.blue_shift, ref), add(upper, ref);
  } else {
    if (y_scale_ > 0) {
      fitted = ref - v < 16 ? ref - 16 : to_pixel(v);
    } else {
      fitted = v - ref < 16 ? ref + 16 : to_pixel(v);
    }
    add(upper, ref), add(y1, fitted);
  }
  // An upper edge that is itself in a bottom zone gets no edge of its own, as a stem width could
  // pull it off that zone's alignment.
  if (in_zone(h.bottom_zones, h.bottom_count, y2) < 0) {
    add(y2, wrap_i32(std::int64_t{fitted} + t1_snap_width_h(y1, y2)));
  }
  return status;
}

// Mirror of the bottom case: the top edge is fitted first and the stem hangs from it. The
// overshoot is measured from the zone's unrounded lower value, not from the rounded reference.
FontStatus Hinter::hstem_in_top_zone(std::size_t zone, std::int32_t y1, std::int32_t y2) {
  const FontHints& h = *hints_;
  const std::int32_t lower = h.top_zones[2 * zone], upper = h.top_zones[2 * zone + 1];
  const std::int32_t ref = zone_ref_[6 + zone];
  std::int32_t fitted = ref;
  FontStatus status = FontStatus::ok;
  const auto add = [&](std::int32_t character, std::int32_t value) {
    if (status == FontStatus::ok) status = add_edge(t1_y_edges, character, value, 49);
  };
  if (magnitude(y_scale_) < h.blue_scale) {
    add(lower, ref), add(upper, ref);
  } else if (overshoot_limit_ > magnitude(scaled(y2 - lower, y_scale_))) {
    add(lower, ref), add(lower + h.blue_shift, ref);
  } else {
    const std::int32_t v = scaled(y2, y_scale_);
    if (y_scale_ > 0) {
      fitted = v - ref < 16 ? ref + 16 : to_pixel(v);
    } else {
      fitted = ref - v < 16 ? ref - 16 : to_pixel(v);
    }
    add(lower, ref), add(y2, fitted);
  }
  if (in_zone(h.top_zones, h.top_count, y1) < 0) {
    // With the arguments reversed the snapped width is negative on an upward scale, which puts y1
    // below the fitted top.
    add(y1, wrap_i32(std::int64_t{fitted} + t1_snap_width_h(y2, y1)));
  }
  return status;
}

FontStatus Hinter::t1_hstem(std::int32_t y1, std::int32_t y2) {
  if (y_scale_ == 0 || !hints_) return FontStatus::ok;
  // The zone tests need y1 as the lower edge and y2 as the upper. A stem touching both kinds of
  // zone is aligned at the bottom.
  if (y1 > y2) std::swap(y1, y2);
  const FontHints& h = *hints_;
  if (const auto zone = in_zone(h.bottom_zones, h.bottom_count, y1); zone >= 0) {
    return hstem_in_bottom_zone(static_cast<std::size_t>(zone), y1, y2);
  }
  if (const auto zone = in_zone(h.top_zones, h.top_count, y2); zone >= 0) {
    return hstem_in_top_zone(static_cast<std::size_t>(zone), y1, y2);
  }
  const std::int32_t f1 = to_pixel(scaled(y1, y_scale_));
  if (const auto status = add_edge(t1_y_edges, y1, f1, 49); status != FontStatus::ok) return status;
  return add_edge(t1_y_edges, y2, wrap_i32(std::int64_t{f1} + t1_snap_width_h(y1, y2)), 49);
}

// Replaces all x edges, the frame included, so points outside the three stems are extrapolated
// from the outer spans. If the outer stems are equally wide and the centres equally spaced, the
// third stem copies the fitted gap and width of the others; otherwise it is fitted independently.
FontStatus Hinter::t1_vstem3(std::span<const std::int32_t, 6> x) {
  if (x_scale_ == 0) return FontStatus::ok;
  t1_x_edges.count = 0;
  finished_ = false;
  std::array<std::int32_t, 6> s{};
  std::copy(x.begin(), x.end(), s.begin());
  std::sort(s.begin(), s.end());
  for (std::size_t i = 0; i < 4; i += 2) {
    if (const auto status = t1_vstem(s[i], s[i + 1]); status != FontStatus::ok) return status;
  }
  const auto centre = [](std::int32_t v, std::int32_t w) { return v + w / 2; };
  const std::int32_t c1 = centre(s[0], s[1] - s[0]), c2 = centre(s[2], s[3] - s[2]),
                     c3 = centre(s[4], s[5] - s[4]);
  if (s[1] - s[0] != s[5] - s[4] || c2 - c1 != c3 - c2) return t1_vstem(s[4], s[5]);
  std::array<std::int32_t, 4> f{};
  for (std::size_t i = 0; i < 4; ++i) {
    // Positions are looked up by coordinate because add_edge merges equal ones, so an index need
    // not match.
    for (std::size_t e = 0; e < t1_x_edges.count; ++e) {
      if (t1_x_edges.edges[e].character == s[i]) f[i] = t1_x_edges.edges[e].fitted;
    }
  }
  if (t1_x_edges.count >= 49) return edges_full;
  // Fitted edges 96, 144, 208 and 256 leave a gap of 64, so the third stem runs from 320 to 368.
  const std::int32_t fifth = wrap_i32(std::int64_t{f[3]} + f[2] - f[1]);
  static_cast<void>(add_edge(t1_x_edges, s[4], fifth, 50));
  return add_edge(t1_x_edges, s[5], wrap_i32(std::int64_t{fifth} + f[1] - f[0]), 50);
}

// Adds to the existing y edges and does not even out the gaps, leaving each stem to the alignment
// zones.
FontStatus Hinter::t1_hstem3(std::span<const std::int32_t, 6> y) {
  if (y_scale_ == 0) return FontStatus::ok;
  std::array<std::int32_t, 6> s{};
  std::copy(y.begin(), y.end(), s.begin());
  std::sort(s.begin(), s.end());
  for (std::size_t i = 0; i < 6; i += 2) {
    if (const auto status = t1_hstem(s[i], s[i + 1]); status != FontStatus::ok) return status;
  }
  return FontStatus::ok;
}

// Removes edges whose fitted order contradicts their font order, which would fold the outline
// over. Needs the table sorted by character; equal positions are allowed, as flattened zones
// produce them.
void Hinter::resolve_y_conflicts() {
  const int direction = y_scale_ >= 0 ? 1 : -1;
  const auto in_top_zone = [&](std::int32_t y) {
    return in_zone(hints_->top_zones, hints_->top_count, y) >= 0;
  };
  auto& table = t1_y_edges;
  while (table.count >= 2) {
    bool any = false;
    for (std::size_t i = 1; i < table.count; ++i) {
      t1_edge& previous = table.edges[i - 1];
      t1_edge& edge = table.edges[i];
      const bool against =
          direction > 0 ? previous.fitted > edge.fitted : previous.fitted < edge.fitted;
      if (!against) continue;
      // The later edge of a pair yields, unless it alone is in a top zone. With 100 fitted to 112
      // and 110 to 96, edge 110 goes, or edge 100 if just 110 is in such a zone.
      t1_edge& loser =
          in_top_zone(edge.character) && !in_top_zone(previous.character) ? previous : edge;
      if (loser.character != dropped) loser.character = dropped, any = true;
    }
    // Removal creates new neighbours, so another pass is needed until one drops nothing; each
    // repeat has removed at least one edge, so the loop ends.
    if (!any) break;
    // Dropped edges leave the table, however few remain.
    const auto end = std::remove_if(table.edges.begin(), table.edges.begin() + table.count,
                                    [](const t1_edge& e) { return e.character == dropped; });
    table.count = static_cast<std::size_t>(end - table.edges.begin());
    if (table.count <= 2) break;
  }
}

void Hinter::t1_finish_edges() {
  const auto by_character = [](const t1_edge& l, const t1_edge& r) {
    return l.character < r.character;
  };
  for (EdgeTable* table : {&t1_x_edges, &t1_y_edges}) {
    std::sort(table->edges.begin(), table->edges.begin() + table->count, by_character);
  }
  if (hints_) resolve_y_conflicts();
  // Slopes come after the removals, which change the neighbours. They use the 2048 scaling of
  // matrix terms: 50 at 96 and 70 at 144 give 48 * 2048 / 20 = 4915. The last edge gets none, and
  // fit does not read it.
  for (EdgeTable* table : {&t1_x_edges, &t1_y_edges}) {
    for (std::size_t i = 0; i + 1 < table->count; ++i) {
      t1_edge& e = table->edges[i];
      const t1_edge& next = table->edges[i + 1];
      const std::int64_t span = std::int64_t{next.character} - e.character;
      e.slope = span == 0 ? 0 : wrap_i32((std::int64_t{next.fitted} - e.fitted) * 2048 / span);
    }
  }
  finished_ = true;
}

// Picks the span holding `u` and interpolates from its left edge; values beyond either end use the
// outermost span's slope. With the edges 50 at 96 and 70 at 144, 60 gives 96 + 24 = 120. With
// fewer than two edges it just scales.
std::int32_t Hinter::fit(const EdgeTable& table, std::int32_t u, std::int32_t scale) {
  if (table.count < 2) return scaled(u, scale);
  std::size_t i = 1;
  while (i + 1 < table.count && table.edges[i].character < u)
    ++i;
  const t1_edge& edge = table.edges[i];
  if (edge.character == u) return edge.fitted;
  const t1_edge& p = table.edges[i - 1];
  return wrap_i32(((std::int64_t{wrap_i32(std::int64_t{u} - p.character)} * p.slope + 1024) >> 11) +
                  p.fitted);
}

DevicePoint Hinter::transform(std::int32_t x, std::int32_t y) {
  if (large_) {
    const double px = (double{1} * x * a_ + double{1} * y * b_) / 2048;
    const double py = (double{1} * x * c_ + double{1} * y * d_) / 2048;
    return {fx_to_i32(px, error_), fx_to_i32(py, error_)};
  }
  // Sorting and slopes are deferred to the first point after a change, so stems may also arrive
  // between points.
  if (!finished_) t1_finish_edges();
  const std::int32_t lx = wrap_i32(std::int64_t{scaled(x, a_)} + scaled(y, b_));
  const std::int32_t ly = wrap_i32(std::int64_t{scaled(x, c_)} + scaled(y, d_));
  // Each hinted case matches the scale choice in classify_matrix: in kinds 1 and 2 the device x
  // comes from the y edges. Kinds 0, 4 and 8 have no hinted axis.
  switch (matrix_kind_) {
    case 1: return {fit(t1_y_edges, y, b_), fit(t1_x_edges, x, c_)};
    case 2: return {fit(t1_y_edges, y, b_), ly};
    case 3: return {fit(t1_x_edges, x, a_), fit(t1_y_edges, y, d_)};
    case 5: return {fit(t1_x_edges, x, a_), ly};
    case 6: return {lx, fit(t1_y_edges, y, d_)};
    case 7: return {lx, fit(t1_x_edges, x, c_)};
    default: return {lx, ly};
  }
}

}  // namespace zor::fonts::type1
