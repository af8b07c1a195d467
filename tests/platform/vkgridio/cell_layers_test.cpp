// Cell layers and stacks written by gridmake, read back through windows: rows as values, floats,
// bytes and runs, rectangles, cells outside the layer, and damaged files.
#include "platform/vkgridio/cells/cell_layers.h"

#include <cmath>
#include <filesystem>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::gridio {
namespace {

/// An 8 x 4 layer with cell (c, r) = 10r + c, cells of 2 map units from (100, 200).
void make(const std::string& name, const std::string& type, const std::string& storage,
          const std::string& cells = "") {
  // With no cells given, the layer holds 0 to 37: row 3, column 7 is 10 * 3 + 7. No two cells
  // share a value, so a misplaced row or column shows in any comparison.
  std::string values = cells;
  if (values.empty())
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 8; ++c)
        values += fmt::format("{} ", 10 * r + c);
  // The path is relative, so the caller needs its TempWorkspace in place first. A second call
  // overwrites the same file, which gridmake has finished reading by then.
  test::write_file("cells.txt", values);
  const auto made = test::run_program(
      {"sh", "-c",
       fmt::format("{} layer {} {} {} 8 4 3 3 2 100 200 < cells.txt",
                   (test::program_directory() / "gridmake").string(), name, type, storage)});
  // ASSERT_EQ returns from the function it stands in, which must be void; it ends make, not the
  // calling test.
  ASSERT_EQ(made.status, 0) << made;
}

/// The window over the whole layer, inset as the display insets it.
void whole_window() { ASSERT_EQ(WindowSet({100.04, 200.04, 115.96, 207.96}, 2), 1); }

// The same grid in three storages must read back identically, so the expected figures don't depend
// on how the cells are stored.
TEST(CellLayers, RowsOfEveryStorage) {
  test::TempWorkspace workspace;
  make("values", "INTEGER", "VALUES");
  make("runs", "INTEGER", "RUNS");
  make("floats", "FLOAT", "VALUES");
  for (const char* name : {"values", "runs", "floats"}) {
    ASSERT_TRUE(CellLyrExists(name)) << name;
    const auto layer = CellLyrOpen(name);
    ASSERT_TRUE(layer) << name;
    EXPECT_EQ(layer->header.columns, 8);
    // Blocks of 3 across 8 columns leave a last block 2 wide, and 4 rows leave a last block row 1
    // high, so full rows cross whole and partial blocks.
    EXPECT_EQ(layer->header.blockColumns, 3);
    CellStatistics s;
    // Success is 0 here, while the window calls below return 1.
    ASSERT_EQ(StaGetDbl(layer->handle, s), 0);
    EXPECT_EQ(s.minimum, 0);
    EXPECT_EQ(s.maximum, 37);
    whole_window();
    // The inset window is 15.92 by 7.92 map units, or 7.96 by 3.96 cells; the counts must come out
    // as 8 and 4, not be cut to 7 and 3.
    EXPECT_EQ(WindowCols(), 8);
    EXPECT_EQ(WindowRows(), 4);
    std::vector<std::int32_t> row(8);
    for (int r = 0; r < 4; ++r) {
      ASSERT_EQ(GetWindowRow(layer->handle, r, row), 1) << name;
      for (int c = 0; c < 8; ++c)
        EXPECT_EQ(row[c], 10 * r + c) << name << " " << c << "," << r;
    }
    // Arguments run column, row, columns, rows: 3 columns from column 2 and 2 rows from row 1. The
    // result is packed row after row, without gaps.
    std::vector<std::int32_t> box(6);
    ASSERT_EQ(GetWindowRectangle(layer->handle, 2, 1, 3, 2, box), 1);
    EXPECT_EQ(box, (std::vector<std::int32_t>{12, 13, 14, 22, 23, 24}));
    std::vector<std::uint8_t> bytes(8);
    ASSERT_EQ(GetWindowRow8(layer->handle, 3, bytes), 1);
    EXPECT_EQ(bytes[7], 37);
    // Four cells go to the front of an eight-byte buffer, so only those four are compared. Rows 2
    // and 3 lie in different block rows.
    ASSERT_EQ(GetWindowRectangle8(layer->handle, 6, 2, 2, 2, bytes), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4),
              (std::vector<std::uint8_t>{26, 27, 36, 37}));
    EXPECT_EQ(CellLyrBlockSize(layer->handle)->rows, 3);
    // The byte reads above also succeed on the float layer; this answer doesn't decide whether
    // they work.
    EXPECT_EQ(CellLyr8BitAccessOK(layer->handle), std::string(name) != "floats");
    // Reading by runs is accepted only for the layer stored as runs.
    EXPECT_EQ(CellLyrSetIO(layer->handle, io_by_runs), std::string(name) == "runs" ? 1 : -1);
    CellLyrClose(layer->handle);
  }
}

