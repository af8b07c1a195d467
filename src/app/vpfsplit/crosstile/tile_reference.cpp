/*
 * Finds, for a face of the tile reference, the row number of its tile, the tile's directory name
 * and its rounded boundary. load_edges has to run first: it lists edge numbers under the faces
 * they separate, and tileref_face_boundary later takes a tile's borders from those lists and its
 * outline from the tables fac and rng. The lookups of tile numbers and names share one reading of
 * tileref.aft, done by load_attributes when the first of them needs it.
 */
#include "app/vpfsplit/crosstile/tile_reference.h"

#include <utility>

#include "app/vpfsplit/primitives/rings.h"
#include "app/vpfsplit/tables/elements.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"

namespace zor::vpf {
namespace {

bool can_hold_face_id(ColumnType type) {
  return type == ColumnType::int32 || type == ColumnType::int16 || type == ColumnType::triplet;
}

}  // namespace

std::string to_forward_slashes(std::string_view name) { return UNIX2WIN(name); }

TileReference::TileReference(std::string directory, Table& edges, int digits)
    : directory_(std::move(directory)), digits_(digits), edges_(edges) {}

// To be called once: a second call would append the same numbers to the lists again, and every
// border would then appear twice in a boundary.
Status TileReference::load_edges() {
  for (std::int32_t number = 1; number <= edges_.count(); ++number) {
    const EdgeRecord* edge = edges_.at(number);
    if (!edge) {
      NONFTL("Error reading %1%", EJOIN(directory_, "edg"));
      return Status::failed;
    }
    if (!all_finite(edge->coordinates)) {
      NONFTL("Row %1% of %2% holds a coordinate that is not a finite number", number,
             EJOIN(directory_, "edg"));
      return Status::failed;
    }
    // Edges without points are left out here, which is what keeps the line of every TileBorder
    // from being empty.
    if (edge_faces_equal(*edge) || edge->coordinates.empty()) continue;
    // The edge is listed under both faces, so the two tiles that meet at it have a border with the
    // same edge number.
    edges_of_face_[edge->left_face].push_back(number);
    edges_of_face_[edge->right_face].push_back(number);
  }
  return Status::ok;
}

std::string TileReference::attribute_table_path() const { return EJOIN(directory_, "tileref.aft"); }

// The table is set only after a successful open, so a failure leaves it empty and the next call
// tries again.
Status TileReference::open_once(std::optional<Table>& table, std::string_view name) const {
  if (table) return Status::ok;
  const std::string path = EJOIN(directory_, name);
  if (auto opened = vpf_open_table(path)) {
    table.emplace(std::move(*opened));
    return Status::ok;
  }
  NONFTL("Error opening %1%", path);
  return Status::failed;
}

Status TileReference::load_attributes() {
  if (attributes_) return Status::ok;
  std::optional<Table> table;
  if (open_once(table, "tileref.aft") != Status::ok) return Status::failed;

  const auto face = table->column_number("FAC_ID");
  const auto name = table->column_number("TILE_NAME");
  if (face && !can_hold_face_id(table->columns()[*face].type)) {
    FATAL("Error: illegal tileref.aft FAC_ID type");
  }
  Attributes attributes;
  // An optional that is set, even if its container stays empty, records that the column exists;
  // the lookups tell a missing column from a missing row by it.
  if (face) attributes.tile_of_face.emplace();
  if (name && table->columns()[*name].type == ColumnType::text) attributes.tile_names.emplace();
  const Status status = for_each_row(*table, [&](std::int32_t tile, const TableRow& row) {
    if (auto& tiles = attributes.tile_of_face) {
      // When several rows have the same FAC_ID, the first one keeps it.
      tiles->try_emplace(element_as_int(*face, row, *table, TripletPart::external_id), tile);
    }
    if (auto& names = attributes.tile_names) {
      names->push_back(to_forward_slashes(element_as_name(*name, row)));
    }
  });
  if (status != Status::ok) {
    NONFTL("Error reading %1%", attribute_table_path());
    return Status::failed;
  }
  // Stored only when every row has been read, so a failed reading leaves no half-filled tables
  // behind and is repeated at the next lookup.
  attributes_ = std::move(attributes);
  return Status::ok;
}

std::optional<std::int32_t> TileReference::tileref_face_tile(std::int32_t face) {
  if (load_attributes() != Status::ok) return std::nullopt;
  const auto& tiles = attributes_->tile_of_face;
  if (!tiles) return face;
  const auto found = tiles->find(face);
  if (found == tiles->end()) FATAL("Error: FAC_ID %1% does not exists in tileref.aft", face);
  return found->second;
}

std::optional<std::string> TileReference::tileref_tile_name(std::int32_t tile) {
  if (load_attributes() != Status::ok) return std::nullopt;
  const auto& names = attributes_->tile_names;
  if (!names) {
    NONFTL("Missing TILE_NAME field in %1%", attribute_table_path());
    return std::nullopt;
  }
  // Rows count from 1 and the vector from 0: with three names, tile 3 takes index 2, while tiles 0
  // and 4 are reported.
  if (tile < 1 || tile > std::ssize(*names)) {
    NONFTL("Tile %1% has no row in %2%", tile, attribute_table_path());
    return std::nullopt;
  }
  return (*names)[static_cast<std::size_t>(tile) - 1];
}

const TileBoundary* TileReference::tileref_face_boundary(std::int32_t face) {
  if (const auto known = boundaries_.find(face); known != boundaries_.end()) return &known->second;
  if (open_once(faces_, "fac") != Status::ok || open_once(rings_, "rng") != Status::ok) {
    return nullptr;
  }
  const auto rings = create_polygon_boundary(*faces_, *rings_, edges_, face);
  if (!rings) return nullptr;
  // A ring that begins at no edge is passed over; a tile with none would meet no other.
  if (rings->empty()) {
    NONFTL("create_polygon_boundary: face %1% has no edges in %2%", face, rings_->path());
    return nullptr;
  }

  // The entry is made only once the rings are known; made earlier, a failure would leave an empty
  // boundary that the next call returns as a known one. Later insertions into the unordered_map do
  // not move its elements, so pointers already returned stay valid.
  TileBoundary& boundary = boundaries_[face];
  for (const PolygonRing& ring : *rings) {
    boundary.outline.emplace_back(rounded_line(build_polygon_ring(edges_, ring), digits_));
  }
  for (const std::int32_t number : edges_of_face_[face]) {
    boundary.borders.push_back({number, rounded_line(edge(number).coordinates, digits_)});
  }
  return &boundary;
}

}  // namespace zor::vpf
