#include <filesystem>
#include <vector>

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

/// `side` squared squares, each a whole ring of its own as exchange formats hold them, so that
/// every inner border is there twice and the build must split and drop.
Cost build_rings(int side) {
  return measure({"zorexec", "topology", "rings", "--class", "poly"}, [side] {
    std::filesystem::remove_all("rings");
    std::filesystem::remove_all("dabl");
    std::vector<test::Line> squares;
    std::vector<Label> labels;
    squares.reserve(static_cast<std::size_t>(side) * side);
    labels.reserve(squares.capacity());
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        squares.push_back(test::rectangle(x, y, x + 1, y + 1));
        labels.push_back(
            Label::at(static_cast<std::int32_t>(labels.size() + 1), 0, {x + 0.5, y + 0.5}));
      }
    }
    test::draw("rings", squares, labels);
  });
}

const Benchmark registered("topology", [](Report& report) {
  const Cost sixteenth = build_grid(176);
  const Cost quarter = build_grid(353);
  report.add({.job = "topomake, 250,000 arcs", .cost = quarter, .quarter_cost = sixteenth});
  report.add({.job = "topomake, 1,000,000 arcs", .cost = build_grid(707), .quarter_cost = quarter});
  report.add({.job = "topomake, 250,000 adjacent squares",
              .cost = build_rings(500),
              .quarter_cost = build_rings(250)});
});

}  // namespace
}  // namespace zor::bench
