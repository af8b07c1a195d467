#include "app/slfbridge/program.h"
#include "database/slots/registration.h"
#include "zorlib/arguments/program.h"

int main(int argc, char** argv) {
  return zor::run_command_program(argc, argv, zor::slf::SLFBRIDGE,
                                  {.register_database = zor::database::REGDBM});
}
