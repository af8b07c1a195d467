/*
 * Installs the map display services before it runs the MOSSBRIDGE command program, which is given
 * `REGDBM` to register the database.
 */
#include "app/mossbridge/actions.h"
#include "database/slots/registration.h"
#include "display/maps/services.h"
#include "zorlib/arguments/program.h"
#include "zorlib/display/display_services.h"

int main(int argc, char** argv) {
  zor::install_display(&zor::drawing::maps::map_services());
  return zor::run_command_program(argc, argv, zor::moss::MOSSBRIDGE,
                                  {.register_database = zor::database::REGDBM});
}
