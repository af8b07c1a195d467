/*
 * Turns the polygon numbers on arcs and labels into a centroid, an outline and a summary for each
 * polygon. A Pit gathers the input first: arcs are measured and credited to the polygons on their
 * sides, which also fixes the highest number, and labels then join the numbers that the arcs
 * reached. POLREP sorts what was gathered, and POLSCN walks the numbers from 1 upwards, finishing
 * one polygon before the next. The summaries go to a file when the Pit was filled from the
 * coverage here, and back to the caller when the caller supplied it.
 */
#include "general/polygons/topology.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "general/polygons/measures.h"
#include "general/polygons/rings.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/precision.h"
#include "platform/vkfeat/tables/table.h"
#include "support/grouping.h"

namespace zor::polygons {
namespace {

/// How many polygon numbers may go unused. More than that is a damaged number, and would fill the
/// disk with empty records.
constexpr std::int64_t max_unused_numbers = 100'000;

/// The user id of a label that stands for "no id".
constexpr std::int32_t no_id = 99999;

// Growing `measures` is what raises `highest()`. If it stands at 1 and an arc names 5, polygons 2
// to 4 come into being with zero measures and later get records too. Numbers below 1 are dropped.
void POLARC(Pit& pit, std::int32_t polygon, const ArcSide& side, const Measures& measures) {
  if (polygon < 1) return;
  if (polygon > pit.highest()) pit.measures.resize(polygon);
  pit.measures[polygon - 1] += measures;
  pit.sides.add(polygon, side);
}

// The upper limit is final only after the last arc, so a label added earlier could be dropped
// although a later arc names its polygon.
void POLLAB(Pit& pit, const LabelPlace& label) {
  if (label.polygon < 1 || label.polygon > pit.highest()) return;
  pit.labels.add(label.polygon, {label.number, label.user_id});
}

void collect_arcs(Pit& pit, ArcChannel arcs) {
  for (const auto& [number, arc] : records(arcs)) {
    pit.add_arc(number,
                {arc.from_node, arc.to_node, arc.left_polygon, arc.right_polygon, arc.points});
  }
}

void collect_labels(Pit& pit, std::string_view cover) {
  // Without labels the run goes on: every polygon then gets the id 0 and an empty label list.
  if (!LABEXI(cover)) return;
  const auto labels = LABOPN(cover);
  if (!labels) ERROR("Unable to read the labels of %1% (COVPAL)", cover);
  pit.labels.reserve(LABREC(*labels));
  for (const auto& [number, label] : records(*labels))
    pit.add_label({number, label.polygon, label.user_id});
}

/// The id that a polygon takes from its labels: the largest that is not 0.
std::int32_t RECXID(std::span<const LabelRef> labels) {
  std::int32_t chosen = 0;
  for (const auto& [number, id] : labels) {
    // The test for 0 lets a negative id in: 0 and -5 give -5. `no_id` competes like any other id
    // and becomes 0 only at the end, so 12 and 99999 give 0.
    if (id != 0 && (chosen == 0 || id > chosen)) chosen = id;
  }
  return chosen == no_id ? 0 : chosen;
}

/// The three files that get one record for each polygon, unless the summaries are handed back.
struct Output {
  Owned<CentroidChannel> centroids;
  Owned<PolygonSummaryChannel> summaries;
  Owned<PolygonChannel> outlines;
  // Set exactly when no summary file is created, so RECREP uses it to tell the two ways apart.
  std::optional<Precision> kept_precision;  ///< of the summaries handed back instead
  std::vector<PolygonSummary> kept;
  ArcLists arc_lists;
  // The last written of each, whose room the next one takes.
  Polygon outline;
  Centroid centroid;
};

/// How the summaries of the polygons go out.
enum class Summaries { written, handed_back };

Output RECINI(std::string_view cover, Summaries summaries) {
  Output out;
  out.centroids = CNTCRE(cover);
  if (summaries == Summaries::written) {
    out.summaries = PRFCRE<PolygonSummary>(cover);
  } else {
    out.kept_precision = CTYPE(cover).value_or(Precision::double_);
  }
  out.outlines = PALCRE(cover);
  if (!out.centroids) FATAL("CANNOT CREATE CENTROID FILE (RECINI)");
  if (!out.summaries && !out.kept_precision) FATAL("CANNOT CREATE PRF FILE (RECINI)");
  if (!out.outlines) FATAL("CANNOT CREATE PAL FILE (RECINI)");
  return out;
}

/// A real as a file of that precision holds it.
double as_stored(double value, Precision precision) {
  // The detour through float drops the digits that a single precision file would lose, so 16777217
  // comes back as 16777216.
  return precision == Precision::single ? static_cast<float>(value) : value;
}

void RECLAB(Output& out, std::int32_t polygon, Point centre, std::span<const LabelRef> labels) {
  if (polygon != universe_polygon && labels.empty() && DABINF({}, TableFact::keeps_measures) == 1) {
    ERROR("Unlabeled inside polygon with a centroid at %1%,%2% found.", centre.x, centre.y);
  }
  Centroid& centroid = out.centroid;
  centroid.point = centre;
  // The centroid is reused, so the labels of the polygon before must go first.
  centroid.labels.clear();
  for (const LabelRef& label : labels.first(std::min(labels.size(), Centroid::max_labels))) {
    centroid.labels.push_back(label.number);
  }
  // No polygon number is passed here, so POLSCN has to call this for each number in turn, unused
  // ones included.
  if (!CNTWT(*out.centroids, centroid)) ERROR("Cannot write centroid file (RECLAB)");
}

void RECPAL(Output& out, std::int32_t polygon, const Box& box, std::span<const ArcSide> sides) {
  Polygon& outline = out.outline;
  outline.box = box;
  // A number that no arc names still gets a record. `make` would end in FATAL without sides, and
  // the reused outline would otherwise keep the arcs of the polygon before.
  if (sides.empty()) {
    outline.arcs.clear();
  } else {
    out.arc_lists.make(polygon, sides, outline.arcs);
  }
  if (PALWTX(*out.outlines, polygon, outline) != Status::ok)
    ERROR("Cannot write PAL file (RECPAL)");
}

void RECREP(Output& out, std::int32_t polygon, std::int32_t label_id, const Measures& measures) {
  if (out.kept_precision) {
    out.kept.push_back({as_stored(measures.area, *out.kept_precision),
                        as_stored(measures.perimeter, *out.kept_precision), polygon, polygon - 1,
                        label_id});
    return;
  }
  const PolygonSummary summary{measures.area, measures.perimeter, polygon, polygon - 1, label_id};
  if (FeatureFile<PolygonSummary>::write(*out.summaries, polygon, summary) != Status::ok) {
    FATAL("Cannot write DABL file (RECREP)");
  }
}

void RECEND(Output& out) {
  if (out.centroids.close() != Status::ok ||
      (out.summaries && out.summaries.close() != Status::ok) ||
      out.outlines.close() != Status::ok) {
    ERROR("Cannot write the polygon files (RECEND)");
  }
}

std::vector<PolygonSummary> POLSCN(std::string_view cover, const Pit& pit, Summaries summaries) {
  Output out = RECINI(cover, summaries);
  out.kept.reserve(summaries == Summaries::handed_back ? pit.measures.size() : 0);
  for (std::int32_t polygon = 1; polygon <= pit.highest(); ++polygon) {
    const Measures& measures = pit.measures[polygon - 1];
    const std::span labels = pit.labels[polygon];
    RECLAB(out, polygon, measures.centroid(), labels);
    RECPAL(out, polygon, measures.box, pit.sides[polygon]);
    RECREP(out, polygon, RECXID(labels), measures);
  }
  RECEND(out);

  // The constructor of Pit gives `measures` its first entries, so `front()` exists even when there
  // are no arcs. An empty box leaves the stored boundary as it is.
  const Box& extent = pit.measures.front().box;
  if (!extent.empty() && BOXSET(cover, extent) != Status::ok) {
    ERROR("Cannot write the boundary of %1% (POLSCN)", cover);
  }
  // `kept` is a member of a local, which a plain return would copy.
  return std::move(out.kept);
}

std::vector<PolygonSummary> POLREP(std::string_view cover, Pit& pit, Summaries summaries) {
  // Both must be sorted before POLSCN, which reads them polygon by polygon.
  pit.sides.sort();
  pit.labels.sort();
  return POLSCN(cover, pit, summaries);
}

/// An ERROR unless both polygons of arc `number` can exist.
void check_polygons(const Pit& pit, std::int32_t number, std::int32_t left, std::int32_t right) {
  // Only the upper end is tested; POLARC passes over numbers below 1.
  if (std::max(left, right) > pit.highest_possible()) {
    ERROR("Arc %1% names polygon %2%, which cannot exist (POLARC)", number, std::max(left, right));
  }
}

}  // namespace

// Widening before the multiplication keeps large arc counts from overflowing 32 bits.
Pit::Pit(std::int32_t arc_count) : side_count(std::int64_t{2} * arc_count) {
  measures.resize(universe_polygon);
}

// An arc names at most two polygons, so its sides bound how many numbers can be in use. With 10
// arcs the limit is 20 + 100000: 100020 passes and 100021 is an ERROR.
std::int64_t Pit::highest_possible() const { return side_count + max_unused_numbers; }

void Pit::expect_arc(std::int32_t number, std::int32_t left_polygon, std::int32_t right_polygon) {
  check_polygons(*this, number, left_polygon, right_polygon);
  if (left_polygon >= 1) sides.expect(left_polygon);
  // This has to announce just what `add_arc` will add: an arc with polygon 3 on both sides gives a
  // single entry, so it counts once.
  if (right_polygon >= 1 && right_polygon != left_polygon) sides.expect(right_polygon);
  expected_highest = std::max({expected_highest, left_polygon, right_polygon});
}

void Pit::lay_out() {
  sides.lay_out();
  // Only room is reserved; `highest()` still rises as the arcs are added.
  measures.reserve(static_cast<std::size_t>(expected_highest));
}

void Pit::add_arc(std::int32_t number, const ArcOutline& arc) {
  const std::int32_t left = arc.left_polygon;
  const std::int32_t right = arc.right_polygon;
  check_polygons(*this, number, left, right);
  const auto add = [&](std::int32_t polygon, std::int32_t adjacent, Side side,
                       const Measures& share) {
    POLARC(*this, polygon, {number, arc.from_node, arc.to_node, adjacent, side, share.area}, share);
  };
  const Measures measures = MEASUR(arc.points);
  if (left == right) {
    // Run once each way, such an arc encloses nothing, so it adds neither area nor perimeter and
    // only widens the box.
    add(left, right, Side::both, {.box = measures.box});
  } else {
    // The left polygon sees the arc run backwards: if it adds 12 to the area on the right, it adds
    // -12 on the left.
    add(left, right, Side::left, measures.reversed());
    add(right, left, Side::right, measures);
  }
}

void Pit::add_label(const LabelPlace& label) { POLLAB(*this, label); }

void COVPAL(std::string_view cover) {
  const auto arcs = ARCOPN(cover);
  if (!arcs) {
    MESRTN("COVPAL");
    FATAL("CANNOT OPEN ARC FILE");
  }
  Pit pit(ARCREC(*arcs));
  pit.sides.reserve(pit.side_count);
  // Arcs that do not cross divide the plane into at most one polygon more than there are arcs:
  // three separate loops make three, plus the universe. Skipped numbers may need more, and the
  // vector then grows.
  pit.measures.reserve(static_cast<std::size_t>(pit.side_count / 2) + 1);
  collect_arcs(pit, *arcs);
  collect_labels(pit, cover);
  static_cast<void>(POLREP(cover, pit, Summaries::written));
}

std::vector<PolygonSummary> COVPAL(std::string_view cover, Pit pit) {
  return POLREP(cover, pit, Summaries::handed_back);
}

}  // namespace zor::polygons
