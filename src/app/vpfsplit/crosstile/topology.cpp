/*
 * Joins neighbouring tiles of a library, coverage by coverage, by matching the edges that meet at
 * the borders and corners of the tile reference. A check first finds the tiles on both sides of
 * each border, then one pass goes along the borders and another around the nodes where reference
 * edges end. The first pass collects those nodes, so the second must follow it. All steps share
 * the tiles that the TiledLibrary keeps, and references gather in their tables until both passes
 * have succeeded; only then are the tables rewritten.
 */
#include "app/vpfsplit/crosstile/topology.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/vpfsplit/catalogue/catalogue.h"
#include "app/vpfsplit/crosstile/tile_table.h"
#include "app/vpfsplit/crosstile/tiled_library.h"
#include "app/vpfsplit/primitives/rings.h"
#include "app/vpfsplit/tables/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"

namespace zor::vpf {
namespace {

/// The two passes over the tile reference: along its edges, then around its nodes.
class Matcher {
 public:
  Matcher(TiledLibrary& library, TileReference& reference, std::vector<std::string> coverages,
          int digits)
      : library_(library),
        reference_(reference),
        coverages_(std::move(coverages)),
        digits_(digits),
        corners_(digits) {}

  /// Reads the tile reference edges and finds every tile that the passes need, so that a library
  /// refused for a bad tile or table is refused before anything in it is written.
  Status check_tiles();
  Status process_tileref_edges();
  Status process_tileref_nodes();

 private:
  Status process_border(std::int32_t border, const EdgeRecord& edge);
  Status process_tile_pair(std::int32_t border, TiledLibrary::Tile& left,
                           TiledLibrary::Tile& right);
  Status process_coverage_crosstile_nodes(const std::string& coverage, const NalNode& corner);
  std::int32_t face_between(const NalEntry& entry, const NalEntry& next);

