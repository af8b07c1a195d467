// The symbols and units that route and section drawing change and put back at its end.
#pragma once

#include <cstdint>

#include "display/maps/symbol_tables.h"

namespace zor::drawing::routes {

struct DrawingEnvironment {
  std::int32_t line_symbol = 0;
  std::int32_t text_symbol = 0;
  std::int32_t text_position = 0;
  std::int32_t units = 0;
  float text_angle = 0;
  std::int32_t marker_symbol = 0;
  ColorRecord text_colour{};
  float marker_rotation = 0;

  /// What is current now.
  [[nodiscard]] static DrawingEnvironment current();
  /// Makes it current again.
  void restore() const;
};

}  // namespace zor::drawing::routes
