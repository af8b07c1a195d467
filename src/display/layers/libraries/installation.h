// Puts the map-library routines behind the calls of the runtime and the selections; a step of the
// display's start-up.
#pragma once

namespace zor::layers {

void install_map_libraries();

}  // namespace zor::layers
