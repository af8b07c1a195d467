// A command program for the tests of the argument protocol. It leaves its two strings (and, when
// its first argument asks, a real and a double that follow them) in the file "seen", changes a message setting for its parent to find, and ends as its first argument says.

#include <csignal>

#include <fmt/format.h>

#include "support/file.h"
#include "zorlib/arguments/intake.h"
#include "zorlib/arguments/program.h"

namespace zor {
namespace {

[[gnu::noinline]] void break_down() { FATAL("The probe breaks down."); }

void probe() {
  ARGRCV();
  const std::int32_t ending = ARGRIN();
  const std::string first = ARGRCH();
  std::string seen = first + '|' + ARGRCH();
  if (ending == 13) {
    const float real = ARGRRL();
    seen += fmt::format("|{}|{}", real, ARGRDB());
  }
  ARGEND();
  static_cast<void>(write_whole_file("seen", seen));
  MESNDC(message_decimals() + 1);
  if (ending == 2) ERROR("The probe gives up.");
  if (ending == 12) {
    MESOFF(MessageMode::off);
    ERROR("The probe gives up quietly.");
  }
  if (ending == 9) static_cast<void>(std::raise(SIGKILL));
  if (ending == 11) break_down();
  if (ending == 10) static_cast<void>(write_whole_file("large", std::string(5000, 'x')));
}

}  // namespace
}  // namespace zor

int main(int argc, char** argv) { return zor::run_command_program(argc, argv, zor::probe); }
