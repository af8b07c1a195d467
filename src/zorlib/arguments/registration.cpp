#include "zorlib/arguments/registration.h"

#include "platform/vkbase/process.h"
#include "zorlib/arguments/program.h"

namespace zor {

void REGBAS() { CALL_SetCall(exit_slot, AEXIT); }

void initialise_runtime_blocks() {}

}  // namespace zor
