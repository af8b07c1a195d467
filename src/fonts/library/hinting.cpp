#include "fonts/library/hinting.h"

#include <cstdlib>

#include "support/bytes.h"

namespace zor::fonts::library {

namespace {

constexpr std::uint8_t flag_dimension = 8, flag_keep_zero = 4, flag_collapse = 16;

/// The lists of one skeleton; `aligned` is set for the y skeleton, whose second byte counts the
/// points its alignment entries name.
bool read_skeleton(ByteReader& in, Skeleton& s, std::uint8_t* aligned) {
  s.total = in.read<std::uint8_t>();
  if (aligned != nullptr) *aligned = in.read<std::uint8_t>();
  const auto tree = in.read<std::uint8_t>();
  const auto nodes = in.bytes(tree), flags = in.bytes(tree);
  const auto count = in.read<std::uint8_t>();
  const auto first = in.bytes(count), second = in.bytes(count), runs = in.bytes(count);
  const auto interpolated = in.read<std::uint8_t>();
  const auto points = in.bytes(interpolated);
  if (!in.ok() || s.total > max_skeletal_points) return false;
  s.nodes.assign(nodes.begin(), nodes.end());
  s.flags.assign(flags.begin(), flags.end());
  s.interpolated.assign(points.begin(), points.end());
  s.interpolations.clear();
  std::size_t runs_total = 0;
  for (std::size_t i = 0; i < count; ++i) {
    s.interpolations.push_back({static_cast<std::uint8_t>(first[i]),
                                static_cast<std::uint8_t>(second[i]),
                                static_cast<std::uint8_t>(runs[i])});
    runs_total += static_cast<std::uint8_t>(runs[i]);
  }
  const auto beyond = [&](auto list) {
    for (const std::uint8_t v : list)
      if (v >= s.total) return true;
    return false;
  };
  for (const auto& e : s.interpolations)
    if (e.first >= s.total || e.second >= s.total) return false;
  if (beyond(s.nodes) || beyond(s.interpolated) || runs_total > s.interpolated.size()) return false;
  if (in.position() % 2 != 0) in.skip(1);
  return in.ok();
}

}  // namespace

std::optional<CharacterHints> read_hints(std::string_view bytes) {
  ByteReader in(bytes, std::endian::little);
  CharacterHints hints;
  std::uint8_t aligned = 0;
  if (!read_skeleton(in, hints.y, &aligned)) return std::nullopt;
  hints.reference_offset = in.read<std::int16_t>();
  const auto entries = in.read<std::uint8_t>();
  const auto counts = in.bytes(entries);
  const auto points = in.bytes(aligned);
  const auto classes = in.bytes(entries);
  const auto local = in.read<std::uint8_t>();
  const auto upper = in.bytes(local), lower = in.bytes(local);
  if (in.position() % 2 != 0) in.skip(1);
  const auto heights = in.read<std::uint16_t>();
  if (!in.ok() || !in.holds(heights, 2)) return std::nullopt;
  for (std::uint16_t i = 0; i < heights; ++i)
    hints.local_heights.push_back(in.read<std::int16_t>());
  std::size_t next = 0;
  for (std::size_t e = 0; e < entries; ++e) {
    Alignment a;
    a.height_class = static_cast<std::uint8_t>(classes[e]);
    const auto n = static_cast<std::uint8_t>(counts[e]);
    if (next + n > points.size()) return std::nullopt;
    for (std::size_t k = 0; k < n; ++k) {
      const auto point = static_cast<std::uint8_t>(points[next++]);
      if (point >= hints.y.total) return std::nullopt;
      a.points.push_back(point);
    }
    hints.alignments.push_back(std::move(a));
  }
  hints.local_upper.assign(upper.begin(), upper.end());
  hints.local_lower.assign(lower.begin(), lower.end());
  if (!in.ok() || !read_skeleton(in, hints.x, nullptr)) return std::nullopt;
  in.skip(6);
  if (!in.ok()) return std::nullopt;
  return hints;
}

std::optional<GlobalHints> read_global_hints(std::string_view bytes) {
  ByteReader in(bytes, std::endian::little);
  GlobalHints g;
  const auto n = in.read<std::uint16_t>();
  if (!in.ok() || !in.holds(n, 2)) return std::nullopt;
  for (std::uint16_t i = 0; i < n; ++i)
    g.heights.push_back(in.read<std::int16_t>());
  const auto classes = in.read<std::uint16_t>();
  const auto upper = in.bytes(classes), lower = in.bytes(classes);
  if (!in.ok()) return std::nullopt;
  g.upper.assign(upper.begin(), upper.end());
  g.lower.assign(lower.begin(), lower.end());
  return g;
}

namespace {

/// Height `index` of a table; none beyond it.
std::optional<std::int32_t> height_at(const std::vector<std::int16_t>& table, std::size_t index) {
  if (index >= table.size()) return std::nullopt;
  return table[index];
}

}  // namespace

bool ifx_align_heights(const CharacterHints& hints, const GlobalHints* global,
                       const ScaleRecord& y_record, ReferenceHeight reference,
                       std::vector<SkeletalPoint>& ys) {
  const auto snap = [&](std::int32_t v) { return fm_scale_distance(v, y_record, 2).snapped; };
  const std::int32_t o = hints.reference_offset;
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
    const std::int64_t f = snap(*u - reference.design) + reference.snapped;
    const std::int64_t h = snap(*d - reference.design) + reference.snapped;
    for (const std::uint8_t point : a.points) {
      std::int64_t m = ys[point].current;
      if (m - o >= *u) {
        m = b + f + m - *u;
      } else if (m - o > *d && *u != *d) {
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

/// Places child `c` from its parent `p` by the tree flags.
void ifx_place_child(SkeletalPoint& c, const SkeletalPoint& p, std::uint8_t flags,
                     const ScaleRecord& record) {
  const int kind = flags & 3;
  if ((flags & flag_dimension) == 0) {
    c.hinted = p.hinted + (c.current - p.design);
    return;
  }
  const std::int32_t d = fm_scale_distance(c.design - p.design, record, kind).snapped;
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

bool ifx_fit_axis(const Skeleton& skeleton, const ScaleRecord& record,
                  std::vector<SkeletalPoint>& points, std::int32_t origin_correction) {
  if (points.size() != skeleton.total) return false;
  std::vector<bool> placed(points.size(), false);
  std::size_t i = 0;
  while (i < skeleton.nodes.size()) {
    const std::uint8_t node = skeleton.nodes[i];
    SkeletalPoint& parent = points[node];
    if (!placed[node]) {
      parent.hinted = fm_scale_distance(origin_correction + parent.current, record, 2).snapped;
      placed[node] = true;
    }
    const std::size_t children = skeleton.flags[i] >> 5;
    if (i + 1 + children > skeleton.nodes.size()) return false;
    for (std::size_t k = 1; k <= children; ++k) {
      const std::uint8_t child = skeleton.nodes[i + k];
      ifx_place_child(points[child], parent, skeleton.flags[i + k], record);
      placed[child] = true;
    }
    i += 1 + children;
  }
  std::size_t next = 0;
  for (const auto& e : skeleton.interpolations) {
    const SkeletalPoint &b = points[e.first], &a = points[e.second];
    for (std::size_t r = 0; r < e.run && next < skeleton.interpolated.size(); ++r) {
      SkeletalPoint& p = points[skeleton.interpolated[next++]];
      p.hinted = a.design == b.design
                     ? b.hinted
                     : static_cast<std::int32_t>(std::int64_t{a.hinted - b.hinted} *
                                                     (p.design - b.design) / (a.design - b.design) +
                                                 b.hinted);
    }
  }
  return true;
}

std::int32_t ifx_map_point(std::int32_t coordinate, const SkeletalPoint& from,
                           const SkeletalPoint& to) {
  if (coordinate == from.design) return from.hinted;
  std::int64_t dh = std::int64_t{to.hinted} - from.hinted;
  std::int64_t dx = std::int64_t{to.design} - from.design;
  if (dx == 0) dx = 1, dh = 1;
  if (dx < 0) dx = -dx, dh = -dh;
  const std::int64_t product = (std::int64_t{coordinate} - from.design) * dh;
  const std::int64_t half = dx / 2;
  return wrap_i32(from.hinted + (product >= 0 ? product + half : product - half) / dx);
}

}  // namespace zor::fonts::library

#include "fonts/library/library_font.h"

namespace zor::fonts::library {

namespace {

/// The skeletal points of one axis of one contour: their entries in the axis' array and their
/// places in the contour.
struct ContourSkeleton {
  std::vector<std::size_t> entries, places;
};

/// Collects the skeletal points of the axis flagged by `bit`, in contour order.
std::vector<ContourSkeleton> gather(const std::vector<Contour>& contours, std::uint8_t bit,
                                    bool x_axis, std::vector<SkeletalPoint>& points) {
  std::vector<ContourSkeleton> out(contours.size());
  points.clear();
  for (std::size_t c = 0; c < contours.size(); ++c) {
    const auto& contour = contours[c].points;
    for (std::size_t i = 0; i + 1 < contour.size(); ++i) {
      const ContourPoint& p = contour[i];
      if (p.middle || (p.flags & bit) == 0) continue;
      out[c].entries.push_back(points.size());
      out[c].places.push_back(i);
      const std::int32_t v = x_axis ? p.x : p.y;
      points.push_back({v, v, v});
    }
  }
  return out;
}

/// Maps the points of a contour along one axis between its skeletal points.
void map_axis(std::vector<ContourPoint>& contour, const ContourSkeleton& skeleton,
              const std::vector<SkeletalPoint>& points, bool x_axis) {
  const std::size_t k = skeleton.entries.size();
  if (k <= 1) return;
  std::size_t next = 0;  // the first skeletal point not yet reached
  for (std::size_t i = 0; i < contour.size(); ++i) {
    while (next < k && skeleton.places[next] <= i)
      ++next;
    // Before the first skeletal point and after the last the segment wraps from last to first.
    const std::size_t segment = next == 0 ? k - 1 : next - 1;
    const SkeletalPoint& from = points[skeleton.entries[segment]];
    const SkeletalPoint& to = points[skeleton.entries[(segment + 1) % k]];
    std::int32_t& v = x_axis ? contour[i].x : contour[i].y;
    v = ifx_map_point(v, from, to);
  }
}

}  // namespace

FontStatus LibraryFont::ifx_hint_part(LoadedPart& loaded, std::int32_t& origin_x,
                                      std::int32_t& origin_y) {
  if (!loaded.hints) return FontStatus::ok;
  std::vector<SkeletalPoint> ys, xs;
  const auto y_contours = gather(loaded.contours, 8, false, ys);
  const auto x_contours = gather(loaded.contours, 4, true, xs);
  if (ys.size() > max_skeletal_points || xs.size() > max_skeletal_points) {
    return status_of(LibraryStatus::skeleton_too_large);
  }
  // The skeletons name points by their place among the flagged points, so the counts must agree.
  if (ys.size() != loaded.hints->y.total || xs.size() != loaded.hints->x.total) {
    return FontStatus::font_data_unusable;
  }
  const GlobalHints* global = global_hints_ ? &*global_hints_ : nullptr;
  if (!ifx_align_heights(*loaded.hints, global, transform_.y_record,
                         {transform_.reference_height, transform_.snapped_reference_height}, ys)) {
    return FontStatus::font_data_unusable;
  }
  if (!ifx_fit_axis(loaded.hints->y, transform_.y_record, ys, 0)) {
    return status_of(LibraryStatus::y_fit_failed);
  }
  // The origin moves to a whole pixel, and the x skeleton with it.
  const std::int32_t snapped_x = fm_scale_distance(origin_x, transform_.x_record, 2).snapped;
  if (!ifx_fit_axis(loaded.hints->x, transform_.x_record, xs, snapped_x - origin_x)) {
    return status_of(LibraryStatus::x_fit_failed);
  }
  origin_x = snapped_x;
  origin_y = fm_scale_distance(origin_y, transform_.y_record, 2).snapped;
  for (std::size_t c = 0; c < loaded.contours.size(); ++c) {
    auto& contour = loaded.contours[c].points;
    // A contour with at most one y skeletal point keeps its design coordinates.
    if (y_contours[c].entries.size() <= 1) continue;
    map_axis(contour, y_contours[c], ys, false);
    map_axis(contour, x_contours[c], xs, true);
  }
  return FontStatus::ok;
}

}  // namespace zor::fonts::library
