/*
 * Runs the `vpf join` command on small tiled libraries and compares the edge tables it leaves with
 * expected rows. Many tests fill `west` and `east`, put them on disk with write_library and only
 * then edit the same rows into the result they expect, so an edit before the write is input and an
 * edit after it is expectation. Refused input is judged by exit status and message, and often by a
 * snapshot of the workspace taken before and after the run. Later tests use a 3 by 3 grid, whose
 * expectation link_counterclockwise computes on its own, or a copy of a sample library.
 */
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "vpf_files/vpf_files.h"

namespace zor::test::vpf {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

/// Two tiles side by side, with the border x = 10 between them.
class Join : public ::testing::Test {
 protected:
  // Clearing the directory first keeps what one damage case removed, patched or linked from
  // reaching the next. remove_all deletes a symbolic link itself and not its target, so tables
  // outside the library survive. The rows go out as they stand at the call; later edits reach the
  // disk only through another call.
  void write_library() const {
    fs::remove_all(grid.library);
    grid.write_frame();
    grid.write_edges(0, 0, west);
    grid.write_edges(1, 0, east);
  }

  // The command words and the library go in front of the caller's options, so {"--digits", "3"}
  // becomes `vpf join <library> --digits 3`. Nothing is checked here: a failing run comes back as
  // an Outcome for the caller to judge.
  Outcome join(std::vector<std::string> options = {}, const RunOptions& how = {}) const {
    options.insert(options.begin(), {"vpf", "join", grid.library});
    return zorexec(options, how);
  }

  /// Joins, and compares the tables with `west` and `east` as they are by then.
  void expect_joined(std::vector<std::string> options = {}) const {
    const Outcome run = join(std::move(options));
    EXPECT_EQ(run.status, 0) << run;
    EXPECT_EQ(read_table(grid.edge_table(0)), west);
    EXPECT_EQ(read_table(grid.edge_table(1)), east);
  }

  // The west edge ends at (10, y) and the east edge starts there. A join therefore writes the
  // right edge of the first, which belongs to its end, and the left edge of the second, which
  // belongs to its start.
  void add_crossing(double y = 5) {
    add_edge(west, {5, y, 10, y});
    add_edge(east, {10, y, 15, y});
  }

  // Works only while the crossing has the same row number in both tables, as `edge` stands for
  // both. Each end is alone at the border within its own tile, so the local part of its reference
  // is the edge itself: edge 1 in the west gets local 1, tile 2, edge 1.
  void link_crossing(int edge = 1) {
    west[edge - 1][right_edge] = across(edge, 2, edge);
    east[edge - 1][left_edge] = across(edge, 1, edge);
  }

