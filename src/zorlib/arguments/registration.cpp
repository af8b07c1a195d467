#include "zorlib/arguments/registration.h"

#include "platform/vkbase/line_input.h"
#include "platform/vkbase/process.h"
#include "zorlib/arguments/program.h"
#include "zorlib/commands/command_decoder.h"
#include "zorlib/digitizer/digitizer_environment.h"
#include "zorlib/libraries/table_specification.h"
#include "zorlib/routes/event_sources.h"
#include "zorlib/routes/route_events.h"
#include "zorlib/selection/selection.h"

namespace zor {

void REGBAS() {
  CALL_SetCall(exit_slot, AEXIT);
  CALL_SetCall(command_line_slot, CLIGLN);
  CALL_SetCall(managed_table_slot, TABSPEC_SPLIT_F);
  CALL_SetCall(selection_value_slot, VALSEL);
  CALL_SetCall(selection_set_slot, SELSTA);
  CALL_SetCall(table_selection_slot, SELGIB);
}

void initialise_runtime_blocks() {
  for (const auto initialise : {DVIBD, SECBD, EINBD, EPTBD, EVTBD, ECVBD, EVSBD})
    initialise();
}

}  // namespace zor
