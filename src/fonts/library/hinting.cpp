/*
 * Parses hinting records into `CharacterHints` and `GlobalHints`, then moves skeletal points by
 * them. Point numbers are checked while reading, or in `ifx_set_skeleton_totals` for compressed
 * records, because the fitting functions index their point vectors with them unchecked. Fitting
 * works in place on `SkeletalPoint`: `ifx_align_heights` and `ifx_italic_point` change `current`,
 * then `ifx_fit_axis` derives `hinted` from `design` and `current` along the tree and ends with
 * `ifx_interpolate`. `ifx_hinted_height` and `ifx_map_point` carry the result over to coordinates
 * between skeletal points.
 */
#include "fonts/library/hinting.h"

#include <algorithm>
#include <cstdlib>

#include "support/bytes.h"

namespace zor::fonts::library {

namespace {

// Bits of a tree flag byte. Bits 0 and 1 hold the rounding kind and bits 5 to 7 a child count, so
// 74 = 2 * 32 + 8 + 2 reads as two children, a dimension, kind 2. The count is taken from the
// entry that heads a group, the other bits from a child's entry.
constexpr std::uint8_t flag_dimension = 8, flag_keep_zero = 4, flag_collapse = 16;

/// Whether every point number of `s` lies below its total, and the runs stay within the list of
/// interpolated points.
bool names_its_points(const ifx_skeleton& s) {
  const auto beyond = [&](const auto& list) {
    return std::ranges::any_of(list, [&](std::uint8_t v) { return v >= s.total; });
  };
  std::size_t runs_total = 0;
  for (const auto& e : s.interpolations) {
    if (e.first >= s.total || e.second >= s.total) return false;
    runs_total += e.run;
  }
  // Surplus interpolated points are accepted, since `ifx_interpolate` stops after the last run;
  // runs that ask for more points than the list holds are not.
  return !beyond(s.nodes) && !beyond(s.interpolated) && runs_total <= s.interpolated.size();
}

/// The tree of a skeleton: `tree` point numbers, then as many flag bytes.
void read_tree(ByteReader& in, ifx_skeleton& s, std::uint8_t tree) {
  const auto nodes = in.bytes(tree), flags = in.bytes(tree);
  s.nodes.assign(nodes.begin(), nodes.end());
  s.flags.assign(flags.begin(), flags.end());
}

/// The `count` interpolation entries of a skeleton and its interpolated points: their count in a
/// byte of their own when `counted`, else the sum of the runs.
void read_interpolations(ByteReader& in, ifx_skeleton& s, std::uint8_t count, bool counted) {
  // The entries are stored by column: two entries lie as first, first, second, second, run, run.
  const auto first = in.bytes(count), second = in.bytes(count), runs = in.bytes(count);
  s.interpolations.clear();
  std::size_t runs_total = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    s.interpolations.push_back({static_cast<std::uint8_t>(first[i]),
                                static_cast<std::uint8_t>(second[i]),
                                static_cast<std::uint8_t>(runs[i])});
    runs_total += static_cast<std::uint8_t>(runs[i]);
  }
  // Without a count byte, runs of 3 and 2 mean that five point numbers follow.
  const std::size_t n = counted ? in.read<std::uint8_t>() : runs_total;
  const auto points = in.bytes(n);
  s.interpolated.assign(points.begin(), points.end());
}

/// The lists of one skeleton; `aligned` is set for the y skeleton, whose second byte counts the
/// points its alignment entries name.
bool read_skeleton(ByteReader& in, ifx_skeleton& s, std::uint8_t* aligned) {
  s.total = in.read<std::uint8_t>();
  if (aligned != nullptr) *aligned = in.read<std::uint8_t>();
  read_tree(in, s, in.read<std::uint8_t>());
  read_interpolations(in, s, in.read<std::uint8_t>(), true);
  // The stream state is tested first, so that the lists are judged only once they were read in
  // full.
  if (!in.ok() || s.total > max_skeletal_points || !names_its_points(s)) return false;
  // The next record starts at an even position, so an odd end is followed by one padding byte.
  if (in.position() % 2 != 0) in.skip(1);
  return in.ok();
}

/// The alignment entries: `entries` point counts, `aligned` point numbers, `entries` classes.
bool read_alignments(ByteReader& in, std::uint8_t entries, std::uint8_t aligned,
                     CharacterHints& hints) {
  const auto counts = in.bytes(entries);
  const auto points = in.bytes(aligned);
  const auto classes = in.bytes(entries);
  if (!in.ok()) return false;
  std::size_t next = 0;
  hints.alignments.clear();
  for (std::size_t e = 0; e < entries; ++e) {
    Alignment a;
    a.height_class = static_cast<std::uint8_t>(classes[e]);
    const auto n = static_cast<std::uint8_t>(counts[e]);
    // The entries share one list of points, cut up in order: counts 2 and 1 over points 4, 7, 9
    // give the entries {4, 7} and {9}. A count that reaches past the list fails the whole read.
    if (next + n > points.size()) return false;
    for (std::size_t k = 0; k < n; ++k)
      a.points.push_back(static_cast<std::uint8_t>(points[next++]));
    hints.alignments.push_back(std::move(a));
  }
  return true;
}

/// Whether every alignment point is a y skeletal point.
bool aligns_its_points(const CharacterHints& hints) {
  // `ifx_align_heights` uses these numbers as indexes into the y points, so this has to hold
  // before it runs.
  return std::ranges::all_of(hints.alignments, [&](const Alignment& a) {
    return std::ranges::all_of(a.points, [&](std::uint8_t p) { return p < hints.y.total; });
  });
}

}  // namespace