  TempWorkspace workspace;
  // By default two tiles, in n0/e0 and n0/e1 of the roads coverage. edge_table counts them from 0,
  // while references and messages call them tiles 1 and 2.
  Grid grid;
  Rows west;
  Rows east;
};

TEST_F(Join, EdgesAlongTheBorderGetTheFaceBeyondIt) {
  // add_edge takes the left face before the right one. Going up the border, 2 is on the left,
  // inside the west tile, and 1 on the right, beyond it; the east copy has 1 on the left and 300
  // inside.
  add_edge(west, {10, 2, 10, 8}, 2, 1);
  add_edge(east, {10, 2, 10, 8}, 1, 300);
  // The two copies of this edge differ in direction and in vertices: this one goes up through (10,
  // 8.5), the east one straight down. They must match all the same, and because the east copy is
  // reversed, its outer face is the right one.
  add_edge(west, {10, 8, 10, 8.5, 10, 9}, 40000, 1)[left_face] = Triplet{0xC0, 40000};
  add_edge(east, {10, 9, 10, 8}, 7, 1);
  // This pair lies on the border too, but no expectation is edited in for it, so both rows have to
  // come back as written.
  add_edge(west, {10, 0, 10, 2});
  add_edge(east, {10, 0, 10, 2}, 1, 9);
  write_library();
  // The first number of a triplet gives the widths of the parts after it, two bits each. 0x58 is
  // 01 01 10 00: one byte for 1, one for tile 2 and two for face 300. 0x54 has three parts of one
  // byte, and 0x5C gives 40000 four bytes.
  west[0][right_face] = Triplet{0x58, 1, 2, 300};
  east[0][left_face] = Triplet{0x54, 1, 1, 2};
  west[1][right_face] = Triplet{0x54, 1, 2, 7};
  east[1][right_face] = Triplet{0x5C, 1, 1, 40000};
  expect_joined();
}

// Tables with face columns and no edge columns take part in face matching; an edge of one point on
// the border is a boundary edge whose two ends are one.
TEST_F(Join, FaceColumnsAloneAndEdgesOfOnePointAreMatched) {
  add_edge(west, {10, 2, 10, 8}, 2, 1);
  add_edge(east, {10, 8, 10, 2}, 1, 3);
  add_edge(west, {10, 9}, 4, 1);
  add_edge(east, {10, 9}, 1, 5);
  write_library();
  const std::string columns = "ID=I,1 RIGHT_FACE=K,1 LEFT_FACE=K,1 COORDINATES=B,*";
  const auto faces_only = [](const Rows& rows) {
    Rows kept;
    for (const Row& row : rows) {
      // The cells must follow the order of `columns`, where the right face comes before the left.
      kept.push_back({row[id], row[right_face], row[left_face], row[points]});
    }
    return kept;
  };
  write_table(grid.edge_table(0), columns, faces_only(west));
  write_table(grid.edge_table(1), columns, faces_only(east));
  // The reference goes into whichever face column holds 1, the outer face. The east edge runs down
  // the border but has 1 as its left face, so its left face is the one rewritten, with the west
  // tile's face 2.
  west[0][right_face] = across(1, 2, 3);
  east[0][left_face] = across(1, 1, 2);
  west[1][right_face] = across(1, 2, 5);
  east[1][left_face] = across(1, 1, 4);
  const Outcome run = join();
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_EQ(read_table(grid.edge_table(0)), faces_only(west));
  EXPECT_EQ(read_table(grid.edge_table(1)), faces_only(east));
}

TEST_F(Join, DigitsDecideWhetherEndsMeet) {
  add_edge(west, {5, 5, 10, 5});
  add_edge(east, {10, 5.0002, 15, 5});
  write_library();
  // At four places 5 and 5.0002 still differ, and the extreme values must neither fail nor bring
  // the ends together. These runs leave the tables as written, so the same library serves the last
  // run, where three places make both ends 5.000.
  for (const char* digits : {"4", "-1", "400", "2000000000"}) {
    expect_joined({"--digits", digits});
  }
  link_crossing();
  expect_joined({"--digits", "3"});
}

TEST_F(Join, OnlyTheNextEdgeCounterclockwiseIsLinked) {
  add_edge(west, {5, 5, 10, 5});
  add_edge(east, {10, 5, 15, 8});
  add_edge(east, {10, 5, 15, 2});
  // Two that begin alike are ordered by where they part; one without points is passed over.
  add_edge(west, {5, 1, 10, 1});
  add_edge(east, {10, 1, 11, 1, 12, 1, 15, 0.5});
  add_edge(east, {10, 1, 12, 1, 15, 1.5});
  add_edge(east, {});
  write_library();
  // Seen from (10, 5), west edge 1 points to 180 degrees, east edge 1 to about 31 and east edge 2
  // to about 329. Counterclockwise from 180 the next is east edge 2, and from 31 the next is west
  // edge 1. East edge 2 is followed by east edge 1 in its own tile, so it gets no reference
  // across.
  west[0][right_edge] = across(1, 2, 2);
  east[0][left_edge] = across(1, 1, 1);
  // East edges 3 and 4 both leave (10, 1) due east and part at (12, 1), where 3 turns down and 4
  // up. Coming round from the west, edge 3 is therefore met first, and edge 4 is the one followed
  // by the west edge.
  west[1][right_edge] = across(2, 2, 3);
  east[3][left_edge] = across(4, 1, 2);
  expect_joined();
}

TEST_F(Join, ABoundaryOfTwoEdgesIsNotPairedWithItself) {
  // Each tile's outline is two edges with the same two ends, (10, 0) and (10, 10), but only one of
  // them runs along the border. Going by ends alone would find four copies of one edge; just the
  // two border edges may be paired.
  add_edge(west, {10, 10, 0, 10, 0, 0, 10, 0}, 2, 1);
  add_edge(west, {10, 0, 10, 10}, 2, 1);
  add_edge(east, {10, 0, 10, 10}, 1, 3);
  add_edge(east, {10, 10, 20, 10, 20, 0, 10, 0}, 1, 3);
  write_library();
  west[1][right_face] = across(1, 2, 3);
  east[0][left_face] = across(1, 1, 2);
  expect_joined();
  // expect_joined does not hand back its outcome, so another run, now over joined tables, supplies
  // the error text.
  EXPECT_THAT(join().err, Not(HasSubstr("more than two")));
}

TEST_F(Join, AThirdCopyOfABoundaryEdgeIsReportedAndLeftAlone) {
  add_edge(west, {10, 2, 10, 8}, 2, 1);
  add_edge(east, {10, 2, 10, 8}, 1, 3);
  add_edge(east, {10, 2, 10, 8}, 1, 4);
  write_library();
  // The first copy in each tile is matched. East edge 2, with face 4, gets no edit and so must
  // keep its own faces. The run still ends with status 0, and the surplus copy shows only in the
  // message.
  west[0][right_face] = across(1, 2, 3);
  east[0][left_face] = across(1, 1, 2);
  expect_joined();
  EXPECT_THAT(join().err, HasSubstr(" Error, more than two boundary edges have the same\n"));
}

TEST_F(Join, WiderWrongReferencesShrinkTheTable) {
  for (const double y : {1, 2, 3}) {
    add_crossing(y);
    // 0x7C gives the tile and the edge four bytes each, so this reference takes 1 + 1 + 4 + 4 = 10
    // bytes. The correct one has type 0x54 and takes 4, which saves 6 bytes in each of the three
    // rows.
    west.back()[right_edge] = Triplet{0x7C, static_cast<int>(y), 70000, 80000};
  }
  write_library();
  // A bystander in the working directory, which the rewrite of a table must not use or overwrite.
  write_file("xxtemp", "mine");
  fs::permissions(grid.edge_table(0), fs::perms{0640});
  const auto size_before = fs::file_size(grid.edge_table(0));
  for (const int edge : {1, 2, 3}) {
    link_crossing(edge);
  }
  expect_joined();
  EXPECT_EQ(fs::file_size(grid.edge_table(0)), size_before - 3 * 6);
  EXPECT_EQ(fs::status(grid.edge_table(0)).permissions(), fs::perms{0640});
  EXPECT_EQ(read_file("xxtemp"), "mine");
  // No temporary file may remain beside the rewritten table.
  EXPECT_THAT(names_in(grid.edge_table(0).parent_path()), ElementsAre("edg", "edx"));
}

TEST_F(Join, NamesOnDiskMayBeUpperCaseAndEndInAPoint) {
  add_crossing();
  write_library();
  // The order matters: files inside n0 are renamed before n0 itself, as their paths would no
  // longer exist afterwards. Undoing the list from its end restores n0 first, and then the files
  // under it, so that edge_table finds them again.
  const std::vector<std::pair<fs::path, fs::path>> renamings{
      {"lib/roads/n0/e0/edg", "lib/roads/n0/e0/EDG."},
      {"lib/roads/n0/e0/edx", "lib/roads/n0/e0/EDX."},
      {"lib/roads/n0/e1/edx", "lib/roads/n0/e1/edx."},
      {"lib/roads/n0", "lib/roads/N0"},
      {"lib/tileref", "lib/TileRef"},
      {"lib/cat", "lib/CAT."}};
  for (const auto& [from, to] : renamings) {
    fs::rename(from, to);
  }
  const Outcome run = join();
  ASSERT_EQ(run.status, 0) << run;
  std::for_each(renamings.rbegin(), renamings.rend(),
                [](const auto& names) { fs::rename(names.second, names.first); });
  link_crossing();
  EXPECT_EQ(read_table(grid.edge_table(0)), west);
  EXPECT_EQ(read_table(grid.edge_table(1)), east);
}

// However its catalogue spells a coverage, and however often, its tables are joined once.
TEST_F(Join, ACoverageNamedTwiceIsJoinedOnce) {
  add_crossing();
  add_edge(west, {10, 2, 10, 8}, 2, 1);
  add_edge(east, {10, 2, 10, 8}, 1, 3);
  write_library();
  // The three spellings all lead to the one directory `roads`. Its tables hold a crossing and a
  // border edge, so edge references and face references are both compared.
  write_table("lib/cat", "ID=I,1 COVERAGE_NAME=T,8", {{1, "ROADS"}, {2, "roads"}, {3, "ROADS"}});
  link_crossing();
  west[1][right_face] = across(1, 2, 3);
  east[1][left_face] = across(1, 1, 2);
  expect_joined();
}

TEST_F(Join, ALibraryWithoutTilesIsLeftInSilence) {
  // Only the catalogue is written, with no tile reference beside it. Such a library gives status 0
  // and no output, whereas a path that does not exist gives status 1.
  write_table("lib/cat", "ID=I,1 COVERAGE_NAME=T,8", {{1, "roads"}});
  const Outcome run = join();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out + run.err, "");
  EXPECT_EQ(zorexec({"vpf", "join", "mistyped"}).status, 1);
}