TEST(CellLayers, WindowsFinerAndCoarserThanTheLayerTakeTheCellUnderEachCentre) {
  test::TempWorkspace workspace;
  make("values", "INTEGER", "VALUES");
  make("runs", "INTEGER", "RUNS");
  // A window cell's centre (j + 0.5, i + 0.5) window cells from the top left falls in layer cell
  // (floor((j + 0.5) s / 2), floor((i + 0.5) s / 2)) for window cells of s map units.
  struct Case {
    double cell;
    std::int32_t columns, rows;
  };
  for (const char* name : {"values", "runs"}) {
    const auto layer = CellLyrOpen(name);
    ASSERT_TRUE(layer) << name;
    // One window after another on the open layer: each takes its own columns.
    for (const Case& c : {Case{1, 16, 8}, Case{4, 4, 2}, Case{2, 8, 4}}) {
      ASSERT_EQ(WindowSet({100, 200, 116, 208}, c.cell), 1);
      ASSERT_EQ(WindowCols(), c.columns);
      std::vector<std::int32_t> cells(static_cast<std::size_t>(c.columns * c.rows));
      ASSERT_EQ(GetWindowRectangle(layer->handle, 0, 0, c.columns, c.rows, cells), 1);
      for (std::int32_t i = 0; i < c.rows; ++i) {
        for (std::int32_t j = 0; j < c.columns; ++j) {
          // With 4-unit cells the centres fall exactly on layer cell edges: for j = 0, 0.5 * 4 / 2
          // = 1.0, so column 1 is taken, the cell to the right. The top window row is therefore
          // 11, 13, 15, 17.
          const auto column = static_cast<int>(std::floor((j + 0.5) * c.cell / 2));
          const auto row = static_cast<int>(std::floor((i + 0.5) * c.cell / 2));
          EXPECT_EQ(cells[static_cast<std::size_t>(i * c.columns + j)], 10 * row + column)
              << name << " cell " << c.cell << " at " << j << "," << i;
        }
      }
    }
    CellLyrClose(layer->handle);
  }
}

TEST(CellLayers, DepthsModesAndRunRectangles) {
  test::TempWorkspace workspace;
  // The run of 3s covers columns 5 to 7 and crosses the block edge before column 6; the row of 4s
  // crosses both edges. The 300s put the layer beyond a byte.
  make("runs", "INTEGER", "RUNS",
       "1 1 1 2 2 3 3 3 " + std::string("4 4 4 4 4 4 4 4 ") +
           "5 6 5 6 5 6 5 6 300 300 300 300 300 300 300 300");
  make("plain", "INTEGER", "VALUES");
  const auto runs = CellLyrOpen("runs");
  const auto plain = CellLyrOpen("plain");
  ASSERT_TRUE(runs && plain);
  EXPECT_FALSE(CellLyr8BitAccessOK(runs->handle));  // 300 does not fit a byte
  // A refused depth leaves the layer as it was, at 32 bits.
  EXPECT_EQ(CellLyrSetAccessDepth(runs->handle, 8), -1);
  EXPECT_EQ(CellLyrAccessDepth(runs->handle), 32);
  ASSERT_EQ(CellLyrSetAccessDepth(plain->handle, 8), 1);
  EXPECT_EQ(CellLyrAccessDepth(plain->handle), 8);
  const std::vector<std::int32_t> both{runs->handle, plain->handle}, one{runs->handle};
  // One layer stored as values is enough to turn the suggestion for the whole set away from runs.
  EXPECT_EQ(SuggestIOmode(both)->mode, io_by_values);
  EXPECT_EQ(SuggestIOmode(one)->mode, io_by_runs);
  EXPECT_EQ(SuggestIOmode(one)->block.columns, 3);
  whole_window();
  // Each of the two rows gets 8 slots, room for a run per cell. Row 1 thus starts at index 8,
  // however few runs row 0 has.
  std::vector<std::int32_t> counts(2), lengths(16), values(16);
  ASSERT_EQ(GetWindowRectangleRuns(runs->handle, 0, 0, 8, 2, counts, lengths, values), 1);
  // Runs split by block edges are joined again: row 0 gives 3 runs and row 1 a single run of 8.
  EXPECT_EQ(counts, (std::vector<std::int32_t>{3, 1}));
  EXPECT_EQ(std::vector<std::int32_t>(lengths.begin(), lengths.begin() + 3),
            (std::vector<std::int32_t>{3, 2, 3}));
  EXPECT_EQ(values[8], 4);
  EXPECT_EQ(lengths[8], 8);
  std::vector<std::uint8_t> bytes(8);
  ASSERT_EQ(GetWindowRow8(runs->handle, 3, bytes), 1);
  EXPECT_EQ(bytes[0], 255);  // 300 has no byte
  // Columns 4 to 11 reach past the 8-column window, so the request is refused, not clipped.
  EXPECT_EQ(GetWindowRectangleRuns(runs->handle, 4, 0, 8, 1, counts, lengths, values), -1);
  CellLyrClose(runs->handle);
  CellLyrClose(plain->handle);
}

