// The display lists: building the quadtree of a million random feature boxes against std::sort of
// the boxes by x, which orders them as a sweep would.
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "display/display_lists/quadtree.h"
#include "harness.h"

namespace zor::bench {
namespace {

using namespace drawing::display_lists;

constexpr GridRect grid{0, 0, 15999, 19999};

/// Features with boxes of up to 40 grid units at random places of the grid, the same every run.
std::vector<FeatureNode> random_features(int count) {
  std::mt19937 random(17);
  std::vector<FeatureNode> features(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const auto y = static_cast<std::int32_t>(random() % 16000);
    const auto x = static_cast<std::int32_t>(random() % 20000);
    features[static_cast<std::size_t>(i)] = {
        .record = i + 1,
        .box = {y, x, y + static_cast<std::int32_t>(random() % 40),
                x + static_cast<std::int32_t>(random() % 40)}};
  }
  return features;
}

Cost build(int count) {
  std::vector<FeatureNode> features = random_features(count);
  auto root = std::make_unique<Quad>();
  return measure_here(
      [&] {
        for (FeatureNode& f : features)
          if (!QInsert(*root, {.owner = true, .feature = &f}, true)) std::abort();
      },
      [&] {
        root = std::make_unique<Quad>();
        QInit(*root, grid);
      });
}

Cost sort_boxes(int count) {
  const std::vector<FeatureNode> features = random_features(count);
  std::vector<GridRect> boxes;
  return measure_here(
      [&] {
        std::ranges::sort(boxes, [](const GridRect& a, const GridRect& b) {
          return a.x_min < b.x_min || (a.x_min == b.x_min && a.y_min < b.y_min);
        });
      },
      [&] {
        boxes.clear();
        for (const FeatureNode& f : features)
          boxes.push_back(f.box);
      });
}

const Benchmark registered("display_lists", [](Report& report) {
  constexpr int n = 1000000;
  report.add({.job = "quadtree of 1,000,000 random feature boxes",
              .cost = build(n),
              .yardstick = "std::sort of the boxes by x",
              .yardstick_cost = sort_boxes(n),
              .most_ratio = 3,
              .quarter_cost = build(n / 4),
              .growth_allowance = std::log(n) / std::log(n / 4.0)});
});

}  // namespace
}  // namespace zor::bench
