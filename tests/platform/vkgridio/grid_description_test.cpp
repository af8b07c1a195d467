// Grids and stacks written by gridmake, described as a whole: their size, extent and type, the
// statistics of their cells against figures worked out here, their value tables, and what is
// said of a stack whose layers share no area.
#include "platform/vkgridio/description/grid_description.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"

namespace zor::gridio {
namespace {

/// A layer of `columns` x `rows` square cells of `cell` from (xmin, ymin), in blocks of 3 x 2.
void make(const std::string& name, const std::string& type, int columns, int rows, double cell,
          double xmin, double ymin, const std::string& cells) {
  test::write_file("cells.txt", cells);
  const auto made =
      test::run_program({"sh", "-c",
                         fmt::format("{} layer {} {} VALUES {} {} 3 2 {} {} {} < cells.txt",
                                     (test::program_directory() / "gridmake").string(), name, type,
                                     columns, rows, cell, xmin, ymin)});
  ASSERT_EQ(made.status, 0) << made;
}

/// The population's mean and deviation, in two passes.
std::array<double, 2> mean_and_deviation(const std::vector<double>& values) {
  double sum = 0;
  for (const double v : values)
    sum += v;
  const double mean = sum / static_cast<double>(values.size());
  double squares = 0;
  for (const double v : values)
    squares += (v - mean) * (v - mean);
  return {mean, std::sqrt(squares / static_cast<double>(values.size()))};
}

TEST(GridDescription, SizeExtentAndStatisticsOfTheCells) {
  test::TempWorkspace workspace;
  make("elev", "INTEGER", 4, 3, 10, 1000, 2000, "3 1 4 1\n5 9 2 6\n5 3 5 8\n");
  make("depth", "FLOAT", 2, 2, 0.5, -1, 0, "1.5 nodata\n2.25 -0.5\n");
  struct Case {
    const char* name;
    std::vector<double> values;
    CellType type;
    std::int32_t columns, rows;
    std::array<double, 5> place;  ///< Cell size, xmin, ymin, xmax, ymax.
  };
  for (const Case& c :
       {Case{"elev",
             {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8},
             CellType::integer,
             4,
             3,
             {10, 1000, 2000, 1040, 2030}},
        Case{"depth", {1.5, 2.25, -0.5}, CellType::floating, 2, 2, {0.5, -1, 0, 0, 1}}}) {
    ASSERT_TRUE(GRDEXI(c.name));
    const auto grid = GRDDSD(c.name);
    ASSERT_TRUE(grid) << c.name;
    EXPECT_EQ(grid->type, c.type);
    EXPECT_EQ(grid->columns, c.columns);
    EXPECT_EQ(grid->rows, c.rows);
    EXPECT_EQ(grid->cell.x, c.place[0]);
    EXPECT_EQ(grid->cell.y, c.place[0]);
    EXPECT_EQ(grid->extent.xmin, c.place[1]);
    EXPECT_EQ(grid->extent.ymin, c.place[2]);
    EXPECT_EQ(grid->extent.xmax, c.place[3]);
    EXPECT_EQ(grid->extent.ymax, c.place[4]);
    const auto [mean, deviation] = mean_and_deviation(c.values);
    EXPECT_EQ(grid->statistics.minimum, *std::ranges::min_element(c.values)) << c.name;
    EXPECT_EQ(grid->statistics.maximum, *std::ranges::max_element(c.values)) << c.name;
    EXPECT_NEAR(grid->statistics.mean, mean, 1e-12) << c.name;
    EXPECT_NEAR(grid->statistics.deviation, deviation, 1e-12) << c.name;
    EXPECT_EQ(grid->classes, 0);
    EXPECT_EQ(grid->value_bytes, 0);
  }
  EXPECT_FALSE(GRDEXI("nothing"));
  EXPECT_FALSE(GRDDSD("nothing"));
}

TEST(GridDescription, TheValueTableGivesClassesAndRecordLength) {
  test::TempWorkspace workspace;
  make("elev", "INTEGER", 4, 3, 10, 1000, 2000, "3 1 4 1\n5 9 2 6\n5 3 5 8\n");
  const std::array items{ItemDefinition{"VALUE", ItemType::binary, 4, 8},
                         ItemDefinition{"COUNT", ItemType::binary, 4, 8},
                         ItemDefinition{"NAME", ItemType::character, 12, 12}};
  Table table = DABDEF(DABPTH("elev.vat"), items);
  ASSERT_TRUE(table);
  Record row = DABIBF(*table);
  for (int number = 1; number <= 7; ++number)
    ASSERT_EQ(DABPUT(*table, number, std::as_const(row).bytes()), Status::ok);
  // Its rows are kept beside the cells, as a coverage keeps those of its attribute tables.
  ASSERT_EQ(DABXTN(*table, "elev/vat.adf"), Status::ok);
  ASSERT_EQ(table.close(), Status::ok);
  ASSERT_TRUE(std::filesystem::is_regular_file("elev/vat.adf"));
  const auto grid = GRDDSD("elev");
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->classes, 7);
  EXPECT_EQ(grid->value_bytes, 4 + 4 + 12);
}

TEST(GridDescription, DamagedGridsAreNotDescribed) {
  test::TempWorkspace workspace;
  make("elev", "INTEGER", 4, 3, 10, 1000, 2000, "3 1 4 1\n5 9 2 6\n5 3 5 8\n");
  const std::string header = test::read_file("elev/cell.hdr");
  const std::string data = test::read_file("elev/cell.dat");
  test::write_file("elev/cell.hdr", "TYPE INTEGER\nSTORAGE VALUES\nCOLUMNS 4\n");
  EXPECT_TRUE(GRDEXI("elev"));
  EXPECT_FALSE(GRDDSD("elev"));
  // A block cut short: the index still fits the file, the block does not decode.
  test::write_file("elev/cell.hdr", header);
  std::string cut = data;
  cut[8 + 8] = 3;  // the first block's length
  test::write_file("elev/cell.dat", cut);
  EXPECT_FALSE(GRDDSD("elev"));
  // A header that claims a million blocks over a file of a few bytes is refused at once.
  test::write_file("elev/cell.hdr",
                   "TYPE INTEGER\nSTORAGE VALUES\nCOLUMNS 1048576\nROWS 1048576\nBLOCK 1 1\n"
                   "CELLSIZE 1 1\nEXTENT 0 0 1048576 1048576\n");
  test::write_file("elev/cell.dat", data);
  EXPECT_FALSE(GRDDSD("elev"));
  // A million cells a side in blocks of 4096 x 4096, each index entry naming the one block stored
  // (a run of 4096 cells a row): refused at open, not read for ever.
  test::write_file("elev/cell.hdr",
                   "TYPE INTEGER\nSTORAGE RUNS\nCOLUMNS 1048576\nROWS 1048576\nBLOCK 4096 4096\n"
                   "CELLSIZE 1 1\nEXTENT 0 0 1048576 1048576\n");
  const std::uint64_t start = 8 + 256 * 256 * 12;
  std::string shared = "ZGRIDDAT";
  for (int b = 0; b < 256 * 256; ++b) {
    for (const std::uint64_t word : {start & 0xFFFFFFFF, start >> 32, std::uint64_t{4096 * 6}})
      for (int byte = 0; byte < 4; ++byte)
        shared += static_cast<char>(word >> (8 * byte));
  }
  for (int row = 0; row < 4096; ++row)
    shared += std::string("\x00\x10\x07\x00\x00\x00", 6);
  test::write_file("elev/cell.dat", shared);
  EXPECT_FALSE(GRDDSD("elev"));
  // Two blocks of one cell whose bytes overlap by two, though each decodes.
  test::write_file("elev/cell.hdr",
                   "TYPE INTEGER\nSTORAGE VALUES\nCOLUMNS 2\nROWS 1\nBLOCK 1 1\n"
                   "CELLSIZE 1 1\nEXTENT 0 0 2 1\n");
  std::string overlapping = "ZGRIDDAT";
  for (const std::uint64_t word : {32, 0, 4, 34, 0, 4})
    for (int byte = 0; byte < 4; ++byte)
      overlapping += static_cast<char>(word >> (8 * byte));
  overlapping += std::string("\x07\x00\x00\x00\x09\x00\x00\x00", 8);
  test::write_file("elev/cell.dat", overlapping);
  EXPECT_FALSE(GRDDSD("elev"));
  overlapping[20] = 36;  // the second block just after the first
  test::write_file("elev/cell.dat", overlapping);
  EXPECT_TRUE(GRDDSD("elev"));
}

TEST(GridDescription, TheReportHoldsEveryFigureIn79Columns) {
  test::TempWorkspace workspace;
  make("depth", "FLOAT", 2, 2, 0.5, -1, 0, "1.5 nodata\n2.25 -0.5\n");
  const auto grid = GRDDSD("depth");
  ASSERT_TRUE(grid);
  const MessageCapture capture;
  ASSERT_TRUE(PRTGRD("depth", *grid));
  const std::vector<std::string> lines = capture.texts();
  for (const std::string& line : lines)
    EXPECT_LE(line.size(), 79U) << line;
  const std::string all = fmt::format("{}\n", fmt::join(lines, "\n"));
  using testing::HasSubstr;
  EXPECT_THAT(all, HasSubstr(std::string(27, ' ') + "Description of Grid depth\n"));
  EXPECT_THAT(all, HasSubstr("Cell Size X =         0.500000          Data Type:      Floating"));
  EXPECT_THAT(all, HasSubstr("Number of Rows =             2"));
  EXPECT_THAT(all, HasSubstr("Number of Columns =          2\n"));
  EXPECT_THAT(all, HasSubstr("Xmin =                  -1.000          Minimum Value      ="
                             "            -0.500\n"));
  EXPECT_THAT(all, HasSubstr("Xmax =                   0.000          Mean               ="
                             "             1.083\n"));
  EXPECT_THAT(all, HasSubstr("Ymax =                   1.000          Standard Deviation ="
                             "             1.161\n"));
}

TEST(StackDescription, TheCommonAreaOfItsLayers) {
  test::TempWorkspace workspace;
  make("a", "INTEGER", 4, 3, 10, 1000, 2000, "3 1 4 1\n5 9 2 6\n5 3 5 8\n");
  make("b", "FLOAT", 3, 3, 10, 1015, 2010, "1 2 3 4 5 6 7 8 9\n");
  make("far", "INTEGER", 1, 1, 10, 5000, 5000, "1\n");
  const auto gridmake = (test::program_directory() / "gridmake").string();
  for (const auto& members : {std::vector<std::string>{"s", "a", "b"}, {"apart", "a", "far"}}) {
    std::vector<std::string> command{gridmake, "stack"};
    command.insert(command.end(), members.begin(), members.end());
    ASSERT_EQ(test::run_program(command).status, 0);
  }
  ASSERT_TRUE(STKEXI("s"));
  EXPECT_FALSE(STKEXI("a"));
  const MessageCapture capture;
  const auto stack = stkdscC("s");
  ASSERT_TRUE(stack);
  EXPECT_EQ(stack->layers, 2);
  EXPECT_EQ(stack->type, CellType::floating);
  EXPECT_EQ(stack->cell.x, 10);
  // a covers 1000..1040 x 2000..2030, b 1015..1045 x 2010..2040.
  EXPECT_EQ(stack->box.xmin, 1015);
  EXPECT_EQ(stack->box.ymin, 2010);
  EXPECT_EQ(stack->box.xmax, 1040);
  EXPECT_EQ(stack->box.ymax, 2030);
  EXPECT_EQ(stack->columns, 3);  // 2.5 cells, rounded
  EXPECT_EQ(stack->rows, 2);
  EXPECT_TRUE(capture.texts().empty());
  EXPECT_FALSE(stkdscC("apart"));
  EXPECT_FALSE(stkdscC("nothing"));
  EXPECT_EQ(capture.texts(),
            (std::vector<std::string>{"The layers in the stack apart have no common area.",
                                      "Stack nothing not found"}));
}

}  // namespace
}  // namespace zor::gridio
