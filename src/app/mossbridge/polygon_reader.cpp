#include <algorithm>
#include <utility>
#include <vector>

#include "app/mossbridge/readers.h"
#include "general/labels/label_point.h"
#include "general/polygons/measures.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/construction.h"

namespace zor::moss {
namespace {

/// Cuts the vertices of one polygon into arcs as they are read, and lists those arcs. It keeps
/// their points too, for placing the label without reading them back. One reader serves polygon
/// after polygon, and keeps its room.
class OutlineReader {
 public:
  OutlineReader(MossReader& in, Extent& extent) : in_(in), extent_(extent) {}

  ImportStatus read(const Header& header) {
    start(header);
    for (std::int32_t left = std::max(header_->count, 1); left > 0;) {
      // No more than an arc's points at a time, so that a long polygon is not held whole.
      const auto wanted = std::min<std::size_t>(left, Arc::max_points);
      const auto vertices = in_.read_vertices(header_->form, Features::polygons, wanted);
      for (std::size_t i = 0; i < vertices.size();) {
        if (!chunk().empty() && !vertices[i].starts_island) {
          const std::size_t taken = add_run(vertices.subspan(i));
          i += taken;
          left -= static_cast<std::int32_t>(taken);
          line_ = in_.line_of(i - 1);
          if (chunk().size() == Arc::max_points && write_chunk() != Status::ok) {
            return ImportStatus::write_failed;
          }
          continue;
        }
        line_ = in_.line_of(i);
        // An island cannot come before the outer ring, and the last record alone makes none.
        if (vertices[i].starts_island && (chunk().empty() || left == 1)) {
          WARN("Bad Island pointer in polygon# %1%, at line# %2%.", header_->id, line_);
        }
        if (add(vertices[i]) != Status::ok) return ImportStatus::write_failed;
        ++i;
        --left;
      }
      if (vertices.size() < wanted) {
        NONFTL("Error reading point %1% for polygon #%2% at line %3%.", chunk().size() + 1,
               header_->id, in_.line());
        return ImportStatus::bad_record;
      }
    }
    if (write_chunk() != Status::ok) return ImportStatus::write_failed;
    outline_.box = measures_.box;
    return ImportStatus::ok;
  }

  [[nodiscard]] const Polygon& outline() const { return outline_; }
  [[nodiscard]] const polygons::Measures& measures() const { return measures_; }

  /// The arcs were put without polygons, so the polygon is on the left of each.
  [[nodiscard]] std::span<const labels::OutlineArc> arcs() {
    arcs_.clear();
    std::size_t begin = 0;
    for (const auto& [end, measures] : arc_ends_) {
      arcs_.push_back({std::span(arc_points_).subspan(begin, end - begin), false, measures});
      begin = end;
    }
    return arcs_;
  }

 private:
  /// The points of the arc in hand, the first carried over from the arc before it.
  [[nodiscard]] std::span<const Point> chunk() const {
    return std::span(arc_points_).subspan(chunk_start_);
  }

  void start(const Header& header) {
    header_ = &header;
    ring_is_open_ = has_islands_ = has_arcs_ = false;
    outline_.box = {};
    outline_.arcs.clear();
    arc_points_.clear();
    chunk_start_ = 0;
    arc_ends_.clear();
    measures_ = {};
  }

  Status add(const Vertex& vertex) {
    if (chunk().empty()) {
      start_ring(vertex.point);
      return Status::ok;
    }
    if (vertex.starts_island) return start_island(vertex.point);
    ring_is_open_ = vertex.point != ring_start_;
    arc_points_.push_back(vertex.point);
    return chunk().size() == Arc::max_points ? write_chunk() : Status::ok;
  }

  /// Adds the vertices of `run` that go on the ring in hand, up to the first island and as many
  /// as the chunk takes, and says how many; the first is none of those.
  std::size_t add_run(std::span<const Vertex> run) {
    const std::size_t most = std::min(run.size(), Arc::max_points - chunk().size());
    std::size_t taken = 0;
    for (; taken < most && !run[taken].starts_island; ++taken)
      arc_points_.push_back(run[taken].point);
    ring_is_open_ = arc_points_.back() != ring_start_;
    return taken;
  }

  void start_ring(Point point) {
    arc_points_.resize(chunk_start_);  // a point carried over from the arc before
    arc_points_.push_back(point);
    ring_start_ = point;
    ring_is_open_ = true;
  }

  /// The separator goes before the ring's last arc, not after it. The list is only ever scanned for
  /// a label point, which takes no notice of separators or directions.
  Status start_island(Point point) {
    if (header_->form == Form::planar && ring_is_open_) close_ring();
    has_islands_ = true;
    outline_.arcs.emplace_back();
    if (write_chunk() != Status::ok) return Status::failed;
    start_ring(point);
    return Status::ok;
  }

