/*
 * Copies the edge table of one prefix to another, keeping the parts of lines found inside a
 * rectangular window. Each row's coordinates become vertices, these are split into runs inside the
 * window with a cut where the line enters or leaves, and each run is written as a row of its own.
 * clip_edge_table fills a replacement table and commits it only once the rows are copied and the
 * table is closed, so an earlier failure returns without a commit.
 */
#include "app/vpfsplit/primitives/clipping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/vpfsplit/primitives/records.h"
#include "app/vpfsplit/tables/diagnostics.h"
#include "app/vpfsplit/tables/elements.h"
#include "app/vpfsplit/tables/files.h"
#include "app/vpfsplit/tables/new_rows.h"
#include "app/vpfsplit/tables/replacement.h"

namespace zor::vpf {
namespace {

constexpr std::size_t axes_with_height = 3;

// No height means either a column with two axes or a height stored as a NaN.
struct Vertex {
  Point point;
  std::optional<double> height;
};
using Run = std::vector<Vertex>;

template <class T>
Run vertices_of(const std::vector<T>& values, std::size_t axes) {
  Run vertices;
  // An incomplete group at the end is left out: 7 values with 3 axes give 2 vertices.
  for (std::size_t i = 0; i + axes <= values.size(); i += axes) {
    Vertex vertex{{from_stored(values[i]), from_stored(values[i + 1])}};
    if (axes == axes_with_height && !std::isnan(values[i + 2])) vertex.height = values[i + 2];
    vertices.push_back(vertex);
  }
  return vertices;
}

template <class T>
std::vector<T> values_of(const Run& run, std::size_t axes) {
  std::vector<T> values;
  for (const auto& [point, height] : run) {
    values.insert(values.end(), {static_cast<T>(point.x), static_cast<T>(point.y)});
    if (axes == axes_with_height) {
      // A missing height still takes its place, as the largest finite value of T, so that the
      // values stay in groups of three.
      values.push_back(static_cast<T>(height.value_or(std::numeric_limits<T>::max())));
    }
  }
  return values;
}

/// Where the way from `from` to `to` meets the window; failing that, the end that is `outside`.
Vertex cut(const Vertex& from, const Vertex& to, const Vertex& outside, const Extent& window) {
  const auto crossing = segment_window_crossing({from.point, to.point}, window);
  if (!crossing) return outside;
  if (!from.height || !to.height) return {*crossing};
  const auto distance_to = [&](Point p) {
    return std::hypot(p.x - from.point.x, p.y - from.point.y);
  };
  // From (0, 0) at height 10 to (10, 0) at height 20, a crossing at (4, 0) has share 0.4 and
  // height 14. The callers pass one end inside the window and one outside, so the ends differ and
  // the divisor is not zero.
  const double share = distance_to(*crossing) / distance_to(to.point);
  return {*crossing, std::lerp(*from.height, *to.height, share)};
}

// Vertices out, in, in, out, in give two runs: cut, second, third, cut; then cut, fifth. A line
// that starts inside has no vertex before it, so its first run begins without a cut.
std::vector<Run> runs_inside(const Run& line, const Extent& window) {
  std::vector<Run> runs;
  bool was_inside = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const bool inside = contains(window, line[i].point);
    if (inside && !was_inside) {
      runs.emplace_back();
      if (i > 0) runs.back().push_back(cut(line[i - 1], line[i], line[i - 1], window));
    }
    if (inside) {
      runs.back().push_back(line[i]);
    } else if (was_inside) {
      runs.back().push_back(cut(line[i - 1], line[i], line[i], window));
    }
    was_inside = inside;
  }
  return runs;
}

bool is_finite(const Vertex& vertex) { return all_finite(std::array{vertex.point}); }

/// The coordinates of each piece of an edge, in the type of its column; none when a point is not a
/// finite number, for then there is nowhere to cut.
std::optional<std::vector<RowField>> clip_field(const RowField& field, ColumnType type,
                                                const Extent& window) {
  const std::size_t axes = values_per_element(type);
  // An empty list means that there is nothing to keep and the row is dropped; no list at all makes
  // copy_clipped_rows fail as a whole.
  std::vector<RowField> pieces;
  bool finite = true;
  const auto clip = Overloaded{[](const auto&) {},
                               [&]<std::floating_point T>(const std::vector<T>& values) {
                                 const Run line = vertices_of(values, axes);
                                 finite = std::ranges::all_of(line, is_finite);
                                 if (!finite) return;
                                 for (const Run& run : runs_inside(line, window)) {
                                   pieces.emplace_back(values_of<T>(run, axes));
                                 }
                               }};
  std::visit(clip, field);
  if (!finite) return std::nullopt;
  return pieces;
}

bool write_clipped_edge(RowField coordinates, TableRow& row, const EdgeColumns& columns,
                        Table& output) {
  // Ids are numbered anew from the output's row count, so the pieces of a split edge do not take
  // over the input's id. The caller passes the same row for each piece, and its other columns keep
  // the input's values.
  const std::string id = std::to_string(output.row_count() + 1);
  return (!columns.id || init_vpf_field(output, row, *columns.id, id) == Status::ok) &&
         put_table_element(*columns.coordinates, row, output, std::move(coordinates)) ==
             Status::ok &&
         output.write_next_row(row);
}

bool copy_clipped_rows(Table& input, const Extent& window, Table& output) {
  // Column positions found in the input also serve for the output, because clip_edge_table opens
  // it with the same header text.
  const EdgeColumns columns(input);
  if (!columns.coordinates) return true;
  const ColumnType type = input.columns()[*columns.coordinates].type;
  if (!is_coordinate(type)) {
    diagnose("Invalid coordinate type: {}", type_letter(type));
    return false;
  }
  for (std::int32_t number = 1; !input.at_end(); ++number) {
    auto row = input.read_next_row();
    if (!row) return false;
    auto pieces = clip_field((*row)[*columns.coordinates], type, window);
    if (!pieces) {
      diagnose("Row {} of <{}> holds a coordinate that is not a finite number", number,
               input.path());
      return false;
    }
    for (RowField& piece : *pieces) {
      if (!write_clipped_edge(std::move(piece), *row, columns, output)) return false;
    }
  }
  return true;
}

// A corner at 0.1 becomes about 0.1000000015, which is what a single-precision column holds for
// 0.1, so such a coordinate equals the edge of the window.
Point in_single_precision(Point p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

}  // namespace

Status clip_edge_table(std::string_view input_prefix, Point corner, Point opposite_corner,
                       std::string_view output_prefix) {
  const std::string input_path = fmt::format("{}edg", input_prefix);
  const std::string output_path = fmt::format("{}edg", output_prefix);
  if (is_same_file(input_path, output_path)) {
    diagnose("clip_edge_table: <{}> cannot be both the input and the output", input_path);
    return Status::failed;
  }
  if (!all_finite(std::array{corner, opposite_corner})) {
    diagnose("clip_edge_table: a corner of the window is not a finite number");
    return Status::failed;
  }
  auto input = vpf_open_table(input_path);
  if (!input) return Status::failed;
  auto replacement = TableReplacement::begin(
      output_path, input->header().has_index() ? IndexFile::included : IndexFile::none);
  if (!replacement) return Status::failed;

  const Extent window =
      extent_of({in_single_precision(corner), in_single_precision(opposite_corner)});
  auto output = vpf_open_table(replacement->new_table(), OpenMode::write, Storage::disk,
                               input->header().text);
  // The order matters: the new table is closed before the commit below, and a failed close counts
  // as a failed copy.
  if (!output || !copy_clipped_rows(*input, window, *output) ||
      vpf_close_table(*output) != Status::ok) {
    return Status::failed;
  }
  if (replacement->commit() != Status::ok) {
    diagnose("clip_edge_table: <{}> cannot be replaced", output_path);
    return Status::failed;
  }
  return Status::ok;
}

std::optional<Point> segment_window_crossing(const Segment& segment, const Extent& window) {
  const std::array<Point, 4> corners{{{window.xmin, window.ymin},
                                      {window.xmax, window.ymin},
                                      {window.xmax, window.ymax},
                                      {window.xmin, window.ymax}}};
  // The first side crossed wins, not the nearest: in a window from (0, 0) to (10, 10), a segment
  // from (5, -5) to (5, 15) gives (5, 0), and so does its reverse. The remainder joins the last
  // corner to the first.
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Segment side{corners[i], corners[(i + 1) % corners.size()]};
    if (const auto crossing = segment_crossing(segment, side)) return crossing;
  }
  return std::nullopt;
}

}  // namespace zor::vpf
