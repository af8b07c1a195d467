// The overposting state that marker and text placement consult: the templates that say where a
// symbol may not be drawn over another, their switches and the one template slot the marker test
// reads. The template list itself belongs to text placement; this holds what the map display
// starts and asks. Also the bit operations that a value-form module may replace for the bin
// search of the feature channels.
//
//   OVPINI();
//   if (QOVPST()) ...   // some template is active
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/vkbase/bitmaps.h"

namespace zor::drawing::maps {

struct OverpostState {
  std::string name = std::string(30, ' ');  ///< Of the template slot; blank: none.
  std::array<float, 4> box{9.99e9F, 9.99e9F, -9.99e9F, -9.99e9F};
  float cell_size = 0;
  float distance = 0;
  float step = 0;
  std::vector<std::int32_t> active;  ///< One switch for each template.
  std::array<float, 2> search_values{};
  std::int32_t text_search = 1;
  std::int32_t text_test_first = 0;
  std::int32_t marker_search = 0;   ///< Non-zero: a refused marker searches a free place.
  std::int32_t marker_rotated = 0;  ///< Non-zero: markers are tested with their rotated box.
};

[[nodiscard]] OverpostState& ovpcmn();

/// One empty template slot, no templates, text search on; then the template list is emptied.
void OVPINI();
/// Whether any template's switch is on.
[[nodiscard]] bool QOVPST();

enum class BitHook : int { test = 1, set = 2, invert = 3 };
using BitTest = int (*)(std::int32_t bit, std::int32_t bitmap);
using BitSet = void (*)(std::int32_t bit, std::int32_t value, std::int32_t bitmap);
using BitInvert = void (*)(std::int32_t bitmap);

using BitRoutine = std::variant<std::nullptr_t, BitTest, BitSet, BitInvert>;
/// Registers the replacement of operation `kind` (1 test, 2 set, 3 invert); null gives it back to
/// the base library. Other kinds, and a routine of another operation, change nothing.
void bit_hook_register(int kind, BitRoutine routine);
[[nodiscard]] bool bit_get_hooked(std::int32_t bit, Bitmap bitmap);
void bit_set_hooked(std::int32_t bit, bool value, Bitmap bitmap);
void bit_not_hooked(Bitmap bitmap);

}  // namespace zor::drawing::maps
