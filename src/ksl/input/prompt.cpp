/*
 * Keeps the prompt as it was set and decorates it only for display: a marker for data or test mode
 * comes first, then the timing, then the prompt itself.
 */
#include "ksl/input/prompt.h"

#include <utility>

#include "ksl/input/data_block.h"
#include "ksl/state/settings.h"
#include "ksl/state/timer.h"
#include "ksl/text/limits.h"
#include "platform/vkbase/terminal.h"
#include "support/text.h"

namespace zor::ksl {

void KSLPRM(std::string_view prompt) {
  host_settings().prompt = trim_right(prompt.substr(0, name_capacity));
}

// Trailing blanks stay, unlike in KSLPRM. One prompt can be saved at a time.
void KSLSPR(std::string_view prompt) {
  host_settings().saved_prompt =
      std::exchange(host_settings().prompt, std::string(prompt.substr(0, name_capacity)));
  change_settings().prompt_is_saved = true;
}

void KSLRPR() {
  host_settings().prompt = host_settings().saved_prompt;
  change_settings().prompt_is_saved = false;
}

std::string timing_prefix() {
  if (!settings().timing && !settings().timing_once) return "";
  // A single request is used up by the first prompt that is built.
  change_settings().timing_once = false;
  return KSLTIM() + ' ';
}

std::string displayed_prompt() {
  std::string prompt = is_recording_data() ? "(&DATA) " : settings().test ? "(&TEST) " : "";
  prompt += timing_prefix() + host_settings().prompt;
  return settings().prompt_is_saved ? prompt : prompt + ": ";
}

void KSLDPR() { PRMSTR(displayed_prompt()); }

}  // namespace zor::ksl
