// What the map display asks of text placement, which ranks above it: the measure and placement of
// a text's box, the overposting test of its outline, the annotation it leaves, the leader to it,
// the templates the markers test, the shading of polygons on canvases, the line-symbol batch and
// arrow heads. Text placement installs them at its start; unset, a call does nothing and a
// question answers that nothing is there.
//
//   if (const auto& box = label_calls().text_box) { const LabelBox b = box(text); ... }
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "platform/vkbase/line_breaks.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::drawing::maps {

/// A text's box from its origin in map units, its line count and the positions of its breaks.
struct LabelBox {
  std::array<double, 4> box{};
  std::int32_t lines = 0;
  LineBreakMap breaks{};
};

/// A template's answer with the shift it found, page units.
struct TemplateFit {
  std::int32_t status = 99;
  double dx = 0;
  double dy = 0;
};

struct LabelCalls {
  /// `CTXBOX` with the current text symbol.
  std::function<LabelBox(std::string_view)> text_box;
  /// `TXTLOC`: the box moved so that (x, y) lies at the symbol's text position.
  std::function<void(double, double, std::array<double, 4>&)> locate;
  /// `OVPTXT`: 0 when the text may be drawn at the points, which it may move.
  std::function<std::int32_t(std::span<double>, std::span<double>)> overpost_text;
  /// `ANNPUT` of the text at the points (x, y interleaved).
  std::function<void(std::string_view, std::span<const double>)> annotate;
  /// `LDRPOL` from the point to the box of the polygon.
  std::function<void(Point, std::span<const double>, std::span<const double>)> leader;
  /// `CTXPLTV`: the codes one at a time from the point along the angle; the point moves on.
  std::function<void(std::span<const std::int32_t>, double, Point&, bool)> plot_codes;
  /// The template operations on page points: `OVPINT`, `OVPRST`, `OVPPUT`, `OVPPTR`, `OVPFTM`.
  std::function<void()> templates_start;
  std::function<std::int32_t(std::int32_t, std::string_view)> templates_reset;
  std::function<std::int32_t(std::string_view, std::span<const float>, std::span<const float>)>
      template_put;
  std::function<std::int32_t(std::string_view, std::span<const float>, std::span<const float>,
                             float, float)>
      template_test;
  std::function<TemplateFit(std::string_view, float, float, std::span<const float>,
                            std::span<const float>)>
      template_fit_put;
  /// `CPOLY2`: the polygon shaded on the canvases; the points may be projected in place.
  std::function<void(std::span<double>, std::span<double>)> shade_polygon;
  /// `CLNBAT`.
  std::function<void(bool)> line_batch;
  /// `DRWARW`(points, size, angle, kind, filled, ends).
  std::function<void(std::span<const double>, float, float, std::int32_t, std::int32_t,
                     std::int32_t)>
      arrow;
};

[[nodiscard]] LabelCalls& label_calls();

}  // namespace zor::drawing::maps
