// slfbridge converts between coverages and files in the Standard Linear Format. What each action
// reads is listed in zorlib/protocols/slf.h.
#pragma once

namespace zor::slf {

/// Reads the arguments and runs their action.
void SLFBRIDGE();

}  // namespace zor::slf
