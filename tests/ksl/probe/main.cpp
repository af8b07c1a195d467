// A child that carries the interpreter. It reads the control file that it is given up to END, and
// notes the commands in probe.log; for the command "read" it notes a line of user file 1 instead.

#include "ksl/host/control_file.h"
#include "ksl/host/start_up.h"
#include "ksl/state/line_file.h"
#include "ksl/state/user_files.h"
#include "platform/vkbase/line_input.h"
#include "zorlib/arguments/intake.h"

namespace zor {
namespace {

void probe() {
  MESIAM("PROBE");
  ARGRCV();
  ARGRML();
  const std::string control_file = ARGRCH();
  ARGEND();
  if (control_file.empty()) return;

  const auto reading = ksl::read_control_file(control_file);
  const auto log = ksl::kslcap("probe.log");
  if (!reading || !log) ERROR(" Unable to read from %1%.", control_file);
  for (auto line = RDLINE(); line && line != "END"; line = RDLINE()) {
    static_cast<void>(ksl::kslcwr(log, line == "read" ? ksl::KSLURD("1").text : *line));
  }
}

}  // namespace
}  // namespace zor

int main(int argc, char** argv) {
  return zor::run_command_program(argc, argv, zor::probe, zor::ksl::start_up_steps);
}