TEST_F(Join, ADamagedLibraryFailsAndNothingIsWritten) {
  // These helpers return closures because the damage must be done inside the loop, after
  // write_library has put back a whole library. They capture by value, since the helper's
  // parameters are gone by the time the closure runs.
  const auto tiles = [](std::string columns, Rows rows) {
    return [=] { write_table("lib/tileref/tileref.aft", columns, rows); };
  };
  const auto cut = [](fs::path path, int bytes) {
    return [=] { fs::resize_file(path, fs::file_size(path) - bytes); };
  };
  const auto remove = [](fs::path path) { return [=] { fs::remove(path); }; };
  // Spoils the ring that runs through edge 1 of the tile reference. With 1 the edge leads back to
  // itself, and with 99 to an edge that the table does not have.
  const auto relink = [](int next) {
    return [=] {
      Rows edges = read_table("lib/tileref/edg");
      edges[0][left_edge] = local(next);
      write_table("lib/tileref/edg", edge_columns, edges);
    };
  };
  // `from` and `to` are of equal length in each case, so the file keeps its size and only the
  // header's meaning changes. `from` must occur in the file: replace throws when find has returned
  // npos.
  const auto patch = [](fs::path path, std::string from, std::string to) {
    return [=] {
      std::string bytes = read_file(path);
      bytes.replace(bytes.find(from), from.size(), to);
      write_file(path, bytes);
    };
  };
  // Sets only the first byte of the index's row count, which is enough for such small counts with
  // the low byte first. The tile reference of two tiles has 7 edges, so a count of 6 is short by
  // one.
  const auto count_rows = [](fs::path index, char rows) {
    return [=] {
      std::string bytes = read_file(index);
      bytes[0] = rows;
      write_file(index, bytes);
    };
  };
  const std::string usual = "TILE_NAME=T,99 FAC_ID=I,1";
  // Each damage is paired with a fragment of the error text that it must cause. Where sizes are
  // quoted, the catalogue's rows take 24 bytes: cutting 5 leaves 19, and declaring the name one
  // byte wider leaves 24, and neither is a whole number of the rows then described.
  const std::vector<std::pair<std::function<void()>, std::string>> cases{
      {tiles(usual, {{"N0\\E1", 3}}), "Error: FAC_ID 2 does not exists in tileref.aft"},
      {tiles("TILE_NAME=T,9 FAC_ID=F,1", {{"N0\\E0", 2.0}}), "illegal tileref.aft FAC_ID type"},
      {tiles("NAME=T,9 FAC_ID=I,1", {{"N0\\E0", 2}, {"N0\\E1", 3}}), "Missing TILE_NAME"},
      {tiles("TILE_NAME=T,9", {{"N0\\E0"}, {"N0\\E1"}}), "Tile 3 has no row"},
      {tiles(usual, {{"N0\\E0", 2}, {"..\\..\\other", 3}}), "leads out of the library"},
      {tiles(usual, {{"N0\\E0", 2}, {fs::absolute("other").string(), 3}}), "leads out"},
      {[] { write_table("lib/cat", "COVERAGE_NAME=T,20", {{"../lib/roads"}}); }, "leads out"},
      // A tile directory that is a link out of the library, whose tables a rewrite would change.
      {[] {
         // The link's target holds an edge table, written before the loop, so the refusal has to
         // come from the link and not from a missing table.
         fs::remove_all("lib/roads/n0/e1");
         fs::create_directory_symlink(fs::absolute("other"), "lib/roads/n0/e1");
       },
       "leads through the symbolic link"},
      {remove("lib/cat"), "CAT missing"},
      {remove("lib/tileref/tileref.aft"), "Error opening"},
      {remove("lib/tileref/rng"), "Error opening"},
      {remove("lib/tileref/edg"), "error opening"},
      {remove("lib/roads/n0/e1/edx"), "hit RETURN to continue..."},
      {cut("lib/roads/n0/e1/edg", 10), "Row 1 is damaged"},
      {cut("lib/roads/n0/e1/edx", 3), "Error opening"},
      {cut("lib/tileref/edg", 10), "Error reading"},
      {relink(1), "does not close"},
      {relink(99), "does not close"},
      // A table cut inside a row, or whose header misstates a column's width, has lost rows.
      {cut("lib/cat", 5), "lib/cat> is not its header and whole rows: 19 bytes"},
      {patch("lib/cat", "T,8", "T,9"), "lib/cat> is not its header and whole rows: 24 bytes"},
      {patch("lib/tileref/tileref.aft", "T,16", "T,17"), "aft> is not its header and whole"},
      {patch("lib/tileref/tileref.aft", "T,16", "T,\xFF\xFF"), "count of column TILE_NAME is no"},
      // Names and rings that damage has made into nothing would have the tiles passed over.
      {[] {
         write_table("lib/cat", "ID=I,1 COVERAGE_NAME=T,8", {{1, "ROADS\x01"}});
       },
       "lib/cat holds the byte 0x01, which no name has"},
      {tiles(usual, {{"N0\\E0", 2}, {"N0\\E\x7F", 3}}), "tileref.aft holds the byte 0x7F"},
      {tiles(usual, {{"N0\\E0", 2}, {"", 3}}), "tileref/tileref.aft is blank"},
      // Two tiles in one table would each write it, and the one undo what the other wrote.
      {tiles(usual, {{"N0\\E0", 2}, {"n0/e0", 3}}), "Tiles 1 and 2 of "},
      {[] {
         write_table("lib/cat", "ID=I,1 COVERAGE_NAME=T,8", {{1, ""}});
       },
       "lib/cat is blank"},
      {[] {
         // Face 3 belongs to the second tile, and a negative start edge leaves it without a ring.
         // Face 1, the outside, starts at -1 as well, but it is not the face that the message
         // names.
         write_table("lib/tileref/rng", "ID=I,1 FACE_ID=I,1 START_EDGE=I,1",
                     {{1, 1, -1}, {2, 2, 5}, {3, 3, -65530}});
       },
       "face 3 has no edges in "},
      // An index that gives fewer rows than its table holds.
      {count_rows("lib/roads/n0/e1/edx", 0), "lib/roads/n0/e1/edx> gives 0 rows"},
      {count_rows("lib/tileref/edx", 0), "lib/tileref/edx> gives 0 rows"},
      {count_rows("lib/tileref/edx", 6), "lib/tileref/edx> gives 6 rows, which end at byte"},
      // Without these the tile reference would seem to have no borders.
      {patch("lib/tileref/edg", "COORDINATES", "COORDINATEZ"), "Column COORDINATES not found"},
      {patch("lib/tileref/edg", "COORDINATES=B", "COORDINATES=I"),
       "lib/tileref/edg is of type I, which cannot hold it"},
      {patch("lib/tileref/edg", "RIGHT_FACE", "RIGHT_FACX"), "Column RIGHT_FACE not found"},
      {patch("lib/tileref/edg", "LEFT_FACE=K", "LEFT_FACE=S"), "lib/tileref/edg is of type S"},
      // Points read as integers leave bytes that no field holds.
      {patch("lib/roads/n0/e1/edg", "COORDINATES=B", "COORDINATES=I"),
       "lib/roads/n0/e1/edg -- Row 1 is damaged"},
  };
  add_crossing();
  write_table("other/edg", edge_columns, east);
  for (const auto& [damage, message] : cases) {
    write_library();
    damage();
    // Taken after the damage, so that only what the run itself writes counts as a change.
    const Snapshot before = snapshot();
    const Outcome run = join();
    EXPECT_EQ(run.status, 1) << message;
    EXPECT_THAT(run.err, HasSubstr(message));
    EXPECT_TRUE(snapshot() == before) << message;
  }
}

