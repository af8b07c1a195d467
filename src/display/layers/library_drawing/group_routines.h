// The layer drawing, listing and selection routines that the group listing of the selections
// calls, installed at the layers' start-up.
#pragma once

namespace zor::layers {

void install_group_routines();

}  // namespace zor::layers
