// The start of the kernel's text: the stroke-font store with its built-in font, the table of
// stroke-font slots, the file units and the text state as at process start. Each program's
// display start calls it once after the kernel's own start-up.
#pragma once

namespace zor::drawing::text {

void start_text();

}  // namespace zor::drawing::text
