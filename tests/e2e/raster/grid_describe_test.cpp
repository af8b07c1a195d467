// &DESCRIBE and `zorexec describe` of grids and stacks that gridmake wrote in the grid library's
// layout: every figure against values worked out here, the mean and deviation by Python's
// statistics module; the existence tests; and a grid whose header is damaged.
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::test {
namespace {

using testing::HasSubstr;

// The cell values go to gridmake on its standard input, in row order. Line breaks need not follow
// the rows: the layer h gives its nine values on one line. The assertion at the end leaves only
// this function, so a failure marks the test as failed while the caller runs on.
void make_layer(const std::string& name, const std::string& type, int columns, int rows,
                double cell, double xmin, double ymin, const std::string& cells) {
  // "{}" writes the shortest digits that read back as the same double, so a cell of 0.5 or an edge
  // of -1 reaches gridmake unrounded.
  const Outcome made = run_program(
      {"gridmake", "layer", name, type, "VALUES", std::to_string(columns), std::to_string(rows),
       "3", "2", fmt::format("{}", cell), fmt::format("{}", xmin), fmt::format("{}", ymin)},
      {.input = cells});
  ASSERT_EQ(made.status, 0) << made;
}

/// The mean and the deviation of the whole population, as Python's statistics module has them.
std::vector<double> python_statistics(const std::string& values) {
  // The values are pasted into a Python list as they stand, so they must be parted by commas.
  // pstdev divides by the count itself, not by one less, and repr prints enough digits to give
  // back the same double.
  const Outcome run =
      run_program({"python3", "-c",
                   fmt::format("import statistics as s; v = [{}]; print(repr(float(s.mean(v))), "
                               "repr(float(s.pstdev(v))))",
                               values)});
  EXPECT_EQ(run.status, 0) << run;
  std::istringstream in(run.out);
  // If Python printed nothing, both stay 0, which matches neither the mean of g nor that of f, so
  // the caller's comparison fails as well.
  double mean = 0, deviation = 0;
  in >> mean >> deviation;
  return {mean, deviation};
}

// Reading stops at the first word that is no number, so a line such as "1 9 .FALSE." gives two
// values. Comparing numbers rather than text leaves the spelling of a figure out of the test;
// callers that index the result check its size first.
std::vector<double> numbers_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> numbers;
  for (double v = 0; in >> v;)
    numbers.push_back(v);
  return numbers;
}

class DescribeGrid : public testing::Test {
 protected:
  /// g: 4 x 3 integer cells of 10 from (1000, 2000); f: 2 x 2 floats of 0.5 with a no-data cell;
  /// h: 3 x 3 of 10 from (1020, 2010); the stack stk of g and h; the coverage roads.
  void SetUp() override {
    // Four columns and three rows of 10 put the far edges of g at 1040 and 2030. h reaches from
    // 1020 to 1050 across and from 2010 to 2040 up, so the two overlap in 2 x 2 cells, fewer than
    // either has.
    make_layer("g", "INTEGER", 4, 3, 10, 1000, 2000, "3 1 4 1\n5 9 2 6\n5 3 5 8\n");
    make_layer("f", "FLOAT", 2, 2, 0.5, -1, 0, "1.5 nodata\n2.25 -0.5\n");
    make_layer("h", "INTEGER", 3, 3, 10, 1020, 2010, "1 2 3 4 5 6 7 8 9\n");
    // The stack names its layers, so it can be made only after g and h.
    ASSERT_EQ(run_program({"gridmake", "stack", "stk", "g", "h"}).status, 0);
    ASSERT_EQ(zorexec({"moss", "import", source_path("examples/moss/roads.moss").string(), "roads",
                       "--class", "line"})
                  .status,
              0);
  }

  // The first line lets a macro go on past an error, so that a test can see what is printed after
  // a describe that failed.
  static Outcome run_macro(const std::string& macro) {
    write_file("m.ksl", "&severity &error &ignore\n" + macro);
    return zorexec({"run", "m"});
  }

  // As a member it exists before SetUp runs and lasts until the test body has ended, so the grids
  // are made and read within its lifetime.
  TempWorkspace workspace;
};

TEST_F(DescribeGrid, TheVariablesHoldEveryFigure) {
  const Outcome run = run_macro(
      "&describe g\n"
      "&type %GRD$GRID% %GRD$NCOLS% %GRD$NROWS% %GRD$NCLASS% %GRD$TYPE% %GRD$VAT_BYTES%\n"
      "&type %GRD$DX% %GRD$DY% %GRD$XMIN% %GRD$YMIN% %GRD$XMAX% %GRD$YMAX% %LAT$XMIN% %LAT$YMAX%\n"
      "&type %GRD$ZMIN% %GRD$ZMAX% %GRD$MEAN% %GRD$STDV%\n"
      "&type %IMG$FORMAT% %IMG$NCOLS% %IMG$NROWS% %IMG$XMIN% %IMG$YMAX% %IMG$DX% %IMG$DEPTH% "
      "%IMG$NBANDS% %IMG$ZMAX% %IMG$COMPRESSED%\n"
      "&describe f\n&type %GRD$TYPE% %GRD$NCOLS% %GRD$NROWS% %GRD$DX% %GRD$XMAX% %IMG$DEPTH%\n"
      "&type %GRD$ZMIN% %GRD$ZMAX% %GRD$MEAN% %GRD$STDV%\n"
      "&describe stk\n"
      "&type %STK$STACK% %STK$NLAYERS% %STK$TYPE% %STK$NCOLS% %STK$NROWS% %STK$STK_BYTES%\n"
      "&type %STK$DX% %STK$XMIN% %STK$YMIN% %STK$XMAX% %STK$YMAX%\n"
      "&type [EXISTS g -GRID] [EXISTS f -GRID] [EXISTS stk -STACK] [EXISTS roads -GRID]\n"
      "&type [EXISTS g -STACK] [EXISTS stk -GRID] [EXISTS g -VAT] [EXISTS g -IMAGE]\n"
      "&type [LISTFILE * -GRID] [LISTFILE * -STACK]\n");
  ASSERT_EQ(run.status, 0) << run;
  const auto lines = lines_of(run.out);
  // Each &type writes one line, eleven in all; a missing one would shift the later lines and make
  // the indexes below read past the end.
  ASSERT_EQ(lines.size(), 11U) << run;
  EXPECT_EQ(lines[0], "g 4 3 0 1 0");
  // The lattice's corners are the centres of the outer cells.
  EXPECT_EQ(numbers_of(lines[1]),
            (std::vector<double>{10, 10, 1000, 2000, 1040, 2030, 1005, 2025}));
  // The twelve cells add up to 52, so the mean is about 4.333. The extremes are compared exactly,
  // while the mean and deviation may round differently in the two programs and get a tolerance.
  const auto g = python_statistics("3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8");
  const auto grid = numbers_of(lines[2]);
  ASSERT_EQ(grid.size(), 4U) << lines[2];
  EXPECT_EQ(grid[0], 1);
  EXPECT_EQ(grid[1], 9);
  EXPECT_NEAR(grid[2], g[0], 1e-12);
  EXPECT_NEAR(grid[3], g[1], 1e-12);
  // The image of the grid: its cells' outer edges; cells of 1 to 9 are read as bytes.
  EXPECT_EQ(lines[3], "GRID 4 3 1000 2030 10 8 1 9 .FALSE.");
  // The type is 2 for floats where the integer grid g gave 1. Xmax is -1 + 2 x 0.5 = 0, and the
  // image of a float grid has 32 bits a cell.
  EXPECT_EQ(lines[4], "2 2 2 0.5 0 32");
  // The no-data cell is left out of the count as well as the sum: the mean is 3.25 / 3, not 3.25 /
  // 4.
  const auto f = python_statistics("1.5, 2.25, -0.5");
  const auto floats = numbers_of(lines[5]);
  ASSERT_EQ(floats.size(), 4U) << lines[5];
  EXPECT_EQ(floats[0], -0.5);
  EXPECT_EQ(floats[1], 2.25);
  EXPECT_NEAR(floats[2], f[0], 1e-12);
  EXPECT_NEAR(floats[3], f[1], 1e-12);
  // The layers share 1020..1040 x 2010..2030.
  EXPECT_EQ(lines[6], "stk 2 1 2 2 0");
  EXPECT_EQ(numbers_of(lines[7]), (std::vector<double>{10, 1020, 2010, 1040, 2030}));
  EXPECT_EQ(lines[8], ".TRUE. .TRUE. .TRUE. .FALSE.");
  // A grid also counts as an image, but a stack is no grid and a grid no stack. g has no VAT,
  // which agrees with its 0 classes and 0 bytes above.
  EXPECT_EQ(lines[9], ".FALSE. .FALSE. .FALSE. .TRUE.");
  EXPECT_EQ(lines[10], "f,g,h stk");
}

TEST_F(DescribeGrid, TheDescribeVerbPrintsGridsAndStacks) {
  const Outcome grid = zorexec({"describe", "g"});
  ASSERT_EQ(grid.status, 0) << grid;
  const auto g = python_statistics("3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8");
  EXPECT_THAT(grid.out, HasSubstr("Description of Grid g\n"));
  EXPECT_THAT(grid.out,
              HasSubstr("Cell Size X =        10.000000          Data Type:      Integer"));
  EXPECT_THAT(grid.out, HasSubstr("Number of Rows =             3"));
  EXPECT_THAT(grid.out, HasSubstr("Number of Columns =          4\n"));
  EXPECT_THAT(grid.out, HasSubstr("Xmin =                1000.000          Minimum Value      ="
                                  "             1.000\n"));
  // Figures stand right-aligned in 18 columns with three decimals, so the mean of 52 / 12 appears
  // as 13 blanks and 4.333.
  EXPECT_THAT(grid.out, HasSubstr(fmt::format("Xmax =                1040.000          Mean"
                                              "               ={:>18.3f}\n",
                                              g[0])));
  EXPECT_THAT(grid.out, HasSubstr(fmt::format("Ymax =                2030.000          Standard "
                                              "Deviation ={:>18.3f}\n",
                                              g[1])));

  const Outcome stack = zorexec({"describe", "stk"});
  ASSERT_EQ(stack.status, 0) << stack;
  // The whole report is compared, blanks included. Its rows, columns and edges are those of the
  // area common to g and h, not those of either layer.
  EXPECT_EQ(lines_of(stack.out),
            (std::vector<std::string>{
                "                           Description of Stack stk",
                "",
                "Number of Layers =            2                     BOUNDARY",
                "Data Type:      Integer",
                "Cell Size =           10.000000          Xmin =                1020.000",
                "Attribute Data (bytes)=       0          Xmax =                1040.000",
                "Number of Rows =              2          Ymin =                2010.000",
                "Number of Columns =           2          Ymax =                2030.000",
            }));
}

TEST_F(DescribeGrid, ADamagedHeaderIsUnableToDescribeAndUnsetsTheVariables) {
  // This shows that the grid can be described while its header is whole, so the failures below
  // come from the header written next.
  ASSERT_EQ(run_macro("&describe g\n&type %GRD$NCOLS%\n").out, "4\n");
  write_file("g/cell.hdr", "TYPE INTEGER\nCOLUMNS four\n");
  const Outcome verb = zorexec({"describe", "g"});
  EXPECT_EQ(verb.status, 1) << verb;
  EXPECT_THAT(verb.err, HasSubstr("Grid g has a damaged header"));
  EXPECT_THAT(verb.err, HasSubstr("Unable to describe grid g"));
  const Outcome run =
      run_macro("&describe g\n&type [EXISTS g -GRID]\n&type %GRD$NCOLS%\n&type after\n");
  // The existence test still finds the grid, as it does not depend on a readable header. The line
  // with the unset variable prints nothing at all, so "after" follows directly.
  EXPECT_EQ(run.out, ".TRUE.\nafter\n") << run;
  EXPECT_THAT(run.err, HasSubstr("KSL ERROR   - Unable to describe grid g"));
  EXPECT_THAT(run.err, HasSubstr("Variable not set by previous &DESCRIBE directive"));
  // A stack whose layers share no area.
  make_layer("far", "INTEGER", 1, 1, 10, 5000, 5000, "1\n");
  // The stack can be made although h ends at 1050 and far begins at 5000; the lack of a common
  // area comes out only when it is described.
  ASSERT_EQ(run_program({"gridmake", "stack", "apart", "h", "far"}).status, 0);
  const Outcome apart = zorexec({"describe", "apart"});
  EXPECT_EQ(apart.status, 1) << apart;
  EXPECT_THAT(apart.err, HasSubstr("The layers in the stack apart have no common area."));
  EXPECT_THAT(apart.err, HasSubstr("Unable to describe stack apart"));
}

}  // namespace
}  // namespace zor::test
