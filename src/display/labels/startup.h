// Text placement's start: the map display's calls into it are installed.
#pragma once

namespace zor::drawing::labels {

void start_labels();

}  // namespace zor::drawing::labels
