// The map display's answers to the drawing calls of the feature-class channels: lines and text
// through the line and text engines, output off and on through the kernel's pen. The display
// start-up installs them.
#pragma once

namespace zor::drawing::maps {

void install_channel_drawing();

}  // namespace zor::drawing::maps
