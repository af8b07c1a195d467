/*
 * Times the joining of edges across the tiles of a VPF library against a plain recursive copy and
 * against rewriting each tile's edge table. A generated library is kept aside as "unjoined", and
 * "lib" is restored from it before a join or a rewrite, because both change the library in place.
 * Writing another library replaces the saved one, so a smaller library has to be measured before
 * the next is written.
 */
#include <stdexcept>

#include <fmt/format.h>

#include "app/vpfsplit/tables/rewriting.h"
#include "harness.h"
#include "vpf_files/vpf_files.h"

namespace zor::bench {
namespace {

namespace fs = std::filesystem;
using test::vpf::Grid;

void require(bool holds) {
  if (!holds) throw std::runtime_error("a VPF table could not be rewritten");
}

/// `side` x `side` tiles in which every edge runs straight across, so has two ends to be joined.
Grid write_library(int side, int edges_per_tile) {
  const Grid grid{.columns = side, .rows = side};
  fs::remove_all(grid.library);
  grid.write_frame();
  const int lines = edges_per_tile / 2;
  for (int tile = 0; tile < side * side; ++tile) {
    const double x = 10 * (tile % side);
    const double y = 10 * (tile / side);
    test::vpf::Rows edges;
    for (int line = 1; line <= lines; ++line) {
      // Lines keep off the tile borders, and equal offsets in each tile make their ends meet: 4
      // lines lie at 2, 4, 6 and 8.
      const double at = 10.0 * line / (lines + 1);
      test::vpf::add_edge(edges, {x, y + at, x + 10, y + at});
      test::vpf::add_edge(edges, {x + at, y, x + at, y + 10});
    }
    grid.write_edges(tile % side, tile / side, edges);
  }
  fs::remove_all("unjoined");
  fs::copy(grid.library, "unjoined", fs::copy_options::recursive);
  return grid;
}

void restore_library() {
  fs::remove_all("lib");
  fs::copy("unjoined", "lib", fs::copy_options::recursive);
}

void rewrite_every_table(const Grid& grid) {
  using namespace vpf;
  for (int tile = 0; tile < grid.columns * grid.rows; ++tile) {
    Table table =
        vpf_open_table(grid.edge_table(tile % grid.columns, tile / grid.columns).string()).value();
    Table copy = open_companion_table(table).value();
    const auto append = [&](std::int32_t, const TableRow& row) {
      require(copy.write_next_row(row).has_value());
    };
    // The order matters: the copy is complete and closed before it replaces the table, and a
    // failure on the way leaves the replacement undone.
    require(for_each_row(table, append) == Status::ok && vpf_close_table(copy) == Status::ok &&
            replace_table_file(table.path(), copy.path(), IndexFile::included) == Status::ok);
  }
}

Cost measure_join() { return measure({"zorexec", "vpf", "join", "lib"}, restore_library); }

/// `cp -r` of the library as it is before the join, into the same file system.
Cost measure_copy() {
  // With "lib.copy" already there, cp -r would copy into it as a subdirectory instead of creating
  // it.
  const auto remove_copy = [] { fs::remove_all("lib.copy"); };
  const Cost cost = measure({"cp", "-r", "unjoined", "lib.copy"}, remove_copy);
  remove_copy();
  return cost;
}

/// `most_ratio` is 0 for a row without an aim.
Row join_row(int side, int edges_per_tile, const Cost& quarter_cost, double most_ratio) {
  const Grid grid = write_library(side, edges_per_tile);
  const Cost join = measure_join();
  return {.job = fmt::format("vpf join {0}x{0} tiles of {1} edges", side, edges_per_tile),
          .cost = join,
          .yardstick = "cp -r of the library",
          .yardstick_cost = measure_copy(),
          .most_ratio = most_ratio,
          .quarter_cost = quarter_cost,
          .earlier_yardstick = "rewriting the tables",
          .earlier_cost = measure_here([&] { rewrite_every_table(grid); }, restore_library)};
}

const Benchmark registered("vpf", [](Report& report) {
  // The argument `measure_join()` runs before `join_row` writes its own library, so it measures
  // this one: 16 * 2,500 = 40,000 edges, a quarter of the 160,000 that follow.
  write_library(4, 2500);
  const Row four_by_four = join_row(4, 10000, measure_join(), 0);
  report.add(four_by_four);
  report.add(join_row(8, 10000, four_by_four.cost, 6));
  write_library(12, 200);
  report.add(join_row(24, 200, measure_join(), 0));
});

}  // namespace
}  // namespace zor::bench