  TiledLibrary& library_;
  TileReference& reference_;
  // No two names may lead to one directory: find_tile lets an edge table belong to one tile only
  // and would fail on the second name.
  std::vector<std::string> coverages_;
  int digits_;
  Nal corners_;  ///< The ends of the tile reference edges.
};

Status Matcher::check_tiles() {
  if (reference_.load_edges() != Status::ok) return Status::failed;
  for (std::int32_t number = 1; number <= reference_.edge_count(); ++number) {
    const EdgeRecord& edge = reference_.edge(number);
    // An edge with one face on both sides parts no tiles, and one without coordinates has nowhere
    // to match. process_tileref_edges passes over the same edges, which keeps the border counts
    // below in step with it.
    if (edge_faces_equal(edge) || edge.coordinates.empty()) continue;
    if (edge.left_face == universe_face || edge.right_face == universe_face) continue;
    if (!reference_.tileref_face_boundary(edge.left_face) ||
        !reference_.tileref_face_boundary(edge.right_face)) {
      return Status::failed;
    }
    for (const std::string& coverage : coverages_) {
      // The left pointer stays good when the second call adds a tile, since the tiles live in a
      // std::map. A failure on the left makes the right null too, so one test covers both.
      auto* left = library_.find_tile(coverage, edge.left_face);
      auto* right = left ? library_.find_tile(coverage, edge.right_face) : nullptr;
      if (!right) return Status::failed;
      if (left->edge_table && right->edge_table) {
        // Counted for each coverage, and only where both sides have an edge table, just as
        // process_border matches them. A tile with four such borders starts at 4 and is brought to
        // 0 by its fourth process_tile_pair.
        ++left->borders_to_match;
        ++right->borders_to_match;
      }
    }
  }
  return Status::ok;
}

Status Matcher::process_tileref_edges() {
  INFORM("Processing %1% tileref edges", reference_.edge_count());
  for (std::int32_t number = 1; number <= reference_.edge_count(); ++number) {
    INFORM("   Processing edge %1%", number);
    const EdgeRecord& edge = reference_.edge(number);
    if (edge_faces_equal(edge) || edge.coordinates.empty()) continue;
    // Edges against the universe face go in as well, though they are no border to match: without
    // them two edges could follow each other around a node that do not bound the same face, and
    // face_between would stop on them.
    corners_.nal_add_edge_ends(edge.coordinates, {.id = number});
    const bool interior = edge.left_face != universe_face && edge.right_face != universe_face;
    if (interior && process_border(number, edge) != Status::ok) return Status::failed;
  }
  return Status::ok;
}

Status Matcher::process_border(std::int32_t border, const EdgeRecord& edge) {
  for (const std::int32_t face : {edge.left_face, edge.right_face}) {
    const auto tile = reference_.tileref_face_tile(face);
    if (!tile || !reference_.tileref_tile_name(*tile)) return Status::failed;
  }
  if (!reference_.tileref_face_boundary(edge.left_face) ||
      !reference_.tileref_face_boundary(edge.right_face)) {
    return Status::failed;
  }
  for (const std::string& coverage : coverages_) {
    auto* left = library_.find_tile(coverage, edge.left_face);
    auto* right = left ? library_.find_tile(coverage, edge.right_face) : nullptr;
    if (!right) return Status::failed;
    // edges_of reads through the edge table's path without testing it, so a tile that has none
    // must not get there.
    if (!left->edge_table || !right->edge_table) continue;
    if (process_tile_pair(border, *left, *right) != Status::ok) return Status::failed;
  }
  return Status::ok;
}

// Gathers what both tiles have along the border before joining anything: a reference names the
// tile and id on the other side, so neither tile can be finished by itself.
Status Matcher::process_tile_pair(std::int32_t border, TiledLibrary::Tile& left,
                                  TiledLibrary::Tile& right) {
  Nal crossings(digits_);
  BoundingEdgeList along(digits_);
  for (TiledLibrary::Tile* tile : {&left, &right}) {
    TileEdges* edges = library_.edges_of(*tile);
    if (!edges) return Status::failed;
    edges->find_edge_intersections(border, crossings, along);
    // What a tile holds for a border is of no use once that border is matched, and after the last
    // one nothing held for borders is. The TileEdges itself stays, for the node pass still asks it
    // for the edges at a corner.
    if (--tile->borders_to_match == 0) {
      edges->forget_borders();
    } else {
      edges->forget_border(border);
    }
  }
  write_crosstile_edges(crossings);
  along.write_crosstile_faces();
  return Status::ok;
}

Status Matcher::process_tileref_nodes() {
  INFORM("Processing %1% tileref nodes", static_cast<int>(corners_.nodes().size()));
  int number = 0;
  for (const NalNode& corner : corners_.nodes()) {
    INFORM("   Processing node %1%", ++number);
    for (const std::string& coverage : coverages_) {
      if (process_coverage_crosstile_nodes(coverage, corner) != Status::ok) return Status::failed;
    }
  }
  return Status::ok;
}

/// The face between two tile reference edges that follow each other around a node.
std::int32_t Matcher::face_between(const NalEntry& entry, const NalEntry& next) {
  // An edge that starts at the node has the face on its left, and one that ends there has it on
  // its right; the next edge must name that face from its other side. If edge 7 starts here with
  // left face 3, a next edge that starts here needs right face 3, and one that ends here left face
  // 3.
  const EdgeRecord& edge = reference_.edge(entry.edge.id);
  const EdgeRecord& next_edge = reference_.edge(next.edge.id);
  const std::int32_t face = entry.fromto == FromTo::from ? edge.left_face : edge.right_face;
  const std::int32_t seen_from_next =
      next.fromto == FromTo::from ? next_edge.right_face : next_edge.left_face;
  // The universe face may go unmatched, as the caller skips it.
  if (face != universe_face && face != seen_from_next) {
    FATAL("Error: a tileref face node does not have two bounding edges in the nal");
  }
  return face;
}

// Puts the edges that reach the corner from all the tiles around it into one list and joins them
// together. This also reaches tiles that touch only at the corner and so have no common border for
// process_tile_pair.
Status Matcher::process_coverage_crosstile_nodes(const std::string& coverage,
                                                 const NalNode& corner) {
  Nal meeting(digits_);
  for (std::size_t i = 0; i < corner.entries.size(); ++i) {
    const std::int32_t face = face_between(corner.entries[i], corner.successor(i));
    if (face == universe_face) continue;
    auto* tile = library_.find_tile(coverage, face);
    if (!tile) return Status::failed;
    if (!tile->edge_table) continue;
    TileEdges* edges = library_.edges_of(*tile);
    if (!edges) return Status::failed;
    edges->find_node_intersections(corner.point, meeting);
  }
  write_crosstile_edges(meeting);
  return Status::ok;
}

/// Whether the tile reference's edges say which faces they part and where they run: without that
/// every edge would be passed over, and the library taken for one without borders.
bool check_reference_columns(const Table& edges) {
  struct Needed {
    std::string_view name;
    bool (*fits)(ColumnType);
  };
  static constexpr std::array<Needed, 3> needed{{
      {"RIGHT_FACE", holds_reference},
      {"LEFT_FACE", holds_reference},
      {"COORDINATES", is_coordinate},
  }};
  for (const Needed& column : needed) {
    const auto field = edges.column_number(column.name);
    if (!field) {
      NONFTL("Column %1% not found in %2%", column.name, edges.path());
      return false;
    }
    const ColumnType type = edges.columns()[*field].type;
    if (!column.fits(type)) {
      report_unfit_column(column.name, edges.path(), type);
      return false;
    }
  }
  return true;
}

/// Runs both passes and writes what they have found once both have gone through: a run that stops
/// on damage, found before the passes or during them, leaves every table as it was.
Status match_and_write(Matcher& matcher, TiledLibrary& library) {
  // Has to come first for another reason too: it loads the reference edges that both passes read,
  // and sets the border counts that the edge pass runs down.
  if (matcher.check_tiles() != Status::ok) return Status::failed;
  const Status edge_pass = matcher.process_tileref_edges();
  const Status node_pass =
      edge_pass == Status::ok ? matcher.process_tileref_nodes() : Status::failed;
  const Status written = node_pass == Status::ok ? library.write_references() : Status::failed;
  if (edge_pass == Status::ok) INFORM("Done generating cross-tile topology.");
  return written;
}

}  // namespace

Status generate_crosstile_topology(std::string_view library, int digits) {
  // Zero is a choice of its own, no decimal places, and is kept.
  if (digits < 0) digits = default_significant_digits;
  const std::string library_path = ANAME(library, PathCode::file);
  const auto directory = locate(EJOIN(library_path, "tileref"));
  if (!directory) return Status::ok;

  auto coverages = library_coverage_names(library_path);
  if (!coverages) {
    NONFTL("Error reading %1%", EJOIN(library_path, "cat"));
    return Status::failed;
  }
  INFORM("Generating cross-tile topology for %1%...", library);
  const std::string edge_table_path = EJOIN(*directory, "edg");
  auto edge_table = vpf_open_table(edge_table_path);
  if (!edge_table) {
    NONFTL("error opening %1%", edge_table_path);
    return Status::failed;
  }
  if (!check_reference_columns(*edge_table)) return Status::failed;
  // The library and the matcher hold references to objects made before them, so this order of
  // declaration matters: what they refer to is destroyed after them.
  TileReference reference(*directory, *edge_table, digits);
  TiledLibrary tiles(library_path, reference, digits);
  Matcher matcher(tiles, reference, tiles.distinct_coverages(std::move(*coverages)), digits);
  return match_and_write(matcher, tiles);
}

}  // namespace zor::vpf
