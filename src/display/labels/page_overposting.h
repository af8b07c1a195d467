// The overposting templates of the page and of texts: at a new page the slot's template is freed
// and, after a change of page size, "OVERPOST1" is defined anew over the slot with the mask
// template "TEMPLATE1", the page outside the map marked occupied; a text's outline is marked in
// the slot's template, refused, or moved to the nearest free place.
//
//   if (OVPTXT(xs, ys) == 0) ...   // draw the text at the (possibly moved) points
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zor::drawing::labels {

enum class ResetOption : std::int32_t { named = 0, slot = 1 };

/// Frees the slot's template (`slot`), or the template `name` when it is the slot's (`named`;
/// -1 when it is not), and rebuilds the page templates when the page size changed. Nothing when
/// no slot is in use; another option ends the program.
[[nodiscard]] std::optional<std::int32_t> OVPRST(std::int32_t option, std::string_view name);
/// Defines "TEMPLATE1" over the slot's extent with everything but the map's neatline (or, without
/// one, the map's box) occupied; the definition's status.
[[nodiscard]] std::int32_t OVPTMP();
/// The overposting test of a text's closed outline of map points: 0 when the text may be drawn at
/// the points, which a search may have moved. The template statuses otherwise.
[[nodiscard]] std::int32_t OVPTXT(std::span<double> x, std::span<double> y);

}  // namespace zor::drawing::labels