std::optional<CharacterHints> read_hints(std::string_view bytes) {
  ByteReader in(bytes, std::endian::little);
  CharacterHints hints;
  std::uint8_t aligned = 0;
  if (!read_skeleton(in, hints.y, &aligned)) return std::nullopt;
  hints.reference_offset = in.read<std::int16_t>();
  const auto entries = in.read<std::uint8_t>();
  if (!in.ok() || !read_alignments(in, entries, aligned, hints)) return std::nullopt;
  const auto local = in.read<std::uint8_t>();
  // One index byte for the upper and one for the lower height per entry. A `local` of 0 leaves
  // both lists empty, which makes `ifx_align_heights` use the font's height classes instead.
  const auto upper = in.bytes(local), lower = in.bytes(local);
  if (in.position() % 2 != 0) in.skip(1);
  const auto heights = in.read<std::uint16_t>();
  // The count is tested against the remaining bytes before the loop, so a damaged count cannot
  // grow the vector.
  if (!in.ok() || !in.holds(heights, 2)) return std::nullopt;
  for (std::uint16_t i = 0; i < heights; ++i)
    hints.local_heights.push_back(in.read<std::int16_t>());
  if (!aligns_its_points(hints)) return std::nullopt;
  hints.local_upper.assign(upper.begin(), upper.end());
  hints.local_lower.assign(lower.begin(), lower.end());
  if (!in.ok() || !read_skeleton(in, hints.x, nullptr)) return std::nullopt;
  hints.italic_slant = in.read<std::int16_t>();
  hints.italic_mode = in.read<std::int16_t>();
  hints.x_selector = in.read<std::uint8_t>();
  hints.y_selector = in.read<std::uint8_t>();
  if (!in.ok()) return std::nullopt;
  return hints;
}

// Unlike `read_hints`, this reads no padding, reference offset, local heights or italic values;
// those keep their defaults. Point numbers are not checked here, so the result must pass
// `ifx_set_skeleton_totals` before fitting.
std::optional<CharacterHints> read_compressed_hints(ByteReader& in,
                                                    const CompressedHintCounts& counts) {
  CharacterHints hints;
  // The totals are the skeletal points that the contours flag, counted once they are decoded.
  hints.y.total = hints.x.total = max_skeletal_points;
  read_tree(in, hints.y, counts.y_tree);
  read_interpolations(in, hints.y, counts.y_interpolations, false);
  if (!in.ok() || !read_alignments(in, counts.alignments, counts.aligned_points, hints)) {
    return std::nullopt;
  }
  read_tree(in, hints.x, counts.x_tree);
  read_interpolations(in, hints.x, counts.x_interpolations, false);
  hints.x_selector = in.read<std::uint8_t>();
  hints.y_selector = in.read<std::uint8_t>();
  if (!in.ok()) return std::nullopt;
  return hints;
}

