#include "display/text/fonts/outline_bridge.h"

#include <vector>

#include "display/kernel/later_parts.h"

namespace zor::drawing::text {
namespace {

/// The first value of an answer, or `absent` without one.
double first_of(const std::optional<std::vector<double>>& answer, double absent) {
  return answer && !answer->empty() ? answer->front() : absent;
}

std::vector<double> run_values(const OutlineRun& run) {
  std::vector<double> values(run.codes.begin(), run.codes.end());
  values.insert(values.end(), {static_cast<double>(run.codes.size()),
                               static_cast<double>(run.spacing), run.height, run.width, run.slant,
                               run.angle, run.gap, static_cast<double>(run.font)});
  return values;
}

}  // namespace

bool outline_font(std::int32_t font) {
  return first_of(call_later("TXFCHK", {static_cast<double>(font)}), 1) == 0;
}

bool indexed_font(std::int32_t font) {
  return first_of(call_later("TXFNAM", {static_cast<double>(font)}), -1) == 0;
}

std::int32_t engine_font(std::int32_t font) {
  return static_cast<std::int32_t>(
      first_of(call_later("TXFNUM", {static_cast<double>(font)}), font));
}

std::optional<float> outline_advance(const OutlineRun& run) {
  const auto answer = call_later("TXBOXS", run_values(run));
  if (!answer || answer->empty()) return std::nullopt;
  return static_cast<float>(answer->front());
}

void draw_outlines(const OutlineRun& run, float x, float y, float step_resolution) {
  std::vector<double> values = run_values(run);
  values.insert(values.end(), {x, y, step_resolution});
  static_cast<void>(call_later("TXDRWO", values));
}

void draw_filled_glyph(const OutlineRun& run, float x, float y) {
  std::vector<double> values = run_values(run);
  values.insert(values.end(), {x, y});
  static_cast<void>(call_later("TXDRWF", values));
}

void set_outline_mode(std::int32_t direction) {
  static_cast<void>(call_later("TXSMOD", {static_cast<double>(direction)}));
}

void set_outline_code_set(bool on) { static_cast<void>(call_later("TXCSET", {on ? 1.0 : 0.0})); }

void set_outline_layout(std::span<const double> values) {
  static_cast<void>(call_later("TXPARM", values));
}

}  // namespace zor::drawing::text