TEST_F(Join, AColumnOfPlainIdsIsLeftAloneAndTheRunFails) {
  add_crossing();
  write_library();
  const std::string columns =
      "RIGHT_FACE=I,1 LEFT_FACE=I,1 RIGHT_EDGE=I,1 LEFT_EDGE=I,1 COORDINATES=C,*";
  const Rows plain{{1, 1, 1, 1, std::vector{10.0, 5.0, 15.0, 5.0}}};
  write_table(grid.edge_table(1), columns, plain);
  const Outcome run = join();
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr("Attempted write to tile 2 edge 1 failed.\n"));
  // This failure does not hold back the other table: the west one is linked while the east one
  // stays as it was. The call edits the rows of both sides, but only `west` is compared.
  link_crossing();
  EXPECT_EQ(read_table(grid.edge_table(0)), west);
  EXPECT_EQ(read_table(grid.edge_table(1)), plain);
}

// A table that lacks a column which the join would write is named with the column, and no table
// is changed, whichever tile it is in and whichever way its edges face.
TEST_F(Join, AMissingColumnIsNamedAndNothingIsWritten) {
  add_edge(west, {10, 2, 10, 8}, 2, 1);
  add_edge(east, {10, 2, 10, 8}, 1, 3);
  add_crossing();
  const std::string faces = "RIGHT_FACE=K,1 LEFT_FACE=K,1 ";
  const std::string edges = "RIGHT_EDGE=K,1 LEFT_EDGE=K,1 ";
  // `tile` is the index that edge_table takes, 0 for west and 1 for east.
  struct Case {
    int tile;
    std::string columns;
    std::string message;
  };
  // A column can be required even if the tile's own edges would not write it: the east crossing
  // only starts at the border, yet a table without RIGHT_EDGE is refused. Face columns without
  // edge columns are refused here because an edge crosses the border; with border edges alone they
  // are accepted.
  const Case cases[] = {
      {0, "LEFT_FACE=K,1 " + edges + "COORDINATES=B,*", "Column RIGHT_FACE not found in "},
      {1, "RIGHT_FACE=K,1 " + edges + "COORDINATES=B,*", "Column LEFT_FACE not found in "},
      {1, faces + "LEFT_EDGE=K,1 COORDINATES=B,*", "Column RIGHT_EDGE not found in "},
      {0, edges + "COORDINATES=B,*", "Column RIGHT_FACE not found in "},
      {1, faces + "COORDINATES=B,*", "Column LEFT_EDGE not found in "},
      {0, faces + edges, "Column COORDINATES not found in "},
  };
  for (const Case& given : cases) {
    SCOPED_TRACE(given.columns);
    write_library();
    const Rows& rows = given.tile == 0 ? west : east;
    Rows kept;
    // The order here must agree with the order of names in each case's `columns`, since cells are
    // picked by walking this list and not the header.
    const std::vector<std::pair<std::string, EdgeField>> fields{{"RIGHT_FACE", right_face},
                                                                {"LEFT_FACE", left_face},
                                                                {"RIGHT_EDGE", right_edge},
                                                                {"LEFT_EDGE", left_edge},
                                                                {"COORDINATES", points}};
    for (const Row& row : rows) {
      Row& to = kept.emplace_back();
      for (const auto& [name, field] : fields) {
        if (given.columns.find(name + "=") != std::string::npos) to.push_back(row[field]);
      }
    }
    write_table(grid.edge_table(given.tile), given.columns, kept);
    const Snapshot before = snapshot();
    const Outcome run = join();
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err,
                HasSubstr(given.message + fs::absolute(grid.edge_table(given.tile)).string()));
    EXPECT_THAT(run.err, Not(HasSubstr("Done generating")));
    EXPECT_TRUE(snapshot() == before);
  }
}

