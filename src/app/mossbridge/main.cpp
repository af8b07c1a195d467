#include "app/mossbridge/actions.h"
#include "database/slots/registration.h"
#include "display/kernel/plot_library.h"
#include "zorlib/arguments/program.h"
#include "zorlib/display/display_services.h"

int main(int argc, char** argv) {
  zor::install_display(&zor::drawing::kernel_services());
  return zor::run_command_program(argc, argv, zor::moss::MOSSBRIDGE,
                                  {.register_database = zor::database::REGDBM});
}
