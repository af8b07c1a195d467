// The TrueType instruction interpreter: runs the font program, the control value program and each
// glyph's own instructions over the twilight and glyph zones and the font's global state.
//
// Programs come from outside: every stack depth, storage, control value, point, zone, function
// and definition index and every jump target is checked, and a run stops with 4353 at the first
// that is out of range, at a call depth above 64, or after ten million instructions.
//
//   tt_defaults(state.defaults);
//   state.current = state.defaults;
//   const ScalerCode code = tt_exec({twilight, glyph}, program, state);
#pragma once

#include <array>
#include <string_view>

#include "fonts/truetype/zones.h"

namespace zor::fonts {

/// The parameters every program of a font starts from until the control value program changes
/// them.
void tt_defaults(ParameterBlock& block);

/// Runs `program` (of the kind `state.kind`) over zone 0, the twilight zone, and zone 1, the glyph
/// zone. An error leaves the zones as far as the program got.
[[nodiscard]] ScalerCode tt_exec(const std::array<ZoneView, 2>& zones, std::string_view program,
                                 GlobalState& state);

}  // namespace zor::fonts