// Points kept as text cannot be matched with a border: the column is there, and its type is named.
TEST_F(Join, ACoordinatesColumnOfAnotherTypeIsNamedAndNothingIsWritten) {
  add_crossing();
  write_library();
  Rows textual = east;
  textual[0][points] = std::string("10 5 15 5");
  std::string columns(edge_columns);
  // The 13 characters are `COORDINATES=B`, so only the type letter changes. The points of the row
  // were turned into text above to fit it.
  columns.replace(columns.find("COORDINATES=B"), 13, "COORDINATES=T");
  write_table(grid.edge_table(1), columns, textual);
  const Snapshot before = snapshot();
  const Outcome run = join();
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err,
              HasSubstr("Column COORDINATES of " + fs::absolute(grid.edge_table(1)).string() +
                        " is of type T, which cannot hold it"));
  EXPECT_THAT(run.err, Not(HasSubstr("not found")));
  EXPECT_TRUE(snapshot() == before);
}

/// The fields of an edge table in the order of a header, by their usual place.
using ColumnOrder = std::array<EdgeField, 8>;

constexpr ColumnOrder usual_order{id,        start_node, end_node,  right_face,
                                  left_face, right_edge, left_edge, points};

// `columns` is indexed by the value of a field, so its entries must stand in the order of the
// EdgeField constants, from id to points.
std::string header_in(const ColumnOrder& order) {
  constexpr std::array<std::string_view, 8> columns{
      "ID=I,1",        "START_NODE=I,1", "END_NODE=I,1",  "RIGHT_FACE=K,1",
      "LEFT_FACE=K,1", "RIGHT_EDGE=K,1", "LEFT_EDGE=K,1", "COORDINATES=B,*"};
  std::string header;
  for (const EdgeField field : order) {
    header += std::string(columns[field]) + ' ';
  }
  return header;
}

// Cell i of the result is cell order[i] of the usual row. If the order has right_edge in fourth
// place, position 3 receives the cell from position 5.
Rows in_order(const Rows& rows, const ColumnOrder& order) {
  Rows moved;
  for (const Row& row : rows) {
    Row& to = moved.emplace_back();
    for (const EdgeField field : order) {
      to.push_back(row[field]);
    }
  }
  return moved;
}

// The inverse of in_order: cell i returns to position order[i], so a right edge found at 3 goes
// back to 5. The order must name each of the eight fields once; a repeated field would overwrite
// one cell and leave another at its default.
Rows in_usual_order(const Rows& rows, const ColumnOrder& order) {
  Rows moved;
  for (const Row& row : rows) {
    Row& to = moved.emplace_back(row.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      to[order[i]] = row[i];
    }
  }
  return moved;
}

// Producers order the columns of an edge table as they like, and tiles of one library may differ.
TEST_F(Join, EveryTableIsReadByTheColumnsOfItsOwnHeader) {
  add_edge(west, {10, 2, 10, 8}, 2, 1);
  add_edge(east, {10, 2, 10, 8}, 1, 3);
  // Here the outer face 1 is on the left in the west and on the right in the east, the reverse of
  // the first pair. Together the two pairs make the join write both face columns of both tables.
  add_edge(west, {10, 8, 10, 9}, 1, 2);
  add_edge(east, {10, 9, 10, 8}, 3, 1);
  add_crossing(1);
  add_crossing(9.5);
  write_library();
  ASSERT_EQ(join().status, 0);
  // The join of the usual layout becomes the expectation for the other layouts. Checking that it
  // differs from the input ensures that the later comparisons cannot pass on tables which no run
  // has changed.
  const Rows joined_west = read_table(grid.edge_table(0));
  const Rows joined_east = read_table(grid.edge_table(1));
  ASSERT_NE(joined_west, west);

  const ColumnOrder faces_last{id,        start_node, end_node,   right_edge,
                               left_edge, points,     right_face, left_face};
  const ColumnOrder edges_last{id,        points,     left_face,  right_face,
                               left_edge, start_node, right_edge, end_node};
  const ColumnOrder reversed{id,        points,     left_edge, right_edge,
                             left_face, right_face, end_node,  start_node};
  // The first three pairs give both tiles the same layout, and the last three give them different
  // ones.
  const std::pair<ColumnOrder, ColumnOrder> tiles[] = {
      {faces_last, faces_last},  {edges_last, edges_last},  {reversed, reversed},
      {usual_order, faces_last}, {edges_last, usual_order}, {faces_last, reversed}};
  for (const auto& [west_order, east_order] : tiles) {
    SCOPED_TRACE(header_in(west_order) + "| " + header_in(east_order));
    write_library();
    write_table(grid.edge_table(0), header_in(west_order), in_order(west, west_order));
    write_table(grid.edge_table(1), header_in(east_order), in_order(east, east_order));
    const fs::path frame = grid.library / "tileref/edg";
    // The tile reference takes the west layout too. The old table is read before the new one is
    // written, as arguments are evaluated before the call.
    write_table(frame, header_in(west_order), in_order(read_table(frame), west_order));
    const Outcome run = join();
    EXPECT_EQ(run.status, 0) << run;
    EXPECT_EQ(in_usual_order(read_table(grid.edge_table(0)), west_order), joined_west);
    EXPECT_EQ(in_usual_order(read_table(grid.edge_table(1)), east_order), joined_east);
  }
}

