/*
 * Turns one source arc into one or more projected arcs. PRJCVA reads the arc, gives each vertex
 * its percentage along it, applies the source's densifying and generalizing, and projects vertex
 * by vertex into a run. Whenever the run has to end, PRJCVW applies the target's editing and
 * writes it in chunks, each with its attribute row and percentages if these are wanted. The
 * direction and both definitions come from the shared projection state, which has to be set
 * beforehand.
 */
#include "project/coverage/arcs.h"

#include <algorithm>
#include <vector>

#include "project/transform/projecting.h"
#include "support/bytes.h"

namespace zor::project {
namespace {

using Line = std::vector<MeasuredPoint>;

const Definition& source_definition() { return prjcmn().side(PRJGDR()).definition; }
const Definition& target_definition() { return prjcmn().side(opposite(PRJGDR())).definition; }

Line with_percentages(std::span<const Point> points) {
  const double length = line_length(points);
  Line line;
  // Single precision, as the percentages are written: its rounding is part of what they say.
  float travelled = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i == 0) {
      line.push_back({points[i], 0});
      continue;
    }
    travelled = static_cast<float>(travelled + line_length(points.subspan(i - 1, 2)));
    // Segments of 3 and 1 give 0, 75 and 100. Zero length would mean dividing 0 by 0, so every
    // vertex after the first gets 100.
    line.push_back({points[i], length == 0 ? 100 : travelled / length * 100});
  }
  return line;
}

Line edited(std::span<const MeasuredPoint> line, const Definition& definition) {
  Line dense = ARCDEN(line, definition.densify ? definition.densify_distance : 0);
  return definition.generalize ? DWEED(dense, definition.generalize_distance) : std::move(dense);
}

/// Whether the status only says that this one vertex has no place.
bool is_gap(TransformStatus status) {
  return status == TransformStatus::unrepresentable ||
         (status == TransformStatus::extended_unrepresentable &&
          (is_extended(source_definition().projection) ||
           is_extended(target_definition().projection)));
}

bool write_percentages(VFile file, const Numbered<Arc>& source,
                       std::span<const MeasuredPoint> chunk) {
  std::string identifiers;
  ByteWriter pair(identifiers, std::endian::big);
  pair.write(source.number);
  pair.write(source.record.user_id);
  std::string percentages;
  ByteWriter list(percentages, std::endian::big);
  for (const MeasuredPoint& vertex : chunk) {
    list.write(static_cast<float>(vertex.measure));
  }
  return VWRITE(file, identifiers) == Status::ok && VWRITE(file, percentages) == Status::ok;
}

bool write_chunk(const ArcOutput& output, const Numbered<Arc>& source,
                 std::span<const MeasuredPoint> chunk) {
  Arc arc = source.record;
  arc.points.resize(chunk.size());
  std::ranges::transform(chunk, arc.points.begin(), &MeasuredPoint::point);
  // The arc is written first because its new number is the key of the attribute row. The first
  // failure skips the remaining writes.
  const auto number = ARCWT(output.arcs, arc);
  return number &&
         (output.tables == nullptr ||
          AATCPY(*output.tables, source.number, *number) == Status::ok) &&
         (!output.percentages || write_percentages(*output.percentages, source, chunk));
}

}  // namespace

Status PRJCVW(const ArcOutput& output, const Numbered<Arc>& source,
              std::span<const MeasuredPoint> run) {
  const Line line = edited(run, target_definition());
  for (std::span rest(line); rest.size() >= 2;) {
    const auto chunk = rest.first(std::min(rest.size(), Arc::max_points));
    if (!write_chunk(output, source, chunk)) return Status::failed;
    // Stepping back one vertex makes neighbours share an end. With chunks of 500, 1200 vertices
    // give pieces of 500, 500 and 202; the one vertex then left ends the loop.
    rest = rest.subspan(chunk.size() - 1);
  }
  return Status::ok;
}

ProjectedArc PRJCVA(ArcChannel input, const ArcOutput& output) {
  CRSCLR();
  Numbered<Arc> source;
  if (ARCRD(input, source.number, source.record) != FeatureRead::ok) return {arc_not_transferred};

  ProjectedArc result;
  Line run;
  // The exchange leaves `run` empty for the next piece. An empty or one-vertex run writes nothing
  // and still succeeds.
  const auto end_run = [&] { return PRJCVW(output, source, std::exchange(run, {})) == Status::ok; };
  for (MeasuredPoint vertex : edited(with_percentages(source.record.points), source_definition())) {
    const TransformStatus status = PRJPNT(vertex.point);
    const bool projected = status == TransformStatus::ok;
    // Any other status ends the arc at once: pieces already written stay, but the run in hand is
    // dropped.
    if (!projected && !is_gap(status)) return {status, result.extent};
    if ((!projected || CRSCHG()) && !end_run()) return {arc_not_transferred, result.extent};
    if (!projected) {
      result.status = TransformStatus::unrepresentable;
      continue;
    }
    // This comes after the CRSCHG test, which needs the old value, and is skipped for gaps, so
    // `previous` stays with the last vertex that was placed.
    crschk.previous = crschk.current;
    result.extent.add(vertex.point);
    run.push_back(vertex);
    if (run.size() == Arc::max_points) {
      if (!end_run()) return {arc_not_transferred, result.extent};
      // The last vertex also opens the next run, so the two pieces join. If the arc ends here,
      // that lone vertex adds no arc.
      run.push_back(vertex);
    }
  }
  if (!end_run()) result.status = arc_not_transferred;
  return result;
}

}  // namespace zor::project
