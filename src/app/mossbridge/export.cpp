/*
 * Writes the arcs, label points or polygons of a coverage as features of a fixed-column text file.
 * zormos opens the name source first and the output second; write_features then runs one loop,
 * which uses each record's number as the id, asks NameSource for the name and hands both to the
 * MossWriter with the points. Polygons list arcs, not points, so polmos first drops those with the
 * polygon on both sides and then strings the rest into vertices. The writer gathers features in
 * memory, so it must be flushed before the file is closed.
 */
#include "app/mossbridge/export.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/feature_files.h"
#include "support/text.h"
#include "zorlib/attributes/attribute_channel.h"
#include "zorlib/files/formatted_files.h"

namespace zor::moss {
namespace {

/// Where the names of the features come from. They are blank until it is opened.
class NameSource {
 public:
  Status open(const ExportRequest& request) {
    const bool lines = request.features == Features::lines;  // points and polygons share a table
    auto channel = GETOPN(request.cover, lines ? FeatureClass::arc : FeatureClass::polygon,
                          request.item, request.lookup_table, "DATA");
    if (!channel) return Status::failed;
    channel_ = std::move(*channel);
    GETOPT(*channel_);
    return Status::ok;
  }

  // Gives an empty name on any failure, but counts just the features without a record. If the item
  // was blank the channel was never opened, and nothing is counted.
  [[nodiscard]] std::string of(std::int32_t feature) {
    if (!channel_) return {};
    auto name = GETSTR(*channel_, feature, name_length);
    if (name.error() == AttributeStatus::no_record) ++missing_rows_;
    return name ? std::move(*name) : std::string();
  }

  [[nodiscard]] std::int32_t missing_rows() const { return missing_rows_; }