TEST_F(Join, AReadOnlyTableIsNotReplaced) {
  // Root passes the permission check, so the table would open for writing and the expected error
  // would not occur.
  if (::geteuid() == 0) GTEST_SKIP() << "nothing is read-only for root";
  add_crossing();
  write_library();
  // Only the file loses its write permission. Its directory stays writable, so renaming a new file
  // over the table would succeed, and the table's own mode has to stop the run.
  fs::permissions(grid.edge_table(1), fs::perms::owner_read);
  const Outcome run = join();
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr("Error opening"));
  EXPECT_EQ(read_table(grid.edge_table(1)), east);
}

TEST_F(Join, AFullDiskLeavesEveryTableAsItWasAndASecondRunFinishes) {
  add_crossing();
  // The filler edges lie away from the border and are never matched. They only make the east table
  // the large one.
  while (east.size() < 500) {
    add_edge(east, {12, 2, 13, 3});
  }
  write_library();
  // The limit is exactly the present size of the east table. Its link adds a tile and an edge
  // number to one row, so the rewritten table cannot fit. The west table is far smaller and would
  // fit, yet it too must stay unlinked.
  const Outcome run = join({}, {.file_size_limit = fs::file_size(grid.edge_table(1))});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr("Attempted write to tile 2 edge 1 failed."));
  EXPECT_EQ(read_table(grid.edge_table(1)), east);
  EXPECT_EQ(read_table(grid.edge_table(0)), west);
  EXPECT_THAT(names_in(grid.edge_table(1).parent_path()), ElementsAre("edg", "edx"));
  link_crossing();
  expect_joined();
}

TEST_F(Join, ABorderMayBend) {
  // Two tiles whose border runs (10,0) (12,5) (10,10): edges meet on its vertex and on a sloped
  // stretch, and the copies of a boundary edge have different vertices.
  const auto edge = [](int id, int from, int to, int right, int left, int right_edge, int left_edge,
                       std::vector<double> points) {
    return Row{id,
               from,
               to,
               local(right),
               local(left),
               local(right_edge),
               local(left_edge),
               std::move(points)};
  };
  write_table("lib/cat", "ID=I,1 COVERAGE_NAME=T,8", {{1, "roads"}});
  write_table(
      "lib/tileref/edg", edge_columns,
      {edge(1, 1, 2, 1, 2, 0, 5, {0, 0, 10, 0}), edge(2, 2, 3, 1, 3, 0, 7, {10, 0, 20, 0}),
       edge(3, 4, 5, 2, 1, 7, 0, {0, 10, 10, 10}), edge(4, 5, 6, 3, 1, 6, 0, {10, 10, 20, 10}),
       edge(5, 1, 4, 2, 1, 3, 0, {0, 0, 0, 10}), edge(6, 3, 6, 1, 3, 0, 2, {20, 0, 20, 10}),
       edge(7, 2, 5, 3, 2, 4, 1, {10, 0, 12, 5, 10, 10})});
  write_table("lib/tileref/fac", "ID=I,1 RING_PTR=I,1", {{1, 1}, {2, 2}, {3, 3}});
  // Both tiles' rings start at edge 7, the shared border. Around face 2 the walk is 7, left to 1,
  // left to 5, right to 3, right to 7; around face 3 it is 7, right to 4, right to 6, left to 2,
  // left to 7. Each step uses the edge on the side where the face lies, so changing a single
  // reference breaks a ring.
  write_table("lib/tileref/rng", "ID=I,1 FACE_ID=I,1 START_EDGE=I,1",
              {{1, 1, -1}, {2, 2, 7}, {3, 3, 7}});
  write_table("lib/tileref/tileref.aft", "ID=I,1 TILE_NAME=T,4 FAC_ID=I,1",
              {{1, "W", 2}, {2, "E", 3}});
  // The first crossing meets the border at its vertex (12, 5). The second meets it at (11, 2.5),
  // halfway along the stretch from (10, 0) to (12, 5), where the border has no vertex.
  add_edge(west, {5, 5, 12, 5});
  add_edge(west, {5, 2.5, 11, 2.5});
  // The extra vertex (11, 7.5) lies on the straight line between the ends, so this edge and the
  // east copy, which has only the two ends, cover the same stretch in opposite directions.
  add_edge(west, {12, 5, 11, 7.5, 10, 10}, 2, 1);
  add_edge(east, {12, 5, 15, 5});
  add_edge(east, {11, 2.5, 15, 2.5});
  add_edge(east, {10, 10, 12, 5}, 7, 1);
  write_table("lib/roads/w/edg", edge_columns, west);
  write_table("lib/roads/e/edg", edge_columns, east);

  // The border edges also touch (12, 5), at about 112 degrees. The east crossing at 0 degrees is
  // nevertheless followed by the west crossing at 180, so edges along the border do not count when
  // the next edge is sought.
  west[0][right_edge] = across(1, 2, 1);
  east[0][left_edge] = across(1, 1, 1);
  west[1][right_edge] = across(2, 2, 2);
  east[1][left_edge] = across(2, 1, 2);
  west[2][right_face] = across(1, 2, 7);
  east[2][right_face] = across(1, 1, 2);
  const Outcome run = join();
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_EQ(read_table("lib/roads/w/edg"), west);
  EXPECT_EQ(read_table("lib/roads/e/edg"), east);
}

