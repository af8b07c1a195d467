// Takes the input as the argument file of a command program. The first byte is the program's
// contract: the optional blocks it receives first (bits 0 to 3) and the kinds of its four arguments
// (bits 4 to 7: a string where a bit is set, else an integer). The rest of the input is the file,
// which is read as the program would read it, standard environment blocks included.

#include "ksl/host/start_up.h"
#include "platform/vkbase/process.h"
#include "sandbox.h"
#include "zorlib/arguments/environment_blocks.h"
#include "zorlib/arguments/intake.h"

namespace zor {
namespace {

constexpr std::array optional_blocks{OptionalBlock::macro, OptionalBlock::digitizer,
                                     OptionalBlock::relates, OptionalBlock::event_sources};

void take_arguments(std::uint8_t contract) {
  ARGRCV();
  for (std::size_t block = 0; block < optional_blocks.size(); ++block) {
    if ((contract >> block & 1U) != 0) receive_optional_block(optional_blocks.at(block));
  }
  for (int argument = 4; argument < 8; ++argument) {
    if ((contract >> argument & 1U) != 0) {
      static_cast<void>(ARGRCH());
    } else {
      static_cast<void>(ARGRIN());
    }
  }
  ARGEND();
}

}  // namespace
}  // namespace zor

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor;
  static const bool started = [] {
    AENTER(ksl::start_up_steps);
    const char* const command_line[] = {"program", "Fuzz"};
    set_command_line(2, command_line);
    return true;
  }();
  static const std::string own_messages = save_message_settings();
  if (size == 0 || !started) return 0;
  fuzz::run_in_sandbox([&] {
    fuzz::put_file(GENSFN("Fuzz").arguments, data + 1, size - 1);
    take_arguments(data[0]);
  });
  // What was received may name a watch file; the next input starts with the program's own.
  static_cast<void>(restore_message_settings(own_messages));
  return 0;
}
