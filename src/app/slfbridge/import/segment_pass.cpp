/*
 * Turns the segments of the stream into coverage features in a single pass, each written before
 * the next is read. `read_segments` sends a segment of one point to `PointOutput` and the others
 * to `ArcOutput`, which also gathers the extent. When there are areas, `SegmentShapes` keeps a
 * copy of the arc points for later lookup by id. The outputs are closed after the last segment,
 * and a failed close ends the import like a failed write.
 */
#include "app/slfbridge/import/segment_pass.h"

#include <algorithm>

#include "app/slfbridge/import/table_writer.h"
#include "platform/vkfeat/features/feature_files.h"

namespace zor::slf {
namespace {

struct Segment {
  std::int32_t id = 0;
  std::vector<Point> points;
};

// The references must be read although they are dropped, since the point count follows them.
void slf_read_segment(Stream& in, const Lattice& lattice, Segment& segment) {
  segment.id = slf_read_int(in, width::id);
  // The features say the same from their side, and only their word is taken.
  for (auto left = checked_count(slf_read_int(in, width::reference_count)); left > 0; --left) {
    static_cast<void>(slf_read_int(in, width::id));
    slf_read_chars(in, 1);
  }
  segment.points.clear();
  for (auto left = checked_count(slf_read_int(in, width::point_count)); left > 0; --left) {
    // Read in two statements, because the order in which call arguments are evaluated is not fixed
    // and x comes first.
    const std::int32_t x = slf_read_int(in, width::coordinate);
    const std::int32_t y = slf_read_int(in, width::coordinate);
    segment.points.push_back(lattice.point_at(x, y));
  }
}

class ArcOutput {
 public:
  explicit ArcOutput(std::string_view cover)
      : file_(ARCCRE(cover)), table_(create_attribute_table(cover, TableKind::arc)) {
    if (!file_) fail("Unable to create ARC file in coverage < %1% >", cover);
  }

  /// A segment that is too long for one arc becomes several, which share their end points.
  [[nodiscard]] bool write(const Segment& segment) {
    arc_.user_id = segment.id;
    extent_.add(BOXFD2(segment.points));
    // Steps past the last node of the segment before, so that the two share none. From 5, a
    // segment of two pieces gets nodes 6 to 7 and 7 to 8, and the next one starts at 9.
    ++arc_.to_node;
    for (std::span<const Point> rest = segment.points; rest.size() > 1;) {
      const auto piece = rest.first(std::min(rest.size(), Arc::max_points));
      arc_.from_node = arc_.to_node++;
      arc_.points.assign(piece.begin(), piece.end());
      const auto number = ARCWT(*file_, arc_);
      if (!number) return false;
      // The polygons on either side stay 0 until the topology is built.
      table_.put(*number, arc_.from_node, arc_.to_node, unchanged, unchanged, line_length(piece),
                 *number, segment.id);
      // Keeps the last point as the first of the next piece. With a limit of 4, 8 points give
      // pieces 1 to 4, 4 to 7 and 7 to 8; the single point then left ends the loop.
      rest = rest.subspan(piece.size() - 1);
    }
    return true;
  }

  [[nodiscard]] bool close() {
    table_.close();
    return file_.close() == Status::ok;
  }

  [[nodiscard]] const Box& extent() const { return extent_; }

 private:
  Owned<ArcChannel> file_;
  TableWriter table_;
  // Kept between calls, as its `to_node` carries the node numbering on.
  Arc arc_;
  Box extent_;
};

class PointOutput {
 public:
  explicit PointOutput(std::string_view cover)
      : file_(LABCRE(cover)), table_(create_attribute_table(cover, TableKind::point)) {
    if (!file_) fail("Unable to create LAB file in coverage < %1% >", cover);
  }

  // Needs a segment with a point; the label's number also picks its table row.
  [[nodiscard]] bool write(const Segment& segment) {
    const auto number = LABWT(*file_, Label::at(segment.id, 0, segment.points.front()));
    // Points have no area or perimeter: 0.
    if (number) table_.put(*number, unchanged, unchanged, *number, segment.id);
    return number.has_value();
  }

  [[nodiscard]] bool close() {
    table_.close();
    return file_.close() == Status::ok;
  }

 private:
  Owned<LabelChannel> file_;
  TableWriter table_;
};

// The number counts the segments done before the failure, so the third one is reported as 2.
[[noreturn]] void fail_to_write(std::int64_t segments_before, std::string_view cover) {
  fail("Error writing SLF segment < %1% > to coverage < %2% >", segments_before, cover);
}

}  // namespace

void SegmentShapes::add(Id segment, std::span<const Point> points) {
  const auto [shape, is_new] = shapes_.try_emplace(segment);
  // Copied because the caller reuses its buffer, and only for a new id, so that duplicates take no
  // room.
  if (is_new) *shape = points_.add(points);
}

std::optional<std::span<const Point>> SegmentShapes::find(Id segment) const {
  const std::span<const Point>* shape = shapes_.find(segment);
  return shape != nullptr ? std::optional(*shape) : std::nullopt;
}

SegmentPass read_segments(Stream& in, const Header& header, const Covers& covers) {
  ArcOutput arcs(covers.main);
  std::optional<PointOutput> points;
  if (!covers.points.empty()) points.emplace(covers.points);
  SegmentShapes shapes;
  if (header.counts.areas > 0) {
    shapes.reserve(expected_count(in, header.counts.segments));
  }
  Segment segment;
  for (std::int64_t before = 0; before < header.counts.segments; ++before) {
    try {
      slf_read_segment(in, header.lattice, segment);
    } catch (const UnreadableFile&) {
      fail("Error reading SLF segment < %1% >", before);
    }
    if (segment.points.size() == 1) {
      if (!points) fail("SLF segment < %1% > has point count of 1", before);
      if (!points->write(segment)) fail_to_write(before, covers.points);
    } else {
      if (!arcs.write(segment)) fail_to_write(before, covers.main);
      if (header.counts.areas > 0) shapes.add(segment.id, segment.points);
    }
  }
  if (!arcs.close()) fail_to_write(header.counts.segments, covers.main);
  if (points && !points->close()) fail_to_write(header.counts.segments, covers.points);
  // Moving the shapes leaves their blocks of points where they are, so the views in the map stay
  // valid.
  return {std::move(shapes), arcs.extent()};
}

}  // namespace zor::slf
