#include <filesystem>

#include "coverages/drawing.h"
#include "harness.h"

namespace zor::bench {
namespace {

/// A grid of `side` squared squares has 2 * side * (side + 1) arcs.
Cost build_grid(int side) {
  return measure({"zorexec", "topology", "grid", "--class", "poly"}, [side] {
    std::filesystem::remove_all("grid");
    std::filesystem::remove_all("dabl");
    test::draw_grid("grid", side);
  });
}

const Benchmark registered("topology", [](Report& report) {
  const Cost sixteenth = build_grid(176);
  const Cost quarter = build_grid(353);
  report.add({.job = "topomake, 250,000 arcs", .cost = quarter, .quarter_cost = sixteenth});
  report.add({.job = "topomake, 1,000,000 arcs", .cost = build_grid(707), .quarter_cost = quarter});
});

}  // namespace
}  // namespace zor::bench