TEST(CellLayers, RunsNoDataAndTheEdges) {
  test::TempWorkspace workspace;
  // Replacing zero characters inserts the three rows before the blanks, which trail as white space
  // and add no cells.
  make("f", "FLOAT", "VALUES",
       "3.9 -3.9 nodata 5 5 5 5 5 " + std::string(24 * 2, ' ')
                                          .replace(0, 0,
                                                   "1 1 1 1 1 1 1 1 "
                                                   "2 2 2 2 2 2 2 2 "
                                                   "7 7 7 7 7 7 7 7 "));
  const auto layer = CellLyrOpen("f");
  ASSERT_TRUE(layer);
  // A window one cell wider on each side than the layer.
  ASSERT_EQ(WindowSet({98, 198, 118, 210}, 2), 1);
  std::vector<std::int32_t> row(10);
  // The window has 10 columns and 6 rows, so its row 1 is the layer's row 0, and layer column c is
  // at index c + 1.
  ASSERT_EQ(GetWindowRow(layer->handle, 1, row), 1);
  EXPECT_EQ(row[0], missing_integer);
  EXPECT_EQ(row[1], 3);
  // Conversion to integer drops the fraction towards zero: -3.9 gives -3, not -4.
  EXPECT_EQ(row[2], -3);
  EXPECT_EQ(row[3], missing_integer);
  EXPECT_EQ(row[9], missing_integer);
  std::vector<float> floats(10);
  ASSERT_EQ(GetWindowRowFloat(layer->handle, 1, floats), 1);
  EXPECT_FLOAT_EQ(floats[1], 3.9F);
  EXPECT_EQ(floats[3], missing_float);
  std::vector<std::int32_t> counts(10), values(10);
  // The return value is the number of runs: one missing cell, eight 1s, one missing cell.
  ASSERT_EQ(GetWindowRowRuns(layer->handle, 2, counts, values), 3);
  EXPECT_EQ(counts[1], 8);
  EXPECT_EQ(values[1], 1);
  EXPECT_EQ(GetWindowRow(layer->handle, 6, row), -1);
  // Room for 4 cells can't hold a 10-column row, so the call fails.
  EXPECT_EQ(GetWindowRow(layer->handle, 0, std::span(row).first(4)), -1);
  CellLyrClose(layer->handle);
  EXPECT_EQ(GetWindowRow(layer->handle, 0, row), -1);
}

