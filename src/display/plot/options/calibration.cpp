// Calibration curves: for each process component a rising curve from input to output percent,
// loaded from the file the CALIBR option names.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "display/plot/options/keywords.h"
#include "display/plot/options/numbers.h"
#include "platform/vkbase/names.h"

namespace zor::drawing::plot {
namespace {

// Points a curve can hold; add_point drops those beyond it.
constexpr std::size_t curve_room = 100;

// Indexed as section_of numbers them. Empty curves leave values unchanged but for the clamp to 0
// to 100.
std::array<std::vector<CalibrationPoint>, 4>& curves() {
  static std::array<std::vector<CalibrationPoint>, 4> all;
  return all;
}

float clamped(float v) {
  if (std::isnan(v) || v < 0) return 0;
  return v > 100 ? 100 : v;
}

/// The curve a section line starts (0 cyan to 3 black); none for other lines.
std::optional<std::size_t> section_of(char c) {
  switch (c) {
    case 'C':
    case 'c': return 0;
    case 'M':
    case 'm': return 1;
    case 'Y':
    case 'y': return 2;
    case 'K':
    case 'k':
    case 'B':
    case 'b': return 3;
    default: return std::nullopt;
  }
}

/// Two reals as "%f %f" reads them.
std::optional<CalibrationPoint> pair_of(std::string_view line) {
  const auto read = read_numbers<float, 2>(line);
  if (!read) return std::nullopt;
  return CalibrationPoint{read->first[0], read->first[1]};
}

// Keeps a curve rising strictly in both input and output, dropping a point that does not.
// cal_curve relies on this when it divides by the difference of two inputs.
void add_point(std::vector<CalibrationPoint>& curve, CalibrationPoint p) {
  if (curve.size() >= curve_room) return;
  p = {clamped(p.input), clamped(p.output)};
  if (curve.empty()) {
    // A curve must start at input 0, so a first point of 10 20 is stored as 0 0 and 10 20, while 0
    // 5 is kept as the start.
    if (p.input != 0) curve.push_back({0, 0});
    curve.push_back(p);
    return;
  }
  if (p.input > curve.back().input && p.output > curve.back().output) curve.push_back(p);
}

}  // namespace

// Answers 1 only when the file cannot be opened, with the curves untouched. Lines that hold no two
// numbers are skipped, and a component without a section keeps its earlier curve.
std::int32_t cal_read(std::string_view name) {
  std::ifstream in{ANAME(name, PathCode::file)};
  if (!in) return 1;
  std::optional<std::size_t> section;
  std::string whole;
  while (std::getline(in, whole)) {
    const std::string_view line = std::string_view(whole).substr(0, 255);
    if (line.empty() || line.front() == '#' || line.front() == ' ') continue;
    if (const auto starts = section_of(line.front())) {
      section = starts;
      // A section replaces its curve, so a repeated section in one file starts it again.
      curves()[*section].clear();
      continue;
    }
    if (!section) continue;
    if (const auto p = pair_of(line)) add_point(curves()[*section], *p);
  }
  return 0;
}

float cal_curve(std::span<const CalibrationPoint> points, float x) {
  x = clamped(x);
  if (points.size() < 2) return x;
  if (x == 0) return points.front().output;
  CalibrationPoint lower = points.back();
  // Beyond the last point the curve runs on to 100, 100. With 0 0 and 50 60, an x of 75 gives 60 +
  // 25 / 50 * 40 = 80.
  CalibrationPoint upper{100, 100};
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i].input >= x) {
      upper = points[i];
      lower = points[i == 0 ? 0 : i - 1];
      break;
    }
  }
  // Equal inputs arise when the first point already reaches x, where the division would be by
  // zero.
  if (upper.input == lower.input) return upper.output;
  return lower.output +
         (x - lower.input) / (upper.input - lower.input) * (upper.output - lower.output);
}

std::array<float, 4> cal_apply(std::array<float, 4> values) {
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = cal_curve(curves()[i], values[i]);
  return values;
}

void cal_reset() {
  for (auto& curve : curves())
    curve.clear();
}

}  // namespace zor::drawing::plot
