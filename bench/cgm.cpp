// The CGM interpreter: long polylines in the binary and the clear-text encoding read through a
// workstation that ignores its calls, against md5sum of the same file; the binary file played on
// a page of the kernel against reading its bytes and writing the same lines with a bare loop; the
// even-odd fill of a grid of squares against sorting its edges by height.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cgm/control.h"
#include "cgm/core/input.h"
#include "cgm/core/polygon_sets.h"
#include "display/cgm_player/player.h"
#include "display/kernel/colours.h"
#include "display/kernel/device_table.h"
#include "display/kernel/lines.h"
#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/startup.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"
#include "harness.h"

namespace zor::bench {
namespace {

constexpr int points_per_line = 8000;

void put_word(std::string& out, unsigned word) {
  out.push_back(static_cast<char>(word >> 8));
  out.push_back(static_cast<char>(word & 0xFF));
}

// A binary element of any length: the long form, in partitions of at most 32766 bytes.
void put_element(std::string& out, int element_class, int id, const std::string& data) {
  const unsigned word = static_cast<unsigned>(element_class << 12 | id << 5);
  if (data.size() <= 30) {
    put_word(out, word | static_cast<unsigned>(data.size()));
    out += data;
  } else {
    put_word(out, word | 31);
    for (std::size_t at = 0; at < data.size(); at += 32766) {
      const std::size_t part = std::min<std::size_t>(32766, data.size() - at);
      put_word(out, (at + part < data.size() ? 0x8000U : 0) | static_cast<unsigned>(part));
      out.append(data, at, part);
    }
  }
  if (out.size() % 2 != 0) out.push_back('\0');
}

// The points of the polylines: a zig-zag inside (0,0)-(30000,30000).
std::array<int, 2> point_of(long k) {
  return {static_cast<int>(k % 30000), static_cast<int>((k * 7919) % 30000)};
}

void write_binary(const std::string& path, long points) {
  std::string out;
  put_element(out, 0, 1, std::string("\1T"));
  put_element(out, 1, 1, std::string("\0\1", 2));
  put_element(out, 0, 3, std::string("\1P"));
  std::string extent;
  for (const int v : {0, 0, 30000, 30000})
    put_word(extent, static_cast<unsigned>(v));
  put_element(out, 2, 6, extent);
  put_element(out, 0, 4, "");
  for (long first = 0; first < points; first += points_per_line) {
    std::string data;
    for (long k = first; k < std::min(points, first + points_per_line); ++k) {
      const auto p = point_of(k);
      put_word(data, static_cast<unsigned>(p[0]));
      put_word(data, static_cast<unsigned>(p[1]));
    }
    put_element(out, 4, 1, data);
  }
  put_element(out, 0, 5, "");
  put_element(out, 0, 2, "");
  std::ofstream(path, std::ios::binary) << out;
}

void write_text(const std::string& path, long points) {
  std::ofstream out(path);
  out << "BEGMF 'T'; MFVERSION 1; BEGPIC 'P'; VDCEXT 0 0 30000 30000; BEGPICBODY;\n";
  for (long first = 0; first < points; first += points_per_line) {
    out << "LINE";
    for (long k = first; k < std::min(points, first + points_per_line); ++k) {
      const auto p = point_of(k);
      out << ' ' << p[0] << ' ' << p[1];
    }
    out << ";\n";
  }
  out << "ENDPIC; ENDMF;\n";
}

// Plays a file through a workstation without slots.
void play(const std::string& path) {
  using namespace zor::cgm;
  auto created = cgmtrn(CreateArguments{stderr});
  auto& context = *created.context;
  (void)cgmtrn(context, WorkstationArguments{"4.18", WorkstationTable{}, nullptr, {1}});
  const auto file = cgm_detect_encoding(context, path, nullptr);
  if (file.status != zor::cgm::Status::ok) throw std::runtime_error("cgm: " + path);
  (void)cgmtrn(context, OpenArguments{file.stream, static_cast<int>(file.encoding), 80});
  (void)cgmtrn(context, PlayArguments{{0}});
  (void)cgmtrn(context, ReleaseFontNames{});
  cgmtrn_release(std::move(created.context));
}

Cost interpret(const std::string& path) {
  return measure_here([&path] { play(path); });
}

// The rings of a grid of n × n unit squares, each closed by its last flag.
struct Grid {
  std::vector<zor::cgm::Point> points;
  std::vector<int> flags;
};

Grid grid(int n) {
  Grid g;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const auto x = static_cast<float>(2 * i) / static_cast<float>(2 * n);
      const auto y = static_cast<float>(2 * j) / static_cast<float>(2 * n);
      const float s = 1.0F / static_cast<float>(2 * n);
      g.points.insert(g.points.end(), {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}});
      g.flags.insert(g.flags.end(), {1, 1, 1, 3});
    }
  }
  return g;
}

Cost fill_grid(int n) {
  const auto g = grid(n);
  zor::cgm::cgx_sweep sweep;
  return measure_here([&] {
    long drawn = 0;
    (void)zor::cgm::cgx_fill_polygon_set(sweep, g.points, g.flags, 1024,
                                         [&drawn](std::span<const zor::cgm::Point> p) {
                                           drawn += static_cast<long>(p.size());
                                           return zor::cgm::Status::ok;
                                         });
    if (drawn == 0) throw std::runtime_error("cgm: nothing filled");
  });
}