TEST(CellLayers, StacksAndDamagedLayers) {
  test::TempWorkspace workspace;
  make("a", "INTEGER", "RUNS");
  const auto made = test::run_program(
      {(test::program_directory() / "gridmake").string(), "stack", "s", "a", "b"});
  ASSERT_EQ(made.status, 0) << made;
  EXPECT_TRUE(GenStackExists("s"));
  // A stack and a layer are told apart by name lookup; neither passes for the other.
  EXPECT_FALSE(CellLyrExists("s"));
  EXPECT_FALSE(GenStackExists("a"));
  EXPECT_EQ(GenStackNamesRead("s"), (std::vector<std::string>{"a", "b"}));
  // A data file cut inside its last block: the index is refused at open; a block that does not
  // decode fails its row.
  const std::string data = test::read_file("a/cell.dat");
  test::write_file("a/cell.dat", data.substr(0, data.size() - 3));
  EXPECT_FALSE(CellLyrOpen("a"));
  std::string damaged = data;
  // Each run takes 6 bytes, a 2-byte count and a 4-byte value, so this is the low byte of the last
  // count. It goes from 1 to 127 in a block row 2 cells wide.
  damaged[damaged.size() - 6] = '\x7F';  // a run count far past its block row
  test::write_file("a/cell.dat", damaged);
  const auto layer = CellLyrOpen("a");
  ASSERT_TRUE(layer);
  whole_window();
  std::vector<std::int32_t> row(8);
  // Rows 0 to 2 lie in the upper blocks, so damage to the last block leaves them readable; row 3
  // needs that block.
  EXPECT_EQ(GetWindowRow(layer->handle, 0, row), 1);
  EXPECT_EQ(GetWindowRow(layer->handle, 3, row), -1);
  CellLyrClose(layer->handle);
  test::write_file("a/cell.hdr", "TYPE INTEGER\nSTORAGE RUNS\nCOLUMNS 0\nROWS 4\n");
  EXPECT_FALSE(CellLyrOpen("a"));
}

TEST(CellLayers, StackListsFollowTheWorkspaceForm) {
  test::TempWorkspace workspace;
  for (const char* stack : {"s", "t"}) {
    const auto made = test::run_program(
        {(test::program_directory() / "gridmake").string(), "stack", stack, "a", "b"});
    ASSERT_EQ(made.status, 0) << made;
  }
  test::write_file("t/stack", "c\n");  // both forms: the old one is not converted over the new
  // Mode 0 turns stack.lst into stack, and mode 1 turns it back. The names must survive both.
  stawsconvC(".", 0);
  EXPECT_TRUE(std::filesystem::exists("s/stack"));
  EXPECT_FALSE(std::filesystem::exists("s/stack.lst"));
  EXPECT_EQ(GenStackNamesRead("s"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(test::read_file("t/stack"), "c\n");
  stawsconvC(".", 1);
  EXPECT_TRUE(std::filesystem::exists("s/stack.lst"));
  EXPECT_FALSE(std::filesystem::exists("s/stack"));
  EXPECT_TRUE(GenStackExists("s"));
  // With both files in t, the names still come from stack.lst, not from the "c" in the other file.
  EXPECT_EQ(GenStackNamesRead("t"), (std::vector<std::string>{"a", "b"}));
}

TEST(CellLayers, StackBoxAndCellSizeCoverAllMembers) {
  test::TempWorkspace workspace;
  make("a", "INTEGER", "VALUES");  // 8 x 4 cells of 2 from (100, 200): to (116, 208)
  test::write_file("cells.txt", "1 1 1 1 1 1 1 1");
  const auto gridmake = (test::program_directory() / "gridmake").string();
  // The commands are chained with &&, so a failure in one reaches the status checked below. The
  // stack gone names c, which has no layer.
  const auto made =
      test::run_program({"sh", "-c",
                         fmt::format("{} layer b INTEGER VALUES 4 2 2 2 3 90 206 < cells.txt && "
                                     "{} stack s a b && {} stack gone a c",
                                     gridmake, gridmake, gridmake)});
  ASSERT_EQ(made.status, 0) << made;
  // The box is the union of the members: xmin and ymax come from b, ymin and xmax from a.
  const auto box = GenStackBnd("s");  // b reaches from (90, 206) to (102, 212)
  ASSERT_TRUE(box);
  EXPECT_EQ(box->xmin, 90);
  EXPECT_EQ(box->ymin, 200);
  EXPECT_EQ(box->xmax, 116);
  EXPECT_EQ(box->ymax, 212);
  const auto cell = GenStackCellSize("s");  // the first member's
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->x, 2);
  EXPECT_EQ(cell->y, 2);
  EXPECT_FALSE(GenStackBnd("gone"));  // a member without a header
  EXPECT_FALSE(GenStackBnd("a"));     // a layer, not a stack
  EXPECT_FALSE(GenStackCellSize("a"));
  auto names = GenStackNamesRead("s");
  ASSERT_TRUE(names);
  StackNamesFree(*names);
  EXPECT_TRUE(names->empty());
  EXPECT_EQ(GridIOInit(), 1);
}

}  // namespace
}  // namespace zor::gridio
