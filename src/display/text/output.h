// The kernel's text output: a string of character codes justified at the pen by the text position
// code, given to the device whole or character by character or drawn as strokes as the text
// environment chose, trimmed to the clip window, and the pen left where the cursor mode says.
//
//   ATEXT(codes);                        // what `TEXT` does after recording
//   const TextBox b = TXBOX(n, string);  // where it will stand
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zor::drawing::text {

/// Draws at most 320 codes (more are cut with warning 56121). Errors of routine 561.
void ATEXT(std::span<const std::int32_t> codes);

/// The box (x minimum, y minimum, x maximum, y maximum) and the rotated corners (lower left,
/// lower right, upper right, upper left) of a string at the pen, world coordinates.
struct TextBox {
  std::array<float, 4> box{};
  std::array<float, 4> xs{};
  std::array<float, 4> ys{};
};
[[nodiscard]] TextBox TXBOX(std::int32_t n, std::string_view string);

/// A pending error of routine `from` becomes the same error of routine `to`; whether it did.
bool ERRCNV(int from, int to);

}  // namespace zor::drawing::text
