#include "ksl/state/settings.h"

#include "ksl/report/messages.h"
#include "platform/vkbase/messages.h"

namespace zor::ksl {
namespace {

Settings current;
HostSettings host;

}  // namespace

const Settings& settings() { return current; }

Settings& change_settings() {
  changes.state = true;
  return current;
}

HostSettings& host_settings() { return host; }

void apply_message_switches() {
  MESONF(current.informing, current.informing, current.watch.on);
  MESOFF(current.all_messages_off ? MessageMode::off : MessageMode::on);
}

MessagesShown::MessagesShown() {
  if (!current.informing) MESONF(true, true, current.watch.on);
  if (current.all_messages_off) MESON();
}

MessagesShown::~MessagesShown() {
  if (!current.informing || current.all_messages_off) apply_message_switches();
}

bool KSLOKT() {
  if (!current.terminal_is_set) {
    complain("Terminal type has not been set with the &TERMINAL directive");
  }
  return current.terminal_is_set;
}

}  // namespace zor::ksl
