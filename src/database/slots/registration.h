// The database client's place in a program: its routines in the feature library's database
// slots and its call-back poll in the base library's, filled at start-up.
//
//   run_command_program(argc, argv, COMMAND, {.register_database = database::REGDBM});
#pragma once

namespace zor::database {

/// Fills FEAT call slots 5 to 64 and BASE call slot 78.
void REGDBM();

}  // namespace zor::database