bool ifx_set_skeleton_totals(CharacterHints& hints, std::size_t y_total, std::size_t x_total) {
  // The limit also keeps both totals within a byte, so the casts below lose nothing. When a later
  // check fails the totals have already been replaced, and the hints should be dropped.
  if (y_total > max_skeletal_points || x_total > max_skeletal_points) return false;
  hints.y.total = static_cast<std::uint8_t>(y_total);
  hints.x.total = static_cast<std::uint8_t>(x_total);
  return names_its_points(hints.y) && names_its_points(hints.x) && aligns_its_points(hints);
}

namespace {

/// One axis' table of standard dimensions: the count, the values, a flag byte each (the first
/// with bit value 4 marks the standard entry), padded to an even length.
bool read_dimensions(ByteReader& in, StandardTable& table) {
  const auto count = in.read<std::uint16_t>();
  if (!in.ok() || !in.holds(count, 2)) return false;
  for (std::uint16_t i = 0; i < count; ++i)
    table.values.push_back(in.read<std::int16_t>());
  const auto flags = in.bytes(count);
  if (!in.ok()) return false;
  // Ends at the first marked entry; with none marked `standard` stays empty and `standard_scaling`
  // skips the step that pulls widths towards it.
  for (std::size_t i = 0; i < flags.size() && !table.standard; ++i) {
    if ((static_cast<std::uint8_t>(flags[i]) & 4) != 0) table.standard = i;
  }
  if (in.position() % 2 != 0) in.skip(1);
  return in.ok();
}

// Nine 16-bit words: threshold, standard minimum, two substitute words, four skipped ones and the
// entry minimum.
constexpr std::size_t size_record_bytes = 18;

}  // namespace

std::optional<GlobalHints> read_global_hints(std::string_view bytes) {
  ByteReader in(bytes, std::endian::little);
  GlobalHints g;
  const auto n = in.read<std::uint16_t>();
  if (!in.ok() || !in.holds(n, 2)) return std::nullopt;
  for (std::uint16_t i = 0; i < n; ++i)
    g.heights.push_back(in.read<std::int16_t>());
  const auto classes = in.read<std::uint16_t>();
  // The two lists have equal length, so together they keep the position even and need no padding.
  // Their values are not compared with the number of heights here; `height_at` does that at use.
  const auto upper = in.bytes(classes), lower = in.bytes(classes);
  if (!in.ok()) return std::nullopt;
  g.upper.assign(upper.begin(), upper.end());
  g.lower.assign(lower.begin(), lower.end());
  if (!read_dimensions(in, g.y_dimensions) || !read_dimensions(in, g.x_dimensions)) {
    return std::nullopt;
  }
  const auto record = in.bytes(size_record_bytes);
  if (!in.ok()) return std::nullopt;
  ByteReader words(record, std::endian::little);
  g.threshold = words.read<std::int16_t>();
  g.standard_minimum = words.read<std::int16_t>();
  // Braces evaluate the two reads from left to right, which keeps the words in stream order.
  g.substitute = {words.read<std::int16_t>(), words.read<std::int16_t>()};
  words.skip(8);
  g.standard_entry_minimum = words.read<std::int16_t>();
  // A minimum or second substitute word of 0 turns both off.
  if (g.standard_minimum == 0 || g.substitute[1] == 0) {
    g.standard_minimum = g.substitute[1] = 0x7FFF;
  }
  return g;
}

namespace {

/// Height `index` of a table; none beyond it.
std::optional<std::int32_t> height_at(const std::vector<std::int16_t>& table, std::size_t index) {
  if (index >= table.size()) return std::nullopt;
  return table[index];
}

}  // namespace

