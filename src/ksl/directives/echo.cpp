#include "ksl/directives/echo.h"

#include <string>
#include <tuple>
#include <utility>

#include "ksl/input/prompt.h"
#include "ksl/input/sources.h"
#include "ksl/input/threads.h"
#include "ksl/state/settings.h"
#include "ksl/text/reserved_symbols.h"
#include "platform/vkbase/message_text.h"
#include "platform/vkbase/messages.h"

namespace zor::ksl {
namespace {

/// The thread, by number and id, and the source of the last brief echo.
std::tuple<int, int, std::string> last_context;

void echo_briefly(std::string_view text) {
  const std::tuple context{THRCUR(), current_thread().id, source().name};
  if (std::exchange(last_context, context) != context) {
    INFORM("/&(%1%, %2%)/&", current_thread().name, source().base_name());
  }
  INFORM("%1%%2%", timing_prefix(), MESSUB("%1,-4%: %2%", source().line, text));
}

}  // namespace

bool is_echoing() { return settings().echo != EchoMode::off && !source().is_encoded(); }

void KSLECO(std::string_view text) {
  if (!is_echoing()) return;
  if (text.empty()) text = " ";
  const bool pops_up = VALMES(MessageSetting::popup) == 1;
  if (pops_up) static_cast<void>(MESPOP(false));
  if (settings().echo == EchoMode::brief) {
    echo_briefly(text);
  } else {
    INFORM("%1%%2%", displayed_prompt(),
           MESSUB("(%1%, %2%/%3%) %4%", current_thread().name, source().base_name(), source().line,
                  text));
  }
  if (pops_up) static_cast<void>(MESPOP(true));
}

void KSLECX(std::string_view line) {
  if (is_echoing()) KSLECO(restored(line));
}

void KSLTST(std::string_view text) {
  if (settings().echo != EchoMode::off || source().is_encoded()) return;
  INFORM("%1%%2%", displayed_prompt(), text.empty() ? " " : text);
}

}  // namespace zor::ksl
