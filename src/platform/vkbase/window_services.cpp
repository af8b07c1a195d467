#include "platform/vkbase/window_services.h"

#include "platform/vkbase/macro_entries.h"

namespace zor {

bool bAm_I_ZUT() { return false; }

void almtimer() {}

std::string shwrdrC(int number) {
  const auto routine = CALL_GetCall(choice_entry_slot);
  return routine ? routine(number) : std::string{};
}

void SHWFRE() {
  if (const auto routine = CALL_GetCall(clear_choices_slot)) routine();
}

}  // namespace zor
