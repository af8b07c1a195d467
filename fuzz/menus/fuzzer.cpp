// Any bytes as a menu file, read by the reader its header names, stored, found again, ended and
// sent to a child and taken back, which must never be refused.

#include "ksl/host/callbacks.h"
#include "ksl/host/start_up.h"
#include "ksl/windowed_screen/menu_entries.h"
#include "platform/vkbase/streams.h"
#include "platform/vkbase/terminal.h"
#include "sandbox.h"

namespace zor::fuzz {
namespace {

void hand_over() try {
  SSETFIL("block");
  SCREAT();
  KSLSND(true);
  if (SCLOSE() != Status::ok || SOPEN() != Status::ok) std::abort();
  KSLRCV();
} catch (const CommandAborted&) {
  std::abort();
}

void read_menu(std::string_view text) {
  put_file("f.menu", text);
  AENTER(ksl::start_up_steps);
  KSLINI();
  const ScriptedTerminal keys{"aq?"};
  for (int start = 0; start < 2; ++start) {
    int id = 0;
    if (ksl::SMGMNI(id, "f.menu", "FUZZ", 0, false) != Status::ok) return;
    if (ksl::SMGQON(id)) static_cast<void>(ksl::SMGMNG(std::array{id}));
  }
  hand_over();
}

}  // namespace
}  // namespace zor::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zor::fuzz::run_in_sandbox([&] { zor::fuzz::read_menu(zor::fuzz::as_text(data, size)); });
  return 0;
}