// Changes `current` only, which `ifx_fit_axis` later snaps for the roots. `ys` must hold
// `hints.y.total` points. A false return can come after earlier entries have moved their points.
bool ifx_align_heights(const CharacterHints& hints, const GlobalHints* global,
                       const ScaleRecord& y_record, ReferenceHeight reference,
                       std::vector<SkeletalPoint>& ys) {
  const auto snap = [&](std::int32_t v) { return fm_scale_distance(v, y_record, 2).snapped; };
  const std::int32_t o = hints.reference_offset;
  // What snapping adds to the reference offset; each aligned point is shifted by it, and an offset
  // of 0 adds nothing.
  const std::int32_t b = o != 0 ? snap(o) - o : 0;
  const bool local = !hints.local_upper.empty();
  for (std::size_t e = 0; e < hints.alignments.size(); ++e) {
    const Alignment& a = hints.alignments[e];
    std::optional<std::int32_t> d, u;
    if (local) {
      // Local indexes pick from the character's own heights, or from the font's.
      if (e >= hints.local_upper.size()) return false;
      const auto& table =
          !hints.local_heights.empty() || global == nullptr ? hints.local_heights : global->heights;
      u = height_at(table, hints.local_upper[e]);
      d = height_at(table, hints.local_lower[e]);
    } else if (global != nullptr && a.height_class < global->upper.size()) {
      u = height_at(global->heights, global->upper[a.height_class]);
      d = height_at(global->heights, global->lower[a.height_class]);
    }
    if (!u || !d) return false;
    // Each height is snapped as a distance from the reference height and then set on the snapped
    // reference, so all heights keep whole-pixel distances from it.
    const std::int64_t f = snap(*u - reference.design) + reference.snapped;
    const std::int64_t h = snap(*d - reference.design) + reference.snapped;
    for (const std::uint8_t point : a.points) {
      std::int64_t m = ys[point].current;
      // With no offset, a lower height 0 kept at 0 and an upper height 700 snapped to 720, a point
      // at 700 goes to 720, one at 350 to 350 * 720 / 700 = 360, and one at -10 stays 10 below the
      // lower height.
      if (m - o >= *u) {
        m = b + f + m - *u;
      } else if (m - o > *d && *u != *d) {
        // The height lies strictly between the two here, so the divisor is above zero.
        m = b + h + (m - o - *d) * (f - h) / (*u - *d) + o;
      } else {
        m = b + h + m - *d;
      }
      ys[point].current = wrap_i32(m);
    }
  }
  return true;
}

namespace {

/// The scaling an axis is fitted with: the record, with the standard width's pixels when the
/// standard-width switch is on, and the adjustment words of the rounding kinds.
struct AxisScaling {
  // A copy, so `standard_scaling` can rewrite its pixels without touching the caller's record.
  ScaleRecord record;
  bool standard = false;
  std::array<std::int32_t, 4> adjustment{};

