/*
 * Starts the display, then runs the converter through the common command runner, handing it the
 * database registration.
 */
#include "app/slfbridge/program.h"
#include "database/slots/registration.h"
#include "display/startup.h"
#include "zorlib/arguments/program.h"

int main(int argc, char** argv) {
  zor::drawing::start_display();
  return zor::run_command_program(argc, argv, zor::slf::SLFBRIDGE,
                                  {.register_database = zor::database::REGDBM});
}
