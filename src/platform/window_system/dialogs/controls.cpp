// The push buttons, text lines and icons that dialogs are built from.
#include "platform/window_system/dialogs/controls.h"

#include <algorithm>
#include <unordered_map>

#include "platform/window_system/dialogs/dialogs.h"
#include "platform/window_system/windows/chrome_text.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"

namespace zor::window_system {
namespace {

// Shared by every icon control. While it is null, an icon paints only its background.
IconSource icon_source = nullptr;

// Called for paint messages and directly on press and release, so the look changes at once.
// Swapping the highlight and shadow colours between the edges makes the button seem sunken.
void paint_button(Window button, bool pressed) {
  Surface& surface = *surface_of(button);
  const PixelRect all = surface.bounds();
  surface.fill(all, button_face);
  const Pixel top_left = pressed ? button_shadow : button_highlight;
  const Pixel bottom_right = pressed ? button_highlight : button_shadow;
  surface.fill({0, 0, all.right, 1}, top_left);
  surface.fill({0, 0, 1, all.bottom}, top_left);
  surface.fill({0, all.bottom - 1, all.right, all.bottom}, bottom_right);
  surface.fill({all.right - 1, 0, all.right, all.bottom}, bottom_right);
  // Drawn after the bevel so that the frame colour replaces its bottom and right edges, pressed or
  // not.
  if (has(style_of(button), Style::default_button)) {
    surface.fill({0, all.bottom - 1, all.right, all.bottom}, frame_colour);
    surface.fill({all.right - 1, 0, all.right, all.bottom}, frame_colour);
  }
  const std::string text = window_text(button);
  const std::string label = chrome_label(text);
  // Centres the label: a 30-pixel text on an 80-pixel button starts at x = 25.
  const int x = (all.width() - chrome_text_width(label)) / 2;
  write_chrome_text(surface, x, (all.height() - chrome_text_height()) / 2, label, frame_colour);
}

// Holding the mouse capture is the button's only record of being pressed: the press takes it,
// painting looks at it and the release checks it. A release without it is ignored, so the button
// must have seen the press first.
std::int64_t button_procedure(const Message& message) {
  const Window button = message.window;
  switch (message.kind) {
    case MessageKind::paint:
      (void)begin_paint(button);
      paint_button(button, capture() == button);
      return 0;
    case MessageKind::left_button_down:
      set_capture(button);
      set_focus(button);
      paint_button(button, true);
      return 0;
    case MessageKind::left_button_up: {
      if (capture() != button) return 0;
      // The capture goes before the repaint, so a later paint message also finds the button
      // raised.
      release_capture();
      paint_button(button, false);
      const auto [x, y] = unpack_point(message.data);
      const auto client = client_rect(button);
      // Letting go outside the client area cancels the click. The command is posted rather than
      // sent, so this procedure can return before the parent acts on it.
      if (client && x >= 0 && y >= 0 && x < client->width() && y < client->height())
        (void)post_message(parent_of(button), MessageKind::command,
                           static_cast<std::uint32_t>(child_id_of(button)));
      return 0;
    }
    default: return default_procedure(message);
  }
}

std::int64_t text_procedure(const Message& message) {
  if (message.kind != MessageKind::paint) return default_procedure(message);
  (void)begin_paint(message.window);
  Surface& surface = *surface_of(message.window);
  surface.fill(surface.bounds(), button_face);
  write_chrome_text(surface, 0, 0, window_text(message.window), frame_colour);
  return 0;
}

std::int64_t icon_procedure(const Message& message) {
  if (message.kind != MessageKind::paint) return default_procedure(message);
  (void)begin_paint(message.window);
  Surface& surface = *surface_of(message.window);
  surface.fill(surface.bounds(), button_face);
  // The window's text is taken as decimal digits naming the picture: "12" gives 1, then 1 * 10 + 2
  // = 12, and an empty text gives 0.
  int number = 0;
  for (const char digit : window_text(message.window))
    number = number * 10 + (digit - '0');
  if (!icon_source) return 0;
  if (const auto picture = icon_source(number)) {
    // Copies at most the overlap of picture and surface, without scaling. A larger picture is cut
    // at the right and bottom; a smaller one leaves the background showing there.
    for (int y = 0; y < std::min(picture->height(), surface.height()); ++y)
      std::copy_n(picture->row(y), std::min(picture->width(), surface.width()), surface.row(y));
    surface.mark(surface.bounds());
  }
  return 0;
}

}  // namespace

void register_dialog_controls() {
  // The button class stands for all three, as they are registered together; later calls stop here.
  if (class_registered(button_class)) return;
  (void)register_class({.name = std::string(button_class),
                        .procedure = button_procedure,
                        .background = button_face});
  (void)register_class(
      {.name = std::string(text_class), .procedure = text_procedure, .background = button_face});
  (void)register_class(
      {.name = std::string(icon_class), .procedure = icon_procedure, .background = button_face});
}

void set_icon_source(IconSource source) { icon_source = source; }

int text_width(std::string_view text) { return chrome_text_width(text); }

}  // namespace zor::window_system