  [[nodiscard]] ScaledDistance scale(std::int32_t v, int kind) const {
    return standard ? fm_scale_standard(v, record, kind) : fm_scale_distance(v, record, kind);
  }
};

/// Regularises the record to the standard width that `widths` selects, at the sizes where it
/// applies: each rounding kind keeps the width's pixels, near the standard entry's.
AxisScaling standard_scaling(const StandardWidths& widths, const ScaleRecord& record) {
  AxisScaling a{record};
  const std::int32_t u = record.mantissa >> record.shift;
  const StandardTable* table = widths.table;
  // `u` is design units a pixel, so it grows as the size shrinks: widths are regularised at small
  // sizes, and below `minimum` the record is returned unchanged.
  if (table == nullptr || u < widths.minimum || widths.selector >= table->values.size()) return a;
  const std::int16_t w = table->values[widths.selector];
  if (w != a.record.standard_distance) {
    for (int kind = 0; kind < 4; ++kind) {
      const auto k = static_cast<std::size_t>(kind);
      if (table->standard && u >= widths.entry_minimum) {
        const std::int16_t entry = table->values[*table->standard];
        // The standard entry goes into the record before the selected width is scaled, so that
        // `scale` can pull that width to the entry's pixels.
        const ScaledDistance s = fm_scale_distance(entry, a.record, kind);
        a.record.snapped[k] = static_cast<std::int16_t>(s.snapped);
        a.record.pixels[k] = static_cast<std::int16_t>(s.pixels);
        a.record.standard_distance = entry;
        a.standard = true;
      }
      const ScaledDistance s = a.scale(w, kind);
      a.record.snapped[k] = static_cast<std::int16_t>(s.snapped);
      a.record.pixels[k] = static_cast<std::int16_t>(s.pixels);
    }
    a.record.standard_distance = w;
    // Kind 0 alone decides the amount, and kind 1 takes its negative. With a snapped width of 100,
    // 100 units a pixel, a width of 90 and an offset of 50 units, it is 100 + 50 - 90 - 50 = 10.
    const std::int32_t adjust =
        a.record.snapped[0] + u / 2 - w - (a.record.offsets[0] >> a.record.shift);
    a.adjustment = {adjust, -adjust, 0, 0};
  }
  a.standard = true;
  return a;
}

/// Places child `c` from its parent `p` by the tree flags.
void ifx_place_child(SkeletalPoint& c, const SkeletalPoint& p, std::uint8_t flags,
                     const AxisScaling& scaling) {
  // Two bits give 0 to 3, which stays within the four-element tables indexed below.
  const int kind = flags & 3;
  const ScaleRecord& record = scaling.record;
  if ((flags & flag_dimension) == 0) {
    // With the parent designed at 100 and hinted to 120, a child whose `current` is 160 lands on
    // 180.
    c.hinted = p.hinted + (c.current - p.design);
    if (!scaling.standard) return;
    // Off the standard widths' grid the offset follows the rounding of the stems beside it.
    const std::int32_t g = c.upright - p.upright;
    std::int32_t e = 0;
    if (std::abs(g) < 2 * std::int32_t{record.standard_distance}) {
      e = scaling.adjustment[static_cast<std::size_t>(kind)];
      // A negative adjustment is limited to the size of the gap: for a gap of 8 or -8, an
      // adjustment of -10 becomes -8.
      if (g < 0) e = std::max(e, g);
      if (g >= 0 && g + e < 0) e = -g;
    }
    const std::int32_t h =
        (record.offsets[static_cast<std::size_t>(kind)] - record.half) >> record.shift;
    // A positive sum widens the gap on whichever side of the parent the child lies.
    c.hinted += c.design < p.design ? -h - e : e + h;
    return;
  }
  // Measured between design coordinates, so a dimension ignores what alignment or italic
  // correction did to `current`.
  const std::int32_t d = scaling.scale(c.design - p.design, kind).snapped;
  const std::int32_t unit = record.mantissa >> record.shift;
  if (std::abs(d) < record.double_units_per_pixel && (flags & flag_collapse) != 0) {
    c.hinted = p.hinted;
  } else if (d != 0 || (flags & flag_keep_zero) != 0) {
    c.hinted = p.hinted + d;
  } else {
    // A stem never vanishes: it keeps one pixel.
    c.hinted = p.hinted + (c.design < p.design ? -unit : unit);
  }
}

}  // namespace

bool ifx_fit_axis(const ifx_skeleton& skeleton, const StandardWidths& widths,
                  const ScaleRecord& record, std::vector<SkeletalPoint>& points,
                  std::int32_t origin_correction) {
  // The point numbers were checked against `total`, so equal sizes are what keep the indexing
  // below in range.
  if (points.size() != skeleton.total) return false;
  const AxisScaling scaling = standard_scaling(widths, record);
  std::vector<bool> placed(points.size(), false);
  std::size_t i = 0;
  while (i < skeleton.nodes.size()) {
    const std::uint8_t node = skeleton.nodes[i];
    SkeletalPoint& parent = points[node];
    // A head that an earlier group placed as a child keeps that position; others are roots and get
    // snapped. For nodes 0, 1, 2, 1, 3 with two children and then one, 0 is a root, while 1 hangs
    // from 0 and carries 3. A group must therefore follow the one that places its head.
    if (!placed[node]) {
      parent.hinted = fm_scale_distance(origin_correction + parent.current, record, 2).snapped;
      placed[node] = true;
    }
    const std::size_t children = skeleton.flags[i] >> 5;
    // A child count that runs past the list ends the fit, with earlier groups already moved.
    if (i + 1 + children > skeleton.nodes.size()) return false;
    for (std::size_t k = 1; k <= children; ++k) {
      const std::uint8_t child = skeleton.nodes[i + k];
      ifx_place_child(points[child], parent, skeleton.flags[i + k], scaling);
      placed[child] = true;
    }
    i += 1 + children;
  }
  // Comes last because the references of the interpolated points need their hinted values first.
  ifx_interpolate(skeleton, points);
  return true;
}

