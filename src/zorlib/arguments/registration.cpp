#include "zorlib/arguments/registration.h"

#include "platform/vkbase/line_input.h"
#include "platform/vkbase/process.h"
#include "zorlib/arguments/program.h"
#include "zorlib/commands/command_decoder.h"

namespace zor {

void REGBAS() {
  CALL_SetCall(exit_slot, AEXIT);
  CALL_SetCall(command_line_slot, CLIGLN);
}

void initialise_runtime_blocks() {}

}  // namespace zor