/// Straight lines across the tile at (x, y) in both senses, and both of its diagonals.
Rows crossed_tile(double x, double y) {
  Rows edges;
  for (int i = 1; i < 160; ++i) {
    // Sixteenths are exact in binary, so neighbouring tiles arrive at identical border
    // coordinates, which link_counterclockwise relies on when it uses them as keys.
    const double at = i / 16.0;
    // Reverses every third line. The sum of column and row shifts which ones, so a line and its
    // continuation in the next tile may run in opposite senses, and starts and ends meet in
    // various combinations.
    const double from = (i + static_cast<int>(x + y) / 10) % 3 == 0 ? 10 : 0;
    add_edge(edges, {x + from, y + at, x + 10 - from, y + at});
    add_edge(edges, {x + at, y + from, x + at, y + 5, x + at, y + 10 - from});
  }
  // The diagonals end in the corners, where up to four tiles meet in one node.
  add_edge(edges, {x, y, x + 10, y + 10});
  add_edge(edges, {x + 10, y, x, y + 10});
  return edges;
}

/// Points each end to the next one counterclockwise, where that is in another tile.
void link_counterclockwise(std::map<int, Rows>& tiles) {
  // One end of an edge: the row to change, and the field that belongs to that end, left_edge for
  // its start and right_edge for its last point. The pointer stays valid because no row is added
  // or removed while it is in use.
  struct End {
    int tile;
    Row* edge;
    EdgeField field;
  };
  // Ends are grouped by their exact point and then sorted by angle, from -pi to pi, which is
  // counterclockwise. Two ends leaving a point in the same direction would overwrite each other,
  // so this suits only edges that part at once, as those of crossed_tile do.
  std::map<std::pair<double, double>, std::map<double, End>> nodes;
  for (auto& [tile, edges] : tiles) {
    for (Row& edge : edges) {
      const auto& p = std::get<std::vector<double>>(edge[points]);
      const std::size_t n = p.size();
      nodes[{p[0], p[1]}][std::atan2(p[3] - p[1], p[2] - p[0])] = {tile, &edge, left_edge};
      nodes[{p[n - 2], p[n - 1]}][std::atan2(p[n - 3] - p[n - 1], p[n - 4] - p[n - 2])] = {
          tile, &edge, right_edge};
    }
  }
  const auto id_of = [](const End& end) { return std::get<int>(end.edge->front()); };
  for (const auto& [point, ends] : nodes) {
    // Starting from the last end closes the circle. Where four diagonals meet, the one at 135
    // degrees is linked to the one at -135, then -135 to -45, and so on. An end alone at its point
    // is compared with itself and gets no link.
    const End* before = &ends.rbegin()->second;
    for (const auto& [angle, end] : ends) {
      if (before->tile != end.tile) {
        (*before->edge)[before->field] = across(id_of(*before), end.tile, id_of(end));
      }
      before = &end;
    }
  }
}

TEST_F(Join, GridsInBothByteOrders) {
  for (const auto order : {std::endian::little, std::endian::big}) {
    // The library path has a space and capitals in it, and nine tiles counted from 252 run past
    // 255, the largest number that fits one byte.
    grid = {.library = "My Data/Lib", .columns = 3, .rows = 3, .order = order, .first_tile = 252};
    grid.write_frame();
    std::map<int, Rows> tiles;
    for (int i = 0; i < 9; ++i) {
      // `edges` is a copy of what goes to disk, while the rows kept in `tiles` are later edited
      // into the expectation.
      const Rows edges = tiles[grid.tile(i % 3, i / 3)] = crossed_tile(10 * (i % 3), 10 * (i / 3));
      grid.write_edges(i % 3, i / 3, edges);
    }
    const Snapshot frame = snapshot(grid.library / "tileref");

    const Outcome run = join();
    ASSERT_EQ(run.status, 0) << run;
    // Three by three tiles have 3 * 4 + 4 * 3 = 24 sides and 4 * 4 = 16 corners, which are the
    // counts of edges and nodes reported.
    EXPECT_THAT(run.err, HasSubstr("Processing 24 tileref edges\n   Processing edge 1\n"));
    EXPECT_THAT(run.err, HasSubstr("   Processing node 16\nDone generating cross-tile topology."));
    link_counterclockwise(tiles);
    for (int i = 0; i < 9; ++i) {
      EXPECT_TRUE(read_table(grid.edge_table(i % 3, i / 3)) == tiles[grid.tile(i % 3, i / 3)]) << i;
    }
    EXPECT_TRUE(snapshot(grid.library / "tileref") == frame);

    // Joining a joined library again must change nothing, down to the last byte.
    const Snapshot joined = snapshot();
    EXPECT_EQ(join().status, 0);
    EXPECT_TRUE(snapshot() == joined);
  }
}

