#include <cstdlib>
#include <limits>
#include <vector>

#include "display/features/coverage_drawing.h"
#include "display/maps/conversions.h"
#include "display/selections/selection_state.h"
#include "platform/vkbase/break_checks.h"
#include "platform/vkfeat/features/feature_files.h"
#include "support/result.h"
#include "zorlib/libraries/library_calls.h"

namespace zor::drawing::features {

using selections::QSELCT;
using selections::SELGET;
namespace {

constexpr std::int32_t none_chosen = 999999999;

/// The polygons walked so far, with the lowest one not yet walked found in amortised constant
/// time, as walking only ever adds polygons.
class Walked {
 public:
  explicit Walked(std::size_t count) : walked_(count + 1, false) {}
  [[nodiscard]] bool holds(std::int32_t p) const { return in_range(p); }
  [[nodiscard]] bool walked(std::int32_t p) const { return walked_[static_cast<std::size_t>(p)]; }
  void walk(std::int32_t p) { walked_[static_cast<std::size_t>(p)] = true; }
  /// 0 when every polygon has been walked.
  [[nodiscard]] std::int32_t lowest_unwalked() {
    while (low_ < walked_.size() && walked_[low_])
      ++low_;
    return low_ < walked_.size() ? static_cast<std::int32_t>(low_) : 0;
  }

 private:
  [[nodiscard]] bool in_range(std::int32_t p) const {
    return p >= 1 && static_cast<std::size_t>(p) < walked_.size();
  }
  std::vector<bool> walked_;
  std::size_t low_ = 1;
};

struct Walk {
  Walk(ArcChannel arc_file, PolygonChannel polygon_file, std::int32_t polygon_count)
      : arcs(arc_file),
        polygons(polygon_file),
        arc_count(ARCREC(arc_file)),
        walked(as_count(polygon_count)) {}

  FeatureMode mode = FeatureMode::symbols;
  bool polygon_test = false;
  bool arc_test = false;
  ArcChannel arcs;
  PolygonChannel polygons;
  std::int32_t arc_count;
  Walked walked;
  ArcLines lines;
  Arc arc;
  Polygon polygon;
};

/// An arc number of an entry as an arc of the file, or 0 for one the file cannot hold.
[[nodiscard]] std::int32_t arc_of(std::int32_t entry, std::int32_t arc_count) {
  const auto a = std::abs(static_cast<std::int64_t>(entry));
  return a >= 1 && a <= arc_count ? static_cast<std::int32_t>(a) : 0;
}

/// Draws one taken arc of polygon p's ring; false when the arc cannot be read.
[[nodiscard]] bool draw_entry(Walk& w, const PolygonArc& entry) {
  const auto a = arc_of(entry.arc, w.arc_count);
  if (a == 0 || (w.arc_test && !QSELCT(a))) return true;
  if (ARCRDR(w.arcs, a, w.arc) != FeatureRead::ok) return false;
  bool hidden = HIDCHK(w.arc.user_id);
  if (w.mode != FeatureMode::numbers) {
    hidden =
        w.lines.draw(w.arc, entry.arc < 0 ? maps::LineOrder::reversed : maps::LineOrder::as_given);
  }
  if (w.mode != FeatureMode::symbols) w.lines.number(w.arc, hidden);
  return true;
}

/// Walks polygon p: draws the arcs it takes and answers its next polygon, or none_chosen.
[[nodiscard]] Result<std::int32_t, DrawingStatus> walk_polygon(Walk& w, std::int32_t p) {
  std::int32_t next = none_chosen;
  if (w.polygon_test && !QSELCT(p)) return next;
  const auto read = PALRDR(w.polygons, p, w.polygon);
  if (read == FeatureRead::failed) return DrawingStatus::no_polygon_file;
  if (read != FeatureRead::ok) return next;
  const auto& b = w.polygon.box;
  if (!maps::CVIS({b.xmin, b.ymin, b.xmax, b.ymax})) return next;
  for (const PolygonArc& entry : w.polygon.arcs) {
    if (entry.arc == 0) continue;
    const auto q = entry.adjacent;
    // A neighbour the file does not hold takes the arc from this side, and is never walked.
    const bool known = w.walked.holds(q);
    const bool taken = !known || !w.walked.walked(q) || (w.polygon_test && !QSELCT(q));
    if (!taken) continue;
    if (!draw_entry(w, entry)) return DrawingStatus::arc_read_failed;
    if (known && q < next && q != p) next = q;
  }
  return next;
}

}  // namespace

DrawingStatus FDWARP(WalkClass walk, std::string_view cover, FeatureMode mode) {
  const auto gate = SELGET(cover, -static_cast<std::int32_t>(walk));
  const bool active = gate.total > 0 && gate.total != gate.selected;
  if (active && gate.selected == 0) return DrawingStatus::ok;
  const auto arcs = ARCOPN(cover);
  if (!arcs) return DrawingStatus::no_arc_file;
  const auto polygons = PALOPN(cover);
  if (!polygons) return DrawingStatus::no_polygon_file;
  const auto count = PALREC(*polygons);
  Walk w(*arcs, *polygons, count);
  w.mode = mode;
  w.polygon_test = active && walk == WalkClass::polygons;
  w.arc_test = active && walk == WalkClass::arcs;
  std::int32_t p = 1;
  while (!qbreakC() && p >= 1 && p <= count) {
    const auto next = walk_polygon(w, p);
    if (!next) return next.error();
    w.walked.walk(p);
    p = *next != none_chosen ? *next : w.walked.lowest_unwalked();
  }
  return DrawingStatus::ok;
}

}  // namespace zor::drawing::features
