/*
 * Times the building of a TIN from random points against qdelaunay, and the describing of a huge
 * TIN against a tiny one. For the first, the same seeded points are written both as driver calls
 * and as a plain list, and each program reads its own file from the working directory. For the
 * second, directories are made with a filled header and zeroed data files, which must exist before
 * the describe commands run.
 */
#include <array>
#include <bit>
#include <filesystem>
#include <fstream>
#include <random>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "harness.h"

namespace zor::bench {
namespace {

namespace fs = std::filesystem;

struct Point {
  double x;
  double y;
};

// The fixed seed gives the same points on each call, and a smaller count gives the first points of
// a larger one.
std::vector<Point> random_points(int count) {
  std::mt19937_64 engine(29);
  std::uniform_real_distribution<double> coordinate(0, 1000);
  std::vector<Point> points(static_cast<std::size_t>(count));
  for (Point& p : points)
    p = {coordinate(engine), coordinate(engine)};
  return points;
}

/// The driver's calls: a scratch TIN seeded with the first three points as one clockwise
/// triangle, the extent set to the points' box, a battery of one cell per 16 points, then every
/// other point added. And the same points for qdelaunay.
void write_inputs(int count, const std::string& calls_file, const std::string& points_file) {
  std::vector<Point> points = random_points(count);
  if ((points[2].x - points[0].x) * (points[1].y - points[0].y) -
          (points[1].x - points[0].x) * (points[2].y - points[0].y) <
      0) {
    // The test above is negative for a counterclockwise triangle: (0,0), (1,0), (0,1) gives 0 * 0
    // - 1 * 1 = -1. Swapping before anything is written keeps one point order in both files.
    std::swap(points[1], points[2]);
  }
  std::ofstream calls(calls_file), plain(points_file);
  fmt::print(plain, "2\n{}\n", count);
  fmt::print(calls, "new scratch\n");
  for (int n = 1; n <= 3; ++n)
    fmt::print(calls, "TINPXY {} {} {}\nTINPZ {} 0\n", n, points[n - 1].x, points[n - 1].y, n);
  fmt::print(calls, "TINPTN 1 1 2 3\nTINPTE 1 0 0 0\nTINSET 3 3\nTINSET 4 1\n");
  Point low{1e300, 1e300}, high{-1e300, -1e300};
  for (const Point& p : points) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    // The default format prints a double with enough digits to read back exactly, so both programs
    // get identical coordinates.
    fmt::print(plain, "{} {}\n", p.x, p.y);
  }
  // The extent is known only after the loop over the points, yet has to precede the added points.
  // For 200,000 points the battery is 12,500.
  fmt::print(calls, "TINSET 6 {} {} {} {}\nbattery {}\n", low.x, low.y, high.x, high.y, count / 16);
  for (std::size_t i = 3; i < points.size(); ++i)
    fmt::print(calls, "TINADP {} {} 0\n", points[i].x, points[i].y);
}

Cost triangulate(int count) {
  write_inputs(count, "calls", "points");
  return measure({"tin_driver", "calls"});
}

Cost judge(int count) {
  write_inputs(count, "calls", "points");
  return measure({"qdelaunay", "Qt", "i", "TI", "points", "TO", "facets"});
}

// Overwrites bytes in place, high byte first, so `bytes` must already reach past the last word.
// 70001 becomes 00 01 11 71 in hexadecimal.
void put_words(std::string& bytes, std::size_t at, std::initializer_list<std::uint32_t> words) {
  for (const std::uint32_t word : words) {
    for (int i = 0; i < 4; ++i)
      bytes[at++] = static_cast<char>(word >> (24 - 8 * i));
  }
}

/// A TIN directory whose header says what the sizes of its files allow; the files hold zeros,
/// which the describe never reads.
void write_tin(const std::string& directory, std::uint32_t nodes, std::uint32_t triangles) {
  fs::create_directories(directory);
  std::string header(96, '\0');
  put_words(header, 0, {nodes, triangles, 0, 0, triangles, nodes, 0});
  put_words(header, 28, {std::bit_cast<std::uint32_t>(10.0F), std::bit_cast<std::uint32_t>(40.0F)});
  // The low half of the double 100.0 is zero, so only its high half is taken from here; a value
  // with low bits set would need both halves written.
  const std::uint64_t top = std::bit_cast<std::uint64_t>(100.0);
  put_words(header, 56,
            {static_cast<std::uint32_t>(top >> 32), 0, static_cast<std::uint32_t>(top >> 32), 0});
  put_words(header, 88, {70001});
  std::ofstream(directory + "/tdenv.adf", std::ios::binary) << header;
  const std::array<std::pair<const char*, std::uint64_t>, 5> files{{{"tnxy.adf", 16ULL * nodes},
                                                                    {"tnz.adf", 4ULL * nodes},
                                                                    {"tnod.adf", 12ULL * triangles},
                                                                    {"tedg.adf", 12ULL * triangles},
                                                                    {"thul.adf", 0}}};
  for (const auto& [name, size] : files) {
    const std::string path = directory + "/" + name;
    std::ofstream(path, std::ios::binary).close();
    // Growing the empty file fills it with zeros, so the 68 MB of the big TIN are never written
    // out here.
    fs::resize_file(path, size);
  }
}

const Benchmark registered("tin", [](Report& report) {
  const Cost whole = triangulate(200000);
  const Cost judged = judge(200000);
  const Cost quarter = triangulate(50000);
  report.add({.job = "TIN of 200,000 points (test driver)",
              .cost = whole,
              .yardstick = "qdelaunay Qt i",
              .yardstick_cost = judged,
              .most_ratio = 20,
              .quarter_cost = quarter});
  write_tin("square", 4, 2);
  write_tin("big", 1000000, 2000000);
  report.add({.job = "describe a TIN of 2,000,000 triangles",
              .cost = measure({"zorexec", "describe", "big"}),
              .yardstick = "describe of 2 triangles",
              .yardstick_cost = measure({"zorexec", "describe", "square"}),
              .most_ratio = 2});
});

}  // namespace
}  // namespace zor::bench
