// The selections' part of the display start-up: the display lists follow the selection sets, and
// every recorded set marks the captured features of its coverage while display lists are active.
#pragma once

namespace zor::drawing::selections {

void install_selections();

}  // namespace zor::drawing::selections