  void close_ring() {
    if (arc_points_.back() != ring_start_) arc_points_.push_back(ring_start_);
    if (has_islands_) {
      WARN("Closure point added to polygon# %1%, at line# %2%.", header_->id, line_);
    }
  }

  /// Writes the chunk as an arc, and carries its last point over into the next.
  Status write_chunk() {
    const bool only_carried = chunk().size() == 1 && has_arcs_;
    if (only_carried) return Status::ok;
    const auto number = PUTLIN(0, chunk());
    if (!number) return Status::failed;
    has_arcs_ = true;
    outline_.arcs.push_back({has_islands_ ? -*number : *number});
    const polygons::Measures measures = polygons::MEASUR(chunk());
    extent_.add_arc(measures.box);
    measures_ += measures;
    arc_ends_.emplace_back(arc_points_.size(), measures);
    chunk_start_ = arc_points_.size();
    arc_points_.push_back(arc_points_.back());
    return Status::ok;
  }

  MossReader& in_;
  Extent& extent_;
  const Header* header_ = nullptr;
  std::int64_t line_ = 0;  ///< Of the vertex in hand.
  Point ring_start_;
  bool ring_is_open_ = false;
  bool has_islands_ = false;
  bool has_arcs_ = false;
  Polygon outline_;
  /// The points of each arc in `outline_`, one after the other, and then those of the arc in
  /// hand, from here on.
  std::vector<Point> arc_points_;
  std::size_t chunk_start_ = 0;
  /// Where each arc's points end, and their measures.
  std::vector<std::pair<std::size_t, polygons::Measures>> arc_ends_;
  std::vector<labels::OutlineArc> arcs_;
  polygons::Measures measures_;
};

bool strictly_inside(Point point, const Box& box) {
  return box.xmin < point.x && point.x < box.xmax && box.ymin < point.y && point.y < box.ymax;
}

class PolygonReader {
 public:
  PolygonReader(MossReader& in, AttributeTable& table, Extent& extent, PolygonChannel outlines)
      : in_(in), table_(table), extent_(extent), outlines_(outlines), outline_reader_(in, extent) {}

  ImportStatus read(const Header& header) {
    const std::int64_t header_line = in_.line();
    OutlineReader& polygon = outline_reader_;
    if (const ImportStatus status = polygon.read(header); status != ImportStatus::ok) return status;

    ++number_;
    const polygons::Measures& measures = polygon.measures();
    total_area_ += measures.area;
    const AttributeTable::Row row{header.id, header.name, measures.perimeter, measures.area};
    const bool stored = write_outline_and_label(polygon, header.id, header_line) &&
                        table_.put(number_, row) == Status::ok;
    return stored ? ImportStatus::ok : ImportStatus::write_failed;
  }

  Status write_universe() { return table_.put(universe_polygon, {.area = -total_area_}); }

 private:
  bool write_outline_and_label(OutlineReader& polygon, std::int32_t id, std::int64_t header_line) {
    const Polygon& outline = polygon.outline();
    if (!PALWT(outlines_, outline)) return false;
    const auto placed = labels::place_label(outline.box, polygon.arcs());
    if (placed && placed->label && strictly_inside(*placed->label, outline.box)) {
      if (!PUTLAB(id, number_, *placed->label)) return false;
      extent_.add_label(*placed->label);
      return true;
    }
    WARN("Unable to place label point for Polygon# %1%!", id);
    WARN("Between lines %1% and %2% in MOSS Export file.", header_line, in_.line());
    return true;
  }

  MossReader& in_;
  AttributeTable& table_;
  Extent& extent_;
  PolygonChannel outlines_;
  OutlineReader outline_reader_;
  std::int32_t number_ = universe_polygon;
  double total_area_ = 0;
};

}  // namespace

ImportStatus mospol(MossReader& in, AttributeTable& table, Extent& extent, std::string_view cover) {
  auto outlines = PALCRE(cover, PolygonFile::preliminary);
  if (!outlines) FATAL("Unable to create temporary PAL file.");

  PolygonReader polygons(in, table, extent, *outlines);
  const ImportStatus status = read_features(
      in, [&](const Header& header) { return polygons.read(header); },
      [&](std::int32_t expected_id) {
        NONFTL("Error reading header for polygon #%1% at line %2%.", expected_id, in.line());
      });
  if (status != ImportStatus::ok) return status;
  const bool stored = polygons.write_universe() == Status::ok && outlines.close() == Status::ok;
  return stored ? ImportStatus::ok : ImportStatus::write_failed;
}

}  // namespace zor::moss
