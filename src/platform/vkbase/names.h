// Turning the names that users and programs give into paths on disk.
//
// The system treats file names as a file system that ignores case would. `resolve_path` lies under
// every open, test, rename and delete; `ANAME` and `FNAME` know where everything is kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zor {

/// The spelling that `name` has on disk. Each component is looked for exactly, then ignoring case,
/// then also ignoring a final point ("edg" finds "EDG."). Components that do not exist keep the
/// caller's spelling, so the result also serves to create them. Empty for a blank name and when a
/// component has several matches and no exact one.
[[nodiscard]] std::optional<std::string> resolve_path(std::string_view name);

/// What `ANAME` is to make of a name.
enum class PathCode {
  // The name itself, in its one canonical spelling: absolute, without "." and "..", cased as on
  // disk.
  directory = 0,
  access_test = -4,
  dataset = -5,
  file = -17,
  optional_file = -35,  ///< A blank name stays blank.
  workspace = -8,       ///< A blank name gives the current workspace, as it does for the above.

  // The file of that name in a directory of the installation.
  usage = -2,
  shared = -6,
  station = -13,
  tools = -16,
  colours = -18,
  database_definitions = -19,
  startup = -22,
  symbols = -23,
  plotters = -25,
  program = -26,
  service_program = -27,
  site_tools = -32,
  site_startup = -33,
  fonts = -34,  ///< A blank name gives the code-set file.
  data = -36,

  // A file of the coverage of that name.
  tics = 3,
  arc_cross_references = 4,
  label_cross_references = 5,
  polygon_cross_references = 6,
  arc_references = 11,
  prf = 12,
  pat = 18,
  aat = 19,
  edit_masks = 21,
  preliminary_polygons = 29,
  log = 31,
  addresses = 43,
  point_index = 46,
  arc_index = 47,
  polygon_index = 48,
  build_scratch_1 = 58,
  build_scratch_2 = 59,
  build_scratch_3 = 60,
  build_polygon_table = 61,
  build_scratch_4 = 62,
  build_scratch_5 = 63,
  build_scratch_6 = 64,
  value_table = 71,
  tin_nodes_xy = 51,
  tin_nodes_z = 52,
  tin_triangle_nodes = 53,
  tin_triangle_edges = 54,
  tin_hull = 55,
  tin_mask = 74,
  tin_header = 75,
  old_tin_nodes_xy = 81,
  old_tin_nodes_z = 82,
  old_tin_triangle_nodes = 83,
  old_tin_triangle_edges = 84,
  old_tin_hull = 85,
  old_tin_mask = 87,
  old_tin_header = 88,
  double_tics = 1003,

  // A file of one subclass of a coverage, for `FNAME`.
  annotation_index = 49,
  region_cross_reference = 89,
  region_polygons = 90,
  region_index = 93,
  group_definition = 94,
  region_members_found = 96,  ///< members that an import found, before polygon topology

  // The history of a file above: its code plus `history_code_offset`.
  region_polygons_history = 100090,
};

inline constexpr int history_code_offset = 100000;

/// The file that keeps the history of a coverage's file: its name followed by ".hst".
[[nodiscard]] std::string history_file(std::string_view path);

/// The absolute path that `code` makes of `name`. The file need not exist.
[[nodiscard]] std::string ANAME(std::string_view name, PathCode code);
/// An absolute path as the system hands it back to a user: as far as it is on disk, spelt as the
/// file system has it (which keeps case, so that "P_Q" and "p_q" are two places); the names after
/// that, which nothing holds yet, in lower case, as the system makes them.
[[nodiscard]] std::string as_handed_back(std::string_view path);
/// A file wildcard ("DIR/*.txt") as `ANAME` makes it absolute: its directory and its pattern.
/// A pattern with "*" or "?" names no entry and is not looked up in the directory.
struct FileWildcard {
  std::string directory;
  std::string pattern;
};
[[nodiscard]] FileWildcard split_wildcard(std::string_view wildcard);

/// The file "<subclass>.<kind>" of `cover`; "<kind>.adf" for a blank subclass. Blank, which no file
/// is called, when `subclass` would lead out of the coverage.
[[nodiscard]] std::string FNAME(std::string_view cover, std::string_view subclass, PathCode code);

/// The shorter of the absolute path of `name` and its path from the current directory: what to give
/// a child program, which starts in the same directory, when there is little room.
[[nodiscard]] std::string shortest_spelling(std::string_view name);

/// As `ANAME` with `PathCode::file`: the full path of a file.
[[nodiscard]] inline std::string part2full(std::string_view name) {
  return ANAME(name, PathCode::file);
}

/// What the name given to `PRJPTH` names. Other numbers stand for other kinds of dataset.
enum class PathKind { file = 0, coverage = 1 };

/// The projection file of a dataset: "prj.adf" inside a coverage or any dataset that is a
/// directory, "<name>.prj" beside one that is a file.
[[nodiscard]] std::string PRJPTH(std::string_view name, PathKind kind);

/// The parts of a map library.
enum class LibraryPart { member = 0, database = 1, index = 2, catalogue = 101 };

/// The path of a part of the library at `location`. `name` says which member.
[[nodiscard]] std::string MLNAME(std::string_view location, std::string_view name,
                                 LibraryPart part);

/// The root of the installation: ZORHOME, or else the tree that the running program lies in.
[[nodiscard]] std::string GETEXE();

/// Whether the workspace of `cover` has the new file names ("arc.adf") and not the old ("arc").
[[nodiscard]] bool IS83WORKSPACE(std::string_view cover);

/// What a symbol file holds, for `SYMNAM`.
enum class SymbolFileKind { shadeset = 3, tile = 6 };
/// Where to look for the symbol file `name`: variant 1 the current directory, variant 2 the
/// installation's symbol directory. Names are found without regard to case.
[[nodiscard]] std::string SYMNAM(std::string_view name, SymbolFileKind kind, int variant);

}  // namespace zor
