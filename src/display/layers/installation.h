// Puts each datasource driver behind the layer interface, and the interface behind the map
// display's annotation put; steps of the display's start-up.
#pragma once

namespace zor::layers {

/// Registers the coverage driver, and every other driver of the library, for its kind.
void install_layer_drivers();

/// Fills the map display's annotation put with the layer interface's record writer, `LAYPUT`.
void install_layer_records();

}  // namespace zor::layers
