/*
 * Turns each line feature into arcs, with an attribute row for each arc. `moslin` lets
 * `read_features` fetch the headers and hands them to one LineReader, which keeps its point buffer
 * from line to line. Vertices arrive in batches and gather in that buffer, and an arc is written
 * once it is full or the line has ended. A failed write or a short batch ends the import.
 */
#include <vector>

#include "app/mossbridge/readers.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/construction.h"

namespace zor::moss {
namespace {

class LineReader {
 public:
  LineReader(MossReader& in, AttributeTable& table, Extent& extent)
      : in_(in), table_(table), extent_(extent) {}

  ImportStatus read(const Header& header) {
    points_.clear();
    // With 500 points to an arc, a line of 1200 gives arcs of 500, 500 and 202 points: a later arc
    // begins with the last point of the one before, so the second takes 499 new points and the
    // third 201. A count of zero or less still asks for one vertex.
    for (std::int32_t left = std::max(header.count, 1); left > 0;) {
      // No more than an arc's points at a time, so that a long line is not held whole.
      const auto wanted = std::min<std::size_t>(left, Arc::max_points);
      const auto vertices = in_.read_vertices(header.form, Features::lines, wanted);
      for (auto rest = vertices; !rest.empty();) {
        // As many as the arc in hand takes, which it ends with when they fill it or the line.
        const auto taken = rest.first(std::min<std::size_t>(
            {rest.size(), Arc::max_points - points_.size(), static_cast<std::size_t>(left)}));
        rest = rest.subspan(taken.size());
        for (const Vertex& vertex : taken) {
          ++vertices_read_;
          if (vertex.starts_island) WARN("Island pointer in record# %1%.", vertices_read_);
          points_.push_back(vertex.point);
        }
        left -= static_cast<std::int32_t>(taken.size());
        if (left > 0 && points_.size() < Arc::max_points) continue;
        if (write_arc(header) != Status::ok) return ImportStatus::write_failed;
        points_.erase(points_.begin(), points_.end() - 1);  // where the next arc starts
      }
      // Fewer vertices than asked for fail the line, though its full arcs are already written.
      if (vertices.size() < wanted) {
        NONFTL("Error reading point %1% for arc #%2% at line %3%.", points_.size() + 1, header.id,
               in_.line());
        return ImportStatus::bad_record;
      }
    }
    return ImportStatus::ok;
  }

 private:
  Status write_arc(const Header& header) {
    const auto number = PUTLIN(header.id, points_);
    if (!number) return Status::failed;
    extent_.add_arc(points_);
    // The length is that of this arc, not of the whole line.
    return table_.put(*number, {header.id, header.name, line_length(points_)});
  }

  MossReader& in_;
  AttributeTable& table_;
  Extent& extent_;
  std::vector<Point> points_;
  std::int64_t vertices_read_ = 0;
};

}  // namespace

ImportStatus moslin(MossReader& in, AttributeTable& table, Extent& extent,
                    std::string_view /*cover*/) {
  LineReader lines(in, table, extent);
  return read_features(
      in, [&](const Header& header) { return lines.read(header); },
      [&](std::int32_t expected_id) {
        NONFTL("Error reading header for arc #%1% at line %2%.", expected_id, in.line());
      });
}

}  // namespace zor::moss
