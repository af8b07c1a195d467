// What the form family keeps for the process: the forms in creation order, the topmost default
// and the modeless dialog of the form loop.
#pragma once

#include <list>
#include <memory>

#include "window/forms/forms.h"

namespace zor::window {

struct FormsState {
  std::list<std::unique_ptr<FormRec>> forms;
  int topmost_default = 0;
  Window modeless;
  bool frame_hidden = false;  ///< forms are made top-level meanwhile
};

FormsState& forms_state();

}  // namespace zor::window
