/*
 * Finds its way in the directory tree of a VPF database and reads the names listed in its tables.
 * `split_vpf_path` climbs from a given path until `is_vpf_database` accepts a directory, then
 * divides what it passed into coverage and tile. The listing functions each open one table and
 * pass it to `texts_of`, which picks the column. They return nothing when the table or the column
 * is not to be had.
 */
#include "app/vpfsplit/catalogue/catalogue.h"

#include <deque>

#include "app/vpfsplit/tables/diagnostics.h"
#include "app/vpfsplit/tables/files.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/paths.h"

namespace zor::vpf {
namespace {

// Without a table the result is empty and `complaint` is not used, because it concerns a missing
// column; failure to open has its own messages, given to `open_for_query`.
std::optional<Names> texts_of(std::optional<Table> table, std::string_view name,
                              std::string_view complaint, TextReading reading = TextReading::text) {
  const auto column = table ? needed_column(*table, name, complaint) : std::nullopt;
  return column ? column_texts(*table, *column, reading) : std::nullopt;
}

}  // namespace

bool is_vpf_database(std::string_view directory) {
  return dexistC(directory) && file_exists(EJOIN(directory, "dht")) &&
         file_exists(EJOIN(directory, "lat"));
}

bool has_edge_tables(std::string_view directory) {
  return vpfexist_in(directory, "edg") && vpfexist_in(directory, "ebr");
}

bool has_face_tables(std::string_view directory) {
  return vpfexist_in(directory, "fac") && vpfexist_in(directory, "rng") &&
         vpfexist_in(directory, "fbr");
}

// With "db" as the database, "db/lib/cov/t1" is climbed through "t1", "cov" and "lib", which gives
// the coverage "db/lib/cov" and the tile "t1". Without "t1" the tile stays empty.
Result<VpfPath, SplitStatus> split_vpf_path(std::string_view path) {
  if (path.empty()) return SplitStatus::no_directory;
  std::string above(path);
  std::deque<std::string> below;
  // Above a relative path lies the current directory.
  while (!is_vpf_database(above.empty() ? "." : above)) {
    std::string name = EFILE(above);
    // No name is left to take off, so the top has been reached without finding a database; this
    // also ends the loop.
    if (name.empty()) {
      diagnose("Failed to locate VPF database: {}", path);
      return SplitStatus::no_database;
    }
    if (!dexistC(above)) {
      diagnose(" File or directory {} doesn't exist.", name);
      return SplitStatus::no_directory;
    }
    // Names are met from the last to the first, so pushing to the front restores the order of the
    // path.
    below.push_front(std::move(name));
    above = EDIR(above);
  }
  // A library and a coverage are needed below the database. The path of the database itself never
  // enters the loop and ends here with no names at all.
  if (below.size() < 2) {
    vpf_diagnostic("Insufficient VPF path name <vpf_database/lib/cover{/tile}>");
    diagnose("\t {}", path);
    return SplitStatus::above_coverage;
  }
  VpfPath parts{EJOIN(EJOIN(above, below[0]), below[1])};
  // Tiles may be nested, so all names after the coverage are joined, however many there are.
  for (std::size_t level = 2; level < below.size(); ++level) {
    parts.tile = EJOIN(parts.tile, below[level]);
  }
  return parts;
}

std::optional<Names> database_library_names(std::string_view database) {
  return texts_of(open_for_query(EJOIN(database, "lat"), "", ""), "LIBRARY_NAME",
                  fmt::format("vpfprop::database_library_names:\n"
                              "Invalid LAT ({}) - missing LIBRARY_NAME field",
                              database));
}

std::optional<Names> library_coverage_names(std::string_view library) {
  constexpr std::string_view who = "vpfprop::library_coverage_names:";
  const std::string path = EJOIN(library, "cat");
  // A file that opens and gives no table is damaged; the table library has said where.
  auto table =
      open_for_query(path, fmt::format("{} \nInvalid VPF library ({}) - CAT missing", who, library),
                     fmt::format("{}\nError opening {}\n", who, path));
  return texts_of(std::move(table), "COVERAGE_NAME",
                  fmt::format("{}\n{} - Invalid CAT - missing COVERAGE_NAME field", who, library),
                  TextReading::name);
}

std::optional<Names> library_coverage_descriptions(std::string_view library) {
  constexpr std::string_view who = "vpfprop::library_coverage_descriptions:";
  const std::string path = EJOIN(library, "cat");
  return texts_of(
      open_for_query(path, fmt::format("{}\nInvalid VPF library ({}) - CAT missing", who, library),
                     fmt::format("{}\nError opening {}", who, path)),
      "DESCRIPTION", fmt::format("{}\n{} - Invalid CAT - missing DESCRIPTION field", who, library));
}

}  // namespace zor::vpf
