// Puts each datasource driver behind the layer interface; a step of the display's start-up.
#pragma once

namespace zor::layers {

/// Registers the coverage driver, and every other driver of the library, for its kind.
void install_layer_drivers();

}  // namespace zor::layers
