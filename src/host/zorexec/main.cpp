// zorexec: the command processor. The converters take their arguments from a parent program, and
// this is that parent.

#include "display/startup.h"
#include "host/zorexec/command_line.h"
#include "ksl/host/window_hooks.h"
#include "platform/vkbase/messages.h"
#include "support/interrupt.h"
#include "zorlib/arguments/program.h"

int main(int argc, char** argv) {
  zor::catch_signals();
  zor::ksl::install_window_hooks();
  zor::drawing::start_display();
  zor::AENTER();
  zor::MESIAM("ZOR");
  const auto status = zor::zorexec::run_command({argv + 1, argv + argc});
  zor::AEXFIN();
  return static_cast<int>(status);
}
