// A joining program, for the tests: it joins the owner's memory by the key it is given (slot 6),
// has the owner start a server for the database "hr", and tells what it saw. With "kill" it has
// its server killed while a request waits; with "orphan" its owner goes while it waits.
//
//   dbjoiner <key> <server program> <database file> connect|kill|orphan

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "database/channels/server_channels.h"
#include "database/slots/registration.h"
#include "harness/waiting.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/process.h"
#include "platform/vkfeat/database_slots.h"

namespace {

template <class Slot, class... Arguments>
decltype(auto) call(const Slot& slot, Arguments&&... arguments) {
  return zor::CALL_GetCall(slot)(std::forward<Arguments>(arguments)...);
}

void say(std::string_view label, const std::string& value) {
  fmt::print("joiner {}: {}\n", label, value);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: dbjoiner <key> <server program> <database file> connect|kill|orphan\n",
               stderr);
    return 2;
  }
  zor::set_command_line(argc, argv);
  zor::BASEINIT();
  zor::MESIAM("DBJOINER");
  zor::database::REGDBM();
  const std::string what = argv[4];
  call(zor::db_attach_slot, argv[1]);
  const int connected =
      call(zor::db_connect_slot, std::vector<std::string>{"hr", argv[2], argv[3]});
  say("connect", std::to_string(connected));
  if (connected != 0) return 0;
  std::string name = "hr";
  say("channel", std::to_string(zor::database::CsaFindDatabase(name)));
  if (what == "kill") {
    const zor::DbOpened slow =
        call(zor::db_execute_cursor_slot, "hr",
             "with recursive c(x) as (select 1 union all select x + 1 from c "
             "where x < 300000000) select count(*) from c");
    const pid_t server =
        zor::database::shared_memory().word(zor::database::layout::server_record(1));
    // The server is killed while this waits for its reply, once it is at work on the query.
    std::jthread killer([server] {
      if (!zor::testing::at_work(server, std::chrono::milliseconds(100)))
        std::fputs("dbjoiner: the server never set to work\n", stderr);
      ::kill(server, SIGKILL);
    });
    say("fetch", std::to_string(call(zor::db_cursor_fetch_slot, slow.cursor)));
    killer.join();
    return 0;
  }
  say("commit", std::to_string(call(zor::db_commit_slot, "hr")));
  call(zor::db_disconnect_slot, "hr");
  return 0;
}
