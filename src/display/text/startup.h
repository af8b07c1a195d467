// The start of the kernel's text: the stroke-font store with its built-in font, the table of
// stroke-font slots, the file units and the text state as at process start, and the map display's
// calls of the text primitives installed. The display start-up calls it once after the kernel's
// and the map display's own.
#pragma once

namespace zor::drawing::text {

void start_text();

}  // namespace zor::drawing::text
