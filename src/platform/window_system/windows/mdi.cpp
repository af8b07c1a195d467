/*
 * Builds MDI clients and their child frames, and arranges the children. A client is an ordinary
 * child window with an extra entry in `state().mdi_clients`, found by its id, that holds its
 * frame, menu, first child id and active child. Each child's record points back to its client, and
 * that link lets a child's `set_focus` message update the active child. Windows reach this through
 * their procedures, which must pass messages on to `mdi_child_default` or `frame_default`.
 */
#include "platform/window_system/windows/mdi.h"

#include <algorithm>
#include <cmath>

#include "platform/window_system/errors/errors.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/state.h"

namespace zor::window_system {
namespace {

using detail::state;

std::int64_t client_procedure(const Message& message) { return default_procedure(message); }

void register_client_class() {
  // Makes the call repeatable: each new client asks for the class, and only the first has to
  // register it.
  if (class_registered(mdi_client_class)) return;
  (void)register_class({.name = std::string(mdi_client_class),
                        .procedure = client_procedure,
                        .background = colour_of(128, 128, 128)});
}

// Hidden and iconic children are left out, so they neither take up a place in the arrangement nor
// get moved. The result is a list of its own, which the moves made while walking it do not alter.
std::vector<Window> arranged_children(Window client) {
  std::vector<Window> children;
  for (const Window child : children_of(client)) {
    if (is_visible(child) && !is_iconic(child)) children.push_back(child);
  }
  return children;
}

}  // namespace

Window create_mdi_client(Window frame, Menu window_menu, int first_child_id) {
  register_client_class();
  const auto area = client_rect(frame);
  if (!area) return {};
  const Window client =
      create_window({.class_name = mdi_client_class,
                     .style = Style::child | Style::visible | Style::clip_children,
                     .rect = *area,
                     .parent = frame});
  // This entry is what makes the window a client: `create_mdi_child` refuses a parent without one.
  // The last field, the active child, starts empty.
  if (client) state().mdi_clients[client.id] = {frame, window_menu, first_child_id, {}};
  return client;
}

Window create_mdi_child(Window client, std::string_view class_name, std::string_view title,
                        Style style, const PixelRect& rect) {
  if (!state().mdi_clients.contains(client.id)) {
    set_last_error(ErrorCode::bad_window);
    return {};
  }
  auto& record = state().mdi_clients[client.id];
  // The id counts on from the children present now: with a first id of 1 and two children, the
  // next gets 3.
  const int id = record.first_child_id + static_cast<int>(children_of(client).size());
  const Window child = create_window(
      {.class_name = class_name,
       .title = title,
       .style = style | Style::child | Style::mdi_child | Style::caption | Style::sizing_frame,
       .rect = rect,
       .parent = client,
       .child_id = id});
  if (!child) return {};
  // Must come before `set_focus` below, because `mdi_child_default` finds the client through this
  // link when the focus message arrives.
  detail::find(child)->mdi_client = client;
  state().mdi_clients[client.id].active = child;
  (void)set_z_order(child, ZOrder::top);
  // A child created hidden is recorded as active and raised, but does not take the focus.
  if (!has(style, Style::visible)) return child;
  set_focus(child);
  return child;
}

Window mdi_client_of(Window child) {
  const auto* record = detail::find(child);
  return record ? record->mdi_client : Window{};
}

Window mdi_active_child(Window client) {
  const auto found = state().mdi_clients.find(client.id);
  // The recorded child may have been destroyed since, so it is checked before it is given out.
  // Looking up with `find` also keeps a question about some other window from adding an entry.
  if (found == state().mdi_clients.end() || !is_window(found->second.active)) return {};
  return found->second.active;
}

void mdi_cascade(Window client) {
  const auto area = client_rect(client);
  if (!area) return;
  const int width = area->width() * 3 / 4, height = area->height() * 3 / 4;
  int offset = 0;
  for (const Window child : arranged_children(client)) {
    // In a 400 x 300 client the children are 300 x 225. Offsets run 0, 22, 44, 66; at 88 the
    // bottom edge would be 313, past 300, so the fifth child starts at 0 again.
    if (offset + width > area->width() || offset + height > area->height()) offset = 0;
    (void)move_window(child, {offset, offset, offset + width, offset + height});
    offset += cascade_step;
  }
}

void mdi_tile(Window client, bool horizontal) {
  const auto area = client_rect(client);
  const auto children = arranged_children(client);
  // From here `count` is at least 1, which keeps the divisors below from being 0.
  if (!area || children.empty()) return;
  const int count = static_cast<int>(children.size());
  const int lines = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  // Five children give 3 lines of up to 2 each, filled 2, 2 and 1.
  const int per_line = (count + lines - 1) / lines;
  const int used_lines = (count + per_line - 1) / per_line;
  const int across = horizontal ? area->height() : area->width();
  const int along = horizontal ? area->width() : area->height();
  for (int index = 0; index < count; ++index) {
    const int line = index / per_line, place = index % per_line;
    const int in_line = line == used_lines - 1 ? count - line * per_line : per_line;
    const int line_size = across / used_lines, item_size = along / in_line;
    const int line_start = line * line_size;
    // The last line ends at the client's edge and so takes the pixels lost in division: 100 over 3
    // lines gives 0-33, 33-66 and 66-100. Items within a line do the same.
    const int line_end = line == used_lines - 1 ? across : line_start + line_size;
    const int item_start = place * item_size;
    const int item_end = place == in_line - 1 ? along : item_start + item_size;
    const PixelRect rect = horizontal ? PixelRect{item_start, line_start, item_end, line_end}
                                      : PixelRect{line_start, item_start, line_end, item_end};
    (void)move_window(children[static_cast<std::size_t>(index)], rect);
  }
}

std::int64_t mdi_child_default(const Message& message) {
  if (message.kind == MessageKind::set_focus) {
    // A window without a client skips this and gets only the default handling.
    if (const Window client = mdi_client_of(message.window)) {
      state().mdi_clients[client.id].active = message.window;
      (void)set_z_order(message.window, ZOrder::top);
    }
  }
  return default_procedure(message);
}

std::int64_t frame_default(Window client, const Message& message) {
  if (message.kind == MessageKind::size && is_window(client)) {
    // The size message is answered here and does not go on to the default procedure.
    if (const auto area = client_rect(message.window)) (void)move_window(client, *area);
    return 0;
  }
  return default_procedure(message);
}

}  // namespace zor::window_system