 private:
  AttributeChannel channel_;
  std::int32_t missing_rows_ = 0;
};

Status linmos(NameSource& names, MossWriter& out, std::string_view cover) {
  const auto arcs = ARCOPN(cover);
  if (!arcs) {
    NONFTL("Unable to open ARC file.");
    return Status::failed;
  }
  for (const auto& [number, arc] : records(*arcs)) {
    // This also fails when the writer passes on the features it has gathered and that write fails,
    // so the arc named is merely the one in hand.
    if (out.write_line(number, names.of(number), arc.points) != Status::ok) {
      NONFTL("Error in writing Arc #%1%, Conversion aborted.", number);
      return Status::failed;
    }
  }
  return Status::ok;
}

Status pntmos(NameSource& names, MossWriter& out, std::string_view cover) {
  const auto labels = LABOPN(cover);
  if (!labels) {
    NONFTL("Unable to open LAB file.");
    return Status::failed;
  }
  for (const auto& [number, label] : records(*labels)) {
    if (out.write_line(number, names.of(number), {&label.point, 1}) != Status::ok) {
      NONFTL("Error in writing Point #%1%, Conversion aborted.", number);
      return Status::failed;
    }
  }
  return Status::ok;
}

/// The arc list of polygon `number` without the arcs that have it on both sides, dangles and
/// bridges, of which it counts each once in `left_out`. The list walks such an arc out and back;
/// what it walks in between is a ring of its own, which follows its group as an island.
std::vector<PolygonArc> without_inner_arcs(std::int32_t number, const std::vector<PolygonArc>& list,
                                           std::int32_t& left_out) {
  // For polygon 5, take the arcs 1, 2, 3, -2, 4, where 2 has 5 on both sides. Arc 1 goes to the
  // group, 2 opens a stretch, 3 goes into it, -2 closes it as the ring {3}, and 4 goes to the
  // group again. The result is 1, 4, separator, 3, with `left_out` one higher.
  std::vector<PolygonArc> kept;
  struct Stretch {
    std::int32_t opened_by = 0;  ///< The arc walked out on; 0 for the group itself.
    std::vector<PolygonArc> steps;
  };
  std::vector<Stretch> open{{}};
  std::vector<std::vector<PolygonArc>> rings;
  const auto add_ring = [&](std::vector<PolygonArc>& ring) {
    // A plain dangle leaves an empty stretch. Skipping it keeps `kept` from starting with a
    // separator or holding two in a row.
    if (ring.empty()) return;
    if (!kept.empty()) kept.push_back({});
    kept.insert(kept.end(), ring.begin(), ring.end());
  };
  const auto end_group = [&] {
    // Stretches that are never walked back are rings too, as far as they go.
    add_ring(open.front().steps);
    for (auto stretch = open.begin() + 1; stretch != open.end(); ++stretch) {
      add_ring(stretch->steps);
    }
    for (auto& ring : rings) {
      add_ring(ring);
    }
    // `open` must hold at least the group's own stretch, since `front()`, `back()` and `begin() +
    // 1` rely on it.
    open = {{}};
    rings.clear();
  };
  for (const PolygonArc& step : list) {
    if (step.is_separator()) {
      end_group();
    } else if (step.adjacent != number) {
      open.back().steps.push_back(step);
    } else if (const std::int32_t arc = std::abs(step.arc);
               open.size() > 1 && open.back().opened_by == arc) {
      // Only the innermost stretch can be closed, so nested ones end like brackets, last opened
      // first. The size test keeps the group's own stretch from being popped.
      rings.push_back(std::move(open.back().steps));
      open.pop_back();
    } else {
      open.push_back({arc, {}});
      ++left_out;
    }
  }
  end_group();
  return kept;
}

/// Follows the arcs of `polygon`, whose list starts with an arc. An arc's last point is left to the
/// next arc, except where it closes a ring.
void trace_rings(const Polygon& polygon, ArcChannel arcs, std::vector<Vertex>& vertices) {
  vertices.clear();
  bool island_follows = false;
  Arc arc;
  for (const PolygonArc& step : polygon.arcs) {
    if (step.is_separator()) {
      island_follows = true;
      continue;
    }
    if (ARCRDR(arcs, std::abs(step.arc), arc) != FeatureRead::ok) FATAL("Bad PAL or ARC file.");
    // A negative number means that the ring runs along the arc backwards.
    if (step.arc < 0) std::ranges::reverse(arc.points);

    bool starts_island = std::exchange(island_follows, false);
    // Arcs (0,0) (1,0) and (1,0) (1,1) (0,0) share a point: the first (1,0) is popped, which
    // leaves four vertices with the ring closed. Before an island nothing is popped, as that point
    // closes the previous ring.
    if (!starts_island && !vertices.empty()) {
      starts_island = vertices.back().starts_island;  // after an arc of one point
      vertices.pop_back();
    }
    for (const Point& point : arc.points) {
      vertices.push_back({point, std::exchange(starts_island, false)});
    }
  }
}

Status polmos(NameSource& names, MossWriter& out, std::string_view cover) {
  const auto polygons = PALOPN(cover);
  if (!polygons) {
    NONFTL("Unable to open PAL file.");
    return Status::failed;
  }
  // Ids are record numbers and have five columns. The geographic form spends one on the minus
  // sign, so there an id from 10000 on passes this test and is refused by `write_polygon`.
  if (PALREC(*polygons) > largest_count) {
    NONFTL("Too many polygons for this format.");
    return Status::failed;
  }
  const auto arcs = ARCOPN(cover);
  if (!arcs) {
    NONFTL("Unable to open ARC file.");
    return Status::failed;
  }

  std::vector<Vertex> vertices;
  std::int32_t inner_arcs = 0;
  for (auto [number, polygon] : records(*polygons)) {
    const bool has_outer_ring = !polygon.arcs.empty() && !polygon.arcs.front().is_separator();
    if (number == universe_polygon || !has_outer_ring) continue;
    polygon.arcs = without_inner_arcs(number, polygon.arcs, inner_arcs);
    // Happens when every arc had this polygon on both sides.
    if (polygon.arcs.empty()) continue;
    trace_rings(polygon, *arcs, vertices);
    // 99999 points are still written, 100000 are not. Skipping does not change the status
    // returned, whereas a failed write ends the export.
    if (std::ssize(vertices) > largest_count) {
      WARN("Polygon #%1% has too many points to be written,", number);
      WARN("Skipping polygon and continuing conversion.");
    } else if (out.write_polygon(number, names.of(number), vertices) != Status::ok) {
      NONFTL("Error in writing Polygon #%1%, Conversion aborted.", number);
      return Status::failed;
    }
  }
  if (inner_arcs > 0) {
    WARN("%1% arcs with the same polygon on both sides are left out of the rings.", inner_arcs);
  }
  return Status::ok;
}

Status write_features(const ExportRequest& request, NameSource& names, MossWriter& out) {
  switch (request.features) {
    case Features::polygons: return polmos(names, out, request.cover);
    case Features::lines: return linmos(names, out, request.cover);
    case Features::points: return pntmos(names, out, request.cover);
  }
  return Status::ok;
}

}  // namespace

ExportStatus zormos(const ExportRequest& request) {
  NameSource names;
  // Opened before the output is created, so a bad table stops the export before the file is
  // touched.
  if (!is_blank(request.item) && names.open(request) != Status::ok) {
    NONFTL("Unable to open attribute table.");
    return ExportStatus::no_attributes;
  }
  auto file = ACREAT(request.file);
  if (!file) {
    NONFTL("Unable to create %1%.", request.file);
    return ExportStatus::no_file;
  }

  MossWriter out(*file, request.form);
  // The order matters: `flush` hands over the last features, and its failure must be seen before
  // closing.
  if (write_features(request, names, out) != Status::ok || out.flush() != Status::ok ||
      ACLOSE(file) != Status::ok) {
    return ExportStatus::write_failed;
  }
  if (out.has_mirrored()) {
    WARN("The planar form has no signs: negative coordinates were written as their magnitudes.");
  }
  if (names.missing_rows() > 0) {
    WARN("%1% features have no attribute record and were left without a name.",
         names.missing_rows());
  }
  return ExportStatus::ok;
}

}  // namespace zor::moss
