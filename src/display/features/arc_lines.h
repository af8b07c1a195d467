// What the coverage drawings share for one arc: its points handed to the line engine, the
// hidden-feature symbol for an arc that screening hides, and its number.
#pragma once

#include <cstdint>
#include <vector>

#include "display/maps/line_engine.h"
#include "platform/vkfeat/features/records.h"

namespace zor::drawing::features {

/// The symbol that holds the line symbol of a drawing.
inline constexpr std::int32_t drawing_symbol = 1000;

/// What a drawing shows of each feature: its symbol, its number, or both.
enum class FeatureMode : std::int32_t { symbols = 0, symbols_and_numbers = 1, numbers = 2 };

/// Draws arcs, keeping one buffer of interleaved points for all of them.
class ArcLines {
 public:
  /// Draws the arc with the current line symbol, or with the hidden-feature symbol when screening
  /// hides its user identifier; line symbol 1000 is current afterwards. True when it was hidden.
  bool draw(const Arc& arc, maps::LineOrder order = maps::LineOrder::as_given);
  /// The arc's number at its middle, unless it is hidden and hidden numbers are suppressed.
  void number(const Arc& arc, bool hidden) const;

 private:
  std::vector<double> xy_;
};

/// The record count of a feature file's channel as a size, 0 for none.
[[nodiscard]] inline std::size_t as_count(std::int32_t count) {
  return count > 0 ? static_cast<std::size_t>(count) : 0;
}

}  // namespace zor::drawing::features
