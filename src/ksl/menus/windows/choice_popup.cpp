#include <algorithm>
#include <array>
#include <span>

#include "ksl/menus/windows/interpreter_services.h"
#include "ksl/menus/windows/windowed_menus.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"
#include "window/form_api/form_api.h"
#include "window/form_api/ready_windows.h"

namespace zor::ksl {
namespace {

constexpr int popup_id = 1;
constexpr std::size_t entry_width = 80;

/// Opens the popup of the entries added, waits for its answer and closes it: the entry from 1,
/// -99 when it was closed, nothing when it could not be opened.
std::optional<int> run_popup(int y, int x) {
  if (window::POPUPOPEN(x, y, popup_id) != 0) return std::nullopt;
  window::DISABLEFORMS();
  (void)window::ENABLEFORMS(std::array{popup_id});
  // What was printed is out before the user is waited for.
  MESFSH();
  window::FormEvent event;
  do
    event = window::WAITFORM();
  while (event.form != popup_id);
  (void)window::ENABLEFORMS(windowed_block().listed());
  window::POPUPCLOSE();
  return event.value;
}

}  // namespace

int SM2POP(int count, PopupOptions options, int y, int x, std::string_view title) {
  if (count <= 0 && !options.other) {
    (void)window::POPUPADD("Nothing to select", -1);
    (void)window::POPUPADD("OK", 0);
    const auto answer = run_popup(y, x);
    return answer == -99 ? -99 : 0;
  }
  if (!is_blank(title)) (void)window::POPUPADD(CHRUNQ(trim_right(title)), -1);
  int offset = 0;
  if (options.other) {
    (void)window::POPUPADD("_other_", 0);
    ++offset;
  }
  if (options.none) {
    (void)window::POPUPADD("_none_", 0);
    ++offset;
  }
  const auto& services = interpreter_services();
  const auto entries = services.choices ? services.choices() : std::span<const std::string>();
  for (int i = 1; i <= count; ++i) {
    const std::string entry = static_cast<std::size_t>(i) <= entries.size()
                                  ? entries[static_cast<std::size_t>(i) - 1]
                                  : std::string();
    (void)window::POPUPADD(std::string_view(entry).substr(0, std::min(entry_width, entry.size())),
                           0);
  }
  const auto answer = run_popup(y, x);
  if (!answer) return 0;
  if (*answer == -99) return -99;
  // "_other_" comes first and then "_none_": reduced by the offset they are -1 and 0.
  const int choice = *answer - offset;
  return choice == 0 && !options.none ? -1 : choice;
}

}  // namespace zor::ksl
