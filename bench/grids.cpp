// Grids drawn block by block onto a 1024 x 1024 canvas of a private X server by image_driver,
// against copying their cells as raw bytes. The driver's memory must follow blocks, not the grid.

#include <string>

#include "harness.h"
#include "harness/program.h"
#include "harness/x_server.h"

namespace zor::bench {
namespace {

constexpr int canvas = 1024;

/// A grid of side x side 8-bit cells (c + r) % 256 in blocks of 256 x 256.
void make_grid(const std::string& name, int side) {
  const std::string s = std::to_string(side);
  must_run({"rm", "-rf", name});
  must_run({(test::program_directory() / "gridmake").string(), "layer", name, "INTEGER", "VALUES",
            s, s, "256", "256", "1", "0", "0", "RAMP"});
}

Cost draw(const testing::XServer& server, const std::string& name, int side) {
  return measure({"env", "DISPLAY=" + server.name(),
                  (test::program_directory() / "image_driver").string(), "10", name, "1",
                  std::to_string(canvas), std::to_string(double(canvas) / side)});
}

const Benchmark registered("grids", [](Report& report) {
  const testing::XServer server(testing::XServer::Manager::none, "1280x1024x24");
  must_run({"sh", "-c", "head -c 16777216 /dev/zero > cells.raw"});
  for (const int side : {4096, 8192}) {
    const std::string s = std::to_string(side);
    make_grid("big", side);
    make_grid("quarter", side / 2);
    report.add({.job = "8-bit grid of " + s + " x " + s + " block by block onto a canvas",
                .cost = draw(server, "big", side),
                .yardstick = "copying 16 MiB of cells",
                .yardstick_cost = measure_copying({"cells.raw"}),
                .most_ratio = side == 4096 ? 6.0 : 0.0,
                .most_megabytes = 32,
                .quarter_cost = draw(server, "quarter", side / 2)});
  }
  must_run({"rm", "-rf", "big", "quarter", "cells.raw"});
});

}  // namespace
}  // namespace zor::bench
