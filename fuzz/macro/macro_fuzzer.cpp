// Any text as a macro, and then as what is typed. It can run no command and write no file. At the
// command "child" the environment is sent and taken back, which must never be refused.

#include "ksl/host/callbacks.h"
#include "ksl/host/start_up.h"
#include "ksl/state/host_program.h"
#include "platform/vkbase/line_input.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/streams.h"
#include "platform/vkbase/terminal.h"
#include "sandbox.h"

namespace zor::fuzz {
namespace {

/// A macro may well loop for ever.
constexpr int most_statements = 400;
constexpr int most_hand_overs = 3;

class ConfinedProgram : public ksl::HostProgram {
 public:
  bool allows_side_effects() const override { return false; }
  bool may_open(std::string_view path, bool for_writing) const override {
    return !for_writing && ANAME(path, PathCode::file).starts_with(ANAME("", PathCode::workspace));
  }
  void UPDDISP() override {
    if (++statements_ > most_statements) throw CommandAborted{ExitCode::error};
  }

 private:
  int statements_ = 0;
};

void hand_over() try {
  SSETFIL("block");
  SCREAT();
  KSLSND(true);
  if (SCLOSE() != Status::ok || SOPEN() != Status::ok) std::abort();
  KSLRCV();
} catch (const CommandAborted&) {
  std::abort();
}

void interpret(std::string_view text) {
  put_file("m.ksl", text);
  const ScriptedTerminal terminal{std::string(text)};
  AENTER(ksl::start_up_steps);
  KSLINI();
  KSLPRG("FUZZ");
  ksl::KSLGRA();
  static_cast<void>(KSLFIL("m", "one 'two words' 3"));
  int hand_overs = 0;
  while (const auto command = RDLINE()) {
    if (command->starts_with("child") && ++hand_overs <= most_hand_overs) hand_over();
  }
}

}  // namespace
}  // namespace zor::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zor::fuzz::ConfinedProgram program;
  zor::ksl::install_host_program(&program);
  zor::fuzz::run_in_sandbox([&] { zor::fuzz::interpret(zor::fuzz::as_text(data, size)); });
  zor::ksl::install_host_program(nullptr);
  return 0;
}
