#include "app/vpfsplit/crosstile/tiled_library.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "app/vpfsplit/tables/replacement.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "support/text.h"

namespace zor::vpf {
namespace {

namespace fs = std::filesystem;

/// Whether a name from one of the library's tables, with slashes, is one and can only lead further
/// down. A damaged name would otherwise be a directory that is not there, and its tiles passed over.
/// A NUL before a name's padding is such damage too: the name would end there.
bool check_stays_inside(std::string_view column, std::string_view name, std::string_view table) {
  if (trim(name).empty()) {
    NONFTL("A %1% of %2% is blank", column, table);
    return false;
  }
  const auto odd = std::ranges::find_if(name, [](char c) { return c < ' ' || c > '~'; });
  if (odd != name.end()) {
    NONFTL("A %1% of %2% holds the byte %3%, which no name has", column, table,
           fmt::format("0x{:02X}", static_cast<unsigned char>(*odd)));
    return false;
  }
  const bool absolute = name.starts_with('/') || (name.size() > 1 && name[1] == ':');
  const bool climbs =
      std::ranges::any_of(split(name, '/'), [](auto level) { return trim(level) == ".."; });
  if (absolute || climbs) NONFTL("%1% %2% leads out of the library", column, name);
  return !absolute && !climbs;
}

/// Tile names are upper case and their directories mostly lower. Trying that first saves listing
/// the coverage's directory for every tile.
std::string likely_directory(const std::string& coverage, const std::string& tile_name) {
  std::error_code ignored;
  std::string as_named = EJOIN(coverage, tile_name);
  if (fs::exists(as_named, ignored)) return as_named;
  std::string in_lower_case = EJOIN(coverage, lower(tile_name));
  return fs::exists(in_lower_case, ignored) ? in_lower_case : as_named;
}

/// Whether the way from the library down to `path` passes no symbolic link, which could lead a
/// rewrite of the table out of the library.
bool check_no_links(const std::string& library, const std::string& path, std::string_view tile) {
  std::error_code ignored;
  fs::path step = library;
  for (const auto& part : fs::path(path).lexically_relative(library)) {
    step /= part;
    if (fs::is_symlink(step, ignored)) {
      NONFTL("TILE_NAME %1% leads through the symbolic link %2%", tile, step.string());
      return false;
    }
  }
  return true;
}

void report_missing(ReferenceColumn column, const std::string& table) {
  NONFTL("Column %1% not found in %2%", column_name(column), table);
}

/// A table that cannot be looked at is not a missing one: opening it will say what is wrong.
bool is_missing(const std::string& path) {
  std::error_code ignored;
  return fs::symlink_status(path, ignored).type() == fs::file_type::not_found;
}

}  // namespace

TiledLibrary::TiledLibrary(std::string path, TileReference& reference, int digits)
    : path_(std::move(path)), reference_(reference), digits_(digits) {}

std::vector<std::string> TiledLibrary::distinct_coverages(std::vector<std::string> names) {
  std::set<std::string, std::less<>> directories;
  std::erase_if(names, [&](const std::string& name) {
    return !directories.insert(coverage_directory(to_forward_slashes(name)).path).second;
  });
  return names;
}

TiledLibrary::Tile* TiledLibrary::find_tile(const std::string& coverage, std::int32_t face) {
  std::pair key(coverage, face);
  if (const auto known = tiles_.find(key); known != tiles_.end()) return &known->second;

  const std::string coverage_name = to_forward_slashes(coverage);
  const auto id = reference_.tileref_face_tile(face);
  const auto name = id ? reference_.tileref_tile_name(*id) : std::nullopt;
  if (!name || !check_stays_inside("COVERAGE_NAME", coverage_name, EJOIN(path_, "cat")) ||
      !check_stays_inside("TILE_NAME", *name, reference_.attribute_table_path())) {
    return nullptr;
  }
  const CoverageDirectory& directory = coverage_directory(coverage_name);
  if (directory.missing) {
    return &tiles_.try_emplace(std::move(key), Tile{coverage, face, *id, std::nullopt})
                .first->second;
  }
  auto edge_table = resolve_path(EJOIN(likely_directory(directory.path, *name), "edg"));
  if (!edge_table || settle_table(*edge_table) != Status::ok) {
    NONFTL("Error opening %1%", EJOIN(likely_directory(EJOIN(path_, coverage_name), *name), "edg"));
    return nullptr;
  }
  // Once a replacement that a killed run left is settled, no link stays on the way.
  if (!check_no_links(path_, *edge_table, *name)) return nullptr;
  if (is_missing(*edge_table)) edge_table.reset();
  if (edge_table) {
    const auto [first, added] = tile_of_table_.try_emplace(*edge_table, *id);
    if (!added) {
      NONFTL("Tiles %1% and %2% of %3% lead to one directory, %4%", first->second, *id,
             reference_.attribute_table_path(), fs::path(*edge_table).parent_path().string());
      return nullptr;
    }
  }
  Tile tile{coverage, face, *id, std::move(edge_table)};
  return &tiles_.try_emplace(std::move(key), std::move(tile)).first->second;
}

// Found once for all the tiles of the coverage: otherwise a name spelt in another case than on
// disk, or one that is not there, would have the directories above listed again for every tile.
const TiledLibrary::CoverageDirectory& TiledLibrary::coverage_directory(
    const std::string& coverage_name) {
  const auto [known, added] = coverage_directories_.try_emplace(coverage_name);
  if (added) {
    const std::string as_named = EJOIN(path_, coverage_name);
    const auto found = resolve_path(as_named);
    known->second = {found.value_or(as_named), found && is_missing(*found)};
  }
  return known->second;
}

TileEdges* TiledLibrary::edges_of(Tile& tile) {
  if (!tile.edges) {
    const TileBoundary* boundary = reference_.tileref_face_boundary(tile.face);
    if (boundary) tile.edges = TileEdges::read(*tile.edge_table, tile.id, *boundary, digits_);
    if (tile.edges && !check_columns(tile.coverage, tile.edges->table())) {
      lacks_column_ = true;
      tile.edges.reset();
    }
  }
  return tile.edges.get();
}

bool TiledLibrary::check_columns(const std::string& coverage, const TileTable& table) {
  using Columns = std::array<bool, reference_column_count>;
  Columns present{};
  for (std::size_t i = 0; i < present.size(); ++i) {
    present[i] = table.has(static_cast<ReferenceColumn>(i));
  }
  const auto [first, is_first] =
      columns_.try_emplace(coverage, CoverageColumns{present, table.path()});
  Columns lacking_here{};
  Columns lacking_there{};
  for (std::size_t i = 0; i < present.size(); ++i) {
    // Left and right come in pairs, for a reference is written to the side beyond a boundary.
    lacking_here[i] = !present[i] && (present[i ^ 1] || first->second.present[i]);
    lacking_there[i] = present[i] && !first->second.present[i];
  }
  bool complete = true;
  for (std::size_t i = 0; i < present.size(); ++i) {
    if (lacking_here[i]) report_missing(static_cast<ReferenceColumn>(i), table.path());
    if (lacking_there[i]) report_missing(static_cast<ReferenceColumn>(i), first->second.table);
    complete &= !lacking_here[i] && !lacking_there[i];
  }
  if (std::ranges::count(present, true) > 0 && !table.has_coordinates()) {
    if (const auto type = table.coordinates_type()) {
      report_unfit_column("COORDINATES", table.path(), *type);
    } else {
      NONFTL("Column COORDINATES not found in %1%", table.path());
    }
    complete = false;
  }
  return complete;
}

// The tables go to the disk together, which is waited for once, not once for each.
Status TiledLibrary::write_references() {
  if (lacks_column_) return Status::failed;
  bool all_written = true;
  bool refused_any = false;
  ReplacementBatch batch;
  for (auto& [key, tile] : tiles_) {
    if (!tile.edges) continue;
    all_written &= tile.edges->table().write_references(batch) == Status::ok;
    refused_any |= tile.edges->table().refused_any();
  }
  // The batch, given up, removes the new files of the tables that were written.
  if (!all_written) return Status::failed;
  const std::vector<Status> replaced = batch.commit();
  for (auto& [key, tile] : tiles_) {
    const auto place = tile.edges ? tile.edges->table().batch_place() : std::nullopt;
    if (place && replaced.at(*place) != Status::ok) {
      tile.edges->table().report_unwritten();
      all_written = false;
    }
  }
  return status_of(all_written && !refused_any);
}

}  // namespace zor::vpf