void ifx_interpolate(const ifx_skeleton& skeleton, std::vector<SkeletalPoint>& points) {
  // Runs on across the entries, each taking up the list where the previous one stopped. A point
  // set by one entry can thus be a reference of a later one.
  std::size_t next = 0;
  for (const auto& e : skeleton.interpolations) {
    const SkeletalPoint &b = points[e.first], &a = points[e.second];
    for (std::size_t r = 0; r < e.run && next < skeleton.interpolated.size(); ++r) {
      SkeletalPoint& p = points[skeleton.interpolated[next++]];
      // With references 100 to 120 and 300 to 340, a point at 150 gets 220 * 50 / 200 + 120 = 175.
      // References at equal design coordinates would divide by zero, so the first one's hinted
      // value is taken.
      p.hinted = a.design == b.design
                     ? b.hinted
                     : static_cast<std::int32_t>(std::int64_t{a.hinted - b.hinted} *
                                                     (p.design - b.design) / (a.design - b.design) +
                                                 b.hinted);
    }
  }
}

std::int32_t ifx_hinted_height(std::int32_t l, const SkeletalPoint& a, const SkeletalPoint& b) {
  if (a.design == b.design) return wrap_i32(std::int64_t{l} + a.hinted - a.design);
  // With `a` at 0 kept at 0 and `b` moved from 700 to 720, height 350 becomes 360. Heights outside
  // the pair are not clamped but follow the same line.
  return wrap_i32(a.hinted + std::int64_t{l - a.design} * (b.hinted - a.hinted) /
                                 (std::int64_t{b.design} - a.design));
}

void ifx_italic_point(SkeletalPoint& x, std::int32_t l, std::int32_t m, std::int32_t slant,
                      std::int32_t slope, bool italic_mode) {
  const std::int64_t s = slant;
  // For `l` 400, `m` 420 and slant 8192 the first form gives 20 / 4 = 5; the second, with slope
  // 16384, gives 210 - 100 = 110.
  const std::int64_t t = slope == 0 || italic_mode ? ((std::int64_t{m} - l) * s) >> 15
                                                   : (std::int64_t{slope} * m - l * s) >> 15;
  x.current = x.hinted = wrap_i32(x.design + t);
  // Subtracts from the value already there, so `upright` must be set beforehand and the correction
  // applied once per point; `current` and `hinted` are derived afresh from `design`.
  x.upright = wrap_i32(x.upright - ((l * s) >> 15));
}

ifx_axis_map ifx_axis_map::between(const SkeletalPoint& from, const SkeletalPoint& to) {
  ifx_axis_map map{from.design, from.hinted, std::int64_t{to.hinted} - from.hinted,
                   std::int64_t{to.design} - from.design};
  // Deltas of 1 and 1 turn the mapping into a plain shift by the start's hinting and avoid a zero
  // divisor.
  if (map.design_delta == 0) map.design_delta = 1, map.hinted_delta = 1;
  // Negating both keeps their ratio: -200 and -220 become 200 and 220. `half` is taken afterwards
  // so that it is not negative, as the rounding in `ifx_map_point` requires.
  if (map.design_delta < 0)
    map.design_delta = -map.design_delta, map.hinted_delta = -map.hinted_delta;
  map.half = map.design_delta / 2;
  return map;
}

std::int32_t ifx_map_point(std::int32_t coordinate, const ifx_axis_map& map) {
  if (coordinate == map.design_start) return map.hinted_start;
  // From 100 hinted to 120, with deltas 200 and 220, coordinate 105 gives 1100 + 100 = 1200, / 200
  // = 6, so 126. Coordinate 95 gives -1200 / 200 = -6, so 114: division truncates, hence half is
  // added with the product's sign.
  const std::int64_t product = (std::int64_t{coordinate} - map.design_start) * map.hinted_delta;
  return wrap_i32(map.hinted_start +
                  (product >= 0 ? product + map.half : product - map.half) / map.design_delta);
}

}  // namespace zor::fonts::library
