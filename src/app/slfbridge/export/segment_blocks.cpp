/*
 * Writes one record for each point and arc that at least one feature uses. SEGPNT and SEGARC walk
 * a coverage, work out each segment's id and ask the index for its features; segments without
 * features are passed over. Both hand the rest to SEGADD, which lays out the ids, feature
 * references and scaled points as fixed-width fields. The block writer and the two counters are
 * shared by all these calls, so SEGEND comes last, to finish the blocks and return the number of
 * segments.
 */
#include "app/slfbridge/export/segment_blocks.h"

#include <cmath>

#include "app/slfbridge/export/source_table.h"
#include "app/slfbridge/format/failure.h"
#include "platform/vkfeat/features/feature_files.h"

namespace zor::slf {
namespace {

/// The distances of a point from the origin, both fields at once; false when one is too far, also
/// for a coordinate that is no number.
bool append_offsets(RecordFields& fields, Point steps) {
  constexpr double most_steps = 999'999;
  const double x = std::abs(steps.x);
  const double y = std::abs(steps.y);
  // The range test must stand before the casts: converting a double that is negative, too large or
  // not a number to an unsigned integer is undefined.
  return x <= most_steps && y <= most_steps &&
         fields.whole_pair<width::coordinate>(static_cast<std::uint32_t>(x),
                                              static_cast<std::uint32_t>(y));
}

/// Out of line, so that the fields' values are handed over only on the way to the failure.
[[noreturn, gnu::cold, gnu::noinline]] void fail_too_large(Id segment, std::string_view what,
                                                           std::int64_t value) {
  fail("Segment %1%: %2% %3% is too large for SLF.", segment, what, value);
}

}  // namespace

SegmentWriter::SegmentWriter(File& file, const Index& index, const Lattice& lattice)
    : blocks_(file, segment_tag,
              {"Error writing SEG block to output file",
               "Error writing last SEG block to output file"}),
      index_(index),
      lattice_(lattice) {}

void SegmentWriter::SEGPNT(std::string_view point_cover) {
  const auto labels = LABOPN(point_cover);
  if (!labels) fail("Unable to open LAB file for %1%", point_cover);
  const TableName place = DABZOR(point_cover);
  SourceTable table(DABNAM(place, TableKind::point), "SEGPNT");
  const auto user_id = table.require(FATITM(place.name, IdentifierItem::user_id));
  Label label;
  while (table.next()) {
    const Id segment = table.id(user_id);
    const auto features = index_.S2FGET(segment, SegmentSource::points);
    if (features.empty()) continue;
    // The label is read by the number of its table row, so table and label file must run in step.
    // Reading waits until the features are known, which spares the labels that no feature uses.
    if (LABRDR(*labels, table.row_number(), label) != FeatureRead::ok) {
      fail("Unable to read label %1% of %2%.", table.row_number(), point_cover);
    }
    SEGADD(segment, features, {&label.point, 1});
  }
}

void SegmentWriter::SEGARC(const ArcIds& arcs) {
  const auto file = ARCOPN(arcs.cover);
  if (!file) fail("Unable to open ARC file for %1%", arcs.cover);
  std::int32_t number = 0;
  Arc arc;
  std::size_t arcs_with_ids = 0;
  FeatureRead read{};
  while ((read = ARCRD(*file, number, arc)) == FeatureRead::ok) {
    const Id unique_id = arcs.A2UGET(number);
    if (unique_id == 0) continue;
    // Counted before the features are looked up, as an arc that no feature uses still has to match
    // its entry in the id map when the totals are compared below.
    ++arcs_with_ids;
    // With an offset of 500, the arc with unique id 12 becomes segment 512, the same number under
    // which the index holds it.
    const Id segment = unique_id + arcs.offset;
    const auto features = index_.S2FGET(segment, arcs.source);
    if (features.empty()) continue;
    // A reader takes a segment of one pair for a point.
    if (arc.points.size() == 1) {
      fail("Arc %1% of %2% has one vertex, and an SLF segment of one point is a point.", number,
           arcs.cover);
    }
    SEGADD(segment, features, arc.points);
  }
  // Arcs that only the attribute table has would be named by features and yet be missing.
  if (read != FeatureRead::end || arcs_with_ids != arcs.arc_of_unique_id.size()) {
    fail("Unable to read ARC file for coverage %1%.", arcs.cover);
  }
}

void SegmentWriter::SEGADD(Id segment, std::span<const FeatureReference> features,
                           std::span<const Point> points) {
  // This length must equal the sum of the fields appended below; the 1 is the side letter after
  // each feature id. A field added there has to be counted here too.
  RecordFields fields(blocks_, width::id + width::reference_count +
                                   features.size() * (width::id + 1) + width::point_count +
                                   points.size() * 2 * width::coordinate);
  const auto append = [&](std::int64_t value, std::size_t width, std::string_view what) {
    if (!fields.integer(value, width)) fail_too_large(segment, what, value);
  };
  append(segment, width::id, "ID");
  append(std::ssize(features), width::reference_count, "feature count");
  for (const auto& [feature, side] : features) {
    append(feature, width::id, "feature ID");
    fields.character(static_cast<char>(side));
  }
  append(std::ssize(points), width::point_count, "point count");
  for (const Point& point : points) {
    const Point steps = lattice_.XYENC(point);
    if (!append_offsets(fields, steps)) {
      fail("Segment %1%: the point %2%, %3% is too far from the origin for SLF.", segment, point.x,
           point.y);
    }
    // Only the absolute values are written: steps of -3 and 4 come out as 3 and 4. A point
    // negative in both directions counts once.
    if (steps.x < 0 || steps.y < 0) ++mirrored_points_;
  }
  fields.finish();
  ++segments_;
}

std::int64_t SegmentWriter::SEGEND() {
  blocks_.finish();
  if (mirrored_points_ > 0) {
    WARN("%1% points lie west or south of the origin and have been mirrored.", mirrored_points_);
  }
  return segments_;
}

}  // namespace zor::slf
