#include <algorithm>

#include "platform/window_system/dialogs/controls.h"
#include "platform/window_system/dialogs/dialogs.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/windows/windows.h"

namespace zor::window_system {
namespace {

constexpr int margin = 12;
constexpr int icon_size = 32;
constexpr int line_height = 16;
constexpr int button_width = 75;
constexpr int button_height = 23;
constexpr int button_gap = 8;

// The icon resources the window system's message boxes show.
constexpr int icon_number(Icon icon) {
  switch (icon) {
    case Icon::information: return 32516;
    case Icon::question: return 32514;
    case Icon::exclamation: return 32515;
    case Icon::error: return 32513;
    case Icon::none: break;
  }
  return 0;
}

std::vector<std::pair<Answer, std::string_view>> buttons_of(Buttons buttons) {
  switch (buttons) {
    case Buttons::ok: return {{Answer::ok, "OK"}};
    case Buttons::ok_cancel: return {{Answer::ok, "OK"}, {Answer::cancel, "Cancel"}};
    case Buttons::yes_no: return {{Answer::yes, "&Yes"}, {Answer::no, "&No"}};
    case Buttons::yes_no_cancel:
      return {{Answer::yes, "&Yes"}, {Answer::no, "&No"}, {Answer::cancel, "Cancel"}};
  }
  return {};
}

Buttons buttons_in_use = Buttons::ok;

std::int64_t box_procedure(const Message& message) {
  if (message.kind != MessageKind::command) return 0;
  auto id = static_cast<int>(message.word & 0xFFFFU);
  const auto offered = buttons_of(buttons_in_use);
  // Escape in a Yes/No box answers No, as there is no Cancel.
  if (id == static_cast<int>(Answer::cancel) &&
      std::ranges::none_of(offered,
                           [](const auto& button) { return button.first == Answer::cancel; }))
    id = static_cast<int>(offered.back().first);
  end_dialog(message.window, id);
  return 1;
}

}  // namespace

Answer message_box(Window owner, std::string_view text, std::string_view caption, Buttons buttons,
                   Icon icon) {
  display().beep();
  DialogTemplate box{std::string(caption), 0, 0, {}};
  const int text_left = margin + (icon == Icon::none ? 0 : icon_size + margin);
  int widest = 0, lines = 0;
  for (std::size_t start = 0; start <= text.size(); ++lines) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    box.controls.push_back({DialogControl::Kind::text,
                            -1,
                            std::string(line),
                            {text_left, margin + lines * line_height, text_left + text_width(line),
                             margin + (lines + 1) * line_height}});
    widest = std::max(widest, text_width(line));
    start = end + 1;
  }
  if (icon != Icon::none)
    box.controls.push_back({DialogControl::Kind::icon,
                            -1,
                            std::to_string(icon_number(icon)),
                            {margin, margin, margin + icon_size, margin + icon_size}});
  const auto offered = buttons_of(buttons);
  const int row_width = static_cast<int>(offered.size()) * (button_width + button_gap) - button_gap;
  box.width = std::max(text_left + widest, row_width) + margin;
  const int text_bottom =
      std::max(margin + lines * line_height, icon == Icon::none ? 0 : margin + icon_size);
  const int row_top = text_bottom + margin;
  box.height = row_top + button_height + margin;
  int x = (box.width - row_width) / 2;
  for (std::size_t i = 0; i < offered.size(); ++i) {
    box.controls.push_back({DialogControl::Kind::button,
                            static_cast<int>(offered[i].first),
                            std::string(offered[i].second),
                            {x, row_top, x + button_width, row_top + button_height},
                            i == 0});
    x += button_width + button_gap;
  }
  buttons_in_use = buttons;
  const int result = run_dialog(owner, box, box_procedure);
  const bool known = std::ranges::any_of(
      offered, [&](const auto& button) { return static_cast<int>(button.first) == result; });
  return known ? static_cast<Answer>(result) : offered.back().first;
}

}  // namespace zor::window_system