Cost sort_edges(int n) {
  const auto g = grid(n);
  std::vector<std::array<float, 2>> edges;
  for (std::size_t k = 0; k < g.points.size(); ++k) {
    const auto& a = g.points[k];
    const auto& b = g.points[k % 4 == 3 ? k - 3 : k + 1];
    edges.push_back({std::min(a.y, b.y), std::max(a.y, b.y)});
  }
  std::mt19937 engine(7);
  std::shuffle(edges.begin(), edges.end(), engine);
  // A fresh copy each run: a second sort of sorted edges would cost less than the first.
  std::vector<std::array<float, 2>> copy;
  return measure_here([&] {
    copy = edges;
    std::sort(copy.begin(), copy.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
  });
}

// A plot file of the kernel as the page.
void open_page() {
  using namespace zor::drawing;
  start_kernel();
  static_cast<void>(PLTOPN("page.plt"));
  std::int32_t model = 1039;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  INCHES();
}

void close_page() {
  std::int32_t model = 0;
  std::int32_t variant = 1;
  zor::drawing::NEWDEV(model, variant);
}

Cost play_on_page(const std::string& path) {
  return measure_here([&path] {
    open_page();
    std::array<double, 4> extent{};
    if (zor::drawing::cgm_play(path, 1, 0, 0, extent, false) != 0)
      throw std::runtime_error("cgm: play " + path);
    close_page();
  });
}

// The file's bytes read, and the same lines drawn on a page of the same kind by a bare loop: each
// segment a 24-byte record of its ends in inches, eight inches across the extent of 30000,
// written through a buffer of a mebibyte.
Cost bare_page(const std::string& path, long points) {
  std::vector<float> x(static_cast<std::size_t>(points));
  std::vector<float> y(x.size());
  for (long k = 0; k < points; ++k) {
    const auto p = point_of(k);
    x[static_cast<std::size_t>(k)] = static_cast<float>(p[0]) / 30000 * 8;
    y[static_cast<std::size_t>(k)] = static_cast<float>(p[1]) / 30000 * 8;
  }
  std::vector<char> bytes;
  std::vector<char> buffer(std::size_t{1} << 20);
  return measure_here([&] {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw std::runtime_error("cgm: " + path);
    bytes.clear();
    for (std::size_t got = 0; (got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;)
      bytes.insert(bytes.end(), buffer.data(), buffer.data() + got);
    std::fclose(file);
    std::FILE* page = std::fopen("bare.plt", "wb");
    if (page == nullptr) throw std::runtime_error("cgm: bare.plt");
    std::setvbuf(page, nullptr, _IOFBF, std::size_t{1} << 20);
    std::array<float, 6> record{};
    for (long first = 0; first < points; first += points_per_line) {
      const auto last = static_cast<std::size_t>(std::min(points, first + points_per_line));
      for (auto k = static_cast<std::size_t>(first) + 1; k < last; ++k) {
        record = {1, x[k - 1], y[k - 1], x[k], y[k], 0};
        std::fwrite(record.data(), sizeof(float), record.size(), page);
      }
    }
    if (std::fclose(page) != 0 || bytes.empty()) throw std::runtime_error("cgm: bare.plt");
  });
}

const Benchmark registered("cgm", [](Report& report) {
  constexpr long points = 10'000'000;
  write_binary("lines.cgm", points);
  write_binary("quarter.cgm", points / 4);
  write_text("lines.cgt", points);
  write_text("quarter.cgt", points / 4);
  report.add({.job = "CGM binary polylines, 10 million points",
              .cost = interpret("lines.cgm"),
              .yardstick = "md5sum",
              .yardstick_cost = measure({"md5sum", "lines.cgm"}),
              .most_ratio = 8,
              .quarter_cost = interpret("quarter.cgm")});
  report.add({.job = "CGM clear-text polylines, 10 million points",
              .cost = interpret("lines.cgt"),
              .yardstick = "md5sum",
              .yardstick_cost = measure({"md5sum", "lines.cgt"}),
              .most_ratio = 25,
              .quarter_cost = interpret("quarter.cgt")});
  constexpr long page_points = 1'000'000;
  write_binary("page.cgm", page_points);
  write_binary("page_quarter.cgm", page_points / 4);
  report.add({.job = "CGM polylines played on a page, 1 million points",
              .cost = play_on_page("page.cgm"),
              .yardstick = "fread, bare record loop",
              .yardstick_cost = bare_page("page.cgm", page_points),
              .quarter_cost = play_on_page("page_quarter.cgm")});
  // The sweep orders the 40,000 edges first: n log n.
  report.add({.job = "CGM polygon set of 100 x 100 squares (sorts)",
              .cost = fill_grid(100),
              .yardstick = "std::sort of its edges",
              .yardstick_cost = sort_edges(100),
              .most_ratio = 20,
              .quarter_cost = fill_grid(50),
              .growth_allowance = std::log(40000.0) / std::log(10000.0)});
});

}  // namespace
}  // namespace zor::bench
