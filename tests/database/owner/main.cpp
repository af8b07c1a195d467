// The owner of the database client's shared memory, for the tests: it announces itself as the
// command processor, makes itself the owner (slot 5), runs one scenario through the slots, and
// ends the servers and the memory (slot 7). Each scenario prints what it finds, a line each.
//
//   dbowner <server program> <database file> <scenario> [arguments]

#include <cstdio>

#include "database/slots/registration.h"
#include "driver.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/process.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: dbowner <server program> <database file> <scenario> [arguments]\n", stderr);
    return 2;
  }
  zor::set_command_line(argc, argv);
  zor::BASEINIT();
  zor::MESIAM("ZOR");
  zor::database::REGDBM();
  zor::test::Setting setting{argv[1], argv[2], {argv + 4, argv + argc}};
  zor::test::call(zor::db_event_slot);
  zor::test::say("key", "{}", zor::CHRPNO());
  bool known = false;
  try {
    known = zor::test::run_scenario(argv[3], setting);
  } catch (const zor::CommandAborted&) {
    zor::test::say("aborted", "yes");
  }
  zor::test::call(zor::db_shutdown_slot);
  if (!known) std::fprintf(stderr, "no scenario %s\n", argv[3]);
  return known ? 0 : 2;
}
