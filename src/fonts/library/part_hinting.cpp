// Hinting one part of a library-font character: its skeletal points gathered from the decoded
// contours, fitted axis by axis, and every contour point mapped between them.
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
      points.push_back({v, v, v, v});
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

/// The hinted height of design height `l` at contour place `place`, between the y skeletal points
/// of the contour that enclose the place (wrapping from the last to the first).
std::int32_t hinted_height(std::int32_t l, std::size_t place, const ContourSkeleton& y,
                           const std::vector<SkeletalPoint>& ys) {
  const std::size_t k = y.entries.size();
  if (k == 0) return l;
  std::size_t next = 0;
  while (next < k && y.places[next] <= place)
    ++next;
  return ifx_hinted_height(l, ys[y.entries[next == 0 ? k - 1 : next - 1]], ys[y.entries[next % k]]);
}

/// The italic correction of every x skeletal point of the part.
void ifx_italic_x(const std::vector<Contour>& contours, const std::vector<ContourSkeleton>& x_axis,
                  const std::vector<ContourSkeleton>& y_axis, std::vector<SkeletalPoint>& xs,
                  const std::vector<SkeletalPoint>& ys, const CharacterHints& hints,
                  std::int32_t slope) {
  for (std::size_t c = 0; c < contours.size(); ++c) {
    for (std::size_t i = 0; i < x_axis[c].entries.size(); ++i) {
      const std::size_t place = x_axis[c].places[i];
      const std::int32_t l = contours[c].points[place].y;
      ifx_italic_point(xs[x_axis[c].entries[i]], l, hinted_height(l, place, y_axis[c], ys),
                       hints.italic_slant, slope, hints.italic_mode != 0);
    }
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
  const auto widths = [&](const StandardTable* table, std::uint8_t selector) {
    if (global == nullptr) return StandardWidths{};
    return StandardWidths{table, selector, global->standard_minimum,
                          global->standard_entry_minimum};
  };
  const CharacterHints& hints = *loaded.hints;
  if (!ifx_fit_axis(hints.y, widths(global ? &global->y_dimensions : nullptr, hints.y_selector),
                    transform_.y_record, ys, 0)) {
    return status_of(LibraryStatus::y_fit_failed);
  }
  // The origin moves to a whole pixel, and the x skeleton with it.
  const std::int32_t snapped_x = fm_scale_distance(origin_x, transform_.x_record, 2).snapped;
  if (hints.italic_slant != 0) {
    ifx_italic_x(loaded.contours, x_contours, y_contours, xs, ys, hints,
                 segment_i16(106, 2).value_or(0));
  }
  if (!ifx_fit_axis(hints.x, widths(global ? &global->x_dimensions : nullptr, hints.x_selector),
                    transform_.x_record, xs, snapped_x - origin_x)) {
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