TEST_F(Join, TilesOfAGridMayOrderTheirColumnsEachInItsOwnWay) {
  const std::array<ColumnOrder, 3> orders{
      {{id, start_node, end_node, right_edge, left_edge, points, right_face, left_face},
       {id, points, left_face, right_face, left_edge, start_node, right_edge, end_node},
       usual_order}};
  grid = {.library = "lib", .columns = 3, .rows = 3, .order = std::endian::big};
  grid.write_frame();
  std::map<int, Rows> tiles;
  for (int i = 0; i < 9; ++i) {
    const Rows edges = tiles[grid.tile(i % 3, i / 3)] = crossed_tile(10 * (i % 3), 10 * (i / 3));
    // The rows of the grid get layouts 0 1 2, 1 2 0 and 2 0 1, so tiles that share a side never
    // share a layout, whether side by side or one above the other.
    const ColumnOrder& order = orders[(i + i / 3) % 3];
    write_table(grid.edge_table(i % 3, i / 3), header_in(order), in_order(edges, order),
                grid.order);
  }
  const Outcome run = join();
  ASSERT_EQ(run.status, 0) << run;
  link_counterclockwise(tiles);
  for (int i = 0; i < 9; ++i) {
    const Rows joined = read_table(grid.edge_table(i % 3, i / 3));
    EXPECT_TRUE(in_usual_order(joined, orders[(i + i / 3) % 3]) == tiles[grid.tile(i % 3, i / 3)])
        << i;
  }
}

TEST_F(Join, TheSampleLibrary) {
  // Works on a copy, since the join rewrites tables in place.
  fs::copy(source_path("examples/vpf/valley"), "valley", fs::copy_options::recursive);
  ASSERT_EQ(zorexec({"vpf", "join", "valley/topo"}).status, 0);
  EXPECT_EQ(read_table("valley/topo/roads/s/w/edg")[0][right_edge], Cell(across(1, 2, 1)));
  EXPECT_EQ(read_table("valley/topo/water/n/w/edg")[0][right_face], Cell(across(1, 2, 2)));
}

// A catalogue cut anywhere inside its rows names no coverage that a join could leave unmatched.
TEST_F(Join, TheSampleLibraryWithItsCatalogueCutShort) {
  fs::copy(source_path("examples/vpf/valley"), "valley", fs::copy_options::recursive);
  const std::string catalogue = read_file("valley/topo/cat");
  // These lengths depend on the layout of the sample's catalogue: each has to fall inside a row,
  // as a cut between two rows would leave a well-formed table.
  for (const std::size_t length : {143, 160, 177, 213}) {
    write_file("valley/topo/cat", catalogue.substr(0, length));
    const Snapshot before = snapshot();
    const Outcome run = zorexec({"vpf", "join", "valley/topo"});
    EXPECT_EQ(run.status, 1) << length;
    EXPECT_THAT(run.err, HasSubstr("cat> is not its header and whole rows")) << length;
    EXPECT_THAT(run.err, Not(HasSubstr("Done generating")));
    EXPECT_TRUE(snapshot() == before) << length;
  }
}

// Damage that the sizes of the tables cannot show: each is refused with its table named, and no
// table is changed, also when it is found after the first borders have been matched.
TEST_F(Join, TheSampleLibraryWithDamageItsSizesCannotShow) {
  struct Case {
    std::string table;
    std::size_t at;  ///< Where `bytes` go, or with `lengthen` the header's length word.
    std::string bytes;
    std::int32_t lengthen;
    std::string message;
  };
  // Built with a count, because a string literal would end at its first NUL.
  const std::string zeros(4, '\0');
  // The offsets point into the sample's files as they stand, so a change to the sample means
  // finding them anew. The paths made by fs::absolute need not exist yet when this list is built.
  const Case cases[] = {
      // A node of the tile reference whose faces no longer agree, met in the second pass.
      {"tileref/edg", 308, zeros, 0, "a tileref face node does not have two bounding edges"},
      // Header lengths that take the first row, or part of it, for the end of the header.
      {"cat", 0, "", 36, "topo/cat> cannot be read"},
      {"tileref/tileref.aft", 0, "", 16, "topo/tileref/tileref.aft> cannot be read"},
      {"tileref/tileref.aft", 0, "", 1, "topo/tileref/tileref.aft> cannot be read"},
      // A NUL inside a name, which would cut it to one the library does not hold.
      {"cat", 148, zeros, 0, "topo/cat holds the byte 0x00, which no name has"},
      {"cat", 184, std::string("\0\0\0\x80", 4), 0, "topo/cat holds the byte 0x00"},
      {"tileref/tileref.aft", 100, zeros, 0, "tileref.aft holds the byte 0x00"},
      // A count of no points, with the points still in the row, which a rewrite would drop.
      {"roads/n/e/edg", 300, zeros, 0, "roads/n/e/edg -- Row 1 is damaged"},
      // Points that are no numbers, which would meet nothing.
      {"roads/n/e/edg", 308, std::string(4, '\xFF'), 0,
       "Row 1 of " + fs::absolute("valley/topo/roads/n/e/edg").string() +
           " holds a coordinate that is not a finite number"},
      {"tileref/edg", 400, std::string(4, '\xFF'), 0, "tileref/edg holds a coordinate that is not"},
  };
  for (const Case& given : cases) {
    SCOPED_TRACE(given.table + " " + std::to_string(given.at));
    fs::remove_all("valley");
    fs::copy(source_path("examples/vpf/valley"), "valley", fs::copy_options::recursive);
    const fs::path table = "valley/topo/" + given.table;
    std::string bytes = read_file(table);
    // Overwrites as many bytes as it inserts, so the table keeps its size. With an empty `bytes`
    // it does nothing, and only the header length changes.
    bytes.replace(given.at, given.bytes.size(), given.bytes);
    // Adds to the low byte of the length alone, without a carry, so the sum has to stay within one
    // byte. With `lengthen` at 0 the byte is unchanged.
    bytes[0] = static_cast<char>(bytes[0] + given.lengthen);
    write_file(table, bytes);
    const Snapshot before = snapshot();
    const Outcome run = zorexec({"vpf", "join", "valley/topo"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr(given.message));
    EXPECT_TRUE(snapshot() == before);
  }
}

}  // namespace
}  // namespace zor::test::vpf
