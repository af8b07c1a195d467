// vpfsplit joins the tiles of a VPF library. What it reads is listed in zorlib/protocols/vpf.h.
#include "app/vpfsplit/crosstile/topology.h"
#include "database/slots/registration.h"
#include "display/startup.h"
#include "platform/vkbase/messages.h"
#include "support/status.h"
#include "zorlib/arguments/intake.h"
#include "zorlib/arguments/program.h"
#include "zorlib/protocols/argument_fields.h"
#include "zorlib/protocols/vpf.h"

namespace zor::vpf {
namespace {

// Takes the library and `digits` from the arguments received between ARGRCV and ARGEND and passes
// both on. Any status but ok ends in one error that names the library.
void VPFSPLIT() {
  MESIAM("VPFSPLIT");
  ARGRCV();
  const auto arguments = receive_arguments<JoinArguments>();
  ARGEND();
  if (generate_crosstile_topology(arguments.library, arguments.digits) != Status::ok) {
    ERROR("Unable to generate cross-tile topology for %1%.", arguments.library);
  }
}

}  // namespace
}  // namespace zor::vpf

// The display is started before the program runs, and the result of run_command_program becomes
// the exit status.
int main(int argc, char** argv) {
  zor::drawing::start_display();
  return zor::run_command_program(argc, argv, zor::vpf::VPFSPLIT,
                                  {.register_database = zor::database::REGDBM});
}
