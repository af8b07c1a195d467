/*
 * Turns the path of a tile's directory into the tile's row number and extent. The path is
 * respelled as a key and compared with TILE_NAME row by row; the matching row leads to a face,
 * whose row in "fbr" holds the rectangle. A tile that is not found is a result with id 0, while a
 * status is returned for tables that can't be used.
 */
#include "app/vpfsplit/catalogue/tile_lookup.h"

#include <algorithm>

#include "app/vpfsplit/catalogue/feature_classes.h"
#include "app/vpfsplit/tables/diagnostics.h"
#include "app/vpfsplit/tables/elements.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "support/text.h"

namespace zor::vpf {
namespace {

bool names_tile(std::string_view name, std::string_view key, std::string_view tile_path) {
  // The key goes first so that a path of one level, which is spelled alike both ways, matches
  // without the message about separators.
  if (equal_ignoring_case(name, key)) return true;
  if (!equal_ignoring_case(name, tile_path)) return false;
  INFORM(" Incorrect separator in tileref.aft, eg %1%, backslash should be used.", name);
  return true;
}

/// The rectangles are numbered by face, which need not be the tile's number.
std::int32_t face_of_tile(std::int32_t tile, const TableRow& row, const Table& tiles) {
  // Without a FAC_ID column the row number stands in for the face, so tile 7 takes row 7 of "fbr".
  const auto column = tiles.column_number("FAC_ID");
  return column ? element_as_int(*column, row, tiles, TripletPart::external_id) : tile;
}

std::optional<Extent> face_extent(std::string_view directory, std::int32_t face) {
  auto fbr = vpf_open_table(EJOIN(directory, "fbr"));
  TableRow row;
  if (!fbr || fbr->read_row_at(face, row) != Status::ok) return std::nullopt;
  const auto xmin = fbr->column_number("XMIN");
  // A missing XMIN counts as type `null` and so ends in the same diagnostic as a wrong type.
  // Neither is a failure: the tile is still identified, with a default extent.
  const ColumnType type = xmin ? fbr->columns()[*xmin].type : ColumnType::null;
  if (type == ColumnType::float32 || type == ColumnType::float64) return extent_in(row, *fbr);
  vpf_diagnostic("tileref_id: XMIN, YMIN, XMAX, YMAX must be field type F or R");
  return Extent{};
}

}  // namespace

bool has_tileref_faces(std::string_view library) {
  const std::string directory = ESUB(library, "tileref");
  return dexistC(directory) && primitive_feature_table(directory, PrimitiveClass::face);
}

std::string tile_name_key(std::string_view tile_path) {
  std::string key;
  for (const std::string_view level : split(trim_right(tile_path), '/')) {
    // Leading and doubled slashes give empty levels, which are skipped: "/n//h/12" becomes
    // "N\H\12".
    if (level.empty()) continue;
    if (!key.empty()) key += '\\';
    key += upper(level);
  }
  return key;
}

Result<TileIdentity, TilerefStatus> tileref_id(std::string_view library,
                                               std::string_view tile_path) {
  if (tile_path.empty()) return TileIdentity{};
  const std::string directory = ESUB(library, "tileref");
  if (!dexistC(directory)) {
    vpf_diagnostic("tileref_id: TILEREF coverage don't exist.");
    return TilerefStatus::unreadable;
  }
  const auto path = primitive_feature_table(directory, PrimitiveClass::face);
  if (!path) return TileIdentity{};
  auto tiles = vpf_open_table(*path);
  if (!tiles) return TilerefStatus::unreadable;
  const auto names = needed_column(*tiles, "TILE_NAME",
                                   "tileref_id: Missing TILE_NAME field in TILEREF/TILEREF.AFT");
  if (!names) return TilerefStatus::no_tile_names;

  const std::string key = tile_name_key(tile_path);
  // `tile` must advance with every row read, also those passed over, because it is the id that is
  // returned. The first match ends the search.
  for (std::int32_t tile = 1; !tiles->at_end(); ++tile) {
    const auto row = tiles->read_next_row();
    if (!row) return TilerefStatus::unreadable;
    if (!names_tile(trimmed_text(*names, *row), key, tile_path)) continue;
    const auto extent = face_extent(directory, face_of_tile(tile, *row, *tiles));
    if (!extent) return TilerefStatus::unreadable;
    return TileIdentity{tile, *extent};
  }
  return TileIdentity{};
}

}  // namespace zor::vpf
